// SPDX-License-Identifier: GPL-3.0-or-later
#include "DescribeFixture.h"

#include "describe/DescribeStrips.h"
#include "support/ServerWaitProbe.h"
#include "support/Toolbars.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/TabRows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

namespace test {
namespace {

using describe::frmObjDetail;

// The placeholders take the object name first and the owner second.
// ATableFoundShowsItsDatesAndOnlyItsColumnsTab checks exactly that order with the binds EMP,
// SCOTT.
const QString ddlDateSql = "SELECT created, last_ddl_time FROM sys.all_objects WHERE object_name = ? AND owner = ?";

// Panels are numbered from 1. The tests here read 1 for the entry count, 3 for the time, 4 for the
// date, 5 for the object's two dates and 6 for the row limit.
QString panel(const frmObjDetail& window, int number)
{
    return window.statusPanelText(number);
}

// The answer is the object name of the page in front. The Jobs tab and the empty tabs bring up a
// page with an empty name, so an empty result stands for "no detail set".
QString shownDetailSet(const frmObjDetail& window)
{
    const auto* stack = window.findChild<QStackedWidget*>("detailSets");
    return stack->currentWidget()->objectName();
}

// The whole layout is recognised by its hidden left pane. isHidden() is true only for a widget
// that is itself hidden, whereas !isVisible() would also be true while the window has not been
// shown.
bool wholeLayout(const frmObjDetail& window)
{
    return window.findChild<QWidget*>("leftPane")->isHidden();
}

// Sends a real left click to the tab's own button, so whatever a user's press sets off runs too.
// The strip is looked up by object name and tabs count from 0.
void clickTab(const frmObjDetail& window, const char* strip, int tab)
{
    QTest::mouseClick(window.findChild<widgets::TabRows*>(strip)->tabButton(tab), Qt::LeftButton);
}

// Opens describe windows against the scripted server. A test serves the lists it needs before
// calling open(), because opening already reads the list for the type word and looks for the
// object in it. Opening a name that is not listed, such as NOPE, is the usual way here to get a
// window that stays in the split layout with nothing described.
class DescribeWindow : public DescribeFixture {
protected:
    void SetUp() override
    {
        DescribeFixture::SetUp();
        scott = catalogueFor("SCOTT");
        // The rule is tied to the statement text alone, so any object asked about gets these same
        // two dates. A test that cares which object was asked for has to look at the binds.
        server.on(ddlDateSql).columns({"CREATED", "LAST_DDL_TIME"}).row({"2004-01-05 10:00:00", "2004-02-01 11:30:00"});
    }

    // The list statements for owner SCOTT. They serve both as keys for scripted answers and as the
    // statements expected to be sent.
    describe::SqlCatalogue scott;
};

// One call of open() and the state the window must be in afterwards.
struct OpenCase {
    const char* typeWord;
    const char* name;
    // Puts "Public Synonym - " into the caption whether or not the object is found, as the two
    // VIEW rows show.
    bool viaPublicSynonym;
    const char* caption; // after "SCOTT@ORCL - Browser"
    // Decides two expectations together: a found object gives the whole layout and hides the main
    // toolbar, a missing one leaves both the left pane and the toolbar in place.
    bool found;
    const char* detailSet;
    // A regular expression, or null in the rows where the object is not found and no load is
    // checked.
    const char* loadPattern; // a statement the selection handler sends
};

// The owner is passed as "scott" and one table as "emp", yet the caption, the owner box and the
// load all carry the upper-case names. A missing object still brings up the detail set of its
// type, with a caption that names no object.
TEST_F(DescribeWindow, OpeningFindsTheObjectAndDescribesItAcrossTheWindow)
{
    const OpenCase cases[] = {
        {"TABLE", "EMP", false, "  TABLE: EMP  OWNER : SCOTT", true, "tbTable", "ALL_TAB_COLUMNS col.*'EMP'"},
        {"TABLE", "emp", false, "  TABLE: EMP  OWNER : SCOTT", true, "tbTable", "ALL_TAB_COLUMNS col.*'EMP'"},
        {"TABLE", "NOPE", false, "", false, "tbTable", nullptr},
        {"VIEW", "EMP_V", true, "  Public Synonym -   VIEW: EMP_V  OWNER : SCOTT", true, "tbView",
         "ALL_TAB_COLUMNS col.*'EMP_V'"},
        {"VIEW", "NOPE", true, "  Public Synonym - ", false, "tbView", nullptr},
        {"SEQUENCE", "AAA_SEQ", false, "  SEQUENCE: AAA_SEQ  OWNER : SCOTT", true, "tbSeq",
         "ALL_SEQUENCES where sequence_name = 'AAA_SEQ'"},
        {"USER", "ALLEN", false, "  USER: ALLEN  OWNER : SCOTT", true, "tbUser", "dba_users a.*'ALLEN'"},
        {"DATABASE LINK", "AAA.WORLD", false, "  DATABASE LINK: AAA.WORLD  OWNER : SCOTT", true, "tbDblnk",
         "ALL_DB_LINKS.*'AAA.WORLD'"},
    };
    serveList(scott.tableListSql, {"DEPT", "EMP"}, "PARTITIONED", {"NO", "NO"});
    serveList(scott.viewListSql, {"EMP_V"}, "STATUS", {"VALID"});
    serveList(scott.sequenceListSql, {"AAA_SEQ", "B_SEQ"});
    serveList(scott.userListSql, {"ALLEN", "SCOTT"});
    serveList(scott.dbLinkListSql, {"AAA.WORLD", "B.WORLD"}, "STATUS", {"SCOTT", "PUBLIC"});
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(std::string(c.typeWord) + " " + c.name);
        // The event log keeps growing over the loop, so the position is noted before each open.
        // Only statements sent after it count for this case.
        const qsizetype from = server.events().size();
        frmObjDetail* window = open("scott", c.name, c.typeWord, c.viaPublicSynonym);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "SCOTT@ORCL - Browser" + QString::fromLatin1(c.caption));
        EXPECT_EQ(wholeLayout(*window), c.found);
        EXPECT_EQ(window->findChild<QToolBar*>("tbrMain")->isHidden(), c.found);
        EXPECT_EQ(shownDetailSet(*window), c.detailSet);
        EXPECT_EQ(window->findChild<QComboBox*>("cmbUser")->currentText(), "SCOTT");
        if (c.loadPattern) {
            // The statements are joined with line breaks, which a dot does not match by default. A
            // pattern such as ALL_TAB_COLUMNS col.*'EMP' therefore has to be met within one line
            // and cannot be pieced together from two statements.
            const QStringList sent = statementsSince(from);
            EXPECT_TRUE(sent.join('\n').contains(QRegularExpression(QString::fromLatin1(c.loadPattern))))
                << sent.join("\n").toStdString();
        }
        // This holds for the NOPE rows too: an object that is not in the list is not announced
        // with a message.
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("\n").toStdString();
    }
}

TEST_F(DescribeWindow, ATableFoundShowsItsDatesAndOnlyItsColumnsTab)
{
    serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
    // Noted before the open, because the load counted at the end is part of opening.
    const qsizetype from = server.events().size();
    frmObjDetail* window = open("SCOTT", "EMP", "TABLE");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(panel(*window, 5), "Created: 2004-01-05 10:00:00    Last DDL: 2004-02-01 11:30:00");
    // The label's width only means something once the window is exposed and laid out, so the text
    // check above can come before show() but the width check below cannot.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const auto* dateLabel = window->findChild<QLabel*>("StatusBar1Panel5");
    ASSERT_NE(dateLabel, nullptr);
    // The status bar lays its panels out again once the dates' text is in: look after that.
    const auto wholeText = [](const QLabel& label) {
        // Compares the room inside the label with the width its text needs in the label's font.
        // The text itself is no proof, because a label that is too narrow still returns its full
        // text.
        return label.contentsRect().width() >= label.fontMetrics().horizontalAdvance(label.text());
    };
    EXPECT_TRUE(waitFor([&] { return wholeText(*dateLabel); }))
        << "both dates are readable in full: " << dateLabel->contentsRect().width() << " px";
    const FakeEvent* dates = server.lastMatching("all_objects WHERE object_name");
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->binds, (QVariantList{"EMP", "SCOTT"}));
    const QStringList sent = statementsSince(from);
    // Opening reads the columns exactly once. The index and privilege reads checked below must be
    // absent, so a found table costs one detail load and not one for each tab.
    EXPECT_EQ(sent.filter("SYS.ALL_TAB_COLUMNS").size(), 1);
    EXPECT_TRUE(sent.filter("ALL_IND_COLUMNS").isEmpty());
    EXPECT_TRUE(sent.filter("ALL_TAB_PRIVS").isEmpty());
}

// At the window's fixed size each status panel shows its whole text: the count, the clock, the
// date, the object's two dates and the row limit.
TEST_F(DescribeWindow, EveryStatusPanelShowsItsWholeTextAtTheWindowsSize)
{
    serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
    frmObjDetail* window = open("SCOTT", "EMP", "TABLE");
    ASSERT_NE(window, nullptr);
    // Set before the activation event further down, since that event makes the window write the
    // limit into panel 6. 10000 is the largest limit shown as a number; 10001 already reads "All
    // records".
    Module1::rowLimit = 10000;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The event is sent straight to the window, so the test does not depend on the window system
    // giving it the focus.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    drainEvents();
    EXPECT_EQ(panel(*window, 6), "Records: 10000");
    for (int number = 1; number <= 6; ++number) {
        const auto* label = window->findChild<QLabel*>(QStringLiteral("StatusBar1Panel%1").arg(number));
        ASSERT_NE(label, nullptr);
        // All six panels must be at least as wide as their text in their own font. On a failure
        // the panel number and its text are printed.
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
            << number << ": " << label->text().toStdString();
    }
}

// Type words are compared with case: "table" is refused although "TABLE" opens a window. A refusal
// returns null and shows one message.
TEST_F(DescribeWindow, ATypeWordOutsideTheTableOpensNothing)
{
    for (const char* word : {"JAVA CLASS", "table", "QUEUE"}) {
        // Messages gather over the loop, so they are cleared for each word; otherwise the count of
        // one below would fail from the second word on.
        ui.clear();
        EXPECT_EQ(open("SCOTT", "Hello", word), nullptr) << word;
        ASSERT_EQ(ui.shown().size(), 1) << word;
        EXPECT_EQ(ui.shown().front().text, "Unable to identify the object");
        EXPECT_EQ(ui.shown().front().title, "Tavik: Sql Windown Message");
    }
    // Checked once after the loop, so it covers all three words: the refusal comes before anything
    // is sent to the server.
    EXPECT_TRUE(server.statements().isEmpty());
}

// Both windows read the same table list and share the editor's connection, but each keeps its own
// object and caption, and closing one must not touch the other.
TEST_F(DescribeWindow, TwoDescribesOpenTwoIndependentWindows)
{
    serveList(scott.tableListSql, {"DEPT", "EMP"}, "PARTITIONED", {"NO", "YES"});
    frmObjDetail* first = open("SCOTT", "EMP", "TABLE");
    frmObjDetail* second = open("SCOTT", "DEPT", "TABLE");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->windowTitle().endsWith("TABLE: EMP  OWNER : SCOTT"));
    EXPECT_TRUE(second->windowTitle().endsWith("TABLE: DEPT  OWNER : SCOTT"));
    first->close();
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(conn->isOpen()); // closing leaves the editor's connection alone
    // Closing must not end the user's transaction in either direction, as the connection also
    // carries the editor's pending work.
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit) + server.count(FakeEvent::Kind::Rollback), 0);
}

// Needs no window, since the mapping is a plain function from text to picture number. Case matters
// for some words and not for others: "temporary" and "Undo" are matched in any of the spellings
// given, while "valid" and "public" fall through to 0, the result for text without a picture.
// PUBLIC and PERMANENT share picture 8.
TEST(DescribeIcons, EachStatusValueHasItsPicture)
{
    const std::pair<const char*, int> cases[] = {
        {"VALID", 1},     {"INVALID", 2},  {"PUBLIC", 8},      {"P", 5},      {"R", 6},    {"U", 7},
        {"PERMANENT", 8}, {"temporary", 9}, {"Undo", 10},      {"C", 0},      {"SCOTT", 0}, {"valid", 0},
        {"", 0},          {"ENABLED", 0},  {"public", 0},
    };
    for (const auto& [status, picture] : cases)
        EXPECT_EQ(describe::describeStatusImage(status), picture) << status;
    // The partitioned flag has its own mapping: "yes" gives 3 even in lower case, while "NO" and
    // an empty text give 0.
    EXPECT_EQ(describe::describePartitionedImage("yes"), 3);
    EXPECT_EQ(describe::describePartitionedImage("NO"), 0);
    EXPECT_EQ(describe::describePartitionedImage(""), 0);
}

// Follows the status texts of two lists through to their icons. The object opened does not exist,
// so the window stays in the split layout and the test can move on to the second strip.
TEST_F(DescribeWindow, ListsShowTheirPicturesAndTheirCount)
{
    serveList(scott.tableListSql, {"DEPT", "EMP"}, "PARTITIONED", {"YES", "NO"});
    serveList(scott.constraintListSql, {"CK_SAL", "FK_DEPT", "PK_EMP"}, "STATUS", {"C", "R", "P"});
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    auto* lstTab = window->findChild<widgets::ListView*>("lstTab");
    ASSERT_EQ(lstTab->itemCount(), 2);
    // DEPT is served with YES and gets picture 3; EMP is served with NO and gets 0.
    EXPECT_EQ(widgets::ListView::itemSmallIcon(lstTab->item(0)), 3);
    EXPECT_EQ(widgets::ListView::itemSmallIcon(lstTab->item(1)), 0);
    EXPECT_EQ(panel(*window, 1), "Total = 2");

    // This press replaces the first strip of type tabs with tbMain2, so it has to come before the
    // click on that strip.
    window->tbrMain_ButtonClick(frmObjDetail::MoreObjectsButton);
    clickTab(*window, "tbMain2", 5);
    auto* lstConstraint = window->findChild<widgets::ListView*>("lstConstraint");
    ASSERT_EQ(lstConstraint->itemCount(), 3);
    // The three constraints are served with C, R and P, which map to 0, 6 and 5. The rows keep the
    // order in which the server returned them.
    EXPECT_EQ(widgets::ListView::itemSmallIcon(lstConstraint->item(0)), 0);
    EXPECT_EQ(widgets::ListView::itemSmallIcon(lstConstraint->item(1)), 6);
    EXPECT_EQ(widgets::ListView::itemSmallIcon(lstConstraint->item(2)), 5);
    EXPECT_EQ(shownDetailSet(*window), "tbConstraint");
    // The count panel follows the tab in front: it read 2 for the tables and now reads 3 for the
    // constraints.
    EXPECT_EQ(panel(*window, 1), "Total = 3");
}

// An empty result is a normal answer: the list is empty, the total reads 0 and not blank, and
// since EMP cannot be found the window keeps its split layout.
TEST_F(DescribeWindow, AnOwnerWithoutTablesShowsAnEmptyListAndZero)
{
    serveList(catalogueFor("NOBODY").tableListSql, {}, "PARTITIONED", {});
    frmObjDetail* window = open("NOBODY", "EMP", "TABLE");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<widgets::ListView*>("lstTab")->itemCount(), 0);
    EXPECT_EQ(panel(*window, 1), "Total = 0");
    EXPECT_FALSE(wholeLayout(*window));
}

// Tab 10 fills a list but has no detail page; tab 14 has neither.
TEST_F(DescribeWindow, JobsAndTheEmptyTabsShowNoDetailSet)
{
    serveList(scott.jobListSql, {"42", "7"});
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    window->tbrMain_ButtonClick(frmObjDetail::MoreObjectsButton);
    auto* strip = window->findChild<widgets::TabRows*>("tbMain2");
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FALSE(window->findChild<widgets::TabRows*>("tbMain")->isVisible());

    QTest::mouseClick(strip->tabButton(10), Qt::LeftButton);
    EXPECT_EQ(strip->tabText(10), "Jobs");
    EXPECT_EQ(shownDetailSet(*window), "");
    EXPECT_EQ(window->findChild<QListWidget*>("lstJobs")->count(), 2);
    EXPECT_EQ(panel(*window, 1), "Total = 2");

    // Taken after the Jobs list was read, so the check below sees only what the click on tab 14
    // sends, which must be nothing. The two job entries also stay in their list.
    const qsizetype from = server.events().size();
    QTest::mouseClick(strip->tabButton(14), Qt::LeftButton);
    EXPECT_EQ(strip->tabText(14), "Tab 14");
    EXPECT_EQ(shownDetailSet(*window), "");
    EXPECT_TRUE(statementsSince(from).isEmpty());
    EXPECT_EQ(window->findChild<QListWidget*>("lstJobs")->count(), 2);
}

// Bringing the tab to the front shows its detail page but sends no Java statement. The list is
// read when a kind is picked in the combo box.
TEST_F(DescribeWindow, TheJavaTabListsNothingUntilAKindIsChosen)
{
    serveList(scott.javaDataListSql, {"Blob1"});
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    const qsizetype from = server.events().size();
    clickTab(*window, "tbMain", 11);
    EXPECT_EQ(shownDetailSet(*window), "tbJavaClass");
    EXPECT_EQ(window->findChild<QListWidget*>("lstJavaClass")->count(), 0);
    EXPECT_TRUE(statementsSince(from).filter("JAVA").isEmpty());

    auto* kind = window->findChild<QComboBox*>("cmbJavaType");
    kind->setCurrentIndex(1);
    // QComboBox emits activated() only when the user picks an entry, not on setCurrentIndex(), so
    // the signal is raised by hand to reach the handler.
    emit kind->activated(1);
    EXPECT_EQ(window->findChild<QListWidget*>("lstJavaClass")->count(), 1);
    EXPECT_EQ(server.statements().last(), scott.javaDataListSql);
}

// The object asked for is the very last of 40000 entries, so the whole layout and the caption are
// proof that the fill and the search both got to the end. The count is also beyond 32767, the top
// of a signed 16-bit number.
TEST_F(DescribeWindow, ALongListFillsWhole)
{
    QStringList names;
    // The number is padded to five digits, so 7 becomes SEQ_00007 and the last entry is SEQ_39999.
    for (int i = 0; i < 40000; ++i)
        names << QStringLiteral("SEQ_%1").arg(i, 5, 10, QLatin1Char('0'));
    serveList(scott.sequenceListSql, names);
    frmObjDetail* window = open("SCOTT", "SEQ_39999", "SEQUENCE");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QListWidget*>("lstSeq")->count(), 40000);
    EXPECT_TRUE(wholeLayout(*window)); // the last entry was found
    EXPECT_TRUE(window->windowTitle().endsWith("SEQUENCE: SEQ_39999  OWNER : SCOTT"));
}

// Editing the owner's text changes nothing by itself: SCOTT's single table stays listed until
// Refresh, which then reads ALLEN's three.
TEST_F(DescribeWindow, TypingAnOwnerTakesEffectAtTheNextRefresh)
{
    serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
    serveList(catalogueFor("ALLEN").tableListSql, {"A1", "A2", "A3"}, "PARTITIONED", {"NO", "NO", "NO"});
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    auto* owner = window->findChild<QComboBox*>("cmbUser");
    owner->setEditText("ALLEN");
    EXPECT_EQ(window->findChild<widgets::ListView*>("lstTab")->itemCount(), 1);
    window->tbrMain_ButtonClick(frmObjDetail::RefreshButton);
    EXPECT_EQ(window->findChild<widgets::ListView*>("lstTab")->itemCount(), 3);
}

// Walks from the first state through split, whole, refresh and split again. The layout buttons act
// as a pair: the one in force is checked and disabled, the other stays free to press.
TEST_F(DescribeWindow, WholeAndSplitLayoutsKeepTheStripAndTheType)
{
    serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
    serveList(scott.viewListSql, {"EMP_V"}, "STATUS", {"VALID"});
    frmObjDetail* window = open("SCOTT", "NOPE", "VIEW");
    ASSERT_NE(window, nullptr);
    window->resize(window->size());
    test::drainEvents();
    auto* details = window->findChild<QStackedWidget*>("detailSets");
    auto* tbMain = window->findChild<widgets::TabRows*>("tbMain");
    auto* tbMain2 = window->findChild<widgets::TabRows*>("tbMain2");
    auto* whole = window->findChild<QAction*>("tbrMainButton5");
    auto* split = window->findChild<QAction*>("tbrMainButton6");
    // At first neither layout button is pressed and both can be used.
    EXPECT_TRUE(whole->isEnabled() && split->isEnabled());
    EXPECT_FALSE(whole->isChecked() || split->isChecked());

    // "Spit screen" before "Whole" keeps the one strip shown.
    window->tbrMain_ButtonClick(frmObjDetail::SplitButton);
    EXPECT_TRUE(tbMain->isVisible());
    EXPECT_FALSE(tbMain2->isVisible());
    // The reference for the end of the test, where the detail area must come back to exactly this
    // rectangle after having been widened.
    const QRect splitRect = details->geometry();

    window->tbrMain_ButtonClick(frmObjDetail::WholeButton);
    // Layout changes are carried out by posted events, so these have to run before the geometry is
    // read.
    test::drainEvents();
    EXPECT_TRUE(whole->isChecked() && !whole->isEnabled());
    EXPECT_TRUE(split->isEnabled() && !split->isChecked());
    EXPECT_FALSE(tbMain->isVisible() || tbMain2->isVisible());
    // With the left pane gone the detail area starts at the left edge and is wider than it was in
    // the split layout. Both type strips are out of sight as well.
    EXPECT_EQ(details->geometry().left(), 0);
    EXPECT_GT(details->geometry().width(), splitRect.width());
    // Refresh in the whole layout keeps the type shown.
    window->tbrMain_ButtonClick(frmObjDetail::RefreshButton);
    EXPECT_EQ(shownDetailSet(*window), "tbView");

    window->tbrMain_ButtonClick(frmObjDetail::SplitButton);
    test::drainEvents();
    EXPECT_TRUE(tbMain->isVisible());
    EXPECT_FALSE(tbMain2->isVisible());
    EXPECT_EQ(details->geometry(), splitRect);
    EXPECT_TRUE(split->isChecked() && !split->isEnabled());
}

// The two grids of the queue page share its width side by side, without a gap or an overlap.
TEST_F(DescribeWindow, TheQueueDetailHalvesMeet)
{
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    window->tbrMain_ButtonClick(frmObjDetail::MoreObjectsButton);
    clickTab(*window, "tbMain2", 3);
    test::drainEvents();
    auto* queue = window->findChild<widgets::FlexGrid*>("msfgQueueDetail");
    auto* table = window->findChild<widgets::FlexGrid*>("msfgQTDetail");
    ASSERT_TRUE(queue->isVisible() && table->isVisible());
    // QRect::right() is the last pixel inside the rectangle, hence the plus one: a grid at 0 with
    // width 100 has right() 99 and its neighbour must start at 100.
    EXPECT_EQ(queue->geometry().right() + 1, table->geometry().left());
    // An odd width cannot be halved evenly, so one pixel of difference is allowed: 201 gives 100
    // and 101.
    EXPECT_LE(std::abs(queue->width() - table->width()), 1);
    EXPECT_EQ(queue->geometry().top(), table->geometry().top());
}

// The rows mark the limits of the panel's text: 0 and anything above 10000 read "All records",
// values between show as numbers, with 10000 itself still a number.
TEST_F(DescribeWindow, ActivationSwitchesTheSqlMenuOffAndShowsTheRowLimit)
{
    const std::pair<qint32, const char*> cases[] = {
        {0, "All records"}, {500, "Records: 500"}, {10000, "Records: 10000"}, {10001, "All records"}};
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    for (const auto& [limit, text] : cases) {
        // Switched back on in each round, so every activation has to turn it off again and a
        // single success cannot carry the later rounds.
        mainWindow.sqlMenuEnabled = true;
        Module1::rowLimit = limit;
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activate);
        EXPECT_FALSE(mainWindow.sqlMenuEnabled);
        EXPECT_EQ(panel(*window, 6), text);
    }
    // The limit is shared through Module1 and not kept per window, so setting it on one window
    // changes the common value.
    window->setMaxRec(250);
    EXPECT_EQ(Module1::rowLimit, 250);
}

TEST_F(DescribeWindow, EveryToolbarShowsAllItsButtonsAsPicturesWithTooltips)
{
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        test::bringForward(*bar);
        // The names of the buttons out of sight are joined and compared with an empty text, so a
        // failure lists the missing buttons and not only their number.
        EXPECT_EQ(test::buttonsOutOfSight(*bar).join(", ").toStdString(), "") << bar->objectName().toStdString();
        for (QAction* action : bar->actions()) {
            // Separators are actions too, but have neither picture nor tooltip to check.
            if (action->isSeparator())
                continue;
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
            EXPECT_FALSE(action->toolTip().isEmpty()) << action->objectName().toStdString();
        }
    }
}

// The sixteen tabs must stand in four rows, each button lying wholly inside the strip and wider
// than its text.
TEST_F(DescribeWindow, TheTypeTabsStandInRowsAllInSight)
{
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    test::drainEvents();
    auto* strip = window->findChild<widgets::TabRows*>("tbMain");
    ASSERT_EQ(strip->count(), 16);
    // Collects the distinct top edges of the buttons; the size of the set is the number of rows.
    QSet<int> rows;
    for (int tab = 0; tab < strip->count(); ++tab) {
        const QAbstractButton* button = strip->tabButton(tab);
        EXPECT_TRUE(button->isVisible());
        // The button's rectangle is mapped into the strip's coordinates first, as its own position
        // is relative to its parent widget.
        EXPECT_TRUE(strip->rect().contains(QRect(button->mapTo(strip, QPoint()), button->size())))
            << strip->tabText(tab).toStdString();
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width())
            << strip->tabText(tab).toStdString();
        rows.insert(button->y());
    }
    EXPECT_EQ(rows.size(), 4);
    EXPECT_EQ(strip->tabText(12), "Mat View");
}

TEST_F(DescribeWindow, TheStatusBarShowsTheTimeAndTheDate)
{
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    // The panel is read back with the locale and short format it is expected to be written in, so
    // the test works under different regional settings.
    const QTime shown = QLocale().toTime(panel(*window, 3), QLocale::ShortFormat);
    ASSERT_TRUE(shown.isValid()) << panel(*window, 3).toStdString();
    // A short time format normally leaves out the seconds, so the time read back can trail the
    // clock by up to 59 seconds. The tolerance of 120 also leaves room for a slow run.
    EXPECT_LE(std::abs(shown.secsTo(QTime::currentTime())), 120);
    EXPECT_EQ(QLocale().toDate(panel(*window, 4), QLocale::ShortFormat), QDate::currentDate());
}

TEST_F(DescribeWindow, CtrlCCopiesTheSelectionAsPlainTextAndNothingElseDoes)
{
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    auto* pane = window->findChild<QTextEdit*>("txtProcedureCode");
    pane->setPlainText("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;");
    QTextCursor cursor = pane->textCursor();
    // "CREATE OR REPLACE " is 18 characters long, so positions 18 to 27 hold the nine letters of
    // PROCEDURE.
    cursor.setPosition(18);
    cursor.setPosition(27, QTextCursor::KeepAnchor);
    pane->setTextCursor(cursor);
    QClipboard* clipboard = QApplication::clipboard();

    // A marker text: as long as it is still there, no key pressed since has written to the
    // clipboard.
    clipboard->setText("before");
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(), "before");
    QTest::keyClick(pane, Qt::Key_Right);
    EXPECT_EQ(clipboard->text(), "before");

    // The Right key dropped the selection, so it is set again before the real copy.
    pane->setTextCursor(cursor);
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "PROCEDURE");
    // A QTextEdit by itself also offers HTML when copying. Here only the plain text may arrive, so
    // pasting brings no fonts or colours along.
    EXPECT_FALSE(clipboard->mimeData()->hasHtml());
}

// No leaves the window open and Yes closes it. The same button is pressed twice with the answer
// queued before each press.
TEST_F(DescribeWindow, CloseAsksFirst)
{
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    ui.answerNext(platform::ui::Answer::No);
    window->tbrMain_ButtonClick(frmObjDetail::CloseButton);
    EXPECT_TRUE(window->isVisible());
    ui.answerNext(platform::ui::Answer::Yes);
    window->tbrMain_ButtonClick(frmObjDetail::CloseButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ui.shown().last().text, "Are you sure you want to close the browser?");
    EXPECT_EQ(ui.shown().last().title, "Close browser");
}

// The menu belongs to the main window, which learns from the describe window which table is meant
// and which connection to use: the selected name and the connection the window was opened on.
TEST_F(DescribeWindow, ARightClickOnTheTableListPopsUpTheTableMenuForThisWindow)
{
    serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    auto* lstTab = window->findChild<widgets::ListView*>("lstTab");
    lstTab->setCurrentItem(lstTab->item(0));
    const QPoint at = lstTab->visualItemRect(lstTab->item(0)).center();
    // visualItemRect() gives viewport coordinates, so the click has to go to the viewport and not
    // to the list widget itself.
    QTest::mouseClick(lstTab->viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(mainWindow.tableMenuTargets, QStringList{"EMP"});
    EXPECT_EQ(window->selectedTableName(), "EMP");
    EXPECT_EQ(window->schemaConnection(), conn);
}

// Opening sends no comment read of its own that would spoil the count: the single statement found
// at the end stands for the open and all the mouse moves together.
TEST_F(DescribeWindow, TheTableCommentIsReadOncePerItemAndFill)
{
    serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
    // The row exists but its comment is null, which must turn into the text "No comments
    // available" and not an empty tooltip.
    server.on("SELECT comments FROM sys.all_tab_comments WHERE owner = ? AND table_name = ?")
        .columns({"COMMENTS"})
        .row({QVariant()});
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    auto* lstTab = window->findChild<widgets::ListView*>("lstTab");
    const QPoint at = lstTab->visualItemRect(lstTab->item(0)).center();
    // Three moves one pixel apart stay on the same item. A read for each move would show up as
    // three statements.
    for (int i = 0; i < 3; ++i)
        QTest::mouseMove(lstTab->viewport(), at + QPoint(i, 0));
    test::drainEvents();
    EXPECT_EQ(lstTab->toolTip(), "No comments available");
    EXPECT_EQ(server.statements().filter("all_tab_comments").size(), 1);
}

} // namespace
// The list read is held by the server until it is cancelled. The click on the tab must leave the
// window responsive, and Stop must end the read with an empty list and a single message.
TEST_F(DescribeWindow, AListFillTheServerHoldsKeepsTheWindowTurningAndStopEndsIt)
{
    serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
    server.on(scott.constraintListSql).waitForCancel();
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    window->show();
    auto* bar = window->findChild<QToolBar*>("tbrMain");
    test::clickButton(*bar, *bar->findChild<QAction*>("tbrMainButton2"));
    auto* tabs = window->findChild<widgets::TabRows*>("tbMain2");
    ASSERT_NE(tabs, nullptr);
    // The click is handed over as a callable because it does not return until the held statement
    // has been stopped.
    test::expectHeldUntilStop([&] { QTest::mouseClick(tabs->tabButton(5), Qt::LeftButton); });
    EXPECT_EQ(window->findChild<widgets::ListView*>("lstConstraint")->itemCount(), 0);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith("The statement was cancelled.")) << ui.messages()[0].toStdString();
}

// A compile that waits on a unit in use: the window turns, Stop ends it with the cancel shown.
TEST_F(DescribeWindow, ARecompileTheServerHoldsKeepsTheWindowTurningAndStopEndsIt)
{
    serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
    serveList(scott.procedureListSql, {"RAISE_SAL"}, "STATUS", {"INVALID"});
    // The rule must carry the statement as it is sent, including the double spaces around the
    // name.
    server.on("ALTER PROCEDURE  SCOTT.RAISE_SAL  COMPILE").waitForCancel();
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    window->show();
    QTest::mouseClick(window->findChild<widgets::TabRows*>("tbMain")->tabButton(9), Qt::LeftButton);
    auto* procedures = window->findChild<widgets::ListView*>("lstProcedure");
    ASSERT_EQ(procedures->itemCount(), 1);
    QTest::mouseClick(procedures->viewport(), Qt::LeftButton, {},
                      procedures->visualItemRect(procedures->item(0)).center());
    // Lets the work set off by selecting the procedure finish, so that the clear below removes its
    // messages and only those of the recompile are counted.
    test::drainEvents();
    ui.clear();
    ui.answerNext(platform::ui::Answer::Yes);
    auto* bar = window->findChild<QToolBar*>("tbrProcedure");
    ASSERT_NE(bar, nullptr);
    test::expectHeldUntilStop([&] { test::clickButton(*bar, *bar->findChild<QAction*>("tbrProcedureButton5")); });
    // The cancelled compile was sent once and is not tried again. Of the two messages one is the
    // question and the other the cancel.
    EXPECT_EQ(server.statements().filter("ALTER PROCEDURE").size(), 1);
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[0], "Recompile PROCEDURE  SCOTT.RAISE_SAL?");
    EXPECT_TRUE(ui.messages()[1].startsWith("The statement was cancelled.")) << ui.messages()[1].toStdString();
    EXPECT_TRUE(window->isVisible());
}

// Covers a load started by a click in the list, as opposed to a list fill or a compile.
TEST_F(DescribeWindow, ADetailLoadTheServerHoldsKeepsTheWindowTurningAndStopEndsIt)
{
    serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
    server.onRegex("all_tab_columns").waitForCancel();
    // NOPE is opened on purpose: opening EMP would describe it at once and run into the held
    // statement before the probe is watching.
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    window->show();
    test::drainEvents();
    auto* tables = window->findChild<widgets::ListView*>("lstTab");
    const QRect emp = tables->visualItemRect(tables->item(0));
    test::expectHeldUntilStop([&] { QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, emp.center()); });
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith("The statement was cancelled.")) << ui.messages()[0].toStdString();
}

} // namespace test
