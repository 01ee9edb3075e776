// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayFakes.h"

#include "core/StartupSettings.h"
#include "core/ToolDialog.h"
#include "shell/CreateObjectMenu.h"
#include "shell/ObjectPopupMenus.h"
#include "support/FakeServer.h"
#include "support/PendingCheck.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMenu>
#include <QMenuBar>

namespace {

using relaytest::FakeBrowser;
using relaytest::FakeEditor;
using platform::ui::Answer;

using test::pendingWorkQuery;

// Drives the shell's object pop-up menus and Create Object menu by item name and checks what each
// item causes: statements sent to a scripted server, message boxes, dialogs, toolbar presses or
// opened windows. The fixture makes one fake browser the active window on a fake connection, and
// both menu classes work through the shared context. A test first scripts server replies and
// queues the user's answers, then triggers an item, because questions and modal dialogs are
// answered while the trigger is still running. Afterwards it compares what the server, the UI
// harness and the browser recorded. These records build up until they are cleared, so counts after
// a loop cover all of its passes.
class ObjectMenusTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, not in the order of this list, so the context
    // is ready when the browser is activated in it, and the browser pointer is set when the body
    // uses it.
    ObjectMenusTest()
        : connection(relaytest::fakeConnection())
        , browser(ctx.activate(new FakeBrowser))
        , m_savedTreeMode(Module1::settings.tv)
    {
        browser->setDbc(connection);
        // Clears what the server has recorded during set-up, so that the statement lists compared
        // later hold only what a menu item sent.
        server.clearEvents();
    }
    // The tree mode is a global setting that outlives the fixture. Without putting it back, a test
    // that changes it would alter the tests run after it in the same process.
    ~ObjectMenusTest() override { Module1::settings.tv = m_savedTreeMode; }

    // Runs `item` with the next modal dialog answered by `fill`; returns the dialog's protocol side
    // as it stood when shown (name, connection, str and the named boxes' texts).
    struct Shown {
        QString name;
        db::ConnectionPtr connection;
        QString str;
        QStringList boxes; // "name=text" (+ " locked")
    };
    // Queues the handler, triggers the item and returns what the handler saw. If the item opens no
    // modal dialog the handler doesn't run and the result stays empty, so the caller's check of
    // the dialog name fails.
    Shown triggerModal(const QString& item, const QStringList& boxNames = {})
    {
        Shown shown;
        ui.answerNextModal([&](QDialog& dialog) {
            // Casting to a reference makes a dialog that isn't a ToolDialog throw std::bad_cast
            // instead of giving a null pointer to read from.
            auto& tool = dynamic_cast<ToolDialog&>(dialog);
            // The values are copied while the dialog is up, so the caller can check them after the
            // trigger has returned without touching the dialog.
            shown = {dialog.objectName(), tool.connection(), tool.str(), {}};
            for (const QString& box : boxNames)
                shown.boxes.append(box + u'=' + tool.boxText(box) + (tool.isBoxLocked(box) ? " locked" : ""));
            // Ends the dialog as if the user had confirmed it, which lets the trigger below
            // return.
            return int(QDialog::Accepted);
        });
        ctx.trigger(item);
        return shown;
    }

    test::FakeServer server;
    test::UiHarness ui;
    // Has to stay above the browser and the two menu objects: they are built from it, and as
    // members are destroyed in reverse order the menus also go before it does.
    relaytest::FakeContext ctx;
    db::ConnectionPtr connection;
    FakeBrowser* browser;
    shell::ObjectPopupMenus objectMenus{ctx};
    shell::CreateObjectMenu createMenu{ctx};

private:
    // The tree mode found when the fixture was built, kept for the destructor.
    qint32 m_savedTreeMode;
};

// Each item is run twice, first refused and then confirmed. A refusal sends nothing at all, not
// even the query for pending work; a confirmation sends that query and then the statement.
TEST_F(ObjectMenusTest, DropAndTruncateAskFirstAndQuoteTheNames)
{
    browser->schema = QStringLiteral("Scott");
    browser->table = QStringLiteral("my \"odd\" table");
    // Both names keep their case and are wrapped in double quotes, and a quote inside a name is
    // doubled: my "odd" table becomes "my ""odd"" table".
    const QString name = QStringLiteral("\"Scott\".\"my \"\"odd\"\" table\"");
    struct Case {
        const char* item;
        const char* title;
        const char* statement;
    };
    for (const Case& c : {Case{"mnuTableDrop", "Drop Table", "DROP TABLE "},
                          Case{"mnuTableTruncate", "Truncate Table", "TRUNCATE TABLE "}}) {
        // Forgets the boxes of the previous item, so the counts below start again: 1 after the
        // refusal, 2 after the confirmation.
        ui.clear();
        ui.answerNext(Answer::No);
        ctx.trigger(QLatin1String(c.item));
        EXPECT_TRUE(server.statements().isEmpty()) << c.item;
        ASSERT_EQ(ui.shown().size(), 1);
        EXPECT_EQ(ui.shown().first().title, QLatin1String(c.title));
        EXPECT_EQ(ui.shown().first().buttons, platform::ui::Buttons::YesNo);

        ui.answerNext(Answer::Yes);
        ctx.trigger(QLatin1String(c.item));
        // The order matters: the check for pending work has to come before the statement, since
        // Oracle commits the open transaction on DDL.
        EXPECT_EQ(server.statements(), (QStringList{pendingWorkQuery, QLatin1String(c.statement) + name}));
        EXPECT_EQ(ui.shown().size(), 2); // the question only: nothing was pending
        server.clearEvents();
    }
    // The list was last cleared at the start of the Truncate pass, so its first box is the
    // Truncate question.
    EXPECT_EQ(ui.shown().first().text, QStringLiteral("Are you sure about truncating this table?"));
}

// With uncommitted work there are two questions: the usual confirmation, then a warning about the
// pending changes. The statement goes out only when both are answered Yes.
TEST_F(ObjectMenusTest, DropAndTruncateAskBeforeCommittingPendingWork)
{
    // One returned row is what makes the check report pending work. In the previous test nothing
    // is scripted for this query, and no second question appears.
    server.on(pendingWorkQuery).columns({QStringLiteral("ID")}).row({QStringLiteral("5.2.1")});
    browser->schema = QStringLiteral("SCOTT");
    browser->table = QStringLiteral("EMP");
    for (const auto& [item, statement] : {std::pair{"mnuTableDrop", "DROP TABLE \"SCOTT\".\"EMP\""},
                                          std::pair{"mnuTableTruncate", "TRUNCATE TABLE \"SCOTT\".\"EMP\""}}) {
        ui.clear();
        server.clearEvents();
        // Answers are used in the order they are queued: Yes confirms the drop or truncate, No
        // then refuses at the warning about uncommitted changes.
        ui.answerNext(Answer::Yes);
        ui.answerNext(Answer::No);
        ctx.trigger(QLatin1String(item));
        // The query alone shows that the second question came after the check and that its No
        // stopped the statement.
        EXPECT_EQ(server.statements(), QStringList{pendingWorkQuery}) << item;
        ASSERT_EQ(ui.messages().size(), 2);
        EXPECT_TRUE(ui.messages()[1].startsWith(QStringLiteral("Changes not yet committed on this connection")));

        server.clearEvents();
        ui.answerNext(Answer::Yes);
        ui.answerNext(Answer::Yes);
        ctx.trigger(QLatin1String(item));
        EXPECT_EQ(server.statements(), (QStringList{pendingWorkQuery, QLatin1String(statement)}));
    }
}

// Drop and Truncate commit the shared session: a check that is stopped or fails sends neither.
TEST_F(ObjectMenusTest, DropAndTruncateSendNothingWhenThePendingCheckIsStoppedOrFails)
{
    browser->schema = QStringLiteral("SCOTT");
    browser->table = QStringLiteral("EMP");
    for (const char* item : {"mnuTableDrop", "mnuTableTruncate"}) {
        // Names the menu item in failures reported from inside the helper, which otherwise
        // wouldn't tell which item was running.
        SCOPED_TRACE(item);
        for (const auto end : {test::CheckEnd::Stopped, test::CheckEnd::Failed})
            test::expectNothingDoneWhenTheCheck(end, server, ui, [&] { ctx.trigger(QLatin1String(item)); },
                                                {.before = {Answer::Yes}});
    }
}

// Drops a table once in each mode. The fill count covers both passes, so 1 means that exactly one
// of the two settings refilled the tree.
TEST_F(ObjectMenusTest, DropRefillsTheTreeOnlyInTreeMode)
{
    for (qint32 treeMode : {0, 1}) {
        Module1::settings.tv = treeMode;
        // Needed in each pass: the drop has to be confirmed before it goes ahead and the question
        // of refilling arises.
        ui.answerNext(Answer::Yes);
        ctx.trigger(QStringLiteral("mnuTableDrop"));
    }
    EXPECT_EQ(browser->treeFillCount, 1);
}

TEST_F(ObjectMenusTest, RecordCountShowsTheCountTitledWithTheTable)
{
    // The scripted text includes the quoted schema and table, so the item has to build its query
    // from the browser's selection. A count of 0 must still be reported as a result.
    server.on(QStringLiteral("select count(*) cnt from \"SCOTT\".\"EMP\"")).columns({"cnt"}).row({0});
    ctx.trigger(QStringLiteral("mnuTableRecordCount"));
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown().first().text, QStringLiteral("Number of records = 0"));
    EXPECT_EQ(ui.shown().first().title, QStringLiteral("SCOTT.EMP"));
    EXPECT_EQ(ui.shown().first().icon, platform::ui::Icon::Information);
    // Qt's override cursor applies to the whole application, so one left set after the count would
    // stay on every window.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A window outside the MDI area (the describe window) that pops the table menu up for its own table.
class OutsideTableWindow final : public QWidget, public SchemaBrowserWindow {
public:
    // Takes a connection of its own, separate from the one the fixture's browser uses.
    explicit OutsideTableWindow(db::ConnectionPtr conn) : m_conn(std::move(conn)) {}
    // This schema and the table below differ from the browser's SCOTT.EMP, so the title of the
    // result tells which window the menu acted on.
    QString schemaText() const override { return QStringLiteral("HR"); }
    QString selectedTableName() const override { return QStringLiteral("JOBS"); }
    // This and the next two overrides are empty because the interface requires them, while the
    // record count under test is checked only through the names, the connection and the message
    // box.
    void RefreshObjects() override {}
    void poptvMain() override {}
    void pressTypeToolbarButton(const QString&, int) override {}
    db::ConnectionPtr schemaConnection() const override { return m_conn; }

private:
    db::ConnectionPtr m_conn;
};

// A pop-up opened for a given window directs the following item at that window although the
// browser stays active; the next plain pop-up ends that.
TEST_F(ObjectMenusTest, TheTableMenuPoppedUpForAnotherWindowActsOnThatWindowsTable)
{
    // The two tables get different counts, 19 and 14, so a query sent for the wrong table would
    // show up in the message text.
    server.on(QStringLiteral("select count(*) cnt from \"HR\".\"JOBS\"")).columns({"cnt"}).row({19});
    server.on(QStringLiteral("select count(*) cnt from \"SCOTT\".\"EMP\"")).columns({"cnt"}).row({14});
    OutsideTableWindow outside(relaytest::fakeConnection());
    objectMenus.popupTableFor(outside, QPoint(10, 10));
    ctx.trigger(QStringLiteral("mnuTableRecordCount"));
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown().first().text, QStringLiteral("Number of records = 19"));
    EXPECT_EQ(ui.shown().first().title, QStringLiteral("HR.JOBS"));

    // The next ordinary pop-up acts on the active window again.
    objectMenus.popup(QStringLiteral("mnuTable"), QPoint(10, 10));
    ctx.trigger(QStringLiteral("mnuTableRecordCount"));
    // The boxes aren't cleared in between, so the second count makes two, and the last one belongs
    // to the active browser.
    ASSERT_EQ(ui.shown().size(), 2);
    EXPECT_EQ(ui.shown().last().title, QStringLiteral("SCOTT.EMP"));
}

// Two kinds of failure each end in one message: an error from the server while counting, and a
// rename with no table selected.
TEST_F(ObjectMenusTest, ServerErrorsAndMissingSelectionsAreShown)
{
    server.onRegex(QStringLiteral("count")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    ctx.trigger(QStringLiteral("mnuTableRecordCount"));
    browser->table.clear();
    ctx.trigger(QStringLiteral("mnuTableRename"));
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("ORA-00942")));
    // The cursor has to be restored on the error path as well, not only after a successful count.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ObjectMenusTest, TableDialogsGetTheConnectionAndTheSelectedTable)
{
    // The padding shows how each dialog is given the names: constraint and index get them trimmed,
    // rename gets them as they are.
    browser->schema = QStringLiteral(" SCOTT ");
    browser->table = QStringLiteral("EMP ");
    Shown shown = triggerModal(QStringLiteral("mnuTableConstraint"), {QStringLiteral("txtTabName")});
    EXPECT_EQ(shown.name, QStringLiteral("frmConstrName"));
    EXPECT_EQ(shown.connection, connection);
    // The constraint dialog receives schema and table joined in one box, locked so that the user
    // can't point it at another table.
    EXPECT_EQ(shown.boxes, QStringList{QStringLiteral("txtTabName=SCOTT.EMP locked")});

    shown = triggerModal(QStringLiteral("mnuTableIndex"), {QStringLiteral("txtSchema"), QStringLiteral("txtTable")});
    EXPECT_EQ(shown.name, QStringLiteral("frmTabIndex"));
    EXPECT_EQ(shown.boxes, (QStringList{QStringLiteral("txtSchema=SCOTT"), QStringLiteral("txtTable=EMP")}));

    shown = triggerModal(QStringLiteral("mnuTableRename"));
    EXPECT_EQ(shown.name, QStringLiteral("frmRename"));
    // Schema, dot and table are joined without trimming: " SCOTT " and "EMP " give " SCOTT .EMP ".
    EXPECT_EQ(shown.str, QStringLiteral(" SCOTT .EMP "));

    shown = triggerModal(QStringLiteral("mnuTableCreate"));
    EXPECT_EQ(shown.name, QStringLiteral("frmCrTable"));
    EXPECT_EQ(shown.connection, connection);

    // A table stored in mixed case reaches the constraint dialog quoted.
    browser->table = QStringLiteral("Emp Data");
    shown = triggerModal(QStringLiteral("mnuTableConstraint"), {QStringLiteral("txtTabName")});
    // Quotes are added per part and only where needed: SCOTT stays bare, while Emp Data, with its
    // lower case and space, is quoted.
    EXPECT_EQ(shown.boxes, QStringList{QStringLiteral("txtTabName=SCOTT.\"Emp Data\" locked")});

    // The Create Object menu's Constraint opens it empty and editable.
    shown = triggerModal(QStringLiteral("constraint"), {QStringLiteral("txtTabName")});
    EXPECT_EQ(shown.boxes, QStringList{QStringLiteral("txtTabName=")});
    // Covers every dialog opened above: none of them made the server receive a statement.
    EXPECT_TRUE(server.statements().isEmpty());
}

TEST_F(ObjectMenusTest, ObjectMenuItemsPressTheBrowsersToolbarButtons)
{
    using Press = QPair<QString, int>;
    // The button number can't be computed from the item number by one fixed offset: funcm(2)
    // presses 3, but seqm(2) presses 4. Each menu therefore has its own entry here.
    const QPair<const char*, Press> cases[] = {
        {"funcm(2)", {"tbrFunc", 3}},      {"funcm(5)", {"tbrFunc", 7}},     {"indexm(3)", {"tbrIdx", 5}},
        {"trigm(6)", {"tbrTrig", 8}},      {"viewm(4)", {"tbrView", 6}},     {"synm(2)", {"tbrSyn", 3}},
        {"seqm(2)", {"tbrSeq", 4}},        {"tblspm(5)", {"tbrTbsp", 7}},    {"prcmenu(7)", {"tbrProcedure", 9}},
        {"pkgmenu(2)", {"tbrPackage", 3}}, {"typemenu(4)", {"tbrType", 6}},  {"dblinkmenu(2)", {"tbrDbLink", 4}},
        {"rbsmenu(0)", {"tbrRBS", 1}},
    };
    QList<Press> expected;
    for (const auto& [item, press] : cases) {
        ctx.trigger(QLatin1String(item));
        expected.append(press);
    }
    // Comparing whole lists checks the order too, and that each item pressed one button and no
    // more.
    EXPECT_EQ(browser->pressed, expected);
}

// Items that need a working window do nothing when there is none, or when the active one is the
// login dialog, which is recognised by its object name.
TEST_F(ObjectMenusTest, NothingHappensWithoutAWindowOrWithTheLoginDialog)
{
    QWidget login;
    login.setObjectName(QStringLiteral("frmLogin"));
    // The cast is needed because a braced list in a range-for must have elements of one type; a
    // bare nullptr beside &login wouldn't compile.
    for (QWidget* active : {static_cast<QWidget*>(nullptr), &login}) {
        ctx.setActive(active);
        for (const char* item : {"mnuTableDrop", "mnuTableTruncate", "mnuTableRecordCount", "mnuTableConstraint",
                                 "funcm(0)", "mnurefresh", "table", "mnudblink", "mnuCreateProcedure"})
            ctx.trigger(QLatin1String(item));
    }
    // These checks stand after the loop and so cover both states; one statement, box, press or
    // refresh in either would fail them.
    EXPECT_TRUE(server.statements().isEmpty());
    EXPECT_TRUE(ui.shown().isEmpty());
    EXPECT_TRUE(browser->pressed.isEmpty());
    EXPECT_EQ(browser->refreshCount, 0);

    // The message-only items answer whatever is active.
    for (const char* item : {"mnuCreateJob", "muCreateOperator", "mucreateTablespace"})
        ctx.trigger(QLatin1String(item));
    // The login widget is still active here, and each of the three items gives the same message
    // once.
    EXPECT_EQ(ui.messages(), QStringList(3, QStringLiteral("Under development")));
}

TEST_F(ObjectMenusTest, RefreshBrowserListOnlyRefreshesABrowser)
{
    ctx.trigger(QStringLiteral("mnurefresh"));
    // The editor becomes the active window, so the second refresh has no browser to act on and the
    // count stays at 1.
    ctx.activate(new FakeEditor(QStringLiteral("frmSql")));
    ctx.trigger(QStringLiteral("mnurefresh"));
    EXPECT_EQ(browser->refreshCount, 1);
}

TEST_F(ObjectMenusTest, PopupShowsTheNamedHiddenMenu)
{
    objectMenus.popup(QStringLiteral("mnuTable"), QPoint(40, 40));
    auto* menu = ctx.menus()->findChild<QMenu*>(QStringLiteral("mnuTable"));
    // The menu is already visible when popup returns, so the call doesn't wait for the user to
    // choose an item.
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // A name without a menu has to be ignored; the test passes if this call returns normally.
    objectMenus.popup(QStringLiteral("noSuchMenu"), QPoint(40, 40));
}

TEST_F(ObjectMenusTest, CreateItemsOpenTheirDialogsModalOrModeless)
{
    const QPair<const char*, const char*> modal[] = {
        {"mnuCreateCluster", "frmCreateCluster"}, {"constraint", "frmConstrName"}, {"index", "frmCrIndex"},
        {"sequence", "frmCrSeq"},                 {"alias", "frmCrSyn"},           {"table", "frmCrTable"},
        {"mnuChangePassword", "frmChangePwd"},
    };
    for (const auto& [item, dialog] : modal) {
        const Shown shown = triggerModal(QLatin1String(item));
        EXPECT_EQ(shown.name, QLatin1String(dialog));
        EXPECT_EQ(shown.connection, connection) << item;
    }

    for (const char* item : {"mnuCreateConsumerGroup", "mnudblink", "mnuDirectory", "mnuCreateLibrary",
                             "muCreateQueues", "menuCreateRollbackSegment"})
        ctx.trigger(QLatin1String(item));
    // Each modal dialog left one entry, seven in total. A larger number would mean that one of the
    // six items above had blocked on a modal dialog.
    EXPECT_EQ(ui.shown().size(), std::size(modal)); // the modeless ones went past the modal runner
    for (const char* dialog :
         {"frmCreateCG", "frmDBLink", "frmDirectory", "frmCreateLibrary", "frmCreateQueue", "frmCrRBS"}) {
        // A modeless dialog is still open after its trigger has returned, so it is looked up by
        // object name among the children of the dialog parent.
        auto* shown = ctx.dialogParent()->findChild<ToolDialog*>(QLatin1String(dialog));
        ASSERT_NE(shown, nullptr) << dialog;
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->connection(), connection);
    }
}

// Runs the same two items from two browsers. The consumer group item opens a new dialog each time,
// giving two; the database link item keeps one and moves it to the second browser's connection.
TEST_F(ObjectMenusTest, SharedModelessDialogsAreReusedWithTheNewConnection)
{
    ctx.trigger(QStringLiteral("mnuCreateConsumerGroup"));
    ctx.trigger(QStringLiteral("mnudblink"));

    // Activating a second browser makes it the source of the connection for the next two triggers.
    auto* other = ctx.activate(new FakeBrowser);
    const db::ConnectionPtr otherConnection = relaytest::fakeConnection();
    other->setDbc(otherConnection);
    ctx.trigger(QStringLiteral("mnuCreateConsumerGroup"));
    ctx.trigger(QStringLiteral("mnudblink"));

    EXPECT_EQ(ctx.dialogParent()->findChildren<ToolDialog*>(QStringLiteral("frmCreateCG")).size(), 2);
    const auto links = ctx.dialogParent()->findChildren<ToolDialog*>(QStringLiteral("frmDBLink"));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first()->connection(), otherConnection);
}

TEST_F(ObjectMenusTest, ProcedureOpensATabbedEditorOnTheActiveConnection)
{
    // The window is created by name through this factory, so it has to be registered before the
    // item is triggered.
    ctx.windows().registerWindow(QStringLiteral("frmProcedureBC2"), [](QWidget* parent) {
        return new FakeEditor(QStringLiteral("frmProcedureBC2"), parent);
    });
    browser->setTag(QStringLiteral("2"));
    ctx.trigger(QStringLiteral("mnuCreateProcedure"));
    ASSERT_EQ(ctx.opened.size(), 1);
    EXPECT_EQ(ctx.opened.first()->objectName(), QStringLiteral("frmProcedureBC2"));
    // The browser's tag is passed on to the new editor, which ties it to the same connection slot
    // as the window it was opened from.
    EXPECT_EQ(ctx.opened.first()->tag(), QStringLiteral("2"));
}

} // namespace
