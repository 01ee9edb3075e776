// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitors/MonitorSupport.h"
#include "monitors/MonitorWindow.h"

#include <array>
#include <optional>

namespace monitors {
class CurrentRow;
}

class QLabel;
class QTabWidget;
class QTextEdit;
class QToolBar;

// The locks of the database in four tabs (all, DML, DDL, holders and waiters), the current
// statement of a clicked row's session, and kill session.
class frmLockManager : public monitors::MonitorWindow {
    Q_OBJECT
public:
    enum Tab { TabAll, TabDml, TabDdl, TabWaiters };

    explicit frmLockManager(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    void refreshScreen() override;
    // Buttons: 1 Refresh, 2 Kill session, 4 Close Window.
    void ButtonClick(int index) override;

    static QString allLocksSql();
    static QString dmlLocksSql();
    static QString ddlLocksSql();
    static QString waitersSql();
    static QString sessionSqlSql(monitors::SessionKey key);

protected:
    void loadWindow() override;

private:
    struct LockTab {
        widgets::FlexGrid* grid = nullptr;
        monitors::CurrentRow* current = nullptr;
        QString view;
        QString sql;
    };

    void buildControls();
    QWidget* buildTab(int tab, const char* gridName, const char* textName);
    void loadLockTab();
    // The user made another row of a tab current, or clicked the current one again.
    void on_grid_moved(int tab, int row);
    void showSessionSql(QTextEdit* box, monitors::SessionKey key);
    std::optional<monitors::SessionKey> keyAt(int tab, int row, int sidColumn) const;
    // The Waiters row's session the user chose: the holder's or the waiter's sid column.
    std::optional<int> askWhichSession();
    // The session of the highlighted row that the user chose to end (told when there is none).
    std::optional<monitors::SessionKey> sessionToKill();
    void killSelectedSession();

    QToolBar* tbrLocks;
    QTabWidget* tbLock;
    std::array<LockTab, 4> m_tabs;
    QTextEdit* rtbAllLocks;
    QTextEdit* rtbDML;
    QTextEdit* rtbDDL;
    QTextEdit* rtbHolding;
    QTextEdit* rtbWaiting;
};
