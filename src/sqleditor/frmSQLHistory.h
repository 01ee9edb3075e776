// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

class QToolBar;

namespace widgets {
class FlexGrid;
}

// "SQL History": the statements of the user's SQL history file, newest first. A double-click
// puts a statement into the editor that opened the window; the toolbar empties the history.
class frmSQLHistory final : public ToolDialog {
    Q_OBJECT
public:
    explicit frmSQLHistory(QWidget* parent = nullptr);

private:
    void loadHistory();
    void on_msfgSQL_doubleClicked();
    void on_Toolbar1_deleteAll();

    QToolBar* Toolbar1;
    widgets::FlexGrid* msfgSQL;
};
