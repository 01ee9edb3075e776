// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "debugger/ProfilerRun.h"
#include "debugger/RunWindowBase.h"

#include <memory>

// The PL/SQL profiler: runs the test block under the profiler in a session of its own and
// lists the stored runs, a run's lines and the source of a profiled unit.
class frmProfiler : public debugger::RunWindowBase {
    Q_OBJECT
public:
    struct ProfilerUnit {
        QString owner;
        QString name;
        QString type;
        int tab = 0;
    };

    explicit frmProfiler(QWidget* parent = nullptr);
    ~frmProfiler() override;

    bool hasRefreshScreen() const override { return true; }
    // Hides the unit tabs, lists the runs again and hands the tabs out afresh. Errors reach
    // the caller.
    void refreshScreen() override;
    // Starts a run of the test block under the name in txtRunName.
    void runBkgSQL();
    // Toolbar buttons by number: 1 Start, 2 Stop, 3 Delete a run, 4 Commit, 6 Exit.
    void ButtonClick(int index) override;

    bool isRunActive() const { return m_run != nullptr; }

protected:
    void loadWindow() override;
    void closeEvent(QCloseEvent* event) override;
    void loadRuns() override { loadProfilerRuns(); }
    void loadRunLines() override;
    void on_lstRuns_Click() override;

private:
    void loadProfilerRuns();
    void on_lstResultLine_Click();
    void loadUnitSource(QPlainTextEdit& view, const QString& owner, const QString& name, const QString& type);
    void stopRun();
    void on_run_finished(const debugger::ProfilerRun::Outcome& outcome);

    std::array<ProfilerUnit, maxUnits> m_unitTable{};
    int m_unitCount = 0;
    std::unique_ptr<debugger::ProfilerRun> m_run;
};
