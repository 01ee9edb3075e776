// SPDX-License-Identifier: GPL-3.0-or-later
// Closing a connection, or the program, while a SQL window's query still brings its first rows
// and a click waits for them: the click goes with the session before the question is asked, so
// nothing more is fetched while the user answers nor after; a commit that waits behind the
// window's own rows says they are the window's.
#include "ProgramFixture.h"

#include "core/StoppedAction.h"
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
    }

    // A query of 100 rows numbered from 1 whose first three rows come at once; the server
    // holds the fourth back until it is let go or the fetch is cancelled.
    void serveNumbersHeldAtTheFourth()
    {
        QList<QVariantList> rows;
        for (int n = 1; n <= 100; ++n)
            rows.append(QVariantList{n});
        server.on(sql).columns({QStringLiteral("N")}).holdFetchAt(3).rows(rows);
    }

    // The rest of the first block comes once `close` waits or asks, and before it has ended.
    void closeWhileTheRowsCome(const std::function<void()>& close)
    {
        test::fromEventLoop(close, [this] { server.releaseFetches(); });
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

    // Runs the query with a click and, once its first three rows show while the server holds the
    // fourth, clicks Retrieve all, which waits for the rest of the first block.
    void runAndHoldRetrieveAll(frmSql& window)
    {
        window.findChild<platform::CodeEditor*>(QStringLiteral("txtSql"))->setText(sql);
        test::clickToolButton(*window.findChild<QToolBar*>(QStringLiteral("tbrSqlW")), 1);
        const QTableView& grid = *window.findChild<QTableView*>(QStringLiteral("SqlDataGrid"));
        ASSERT_TRUE(test::waitFor([&] { return grid.model()->rowCount() >= 3 && server.fetchesHeld() == 1; }));
        ASSERT_TRUE(window.isBusy());
        test::clickToolButton(*window.findChild<QToolBar*>(QStringLiteral("tbrData")), 3);
        ASSERT_TRUE(window.isBusy());
        window.findChild<platform::CodeEditor*>(QStringLiteral("txtSql"))->setFocus();
        server.clearEvents();
        ui.clear();
    }
};

enum class Way { CtrlW, CloseAll, Exit, MainWindowClose };

// The question is answered late, long after the first block is in: the Retrieve all clicked
// while it came is not carried out, before or after the answer. The connection ends as answered,
// every window on it goes, and no box but the questions shows.
TEST_F(HeldFetchClosing, ARetrieveAllThatWaitsForTheFirstRowsFetchesNothingOnceTheConnectionCloses)
{
    struct Case {
        const char* name;
        Way way;
        Answer commit;
    };
    const Case cases[] = {
        {"Ctrl+W", Way::CtrlW, Answer::No},
        {"Close All Connections", Way::CloseAll, Answer::Yes},
        {"Exit", Way::Exit, Answer::No},
        {"the main window's close", Way::MainWindowClose, Answer::Yes},
    };
    serveNumbersHeldAtTheFourth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const qint64 sentBefore = server.rowsSent(sql);
        const QPointer<frmSql> window = openSqlWindow();
        ASSERT_FALSE(window.isNull());
        runAndHoldRetrieveAll(*window);
        const db::ConnectionPtr session = Module1::connTable[1].conn;
        ui.answerInNestedLoop();
        ui.answerLate(1500);
        QStringList asked;
        if (c.way == Way::Exit) {
            ui.answerNext(Answer::Yes);
            asked << QStringLiteral("Are you sure you want to close the Application?");
        }
        ui.answerNext(c.commit);
        asked << (c.way == Way::CtrlW ? onThisConnection : onActiveConnections);
        switch (c.way) {
        case Way::CtrlW:
            closeWhileTheRowsCome([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier); });
            break;
        case Way::CloseAll:
            closeWhileTheRowsCome([this] { test::clickMenuItem(*form->menuBar(), "file", "fileop(3)"); });
            break;
        case Way::Exit:
            closeWhileTheRowsCome([this] { test::clickMenuItem(*form->menuBar(), "file", "fileop(12)"); });
            break;
        case Way::MainWindowClose:
            closeWhileTheRowsCome([this] { form->close(); });
            break;
        }
        EXPECT_TRUE(test::waitFor([&] {
            test::flushDeletes();
            return ui.shown().size() >= asked.size() && !session->isOpen() && window.isNull();
        }, 10000));
        test::settle();
        QTest::qWait(300);
        EXPECT_EQ(ui.messages(), asked) << ui.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(server.rowsSent(sql) - sentBefore, 10) << "rows fetched for the Retrieve all";
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), c.commit == Answer::Yes ? 1 : 0);
        EXPECT_EQ(server.count(FakeEvent::Kind::Rollback), c.commit == Answer::No ? 1 : 0);
        EXPECT_TRUE(window.isNull());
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
    enum class Ending { CtrlW, Reconnect };
    const struct {
        const char* name;
        Ending ending;
    } cases[] = {{"Ctrl+W", Ending::CtrlW}, {"Reconnect", Ending::Reconnect}};
    // Three rows come, then the server holds the fourth until it is cancelled.
    serveNumbersHeldAtTheFourth();
    server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
        .columns({QStringLiteral("LOCAL_TRANSACTION_ID")})
        .row({QStringLiteral("3.12.1044")});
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
        if (c.ending == Ending::CtrlW) {
            test::fromEventLoop([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier); });
        } else {
            auto* toolbar = form->findChild<QToolBar*>(QStringLiteral("tbrMain"));
            QTest::mousePress(toolbar->widgetForAction(form->connectionButton(1)), Qt::RightButton);
            form->menuBar()->findChild<QMenu*>(QStringLiteral("mnubutton"))->hide();
            QAction* reconnect = form->menuBar()->findChild<QAction*>(QStringLiteral("mnuReconnect"));
            ASSERT_NE(reconnect, nullptr);
            test::fromEventLoop([reconnect] { reconnect->trigger(); });
        }
        EXPECT_TRUE(test::waitFor([&] {
            test::flushDeletes();
            return c.ending == Ending::CtrlW ? !session->isOpen() && window.isNull()
                                             : server.count(FakeEvent::Kind::Rollback) == 1 && session->isOpen();
        }, 10000));
        test::settle();
        ASSERT_TRUE(probe.stopPressed());
        EXPECT_EQ(probe.boxText(), QStringLiteral("This window is still fetching the rows of its result.\n"
                                                  "Stop ends that fetch; this one then runs."));
        ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join(QLatin1Char('|')).toStdString();
        if (c.ending == Ending::CtrlW)
            EXPECT_EQ(ui.messages()[0], onThisConnection);
        else
            EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("The connection "))) << ui.messages()[0].toStdString();
        EXPECT_EQ(server.count(FakeEvent::Kind::Rollback), 1);
        EXPECT_LE(server.rowsSent(sql) - sentBefore, 3);
        ui.answerInNestedLoop(false);
    }
}

// Reconnect from the connection button's menu while the first rows come and a Retrieve all
// waits for them: the click goes before the question about the old session's work, so the old
// session fetches nothing more and the rows end as they came ("Query Complete.", no word of a
// Stop nobody pressed). A set asked for afterwards says that the session was replaced.
TEST_F(HeldFetchClosing, AReconnectDropsTheHeldRetrieveAndSaysWhatBecameOfTheRows)
{
    serveNumbersHeldAtTheFourth();
    server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
        .columns({QStringLiteral("LOCAL_TRANSACTION_ID")})
        .row({QStringLiteral("3.12.1044")});
    const QPointer<frmSql> window = openSqlWindow();
    ASSERT_FALSE(window.isNull());
    const qint64 sentBefore = server.rowsSent(sql);
    runAndHoldRetrieveAll(*window);
    const db::ConnectionPtr session = Module1::connTable[1].conn;
    ui.answerInNestedLoop();
    ui.answerLate(1500);
    ui.answerNext(Answer::No);
    auto* toolbar = form->findChild<QToolBar*>(QStringLiteral("tbrMain"));
    QTest::mousePress(toolbar->widgetForAction(form->connectionButton(1)), Qt::RightButton);
    auto* buttonMenu = form->menuBar()->findChild<QMenu*>(QStringLiteral("mnubutton"));
    ASSERT_TRUE(buttonMenu->isVisible());
    buttonMenu->hide();
    QAction* reconnect = form->menuBar()->findChild<QAction*>(QStringLiteral("mnuReconnect"));
    ASSERT_NE(reconnect, nullptr);
    closeWhileTheRowsCome([reconnect] { reconnect->trigger(); });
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
