// SPDX-License-Identifier: GPL-3.0-or-later
// Rows from a server whose pace changes, in every window that shows a result as it comes (the
// SQL window, quillet, the data grid), over the scripted server and over the real SQLite ODBC
// driver: every row the driver hands over is on screen while the server still holds the next
// one back, whatever came before it, the rows of a query's first block too; and a Stop while
// those first rows come keeps and counts every row read. How soon rows show is measured by
// bench/paced_fill.
#include "WindowFills.h"

#include "support/PacedRows.h"

namespace {

using namespace filltest;

// The rows Retrieve All brings after the sets.
constexpr qsizetype restRows = 60;

// The rows of one result in the parts a person brings in: Execute's first block, the next set
// and the rest. In each part the server holds two rows back, one after the other, after the
// rows `before` gives (of the part's `rows`): every step meets the server pausing.
using PauseAt = qsizetype (*)(qsizetype rows);

std::vector<test::PacePhase> pausedIn(const ShownFill& fill, PauseAt before)
{
    std::vector<test::PacePhase> phases;
    const auto part = [&phases, before](qsizetype rows) {
        const qsizetype first = std::min(before(rows), rows);
        const qsizetype held = std::min<qsizetype>(2, rows - first);
        phases.push_back({first, 0});
        phases.push_back({held, test::PacePhase::held});
        phases.push_back({rows - first - held, 0});
    };
    part(fill.openRows());
    if (fill.setRows() > 0)
        part(fill.setRows());
    part(restRows);
    return phases;
}

qsizetype rowsOf(const std::vector<test::PacePhase>& phases)
{
    qsizetype rows = 0;
    for (const test::PacePhase& phase : phases)
        rows += phase.rows;
    return rows;
}

struct Pace {
    const char* name;
    PauseAt before;
};

const Pace paces[] = {
    {"fast, held, fast in every part", [](qsizetype rows) { return rows / 2; }},
    {"held after the first row of every part", [](qsizetype) { return qsizetype(1); }},
};

class FillPace : public quillettest::QuilletTest {
protected:
    void SetUp() override
    {
        server.on(QStringLiteral("select * from emp")).columns({QStringLiteral("EMPNO")}).rows({{1}, {2}, {3}});
        connect();
    }

    // The fill on a new window: Execute, Retrieve next set, Retrieve All, each once the rows
    // before it are there; at each row the server holds, the rows before it show first.
    static void bringEveryRow(ShownFill& fill, const db::ConnectionPtr& conn, const QString& sql, qsizetype rows,
                              const test::HeldRows& held)
    {
        const auto shown = [&fill] { return fill.rowsShown(); };
        fill.execute(conn, sql);
        ASSERT_TRUE(test::showsEveryRowWhileTheNextIsHeld(
            held, shown, [&] { return fill.isIdle() && fill.rowsShown() >= fill.openRows(); }));
        fill.retrieveNextSet();
        ASSERT_TRUE(test::showsEveryRowWhileTheNextIsHeld(held, shown, [&] { return fill.isIdle(); }));
        fill.retrieveAll();
        ASSERT_TRUE(test::showsEveryRowWhileTheNextIsHeld(
            held, shown, [&] { return fill.isIdle() && fill.rowsShown() == rows; }))
            << fill.rowsShown() << " of " << rows << " rows shown";
    }

    // Stops a query while the first rows of its open come, one by one: every row read stays
    // shown and counted, and the status says the rest needs a new run.
    void stopWhileTheFirstRowsCome(ShownFill& fill, const db::ConnectionPtr& conn, const QString& sql, Way way,
                                   const std::function<qsizetype()>& rowsRead)
    {
        fill.execute(conn, sql);
        // A data grid's open waits for one row: it is stopped once the columns show.
        const qsizetype seen = std::min<qsizetype>(fill.openRows() - 1, 3);
        ASSERT_TRUE(test::waitFor(
            [&] { return fill.view().model()->columnCount() > 0 && fill.rowsShown() >= seen; }, 5000))
            << "the first rows of the open are not shown as they come";
        fill.stop(way);
        ASSERT_TRUE(test::waitFor([&] { return fill.isIdle(); }, test::maxStopToIdleMs));
        test::drainEvents();
        fill.expectStopped(rowsRead());
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        EXPECT_TRUE(fill.runsNext());
    }
};

TEST_F(FillPace, EveryRowOfTheScriptedServerShowsWhileTheNextIsHeld)
{
    int view = 0;
    for (const FillCase& make : gridFills) {
        for (const Pace& pace : paces) {
            SCOPED_TRACE(std::string(make.name) + ", " + pace.name);
            connect();
            const std::unique_ptr<ShownFill> fill = make.make();
            Module1::settings.sqlrecords = 20;
            const std::vector<test::PacePhase> phases = pausedIn(*fill, pace.before);
            const QString sql = QStringLiteral("select n from paced_%1").arg(++view);
            QList<QVariantList> rows;
            for (qsizetype n = 1; n <= rowsOf(phases); ++n)
                rows.append(QVariantList{n});
            server.on(sql).columns({QStringLiteral("N")}).pace(phases).rows(rows);
            bringEveryRow(*fill, Module1::editorConn, sql, rows.size(), test::HeldRows::of(server, sql));
        }
    }
}

TEST_F(FillPace, AStopWhileTheFirstRowsComeKeepsAndCountsEveryRowRead)
{
    int view = 0;
    for (const FillCase& make : gridFills) {
        for (const Way way : make.make()->ways()) {
            if (way == Way::Close)
                continue;
            SCOPED_TRACE(std::string(make.name) + ", " + wayName(way));
            connect();
            const std::unique_ptr<ShownFill> fill = make.make();
            Module1::settings.sqlrecords = 20;
            const QString sql = QStringLiteral("select n from slow_%1").arg(++view);
            QList<QVariantList> rows;
            for (qsizetype n = 1; n <= 100; ++n)
                rows.append(QVariantList{n});
            server.on(sql).columns({QStringLiteral("N")}).pace({{100, 150}}).dropIdleCancels().rows(rows);
            stopWhileTheFirstRowsCome(*fill, Module1::editorConn, sql, way, [&] { return server.rowsSent(sql); });
        }
    }
}

// The same over the SQLite ODBC driver, whose views hand their rows over at the pace asked.
class SqliteFillPace : public FillPace {
protected:
    void SetUp() override
    {
        FillPace::SetUp();
        db.run({QStringLiteral("create table emp (empno integer)"), QStringLiteral("insert into emp values (1)"),
                QStringLiteral("insert into emp values (2)"), QStringLiteral("insert into emp values (3)")});
    }

    // The window's connection; quillet's is the process's.
    db::ConnectionPtr open()
    {
        Module1::closeEditorConnection();
        Module1::editorConn = db.open();
        return Module1::editorConn;
    }

    test::PacedSqlite db;
};

TEST_F(SqliteFillPace, EveryRowTheDriverHandsOverShowsWhileTheNextIsHeld)
{
    int view = 0;
    for (const FillCase& make : gridFills) {
        for (const Pace& pace : paces) {
            SCOPED_TRACE(std::string(make.name) + ", " + pace.name);
            const std::unique_ptr<ShownFill> fill = make.make();
            Module1::settings.sqlrecords = 20;
            const std::vector<test::PacePhase> phases = pausedIn(*fill, pace.before);
            const QString name = QStringLiteral("paced_%1").arg(++view);
            db.addView(name, phases);
            bringEveryRow(*fill, open(), QStringLiteral("select n, handed from ") + name, rowsOf(phases),
                          test::HeldRows::of(db));
        }
    }
}

TEST_F(SqliteFillPace, AStopWhileTheFirstRowsComeKeepsAndCountsEveryRowRead)
{
    int view = 0;
    for (const FillCase& make : gridFills) {
        SCOPED_TRACE(make.name);
        const std::unique_ptr<ShownFill> fill = make.make();
        Module1::settings.sqlrecords = 20;
        const QString name = QStringLiteral("slow_%1").arg(++view);
        db.addView(name, {{100, 150}});
        const qint64 handedBefore = db.rowsHanded();
        stopWhileTheFirstRowsCome(*fill, open(), QStringLiteral("select n, handed from ") + name,
                                  fill->ways().front(), [&] { return db.rowsHanded() - handedBefore; });
    }
}

} // namespace
