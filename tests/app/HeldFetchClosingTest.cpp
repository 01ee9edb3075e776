// SPDX-License-Identifier: GPL-3.0-or-later
// Closing a connection, leaving the program or reconnecting while a SQL window's query still
// brings its first rows and a click waits for them: nothing more is fetched while the user
// answers; the click goes with the session when it ends, and is carried out when the user stays.
// A commit that waits behind the window's own rows says they are the window's.
#include "ProgramFixture.h"
#include "TypedRows.h"

#include "core/DescribeOpener.h"
#include "core/StoppedAction.h"
#include "ddl/BrowserDdlGenerator.h"
#include "describe/RegisterDescribe.h"
#include "describe/frmObjDetail.h"
#include "platform/CodeEditor.h"
#include "sqleditor/RegisterSqlEditor.h"
#include "sqleditor/frmSql.h"
#include "support/EventLoop.h"
#include "support/Input.h"
#include "support/ServerWaitProbe.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <optional>

namespace {

using platform::ui::Answer;
using test::FakeEvent;

const QString sql = QStringLiteral("select n from numbers");
const QString onThisConnection = QStringLiteral("Do you want to commit transactions on this connection?");
const QString onActiveConnections = QStringLiteral("Do you want to commit transactions on active connections?");

class HeldFetchClosing : public apptest::Program {
protected:
    void SetUp() override
    {
        Program::SetUp();
        registerSqlEditor(windows, Module1::dialogRegistry());
        registerDescribeWindow(ddl::browserDdlGenerator(), windows);
        serveScott();
        startWithBlocksOfTen();
    }

    // The program started and logged in, with blocks of ten rows.
    void startWithBlocksOfTen()
    {
        startAndLogIn(QSize(1280, 860));
        Module1::settings.sqlrecords = 10;
    }

    // A case of a table starts from a new program.
    void restart()
    {
        endProgram();
        startWithBlocksOfTen();
    }

    void TearDown() override
    {
        ui.answerInNestedLoop(false);
        ui.answerLate(0);
        Program::TearDown();
        Module1::setDescribeOpener(nullptr);
    }

    // A query of 100 rows numbered from 1, paced by the phases.
    void serveNumbers(std::vector<test::PacePhase> phases)
    {
        QList<QVariantList> rows;
        for (int n = 1; n <= 100; ++n)
            rows.append(QVariantList{n});
        server.on(sql).columns({QStringLiteral("N")}).pace(std::move(phases)).rows(rows);
    }

    // A SQL window on the login's connection, as the main toolbar opens it.
    frmSql* openSqlWindow()
    {
        auto* toolbar = form->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        for (QAction* action : toolbar->actions()) {
            if (action->toolTip() == QStringLiteral("Open SQL window"))
                QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton);
        }
        frmSql* window = nullptr;
        EXPECT_TRUE(test::waitFor([&] {
            window = form->findChild<frmSql*>();
            return window && window->isVisible();
        }));
        return window;
    }

    // Runs the query with a click and, once its first three rows show, clicks Retrieve all,
    // which waits for the rest of the first block.
    void runAndHoldRetrieveAll(frmSql& window)
    {
        window.findChild<platform::CodeEditor*>(QStringLiteral("txtSql"))->setText(sql);
        test::clickToolButton(*window.findChild<QToolBar*>(QStringLiteral("tbrSqlW")), 1);
        const QTableView& grid = *window.findChild<QTableView*>(QStringLiteral("SqlDataGrid"));
        ASSERT_TRUE(test::waitFor([&] { return grid.model()->rowCount() >= 3; }));
        ASSERT_TRUE(window.isBusy());
        test::clickToolButton(*window.findChild<QToolBar*>(QStringLiteral("tbrData")), 3);
        ASSERT_TRUE(window.isBusy());
        window.findChild<platform::CodeEditor*>(QStringLiteral("txtSql"))->setFocus();
        server.clearEvents();
        ui.clear();
    }

    // The server says that the session holds work not yet committed.
    void serveWorkPending()
    {
        server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
            .columns({QStringLiteral("LOCAL_TRANSACTION_ID")})
            .row({QStringLiteral("3.12.1044")});
    }
};

// Every way out while a Retrieve all clicked during the first block waits, each question
// answered late from a nested loop: the first block comes in while the user is asked, and nothing
// more is fetched meanwhile. A way out that goes on takes the Retrieve all with the connection:
// nothing more is fetched, the connection ends as answered and every window on it goes. One the
// user turns down (Exit answered No, Reconnect answered Cancel, or a close given up at a row
// typed into a describe window's table data) carries it out once answered: every row comes, on
// the session as it was. No box but the questions shows.
TEST_F(HeldFetchClosing, ARetrieveAllThatWaitsForTheFirstRowsWaitsWhileTheUserIsAskedAndGoesOnlyWithTheSession)
{
    const QString exitQuestion = QStringLiteral("Are you sure you want to close the Application?");
    const QString reconnectQuestion =
        QStringLiteral("The connection SCOTT@ORCL has changes not yet committed. Commit them before reconnecting? "
                       "(No rolls them back.)");
    struct Case {
        const char* name;
        Way way;
        bool typedRow;
        QList<Answer> answers;
        QStringList asked;
        std::optional<Answer> commit; // the connection ends, committed (Yes) or rolled back (No)
    };
    const Case cases[] = {
        {"Ctrl+W", Way::CtrlW, false, {Answer::No}, {onThisConnection}, Answer::No},
        {"Close All Connections", Way::CloseAll, false, {Answer::Yes}, {onActiveConnections}, Answer::Yes},
        {"Exit", Way::Exit, false, {Answer::Yes, Answer::No}, {exitQuestion, onActiveConnections}, Answer::No},
        {"the main window's close", Way::MainWindowClose, false, {Answer::Yes}, {onActiveConnections}, Answer::Yes},
        {"Exit answered No", Way::Exit, false, {Answer::No}, {exitQuestion}, std::nullopt},
        {"Exit answered Yes, the typed row kept", Way::Exit, true, {Answer::Yes, Answer::Cancel},
         {exitQuestion, apptest::rowQuestionAtExit}, std::nullopt},
        {"Ctrl+W, the typed row kept", Way::CtrlW, true, {Answer::Cancel}, {apptest::rowQuestionAtConnectionClose},
         std::nullopt},
        {"Close All Connections, the typed row kept", Way::CloseAll, true, {Answer::Cancel},
         {apptest::rowQuestionAtConnectionClose}, std::nullopt},
        {"Reconnect answered Cancel", Way::Reconnect, false, {Answer::Cancel}, {reconnectQuestion}, std::nullopt},
    };
    // Ten rows 80 ms apart: the first block is in some 800 ms after the run.
    serveNumbers({{10, 80}});
    serveWorkPending();
    apptest::serveDescribedEmp(server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const qint64 sentBefore = server.rowsSent(sql);
        const QPointer<frmSql> window = openSqlWindow();
        ASSERT_FALSE(window.isNull());
        if (c.typedRow) {
            describe::frmObjDetail* described = apptest::describeEmpFrom(*form, *window);
            ASSERT_NE(described, nullptr);
            test::typeIntoCell(apptest::describedEmpData(*described), 1, 1, QStringLiteral("ALLEN2"));
            QApplication::setActiveWindow(form.get());
        }
        runAndHoldRetrieveAll(*window);
        const db::ConnectionPtr session = Module1::connTable[1].conn;
        ui.answerInNestedLoop();
        ui.answerLate(500);
        // While the first question is up: the first block comes in, the run ends, and a while
        // later still nothing more has been fetched.
        qint64 sentWhileAsked = -1;
        ui.actWhileShown(test::UiHarness::Kind::Message, [&] {
            EXPECT_TRUE(test::waitFor([&] { return window && !window->isBusy(); }));
            QTest::qWait(300);
            sentWhileAsked = server.rowsSent(sql) - sentBefore;
        });
        for (const Answer answer : c.answers)
            ui.answerNext(answer);
        takeWayOut(c.way);
        const bool stays = !c.commit;
        EXPECT_TRUE(test::waitFor([&] {
            test::flushDeletes();
            if (stays)
                return window && !window->isBusy()
                    && window->findChild<QTableView*>(QStringLiteral("SqlDataGrid"))->model()->rowCount() == 100;
            return ui.shown().size() >= c.asked.size() && !session->isOpen() && window.isNull();
        }, 10000));
        test::settle();
        EXPECT_EQ(sentWhileAsked, 10);
        EXPECT_EQ(ui.messages(), c.asked) << ui.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(server.rowsSent(sql) - sentBefore, stays ? 100 : 10) << "rows fetched for the Retrieve all";
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), c.commit == Answer::Yes ? 1 : 0);
        EXPECT_EQ(server.count(FakeEvent::Kind::Rollback), c.commit == Answer::No ? 1 : 0);
        EXPECT_EQ(session->isOpen(), stays);
        EXPECT_EQ(window.isNull(), !stays);
        if (stays) {
            EXPECT_EQ(Module1::connTable[1].conn, session);
            EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Panel2"))->text(), QStringLiteral("Query Complete."));
        }
        ui.answerInNestedLoop(false);
        ui.answerLate(0);
    }
}

// Ctrl+W or Reconnect in a SQL window whose first rows still come: the rollback (Ctrl+W) or the
// pending-work check (Reconnect) waits behind the window's own rows, and the wait box says so;
// its Stop ends those rows and the connection closes or gets its new session. The Retrieve all
// clicked meanwhile fetches nothing.
TEST_F(HeldFetchClosing, TheWaitBehindTheActiveWindowsOwnRowsSaysTheyAreItsOwn)
{
    const struct {
        const char* name;
        Way way;
    } cases[] = {{"Ctrl+W", Way::CtrlW}, {"Reconnect", Way::Reconnect}};
    // Three rows come, then the server holds the fourth until it is cancelled.
    QList<QVariantList> rows;
    for (int n = 1; n <= 100; ++n)
        rows.append(QVariantList{n});
    server.on(sql).columns({QStringLiteral("N")}).holdFetchAt(3).rows(rows);
    serveWorkPending();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const qint64 sentBefore = server.rowsSent(sql);
        const QPointer<frmSql> window = openSqlWindow();
        ASSERT_FALSE(window.isNull());
        runAndHoldRetrieveAll(*window);
        const db::ConnectionPtr session = Module1::connTable[1].conn;
        ui.answerInNestedLoop();
        ui.answerNext(Answer::No);
        test::ServerWaitProbe probe;
        takeWayOut(c.way);
        EXPECT_TRUE(test::waitFor([&] {
            test::flushDeletes();
            return c.way == Way::CtrlW ? !session->isOpen() && window.isNull()
                                             : server.count(FakeEvent::Kind::Rollback) == 1 && session->isOpen();
        }, 10000));
        test::settle();
        ASSERT_TRUE(probe.stopPressed());
        EXPECT_EQ(probe.boxText(), QStringLiteral("This window is still fetching the rows of its result.\n"
                                                  "Stop ends that fetch; this one then runs."));
        ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join(QLatin1Char('|')).toStdString();
        if (c.way == Way::CtrlW)
            EXPECT_EQ(ui.messages()[0], onThisConnection);
        else
            EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("The connection "))) << ui.messages()[0].toStdString();
        EXPECT_EQ(server.count(FakeEvent::Kind::Rollback), 1);
        EXPECT_LE(server.rowsSent(sql) - sentBefore, 3);
        ui.answerInNestedLoop(false);
    }
}

// Reconnect from the connection button's menu while the first rows come and a Retrieve all
// waits for them, answered No: the click waits while the user is asked about the old session's
// work and goes with that session, so it fetches nothing more and the rows end as they came ("Query Complete.", no word of a
// Stop nobody pressed). A set asked for afterwards says that the session was replaced.
TEST_F(HeldFetchClosing, AReconnectDropsTheHeldRetrieveAndSaysWhatBecameOfTheRows)
{
    serveNumbers({{10, 80}});
    serveWorkPending();
    const QPointer<frmSql> window = openSqlWindow();
    ASSERT_FALSE(window.isNull());
    const qint64 sentBefore = server.rowsSent(sql);
    runAndHoldRetrieveAll(*window);
    const db::ConnectionPtr session = Module1::connTable[1].conn;
    ui.answerInNestedLoop();
    ui.answerLate(1500);
    ui.answerNext(Answer::No);
    takeWayOut(Way::Reconnect);
    EXPECT_TRUE(test::waitFor([&] { return server.count(FakeEvent::Kind::Rollback) == 1 && session->isOpen(); }, 10000));
    test::settle();
    QTest::qWait(300);
    ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("The connection "))) << ui.messages()[0].toStdString();
    ASSERT_FALSE(window.isNull());
    const QTableView& grid = *window->findChild<QTableView*>(QStringLiteral("SqlDataGrid"));
    EXPECT_EQ(grid.model()->rowCount(), 10);
    EXPECT_EQ(server.rowsSent(sql) - sentBefore, 10) << "rows fetched for the Retrieve all";
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Panel2"))->text(), QStringLiteral("Query Complete."));

    // The next set of the old session's rows: no rows, and the reason, once.
    ui.clear();
    ui.answerInNestedLoop(false);
    ui.answerLate(0);
    test::clickToolButton(*window->findChild<QToolBar*>(QStringLiteral("tbrData")), 2);
    EXPECT_TRUE(test::waitFor([&] { return !ui.messages().isEmpty() && !window->isBusy(); }));
    test::drainEvents();
    EXPECT_EQ(ui.messages(), QStringList{db::sessionReplacedError().description()});
    EXPECT_EQ(grid.model()->rowCount(), 10);
    EXPECT_EQ(server.rowsSent(sql) - sentBefore, 10);
    EXPECT_NE(window->findChild<QLabel*>(QStringLiteral("Panel2"))->text(), Module1::rowsCutText());
}

} // namespace
