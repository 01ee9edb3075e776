// SPDX-License-Identifier: GPL-3.0-or-later
#include "DescribeFixture.h"

#include "core/Sorting.h"
#include "describe/DataViews.h"
#include "support/GridValues.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/RecordsetChart.h"
#include "support/ServerWaitProbe.h"

#include <QDir>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

namespace test {
namespace {

using describe::frmObjDetail;

// The placeholders take owner, name and type in that order. A source comes back as one row per
// line, and ORDER BY line is what keeps the rows in reading order when a pane joins them.
const QString sourceSql = "SELECT text FROM sys.all_source WHERE owner = ? AND name = ? AND type = ? ORDER BY line";

// Compares whole cells with regard to case, so "TABLE" does not match "Table" or "TABLES". The
// scan starts at row 0, so a header cell with the same text counts as a hit too.
bool gridShows(const widgets::FlexGrid& grid, const QString& text)
{
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c)
            if (grid.textMatrix(r, c) == text)
                return true;
    return false;
}

// Lists one object of each kind under SCOTT, so that a test can open it by name and land on its
// single-object layout. Tests that want a window without a described object open "NOPE", which
// must therefore stay out of these lists.
class DescribePanes : public DescribeFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the list rules below are added to what it has set
        // up.
        DescribeFixture::SetUp();
        // The statement texts in this catalogue are the keys of the rules below. They have to come
        // out the same as the ones the window builds for this owner, or the lists stay unanswered.
        scott = catalogueFor("SCOTT");
        serveList(scott.tableListSql, {"EMP"}, "PARTITIONED", {"NO"});
        serveList(scott.viewListSql, {"EMP_V"}, "STATUS", {"VALID"});
        serveList(scott.functionListSql, {"GET_SAL"}, "STATUS", {"VALID"});
        serveList(scott.procedureListSql, {"RAISE_SAL"}, "STATUS", {"VALID"});
        serveList(scott.packageListSql, {"EMP_PKG"}, "STATUS", {"INVALID"});
        serveList(scott.typeListSql, {"ADDR_T"}, "STATUS", {"VALID"});
        serveList(scott.triggerListSql, {"EMP_TRG"});
        serveList(scott.synonymListSql, {"EMP_SYN"}, "STATUS", {"SCOTT"});
        serveList(scott.tablespaceListSql, {"USERS"}, "STATUS", {"PERMANENT"});
        serveList(scott.userListSql, {"ALLEN"});
        serveList(scott.indexListSql, {"PK_EMP"}, "PARTITIONED", {"NO"});
        serveList(scott.mviewListSql, {"EMP_MV"});
    }

    // The binds of the last statement matching `pattern`.
    QVariantList bindsOf(const QString& pattern) const
    {
        // The pattern is a regular expression and the whole event log is searched, so the result
        // may date from an earlier window unless the test has shown that the statement was sent
        // just now.
        const FakeEvent* event = server.lastMatching(pattern);
        // The marker keeps a statement that was never sent apart from one sent without binds,
        // which gives an empty list. It also makes the failed comparison readable.
        return event ? event->binds : QVariantList{"<not sent>"};
    }

    // Answers one source read. Call it once per expected read, in the order of the reads and
    // before the window opens: a package takes the specification first, then the body. An empty
    // list answers with no rows, as for a missing body.
    void serveSource(const QStringList& lines)
    {
        // The rule is spent after one read, which lets the next call with the same statement text
        // supply a different source.
        auto& rule = server.on(sourceSql).columns({"TEXT"}).times(1);
        for (const QString& line : lines)
            rule.row({line});
    }

    describe::SqlCatalogue scott;
};

// One row per tab: what to open, which tab to switch to, and what must and must not be sent by
// that switch.
struct TabCase {
    const char* typeWord;
    const char* name;
    // The object name of the QTabWidget that holds the detail tabs for this kind of object.
    const char* detailSet;
    // Zero-based, so 1 is the second tab.
    int tab;
    // Read as a case-sensitive regular expression, so the question marks of bound statements are
    // escaped and the spelling has to follow the statement's own mix of cases.
    const char* pattern;     // the statement the tab sends
    // An empty list skips the check. It does not assert that the statement went without binds.
    QVariantList binds;      // its binds, when it has any
    const char* notPattern;  // a statement of another tab that is not sent
};

// For each case the window is opened, the event log is marked, and the tab is switched. Looking
// only at what follows the mark separates the tab's own query from those that opening the window
// sends.
TEST_F(DescribePanes, EachTabSendsItsOwnQueryOnlyWhenShown)
{
    const TabCase cases[] = {
        {"TABLE", "EMP", "tbTable", 1, "ALL_IND_COLUMNS where table_owner = 'SCOTT' and table_name = 'EMP'", {},
         "ALL_TAB_PRIVS"},
        {"TABLE", "EMP", "tbTable", 5, "all_tab_partitions WHERE table_owner = \\? AND table_name = \\? ORDER BY",
         {"SCOTT", "EMP"}, "ALL_IND_COLUMNS"},
        {"TABLE", "EMP", "tbTable", 6, "all_tab_subpartitions", {"SCOTT", "EMP"}, "all_tab_partitions"},
        {"TABLE", "EMP", "tbTable", 7, "p.owner = f.r_owner.*f.table_name = 'EMP'", {}, "ALL_TRIGGERS"},
        {"TABLE", "EMP", "tbTable", 10, "SYS.ALL_TABLES where owner = 'SCOTT' and table_name = 'EMP'", {},
         "ALL_DEPENDENCIES"},
        {"VIEW", "EMP_V", "tbView", 4, "ALL_DEPENDENCIES where name = 'EMP_V'", {}, "ALL_TAB_PRIVS"},
        {"FUNCTION", "GET_SAL", "tbProc", 1, "all_dependencies WHERE name = \\? AND owner = \\?",
         {"GET_SAL", "SCOTT"}, "all_source"},
        {"PROCEDURE", "RAISE_SAL", "tbProcedure", 3, "Procedure_schema.*'RAISE_SAL'", {}, "all_source"},
        {"PACKAGE", "EMP_PKG", "tbPackage", 2, "where name = 'EMP_PKG' and owner = 'SCOTT' and type = 'PACKAGE BODY'",
         {}, "all_source"},
        {"INDEX", "PK_EMP", "tbInd", 1, "from all_indexes where index_name = 'PK_EMP'", {}, "all_ind_partitions"},
        {"USER", "ALLEN", "tbUser", 1, "dba_role_privs where grantee = 'ALLEN'", {}, "dba_users"},
        {"MATERIALIZED VIEW", "EMP_MV", "tbMV", 1, "all_mviews WHERE mview_name = \\? AND owner = \\?",
         {"EMP_MV", "SCOTT"}, "ALL_TAB_COLUMNS"},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(std::string(c.typeWord) + " tab " + std::to_string(c.tab));
        frmObjDetail* window = open("SCOTT", c.name, c.typeWord);
        ASSERT_NE(window, nullptr);
        auto* set = window->findChild<QTabWidget*>(c.detailSet);
        // Taken after open() and before the switch. Taken earlier, it would let the opening
        // statements satisfy the pattern or trip notPattern.
        const qsizetype from = server.events().size();
        set->setCurrentIndex(c.tab);
        const QStringList sent = statementsSince(from);
        const QRegularExpression pattern(QString::fromLatin1(c.pattern));
        // The statements are joined by newlines, which a dot does not match by default, so a ".*"
        // in a pattern cannot stretch from one statement into the next.
        EXPECT_TRUE(sent.join('\n').contains(pattern)) << sent.join("\n").toStdString();
        if (!c.binds.isEmpty()) {
            // bindsOf searches the whole log, but the check above has already shown that a
            // matching statement was sent by this switch, so the last match is this one.
            EXPECT_EQ(bindsOf(c.pattern), c.binds);
        }
        // filter() keeps the statements that match, so an empty result means the other tab's query
        // stayed unsent.
        EXPECT_TRUE(sent.filter(QRegularExpression(QString::fromLatin1(c.notPattern))).isEmpty())
            << sent.join("\n").toStdString();
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("\n").toStdString();
    }
}

// The statement on all_objects is the one that refreshes the dates. The table window must not send
// it on a tab change, while the index window must send it once.
TEST_F(DescribePanes, ATabClickReloadsAndOnlyTheIndexTabRefreshesTheDates)
{
    frmObjDetail* window = open("SCOTT", "EMP", "TABLE");
    ASSERT_NE(window, nullptr);
    qsizetype from = server.events().size();
    window->findChild<QTabWidget*>("tbTable")->setCurrentIndex(2);
    EXPECT_TRUE(statementsSince(from).filter("all_objects WHERE object_name").isEmpty());

    frmObjDetail* index = open("SCOTT", "PK_EMP", "INDEX");
    ASSERT_NE(index, nullptr);
    // The mark is moved past the second open(), so that whatever opening the index window sends is
    // not counted as part of the click.
    from = server.events().size();
    index->findChild<QTabWidget*>("tbInd")->setCurrentIndex(2);
    // Exactly one, so that both a missing refresh and a doubled one fail.
    EXPECT_EQ(statementsSince(from).filter("all_objects WHERE object_name").size(), 1);
}

TEST_F(DescribePanes, TheDdlTabsShowTheGeneratorsText)
{
    frmObjDetail* table = open("SCOTT", "EMP", "TABLE");
    ASSERT_NE(table, nullptr);
    table->findChild<QTabWidget*>("tbTable")->setCurrentIndex(4);
    auto* script = table->findChild<QTextEdit*>("txtTabScript");
    EXPECT_EQ(script->toPlainText(), "TABLE SCOTT.EMP\n"); // the colouring ends the last line
    EXPECT_TRUE(script->isReadOnly());
    // Without wrapping, a long DDL line stays on one line and scrolls sideways.
    EXPECT_EQ(script->lineWrapMode(), QTextEdit::NoWrap);

    frmObjDetail* view = open("SCOTT", "EMP_V", "VIEW");
    ASSERT_NE(view, nullptr);
    view->findChild<QTabWidget*>("tbView")->setCurrentIndex(1);
    // The view's text starts with a space that the table's lacks, and toPlainText() keeps it, so
    // it belongs to the expected value.
    EXPECT_EQ(view->findChild<QTextEdit*>("txtViewScript")->toPlainText(), " VIEW SCOTT.EMP_V\n");
}

TEST_F(DescribePanes, UnitSourcesReadInLineOrder)
{
    // The served lines carry their own line ends, as the expected text shows: the pane joins them
    // without adding a separator.
    serveSource({"FUNCTION get_sal RETURN NUMBER IS\n", "BEGIN RETURN 1; END;\n"});
    frmObjDetail* function = open("SCOTT", "GET_SAL", "FUNCTION");
    ASSERT_NE(function, nullptr);
    // The pane puts its own prefix before the first line. Here it has two spaces after REPLACE,
    // while the procedure below has one, and the comparison is exact about both.
    EXPECT_EQ(function->findChild<QTextEdit*>("txtProc")->toPlainText(),
              " CREATE OR REPLACE  FUNCTION get_sal RETURN NUMBER IS\nBEGIN RETURN 1; END;\n");
    // Same order as the placeholders in sourceSql: owner, name, type.
    EXPECT_EQ(bindsOf("all_source"), (QVariantList{"SCOTT", "GET_SAL", "FUNCTION"}));

    // The function's rule was spent by its one read, so this one answers the procedure.
    serveSource({"PROCEDURE raise_sal IS\n", "BEGIN NULL; END;\n"});
    frmObjDetail* procedure = open("SCOTT", "RAISE_SAL", "PROCEDURE");
    ASSERT_NE(procedure, nullptr);
    EXPECT_EQ(procedure->findChild<QTextEdit*>("txtProcedureCode")->toPlainText(),
              " CREATE OR REPLACE PROCEDURE raise_sal IS\nBEGIN NULL; END;\n");
}

TEST_F(DescribePanes, APackageWithoutBodyShowsAnEmptyBodyPane)
{
    server.on("SELECT DISTINCT object_name FROM sys.all_arguments WHERE package_name = ? AND owner = ? ORDER BY "
              "object_name")
        .columns({"OBJECT_NAME"})
        .rows({{"GET"}, {"PUT"}});
    // The first of the two source reads is the specification, the second the body. Swapping these
    // calls would swap the panes.
    serveSource({"PACKAGE emp_pkg IS\n", "  FUNCTION get RETURN NUMBER;\n", "END;\n"});
    // No rows stands for a package that has no body in the dictionary.
    serveSource({});
    frmObjDetail* window = open("SCOTT", "EMP_PKG", "PACKAGE");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QTextEdit*>("txtPackage")->toPlainText(),
              " CREATE OR REPLACE PACKAGE emp_pkg IS\n  FUNCTION get RETURN NUMBER;\nEND;\n");
    // Not even the " CREATE OR REPLACE" prefix may appear, since a prefix without source would
    // look like a body.
    EXPECT_EQ(window->findChild<QTextEdit*>("txtPackageBody")->toPlainText(), "");
    // One entry per served OBJECT_NAME, here GET and PUT.
    EXPECT_EQ(window->findChild<QListWidget*>("lstProcedurePackage")->count(), 2);
}

// Each click on a member searches the specification onward from the last hit. Once a search fails,
// later clicks leave the cursor alone until the package is selected again.
TEST_F(DescribePanes, TheMemberFindStepsThroughTheSpecificationAndStopsAtTheEnd)
{
    server.on("SELECT DISTINCT object_name FROM sys.all_arguments WHERE package_name = ? AND owner = ? ORDER BY "
              "object_name")
        .columns({"OBJECT_NAME"})
        .rows({{"GET"}, {"TARGET_X"}});
    serveSource({"PACKAGE p IS\n", "  FUNCTION get RETURN NUMBER;\n", "  target_x NUMBER; -- get\n", "END;\n"});
    serveSource({"PACKAGE BODY p IS\n", "END;\n"});
    frmObjDetail* window = open("SCOTT", "EMP_PKG", "PACKAGE");
    ASSERT_NE(window, nullptr);
    auto* members = window->findChild<QListWidget*>("lstProcedurePackage");
    auto* spec = window->findChild<QTextEdit*>("txtPackage");
    // Expected positions are computed from the pane's text and not from the served lines, because
    // the pane's prefix shifts every offset.
    const QString text = spec->toPlainText();
    // setCurrentRow() does not emit itemClicked, so the signal is emitted by hand. textCursor()
    // returns a copy, so a result kept by the caller does not move with later clicks.
    auto clickMember = [&](int row) {
        members->setCurrentRow(row);
        emit members->itemClicked(members->item(row));
        return spec->textCursor();
    };
    // GET: first in "FUNCTION get", then inside "TARGET_X" (any case, inside words), then the comment.
    QTextCursor found = clickMember(0);
    EXPECT_EQ(found.selectionStart(), text.indexOf("get"));
    EXPECT_EQ(found.selectedText(), "get");
    found = clickMember(0);
    // In "target_x" the letters "get" begin after "tar", at offset 3.
    EXPECT_EQ(found.selectionStart(), text.indexOf("target_x") + 3);
    found = clickMember(0);
    EXPECT_EQ(found.selectionStart(), text.lastIndexOf("get"));
    // TARGET_X lies before the search start: nothing is found, and the pane stops searching.
    const int before = clickMember(1).selectionStart();
    // A failed search leaves the previous selection where it was, on the "get" in the comment.
    EXPECT_EQ(before, text.lastIndexOf("get"));
    // GET does occur earlier in the text, so a search that wrapped round or restarted would move
    // the cursor and fail here.
    EXPECT_EQ(clickMember(0).selectionStart(), before);
    // Selecting the package again starts over.
    serveSource({"PACKAGE p IS\n", "  FUNCTION get RETURN NUMBER;\n", "  target_x NUMBER; -- get\n", "END;\n"});
    // Selecting the package reads both sources again, so the body needs an answer as well, here
    // one without rows.
    serveSource({});
    window->lstPackage_Click();
    // TARGET_X is now found on the first click, which shows that both the start position and the
    // stopped state were reset.
    EXPECT_EQ(clickMember(1).selectionStart(), spec->toPlainText().indexOf("target_x"));
}

// The trigger's code is put together from separate dictionary columns, so the test fixes their
// order and the text between them.
TEST_F(DescribePanes, ATriggerReadsWithItsWhenClause)
{
    server.on("SELECT trigger_body text, when_clause, description, table_owner, table_name FROM sys.all_triggers "
              "WHERE trigger_name = ? AND owner = ?")
        .columns({"TEXT", "WHEN_CLAUSE", "DESCRIPTION", "TABLE_OWNER", "TABLE_NAME"})
        .row({"BEGIN NULL; END;", "new.sal > 0", "emp_trg BEFORE INSERT ON emp FOR EACH ROW", "SCOTT", "EMP"})
        .times(1);
    frmObjDetail* window = open("SCOTT", "EMP_TRG", "TRIGGER");
    ASSERT_NE(window, nullptr);
    // The order is prefix, description, WHEN clause, body. The dictionary gives the condition bare
    // as "new.sal > 0", and the pane adds the word WHEN and the parentheses.
    EXPECT_EQ(window->findChild<QTextEdit*>("txtTrig")->toPlainText(),
              " CREATE OR REPLACE TRIGGER  emp_trg BEFORE INSERT ON emp FOR EACH ROW WHEN (new.sal > 0) BEGIN NULL; "
              "END;\n");
    // This statement takes the name before the owner, the reverse of sourceSql.
    EXPECT_EQ(bindsOf("all_triggers WHERE trigger_name"), (QVariantList{"EMP_TRG", "SCOTT"}));
}

// Opens the same synonym once per target type and compares the Code tab with the DDL of HR.T, the
// target's owner and name taken from the served row.
TEST_F(DescribePanes, TheSynonymCodeIsTheDdlOfItsTarget)
{
    const std::pair<const char*, const char*> cases[] = {
        {"TABLE", "TABLE HR.T"},       {"VIEW", "VIEW HR.T"},         {"SEQUENCE", "SEQUENCE HR.T"},
        {"PACKAGE", "PACKAGE HR.T"},   {"FUNCTION", "FUNCTION HR.T"}, {"PROCEDURE", "PROCEDURE HR.T"},
        {"TRIGGER", "PROCEDURE HR.T"}, {"TYPE", "TYPE HR.T"},         {"SYNONYM", ""},
        {"JAVA CLASS", ""},
    };
    // The owner is bound while the synonym's name is written into the text, so this text holds for
    // EMP_SYN only.
    const QString detailSql = "Select a.*, o.object_type  \"Object Type\" from sys.ALL_SYNONYMS a, sys.all_objects o "
                              "where a.table_owner = o.owner and a.table_name = o.object_name and a.owner = ? and "
                              "a.synonym_name =  'EMP_SYN'";
    for (const auto& [type, code] : cases) {
        SCOPED_TRACE(type);
        // Both answers are used up within one pass. If one were left over, the next pass would
        // still read the previous object type.
        server.on(detailSql).columns({"OWNER", "SYNONYM_NAME", "TABLE_OWNER", "TABLE_NAME", "Object Type"})
            .row({"SCOTT", "EMP_SYN", "HR", "T", type})
            .times(2); // the detail tab, then the code tab
        frmObjDetail* window = open("SCOTT", "EMP_SYN", "SYNONYM");
        ASSERT_NE(window, nullptr);
        window->findChild<QTabWidget*>("tbSyn")->setCurrentIndex(2);
        // Unlike the coloured script panes, this text has no line end after it. For types without
        // DDL, such as JAVA CLASS, it is empty.
        EXPECT_EQ(window->findChild<QTextEdit*>("rtbSynCode")->toPlainText(), code);
        // A single bind, the owner, because the name is part of the statement.
        EXPECT_EQ(bindsOf("ALL_SYNONYMS"), QVariantList{"SCOTT"});
    }
}

// A read of the synonym's Data or Code that fails, is stopped or finds nothing empties its pane
// and says why, as the browser does: the pane never shows what an earlier read put there.
TEST_F(DescribePanes, ASynonymReadThatFailsStopsOrFindsNothingEmptiesItsPaneAndSaysWhy)
{
    const QString detailSql = "Select a.*, o.object_type  \"Object Type\" from sys.ALL_SYNONYMS a, sys.all_objects o "
                              "where a.table_owner = o.owner and a.table_name = o.object_name and a.owner = ? and "
                              "a.synonym_name =  'EMP_SYN'";
    const QString targetSql =
        "SELECT table_owner, table_name, db_link from sys.all_synonyms where owner = ? and synonym_name = ?";
    // The rows behind the synonym. Two of them let the test tell a filled Data grid from an
    // emptied one.
    server.on("Select * from HR.T").columns({"X"}).rows({{1}, {2}});
    // The ways a read can end: with rows, with a server error, cancelled while waiting, or with an
    // empty result.
    enum class Read { Rows, Fails, Stopped, Nothing };
    // Answers the next read of the tab's pane as `read` says.
    const auto serve = [&](int tab, Read read) {
        // The Code tab reads the detail statement with the object type, the Data tab looks up the
        // target's owner and name first. The rule for whichever applies is then completed below.
        auto& rule = tab == 2 ? server.on(detailSql).columns({"OWNER", "SYNONYM_NAME", "TABLE_OWNER", "TABLE_NAME",
                                                                "Object Type"})
                              : server.on(targetSql).columns({"TABLE_OWNER", "TABLE_NAME", "DB_LINK"});
        // One answer per call, so a good read and the failing read after it can be lined up on the
        // same statement.
        rule.times(1);
        switch (read) {
        case Read::Rows:
            // The row has to fit the columns chosen above. For the Data tab the last value is a
            // null db_link, and the rows then come from HR.T itself.
            if (tab == 2)
                rule.row({"SCOTT", "EMP_SYN", "HR", "T", "TABLE"});
            else
                rule.row({"HR", "T", QVariant()});
            break;
        case Read::Fails: rule.error("ORA-00942: table or view does not exist"); break;
        // The read gets no answer until it is cancelled, so the click that starts it must run
        // under expectHeldUntilStop.
        case Read::Stopped: rule.waitForCancel(); break;
        // The columns are already set, so adding no row gives a successful but empty result.
        case Read::Nothing: break;
        }
    };
    struct Case {
        int tab; // 1 Data, 2 Code
        Read read;
        // The start of the expected message. Text after it is accepted.
        const char* said;
    };
    const Case cases[] = {
        {2, Read::Fails, "ORA-00942: table or view does not exist"},
        {2, Read::Stopped, "The statement was cancelled."},
        {2, Read::Nothing, "The synonym's object was not found in the dictionary."},
        {1, Read::Fails, "ORA-00942: table or view does not exist"},
        {1, Read::Stopped, "The statement was cancelled."},
        {1, Read::Nothing, "The synonym was not found in the dictionary."},
    };
    ui.answerInNestedLoop();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("tab %1 read %2").arg(c.tab).arg(int(c.read)).toStdString());
        serve(2, Read::Rows); // the Detail tab the window opens on reads the same row
        frmObjDetail* window = open("SCOTT", "EMP_SYN", "SYNONYM");
        ASSERT_NE(window, nullptr);
        // The tabs are clicked with real mouse events at their positions, so the window is shown
        // first.
        window->show();
        auto* tabs = window->findChild<QTabWidget*>("tbSyn");
        const auto clickTab = [tabs](int tab) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        };
        auto* code = window->findChild<QTextEdit*>("rtbSynCode");
        auto* rows = window->findChild<QTableView*>("SynDataDataGrid");
        // Fills both panes and ends on the other tab, since 3 - 1 is 2 and 3 - 2 is 1. The later
        // click on c.tab is then a real change of tab and triggers a new read.
        for (int tab : {c.tab, 3 - c.tab}) {
            serve(tab, Read::Rows);
            clickTab(tab);
        }
        // Both panes must hold content before the failing read. Otherwise an empty pane afterwards
        // would prove nothing.
        ASSERT_EQ(code->toPlainText(), "TABLE HR.T");
        ASSERT_TRUE(waitFor([rows] { return rows->model() && rows->model()->rowCount() == 2; }));
        // Discards earlier messages, so that the count of one below covers the failing read alone.
        ui.clear();

        serve(c.tab, c.read);
        // A held read returns only after a cancel, so the click is handed to the probe, which
        // checks the waiting and the stop. The other kinds can be clicked directly.
        if (c.read == Read::Stopped)
            expectHeldUntilStop([&] { clickTab(c.tab); });
        else
            clickTab(c.tab);

        if (c.tab == 2)
            EXPECT_EQ(code->toPlainText(), QString());
        else
            EXPECT_EQ(rows->model()->rowCount(), 0);
        // Asserted and not just expected, because the next line indexes the first message.
        ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join('|').toStdString();
        EXPECT_TRUE(ui.messages()[0].startsWith(QLatin1String(c.said))) << ui.messages()[0].toStdString();
        // Empties the fixture's window list before the next case opens its own window.
        windows.clear();
    }
}

TEST_F(DescribePanes, TheSpaceTabListsTheTablespaceFiles)
{
    // The rule matches just the start of the statement. A change further on is then reported by
    // the full comparison below and does not show up as an unanswered query.
    server.onRegex("^select substr\\(d\\.tablespace_name")
        .columns({"TABLE_SPACE", "FILE_ID", "MAX_FILE_SIZE_MB", "CURRENT_FILE_SIZE_MB", "USED_MB",
                  "MAX_FREE_BYTES_MB", "PERCENT_FREE", "AUTO_EXTEND", "FILE_NAME"})
        .row({"USERS", 4, 104.858, 104.858, 104.858, 0, 0, "No", "/u01/users01.dbf"})
        .row({"USERS", 5, 0, 0, 0, 0, QVariant(), "No", "/u01/users02.dbf"});
    frmObjDetail* window = open("SCOTT", "USERS", "TABLESPACE");
    ASSERT_NE(window, nullptr);
    const FakeEvent* files = server.lastMatching("^select substr\\(d\\.tablespace_name");
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->binds, QVariantList{"USERS"});
    // Temp files are matched with temp-file figures by their own numbers (temp file 1 is not
    // data file 1); a file of size zero has no free percentage rather than a division by zero.
    EXPECT_EQ(files->sql.toStdString(),
              "select substr(d.tablespace_name,1,15) Table_Space, d.file_id File_ID, "
              "round(d.max_bytes/1000000,3) MAX_File_Size_MB, "
              "round(d.bytes/1000000,3) Current_File_Size_MB, "
              "round(decode(d.bytes,0,0,d.bytes-nvl(f.freebytes,0))/1000000,3) Used_MB, "
              "round((d.max_bytes-decode(d.bytes,0,0,d.bytes-nvl(f.freebytes,0)))/1000000,3) Max_Free_Bytes_MB, "
              "trunc((d.max_bytes-decode(d.bytes,0,0,d.bytes-nvl(f.freebytes,0)))/nullif(d.max_bytes,0),2)*100 "
              "Percent_Free, decode(d.autoextensible,'YES','Yes','No') Auto_Extend, "
              "substr(d.file_name,1,55) File_Name "
              "from (select 'DATA' kind, file_id, bytes, "
              "decode(autoextensible,'YES',greatest(maxbytes,bytes),bytes) max_bytes, autoextensible, file_name, "
              "tablespace_name from sys.dba_data_files "
              "union all select 'TEMP' kind, file_id, bytes, "
              "decode(autoextensible,'YES',greatest(maxbytes,bytes),bytes) max_bytes, autoextensible, file_name, "
              "tablespace_name from sys.dba_temp_files) d, "
              "(select 'DATA' kind, file_id, sum(bytes) freebytes from sys.dba_free_space group by file_id "
              "union all select 'TEMP' kind, file_id, sum(bytes_free) freebytes from v$temp_space_header "
              "group by file_id) f "
              "where d.kind = f.kind(+) and d.file_id = f.file_id(+) and d.tablespace_name = ? "
              "order by d.kind, d.file_id");
    auto* grid = window->findChild<widgets::FlexGrid*>("msfgTblspSpace");
    // One header row and the two files.
    EXPECT_EQ(grid->rows(), 3);
    // The heading is made from PERCENT_FREE, with a space for the underscore and only the initials
    // in capitals.
    EXPECT_EQ(grid->textMatrix(0, 6), "Percent Free");
    EXPECT_EQ(grid->textMatrix(1, 2), "104.858");
    // A null value is written out as the word NULL and not left blank.
    EXPECT_EQ(grid->textMatrix(2, 6), "NULL");
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(DescribePanes, TheUserObjectCountFillsTheGridAndTheChart)
{
    // The counting statement depends on the user chosen in lstUser. Building it from the same
    // selection gives the rule the text that the window will send.
    describe::CatalogueInputs inputs;
    inputs.selections.insert("lstUser", QString("ALLEN"));
    server.on(describe::buildSqlCatalogue({}, inputs).userObjectCountsSql)
        .columns({"OBJECT_TYPE", "OBJECT_COUNT"})
        .rows({{"INDEX", 2}, {"TABLE", 3}});
    frmObjDetail* window = open("SCOTT", "ALLEN", "USER");
    ASSERT_NE(window, nullptr);
    window->findChild<QTabWidget*>("tbUser")->setCurrentIndex(2);
    EXPECT_TRUE(gridShows(*window->findChild<widgets::FlexGrid*>("msfgObject"), "TABLE"));
    auto* chart = window->findChild<widgets::RecordsetChart*>("cht");
    // The chart takes its categories in row order, from the same result that fills the grid.
    EXPECT_EQ(chart->categories(), (QStringList{"INDEX", "TABLE"}));
}

// Calls constraintTable directly, with a quote in the owner, a name without a match and a blank
// name.
TEST_F(DescribePanes, TheConstraintTableLookupBindsItsValues)
{
    server.on("SELECT table_name FROM sys.all_constraints WHERE constraint_name = ? AND owner = ?")
        .columns({"TABLE_NAME"})
        .row({"EMP"})
        .times(1);
    // An unlisted name is enough here, as the lookup takes its owner and constraint as arguments.
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->constraintTable("O'BRIEN", "FK_DEPT"), "EMP");
    // The arguments are owner then constraint, the binds constraint then owner. The quote in
    // O'BRIEN arrives undoubled, because it travels as a bind and not inside the text.
    EXPECT_EQ(bindsOf("all_constraints WHERE constraint_name"), (QVariantList{"FK_DEPT", "O'BRIEN"}));
    // The rule above answered its one read, so this lookup gets no table and must return an empty
    // string.
    EXPECT_EQ(window->constraintTable("SCOTT", "NONE"), "");
    const qsizetype from = server.events().size();
    // A name of blanks counts as no name: the result is empty, and the check below shows that the
    // server is not asked at all.
    EXPECT_EQ(window->constraintTable("SCOTT", "  "), "");
    EXPECT_TRUE(statementsSince(from).isEmpty());
}

struct DataCase {
    const char* owner;
    const char* object;
    QList<describe::DataColumn> columns;
    // Whether CLOB columns stay in the list. The EMP_MV case turns it off and loses NOTES.
    bool withClob;
    const char* select; // nullptr: no column can be shown
};

// Needs neither window nor server. dataColumnList drops the types that cannot be shown and quotes
// names where needed, then dataSelectSql adds the owner and object. Plain upper-case names stay
// bare, "emp" and "_id" are quoted, and a quote inside a name is doubled, so O"X becomes "O""X".
TEST(DescribeDataSelect, NamesColumnsAndObjectAsIdentifiersAndLeavesOutWhatCannotShow)
{
    const DataCase cases[] = {
        {"SCOTT", "EMP", {{"EMPNO", "NUMBER"}, {"ENAME", "VARCHAR2"}, {"NOTES", "CLOB"}}, true,
         "SELECT EMPNO,ENAME,NOTES FROM SCOTT.EMP"},
        {"SCOTT", "EMP_MV", {{"EMPNO", "NUMBER"}, {"NOTES", "CLOB"}}, false, "SELECT EMPNO FROM SCOTT.EMP_MV"},
        {"SCOTT", "emp", {{"_id", "INTEGER"}, {"name", "CHAR"}, {"HIRED", "DATE"}}, true,
         "SELECT \"_id\",\"name\",HIRED FROM SCOTT.\"emp\""},
        {"O\"X", "T", {{"A", "REAL"}, {"B", "DOUBLE"}}, true, "SELECT A,B FROM \"O\"\"X\".T"},
        {"SCOTT", "RAW_ONLY", {{"R", "RAW"}, {"L", "LONG"}, {"B", "BLOB"}, {"T", "TIMESTAMP(6)"}}, true, nullptr},
        {"SCOTT", "NONE", {}, true, nullptr},
    };
    for (const DataCase& c : cases) {
        const QString list = describe::dataColumnList(c.columns, c.withClob);
        // An empty list means that there is nothing to select, so no statement is built from it.
        if (!c.select)
            EXPECT_TRUE(list.isEmpty()) << c.object;
        else
            EXPECT_EQ(describe::dataSelectSql(c.owner, c.object, list), c.select) << c.object;
    }
}

TEST_F(DescribePanes, TheDataTabOpensTheSelectOfTheDisplayableColumns)
{
    // PIC is a BLOB and drops out, which leaves EMPNO and HIRED for the select below.
    server.on("SELECT column_name, data_type FROM sys.all_tab_columns WHERE table_name = ? AND owner = ? ORDER BY "
              "column_id")
        .columns({"COLUMN_NAME", "DATA_TYPE"})
        .rows({{"EMPNO", "NUMBER"}, {"PIC", "BLOB"}, {"HIRED", "DATE"}});
    // The table grid writes its rows back by ROWID, which it selects last.
    server.on("SELECT EMPNO,HIRED,ROWID FROM SCOTT.EMP")
        .typedColumns({{"EMPNO", db::DataType::Numeric}, {"HIRED", db::DataType::DBTimeStamp}, {"ROWID", db::DataType::VarChar}})
        .row({7369, QDateTime(QDate(2004, 1, 5), QTime(0, 0)), "AAAR3sAAEAAAACXAAA"});
    frmObjDetail* window = open("SCOTT", "EMP", "TABLE");
    ASSERT_NE(window, nullptr);
    window->findChild<QTabWidget*>("tbTable")->setCurrentIndex(3);
    auto* grid = window->findChild<QTableView*>("TableDataGrid");
    // The rows may arrive after the tab change has returned, so the test waits for the model and
    // its single row.
    ASSERT_TRUE(test::waitFor([&] { return grid->model() && grid->model()->rowCount() == 1; }));
    // Day, month name and year, as the shared grid model writes the month.
    EXPECT_EQ(grid->model()->index(0, 1).data().toString().toUpper(), "05-JAN-2004");
    // Leaving the grid after reading only commits nothing of the editor's transaction.
    window->activateWindow();
    // Focus enters the grid and then moves to the script pane. The events are drained before
    // counting, so that a commit caused by leaving the grid would already be in the log.
    grid->setFocus();
    window->findChild<QTextEdit*>("txtTabScript")->setFocus();
    test::drainEvents();
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
}

// The table's Data tab shows a date-time field by its day; the view's shows it whole.
TEST_F(DescribePanes, TheDataTabsShowEveryValueAsTheServerSentIt)
{
    // The rule is kept by reference, so that the loop can add one dictionary row per test field.
    auto& columns = server.on("SELECT column_name, data_type FROM sys.all_tab_columns WHERE table_name = ? AND "
                              "owner = ? ORDER BY column_id")
                        .columns({"COLUMN_NAME", "DATA_TYPE"});
    // The type named here decides whether a column is selected. The values get their real types
    // from typedColumns below, so NUMBER will do for every field that is not a date-time.
    for (const db::FieldInfo& field : test::gridValueFields())
        columns.row({field.name, field.type == db::DataType::DBTimeStamp ? "DATE" : "NUMBER"});
    // The table's select ends in ROWID and the view's does not, so the extra field and value are
    // appended here only. The anchors keep the two patterns from matching each other's statement.
    server.onRegex("^SELECT C1,.*,ROWID FROM SCOTT\\.EMP$")
        .typedColumns(test::gridValueFields() + QList{db::FieldInfo{"ROWID", db::DataType::VarChar}})
        .row(test::gridValueRow() + QVariantList{"AAAR3sAAEAAAACXAAA"});
    server.onRegex("^SELECT C1,.* FROM SCOTT\\.EMP_V$").typedColumns(test::gridValueFields()).row(test::gridValueRow());
    struct Pane {
        const char* object;
        const char* type;
        const char* strip;
        int dataTab;
        const char* grid;
        // Passed to expectGridValues: true where the grid shows a date-time by its day alone.
        bool datesByDay;
    };
    const Pane panes[] = {{"EMP", "TABLE", "tbTable", 3, "TableDataGrid", true},
                          {"EMP_V", "VIEW", "tbView", 2, "ViewDataGrid", false}};
    // Both panes are opened anew for each place, so no grid is carried over from one to the next.
    for (const test::Place& place : test::places) {
        const test::AtPlace at(place);
        for (const Pane& pane : panes) {
            SCOPED_TRACE(std::string(place.zone) + ", " + pane.type);
            frmObjDetail* window = open("SCOTT", pane.object, pane.type);
            ASSERT_NE(window, nullptr);
            window->show();
            window->findChild<QTabWidget*>(pane.strip)->setCurrentIndex(pane.dataTab);
            auto* grid = window->findChild<QTableView*>(pane.grid);
            ASSERT_TRUE(test::waitFor([&] { return grid->model() && grid->model()->rowCount() == 1; }));
            test::expectGridValues(*grid, 0, 0, pane.datesByDay);
        }
    }
}

// The column list is read without trouble and the select built from it is refused, so the message
// has to come from the second statement.
TEST_F(DescribePanes, ARejectedDataStatementSaysSo)
{
    server.on("SELECT column_name, data_type FROM sys.all_tab_columns WHERE table_name = ? AND owner = ? ORDER BY "
              "column_id")
        .columns({"COLUMN_NAME", "DATA_TYPE"})
        .row({"X", "NUMBER"});
    server.on("SELECT X FROM SCOTT.EMP_V").error("ORA-01031: insufficient privileges");
    frmObjDetail* window = open("SCOTT", "EMP_V", "VIEW");
    ASSERT_NE(window, nullptr);
    window->findChild<QTabWidget*>("tbView")->setCurrentIndex(2);
    // The refusal may arrive after the tab change returns. The assertion also guards first()
    // below, which must not be called on an empty list.
    ASSERT_TRUE(test::waitFor([&] { return !ui.messages().isEmpty(); }));
    EXPECT_TRUE(ui.messages().first().contains("ORA-01031"));
}

// The sort direction is shared by the grids and turns over with each press, whichever grid is
// pressed.
TEST_F(DescribePanes, AHeaderPressSortsThatGridAndTheNextOneSortsTheOtherWay)
{
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    // This is global state that an earlier sort may have changed, so the test sets a known start.
    Module1::gridSortOrder = 1;
    for (const char* name : {"msfgTabRef", "msfgGrant"}) {
        auto* grid = window->findChild<widgets::FlexGrid*>(name);
        grid->setCols(1);
        // The fixed row is the header that gets pressed. It stays out of the sort, which leaves
        // rows 1 to 3 for B, C and A.
        grid->setFixedRows(1);
        grid->setRows(4);
        grid->setTextMatrix(1, 0, "B");
        grid->setTextMatrix(2, 0, "C");
        grid->setTextMatrix(3, 0, "A");
        // The signal is emitted by hand, with a position near the top left corner so that it falls
        // on the header.
        emit grid->mouseDown(Qt::LeftButton, {}, 10.0F, 10.0F);
    }
    auto* first = window->findChild<widgets::FlexGrid*>("msfgTabRef");
    auto* second = window->findChild<widgets::FlexGrid*>("msfgGrant");
    // The first press sorts upwards. The second goes to a different grid and sorts downwards,
    // which would not happen if each grid kept its own direction.
    EXPECT_EQ(first->textMatrix(1, 0) + first->textMatrix(2, 0) + first->textMatrix(3, 0), "ABC");
    EXPECT_EQ(second->textMatrix(1, 0) + second->textMatrix(2, 0) + second->textMatrix(3, 0), "CBA");
}

// SCOTT.EMP described as an editor opens it, saved beside the test program.
TEST_F(DescribePanes, RendersTheSingleObjectLayout)
{
    // Owner and selected table must equal those the window uses, since the column query is built
    // from them and the rule is found by its text.
    describe::CatalogueInputs inputs;
    inputs.owner = "SCOTT";
    inputs.selections.insert("lstTab", QString("EMP"));
    server.on(describe::buildSqlCatalogue({}, inputs).tableColumnsSql)
        .columns({"Column Name", "Datatype", "Length", "Precision", "Scale", "Null", "Comments"})
        .rows({{"EMPNO", "NUMBER", 22, 4, 0, "N", QVariant()},
               {"ENAME", "VARCHAR2", 10, QVariant(), QVariant(), "Y", "Employee name"},
               {"SAL", "NUMBER", 22, 7, 2, "Y", QVariant()}});
    frmObjDetail* window = open("SCOTT", "EMP", "TABLE");
    ASSERT_NE(window, nullptr);
    test::drainEvents();
    EXPECT_EQ(window->windowTitle(), "SCOTT@ORCL - Browser  TABLE: EMP  OWNER : SCOTT");
    // For a listed object the toolbar and the browser's tab strip are hidden, so that just the
    // object's details remain.
    EXPECT_FALSE(window->findChild<QWidget*>("tbrMain")->isVisible());
    EXPECT_FALSE(window->findChild<QWidget*>("tbMain")->isVisible());
    auto* columns = window->findChild<widgets::FlexGrid*>("msfgTabCol");
    EXPECT_TRUE(columns->isVisible());
    // One header row and three columns of EMP.
    EXPECT_EQ(columns->rows(), 4);
    // Row 2 is ENAME and column 6 is Comments, the last one. EMPNO in row 1 has a null comment,
    // which shows as NULL.
    EXPECT_EQ(columns->textMatrix(2, 6), "Employee name");
    EXPECT_EQ(columns->textMatrix(1, 6), "NULL");
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("describe_scott_emp.png");
    // save() returns false when the picture cannot be written, and the path is then printed with
    // the failure.
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();

    // A name that is not listed leaves the browser layout: owner, strip, list and toolbar.
    frmObjDetail* browser = open("SCOTT", "NOPE", "TABLE");
    // The second window shows the opposite case: the same call with an unlisted name must leave
    // tbMain visible.
    ASSERT_NE(browser, nullptr);
    test::drainEvents();
    EXPECT_TRUE(browser->findChild<QWidget*>("tbMain")->isVisible());
    const QString browserPath = QDir(QCoreApplication::applicationDirPath()).filePath("describe_browser_layout.png");
    EXPECT_TRUE(browser->grab().save(browserPath)) << browserPath.toStdString();
}

} // namespace
} // namespace test
