// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/DetailLoader.h"
#include "browser/DetailPanes.h"
#include "browser/ImageList4.h"

#include "core/Sorting.h"
#include "core/StartupSettings.h"
#include "db/Connection.h"
#include "platform/CodeEditor.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"

#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace browser;
using widgets::FlexGrid;

namespace {

// The grids that never sorted on a header press.
const QSet<QString> nonSortingGrids = {"msfgIndexTableDetail", "msfgTabHist", "msfgExtTabLoc", "msfgExtTabDtl",
                                       "msfgQueTabDtl",        "msfgJobDtl",  "msfgJobRun"};

// This list is both looked up name by name and counted against codePanes(), so a pane added to the
// window without its name here fails the size check even though each lookup still succeeds.
const QStringList codePaneNames = {"txtProc",          "txtTabScript", "txtTTrig2",   "txtViewScript", "rtbSynCode",
                                   "txtTrig",          "txtMVDefn",    "txtTypeSpec", "txtTypeBody",
                                   "txtProcedureCode", "txtPackage",   "txtPackageBody", "txtSeqDDL", "txtJavaCode"};

// Reads one column top to bottom in its present order, starting at fixedRows() so that header text
// never enters a comparison.
QStringList column(const FlexGrid& grid, int col)
{
    QStringList texts;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        texts << grid.textMatrix(r, col);
    return texts;
}

// Numbers in column 0 and words in column 1 under a header row.
void fillSample(FlexGrid& grid)
{
    grid.setFixedCols(0);
    grid.setCols(2);
    // One header row plus three data rows, which is why the loop below writes to i + 1.
    grid.setRows(4);
    grid.setFixedRows(1);
    // The starting order is chosen so that a sort must show. By value the numbers run 9, 10, 100,
    // as text 10, 100, 9, and neither of these nor its reverse equals 10, 9, 100.
    const QStringList numbers = {"10", "9", "100"};
    const QStringList words = {"pear", "Apple", "fig"};
    for (int i = 0; i < 3; ++i) {
        grid.setTextMatrix(i + 1, 0, numbers[i]);
        grid.setTextMatrix(i + 1, 1, words[i]);
    }
}

// A real press at a point of the grid's cell area (viewport pixels).
void pressCells(FlexGrid& grid, const QPoint& viewportPos)
{
    // QTest sends the event straight to the widget it is given, without looking for a child under
    // the point. The target is therefore found first, and childAt() needs the point in the grid's
    // coordinates instead of the viewport's.
    const QPoint inGrid = grid.viewport()->mapTo(&grid, viewportPos);
    QWidget* target = grid.childAt(inGrid);
    if (!target)
        target = grid.viewport();
    // The point is converted once more, because mouseClick() expects it relative to the widget
    // that receives it.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&grid, inGrid));
}

// True when the named control sits at any depth inside the given page of the strip. A missing
// strip or control gives false, but the page must exist, because QTabWidget::widget() returns null
// for an index out of range.
bool onPage(const DetailPanes& panes, const char* strip, int page, const char* control)
{
    const QTabWidget* tabs = panes.strip(QLatin1String(strip));
    const QWidget* widget = panes.findChild<QWidget*>(QLatin1String(control));
    return tabs && widget && tabs->widget(page)->isAncestorOf(widget);
}

// The sort order and the dba setting are globals that outlive a test, so the fixture puts them
// back around each one. The panes are built anew per test and have no connection or loader until a
// test supplies them.
class DetailPanesTest : public ::testing::Test {
protected:
    // With 1 the first header press sorts ascending and leaves 2 behind, so tests that check an
    // exact order depend on this start value.
    void SetUp() override { Module1::gridSortOrder = 1; }
    void TearDown() override
    {
        Module1::gridSortOrder = 1;
        // Tests that look up indexes switch this to 1 to reach the DBA_ views, and the next test
        // must not inherit that.
        Module1::settings.dba = 0;
    }

    DetailPanes panes;
};

// The panes on the fake server, with the table strip shown and the schema SCOTT.
class RowClicks : public DetailPanesTest {
protected:
    void SetUp() override
    {
        DetailPanesTest::SetUp();
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=TEST;Uid=scott;Pwd=tiger"));
        // Drops whatever opening the connection recorded, so that statements() later holds just
        // what a click caused.
        server.clearEvents();
        panes.setConnection(conn);
        panes.setLoader(&loader);
        // The lambda reads the member each time it is called, so a test can assign schema after
        // SetUp and the next click uses the new value.
        panes.setSchemaSource([this] { return schema; });
        panes.resize(900, 600);
        panes.showStripFor(ObjectType::Table);
        panes.show();
        // Clicks are aimed by pixel position, which needs a window that is really on screen. A
        // failed assertion here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panes));
    }

    // Shows the tab and clicks a data row of the grid.
    void clickRow(const char* gridName, int tab, int row)
    {
        // The tab has to be in front and its pending layout events handled before the row position
        // is read, otherwise the click could be aimed at stale coordinates.
        panes.strip("tbTable")->setCurrentIndex(tab);
        FlexGrid* grid = panes.grid(QLatin1String(gridName));
        QCoreApplication::processEvents();
        // Three pixels in from the cell's top and left edges, to land inside the cell and not on
        // its border.
        const int y = grid->rowViewportPosition(row) + 3;
        pressCells(*grid, QPoint(grid->columnViewportPosition(0) + 3, y));
    }

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    StandInDetailLoader loader;
    QString schema = QStringLiteral("SCOTT");
};

} // namespace

TEST_F(DetailPanesTest, EveryDetailStripExistsWithItsTabs)
{
    const QList<QTabWidget*> strips = panes.detailStrips();
    // One strip per entry of kObjectTypes. The loop then checks that looking a strip up by name
    // and by type leads to the same widget.
    ASSERT_EQ(strips.size(), kObjectTypeCount);
    for (const ObjectTypeInfo& info : kObjectTypes) {
        SCOPED_TRACE(info.detailStrip);
        QTabWidget* strip = panes.strip(QLatin1String(info.detailStrip));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(panes.stripFor(info.type), strip);
        EXPECT_GE(strip->count(), 1);
    }
    const QTabWidget* table = panes.strip("tbTable");
    ASSERT_EQ(table->count(), 13);
    EXPECT_EQ(table->tabText(0), "Column");
    EXPECT_EQ(table->tabText(8), "Trigger");
    EXPECT_EQ(table->tabText(12), "Histogr");
    EXPECT_EQ(panes.strip("tbPkgSpecDetail")->tabText(1), "Package Body");
    EXPECT_EQ(panes.strip("SSTab1")->tabText(0), "Type Specification");
    EXPECT_EQ(panes.strip("tbSeq")->tabText(1), "Granted To");
}

TEST_F(DetailPanesTest, EveryGridPaneAndPlaceholderExistsWhereItBelongs)
{
    const QList<FlexGrid*> grids = panes.grids();
    EXPECT_EQ(grids.size(), 74);
    QSet<QString> names;
    for (const FlexGrid* grid : grids)
        names.insert(grid->objectName());
    // The set drops duplicates, so 74 names for 74 grids proves that no two share a name and that
    // a lookup by name is unambiguous.
    EXPECT_EQ(names.size(), 74);
    EXPECT_TRUE(names.contains(nonSortingGrids));

    for (const QString& name : codePaneNames)
        EXPECT_NE(panes.codePane(name), nullptr) << name.toStdString();
    // The loop above proves that the listed panes exist, and the count proves that there are no
    // others.
    EXPECT_EQ(panes.codePanes().size(), codePaneNames.size());
    for (const char* name : {"TableDataGrid", "ViewDataGrid", "SynDataDataGrid", "DataGridMVData"})
        EXPECT_NE(panes.dataGrid(QLatin1String(name)), nullptr) << name;
    // msfgIndex exists, but as a FlexGrid, so the data grid lookup must not return it.
    EXPECT_EQ(panes.dataGrid("msfgIndex"), nullptr);
    ASSERT_NE(panes.richTextBox(), nullptr);
    EXPECT_EQ(panes.richTextBox()->objectName(), "rtbIdxText");
    ASSERT_NE(panes.chart(), nullptr);
    ASSERT_NE(panes.packageMemberList(), nullptr);
    EXPECT_EQ(panes.packageMemberList()->smallIconCount(), ImageList4::count);

    EXPECT_TRUE(onPage(panes, "tbTable", 1, "msfgIndexTableDetail"));
    EXPECT_TRUE(onPage(panes, "tbTable", 3, "TableDataGrid"));
    EXPECT_TRUE(onPage(panes, "tbTable", 8, "txtTTrig2"));
    // This and the next line find the same widget under two strips, which can hold only if one
    // strip is nested inside a page of the other.
    EXPECT_TRUE(onPage(panes, "tbPackage", 0, "txtPackageBody"));
    EXPECT_TRUE(onPage(panes, "tbPkgSpecDetail", 1, "txtPackageBody"));
    EXPECT_TRUE(onPage(panes, "tbOperator", 0, "msfgOperArg"));
    EXPECT_TRUE(onPage(panes, "tbQueue", 0, "msfgQTDetail"));
    EXPECT_TRUE(onPage(panes, "tbUser", 2, "cht"));
    EXPECT_TRUE(onPage(panes, "tbInd", 3, "rtbIdxText"));

    // Name/value grids are laid out for them; the link and rollback segment ones without a fixed name column.
    EXPECT_EQ(panes.grid("msfgTableStat")->cols(), 2);
    EXPECT_EQ(panes.grid("msfgTableStat")->fixedCols(), 1);
    EXPECT_EQ(panes.grid("msfgDblnkDtl")->fixedCols(), 0);
    EXPECT_EQ(panes.grid("msfgRBSDtl")->fixedCols(), 0);
}

TEST_F(DetailPanesTest, OneStripIsShownAtATime)
{
    // Checks each strip, not just the expected one, so a strip left over from an earlier call is
    // caught. Passing null means that none may be shown. isHidden() is used because the panes
    // themselves are not on screen here, and isVisible() would be false for any strip.
    const auto shownOnly = [this](const QTabWidget* expected) {
        for (const QTabWidget* strip : panes.detailStrips()) {
            const bool isIt = strip == expected;
            EXPECT_EQ(!strip->isHidden(), isIt) << strip->objectName().toStdString();
            EXPECT_EQ(strip->isEnabled(), isIt) << strip->objectName().toStdString();
        }
    };
    EXPECT_EQ(panes.shownStrip(), nullptr);
    shownOnly(nullptr);

    panes.showStripFor(ObjectType::Table);
    shownOnly(panes.strip("tbTable"));
    panes.showStripFor(ObjectType::View);
    shownOnly(panes.strip("tbView"));
    EXPECT_EQ(panes.shownStrip(), panes.strip("tbView"));
    panes.showStripFor(ObjectType::QueueTable);
    shownOnly(panes.strip("tbQueTab"));

    panes.hideAll();
    shownOnly(nullptr);
    EXPECT_EQ(panes.shownStrip(), nullptr);
}

TEST_F(DetailPanesTest, HeaderPressesSortAllButTheSevenGridsThatNeverDid)
{
    int sorted = 0;
    for (FlexGrid* grid : panes.grids()) {
        const QString name = grid->objectName();
        SCOPED_TRACE(name.toStdString());
        fillSample(*grid);
        // The signal is emitted by hand below, so no real press moves the current cell. Row and
        // column are set to the header cell first.
        grid->setRow(0);
        grid->setCol(0);
        // The order is shared by all grids and flips with each sort, so it is 1 for one sorting
        // grid and 2 for the next. The test therefore compares with the value just before the
        // press and not with a constant.
        const qint32 before = Module1::gridSortOrder;

        emit grid->mouseDown(Qt::LeftButton, {}, 10.f, 10.f);

        const bool sorts = !nonSortingGrids.contains(name);
        EXPECT_EQ(column(*grid, 0) != QStringList({"10", "9", "100"}), sorts);
        EXPECT_EQ(Module1::gridSortOrder != before, sorts);
        sorted += sorts ? 1 : 0;
    }
    // 74 grids less the 7 that do not sort.
    EXPECT_EQ(sorted, 67);
}

TEST_F(DetailPanesTest, AHeaderPressSortsNumbersAsNumbersTextAsTextAndFlipsTheOrder)
{
    panes.resize(900, 600);
    panes.showStripFor(ObjectType::Table);
    panes.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panes));
    FlexGrid* grid = panes.grid("msfgTabCol");
    fillSample(*grid);
    // The current row starts on a data row, so the sort has to come from the press on the header
    // and not from row 0 having been current already.
    grid->setRow(2);
    QCoreApplication::processEvents();
    const int headerY = 3;

    pressCells(*grid, QPoint(grid->columnViewportPosition(0) + 3, headerY));
    // Order 1 sorts ascending by value. Compared as text the result would have been 10, 100, 9.
    // The press then turns the order to 2.
    EXPECT_EQ(column(*grid, 0), QStringList({"9", "10", "100"}));
    EXPECT_EQ(Module1::gridSortOrder, 2);

    pressCells(*grid, QPoint(grid->columnViewportPosition(1) + 3, headerY));
    // The flipped order carries over to another column, so this first press on the words sorts
    // them descending and turns the order back to 1.
    EXPECT_EQ(column(*grid, 1), QStringList({"pear", "fig", "Apple"}));
    EXPECT_EQ(Module1::gridSortOrder, 1);

    // A press on a data row sorts nothing.
    pressCells(*grid, QPoint(grid->columnViewportPosition(0) + 3, grid->rowViewportPosition(2) + 3));
    // An ascending sort on the pressed column 0 would have given Apple, pear, fig here.
    EXPECT_EQ(column(*grid, 1), QStringList({"pear", "fig", "Apple"}));
    EXPECT_EQ(Module1::gridSortOrder, 1);
}

TEST_F(DetailPanesTest, ClickingADetailTabReportsTypeAndTab)
{
    panes.resize(900, 600);
    panes.showStripFor(ObjectType::Index);
    panes.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panes));
    QSignalSpy spy(&panes, &DetailPanes::detailTabClicked);
    QTabBar* bar = panes.strip("tbInd")->tabBar();

    // Goes through the real tab bar, and tabRect() is read after the window is exposed so that the
    // bar has been laid out.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());

    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.first().at(0).value<ObjectType>(), ObjectType::Index);
    EXPECT_EQ(spy.first().at(1).toInt(), 2);
}

TEST_F(RowClicks, AnIndexRowShowsThatIndexOfItsOwnerBelowTheList)
{
    // The list shows indexes that other schemas own on the table with their owner in column 0,
    // each name as stored (a quoted mixed-case name keeps its letters).
    struct Case {
        // Chooses the dictionary view: 0 reads SYS.ALL_INDEXES and 1 reads SYS.DBA_INDEXES.
        int dba;
        QString indexOwner;
        // The whole statement is compared. The owner is written as a literal, so the quote in
        // O'NEIL must come out doubled as 'O''NEIL'.
        QString sql;
    };
    const Case cases[] = {
        {0, "HR", "SELECT * FROM SYS.ALL_INDEXES WHERE index_name = 'Emp_Pk' AND owner = 'HR'"},
        {1, "O'NEIL", "SELECT * FROM SYS.DBA_INDEXES WHERE index_name = 'Emp_Pk' AND owner = 'O''NEIL'"},
    };
    // The pattern matches both the ALL_ and the DBA_ view, so one canned reply serves both cases.
    server.onRegex("_INDEXES").columns({"OWNER", "INDEX_NAME", "UNIQUENESS"}).row({"HR", "Emp_Pk", "UNIQUE"});
    FlexGrid* list = panes.grid("msfgIndex");
    list->setFixedCols(0);
    list->setCols(3);
    list->setRows(3);
    // A different name in row 1 shows that the lookup takes the clicked row.
    list->setTextMatrix(1, 1, "ix_other");
    list->setTextMatrix(2, 1, "Emp_Pk");
    // Neither case has SCOTT as the index owner, so a lookup that used the current schema would
    // produce the wrong statement.
    schema = "SCOTT";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dba);
        server.clearEvents();
        Module1::settings.dba = c.dba;
        list->setTextMatrix(2, 0, c.indexOwner);

        clickRow("msfgIndex", 1, 2);

        EXPECT_EQ(server.statements(), QStringList{c.sql});
        const FlexGrid* detail = panes.grid("msfgIndexTableDetail");
        // The single result row is laid out downwards: INDEX_NAME, second column of the reply,
        // lands in grid row 2 with its label in column 0 and its value in column 1.
        EXPECT_EQ(detail->textMatrix(2, 0), "Index Name");
        EXPECT_EQ(detail->textMatrix(2, 1), "Emp_Pk");
    }
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(RowClicks, TheHeaderRowOfTheIndexListRunsNoLookup)
{
    FlexGrid* list = panes.grid("msfgIndex");
    list->setRows(3);
    // A data row is filled in, so that the absence of a statement is due to the row pressed and
    // not to an empty list.
    list->setTextMatrix(1, 1, "PK_EMP");

    clickRow("msfgIndex", 1, 0);

    EXPECT_TRUE(server.statements().isEmpty());
}

TEST_F(RowClicks, ATriggerRowAsksTheLoaderForItsTextAsStoredWithTheCurrentSchema)
{
    FlexGrid* list = panes.grid("msfgTTrig");
    list->setFixedCols(0);
    list->setRows(3);
    list->setTextMatrix(1, 0, "trg_a");
    list->setTextMatrix(2, 0, "trg_b");
    platform::CodeEditor* pane = panes.codePane("txtTTrig2");
    // Old text is put in first so that the click can be seen to replace it.
    pane->setText("old text");
    // Set after SetUp has run, which shows that the schema is asked for at the time of the click.
    schema = "HR";

    clickRow("msfgTTrig", 8, 2);

    EXPECT_EQ(loader.triggerCalls(), (QList<StandInDetailLoader::TriggerCall>{{"HR", "trg_b"}}));
    EXPECT_EQ(pane->text(), "");   // the stand-in has no text to give
}

namespace {

// Gives the trigger click a visible text or a thrown error, as the test chooses through fail. The
// text contains owner and name, so it also shows which arguments arrived.
class ScriptedLoader final : public DetailLoader {
public:
    void loadDetail(ObjectType, const QString&, int) override {}
    QString triggerText(const QString& owner, const QString& name) override
    {
        if (fail)
            throw std::runtime_error("no DDL for this trigger");
        return "CREATE OR REPLACE TRIGGER " + owner + "." + name;
    }
    bool fail = false;
};

} // namespace

TEST_F(RowClicks, ATriggerRowShowsTheTextOrTheFailure)
{
    ScriptedLoader scripted;
    panes.setLoader(&scripted);
    FlexGrid* list = panes.grid("msfgTTrig");
    list->setRows(2);
    list->setTextMatrix(1, 0, "TRG_A");
    platform::CodeEditor* pane = panes.codePane("txtTTrig2");

    clickRow("msfgTTrig", 8, 1);
    EXPECT_EQ(pane->text(), "CREATE OR REPLACE TRIGGER SCOTT.TRG_A");
    EXPECT_TRUE(ui.shown().isEmpty());

    scripted.fail = true;
    // The same row is clicked again and the loader is asked again, so an earlier success is not
    // reused in place of the failure.
    clickRow("msfgTTrig", 8, 1);
    // After a failure the pane holds a single blank, so the text of the earlier click does not
    // stay beside the error message.
    EXPECT_EQ(pane->text(), " ");
    EXPECT_EQ(ui.messages(), QStringList{"no DDL for this trigger"});
    // Null means that no override cursor is left in force, even though the loader threw.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
