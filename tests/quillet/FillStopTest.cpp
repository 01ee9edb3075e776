// SPDX-License-Identifier: GPL-3.0-or-later
// Every fill of a result (the SQL window's and quillet's retrieve-all, the data grids, an
// export's read) stopped every way a person stops it, while the server is slow to send rows.
#include "QuilletFixture.h"

#include "core/UserFiles.h"
#include "datatools/DataGrid.h"
#include "db/AsyncQuery.h"
#include "db/Recordset.h"
#include "platform/CodeEditor.h"
#include "quillet/frmQuillet.h"
#include "sqleditor/ExportJob.h"
#include "sqleditor/ExportWriters.h"
#include "sqleditor/frmSql.h"
#include "support/Input.h"
#include "support/ServerWaitProbe.h"

#include <QElapsedTimer>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

constexpr int tableRows = 30000;

// What a window says when its Stop had to cancel the rows' statement.
const QString stoppedForGood = QStringLiteral("Stopped: run the query again for the rest of the rows.");

enum class Way { Stop, Esc, Close };

const char* wayName(Way way)
{
    switch (way) {
    case Way::Stop: return "Stop";
    case Way::Esc: return "Esc";
    case Way::Close: return "close";
    }
    return "";
}

QString panelText(const QWidget& window, int index)
{
    const auto* panel = window.findChild<QLabel*>(QStringLiteral("Panel%1").arg(index));
    return panel ? panel->text() : QString();
}

qsizetype countIn(const QString& panel)
{
    static const QRegularExpression count(QStringLiteral("^Records Retrieved: (\\d+)$"));
    const QRegularExpressionMatch match = count.match(panel);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

void pressEsc(QWidget& target)
{
    QApplication::setActiveWindow(target.window());
    target.setFocus();
    test::drainEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// One fill as a person starts and stops it.
class Fill {
public:
    virtual ~Fill() = default;
    virtual QList<Way> ways() const = 0;
    // Opens the window on the connection and starts the fill of sql's rows with a click.
    virtual void start(const db::ConnectionPtr& conn, const QString& sql) = 0;
    virtual void stop(Way way) = 0;
    virtual bool isIdle() const = 0;
    // The window is gone (after a close); nothing more to read from it.
    virtual bool isGone() const = 0;
    // What the person sees after a stop that cancelled the rows' statement: every row read
    // shown and counted, and the status (where there is one) saying that the rest needs a new
    // run, with no button left that would fetch more.
    virtual void expectStopped(qsizetype rowsRead) const = 0;
    // Runs the next statement in the window and says whether it ran.
    virtual bool runsNext() { return true; }
    // The rows the open brings before the fill, and the rows the grid shows now.
    virtual qsizetype openRows() const = 0;
    virtual qsizetype rowsShown() const = 0;
};

qsizetype gridRows(const QWidget& window)
{
    return window.findChild<QTableView*>(QStringLiteral("SqlDataGrid"))->model()->rowCount();
}

// A result window with a grid, a "Records Retrieved" count and a status panel.
// Retrieve next set and Retrieve all are the Data toolbar's buttons retrieveAll - 1 and retrieveAll.
void expectStoppedResult(const QWidget& window, const QToolBar& data, int retrieveAll, qsizetype rowsRead)
{
    EXPECT_EQ(gridRows(window), rowsRead);
    EXPECT_EQ(countIn(panelText(window, 4)), rowsRead);
    EXPECT_EQ(panelText(window, 2), stoppedForGood);
    EXPECT_FALSE(data.actions().at(retrieveAll - 2)->isEnabled() || data.actions().at(retrieveAll - 1)->isEnabled());
}

// The SQL window and quillet: a query's first rows in the result grid, then a click on the
// Data toolbar's retrieve-all.
struct ResultControls {
    const char* editor;
    int retrieveAll;       // on the Data toolbar
    const char* stopBar;   // the toolbar of the Stop button, and its index
    int stop;
    qsizetype openRows;    // rows a query's open brings
};

template <typename Window>
class ResultWindowFill : public Fill {
public:
    ResultWindowFill(ResultControls controls, const char* dataBar)
        : m_controls(controls)
        , m_dataBar(dataBar)
    {
    }
    ~ResultWindowFill() override { delete m_window.data(); }

    QList<Way> ways() const override { return {Way::Stop, Way::Esc, Way::Close}; }
    void stop(Way way) override
    {
        switch (way) {
        case Way::Stop: test::clickToolButton(toolBar(m_controls.stopBar), m_controls.stop); break;
        case Way::Esc: pressEsc(*editor()); break;
        case Way::Close: m_window->close(); break;
        }
    }
    bool isIdle() const override { return !m_window || !m_window->isBusy(); }
    bool isGone() const override { return !m_window || !m_window->isVisible(); }
    void expectStopped(qsizetype rowsRead) const override
    {
        expectStoppedResult(*m_window, toolBar(m_dataBar), m_controls.retrieveAll, rowsRead);
    }
    bool runsNext() override
    {
        run(QStringLiteral("select * from emp"));
        return panelText(*m_window, 4) == QStringLiteral("Records Retrieved: 3");
    }
    qsizetype openRows() const override { return m_controls.openRows; }
    qsizetype rowsShown() const override { return gridRows(*m_window); }
    Window& window() const { return *m_window; }
    platform::CodeEditor* editor() const { return m_window->template findChild<platform::CodeEditor*>(QLatin1String(m_controls.editor)); }
    QToolBar& toolBar(const char* name) const { return *m_window->template findChild<QToolBar*>(QLatin1String(name)); }

    void run(const QString& sql)
    {
        editor()->setText(sql);
        test::clickToolButton(toolBar("tbrSqlW"), 1);
        ASSERT_TRUE(test::waitFor([this] { return !m_window->isBusy(); }, 10000));
    }

protected:
    // Shows the window, runs sql and starts its retrieve-all.
    void open(Window* window, const QString& sql)
    {
        m_window = window;
        m_window->resize(900, 700);
        m_window->show();
        run(sql);
        test::clickToolButton(toolBar(m_dataBar), m_controls.retrieveAll);
    }

private:
    ResultControls m_controls;
    const char* m_dataBar;
    QPointer<Window> m_window;
};

class SqlWindowFill final : public ResultWindowFill<frmSql> {
public:
    SqlWindowFill()
        : ResultWindowFill({"txtSql", 3, "tbrSqlW", frmSql::stopButton, 3}, "tbrData")
    {
        Module1::userDirectory = m_userDir.path();
        Module1::winUserName = QStringLiteral("tester");
        Module1::settings.sqlrecords = 3;
        Module1::settings.bkgDML = 0;
        Module1::rowLimit = 0;
    }

    void start(const db::ConnectionPtr& conn, const QString& sql) override
    {
        auto* window = new frmSql;
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
        open(window, sql);
    }

private:
    QTemporaryDir m_userDir;
};

// Quillet's Stop for the rows is the Data toolbar's third button.
class QuilletFill final : public ResultWindowFill<frmQuillet> {
public:
    QuilletFill()
        : ResultWindowFill({"txtSQL", 2, "Toolbar1", 3, frmQuillet::blockRows}, "Toolbar1")
    {
    }

    void start(const db::ConnectionPtr&, const QString& sql) override { open(new frmQuillet, sql); }
};

// The grid of the table data window, and of the describe and browser data tabs: it fills to
// the end by itself. Esc in the grid is its Stop.
class DataGridFill final : public Fill {
public:
    QList<Way> ways() const override { return {Way::Esc, Way::Close}; }
    void start(const db::ConnectionPtr& conn, const QString& sql) override
    {
        m_view = std::make_unique<QTableView>();
        m_view->resize(600, 400);
        m_view->show();
        m_grid = new datatools::DataGrid(*m_view);
        m_conn = conn;
        datatools::GridLoad load;
        load.sql = sql;
        m_grid->load(conn, load);
        ASSERT_TRUE(test::waitFor([this] { return m_view->model()->rowCount() > 0; }));
    }
    void stop(Way way) override
    {
        if (way == Way::Esc)
            pressEsc(*m_view);
        else
            m_view.reset();
    }
    bool isIdle() const override { return !m_view || !m_grid->isFetching(); }
    bool isGone() const override { return !m_view; }
    void expectStopped(qsizetype rowsRead) const override
    {
        EXPECT_EQ(m_view->model()->rowCount(), rowsRead);
        EXPECT_EQ(m_grid->recordset()->rowCount(), rowsRead);
    }
    bool runsNext() override
    {
        datatools::GridLoad load;
        load.sql = QStringLiteral("select * from emp");
        m_grid->load(m_conn, load);
        return test::waitFor([this] { return !m_grid->isFetching() && m_view->model()->rowCount() == 3; }, 1000);
    }
    qsizetype openRows() const override { return 1; }
    qsizetype rowsShown() const override { return m_view->model()->rowCount(); }

private:
    std::unique_ptr<QTableView> m_view;
    datatools::DataGrid* m_grid = nullptr;
    db::ConnectionPtr m_conn;
};

// An export reads the whole result; its progress box's Stop cancels the job.
class ExportFill final : public Fill {
public:
    QList<Way> ways() const override { return {Way::Stop}; }
    void start(const db::ConnectionPtr& conn, const QString& sql) override
    {
        m_target = m_dir.filePath(QStringLiteral("t.csv"));
        m_job = std::make_unique<sqleditor::ExportJob>(conn, sql);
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

struct FillCase {
    const char* name;
    std::function<std::unique_ptr<Fill>()> make;
};

const FillCase gridFills[] = {
    {"SQL window retrieve all", [] { return std::make_unique<SqlWindowFill>(); }},
    {"quillet retrieve all", [] { return std::make_unique<QuilletFill>(); }},
    {"data grid", [] { return std::make_unique<DataGridFill>(); }},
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
        std::vector<FillCase> fills(std::begin(gridFills), std::end(gridFills));
        fills.push_back({"export", [] { return std::make_unique<ExportFill>(); }});
        for (const FillCase& fill : fills) {
            for (const Way way : fill.make()->ways()) {
                SCOPED_TRACE(std::string(fill.name) + ", " + moment.name + ", " + wayName(way));
                connect();   // quillet closes its connection with its window
                const db::ConnectionPtr conn = Module1::editorConn;
                std::unique_ptr<Fill> window = fill.make();
                window->start(conn, moment.sql);
                ASSERT_TRUE(test::waitFor([this] { return server.fetchesHeld() == 1; }));
                QElapsedTimer clock;
                clock.start();
                window->stop(way);
                EXPECT_TRUE(test::waitFor([&] { return window->isIdle() && server.fetchesHeld() == 0; }, 1000))
                    << "still fetching a second after the stop";
                EXPECT_TRUE(test::sessionIsFree(conn));
                EXPECT_LT(clock.elapsed(), 2000);
                test::drainEvents();
                if (way == Way::Close) {
                    EXPECT_TRUE(test::waitFor([&] { return window->isGone(); }, 1000));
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
        EXPECT_TRUE(test::waitFor([&] { return window->rowsShown() == 25000; }, 1000)) << window->rowsShown();
        window->stop(Way::Esc);
        ASSERT_TRUE(test::waitFor([&] { return window->isIdle() && server.fetchesHeld() == 0; }, 1000));
    }
}

// A server that sends a row at a time, as over a slow link, and drops a cancel that comes
// between its waits: every row sent is on screen within a fifth of a second, however far the
// block asked for is from whole, and a Stop or Esc leaves every row read shown and counted.
TEST_F(FillStops, EveryRowOfATricklingServerShowsAtOnceAndAStopShowsEveryRowRead)
{
    const QString sql = QStringLiteral("select n from slow");
    QList<QVariantList> rows;
    for (int n = 1; n <= 1000; ++n)
        rows.append(QVariantList{n});
    server.on(sql).columns({QStringLiteral("N")}).trickle(1, 100).dropIdleCancels().rows(rows);
    for (const FillCase& fill : gridFills) {
        for (const Way way : fill.make()->ways()) {
            if (way == Way::Close)
                continue;
            SCOPED_TRACE(std::string(fill.name) + ", " + wayName(way));
            connect();
            const qint64 before = server.rowsSent(sql);
            const auto rowsRead = [&] { return server.rowsSent(sql) - before; };
            std::unique_ptr<Fill> window = fill.make();
            window->start(Module1::editorConn, sql);
            for (int row = 0; row < 4; ++row) {
                const qint64 read = rowsRead();
                ASSERT_TRUE(test::waitFor([&] { return rowsRead() > read; }, 1000));
                const qint64 sent = rowsRead();
                EXPECT_TRUE(test::waitFor([&] { return window->rowsShown() >= sent; }, 200))
                    << "row " << sent << " still not shown; " << window->rowsShown() << " are";
            }
            window->stop(way);
            ASSERT_TRUE(test::waitFor([&] { return window->isIdle(); }, 1000));
            test::drainEvents();
            window->expectStopped(rowsRead());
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
    ASSERT_TRUE(test::waitFor([&] { return fill.isIdle(); }, 1000));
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
    ASSERT_TRUE(test::waitFor([&] { return fill.isIdle() && !other.isBusy(); }, 1000));
    EXPECT_EQ(panelText(fill.window(), 2), QStringLiteral("Stopped."));
    EXPECT_EQ(fill.rowsShown(), 3);
    test::clickToolButton(fill.toolBar("tbrData"), 2);
    ASSERT_TRUE(test::waitFor([&] { return fill.isIdle() && fill.rowsShown() == 6; }, 1000));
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
    ASSERT_TRUE(test::waitFor([&] { return fill.isIdle(); }, 1000));
    EXPECT_EQ(panelText(fill.window(), 4), QStringLiteral("Records Retrieved: 0"));
    EXPECT_EQ(panelText(fill.window(), 2), QStringLiteral("Stopped."));

    // Ctrl+K on a result that is already whole ends at once and says so.
    fill.run(QStringLiteral("select * from emp"));
    QApplication::setActiveWindow(&fill.window());
    fill.editor()->setFocus();
    test::drainEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(test::waitFor([&] { return fill.isIdle(); }, 1000));
    EXPECT_EQ(panelText(fill.window(), 2), QStringLiteral("Query Complete."));
    EXPECT_EQ(panelText(fill.window(), 4), QStringLiteral("Records Retrieved: 3"));
}

} // namespace
