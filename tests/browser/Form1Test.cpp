// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserWindowFixture.h"

#include "core/ToolWindow.h"

#include "browser/DetailPanes.h"
#include "browser/ResizeEngine.h"
#include "widgets/ListView.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>


using browser::ObjectType;

namespace {

// Replies are matched to the SQL that catalogue(dba) returns. A test therefore calls serveSchema()
// with the dba value the window will run under, and does so before openBrowser(), which already
// sends the first queries.
class BrowserWindow : public test::BrowserWindowFixture {
protected:
    // A schema with two tables, two views and two triggers, each with its status.
    void serveSchema(int dba = 0, bool withUsers = true)
    {
        const auto cat = catalogue(dba);
        // A test that needs its own schema list passes false and registers the user replies
        // itself.
        if (withUsers)
            serveUsers({QStringLiteral("HR"), QStringLiteral("SCOTT"), QStringLiteral("SYS")}, dba);
        server.on(cat.directoryList).columns({QStringLiteral("OBJECT_NAME")}).row({QStringLiteral("DATA_PUMP_DIR")});
        // The three tables differ in their flags so that each gets another picture: DEPT is plain,
        // EMP is partitioned and SALGRADE is index-organized.
        server.on(cat.tableList)
            .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("PARTITIONED"), QStringLiteral("IOT_TYPE")})
            .rows({{QStringLiteral("DEPT"), QStringLiteral("NO"), QStringLiteral("NO")},
                   {QStringLiteral("EMP"), QStringLiteral("YES"), QStringLiteral("NO")},
                   {QStringLiteral("SALGRADE"), QStringLiteral("NO"), QStringLiteral("IOT")}});
        server.on(cat.viewList)
            .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("STATUS")})
            .rows({{QStringLiteral("EMP_V"), QStringLiteral("VALID")},
                   {QStringLiteral("OLD_V"), QStringLiteral("INVALID")}});
        server.on(cat.triggerList)
            .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("STATUS")})
            .rows({{QStringLiteral("EMP_BI"), QStringLiteral("ENABLED")},
                   {QStringLiteral("EMP_BU"), QStringLiteral("DISABLED")}});
        // Served out of alphabetical order on purpose, so that a sorted list can be told from one
        // that keeps the query's order.
        server.on(cat.mviewList)
            .columns({QStringLiteral("OBJECT_NAME")})
            .rows({{QStringLiteral("ZED_MV")}, {QStringLiteral("ALPHA_MV")}});
    }

    static QList<int> icons(const widgets::ListView& list)
    {
        QList<int> result;
        for (int i = 0; i < list.itemCount(); ++i)
            result << widgets::ListView::itemSmallIcon(list.item(i));
        return result;
    }

    static QStringList texts(const widgets::ListView& list)
    {
        QStringList result;
        for (int i = 0; i < list.itemCount(); ++i)
            result << list.item(i)->text(0);
        return result;
    }

    static QStringList texts(const QListWidget& list)
    {
        QStringList result;
        for (int i = 0; i < list.count(); ++i)
            result << list.item(i)->text();
        return result;
    }

    // Returns an empty string when no strip is shown. It reads the window through browser, so
    // openBrowser() must have run first.
    QString shownStrip() const
    {
        const QTabWidget* strip = browser->detailPanes()->shownStrip();
        return strip ? strip->objectName() : QString();
    }

    // Emits the signal that a user's click would cause, which works without the window being on
    // screen. The signal alone does not make the tab current, so the reaction has to come from the
    // window's own handler.
    void clickTab(QTabWidget* strip, int index) { emit strip->tabBarClicked(index); }
};

// The parameter is the dba setting, so the same load is checked against both sets of dictionary
// views.
class LoadSteps : public BrowserWindow, public ::testing::WithParamInterface<int> {};

TEST_P(LoadSteps, RunInOrderAndFillSchemaListAndTables)
{
    const int dba = GetParam();
    // Set before the window opens, because the load already chooses its views by it.
    Module1::settings.dba = dba;
    serveSchema(dba);
    const auto cat = catalogue(dba);

    Form1& window = openBrowser();

    // The full list is compared, so it fixes the order and also shows that opening reads no views,
    // triggers or other types. Their lists are not queried until they are needed.
    EXPECT_EQ(server.statements(),
              (QStringList{QString::fromLatin1(dba ? usersDba : usersAll), QStringLiteral("SELECT user from dual"),
                           cat.directoryList, cat.tableList}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("SCOTT@ORCL - Browser"));
    EXPECT_EQ(window.cmbUser->count(), 3);
    EXPECT_EQ(window.cmbUser->currentText(), QStringLiteral("SCOTT"));
    EXPECT_EQ(texts(*window.objectListBox(ObjectType::Directory)), QStringList{QStringLiteral("DATA_PUMP_DIR")});
    EXPECT_EQ(texts(*window.lstTab), (QStringList{QStringLiteral("DEPT"), QStringLiteral("EMP"), QStringLiteral("SALGRADE")}));
    // Picture 0 is the plain table, 3 the partitioned one and 4 the index-organized one, in the
    // order of the rows served.
    EXPECT_EQ(icons(*window.lstTab), (QList<int>{0, 3, 4}));
    EXPECT_EQ(window.statusPanelText(1), QStringLiteral("Total = 3"));
    EXPECT_FALSE(window.tbMain->isHidden());
    EXPECT_TRUE(window.tbMain2->isHidden());
    EXPECT_TRUE(window.tvMain->isHidden());
    EXPECT_EQ(shownStrip(), QStringLiteral("tbTable"));
    // Opening fills the list without selecting a table, so no detail is loaded yet.
    EXPECT_TRUE(calls->detailCalls().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(DbaSetting, LoadSteps, ::testing::Values(0, 1));

TEST_F(BrowserWindow, AsksToOpenMaximisedAlsoWhenItsFirstLoadsFail)
{
    // Makes the queries of the first load fail, whatever their letter case.
    server.onRegex(QStringLiteral("(?i)all_users|from dual|all_tables|all_directories"))
        .error(QStringLiteral("ORA-00942: table or view does not exist"));
    // As an opener does: no size of its own, then the Tag loads it.
    Form1 window(nullptr, &registry);
    // Login and connection must be in place before setTag(), which starts the load.
    window.setUserPwd(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    window.setDbc(conn);
    window.setTag(QStringLiteral("1"));
    EXPECT_FALSE(ui.messages().isEmpty());
    // The requested state is checked although the window was never shown, so errors during the
    // load must not keep the request from being made.
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(BrowserWindow, NoUserRowFallsBackToTheLoginNameAndActivationShowsTheRowLimit)
{
    // A reply with a column but no row, so the query succeeds and still names no user. It is
    // registered ahead of the other replies.
    server.on(QStringLiteral("SELECT user from dual")).columns({QStringLiteral("USER")});
    serveSchema();
    struct Case {
        qint32 limit;
        const char* text;
    };
    // The values sit on both sides of the limit: 10000 is still shown as a number, while 10001
    // counts as no limit, as does 0.
    for (const Case& c : {Case{100, "Records: 100"}, Case{10000, "Records: 10000"}, Case{10001, "All records"},
                          Case{0, "All records"}}) {
        Module1::rowLimit = c.limit;
        Form1& window = openBrowser();
        window.Form_activate();
        EXPECT_EQ(window.cmbUser->currentText(), QStringLiteral("SCOTT"));
        EXPECT_EQ(window.statusPanelText(6), QLatin1String(c.text));
    }
    // The row limit is a global, so it is put back for the tests that follow.
    Module1::rowLimit = 0;
}

TEST_F(BrowserWindow, TabClicksFillTheTypesListWithItsPicturesAndShowItsStrip)
{
    serveSchema();
    Form1& window = openBrowser();

    struct Case {
        ObjectType type;
        const char* strip;
        QStringList names;
        QList<int> pictures;
    };
    // Tables come last because the window opens on them, so that case shows a real return to the
    // tab. Pictures 1 and 2 stand for a valid and an invalid view, 11 and 12 for an enabled and a
    // disabled trigger.
    const Case cases[] = {
        {ObjectType::View, "tbView", {"EMP_V", "OLD_V"}, {1, 2}},
        {ObjectType::Trigger, "tbTrig", {"EMP_BI", "EMP_BU"}, {11, 12}},
        {ObjectType::Table, "tbTable", {"DEPT", "EMP", "SALGRADE"}, {0, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strip);
        clickTab(window.tbMain, browser::tabOf(c.type));
        const auto* list = window.objectListView(c.type);
        EXPECT_EQ(texts(*list), c.names);
        EXPECT_EQ(icons(*list), c.pictures);
        EXPECT_EQ(shownStrip(), QLatin1String(c.strip));
        EXPECT_EQ(window.statusPanelText(1), QStringLiteral("Total = %1").arg(c.names.size()));
        // The button is usable on the table tab and is switched off again for the other types in
        // the list.
        EXPECT_EQ(window.toolbarButton(Form1::QuickErdButton)->isEnabled(), c.type == ObjectType::Table);
    }

    // The materialized-view list keeps its entries sorted, whatever the query's order.
    clickTab(window.tbMain, browser::tabOf(ObjectType::MaterializedView));
    EXPECT_EQ(texts(*window.objectListBox(ObjectType::MaterializedView)),
              (QStringList{QStringLiteral("ALPHA_MV"), QStringLiteral("ZED_MV")}));
    EXPECT_EQ(shownStrip(), QStringLiteral("tbMV"));
    EXPECT_EQ(window.statusPanelText(1), QStringLiteral("Total = 2"));
}

TEST_F(BrowserWindow, SelectingAnObjectRunsTheTypesLoaderOnThatObject)
{
    serveSchema();
    Form1& window = openBrowser();
    clickTab(window.tbMain, browser::tabOf(ObjectType::View));
    auto* views = window.objectListView(ObjectType::View);
    // Emitting itemClicked does not move the selection, so the current item is set first, as a
    // real click would do.
    views->setCurrentItem(views->item(1));
    emit views->itemClicked(views->item(1), 0);

    // Changing the current item and clicking it must together load the detail once, not twice.
    ASSERT_EQ(calls->detailCalls().size(), 1);
    EXPECT_EQ(calls->detailCalls().front(), (browser::StandInDetailLoader::DetailCall{ObjectType::View, "OLD_V", 0}));
    const test::FakeEvent* times = server.lastMatching(QStringLiteral("last_ddl_time"));
    ASSERT_NE(times, nullptr);
    // The lookup of the object's times is bound to the schema and the clicked name, in that order.
    EXPECT_EQ(times->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("OLD_V")}));
}

TEST_F(BrowserWindow, FilterInForceReplacesTheListQueryUntilCleared)
{
    serveSchema();
    // The fake server answers this exact text, so a list with EMP_V alone proves that the filter's
    // query was sent in place of the usual one.
    const QString filtered = QStringLiteral(
        "SELECT object_name, status FROM sys.all_objects WHERE owner = 'SCOTT' AND object_name LIKE 'EMP%'");
    server.on(filtered)
        .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("STATUS")})
        .row({QStringLiteral("EMP_V"), QStringLiteral("VALID")});
    Form1& window = openBrowser();
    clickTab(window.tbMain, browser::tabOf(ObjectType::View));
    auto* views = window.objectListView(ObjectType::View);

    // The filter is written directly into the window's state, without the dialog. RefreshObjects()
    // then reloads the type whose tab is in front.
    window.listFilter(ObjectType::View)->query = filtered;
    window.listFilter(ObjectType::View)->condition = QStringLiteral("LIKE 'EMP%'");
    window.RefreshObjects();
    EXPECT_EQ(texts(*views), QStringList{QStringLiteral("EMP_V")});
    EXPECT_EQ(window.statusPanelText(1), QStringLiteral("Total = 1"));

    window.listFilter(ObjectType::View)->query = QStringLiteral("   ");
    window.RefreshObjects();
    EXPECT_EQ(views->itemCount(), 2) << "a blank filter is no filter";

    // A filter is put in force again so that the button has something to clear. It must also
    // reload the list, since no RefreshObjects() follows.
    window.listFilter(ObjectType::View)->query = filtered;
    window.tbrMain_ButtonClick(Form1::ClearFiltersButton);
    EXPECT_EQ(views->itemCount(), 2);
    for (const auto& info : browser::kObjectTypes) {
        // Types without a filter return null here and are passed over. The materialized views are
        // one of them, as the last check shows.
        if (auto* filter = window.listFilter(info.type)) {
            EXPECT_TRUE(filter->query.isEmpty());
            EXPECT_TRUE(filter->condition.isEmpty());
        }
    }
    EXPECT_EQ(window.listFilter(ObjectType::MaterializedView), nullptr);
}

TEST_F(BrowserWindow, MoreObjectsSwitchesStripsAndQuickErdFollowsTheTableTab)
{
    serveSchema();
    Form1& window = openBrowser();
    // The same button switches to the second tab strip and, pressed again, back to the first.
    window.tbrMain_ButtonClick(Form1::MoreObjectsButton);
    EXPECT_TRUE(window.tbMain->isHidden());
    EXPECT_FALSE(window.tbMain2->isHidden());
    // The details follow the switch: the second strip starts on the directories, so the table's
    // detail strip must give way.
    EXPECT_EQ(shownStrip(), QStringLiteral("tbDirectory"));
    EXPECT_FALSE(window.toolbarButton(Form1::QuickErdButton)->isEnabled());

    window.tbrMain_ButtonClick(Form1::MoreObjectsButton);
    EXPECT_FALSE(window.tbMain->isHidden());
    EXPECT_EQ(shownStrip(), QStringLiteral("tbTable"));
    EXPECT_TRUE(window.toolbarButton(Form1::QuickErdButton)->isEnabled());
}

TEST_F(BrowserWindow, QuickErdOpensTheDiagramForTheSelectedTableOnly)
{
    serveSchema();
    // Has to come before the button is pressed, since it is what lets the test get hold of the
    // diagram that opens.
    probeDiagrams();
    Form1& window = openBrowser();
    window.tbrMain_ButtonClick(Form1::QuickErdButton);
    EXPECT_EQ(diagram, nullptr) << "no table selected";

    // Makes a table current without clicking it, so the button works from the list's current item.
    window.lstTab->setCurrentItem(window.lstTab->item(1));
    window.tbrMain_ButtonClick(Form1::QuickErdButton);
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(diagram->table, window.lstTab->item(1)->text(0));
    QString user;
    QString alias;
    // Despite its name the call fills the two strings passed to it. They are compared in upper
    // case because their letter case is not what is being tested.
    diagram->setExtUnameTns(user, alias);
    EXPECT_EQ(user.toUpper() + QLatin1Char('@') + alias.toUpper(), QStringLiteral("SCOTT@ORCL"));
    EXPECT_EQ(diagram->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(diagram->isVisible());
}

TEST_F(BrowserWindow, CloseAsksAndNoKeepsTheWindow)
{
    serveSchema();
    Form1& window = openBrowser();
    window.show();
    // The answer is queued before the press, because the question is asked while the button's
    // handler is running.
    ui.answerNext(platform::ui::Answer::No);
    window.tbrMain_ButtonClick(Form1::CloseButton);
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown().front().text, QStringLiteral("Are you sure you want to close the browser?"));
    EXPECT_EQ(ui.shown().front().title, QStringLiteral("Close browser"));
    EXPECT_TRUE(window.isVisible());
    ui.answerNext(platform::ui::Answer::Yes);
    window.tbrMain_ButtonClick(Form1::CloseButton);
    // Yes closes the same window that No left open, so a refused close does not block a later one.
    EXPECT_FALSE(window.isVisible());
}

// Pane widths of the shown window, in pixels.
struct PaneWidths {
    int left;
    int right;
};

class PaneLayout : public BrowserWindow {
protected:
    PaneWidths widths() const
    {
        const QWidget* left = browser->findChild<QWidget*>(QStringLiteral("leftPane"));
        // A hidden widget can still report its last width, so a hidden left pane is counted as 0.
        // That lets the sums below hold in both modes.
        return {left->isVisible() ? left->width() : 0, browser->detailPanes()->width()};
    }
    int splitterWidth() const { return browser->findChild<QSplitter*>(QStringLiteral("splitPanes"))->width(); }
};

TEST_F(PaneLayout, SplitAndWholeAtTwoWindowSizes)
{
    serveSchema();
    // 1280 px wide: 4.5 inches lies between 32 and 40 % of the width.
    Module1::settings.lefttbwidth = 4.5F;
    Form1& window = openBrowser({1280, 800});
    window.show();
    drainEvents();
    const int leftPane = window.leftPaneWidthPixels();
    // A twip is 1/1440 of an inch, so 4.5 inches are 6480 twips. At 15 twips to the pixel that is
    // 432 pixels, between 409.6 (32 % of 1280) and 512 (40 %), so the setting is used as it
    // stands.
    EXPECT_EQ(leftPane, widgets::twipsToPixels(int(4.5 * 1440)));
    EXPECT_EQ(widths().left, leftPane);
    // The handle's width depends on the style, so it is measured as what the two panes leave over.
    // It is then reused in the later sums, which shows that no space is lost or overlapped.
    const int handle = splitterWidth() - widths().left - widths().right;
    EXPECT_GE(handle, 0);
    EXPECT_LE(handle, 10);

    window.tbrMain_ButtonClick(Form1::WholeButton);
    drainEvents();
    EXPECT_FALSE(window.splitScreen());
    // Accepts both ways of vanishing: the combo box hidden itself, or hidden along with its
    // parent.
    EXPECT_TRUE(window.cmbUser->isHidden() || !window.cmbUser->isVisible());
    EXPECT_EQ(widths().left, 0);
    EXPECT_EQ(widths().right, splitterWidth());
    // What works on the left pane is switched off while that pane is gone, and so is the button
    // for the mode already in force. Split stays enabled as the way back.
    for (int index : {Form1::RefreshButton, Form1::MoreObjectsButton, Form1::WholeButton})
        EXPECT_FALSE(window.toolbarButton(index)->isEnabled());
    EXPECT_TRUE(window.toolbarButton(Form1::SplitButton)->isEnabled());

    // A bigger window in whole screen: the detail strips take all of it.
    window.resize(1600, 1000);
    drainEvents();
    EXPECT_EQ(widths().right, splitterWidth());

    window.tbrMain_ButtonClick(Form1::SplitButton);
    drainEvents();
    EXPECT_TRUE(window.splitScreen());
    EXPECT_TRUE(window.cmbUser->isVisible());
    EXPECT_FALSE(window.tbMain->isHidden());
    // The window grew to 1600 pixels in the meantime, and the left pane is not scaled with it.
    EXPECT_EQ(widths().left, leftPane) << "the left pane keeps its width from load";
    EXPECT_EQ(widths().left + widths().right + handle, splitterWidth());

    // Back to the smaller size: still only the detail strips give.
    window.resize(1280, 800);
    drainEvents();
    EXPECT_EQ(widths().left, leftPane);
    EXPECT_EQ(widths().left + widths().right + handle, splitterWidth());

    // Tiled beside another window it may be narrower than the layout rules cover.
    const int narrow = widgets::twipsToPixels(int(0.5 * browser::resize::designWidth));
    window.resize(narrow, 600);
    drainEvents();
    // The window must take exactly the width asked for, so no minimum size of its contents may
    // hold it wider.
    EXPECT_EQ(window.width(), narrow);
}

TEST_F(PaneLayout, WholeThenSplitGivesBackTheSecondStrip)
{
    serveSchema();
    Form1& window = openBrowser();
    window.show();
    // Moves to the second strip first, so that the way back from whole screen has a choice to get
    // wrong.
    window.tbrMain_ButtonClick(Form1::MoreObjectsButton);
    window.tbrMain_ButtonClick(Form1::WholeButton);
    EXPECT_TRUE(window.tbMain2->isHidden() || !window.tbMain2->isVisible());
    window.tbrMain_ButtonClick(Form1::SplitButton);
    // Split must restore the strip that was in use, not the first one by default.
    EXPECT_TRUE(window.tbMain2->isVisible());
    EXPECT_TRUE(window.tbMain->isHidden());
}

TEST_F(BrowserWindow, LeftPaneKeepsBetweenAThirdAndTwoFifthsOfTheWidth)
{
    serveSchema();
    // The extra is the pane's width beyond 4125 twips. At 15000 twips the pane may take 4800 (32
    // %) to 6000 (40 %). 8 inches are 11520 twips, cut to 6000, which leaves 1875. 3.5 inches are
    // 5040 and fit, leaving 915. 0 is raised to 4800, leaving 675.
    struct Case {
        float inches;
        int extra;
    };
    // An inner width of 15000 twips, as the opener sized the window.
    for (const Case& c : {Case{8.0F, 1875}, Case{3.5F, 915}, Case{0.0F, 675}}) {
        Module1::settings.lefttbwidth = c.inches;
        Form1& window = openBrowser({widgets::twipsToPixels(15000), 700});
        // The size is set in whole pixels, so converting back may not give exactly 15000. The rule
        // is therefore checked for the real width, and the fixed numbers when the width comes out
        // even.
        const int innerTwips = widgets::pixelsToTwips(window.width());
        EXPECT_EQ(window.leftPaneExtra(), browser::resize::leftPaneExtra(c.inches, innerTwips));
        if (innerTwips == 15000) {
            EXPECT_EQ(window.leftPaneExtra(), c.extra);
        }
    }
}

TEST_F(BrowserWindow, ConnectionSwitchRefillsTheSchemaListFromTheNewConnection)
{
    // This reply is used up after one query, and the second one registered for the same SQL then
    // answers. The window thus sees a different schema list after the switch.
    server.on(QString::fromLatin1(usersAll)).times(1).columns({QStringLiteral("USERNAME")}).rows(
        {{QStringLiteral("HR")}, {QStringLiteral("SCOTT")}});
    // Passes false so that the usual user list is not registered in between and does not answer
    // the second query.
    serveSchema(0, false);
    server.on(QString::fromLatin1(usersAll)).columns({QStringLiteral("USERNAME")}).rows(
        {{QStringLiteral("APP")}, {QStringLiteral("BILLING")}});
    Form1& window = openBrowser();
    ASSERT_EQ(window.cmbUser->count(), 2);

    // The second connection of this test, which the server records as session 2.
    const auto other = db::Connection::create();
    other->open(QStringLiteral("Provider=msdaora;Data Source=PROD;User ID=app;Password=secret"));
    // As the main window re-targets its active browser.
    window.setUserPwd(QStringLiteral("app"), QStringLiteral("secret"), QStringLiteral("prod"));
    window.setDbc(other);
    window.setTag(QStringLiteral("2"));

    QStringList schemas;
    for (int i = 0; i < window.cmbUser->count(); ++i)
        schemas << window.cmbUser->itemText(i);
    // The old names must be gone and not just joined by the new ones, so the whole list is
    // compared.
    EXPECT_EQ(schemas, (QStringList{QStringLiteral("APP"), QStringLiteral("BILLING")}));
    EXPECT_EQ(window.cmbUser->currentText(), QStringLiteral("APP"));
    ASSERT_NE(server.lastMatching(QStringLiteral("all_users")), nullptr);
    // The names alone could come from a repeated query on the old connection. The session number
    // shows which connection was really asked.
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_users"))->session, 2);

    // The main window then hands over the schema and reloads: the lists come from the new session.
    window.setSchemaComboText(QStringLiteral("APP"));
    // Clears the queries of the switch itself, so that the next checks see just what the reload
    // sends.
    server.clearEvents();
    window.refreshAfterSwitch();
    ASSERT_FALSE(server.events().isEmpty());
    EXPECT_EQ(server.events().back().session, 2);
    // The list query carries the schema as a quoted literal, so its text shows that the schema
    // handed over was used.
    EXPECT_TRUE(server.events().back().sql.contains(QStringLiteral("'APP'")));

    // Re-binding the same connection reads nothing again.
    server.clearEvents();
    // The window must notice that the connection is the one it already has, so setting it again
    // costs no round trip.
    window.setDbc(other);
    EXPECT_TRUE(server.statements().isEmpty());
}

} // namespace
