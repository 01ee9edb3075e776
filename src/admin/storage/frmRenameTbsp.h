// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

class QLineEdit;
class QPushButton;

// Renames the tablespace handed in through setStr. It reports nothing: the opener reloads
// its list, which shows whether the rename took place.
class frmRenameTbsp : public ToolDialog {
    Q_OBJECT
public:
    explicit frmRenameTbsp(QWidget* parent = nullptr);

private:
    void onOk();
    void onCancel();

    QLineEdit* txtNewTbsp;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};
