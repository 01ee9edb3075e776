// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

#include <functional>

class QToolBar;

namespace db {
class Recordset;
}

namespace widgets {
class FlexGrid;
}

// "SQL History": the statements of the user's SQL history file, newest first. A double-click
// puts a statement into the editor that opened the window; the toolbar empties the user's
// history.
class frmSQLHistory final : public ToolDialog {
    Q_OBJECT
public:
    explicit frmSQLHistory(QWidget* parent = nullptr);

    // Shows another program's history file instead of the user's: `read` fills a new
    // recordset with its rows (it may throw). That file is never cleared here: the window has
    // no toolbar then.
    using HistoryReader = std::function<void(db::Recordset&)>;
    void showReadOnlyHistory(const HistoryReader& read);

private:
    void showHistory(const HistoryReader& read);
    void on_msfgSQL_doubleClicked();
    void on_Toolbar1_deleteAll();

    QToolBar* Toolbar1;
    widgets::FlexGrid* msfgSQL;
    QString m_path;
};
