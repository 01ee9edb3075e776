// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserWindowFixture.h"

#include "browser/DetailPanes.h"
#include "browser/PaneLoader.h"
#include "support/Input.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdio>

using browser::ObjectType;

namespace {

// Drives the object browser in tree mode against a scripted server and checks what comes out: the
// SQL and its binds, the questions asked, the menus requested and the detail loads recorded. SetUp
// sets the mode and registers the server's answers before a window exists, openShown then opens
// one with its categories expanded, and press clicks a node found by category or node. The
// server's log and the recorded messages, menus and loads build up during a test, so tests clear
// them, or count from an earlier total, before the action they measure. A second fixture does
// without this set-up and saves a picture of the tabbed window.
class TreeMode : public test::BrowserWindowFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first: the catalogue and the server used below belong to it.
        BrowserWindowFixture::SetUp();
        // The mode must be set before a window is opened, because a window keeps the mode it was
        // opened with.
        Module1::settings.tv = 1;
        const auto cat = catalogue();
        serveUsers({QStringLiteral("SCOTT")});
        server.on(cat.directoryList).columns({QStringLiteral("OBJECT_NAME")});
        server.on(cat.tableList)
            .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("PARTITIONED"), QStringLiteral("IOT_TYPE")})
            .rows({{QStringLiteral("EMP"), QStringLiteral("NO"), QStringLiteral("NO")},
                   {QStringLiteral("MixedCase"), QStringLiteral("NO"), QStringLiteral("NO")}});
        server.on(cat.viewList)
            .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("STATUS")})
            .row({QStringLiteral("EMP_V"), QStringLiteral("VALID")});
        // One answer fills the whole tree. Its rows carry the awkward cases on purpose: PK_EMP as
        // both constraint and index, the constraint row repeated, EMP again under a lower-case
        // type, and a PACKAGE BODY row that must not appear under Package.
        server.onRegex(QStringLiteral("FROM SYS.ALL_OBJECTS WHERE owner = \\?.*UNION ALL"))
            .columns({QStringLiteral("OBJECT_TYPE"), QStringLiteral("OBJECT_NAME")})
            .rows({{QStringLiteral("CONSTRAINT"), QStringLiteral("PK_EMP")},
                   {QStringLiteral("DATABASE LINK"), QStringLiteral("REMOTE")},
                   {QStringLiteral("INDEX"), QStringLiteral("PK_EMP")},
                   {QStringLiteral("PACKAGE BODY"), QStringLiteral("PKG")},
                   {QStringLiteral("PROFILE"), QStringLiteral("DEFAULT")},
                   {QStringLiteral("TABLE"), QStringLiteral("EMP")},
                   {QStringLiteral("TABLE"), QStringLiteral("MixedCase")},
                   {QStringLiteral("VIEW"), QStringLiteral("EMP_V")},
                   {QStringLiteral("table"), QStringLiteral("EMP")},
                   {QStringLiteral("CONSTRAINT"), QStringLiteral("PK_EMP")}});
    }

    // Without Qt::MatchRecursive, findItems looks at top-level items alone, so an object that
    // happens to bear a category's caption is not found. An unknown caption gives nullptr.
    QTreeWidgetItem* category(const QString& caption) const
    {
        const auto found = browser->tvMain->findItems(caption, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }

    // Looks among the direct children of one category, since the same name may stand under
    // several: PK_EMP is under both Constraint and Index. Gives nullptr when either the category
    // or the name is absent.
    QTreeWidgetItem* node(const QString& caption, const QString& name) const
    {
        QTreeWidgetItem* parent = category(caption);
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        return nullptr;
    }

    // Names come in tree order, so comparing the list checks order and duplicates as well as
    // presence. A missing category gives an empty list, just as a childless one does.
    QStringList children(const QString& caption) const
    {
        QStringList names;
        const QTreeWidgetItem* parent = category(caption);
        for (int i = 0; parent && i < parent->childCount(); ++i)
            names << parent->child(i)->text(0);
        return names;
    }

    // A real press of the mouse on a node, as the user gives it.
    void press(QTreeWidgetItem* item, Qt::MouseButton button)
    {
        // Scrolling comes before the rectangle is read: visualItemRect is in viewport coordinates,
        // and a node outside the visible part would put the click outside the viewport. The item
        // must exist and its category must be expanded.
        browser->tvMain->scrollToItem(item);
        const QPoint at = browser->tvMain->visualItemRect(item).center();
        // The left button gets a full click, any other button a press without release, so whatever
        // the right-button tests see has to come from the press itself.
        if (button == Qt::LeftButton)
            QTest::mouseClick(browser->tvMain->viewport(), button, {}, at);
        else
            QTest::mousePress(browser->tvMain->viewport(), button, {}, at);
        // Events still queued by the click are handled here, so callers can check results straight
        // away.
        drainEvents();
    }

    // Nodes under a collapsed category have no rectangle to click, so the tree is expanded before
    // any press. The helper reads browser only after openBrowser, and can be called again in one
    // test to get another window.
    Form1& openShown()
    {
        Form1& window = openBrowser();
        window.show();
        browser->tvMain->expandAll();
        drainEvents();
        return window;
    }
};

TEST_F(TreeMode, LoadFillsFourteenCategoriesWithTheSchemasObjects)
{
    Form1& window = openShown();
    EXPECT_FALSE(window.tvMain->isHidden());
    EXPECT_TRUE(window.tbMain->isHidden());
    EXPECT_TRUE(window.tbMain2->isHidden());
    // isVisible is false for any widget of an unshown window, so this check means something only
    // because openShown has shown the window.
    EXPECT_FALSE(window.toolbarButton(Form1::MoreObjectsButton)->isVisible());
    EXPECT_EQ(window.lstTab->itemCount(), 2) << "the table list is filled in tree mode too";

    // An assertion rather than an expectation: topLevelItem gives a null pointer past the end,
    // which the loop below would dereference.
    ASSERT_EQ(window.tvMain->topLevelItemCount(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(window.tvMain->topLevelItem(i)->text(0), QLatin1String(browser::kTreeCategories[std::size_t(i)]));
    // An object the rows name twice, in any case of its type, has one node.
    EXPECT_EQ(children(QStringLiteral("Table")), (QStringList{QStringLiteral("EMP"), QStringLiteral("MixedCase")}));
    // EMP_V is in the answer to the tree's own query, separate from the view list's answer, which
    // holds the same name.
    EXPECT_EQ(children(QStringLiteral("View")), QStringList{QStringLiteral("EMP_V")});
    // A key and its index share a name; each keeps its node.
    EXPECT_EQ(children(QStringLiteral("Constraint")), QStringList{QStringLiteral("PK_EMP")});
    // The repeated constraint row must not spill over: merging goes by type and name together, so
    // CONSTRAINT PK_EMP twice and INDEX PK_EMP once make two nodes in all.
    EXPECT_EQ(children(QStringLiteral("Index")), QStringList{QStringLiteral("PK_EMP")});
    EXPECT_EQ(children(QStringLiteral("Database Link")), QStringList{QStringLiteral("REMOTE")});
    // The answer has a PACKAGE BODY row for PKG but no PACKAGE row, so a match on the start of the
    // type's name would wrongly put PKG here.
    EXPECT_TRUE(children(QStringLiteral("Package")).isEmpty());

    const test::FakeEvent* tree = server.lastMatching(QStringLiteral("UNION ALL"));
    ASSERT_NE(tree, nullptr);
    // The schema is bound three times in the one statement, so a change to the number of
    // placeholders in the union must change this list too.
    EXPECT_EQ(tree->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("SCOTT"), QStringLiteral("SCOTT")}));
    EXPECT_FALSE(tree->sql.contains(QStringLiteral("SCOTT"))) << "the schema travels as a bind";
}

TEST_F(TreeMode, ClickOnAnObjectNodeShowsItsStripAndLoadsItUnderItsOwnName)
{
    openShown();
    const auto cat = catalogue();
    // A category click fills its type's hidden list for the count and loads nothing.
    press(category(QStringLiteral("Table")), Qt::LeftButton);
    EXPECT_EQ(browser->detailPanes()->shownStrip()->objectName(), QStringLiteral("tbTable"));
    EXPECT_EQ(browser->statusPanelText(1), QStringLiteral("Total = 2"));
    EXPECT_TRUE(server.statements().contains(cat.tableList));
    // A detail load is recorded in calls, not in the server's log. Clearing the server's events
    // later in this test leaves these records alone, so the sizes checked below are running
    // totals.
    EXPECT_TRUE(calls->detailCalls().empty());

    // An object click loads the object and nothing more: no list of its type again.
    server.clearEvents();
    press(node(QStringLiteral("Table"), QStringLiteral("MixedCase")), Qt::LeftButton);
    ASSERT_NE(browser->detailPanes()->shownStrip(), nullptr);
    EXPECT_EQ(browser->detailPanes()->shownStrip()->objectName(), QStringLiteral("tbTable"));
    EXPECT_EQ(browser->statusPanelText(1), QStringLiteral("Total = 2")) << "the count of the type still shown";
    // The category click recorded none, so the single entry belongs to this object click.
    ASSERT_EQ(calls->detailCalls().size(), 1);
    EXPECT_EQ(calls->detailCalls().front().type, ObjectType::Table);
    // MixedCase would come out as MIXEDCASE if the name were folded to upper case on its way from
    // the node to the loader.
    EXPECT_EQ(calls->detailCalls().front().objectName, QStringLiteral("MixedCase"));
    const test::FakeEvent* times = server.lastMatching(QStringLiteral("last_ddl_time"));
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(times->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("MixedCase")}));
    // The log was cleared just before the click, so a table list found here could come only from
    // the object click.
    EXPECT_FALSE(server.statements().contains(cat.tableList));

    // The first click on an object of another type brings that type up with its own count.
    server.clearEvents();
    press(node(QStringLiteral("View"), QStringLiteral("EMP_V")), Qt::LeftButton);
    EXPECT_EQ(browser->detailPanes()->shownStrip()->objectName(), QStringLiteral("tbView"));
    EXPECT_EQ(browser->statusPanelText(1), QStringLiteral("Total = 1"));
    // Two in total: MixedCase from the table click before, then EMP_V, which is why the name is
    // read from the back.
    EXPECT_EQ(calls->detailCalls().size(), 2);
    EXPECT_EQ(calls->detailCalls().back().objectName, QStringLiteral("EMP_V"));
    // The type had not been shown yet, so its list is fetched once to get the count.
    EXPECT_EQ(server.statements().count(cat.viewList), 1);

    press(category(QStringLiteral("View")), Qt::LeftButton);
    EXPECT_EQ(browser->statusPanelText(1), QStringLiteral("Total = 1"));
    // The log is not cleared between the two clicks: one fetch from the object click plus one from
    // this category click makes two. A category click fetches its list again even when the type is
    // already shown.
    EXPECT_EQ(server.statements().count(cat.viewList), 2);
    EXPECT_EQ(calls->detailCalls().size(), 2);
}

// The options may switch between tree and tabs while a browser is open; the open window keeps
// reading the selected name the way it shows its objects.
TEST_F(TreeMode, QuickErdTakesTheNameSelectedTheWayThisWindowShowsItsObjects)
{
    probeDiagrams();
    for (const int tv : {1, 0}) {
        SCOPED_TRACE(tv);
        // Dropping the last round's diagram makes the later null check prove that this round's
        // button press opened one.
        diagram.reset();
        Module1::settings.tv = tv;
        Form1& window = openShown();
        // The setting is turned round once the window is open: with tv at 1 the window shows a
        // tree while the setting says 0, and the other way about. Code that read the setting again
        // would look for the name in the wrong control.
        Module1::settings.tv = 1 - tv;
        if (tv != 0) {
            press(node(QStringLiteral("Table"), QStringLiteral("MixedCase")), Qt::LeftButton);
        } else {
            // Row 1 is MixedCase, the second row of the table list's answer, so both rounds expect
            // the same name.
            const QRect row = window.lstTab->visualItemRect(window.lstTab->item(1));
            QTest::mouseClick(window.lstTab->viewport(), Qt::LeftButton, {}, row.center());
        }
        auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("tbrMain"));
        ASSERT_NE(toolbar, nullptr);
        test::clickToolButton(*toolbar, Form1::QuickErdButton);
        ASSERT_NE(diagram, nullptr);
        EXPECT_EQ(diagram->table, QStringLiteral("MixedCase"));
        EXPECT_EQ(window.selectedTableName(), QStringLiteral("MixedCase"));
    }
}

TEST_F(TreeMode, RightClickSelectsTheNodeUnderThePointerAndAsksForItsMenu)
{
    Form1& window = openShown();
    // Leaves EMP selected first, so that a right click which failed to move the selection would
    // show up as the wrong node.
    press(node(QStringLiteral("Table"), QStringLiteral("EMP")), Qt::LeftButton);

    // A right click on another node acts on that node, never on the one selected before.
    press(node(QStringLiteral("View"), QStringLiteral("EMP_V")), Qt::RightButton);
    EXPECT_EQ(window.tvMain->currentItem(), node(QStringLiteral("View"), QStringLiteral("EMP_V")));
    // Comparing the whole list also shows that the left click before asked for no menu.
    EXPECT_EQ(mainWindow.menus, QStringList{QStringLiteral("viewmenu")});

    press(node(QStringLiteral("Table"), QStringLiteral("MixedCase")), Qt::RightButton);
    // The name the menu's commands would work on has to follow the right click as well, not just
    // the tree's highlight.
    EXPECT_EQ(window.selectedTableName(), QStringLiteral("MixedCase"));
    EXPECT_EQ(mainWindow.menus.last(), QStringLiteral("mnuTable"));

    // Categories and types without a menu pop up nothing.
    mainWindow.menus.clear();
    press(category(QStringLiteral("Table")), Qt::RightButton);
    press(node(QStringLiteral("Index"), QStringLiteral("PK_EMP")), Qt::RightButton);
    // The node becomes current even though its type has no menu in the tree.
    EXPECT_EQ(window.tvMain->currentItem(), node(QStringLiteral("Index"), QStringLiteral("PK_EMP")));
    EXPECT_TRUE(mainWindow.menus.isEmpty());
}

// The tree shows one node for a link name whatever its owner: when the schema and PUBLIC both
// have a link of that name, the drop asks which one is meant before its own question. In tree
// mode the type toolbars stand hidden; the main menu's "Drop Database Link" presses the button.
TEST_F(TreeMode, ALinkNodeNamingTwoLinksAsksWhichOneToDrop)
{
    using platform::ui::Answer;
    // One round of the drop: answers are given in the order of the questions, and sent lists the
    // DROP statements expected, empty when the user backs out.
    struct Case {
        QStringList owners; // whose links the dictionary has of that name
        QList<Answer> answers;
        QStringList questions;
        QStringList sent;
    };
    const QString choice = QStringLiteral(
        "REMOTE is the name of a PUBLIC database link and of a database link of SCOTT. Do you mean the PUBLIC one?"
        "\n\nYes: the PUBLIC link\nNo: the link of SCOTT\nCancel: neither");
    // The questions have two spaces before the name while the statements sent have one; both are
    // compared exactly.
    const QString dropPublic = QStringLiteral("Drop PUBLIC DATABASE LINK  REMOTE?");
    const QString dropOwn = QStringLiteral("Drop DATABASE LINK  REMOTE?");
    // With both owners there are two questions: No picks SCOTT's link and the Yes after it drops
    // that link, while Cancel at the first question ends it with no second one. With a single
    // owner the choice is skipped and only the drop itself is confirmed.
    const Case cases[] = {
        {{"SCOTT", "PUBLIC"}, {Answer::Yes, Answer::Yes}, {choice, dropPublic}, {"DROP PUBLIC DATABASE LINK REMOTE"}},
        {{"SCOTT", "PUBLIC"}, {Answer::No, Answer::Yes}, {choice, dropOwn}, {"DROP DATABASE LINK REMOTE"}},
        {{"SCOTT", "PUBLIC"}, {Answer::Cancel}, {choice}, {}},
        {{"SCOTT", "PUBLIC"}, {Answer::No, Answer::No}, {choice, dropOwn}, {}},
        {{"PUBLIC"}, {Answer::Yes}, {dropPublic}, {"DROP PUBLIC DATABASE LINK REMOTE"}},
        {{"SCOTT"}, {Answer::Yes}, {dropOwn}, {"DROP DATABASE LINK REMOTE"}},
    };
    Form1& window = openShown();
    // Oracle's DROP DATABASE LINK cannot name another schema, so a private link is dropped by its
    // own user. Here the session user and the schema shown are both SCOTT.
    server.on(QStringLiteral("SELECT sys_context('USERENV', 'SESSION_USER') FROM dual"))
        .columns({QStringLiteral("U")})
        .row({QStringLiteral("SCOTT")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owners.join(QLatin1Char(',')).toStdString() + " " + c.questions.join(QLatin1Char('|')).toStdString());
        // Each round registers its own single-use answer, so the owners of one case do not carry
        // over into the next.
        auto& owners = server.on(QStringLiteral("SELECT owner FROM sys.all_db_links WHERE db_link = ? AND owner IN ('PUBLIC', ?)"))
                           .columns({QStringLiteral("OWNER")})
                           .times(1);
        for (const QString& owner : c.owners)
            owners.row({owner});
        // A drop refills the tree.
        press(node(QStringLiteral("Database Link"), QStringLiteral("REMOTE")), Qt::LeftButton);
        // Cleared after the node is clicked and before the button is pressed, so the lookup and
        // the drops found below come from the button.
        server.clearEvents();
        ui.clear();
        for (Answer answer : c.answers)
            ui.answerNext(answer);
        window.pressTypeToolbarButton(QStringLiteral("tbrDbLink"), 2);

        EXPECT_EQ(ui.messages(), c.questions);
        // The press also sends the owner lookup, so the DROP statements are picked out before
        // comparing.
        QStringList drops;
        for (const QString& sql : server.statements()) {
            if (sql.startsWith(QLatin1String("DROP")))
                drops << sql;
        }
        EXPECT_EQ(drops, c.sent);
        const test::FakeEvent* lookup = server.lastMatching(QStringLiteral("FROM sys.all_db_links WHERE db_link"));
        ASSERT_NE(lookup, nullptr);
        // PUBLIC stands in the statement as a literal; only the link's name and the schema are
        // bound, in that order.
        EXPECT_EQ(lookup->binds, (QVariantList{QStringLiteral("REMOTE"), QStringLiteral("SCOTT")}));
    }
}

// The tree's one node for a link name shows the schema's own link where it has one, else the
// PUBLIC one: never whichever row the dictionary gives first.
TEST_F(TreeMode, ALinkNodeShowsTheSchemasOwnLinkElseThePublicOne)
{
    // The owner is a bind but the link's name is part of the text, so this string fits the REMOTE
    // node alone.
    const QString detailSql = QStringLiteral(
        "select owner \"Owner\", db_link \"DB Link\", username \"Connect User\", host \"Target\", created "
        "\"Create Date\"  from SYS.ALL_DB_LINKS where owner = ? and db_link = 'REMOTE'");
    // The first value is the count the server gives for links owned by the schema, the second the
    // owner whose details must then be asked for: 1 leads to SCOTT, 0 to PUBLIC.
    const std::pair<int, const char*> cases[] = {{1, "SCOTT"}, {0, "PUBLIC"}};
    Form1& window = openShown();
    // This test is about the SQL of the detail load, so a PaneLoader is put in to send it, in
    // place of the loader whose calls other tests merely count.
    window.setDetailLoader(std::make_unique<browser::PaneLoader>(window));
    for (const auto& [ownLinks, owner] : cases) {
        SCOPED_TRACE(owner);
        server.on(QStringLiteral("SELECT count(*) cnt from sys.all_db_links where db_link = ? and owner = ?"))
            .columns({QStringLiteral("CNT")})
            .row({ownLinks})
            .times(1);
        server.on(detailSql).columns({QStringLiteral("Owner")}).row({QLatin1String(owner)}).times(1);
        server.clearEvents();

        // Both rounds click the same node, which is already current the second time, so the load
        // must follow the click and not a change of selection.
        press(node(QStringLiteral("Database Link"), QStringLiteral("REMOTE")), Qt::LeftButton);

        // The pattern is a regular expression, hence the escaped brackets and star.
        const test::FakeEvent* own = server.lastMatching(QStringLiteral("count\\(\\*\\) cnt from sys.all_db_links"));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->binds, (QVariantList{QStringLiteral("REMOTE"), QStringLiteral("SCOTT")}));
        const test::FakeEvent* detail = server.lastMatching(QStringLiteral("ALL_DB_LINKS where owner = \\?"));
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->sql, detailSql);
        EXPECT_EQ(detail->binds, QVariantList{QLatin1String(owner)});
        // Messages are not cleared between rounds, so one shown in the first would fail the second
        // too.
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('|')).toStdString();
    }
}

// A type's buttons (reached from the main menu in tree mode) act only on an object node of
// that type: never on a category node or on an object of another type of the same name.
TEST_F(TreeMode, ObjectButtonsActOnlyOnANodeOfTheirOwnType)
{
    using platform::ui::Answer;
    struct Case {
        const char* category;
        const char* name; // nullptr: the category node itself
        const char* toolbar;
        int button;
        const char* question; // nullptr: nothing asked, nothing sent
    };
    // Only the first case matches node and toolbar. The second is the telling one: the constraint
    // PK_EMP is selected and an index PK_EMP exists, yet the index button must not take the name
    // and offer to drop it.
    const Case cases[] = {
        {"Index", "PK_EMP", "tbrIdx", 2, "Do you want to drop the index SCOTT.PK_EMP"},
        {"Constraint", "PK_EMP", "tbrIdx", 2, nullptr},
        {"Index", "PK_EMP", "tbarTable", 1, nullptr},
        {"Index", nullptr, "tbrIdx", 2, nullptr},
        {"Database Link", nullptr, "tbrDbLink", 2, nullptr},
        {"Table", "EMP", "tbrDbLink", 2, nullptr},
    };
    Form1& window = openShown();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.category), QLatin1String(c.name ? c.name : "-"),
                                                   QLatin1String(c.toolbar)).toStdString());
        const QString category = QLatin1String(c.category);
        // The local string hides the fixture's method of the same name, so the method needs this->
        // to be reached.
        press(c.name ? node(category, QLatin1String(c.name)) : this->category(category), Qt::LeftButton);
        server.clearEvents();
        ui.clear();
        // No is queued for each case, so even the matching one sends no DROP and the loop below
        // can demand that of all six.
        ui.answerNext(Answer::No);
        window.pressTypeToolbarButton(QLatin1String(c.toolbar), c.button);
        EXPECT_EQ(ui.messages(), c.question ? QStringList{QLatin1String(c.question)} : QStringList{});
        for (const QString& sql : server.statements())
            EXPECT_FALSE(sql.startsWith(QLatin1String("DROP"))) << sql.toStdString();
        // A table name is reported for the EMP table node alone; an index, constraint or category
        // node gives an empty one, so table commands have nothing to act on.
        EXPECT_EQ(window.selectedTableName(), category == QLatin1String("Table") ? QLatin1String(c.name) : QString());
    }
}

TEST_F(TreeMode, ObjectMenusFollowTheTypeTable)
{
    struct Case {
        ObjectType type;
        const char* list;
        const char* tree;
    };
    // An empty string means no menu. Index and RollbackSegment have one in the list but none in
    // the tree, which is why the right click on PK_EMP above pops up nothing; Queue has none in
    // either.
    const Case cases[] = {
        {ObjectType::Table, "mnuTable", "mnuTable"},
        {ObjectType::Type, "typetypemenu", "typetypemenu"},
        {ObjectType::Index, "indexmenu", ""},
        {ObjectType::RollbackSegment, "rollbacksegmentmenu", ""},
        {ObjectType::Queue, "", ""},
    };
    for (const Case& c : cases) {
        // The flag chooses the tree's menu when true and the list's when false. No window is
        // needed for this lookup.
        EXPECT_EQ(browser::objectMenuFor(c.type, false), QLatin1String(c.list));
        EXPECT_EQ(browser::objectMenuFor(c.type, true), QLatin1String(c.tree));
    }
}

// Renders a logged-in browser in tabbed mode for a person to look at.
class BrowserPicture : public test::BrowserWindowFixture {};

TEST_F(BrowserPicture, RendersTheViewListWithStatusPictures)
{
    const auto cat = catalogue();
    serveUsers({QStringLiteral("HR"), QStringLiteral("SCOTT"), QStringLiteral("SYS")});
    server.on(cat.directoryList).columns({QStringLiteral("OBJECT_NAME")});
    server.on(cat.tableList)
        .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("PARTITIONED"), QStringLiteral("IOT_TYPE")})
        .rows({{QStringLiteral("BONUS"), QStringLiteral("NO"), QStringLiteral("NO")},
               {QStringLiteral("DEPT"), QStringLiteral("NO"), QStringLiteral("NO")},
               {QStringLiteral("EMP"), QStringLiteral("YES"), QStringLiteral("NO")},
               {QStringLiteral("SALGRADE"), QStringLiteral("NO"), QStringLiteral("IOT")}});
    // Valid and invalid views are mixed so that the picture shows both states.
    server.on(cat.viewList)
        .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("STATUS")})
        .rows({{QStringLiteral("DEPT_SUMMARY"), QStringLiteral("VALID")},
               {QStringLiteral("EMP_DETAILS"), QStringLiteral("VALID")},
               {QStringLiteral("OLD_PAYROLL"), QStringLiteral("INVALID")}});
    Form1& window = openBrowser({1280, 800});
    window.show();
    // The signal is emitted directly instead of clicking the tab. It has to come before the row is
    // chosen, since the view list is filled in answer to it.
    emit window.tbMain->tabBarClicked(browser::tabOf(ObjectType::View));
    auto* views = window.objectListView(ObjectType::View);
    // Row 1 is EMP_DETAILS, so the picture includes a selected row.
    views->setCurrentItem(views->item(1));
    drainEvents();

    // The picture is written beside the test program, whatever the working directory, and a later
    // run overwrites it.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("browser-window.png"));
    ASSERT_TRUE(window.grab().save(path));
    // Reading the file back shows that it holds a decodable image. Its looks are not compared with
    // anything; that is left to the person who opens the printed path.
    EXPECT_FALSE(QImage(path).isNull());
    std::printf("Browser window picture: %s\n", qPrintable(path));
}

} // namespace
