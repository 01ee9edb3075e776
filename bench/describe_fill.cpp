// SPDX-License-Identifier: GPL-3.0-or-later
// The describe window's fills over the SQLite ODBC driver: an object list of 50,000 names, a
// detail grid of 50,000 rows and a package of 40,000 source lines into its coloured pane.

#include "BenchSupport.h"
#include "browser/BrowserFill.h"
#include "core/FillRoutines.h"
#include "db/Connection.h"
#include "db/OdbcDriver.h"
#include "describe/frmObjDetail.h"
#include "support/UiHarness.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

// Times how fast a describe window's widgets take and paint large results. The tables are created
// and filled once per process, on first use, and later benchmarks share them. Each benchmark
// function builds its own window and connection outside the timed loop, then repeats one fill and
// a forced paint inside it. The list, grid and source fills then check the widget's final count,
// so a short fill is reported as an error, not as a fast time.
constexpr int listEntries = 50'000;
constexpr int gridRows = 50'000;
constexpr int packageLines = 40'000;

benchsupport::SqliteDatabase& database()
{
    static benchsupport::SqliteDatabase db;
    // Runs its initialiser once, on the first call, and must stay declared after db, which it
    // uses.
    static const bool filled = [] {
        auto conn = db.open();
        conn->execute(QStringLiteral("create table objects (object_name varchar(30), status varchar(7))"));
        // Keeping the last six characters pads the number, so 42 gives GL_OBJECT_000042 and text
        // order matches numeric order.
        conn->execute(benchsupport::countedRowsInsert(QStringLiteral("objects"),
                                               QStringLiteral("'GL_OBJECT_' || substr('000000' || x, -6), "
                                                              "case when x % 13 = 0 then 'INVALID' else 'VALID' end"),
                                               listEntries));
        conn->execute(QStringLiteral("create table cols (column_name varchar(30), data_type varchar(30), "
                                     "data_length integer, nullable varchar(1), comments varchar(80))"));
        conn->execute(benchsupport::countedRowsInsert(
            QStringLiteral("cols"), QStringLiteral("'COL_' || x, 'VARCHAR2', x % 4000, 'Y', 'Column ' || x || ' of the ledger'"),
            gridRows));
        conn->execute(QStringLiteral("create table source (line integer, text varchar(200))"));
        // Each text ends in its own newline and the four shapes alternate by x % 4; x = 6 gives "
        // v6 NUMBER := 6;".
        conn->execute(benchsupport::countedRowsInsert(
            QStringLiteral("source"),
            QStringLiteral("x, case x % 4 when 0 then '  -- step ' || x || char(10) "
                           "when 1 then '  PROCEDURE p' || x || ' (a IN NUMBER, b OUT VARCHAR2);' || "
                           "char(10) when 2 then '  v' || x || ' NUMBER := ' || x || ';' || char(10) "
                           "else '  FUNCTION f' || x || ' RETURN DATE;' || char(10) end"),
            packageLines));
        // Other SQLite connections see the rows only once they are committed.
        conn->commitTrans();
        return true;
    }();
    Q_UNUSED(filled);
    return db;
}

// Members are built in this order and destroyed in reverse, so the form goes before its
// connection, and the harness last.
struct Window {
    test::UiHarness ui;
    db::ConnectionPtr conn = database().open();
    describe::frmObjDetail window{nullptr};

    Window()
    {
        // The form is a member, not a heap object, so closing it must not delete it.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.setDbc(conn);
        window.show();
        // Handles the events queued by showing the window here, so they don't fall into the first
        // timed pass.
        QCoreApplication::processEvents();
    }
};

void BM_CountedList(benchmark::State& state)
{
    Window w;
    auto* list = w.window.findChild<QListWidget*>(QStringLiteral("lstSeq"));
    for (auto _ : state) {
        w.window.setupDBObjectView(*list, QStringLiteral("select object_name from objects order by 1"));
        // repaint() paints at once, where update() would only queue it, so the painting counts in
        // the measured time.
        list->viewport()->repaint();
    }
    // Testing for inequality also catches a fill that adds to the previous pass's entries instead
    // of replacing them.
    if (list->count() != listEntries)
        state.SkipWithError("the list lost entries");
    state.SetItemsProcessed(state.iterations() * listEntries);
}
BENCHMARK(BM_CountedList)->Unit(benchmark::kMillisecond);

void BM_StatusList(benchmark::State& state)
{
    Window w;
    auto* list = w.window.findChild<widgets::ListView*>(QStringLiteral("lstPackage"));
    for (auto _ : state) {
        w.window.setupDBObjectLstView(*list, QStringLiteral("select object_name, status from objects order by 1"));
        list->viewport()->repaint();
    }
    if (list->itemCount() != listEntries)
        state.SkipWithError("the list lost entries");
    state.SetItemsProcessed(state.iterations() * listEntries);
}
BENCHMARK(BM_StatusList)->Unit(benchmark::kMillisecond);

void BM_DetailGrid(benchmark::State& state)
{
    Window w;
    auto* grid = w.window.findChild<widgets::FlexGrid*>(QStringLiteral("msfgTabCol"));
    for (auto _ : state) {
        browser::loadMSFlexGrid(*grid, QStringLiteral("select * from cols"), w.conn);
        grid->viewport()->repaint();
    }
    // The grid counts one row beyond those of the query, so 50,001 is expected.
    if (grid->rows() != gridRows + 1)
        state.SkipWithError("the grid lost rows");
    state.SetItemsProcessed(state.iterations() * gridRows);
}
BENCHMARK(BM_DetailGrid)->Unit(benchmark::kMillisecond);

void BM_PackageSource(benchmark::State& state)
{
    Window w;
    auto* pane = w.window.findChild<QTextEdit*>(QStringLiteral("txtPackage"));
    for (auto _ : state) {
        const auto rs = Module1::openQuery(QStringLiteral("select text from source order by line"), w.conn);
        QString lines;
        // The rows are joined without a separator because each carries its newline; the query's
        // order by keeps them in sequence.
        for (qsizetype row = 0; row < rs->rowCount(); ++row)
            lines += rs->value(row, 0).toString();
        w.window.setCodeText(*pane, QStringLiteral(" CREATE OR REPLACE ") + lines);
        pane->viewport()->repaint();
    }
    // A newline after the last line can open one more, empty block, so only a lower count is an
    // error.
    if (pane->document()->blockCount() < packageLines)
        state.SkipWithError("the pane lost lines");
    state.SetItemsProcessed(state.iterations() * packageLines);
}
BENCHMARK(BM_PackageSource)->Unit(benchmark::kMillisecond);

// The pane alone: the text set and coloured, without the read.
void BM_PackageColouring(benchmark::State& state)
{
    Window w;
    auto* pane = w.window.findChild<QTextEdit*>(QStringLiteral("txtPackage"));
    // Read once before the loop, so the timed part is only joining the prefix, setting the text
    // and painting.
    const auto rs = Module1::openQuery(QStringLiteral("select text from source order by line"), w.conn);
    QString lines;
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        lines += rs->value(row, 0).toString();
    for (auto _ : state) {
        w.window.setCodeText(*pane, QStringLiteral(" CREATE OR REPLACE ") + lines);
        pane->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * packageLines);
}
BENCHMARK(BM_PackageColouring)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin when constructed; it replaces
    // any value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
