// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace datatools::report {
struct Layout;
}

// Prints one of six lists of a schema's contents through a banded report preview.
class frmReport final : public ToolDialog {
    Q_OBJECT
public:
    explicit frmReport(QWidget* parent = nullptr);

    void setDbc(const db::ConnectionPtr& dbd) override;

    void loadSchemas();
    void reportTables();
    void reportTableColumns();
    void reportViews();
    void reportObjects();
    void reportConstraints();
    void reportSequences();

    QComboBox* cmbSchema;
    std::array<QRadioButton*, 6> optReport{};
    QCheckBox* chkInvalidObjects;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void on_optReport_clicked();
    void on_cmdOK_clicked();
    // Runs the query with the schema bound; shows `layout` over its rows, or `empty` (if any)
    // when there are none.
    void runReport(const QString& sql, int schemaBinds, datatools::report::Layout layout, const QString& empty);
};
