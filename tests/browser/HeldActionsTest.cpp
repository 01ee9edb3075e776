// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailFixture.h"

#include "core/ToolDialog.h"
#include "db/AsyncQuery.h"
#include "support/EventLoop.h"
#include "support/ObjectActionCases.h"
#include "support/ServerWaitProbe.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

using browser::ObjectType;
using platform::ui::Answer;

namespace {

class HeldActions : public test::DetailFixture {};

struct HeldCase {
    const char* toolbar;
    int button;
    ObjectType type;
    const char* name;
    const char* held; // what the server holds, as a pattern
};

// DDL the server holds (a lock on the table, a long rebuild, a compile waiting on a unit in use,
// a queue stop waiting for its transactions) keeps the browser turning, and Stop ends it with
// the server's cancel shown.
TEST_F(HeldActions, HeldDdlFromTheToolbarsEndsWithStop)
{
    const HeldCase cases[] = {
        {"tbrIdx", 3, ObjectType::Index, "IX1", "Alter index SCOTT\\.IX1 REBUILD"},
        {"tbarTable", 2, ObjectType::Table, "EMP", "Truncate table SCOTT\\.EMP"},
        {"tbrTbsp", 4, ObjectType::Tablespace, "USERS", "ALTER TABLESPACE USERS COALESCE"},
        {"tbrProcedure", 5, ObjectType::Procedure, "P1", "ALTER PROCEDURE  SCOTT\\.P1  COMPILE"},
        {"tbrQueue", 4, ObjectType::Queue, "Q1", "dbms_aqadm\\.stop_queue\\(queue_name => \\?, ENQUEUE => "
                                                 "sys\\.diutil\\.int_to_bool\\(1\\)"},
    };
    Form1& window = openDetails();
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.toolbar);
        server.onRegex(QLatin1String(c.held)).waitForCancel();
        select(c.type, QLatin1String(c.name));
        server.clearEvents();
        ui.clear();
        ui.answerNext(Answer::Yes);
        auto* toolbar = window.findChild<QToolBar*>(QLatin1String(c.toolbar));
        ASSERT_NE(toolbar, nullptr);
        QWidget* button = toolbar->widgetForAction(toolbar->actions().at(c.button - 1));
        test::expectHeldUntilStop([&] { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_TRUE(statementsLike(QLatin1String(c.held)).size() == 1);
        EXPECT_TRUE(ui.messages().join(QLatin1Char('|')).contains(QStringLiteral("The statement was cancelled.")))
            << ui.messages().join(QLatin1Char('|')).toStdString();
        if (auto* view = window.objectListView(c.type))
            view->clearItems();
        else
            window.objectListBox(c.type)->clear();
    }
}

// Stop in a consumer group's delete ends the press, but the pending area it opened on the
// shared session is still cleared, so the next press (of any window) works.
TEST_F(HeldActions, AStoppedConsumerGroupDeleteStillClearsThePendingArea)
{
    Form1& window = openDetails();
    server.onRegex(QStringLiteral("delete_consumer_group")).times(1).waitForCancel();
    select(ObjectType::ConsumerGroup, QStringLiteral("BATCH"));
    server.clearEvents();
    ui.clear();
    ui.answerNext(Answer::Yes);
    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("tbrCG"));
    ASSERT_NE(toolbar, nullptr);
    QWidget* button = toolbar->widgetForAction(toolbar->actions().at(1));
    test::expectHeldUntilStop([&] { QTest::mouseClick(button, Qt::LeftButton); });
    EXPECT_EQ(statementsLike(QStringLiteral("dbms_resource_manager")),
              (QStringList{"BEGIN dbms_resource_manager.create_pending_area; END;",
                           "BEGIN dbms_resource_manager.delete_consumer_group(consumer_group => ?); END;",
                           "BEGIN dbms_resource_manager.clear_pending_area; END;"}));
}

// Stop in one compile of Recompile All ends the whole run: the next unit is not compiled and
// the viewer says where it stopped.
TEST_F(HeldActions, StopInACompileOfTheListEndsTheRun)
{
    Form1& window = openDetails();
    for (const char* name : {"P1", "P2"})
        select(ObjectType::Procedure, QLatin1String(name));
    server.onRegex(QStringLiteral("ALTER PROCEDURE  SCOTT\\.P1  COMPILE")).waitForCancel();
    ui.clear();
    QString shown;
    ui.answerNextModal([&shown](QDialog& dialog) {
        shown = static_cast<ToolDialog&>(dialog).boxText(QStringLiteral("txtError"));
        return int(QDialog::Accepted);
    });
    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("tbrProcedure"));
    QWidget* button = toolbar->widgetForAction(toolbar->actions().at(5));
    test::expectHeldUntilStop([&] { QTest::mouseClick(button, Qt::LeftButton); });
    EXPECT_EQ(statementsLike(QStringLiteral("^ALTER PROCEDURE")), QStringList{"ALTER PROCEDURE  SCOTT.P1  COMPILE"});
    EXPECT_EQ(shown, QStringLiteral("Stopped at SCOTT.P1: nothing after it was sent.\n"));
}

// Stop in the wait box of one statement of a press that changes every listed object ends the
// press: nothing further is sent, and one message says where it stopped, not the cancel.
TEST_F(HeldActions, StopInOneStatementOfAListRunEndsThePress)
{
    const auto typeOf = [](test::ListedRun list) {
        switch (list) {
        case test::ListedRun::Constraints: return ObjectType::Constraint;
        case test::ListedRun::Triggers: return ObjectType::Trigger;
        case test::ListedRun::Views: return ObjectType::View;
        case test::ListedRun::Tables: return ObjectType::Table;
        }
        return ObjectType::View;
    };
    Form1& window = openDetails();
    test::serveChangeableConstraints(server);
    ui.answerInNestedLoop();
    for (const test::StoppedRunCase& c : test::stoppedRunCases()) {
        const int button = c.browserButton ? c.browserButton : c.button;
        SCOPED_TRACE(QStringLiteral("%1 button %2").arg(QLatin1String(c.toolbar)).arg(button).toStdString());
        const ObjectType type = typeOf(c.list);
        widgets::ListView* view = window.objectListView(type);
        for (const QString& name : c.listed)
            select(type, name);
        for (int i = 0; view && i < view->itemCount(); ++i)
            view->item(i)->setSelected(true);
        server.on(QLatin1String(c.held)).waitForCancel().times(1);
        server.clearEvents();
        ui.clear();
        if (c.answer)
            ui.answerNext(*c.answer);
        test::expectHeldUntilStop([&] { click(c.toolbar, button); });

        EXPECT_EQ(statementsLike(QStringLiteral("^(ALTER|DROP)")).join('|').toStdString(), c.held);
        QStringList said = ui.messages();
        if (c.answer)
            said.removeFirst();
        EXPECT_EQ(said.join('|').toStdString(), c.message);
        if (view)
            view->clearItems();
        else
            window.objectListBox(type)->clear();
    }
}

TEST_F(HeldActions, AListFillTheServerHoldsEndsWithStop)
{
    Form1& window = openDetails();
    window.show();
    server.on(rebuilt().viewList).waitForCancel();
    ui.clear();
    QTabBar* bar = window.tbMain->tabBar();
    const QPoint at = bar->tabRect(browser::tabOf(ObjectType::View)).center();
    test::expectHeldUntilStop([&] { QTest::mouseClick(bar, Qt::LeftButton, {}, at); });
    EXPECT_EQ(window.objectListView(ObjectType::View)->itemCount(), 0);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("The statement was cancelled."))) << ui.messages()[0].toStdString();
}

// Another window's statement holds the shared connection: the browser's DDL waits for it with
// the window turning, the box names the cause, and Stop ends that statement first.
TEST_F(HeldActions, DdlBehindAnotherWindowsHeldStatementOffersStop)
{
    Form1& window = openDetails();
    window.show();
    server.on(QStringLiteral("select * from slow")).waitForCancel();
    db::AsyncQuery other(conn);
    other.open(QStringLiteral("select * from slow"));
    ASSERT_TRUE(test::waitFor([&] { return server.lastMatching(QStringLiteral("from slow")) != nullptr; }));
    select(ObjectType::Index, QStringLiteral("IX1"));
    ui.answerNext(Answer::Yes);
    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("tbrIdx"));
    test::ServerWaitProbe probe;
    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(2)), Qt::LeftButton);
    EXPECT_TRUE(probe.stopPressed());
    EXPECT_TRUE(probe.boxText().startsWith(QStringLiteral("Another window's statement is running on this connection.")))
        << probe.boxText().toStdString();
    EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    EXPECT_EQ(statementsLike(QStringLiteral("Alter index SCOTT\\.IX1 REBUILD")).size(), 1);
    EXPECT_TRUE(test::waitFor([&] { return !other.isBusy(); }));
}

} // namespace
