// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "debugger/RunWindowBase.h"

// The PL/SQL trace: runs the test block with every call traced, on the window's own
// connection, and lists the stored trace runs and the events of one run.
class frmPLSQLTrace : public debugger::RunWindowBase {
    Q_OBJECT
public:
    explicit frmPLSQLTrace(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    // Hides the unit tabs and lists the trace runs again.
    void refreshScreen() override;
    // Toolbar buttons by number: 1 Start, 2 Delete a run, 3 Commit, 5 Exit.
    void ButtonClick(int index) override;

protected:
    void loadWindow() override;
    void loadRuns() override { loadTraceRuns(); }
    void loadRunLines() override { loadTraceEvents(); }
    void on_lstRuns_Click() override;

private:
    void loadTraceRuns();
    void loadTraceEvents();
    void startTrace();
};
