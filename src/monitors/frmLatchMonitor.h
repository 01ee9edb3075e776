// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitors/MonitorWindow.h"

class QGroupBox;
class QLabel;
class QTabWidget;
class QToolBar;

// Latch contention on the connection it was opened with: the totals with their miss and sleep
// percentages, every latch with its hit ratios and holder, a latch's children, the sessions
// waiting on a latch, the holders, the top system events and the spin effectiveness.
class frmLatchMonitor : public monitors::MonitorWindow {
    Q_OBJECT
public:
    explicit frmLatchMonitor(QWidget* parent = nullptr);

    // The connection switch does not re-target this window; its own Refresh reloads it.
    bool hasRefreshScreen() const override { return true; }
    void refreshScreen() override;
    // Buttons: 1 Refresh, 3 Unload me.
    void ButtonClick(int index) override;

    static QString latchDetailSql();
    static QString latchChildrenSql(qint32 latch);
    // The sessions waiting on a latch, by the wait events of the server's major version.
    static QString latchFreeWaitsSql(int majorVersion);
    static QString latchHoldersSql();
    static QString topSystemEventsSql();
    static QString spinEffectivenessSql();

protected:
    void loadWindow() override;

private:
    void buildControls();
    void loadAll();
    void loadLatchSummary();
    void on_lvDetail_clicked();

    QToolBar* Toolbar1;
    QTabWidget* tbLatch;
    widgets::FlexGrid* msfgSummary;
    monitors::BoundedSplitter* Frame1;
    widgets::ListView* lvDetail;
    widgets::FlexGrid* msfgChildren;
    QLabel* Label1;
    widgets::FlexGrid* msfgSesWait;
    QLabel* Label2;
    widgets::FlexGrid* msfgLatchHolder;
    QGroupBox* Frame2;
    monitors::BoundedSplitter* m_eventSplitter;
    widgets::ListView* lvSysEvent;
    widgets::ListView* lvSpin;
};
