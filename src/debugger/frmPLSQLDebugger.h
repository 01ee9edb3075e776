// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "debugger/DebugBlocks.h"
#include "debugger/DebugHandshake.h"

#include <QDeadlineTimer>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;

namespace platform {
class CodeEditor;
}

// The PL/SQL debugger: a test block, the source views of the units a run enters, a watch
// list and the call stack. Start hands the test block to the debug program and attaches a
// second session of its own to the program's session; the commands then drive the run.
class frmPLSQLDebugger : public ToolWindow, public DebuggerWindow {
    Q_OBJECT
public:
    static constexpr int maxUnits = 10;

    // A unit as the server names it: owner and name as stored, in their namespace.
    struct DebugUnit {
        QString owner;
        QString name;
        debugger::UnitNamespace space = debugger::UnitNamespace::SpecOrTopLevel;
        int tab = 0;

        bool sameUnit(const DebugUnit& other) const
        {
            return owner == other.owner && name == other.name && space == other.space;
        }
    };
    struct DebugBreakpoint {
        DebugUnit unit;       // tab 0 and no name: the test script
        qint64 line = -1;     // -1 once deleted
        qint64 number = -1;   // the server's number; -1 once deleted
        int view = -1;        // the unit view (tab - 1); -1 for the test script
    };
    using LauncherFactory = std::function<std::unique_ptr<debugger::DebugTargetLauncher>()>;

    explicit frmPLSQLDebugger(QWidget* parent = nullptr);
    ~frmPLSQLDebugger() override;

    // Toolbar buttons by their 1-based number; the Debug menu relays here too.
    void tbrProfiler_ButtonClick(int buttonIndex) override;

    bool hasRefreshScreen() const override { return true; }
    // Hides the unit tabs and hands them out afresh.
    void refreshScreen() override;

    // Start and attach.
    void runBkgSQLADO();
    void synchronizeTarget();
    void setInitialBreakpoint();

    // Execution control.
    void continueRun();
    void stepInto();
    void stepOver();
    void stepOut();
    void runTillException();
    void abortExecution();
    void endDebugRun(const QString& reason);
    void clearLineMarkers();

    // Units and the call stack.
    void showUnitAtLine(const DebugUnit& stopped, int line);
    void loadUnitSource(platform::CodeEditor& view, const DebugUnit& unit);
    void showBacktrace();

    // Breakpoints and values.
    void setBreakpoint();
    void deleteBreakpoint();
    QString getVariableValue(const QString& name);
    void setVariableValue();
    void refreshWatchValues();

    bool isStarting() const { return m_starting; }
    bool isRunning() const { return m_running; }
    const std::vector<DebugBreakpoint>& breakpointTable() const { return m_breakpoints; }
    double splitRatio() const { return m_splitRatio; }

    // Tests start an in-process target and wait less.
    void setLauncherFactory(LauncherFactory factory) { m_launcherFactory = std::move(factory); }
    void setStartTimeout(int milliseconds) { m_startTimeoutMs = milliseconds; }

protected:
    void loadWindow() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildToolbar();
    platform::CodeEditor* newEditor(QWidget* parent, const char* name, bool readOnly);
    void setStatus(const QString& text);
    void setRunState(bool running);
    // True when this window sets the shared Debug menu: the active sub-window, or outside one.
    bool isFrontWindow() const;
    void applyDebugMenu();

    void startDebugger();
    void pollHandshake();
    void abandonStart();
    void failStart();
    void showTargetError();
    void targetFinished();
    void attach();
    // Where CONTINUE left the target: line, owner, name and namespace of the stop, and the end
    // reason.
    struct StopInfo {
        QVariant line;
        QVariant owner;
        QVariant name;
        QVariant space;
        QVariant reason;
    };
    StopInfo sendContinue(debugger::BreakFlag flag);
    void continueWith(debugger::BreakFlag flag);
    void showStop(const StopInfo& stop);

    platform::CodeEditor* shownEditor() const;
    int shownTab() const;
    // The unit of the shown tab; the test-script tab names none.
    std::optional<DebugUnit> shownUnit() const;
    void getValue();
    void addWatchRow();
    void on_splitter_splitterMoved();
    db::ConnectionPtr requireDebugConnection() const;
    void quietAbort();

    QToolBar* tbrProfiler;
    QSplitter* splitter;
    QTabWidget* tbProfilerCode;
    platform::CodeEditor* txtSql;
    std::array<platform::CodeEditor*, maxUnits> rtb{};
    QTableWidget* dgGetValue;
    platform::CodeEditor* bcStack;
    QStatusBar* sbr;
    QLabel* sbrPanel1;
    QTimer* m_pollTimer;
    std::array<QAction*, 17> m_buttons{};   // by button number; [0] unused

    db::ConnectionPtr m_debugConn;
    QString m_debugSessionId;
    std::array<DebugUnit, maxUnits> m_unitTable{};
    int m_unitCount = 0;
    std::vector<DebugBreakpoint> m_breakpoints;
    double m_splitRatio = 0.5;

    LauncherFactory m_launcherFactory;
    std::unique_ptr<debugger::DebugTargetLauncher> m_launcher;
    debugger::Handshake m_handshake;
    int m_startTimeoutMs = 60000;
    QDeadlineTimer m_startDeadline;
    bool m_starting = false;
    bool m_running = false;
};
