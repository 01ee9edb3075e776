// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WindowInterfaces.h"
#include "monitors/MonitorSupport.h"
#include "monitors/MonitorWindow.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolBar;

namespace monitors {
class CurrentRow;
class SessionPlanPane;
}

namespace platform {
class CodeEditor;
}

// The sessions of the instance with their process and I/O figures, and nine detail tabs
// about the selected one; kills a session and explains its current statement.
class frmSessions : public monitors::MonitorWindow, public ConnectionSwitchWindow {
    Q_OBJECT
public:
    enum DetailTab { TabDetails, TabSql, TabPlan, TabGraphics, TabCursors, TabWait, TabIo, TabStat, TabLocks };

    explicit frmSessions(QWidget* parent = nullptr);

    // Builds the session query from the filter and fills the grid.
    void displaySessions();
    // Buttons: 1 Refresh, 2 Kill the selected session, 3 Full screen, 4 Split screen,
    // 5 Export to Excel, 7 Close.
    void ButtonClick(int index) override;

    void setSchemaComboText(const QString&) override {}
    void refreshAfterSwitch() override;

    std::optional<monitors::SessionKey> selectedSession() const { return m_session; }

    struct Query {
        QString sql;
        Module1::BindValues binds;
    };
    // The session query for a filter column and value (either empty: no filter). Throws
    // std::invalid_argument for a column that is not one of the list's entries.
    static Query sessionQuery(const QString& column, const QString& value, bool hideBackground);
    static QStringList filterColumns();
    static QString longOpsSql(qint32 sid);
    static QString openCursorsSql(qint32 sid);
    static QString currentWaitSql(qint32 sid);
    static QString waitClassGridSql(qint32 sid);
    static QString waitClassChartSql(qint32 sid);
    static QString sessionIoGridSql(qint32 sid);
    static QString sessionIoChartSql(qint32 sid);
    static QString sessionStatsSql(qint32 sid);
    static QString sessionLocksSql(qint32 sid);
    static QString statusChartSql();
    static QString userChartSql();
    static QString osUserChartSql();

protected:
    void loadWindow() override;

private:
    void buildControls();
    QWidget* buildWaitTab();
    // The user made another row current, or clicked the current one again.
    void on_msfgSession_moved(int row);
    void on_tbDetail_currentChanged(int index);
    void queueSessions();
    void loadDetailTab(bool tabClick);
    void queueDetailTab(int tab, bool tabClick);
    void loadLongOps();
    void loadCurrentSql();
    void loadOverviewCharts();
    void loadOpenCursors();
    void loadCurrentWait();
    void loadWaitEventChart();
    void loadSessionIoChart();
    void loadSessionStats();
    void loadSessionLocks();
    // The plan of the statement in the SQL tab.
    void showCurrentPlan();
    std::optional<monitors::SessionKey> sessionKeyAt(int row) const;
    void killSelectedSession();
    void toggleFullScreen();
    void clearDetails();

    QToolBar* tbrSessions;
    QLabel* Label2;
    QComboBox* cmbFilter;
    QLabel* Label1;
    QLineEdit* txtValue;
    QCheckBox* chkBKGProcess;
    QLabel* lblExec;
    monitors::BoundedSplitter* m_splitter;
    widgets::FlexGrid* msfgSession;
    QTabWidget* tbDetail;
    widgets::FlexGrid* msfgSessionDetail;
    platform::CodeEditor* txtCurrSql;
    monitors::SessionPlanPane* m_plan;
    widgets::RecordsetChart* chtActiveSes;
    widgets::RecordsetChart* chtUserSes;
    widgets::RecordsetChart* chtOSSes;
    widgets::FlexGrid* msfgOpenCursor;
    QGroupBox* frameSesWait;
    QLineEdit* txtWaitEvent;
    QLineEdit* txtWaitTime;
    widgets::FlexGrid* msfgSesWait;
    widgets::RecordsetChart* chtWaitEvent;
    widgets::FlexGrid* msfgIO;
    widgets::RecordsetChart* chtIO;
    widgets::ListView* lvSesStat;
    widgets::ListView* lvSesLock;

    Query m_query;
    monitors::CurrentRow* m_current;
    // The session of the current row, whose details show.
    std::optional<monitors::SessionKey> m_session;
};
