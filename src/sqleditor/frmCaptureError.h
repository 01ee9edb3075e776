// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

class QPushButton;

namespace platform {
class CodeEditor;
}

// Shows a captured text (the failures of a script, generated DDL) with Copy and OK.
class frmCaptureError : public ToolDialog {
    Q_OBJECT
public:
    explicit frmCaptureError(QWidget* parent = nullptr);

private:
    void on_cmdCopy_clicked();

    platform::CodeEditor* txtError;
    QPushButton* cmdCopy;
    QPushButton* cmdOK;
};
