// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitors/MonitorSupport.h"
#include "monitors/MonitorWindow.h"

#include <optional>

namespace monitors {
class CurrentRow;
class SessionPlanPane;
}

class QTabWidget;
class QTextEdit;
class QToolBar;

// The sessions that hold temporary segment space, with the full statement of a chosen one
// and its plan.
class frmTemporaryObjects : public monitors::MonitorWindow {
    Q_OBJECT
public:
    enum Tab { TabSql, TabPlan };

    explicit frmTemporaryObjects(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    void refreshScreen() override;
    // Buttons: 1 Refresh screen, 3 Close window.
    void ButtonClick(int index) override;

    static QString tempSegmentsSql();

protected:
    void loadWindow() override;

private:
    void buildControls();
    void loadTempSegments();
    // The user made another row current, or clicked the current one again.
    void on_msfgTempObj_moved();
    void on_tbTemp_currentChanged(int index);
    // Queues the selected row's statement (and its cursor) into the SQL tab; false when no
    // session is selected.
    bool queueCurrentSql(std::optional<monitors::SessionKey> key);
    void queueCurrentPlan();
    std::optional<monitors::SessionKey> selectedSession() const;

    QToolBar* tbr;
    monitors::BoundedSplitter* m_splitter;
    widgets::FlexGrid* msfgTempObj;
    monitors::CurrentRow* m_current;
    QTabWidget* tbTemp;
    QTextEdit* rtbSQL;
    monitors::SessionPlanPane* m_plan;
};
