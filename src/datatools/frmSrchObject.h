// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace widgets {
class FlexGrid;
}

namespace datatools {

// The one statement of a search: objects, columns, constraints and schemas whose name is
// LIKE '%value%' (or equal to it), four binds of the same value, duplicates removed by UNION.
QString objectSearchSql(bool exact, bool dbaViews);

} // namespace datatools

// Lists every object, schema, column and constraint whose name contains (or equals) a text.
class frmSrchObject final : public ToolDialog {
    Q_OBJECT
public:
    explicit frmSrchObject(QWidget* parent = nullptr);

    void searchObjects();

    QLineEdit* txtSrchObj;
    QRadioButton* optSearch0;
    QRadioButton* optSearch1;
    QCheckBox* chkDBA;
    widgets::FlexGrid* msfgSrchObject;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* CloseButton;

private:
    void on_OKButton_clicked();
};
