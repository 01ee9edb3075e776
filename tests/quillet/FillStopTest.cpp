// SPDX-License-Identifier: GPL-3.0-or-later
// Every fill of a result (the SQL window's and quillet's retrieve-all, the data grids, an
// export's read) stopped every way a person stops it, while the server is slow to send rows.
#include "WindowFills.h"

#include "sqleditor/ExportJob.h"
#include "sqleditor/ExportWriters.h"
#include "support/PacedRows.h"
#include "support/ServerWaitProbe.h"

#include <QDir>

#include <memory>

namespace {

using namespace filltest;

constexpr int tableRows = 30000;

// An export reads the whole result; its progress box's Stop cancels the job.
class ExportFill final : public Fill {
public:
    QList<Way> ways() const override { return {Way::Stop}; }
    void start(const db::ConnectionPtr& conn, const QString& sql) override
    {
        m_target = m_dir.filePath(QStringLiteral("t.csv"));
        m_job = std::make_unique<sqleditor::ExportJob>(conn, sql, std::vector<db::BoundValue>{});
        QObject::connect(m_job.get(), &sqleditor::ExportJob::ready, m_job.get(), [this](bool hasRows) {
            if (hasRows)
                m_job->write(sqleditor::makeExportWriter(sqleditor::TextExportOptions{}), m_target);
        });
        m_job->start();
    }
    void stop(Way) override { m_job->cancel(); }
    qsizetype openRows() const override { return sqleditor::ExportJob::blockRows; }
    qsizetype rowsShown() const override { return 0; }
    bool isIdle() const override { return !m_job->isRunning(); }
    bool isGone() const override { return false; }
    // A stopped export writes no file, not even a part of one.
    void expectStopped(qsizetype) const override { EXPECT_TRUE(QDir(m_dir.path()).isEmpty()); }

private:
    QTemporaryDir m_dir;
    QString m_target;
    std::unique_ptr<sqleditor::ExportJob> m_job;
};

// Every fill with a grid, and an export's.
struct StopCase {
    const char* name;
    std::function<std::unique_ptr<Fill>()> make;
};

// Where the server holds the rows when the person stops: inside the first block a fill asks
// for (the open's, for an export), or inside the block its worker reads ahead.
struct Moment {
    const char* name;
    qsizetype heldAt;
    QString sql;
};

const Moment moments[] = {{"first block", 500, QStringLiteral("select n from first_block")},
                          {"read-ahead", 15000, QStringLiteral("select n from read_ahead")}};

class FillStops : public quillettest::QuilletTest {
protected:
    void SetUp() override
    {
        server.on(QStringLiteral("select * from emp")).columns({QStringLiteral("EMPNO")}).rows({{1}, {2}, {3}});
        connect();
    }

    // A table of tableRows numbered rows whose fetch the server holds at row heldAt.
    void holdRowsAt(const QString& sql, qsizetype heldAt)
    {
        QList<QVariantList> rows;
        for (int n = 1; n <= tableRows; ++n)
            rows.append(QVariantList{n});
        server.on(sql).columns({QStringLiteral("N")}).holdFetchAt(heldAt).rows(rows);
    }
};

TEST_F(FillStops, EveryFillStopsAtOnceWhereverTheServerHoldsItsRows)
{
    for (const Moment& moment : moments) {
        holdRowsAt(moment.sql, moment.heldAt);
        std::vector<StopCase> fills;
        for (const FillCase& fill : gridFills)
            fills.push_back({fill.name, fill.make});
        fills.push_back({"export", [] { return std::make_unique<ExportFill>(); }});
        for (const StopCase& fill : fills) {
            for (const Way way : fill.make()->ways()) {
                SCOPED_TRACE(std::string(fill.name) + ", " + moment.name + ", " + wayName(way));
                connect();   // quillet closes its connection with its window
                const db::ConnectionPtr conn = Module1::editorConn;
                std::unique_ptr<Fill> window = fill.make();
                window->start(conn, moment.sql);
                ASSERT_TRUE(test::waitFor([this] { return server.fetchesHeld() == 1; }));
                window->stop(way);
                // The server holds the rows for a minute unless the stop cancels their fetch.
                EXPECT_TRUE(test::waitFor([&] { return window->isIdle() && server.fetchesHeld() == 0; },
                                          test::maxStopToIdleMs))
                    << "still fetching after the stop";
                EXPECT_TRUE(test::sessionIsFree(conn));
                test::drainEvents();
                if (way == Way::Close) {
                    EXPECT_TRUE(test::waitFor([&] { return window->isGone(); }));
                    continue;
                }
                window->expectStopped(moment.heldAt);
                EXPECT_TRUE(window->runsNext());
                EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
            }
        }
    }
}

// Two blocks come at once (the second read ahead), then a part of the next, then the server is
// slow: every row sent is shown while the rest of the block is on its way, not when it lands.
TEST_F(FillStops, EveryRowSentShowsWhileTheRestOfItsBlockIsOnItsWay)
{
    holdRowsAt(QStringLiteral("select n from t"), 25000);
    for (const FillCase& fill : gridFills) {
        SCOPED_TRACE(fill.name);
        connect();
        std::unique_ptr<Fill> window = fill.make();
        window->start(Module1::editorConn, QStringLiteral("select n from t"));
        ASSERT_TRUE(test::waitFor([this] { return server.fetchesHeld() == 1; }));
        EXPECT_TRUE(test::waitFor([&] { return window->rowsShown() == 25000; })) << window->rowsShown();
        window->stop(Way::Esc);
        ASSERT_TRUE(test::waitFor([&] { return window->isIdle() && server.fetchesHeld() == 0; }, test::maxStopToIdleMs));
    }
}

// A server that sends a row at a time, as over a slow link, and drops a cancel that comes
// between its waits: once the fill's first block is in, each of the next rows sent is on screen
// while the server still holds the one after it back, however far the block asked for is from
// whole, and a Stop or Esc leaves every row read shown and counted.
TEST_F(FillStops, EveryRowOfATricklingServerShowsAtOnceAndAStopShowsEveryRowRead)
{
    QList<QVariantList> rows;
    for (int n = 1; n <= 1000; ++n)
        rows.append(QVariantList{n});
    int table = 0;
    for (const FillCase& fill : gridFills) {
        for (const Way way : fill.make()->ways()) {
            if (way == Way::Close)
                continue;
            SCOPED_TRACE(std::string(fill.name) + ", " + wayName(way));
            connect();
            std::unique_ptr<Fill> window = fill.make();
            const QString sql = QStringLiteral("select n from slow_%1").arg(++table);
            test::FakeRule& rule = server.on(sql).columns({QStringLiteral("N")}).trickle(1, 100).dropIdleCancels();
            const qsizetype lastHeld = window->openRows() + 4;
            for (qsizetype row = window->openRows() + 1; row <= lastHeld; ++row)
                rule.holdFetchAt(row);
            rule.rows(rows);
            const test::HeldRows held = test::HeldRows::of(server, sql);
            window->start(Module1::editorConn, sql);
            ASSERT_TRUE(test::showsEveryRowWhileTheNextIsHeld(held, [&] { return window->rowsShown(); },
                                                              [&] { return held.handed() > lastHeld; }));
            window->stop(way);
            ASSERT_TRUE(test::waitFor([&] { return window->isIdle(); }, test::maxStopToIdleMs));
            test::drainEvents();
            window->expectStopped(held.handed());
            EXPECT_TRUE(window->runsNext());
        }
    }
}

// Every end of the SQL window's fetches says so. A Stop that cancelled the fetch on the server
// shows every row read and offers no next set; one that cancelled nothing (the fetch still
// waited behind another statement) keeps the cursor, and the next set goes on after the rows
// shown. The count and the time are the run's own, also when it is stopped before any row.
TEST_F(FillStops, TheSqlWindowsStatusTellsHowTheRowsEndedAndWhatIsLeftToFetch)
{
    holdRowsAt(QStringLiteral("select n from t"), 15000);
    SqlWindowFill fill;
    fill.start(Module1::editorConn, QStringLiteral("select n from t"));
    ASSERT_TRUE(test::waitFor([this] { return server.fetchesHeld() == 1; }));
    fill.stop(Way::Stop);
    ASSERT_TRUE(test::waitFor([&] { return fill.isIdle(); }, test::maxStopToIdleMs));
    test::drainEvents();
    fill.expectStopped(15000);

    // Another window's statement holds the session while a next set waits behind it.
    server.on(QStringLiteral("select n from few"))
        .columns({QStringLiteral("N")})
        .rows({{1}, {2}, {3}, {4}, {5}, {6}, {7}});
    server.on(QStringLiteral("select x from held")).columns({QStringLiteral("X")}).waitForCancel();
    fill.run(QStringLiteral("select n from few"));
    db::AsyncQuery other(Module1::editorConn);
    other.open(QStringLiteral("select x from held"));
    test::clickToolButton(fill.toolBar("tbrData"), 2);
    fill.stop(Way::Stop);
    other.cancel();
    ASSERT_TRUE(test::waitFor([&] { return fill.isIdle() && !other.isBusy(); }, test::maxStopToIdleMs));
    EXPECT_EQ(panelText(fill.window(), 2), QStringLiteral("Stopped."));
    EXPECT_EQ(fill.rowsShown(), 3);
    test::clickToolButton(fill.toolBar("tbrData"), 2);
    ASSERT_TRUE(test::waitFor([&] { return fill.isIdle() && fill.rowsShown() == 6; }));
    const QAbstractItemModel& grid = *fill.window().findChild<QTableView*>(QStringLiteral("SqlDataGrid"))->model();
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(grid.index(row, 0).data().toInt(), row + 1);
    EXPECT_EQ(panelText(fill.window(), 4), QStringLiteral("Records Retrieved: 6"));

    // A query stopped before its first row counts none.
    server.on(QStringLiteral("select n from never")).columns({QStringLiteral("N")}).waitForCancel();
    fill.editor()->setText(QStringLiteral("select n from never"));
    test::clickToolButton(fill.toolBar("tbrSqlW"), 1);
    ASSERT_TRUE(test::waitFor([&] { return server.lastMatching(QStringLiteral("from never")) != nullptr; }));
    fill.stop(Way::Stop);
    ASSERT_TRUE(test::waitFor([&] { return fill.isIdle(); }, test::maxStopToIdleMs));
    EXPECT_EQ(panelText(fill.window(), 4), QStringLiteral("Records Retrieved: 0"));
    EXPECT_EQ(panelText(fill.window(), 2), QStringLiteral("Stopped."));

    // Ctrl+K on a result that is already whole ends at once and says so.
    fill.run(QStringLiteral("select * from emp"));
    QApplication::setActiveWindow(&fill.window());
    fill.editor()->setFocus();
    test::drainEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(test::waitFor([&] { return fill.isIdle(); }));
    EXPECT_EQ(panelText(fill.window(), 2), QStringLiteral("Query Complete."));
    EXPECT_EQ(panelText(fill.window(), 4), QStringLiteral("Records Retrieved: 3"));
}

} // namespace
