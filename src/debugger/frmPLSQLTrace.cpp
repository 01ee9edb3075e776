// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/frmPLSQLTrace.h"

#include "core/FillRoutines.h"
#include "db/WindowWait.h"
#include "debugger/DebugBlocks.h"
#include "platform/Ui.h"
#include "widgets/ListView.h"
#include "widgets/WaitCursor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

// Fills the trace window with two queries, one for the stored runs and one for the events of the
// run whose id is in txtRunName, and runs the test block with tracing on. Clicking a run copies
// its id into that box, which the event query then reads. Start sets tracing, runs the block,
// clears tracing and lists the runs again, in that order. Errors from the toolbar and from loading
// are caught here and shown in the window.
const QString traceRunsQuery = QStringLiteral(
    "SELECT r.runid, TO_CHAR(r.run_date, 'DD-MON-YYYY HH24:MI:SS') AS run_date, r.run_owner FROM   "
    "plsql_trace_runs r ORDER BY r.runid ");
// NVL puts a visible mark in each column that may be null: 'NA' for texts and -1 for the line. An
// event without a source line therefore shows -1, which can't be mistaken for a real line number.
const QString traceEventsQuery = QStringLiteral(
    "SELECT e.runid, e.event_seq, TO_CHAR(e.event_time, 'DD-MON-YYYY HH24:MI:SS') AS event_time, "
    "NVL(e.event_unit_owner, 'NA') AS event_unit_owner, NVL(e.event_unit, 'NA') AS event_unit, "
    "NVL(e.event_unit_kind, 'NA') AS event_unit_kind, NVL(e.proc_line, -1) AS proc_line, "
    "NVL(e.event_comment, 'NA') AS event_comment "
    "FROM plsql_trace_events e WHERE e.runid = :p_runid ORDER BY e.runid, e.event_seq");
const QString traceOn = QStringLiteral("  begin dbms_trace.set_plsql_trace(dbms_trace.trace_all_calls); end;");
const QString traceOff = QStringLiteral("begin dbms_trace.clear_plsql_trace; end;");
// The events go before their run row, so the deletion never leaves events whose run is already
// gone.
const QStringList deleteRunStatements{
    QStringLiteral("DELETE FROM plsql_trace_events WHERE runid = :p_runid"),
    QStringLiteral("DELETE FROM plsql_trace_runs WHERE runid = :p_runid"),
};

// The numbers are positions in the buildToolbar list, where the separator takes 4, so Exit is 5.
// Moving a toolbar entry means renumbering here.
enum Button { StartButton = 1, DeleteButton = 2, CommitButton = 3, ExitButton = 5 };

} // namespace

frmPLSQLTrace::frmPLSQLTrace(QWidget* parent)
    : RunWindowBase("frmPLSQLTrace", QStringLiteral("PL/SQL Trace"), QStringLiteral("Run ID"), parent)
{
    buildToolbar({
        {"Start profiler", QStyle::SP_MediaPlay},
        {"Delete a run", QStyle::SP_TrashIcon},
        {"Accept and Commit Changes", QStyle::SP_DialogApplyButton},
        {nullptr, 0},
        {"Exit PL/SQL Profiler", QStyle::SP_DialogCloseButton},
    });
}

void frmPLSQLTrace::loadWindow()
{
    try {
        setWindowTitle(captionFor(QStringLiteral(" - PL/SQL Trace")));
        refreshScreen();
    } catch (const std::exception& error) {
        showError(error);
    }
}

void frmPLSQLTrace::refreshScreen()
{
    hideUnitTabs();
    loadTraceRuns();
}

void frmPLSQLTrace::loadTraceRuns()
{
    Module1::popListViewFromSql(*lstRuns, traceRunsQuery, connection());
}

void frmPLSQLTrace::loadTraceEvents()
{
    const QString runId = txtRunName->text().trimmed();
    // Without a run id the query is not sent, and the event list keeps what it shows.
    if (runId.isEmpty())
        return;
    Module1::popListViewFromSql(*lstResultLine, traceEventsQuery, connection(), {{QStringLiteral("p_runid"), runId}});
}

void frmPLSQLTrace::on_lstRuns_Click()
{
    if (const QTreeWidgetItem* item = lstRuns->currentItem())
        txtRunName->setText(item->text(0));
}

void frmPLSQLTrace::ButtonClick(int index)
{
    try {
        switch (index) {
        case StartButton:
            startTrace();
            break;
        case DeleteButton:
            deleteRun(deleteRunStatements);
            break;
        case CommitButton:
            commitWork();
            break;
        case ExitButton:
            close();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        showError(error);
    }
}

// The trace setting belongs to the session every window of this login shares: it is
// cleared again when the block fails too.
void frmPLSQLTrace::startTrace()
{
    const widgets::WaitCursor wait;
    connection()->execute(traceOn);
    try {
        connection()->execute(debugger::wrappedTestBlock(txtSql->toPlainText()));
    } catch (...) {
        try {
            // Also after a Stop: the setting must not stay on the shared session.
            const db::SessionRestore restore;
            connection()->execute(traceOff);
        } catch (const std::exception&) {
            // The block's own failure is the one to report.
        }
        // Rethrowing takes the block's error to ButtonClick, which shows it; the run list is not
        // loaded again on this path.
        throw;
    }
    connection()->execute(traceOff);
    loadTraceRuns();
}

