// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitors/MonitorWindow.h"

namespace monitors {
class CurrentRow;
}

class QGroupBox;
class QLabel;
class QTabWidget;
class QToolBar;

// One screen of the instance's contention and activity: system waits, latch totals and
// locked objects; instance and SGA statistics; the sessions and the statistics of one.
class frmLatchLockWait : public monitors::MonitorWindow {
    Q_OBJECT
public:
    explicit frmLatchLockWait(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    void refreshScreen() override;
    // Buttons: 1 Refresh, 2 Close.
    void ButtonClick(int index) override;

    static QString systemWaitsSql();
    static QString lockedObjectsSql();
    static QString instanceStatsSql();
    static QString sgaStatsSql();
    static QString sessionsSql();
    static QString sessionStatsSql(qint32 sid);

protected:
    void loadWindow() override;

private:
    void buildControls();
    void loadAllStats();
    // Requests the statistics of the session in `row` (read at once, filled when the window is free).
    void loadSessionStats(int row);

    QToolBar* tbrLatchLockWait;
    QTabWidget* tbWLL;
    widgets::FlexGrid* msfgWait;
    widgets::FlexGrid* msfgLatch;
    widgets::FlexGrid* msfgLock;
    QLabel* Label4;
    widgets::FlexGrid* msfgInststat;
    QLabel* Label5;
    widgets::FlexGrid* msfgSGAStat;
    QGroupBox* Frame1;
    widgets::FlexGrid* msfgSession;
    monitors::CurrentRow* m_current;
    widgets::FlexGrid* msfgSesStat;
};
