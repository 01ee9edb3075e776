// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"

class QToolBar;

namespace platform {
class CodeEditor;
}

// The debug program's window, shown only in manual mode on the connection of a login: the
// user writes a block and runs it as a debug target with toolbar button 1.
class frmDebug : public ToolWindow {
    Q_OBJECT
public:
    explicit frmDebug(QWidget* parent = nullptr);

    // Runs the editor's block as a debug target; a failure writes "Error" and is shown.
    void runBkgSQLADO();
    void tbr_ButtonClick(int index);

private:
    platform::CodeEditor* txtsql;
    QToolBar* tbr;
};
