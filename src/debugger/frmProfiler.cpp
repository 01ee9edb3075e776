// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/frmProfiler.h"

#include "core/FillRoutines.h"
#include "debugger/DebugBlocks.h"
#include "platform/Ui.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>

using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

// Starts named profiler runs, lists the stored ones and opens the source of a profiled unit at the
// clicked line. A run lives in m_run, built from the connection string rather than the window's
// connection, and m_run being set is what marks a run as active until on_run_finished clears it.
// Clicking a run copies its name into txtRunName, which selects the result lines; clicking a
// result line finds or assigns a source tab through m_unitTable and m_unitCount.
const QString runsQuery = QStringLiteral(
    "select runid, run_owner, run_date,  run_comment,run_total_time/1000000000 as total_time_seconds "
    "From plsql_profiler_runs  Where run_total_time > -1  order by runid asc");
// The lines of every run of that name, in line order only, so the units of a run interleave.
const QString runLinesQuery = QStringLiteral(
    "SELECT p1.runid, p2.unit_owner AS owner, NVL(p2.unit_name, '<anonymous>') AS unit_name, p2.unit_type, "
    "p1.line#, p1.total_time, p1.total_occur, p1.min_time, p1.max_time "
    "FROM plsql_profiler_data p1, plsql_profiler_units p2 "
    "WHERE p1.runid = p2.runid AND p1.unit_number = p2.unit_number AND p1.total_occur > 0 "
    "AND p1.runid IN (SELECT runid FROM plsql_profiler_runs WHERE run_comment = :p_runname) "
    "ORDER BY p1.line# ASC");
// Result lines are looked up by run_comment, so two runs sharing a name would show their lines
// mixed. runBkgSQL uses this count to refuse a name already taken.
const QString runNameCountQuery =
    QStringLiteral("SELECT count(*) cnt FROM plsql_profiler_runs WHERE run_comment = :p_runname");
const QString unitSourceQuery = QStringLiteral(
    "SELECT line || ':' || chr(9) || text AS text FROM sys.all_source "
    "WHERE owner = :p_owner AND name = :p_name AND type = :p_type ORDER BY line ASC");
// Rows go from the finest detail upwards: line data, then units, then the run itself.
const QStringList deleteRunStatements{
    QStringLiteral("DELETE FROM plsql_profiler_data WHERE runid = :p_runid"),
    QStringLiteral("DELETE FROM plsql_profiler_units WHERE runid = :p_runid"),
    QStringLiteral("DELETE FROM plsql_profiler_runs WHERE runid = :p_runid"),
};

// The numbers are positions in the buildToolbar list; the separator takes 5, so Exit is 6.
enum Button { StartButton = 1, StopButton = 2, DeleteButton = 3, CommitButton = 4, ExitButton = 6 };

} // namespace

frmProfiler::frmProfiler(QWidget* parent)
    : RunWindowBase("frmProfiler", QStringLiteral("PL/SQL Profiler"), QStringLiteral("Profiler Run Name"), parent)
{
    buildToolbar({
        {"Start profiler", QStyle::SP_MediaPlay},
        {"Stop execution", QStyle::SP_MediaStop},
        {"Delete a run", QStyle::SP_TrashIcon},
        {"Accept and Commit Changes", QStyle::SP_DialogApplyButton},
        {nullptr, 0},
        {"Exit PL/SQL Profiler", QStyle::SP_DialogCloseButton},
    });
    // Stop is enabled only while a run exists: runBkgSQL turns it on, stopRun and on_run_finished
    // turn it off.
    button(StopButton)->setEnabled(false);
    connect(lstResultLine, &QTreeWidget::itemClicked, this, [this] { on_lstResultLine_Click(); });
}

frmProfiler::~frmProfiler() = default;

void frmProfiler::loadWindow()
{
    try {
        setWindowTitle(captionFor(QStringLiteral(" - PL/SQL Profiler")));
        refreshScreen();
    } catch (const std::exception& error) {
        showError(error);
    }
}

void frmProfiler::refreshScreen()
{
    hideUnitTabs();
    loadProfilerRuns();
    // With the count at zero, the next unit not found in m_unitTable takes tab 1 again.
    m_unitCount = 0;
}

void frmProfiler::loadProfilerRuns()
{
    Module1::popListViewFromSql(*lstRuns, runsQuery, connection());
}

void frmProfiler::loadRunLines()
{
    Module1::popListViewFromSql(*lstResultLine, runLinesQuery, connection(),
                                {{QStringLiteral("p_runname"), txtRunName->text()}});
}

void frmProfiler::on_lstRuns_Click()
{
    if (const QTreeWidgetItem* item = lstRuns->currentItem())
        txtRunName->setText(item->text(3));
}

void frmProfiler::on_lstResultLine_Click()
{
    try {
        const QTreeWidgetItem* item = lstResultLine->currentItem();
        if (!item)
            return;
        // The indexes follow the select list of runLinesQuery: 1 owner, 2 unit name, 3 unit type
        // and, further down, 4 for the line number.
        const QString owner = item->text(1);
        const QString name = item->text(2);
        const QString type = item->text(3);
        if (owner == QLatin1String("<anonymous>") || owner.trimmed().isEmpty() || name.trimmed().isEmpty()
            || type.trimmed().isEmpty() || owner.trimmed().toUpper() == QLatin1String("SYS"))
            return;
        int tab = 0;
        for (const ProfilerUnit& unit : m_unitTable) {
            // Unused slots have tab 0 and are skipped. All three parts must match, since a package
            // and its body share owner and name and differ only in type.
            if (unit.tab > 0 && unit.owner == owner && unit.name == name && unit.type == type) {
                tab = unit.tab;
                break;
            }
        }
        if (tab == 0) {
            ++m_unitCount;
            if (m_unitCount > maxUnits) {
                // The count is held at one past the limit, so further clicks on new units give the
                // same message without the number growing.
                m_unitCount = maxUnits + 1;
                platform::ui::msgBox(this, QStringLiteral("Maximum number of units exceeded"), Buttons::Ok,
                                     Icon::Information, QStringLiteral("Tavik Profiler Message"));
                return;
            }
            tab = m_unitCount;
            // Tab numbers start at 1 and the arrays at 0: the first unit gets tab 1, slot 0 of
            // m_unitTable and view rtb[0]. The number also serves directly as the index in
            // tbProfilerCode.
            m_unitTable[std::size_t(tab - 1)] = ProfilerUnit{owner, name, type, tab};
            loadUnitSource(*rtb[std::size_t(tab - 1)], owner, name, type);
            tbProfilerCode->setTabText(tab, owner + QLatin1Char('.') + name);
        }
        tbProfilerCode->setTabVisible(tab, true);
        tbProfilerCode->setCurrentIndex(tab);
        selectEditorLine(item->text(4).toInt(), *rtb[std::size_t(tab - 1)]);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void frmProfiler::loadUnitSource(QPlainTextEdit& view, const QString& owner, const QString& name, const QString& type)
{
    const auto rs = Module1::openQuery(
        unitSourceQuery, connection(),
        {{QStringLiteral("p_owner"), owner}, {QStringLiteral("p_name"), name}, {QStringLiteral("p_type"), type}});
    if (rs->rowCount() == 0)
        return;
    QString text;
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        text += Module1::valueText(rs->value(row, 0));
    view.setPlainText(text);
}

// --- toolbar

void frmProfiler::ButtonClick(int index)
{
    try {
        switch (index) {
        case StartButton:
            runBkgSQL();
            break;
        case StopButton:
            stopRun();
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
        // An error may come before or after m_run was set, so the button is put back in step with
        // whether a run exists.
        button(StopButton)->setEnabled(m_run != nullptr);
        showError(error);
    }
}

void frmProfiler::runBkgSQL()
{
    // The window holds one run at a time.
    if (m_run)
        return;
    const QString runName = txtRunName->text();
    if (runName.trimmed().isEmpty()) {
        platform::ui::msgBox(this, QStringLiteral("Please assign a name to the Profiler Run"), Buttons::Ok,
                             Icon::Information, QStringLiteral("Profiler Message: Missing run name"));
        return;
    }
    const auto count =
        Module1::openQuery(runNameCountQuery, connection(), {{QStringLiteral("p_runname"), runName}});
    // The check needs the exact name as typed, because the same untrimmed text is stored in the
    // run and later bound in runLinesQuery.
    if (count->rowCount() > 0 && count->value(0, 0).toLongLong() > 0) {
        platform::ui::msgBox(this, QStringLiteral("Run name already exists.  Please choose a different name"),
                             Buttons::Ok, Icon::Information, QStringLiteral("Profiler Message: Duplicate run name"));
        return;
    }
    m_run = std::make_unique<debugger::ProfilerRun>(connection()->connectionString(), runName,
                                                     debugger::wrappedTestBlock(txtSql->toPlainText()));
    // Connected before start, so that the end of even a very short run reaches on_run_finished.
    connect(m_run.get(), &debugger::ProfilerRun::finished, this, &frmProfiler::on_run_finished);
    button(StopButton)->setEnabled(true);
    m_run->start();
}

void frmProfiler::stopRun()
{
    // Disabled at once so a second click can't cancel again. m_run stays set until the run reports
    // its end, and until then no new run can start.
    button(StopButton)->setEnabled(false);
    if (m_run)
        m_run->cancel();
}

void frmProfiler::on_run_finished(const debugger::ProfilerRun::Outcome& outcome)
{
    const widgets::DeferredClose::Busy handler = busy();
    m_run.reset();
    button(StopButton)->setEnabled(false);
    // The runs are listed again before the outcome is looked at, so the list is current after a
    // failed or cancelled run too.
    loadProfilerRuns();
    if (!outcome.error.isEmpty()) {
        platform::ui::msgBox(this, outcome.error);
        return;
    }
    platform::ui::msgBox(this, outcome.cancelled ? QStringLiteral("Operation cancelled")
                                                 : QStringLiteral("Profiler Run Complete"));
}


// A run under way is cancelled; its thread ends it on its own and reports to no closed window.
void frmProfiler::closeEvent(QCloseEvent* event)
{
    m_run.reset();
    RunWindowBase::closeEvent(event);
}
