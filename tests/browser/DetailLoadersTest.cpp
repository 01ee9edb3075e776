// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailFixture.h"

#include "browser/DetailPanes.h"
#include "browser/PaneLoader.h"
#include "platform/CodeEditor.h"
#include "support/ServerWaitProbe.h"
#include "widgets/FlexGrid.h"
#include "widgets/RecordsetChart.h"

#include <QChart>
#include <QCoreApplication>
#include <QDir>
#include <QLegend>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>
#include <vector>

using browser::ObjectType;
using browser::SqlCatalogue;

namespace {

// Adds short access to the panes by name. The lookups are dereferenced unchecked, so a name must
// be one the detail panes really have.
class DetailLoaders : public test::DetailFixture {
protected:
    widgets::FlexGrid& grid(const char* name) const { return *browser->detailPanes()->grid(QLatin1String(name)); }
    platform::CodeEditor& pane(const char* name) const
    {
        return *browser->detailPanes()->codePane(QLatin1String(name));
    }
    // Tabs count from 0, unlike the toolbar buttons in click().
    void showTab(ObjectType type, int tab) const { browser->detailPanes()->stripFor(type)->setCurrentIndex(tab); }

    // Compares whole cells exactly and starts at row 0, so the header row is searched as well; a
    // looked-for text should differ from the column titles.
    static bool gridShows(const widgets::FlexGrid& grid, const QString& text)
    {
        for (int r = 0; r < grid.rows(); ++r)
            for (int c = 0; c < grid.cols(); ++c)
                if (grid.textMatrix(r, c) == text)
                    return true;
        return false;
    }

    // Answers the source query of one unit part (the parts share the text; their binds differ).
    void serveSource(const QStringList& lines)
    {
        // Each call answers one query and is then used up. Calls queue in order: for a package the
        // first one supplies the specification and the second the body.
        auto& rule = server.onRegex(QStringLiteral("^SELECT text FROM sys\\.all_source"))
                         .columns({QStringLiteral("TEXT")})
                         .times(1);
        for (const QString& line : lines)
            rule.row({line});
    }

    // The type's pane as the user sees it, as a PNG beside the test program.
    void saveImage(ObjectType type, const QString& name) const
    {
        // The size is fixed so that images from different runs can be compared, and the type's
        // strip is brought to the front before it is grabbed.
        browser->resize(1200, 800);
        browser->detailPanes()->showStripFor(type);
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        EXPECT_TRUE(browser->detailPanes()->stripFor(type)->grab().save(path)) << path.toStdString();
    }
};

// One row of the table below: select the named object of this type, show the tab, and expect the
// grid to hold what the query returned.
struct GridCase {
    ObjectType type;
    const char* name;
    int tab;
    const char* grid;
    // A pointer to member, because the text itself exists only after the object is selected and
    // the catalogue rebuilt.
    QString SqlCatalogue::*query;
};

// Each case goes through the same steps: select, rebuild, serve the query, show the tab, load. One
// window serves all the cases, so the lists and grids filled by earlier ones are still there when
// a later one runs.
TEST_F(DetailLoaders, EachTypesTabFillsItsGridFromItsCatalogueQuery)
{
    const GridCase cases[] = {
        {ObjectType::Table, "EMP", 0, "msfgTabCol", &SqlCatalogue::tableColumns},
        {ObjectType::Table, "EMP", 10, "msfgTableStat", &SqlCatalogue::tableDetails},
        {ObjectType::Table, "EMP", 12, "msfgTabHist", &SqlCatalogue::tableHistograms},
        {ObjectType::View, "EMP_V", 4, "msfgVUses", &SqlCatalogue::viewUses},
        {ObjectType::Function, "F1", 2, "msfgFuncGrant", &SqlCatalogue::functionGrants},
        {ObjectType::Index, "IX1", 1, "msfgIdxStat", &SqlCatalogue::indexSummary},
        {ObjectType::Index, "IX1", 2, "msfgIndexPart", &SqlCatalogue::indexPartitions},
        {ObjectType::Trigger, "T1", 0, "msfgTrigDtl", &SqlCatalogue::triggerDetails},
        {ObjectType::Sequence, "S1", 0, "msfgSeqGrant", &SqlCatalogue::sequenceGrants},
        {ObjectType::User, "HR", 1, "msfgUserGrant", &SqlCatalogue::userPrivileges},
        {ObjectType::Procedure, "P1", 2, "msfgProcedureUsedBy", &SqlCatalogue::procedureUsedBy},
        {ObjectType::Package, "PK1", 1, "msfgPackageUsedBy", &SqlCatalogue::packageUsedBy},
        {ObjectType::MaterializedView, "MV1", 5, "msfgMVUseby", &SqlCatalogue::mviewUsedBy},
        {ObjectType::Type, "TY1", 0, "msfgTypeGrant", &SqlCatalogue::typeGrants},
        {ObjectType::RollbackSegment, "RBS1", 0, "msfgRBSDtl", &SqlCatalogue::rollbackSegmentDetails},
        {ObjectType::Directory, "D1", 0, "msfgDirectoryDetail", &SqlCatalogue::directoryDetails},
        {ObjectType::Operator, "OP1", 0, "msfgOperArg", &SqlCatalogue::operatorArguments},
        {ObjectType::Library, "LIB1", 0, "msfgLibraryDetail", &SqlCatalogue::libraryDetails},
        {ObjectType::Queue, "Q1", 0, "msfgQTDetail", &SqlCatalogue::queueStorageTable},
        {ObjectType::Cluster, "C1", 0, "msfgClusterDetail", &SqlCatalogue::clusterDetails},
        {ObjectType::Constraint, "PK_EMP", 1, "msfgConstraintColumns", &SqlCatalogue::constraintColumns},
        {ObjectType::Policy, "POL1", 0, "msfgPolicyDetail", &SqlCatalogue::policyDetails},
        {ObjectType::Context, "CTX1", 0, "msfgContextDetail", &SqlCatalogue::contextDetails},
        {ObjectType::ConsumerGroup, "LOW", 1, "msfgCGGrant", &SqlCatalogue::consumerGroupPrivileges},
        {ObjectType::IndexType, "IT1", 1, "msfgIndexTypeOperator", &SqlCatalogue::indexTypeOperators},
        {ObjectType::Job, "42", 1, "msfgJobRun", &SqlCatalogue::jobRunning},
        {ObjectType::Profile, "DEFAULT", 0, "msfgProfileDetail", &SqlCatalogue::profileDetails},
        {ObjectType::Dimension, "DIM1", 2, "msfgDimensionHier", &SqlCatalogue::dimensionHierarchies},
        {ObjectType::Summary, "SUM1", 1, "msfgSummaryAggregate", &SqlCatalogue::summaryAggregates},
        {ObjectType::ExternalTable, "EXT1", 1, "msfgExtTabLoc", &SqlCatalogue::externalTableLocations},
        {ObjectType::QueueTable, "QT1", 0, "msfgQueTabDtl", &SqlCatalogue::queueTableDetails},
    };
    Form1& window = openDetails();
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.grid);
        select(c.type, QLatin1String(c.name));
        // Must follow select, since the catalogue is built from the current selection. The text is
        // copied, so it stays the same whatever is rebuilt later.
        const QString query = rebuilt().*(c.query);
        ASSERT_FALSE(query.isEmpty());
        // The cell carries the object's name, as in "value of IX1", so rows left by another object
        // cannot pass. Cases that share a name, such as the three for EMP, each look in a
        // different grid.
        server.on(query).columns({QStringLiteral("COL_A")}).row({QStringLiteral("value of ") + QLatin1String(c.name)});
        showTab(c.type, c.tab);
        // Cleared after the tab change, so that a statement sent by switching tabs is not taken
        // for one sent by loadDetail.
        server.clearEvents();
        window.loadDetail(c.type);
        EXPECT_TRUE(server.statements().contains(query));
        EXPECT_TRUE(gridShows(grid(c.grid), QStringLiteral("value of ") + QLatin1String(c.name)));
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('|')).toStdString();
    }
}

// One row of a list that holds two objects of the same name, with the owner, target grid and
// statement its details must use.
struct ListedOwnerCase {
    ObjectType type;
    QString SqlCatalogue::*list;
    const char* name;
    int row; // the list shows the schema's first, then PUBLIC's
    const char* owner;
    const char* grid;
    const char* detailSql;
};

// The schema and PUBLIC may both have a link or synonym of one name: the details are those of
// the one selected in the list, its owner bound.
TEST_F(DetailLoaders, ALinkOrSynonymShowsTheRowOfItsListedOwner)
{
    // The name is a literal in the text while the owner is a placeholder. SCOTT's and PUBLIC's
    // rows therefore send the same statement, and only the bind tells them apart.
    const char* linkSql = "select owner \"Owner\", db_link \"DB Link\", username \"Connect User\", host \"Target\", "
                          "created \"Create Date\"  from SYS.ALL_DB_LINKS where owner = ? and db_link = 'REMOTE.WORLD'";
    const char* synonymSql = "Select a.*, o.object_type  \"Object Type\" from sys.ALL_SYNONYMS a, sys.all_objects o "
                             "where a.table_owner = o.owner(+) and a.table_name = o.object_name(+) and a.owner = ? "
                             "and a.synonym_name =  'EMP_S'";
    const ListedOwnerCase cases[] = {
        {ObjectType::DbLink, &SqlCatalogue::dbLinkList, "REMOTE.WORLD", 0, "SCOTT", "msfgDblnkDtl", linkSql},
        {ObjectType::DbLink, &SqlCatalogue::dbLinkList, "REMOTE.WORLD", 1, "PUBLIC", "msfgDblnkDtl", linkSql},
        {ObjectType::Synonym, &SqlCatalogue::synonymList, "EMP_S", 0, "SCOTT", "msfgSynDtl", synonymSql},
        {ObjectType::Synonym, &SqlCatalogue::synonymList, "EMP_S", 1, "PUBLIC", "msfgSynDtl", synonymSql},
    };
    Form1& window = openDetails();
    // The rows are clicked at positions taken from the list's layout, so the window has to be on
    // screen.
    window.show();
    for (const ListedOwnerCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(QLatin1String(c.name), QLatin1String(c.owner)).toStdString());
        // The list query returns the owner in its STATUS column. The rule answers once, and each
        // case adds its own before the tab is selected, because that selection is what fills the
        // list.
        server.on(rebuilt().*c.list)
            .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("STATUS")})
            .rows({{QLatin1String(c.name), QStringLiteral("SCOTT")}, {QLatin1String(c.name), QStringLiteral("PUBLIC")}})
            .times(1);
        window.selectObjectTypeTab(c.type);
        widgets::ListView& objects = *window.objectListView(c.type);
        // Stops the test here if the list is short, as item(c.row) below needs both rows.
        ASSERT_EQ(objects.itemCount(), 2);
        const QString target = QStringLiteral("target of ") + QLatin1String(c.owner);
        // Used up after one answer, because the next case sends the same text and must get another
        // row: "target of SCOTT" first, then "target of PUBLIC".
        server.on(QLatin1String(c.detailSql))
            .columns({QStringLiteral("Owner"), QStringLiteral("Target")})
            .row({QLatin1String(c.owner), target})
            .times(1);
        server.clearEvents();

        // Goes through the list's own click handling instead of calling loadDetail, so the step
        // that takes the owner from the clicked row is tested too.
        QTest::mouseClick(objects.viewport(), Qt::LeftButton, {}, objects.visualItemRect(objects.item(c.row)).center());

        // One pattern serves both statements: it finds "owner = ? and db_link" in the link text
        // and "owner = ? and a.synonym_name" in the synonym text.
        const test::FakeEvent* detail =
            server.lastMatching(QStringLiteral("owner = \\? and (a\\.synonym_name|db_link)"));
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->sql, QLatin1String(c.detailSql));
        EXPECT_EQ(detail->binds, QVariantList{QLatin1String(c.owner)});
        EXPECT_TRUE(gridShows(grid(c.grid), target));
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('|')).toStdString();
    }
}

// Checks the three ends of one read: the text sent, the name bound to it and the row that reaches
// the grid.
TEST_F(DetailLoaders, TheSpaceTabReadsTheTablespacesFilesWithItsNameBound)
{
    server.onRegex(QStringLiteral("from sys\\.dba_temp_files"))
        .columns({QStringLiteral("TABLE_SPACE"), QStringLiteral("FILE_ID")})
        .row({QStringLiteral("TEMP"), 1});
    Form1& window = openDetails();
    select(ObjectType::Tablespace, QStringLiteral("TEMP"));
    // Called only for its effect of rebuilding the window's catalogue for TEMP; the returned texts
    // are not needed.
    rebuilt();
    window.loadDetail(ObjectType::Tablespace);

    const test::FakeEvent* files = server.lastMatching(QStringLiteral("from sys\\.dba_temp_files"));
    ASSERT_NE(files, nullptr);
    // The shared text names its parameter :tablespace, while the server logs a question mark, so
    // the name is swapped before comparing. The QString copy is needed because replace changes the
    // string in place.
    EXPECT_EQ(files->sql,
              QString(browser::tablespaceFilesSql()).replace(QStringLiteral(":tablespace"), QStringLiteral("?")))
        << "the describe window's Space tab sends the same text";
    EXPECT_EQ(files->binds, QVariantList{QStringLiteral("TEMP")});
    EXPECT_TRUE(gridShows(grid("msfgTblspSpace"), QStringLiteral("TEMP")));
}

// Two separate rules are checked: a table load queries the current tab alone, and a tab click on a
// trigger sends nothing.
TEST_F(DetailLoaders, OnlyTheShownTabIsQueriedAndAllTabPanesIgnoreTabClicks)
{
    Form1& window = openDetails();
    select(ObjectType::Table, QStringLiteral("EMP"));
    // Taken as a copy so that both texts compared below come from the same build for EMP.
    const SqlCatalogue cat = rebuilt();
    showTab(ObjectType::Table, 1);
    window.loadDetail(ObjectType::Table);
    // Tab 1 is current, so its index column query must be sent and the column query of tab 0 must
    // not.
    EXPECT_TRUE(server.statements().contains(cat.tableIndexColumns));
    EXPECT_FALSE(server.statements().contains(cat.tableColumns));

    select(ObjectType::Trigger, QStringLiteral("T1"));
    server.clearEvents();
    // The signal is emitted by hand, so the handler is tested without moving the strip. The log is
    // cleared after select, which leaves the click as the only possible source of a statement.
    emit window.detailPanes()->detailTabClicked(ObjectType::Trigger, 2);
    EXPECT_TRUE(server.statements().isEmpty());
}

// Loads the same table twice, first on the column tab and then on the script tab, and saves an
// image of each.
TEST_F(DetailLoaders, TableColumnWidthsAndDdlScriptWithItsKeys)
{
    Form1& window = openDetails();
    select(ObjectType::Table, QStringLiteral("EMP"));
    server.on(rebuilt().tableColumns)
        .columns({"Column Name", "Datatype", "Length", "Precision", "Scale", "Null", "Default", "Comments"})
        .rows({{"EMPNO", "NUMBER", "22", "4", "0", "N", QVariant(), "Employee number"},
               {"ENAME", "VARCHAR2", "10", QVariant(), QVariant(), "Y", QVariant(), "Name"}});
    window.loadDetail(ObjectType::Table);
    // Row 0 holds the titles, so EMPNO is in row 1 and ENAME in row 2.
    EXPECT_EQ(grid("msfgTabCol").textMatrix(2, 0), QStringLiteral("ENAME"));
    saveImage(ObjectType::Table, QStringLiteral("browser_table_columns.png"));

    // EMP_PK is served both as an index here and as a primary key below. The script is expected to
    // name it twice, once for each.
    server.onRegex(QStringLiteral("^SELECT index_name from sys\\.all_indexes"))
        .columns({QStringLiteral("INDEX_NAME")})
        .rows({{QStringLiteral("EMP_IX")}, {QStringLiteral("EMP_PK")}});
    server.onRegex(QStringLiteral("^select distinct t\\.constraint_name"))
        .columns({QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("CONSTRAINT_TYPE")})
        .rows({{"EMP_PK", "PRIMARY KEY"}, {"EMP_CK", "CHECK"}, {"EMP_FK", "FOREIGN KEY"}});
    showTab(ObjectType::Table, 4);
    window.loadDetail(ObjectType::Table);
    // The order is the table, a blank line, the indexes, the keys and last the grant. The check
    // constraint EMP_CK is served but leaves no line, so of the three constraints only the primary
    // and foreign keys appear.
    EXPECT_EQ(pane("txtTabScript").text(),
              QStringLiteral("CREATE TABLE SCOTT.EMP (ID NUMBER);\n"
                             "\nCREATE INDEX EMP_IX;\nCREATE INDEX EMP_PK;\nPK EMP_PK;\nFK EMP_FK;\n"
                             "Grant SELECT ON EMP to HR;"));
    const test::FakeEvent* indexes = server.lastMatching(QStringLiteral("from sys\\.all_indexes"));
    ASSERT_NE(indexes, nullptr);
    // The owner is bound before the name; swapping them would look for EMP's table SCOTT.
    EXPECT_EQ(indexes->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("EMP")}));
    saveImage(ObjectType::Table, QStringLiteral("browser_table_ddl.png"));
}

// The served lines begin with the unit type, as the dictionary stores them, and the pane has to
// put CREATE OR REPLACE in front of the first one only.
TEST_F(DetailLoaders, SourcePanesReadTheLinesInOrderInOneQuery)
{
    struct SourceCase {
        ObjectType type;
        const char* name;
        const char* pane;
        const char* sourceType;
        const char* expected;
    };
    // The expected texts are exact to the space: the function's lead has two blanks before
    // FUNCTION, the procedure's has one.
    const SourceCase cases[] = {
        {ObjectType::Function, "F1", "txtProc", "FUNCTION", "CREATE OR REPLACE  FUNCTION F1 RETURN NUMBER\nIS BEGIN RETURN 1; END;\n"},
        {ObjectType::Procedure, "P1", "txtProcedureCode", "PROCEDURE", "CREATE OR REPLACE PROCEDURE P1\nIS BEGIN RETURN 1; END;\n"},
    };
    Form1& window = openDetails();
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.pane);
        select(c.type, QLatin1String(c.name));
        // Builds the first source line, "FUNCTION F1 RETURN NUMBER" for the function and
        // "PROCEDURE P1" for the procedure, each with its line break, since the pane joins the
        // lines as they come.
        const QString head = QLatin1String(c.sourceType) + QLatin1Char(' ') + QLatin1String(c.name)
            + (c.type == ObjectType::Function ? QStringLiteral(" RETURN NUMBER\n") : QStringLiteral("\n"));
        serveSource({head, QStringLiteral("IS BEGIN RETURN 1; END;\n")});
        server.clearEvents();
        window.loadDetail(c.type);
        EXPECT_EQ(pane(c.pane).text(), QLatin1String(c.expected));
        const QStringList sourceQueries = statementsLike(QStringLiteral("sys\\.all_source"));
        // One statement must bring the whole unit. The check also guards front() on the next line
        // against an empty list.
        ASSERT_EQ(sourceQueries.size(), 1);
        // Without an ORDER BY the database may return the lines in any order, which would scramble
        // the code.
        EXPECT_TRUE(sourceQueries.front().endsWith(QLatin1String("ORDER BY line")));
        const test::FakeEvent* query = server.lastMatching(QStringLiteral("sys\\.all_source"));
        // Schema, name and unit type, in that order. The type is needed because a package and its
        // body share a name.
        EXPECT_EQ(query->binds, (QVariantList{"SCOTT", QLatin1String(c.name), QLatin1String(c.sourceType)}));
    }
}

// Shows two different outcomes of finding no source: a procedure's pane becomes empty, while a
// package body's pane keeps the bare lead.
TEST_F(DetailLoaders, UnitWithoutSourceClearsItsPaneAndABodilessPackageShowsTheLeadAlone)
{
    Form1& window = openDetails();
    select(ObjectType::Procedure, QStringLiteral("GONE"));
    // Puts another unit's code in the pane first, so that the empty text checked below can only
    // come from the load having cleared it.
    pane("txtProcedureCode").setText(QStringLiteral("CREATE OR REPLACE PROCEDURE OTHER"));
    window.loadDetail(ObjectType::Procedure);
    EXPECT_EQ(pane("txtProcedureCode").text(), QString());

    select(ObjectType::Package, QStringLiteral("PK1"));
    // Only the specification gets an answer. The body's read finds no lines, so its pane ends up
    // with "CREATE OR REPLACE " and nothing after it.
    serveSource({QStringLiteral("PACKAGE PK1 IS\n"), QStringLiteral("  FUNCTION GET_TOTAL RETURN NUMBER;\n"),
                 QStringLiteral("END;\n")});
    window.loadDetail(ObjectType::Package);
    EXPECT_TRUE(pane("txtPackage").text().startsWith(QLatin1String("CREATE OR REPLACE PACKAGE PK1 IS\n")));
    EXPECT_EQ(pane("txtPackageBody").text(), QStringLiteral("CREATE OR REPLACE "));
}

// A code read the user stops empties its panes: they never show the unit selected before under
// the name now selected.
TEST_F(DetailLoaders, AStoppedCodeReadEmptiesItsPanes)
{
    // A type of object with one pane and one with two, because stopping the first of two reads
    // must empty both panes.
    struct Case {
        ObjectType type;
        std::vector<const char*> panes; // in the order they are read
    };
    const Case cases[] = {
        {ObjectType::Procedure, {"txtProcedureCode"}},
        {ObjectType::Type, {"txtTypeSpec", "txtTypeBody"}},
    };
    Form1& window = openDetails();
    window.show();
    ui.answerInNestedLoop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panes.front());
        QTabBar* tabs = window.tbMain->tabBar();
        // The value of tabOf is used directly as the index in the main tab bar.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(browser::tabOf(c.type)).center());
        test::drainEvents();
        // OLD_UNIT becomes row 0 and NEW_UNIT row 1. The second call leaves NEW_UNIT current, so
        // the first click, on row 0, is a real change of selection.
        select(c.type, QStringLiteral("OLD_UNIT"));
        select(c.type, QStringLiteral("NEW_UNIT"));
        widgets::ListView* list = window.objectListView(c.type);
        const auto clickUnit = [list](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        };
        // One answer is queued for each pane: one for the procedure, two for the type with its
        // specification and body.
        for (std::size_t i = 0; i < c.panes.size(); ++i)
            serveSource({QStringLiteral("OLD_UNIT code\n")});
        clickUnit(0);
        test::drainEvents();
        // Makes sure the old code is on screen. Without this the later check for empty panes would
        // also pass if nothing had ever been loaded.
        for (const char* name : c.panes)
            ASSERT_TRUE(pane(name).text().contains(QLatin1String("OLD_UNIT"))) << name;
        // Added after OLD_UNIT has used up its answers, so the read it holds is NEW_UNIT's first.
        // For the type that is the specification, and the body pane must still lose its old code.
        server.onRegex(QStringLiteral("^SELECT text FROM sys\\.all_source")).times(1).waitForCancel();
        ui.clear();

        // The click is passed in as a function because it does not return until the held read has
        // been stopped.
        test::expectHeldUntilStop([&] { clickUnit(1); });

        for (const char* name : c.panes)
            EXPECT_EQ(pane(name).text(), QString()) << name;
        // One Stop gives one message, also for the type with two panes to read.
        ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join('|').toStdString();
        EXPECT_TRUE(ui.messages()[0].startsWith(QLatin1String("The statement was cancelled.")));
    }
}

// Stop in the comment read that choosing a table or view starts ends the choice: the detail
// load after it sends nothing, keeps none of the previous object's rows, and the Stop is told once.
TEST_F(DetailLoaders, AStoppedCommentReadIsReportedOnce)
{
    // Choosing either of these two starts a comment read before the detail load, and the grid
    // named here is the one that load would fill.
    struct Case {
        ObjectType type;
        const char* grid;
    };
    const Case cases[] = {{ObjectType::Table, "msfgTabCol"}, {ObjectType::View, "msfgViewCol"}};
    Form1& window = openDetails();
    window.show();
    ui.answerInNestedLoop();
    // Used both to serve the old object's columns and to check that none were requested for the
    // new one.
    const QString columnsQuery = QStringLiteral("^select col\\.column_name");
    for (const Case& c : cases) {
        SCOPED_TRACE(browser::tabOf(c.type));
        QTabBar* tabs = window.tbMain->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(browser::tabOf(c.type)).center());
        test::drainEvents();
        select(c.type, QStringLiteral("OLD_ONE"));
        select(c.type, QStringLiteral("NEW_ONE"));
        const auto clickRow = [&](int row) {
            // The two types may be listed in different widgets, so the click looks up whichever
            // one holds this type.
            if (widgets::ListView* view = window.objectListView(c.type)) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(row)).center());
            } else {
                QListWidget* box = window.objectListBox(c.type);
                QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(row)).center());
            }
        };
        // Answers once, for OLD_ONE. Its row is the trace that must be gone after the stopped
        // choice.
        server.onRegex(columnsQuery).columns({QStringLiteral("Column Name")}).row({QStringLiteral("OLD_COL")}).times(1);
        clickRow(0);
        test::drainEvents();
        ASSERT_TRUE(gridShows(grid(c.grid), QStringLiteral("OLD_COL")));
        // Set only now, since the choice of OLD_ONE has a comment read of its own, which must run
        // through.
        server.onRegex(QStringLiteral("^SELECT nvl\\(comments")).times(1).waitForCancel();
        // Removes OLD_ONE's column query from the log; otherwise the check that no such query was
        // sent would find it.
        server.clearEvents();
        ui.clear();

        test::expectHeldUntilStop([&] { clickRow(1); });

        EXPECT_TRUE(statementsLike(columnsQuery).isEmpty()) << "the load went on after Stop";
        EXPECT_FALSE(gridShows(grid(c.grid), QStringLiteral("OLD_COL")));
        // The stopped comment read and the abandoned detail load together may give only one
        // message.
        ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join('|').toStdString();
        EXPECT_TRUE(ui.messages()[0].startsWith(QLatin1String("The statement was cancelled.")));
    }
}

// Fills both package panes, then clicks a member in the list and expects the cursor of the
// specification pane on its line.
TEST_F(DetailLoaders, PackageSourcePaneAndMemberJump)
{
    Form1& window = openDetails();
    select(ObjectType::Package, QStringLiteral("PAYROLL"));
    QStringList spec{QStringLiteral("PACKAGE PAYROLL IS\n")};
    for (int line = 2; line < 40; ++line)
        spec << QStringLiteral("  -- line %1\n").arg(line);
    // Index 11 is the twelfth line, which matches the 12 in the member's list entry below.
    spec[11] = QStringLiteral("  FUNCTION GET_TOTAL RETURN NUMBER;\n");
    spec << QStringLiteral("END PAYROLL;\n");
    serveSource(spec);
    // Must be queued second, as the specification is read before the body.
    serveSource({QStringLiteral("PACKAGE BODY PAYROLL IS\n"), QStringLiteral("END PAYROLL;\n")});
    window.loadDetail(ObjectType::Package);

    window.lstProcedurePackage->clearItems();
    // The header may already be there from the window's own setup, and a second one would add a
    // column.
    if (window.lstProcedurePackage->columnHeaderCount() == 0)
        window.lstProcedurePackage->addColumnHeader(QStringLiteral("Procs/Funcs"));
    // The entry ends with the line number in parentheses, and the jump goes by that number.
    QTreeWidgetItem* member = window.lstProcedurePackage->addItem(QStringLiteral("GET_TOTAL(12)"));
    window.lstProcedurePackage->setCurrentItem(member);
    emit window.lstProcedurePackage->itemClicked(member, 0);
    // The list counts lines from 1 and the editor from 0, so 12 becomes 11. The lead added to the
    // first line does not shift this, as it brings no line break.
    EXPECT_EQ(pane("txtPackage").currentLine(), 11);
    saveImage(ObjectType::Package, QStringLiteral("browser_package_source.png"));
}

// SCOTT's synonym and a PUBLIC one share a name: the Data tab reads the target of the one
// selected, as ALL_SYNONYMS gives it, never a namesake the server would find by the name.
TEST_F(DetailLoaders, SynonymDataReadsTheSelectedSynonymsOwnTarget)
{
    // A row to click, the target the dictionary gives for it and the one statement that must then
    // be sent.
    struct Case {
        int row; // the list shows SCOTT's, then PUBLIC's
        QVariantList target; // TABLE_OWNER, TABLE_NAME, DB_LINK
        const char* owner;
        const char* sent;
    };
    // HR and EMP are plain names and stay unquoted. "Emp Table" has a blank and small letters, so
    // it is quoted, with the link after an @. In the third case the owner is null, so the schema
    // and its dot are left out.
    const Case cases[] = {
        {0, {"HR", "EMP", QVariant()}, "SCOTT", "Select * from HR.EMP"},
        {1, {"BOSS", "Emp Table", "REMOTE.WORLD"}, "PUBLIC", "Select * from BOSS.\"Emp Table\"@REMOTE.WORLD"},
        {1, {QVariant(), "EMP", "LONDON.EXAMPLE.COM"}, "PUBLIC", "Select * from EMP@LONDON.EXAMPLE.COM"},
    };
    const QString targetSql =
        QStringLiteral("SELECT table_owner, table_name, db_link from sys.all_synonyms where owner = ? and synonym_name = ?");
    Form1& window = openDetails();
    window.show();
    // Answers whatever table is read with the same two rows. The rows therefore cannot show which
    // target was used; the statement check below does that.
    server.onRegex(QStringLiteral("^Select \\* from")).columns({QStringLiteral("ID")}).rows({{1}, {2}});
    auto* data = window.detailPanes()->dataGrid(QStringLiteral("SynDataDataGrid"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        server.on(rebuilt().synonymList)
            .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("STATUS")})
            .rows({{QStringLiteral("EMP_S"), QStringLiteral("SCOTT")}, {QStringLiteral("EMP_S"), QStringLiteral("PUBLIC")}})
            .times(1);
        server.on(targetSql)
            .columns({QStringLiteral("TABLE_OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("DB_LINK")})
            .row(c.target)
            .times(1);
        window.selectObjectTypeTab(ObjectType::Synonym);
        QTabBar* tabs = browser->detailPanes()->stripFor(ObjectType::Synonym)->tabBar();
        // Tab 1 of the synonym's strip is the Data tab. It is made current before the row is
        // clicked, so the click itself starts the data read.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        widgets::ListView& objects = *window.objectListView(ObjectType::Synonym);
        ASSERT_EQ(objects.itemCount(), 2);
        // Every case ends with two rows, so the count alone could be met by the previous case's
        // data. A changed model shows that a new result has arrived.
        const QAbstractItemModel* before = data->model();
        server.clearEvents();

        QTest::mouseClick(objects.viewport(), Qt::LeftButton, {}, objects.visualItemRect(objects.item(c.row)).center());

        // The rows arrive off the window thread.
        ASSERT_TRUE(test::waitFor([data, before] { return data->model() != before && data->model()->rowCount() == 2; }));
        const test::FakeEvent* read = server.lastMatching(QStringLiteral("from sys\\.all_synonyms where owner"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->binds, (QVariantList{QLatin1String(c.owner), QStringLiteral("EMP_S")}));
        // Comparing the whole list proves both the exact text and that no other table was read on
        // the way.
        EXPECT_EQ(statementsLike(QStringLiteral("^Select \\* from")), QStringList{QLatin1String(c.sent)});
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('|')).toStdString();
    }
}

// A target read that fails, is stopped or finds nothing empties the Data tab and says why: it
// never shows the rows read before under the synonym now selected.
TEST_F(DetailLoaders, ASynonymTargetThatCannotBeReadEmptiesTheDataTab)
{
    // The three ways a target read can end without a target, each with the start of the message it
    // must produce.
    struct Case {
        const char* what;
        // Receives a rule that already has its columns and decides how it ends: with an error,
        // held until cancelled, or left without rows.
        std::function<void(test::FakeRule&)> read;
        const char* said;
    };
    const Case cases[] = {
        {"fails", [](test::FakeRule& rule) { rule.error(QStringLiteral("ORA-00942: table or view does not exist")); },
         "ORA-00942: table or view does not exist"},
        {"is stopped", [](test::FakeRule& rule) { rule.waitForCancel(); }, "The statement was cancelled."},
        {"finds nothing", [](test::FakeRule&) {}, "The synonym was not found in the dictionary."},
    };
    const QString targetSql =
        QStringLiteral("SELECT table_owner, table_name, db_link from sys.all_synonyms where owner = ? and synonym_name = ?");
    const QStringList targetColumns{QStringLiteral("TABLE_OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("DB_LINK")};
    Form1& window = openDetails();
    window.show();
    server.on(QStringLiteral("Select * from HR.EMP")).columns({QStringLiteral("ID")}).rows({{1}, {2}});
    // The list is loaded once and kept for all the cases: EMP_S in row 0 can be read, and DEPT_S
    // in row 1 is the one whose read goes wrong.
    server.on(rebuilt().synonymList)
        .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("STATUS")})
        .rows({{QStringLiteral("EMP_S"), QStringLiteral("SCOTT")}, {QStringLiteral("DEPT_S"), QStringLiteral("SCOTT")}});
    window.selectObjectTypeTab(ObjectType::Synonym);
    QTabBar* tabs = browser->detailPanes()->stripFor(ObjectType::Synonym)->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    widgets::ListView& objects = *window.objectListView(ObjectType::Synonym);
    ASSERT_EQ(objects.itemCount(), 2);
    const auto clickRow = [&objects](int row) {
        QTest::mouseClick(objects.viewport(), Qt::LeftButton, {}, objects.visualItemRect(objects.item(row)).center());
    };
    auto* data = window.detailPanes()->dataGrid(QStringLiteral("SynDataDataGrid"));
    ui.answerInNestedLoop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round first loads EMP_S, so there are rows on screen for the failing read to
        // remove.
        server.on(targetSql).columns(targetColumns).row({QStringLiteral("HR"), QStringLiteral("EMP"), QVariant()}).times(1);
        clickRow(0);
        // The round before left the tab empty, so two rows here mean that this round's read has
        // finished.
        ASSERT_TRUE(test::waitFor([data] { return data->model() && data->model()->rowCount() == 2; }));
        ui.clear();
        // Added only after EMP_S has used up its own answer, because both synonyms send the same
        // text and differ only in the bound name.
        c.read(server.on(targetSql).columns(targetColumns).times(1));

        // Only the held read needs someone to press Stop; the other two finish by themselves.
        if (QLatin1String(c.what) == QLatin1String("is stopped"))
            test::expectHeldUntilStop([&] { clickRow(1); });
        else
            clickRow(1);

        // Checked without waiting, so the tab must already be empty when the click returns. Having
        // no model counts as empty too.
        EXPECT_TRUE(!data->model() || data->model()->rowCount() == 0);
        ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ui.messages()[0].startsWith(QLatin1String(c.said))) << ui.messages()[0].toStdString();
    }
}

} // namespace

// Uses one user with objects and then one without, so the chart has to be hidden again after it
// was drawn.
TEST_F(DetailLoaders, ObjectCountTabDrawsTheChartOnlyWhenTheUserOwnsObjects)
{
    Form1& window = openDetails();
    select(ObjectType::User, QStringLiteral("HR"));
    const QString query = rebuilt().userObjectCounts;
    server.on(query)
        .columns({QStringLiteral("OBJECT_TYPE"), QStringLiteral("OBJECT_COUNT")})
        .rows({{QStringLiteral("INDEX"), 4}, {QStringLiteral("TABLE"), 7}});
    showTab(ObjectType::User, 2);
    window.loadDetail(ObjectType::User);

    widgets::RecordsetChart* chart = window.detailPanes()->chart();
    EXPECT_TRUE(gridShows(grid("msfgObject"), QStringLiteral("TABLE")));
    // isHidden is used because this test does not show the window: isVisible would be false for a
    // chart that is merely inside an unshown window.
    EXPECT_FALSE(chart->isHidden());
    // The first column gives the categories and the second the values of a single series, so INDEX
    // stands at 4 and TABLE at 7. With one series there is nothing for a legend to tell apart.
    EXPECT_EQ(chart->categories(), (QStringList{QStringLiteral("INDEX"), QStringLiteral("TABLE")}));
    ASSERT_EQ(chart->seriesValues().size(), 1);
    EXPECT_EQ(chart->seriesValues().front(), (QList<double>{4, 7}));
    EXPECT_FALSE(chart->chart()->legend()->isVisible());

    select(ObjectType::User, QStringLiteral("NOBODY"));
    // The rebuilt text belongs to NOBODY, and its rule has columns but no rows: a successful read
    // of an empty result, which must hide the chart without any message.
    server.on(rebuilt().userObjectCounts).columns({QStringLiteral("OBJECT_TYPE"), QStringLiteral("OBJECT_COUNT")});
    window.loadDetail(ObjectType::User);
    EXPECT_TRUE(chart->isHidden());
    EXPECT_TRUE(ui.messages().isEmpty());
}
