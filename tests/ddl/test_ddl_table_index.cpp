// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlDialogFixture.h"

#include "ddl/CreateTableStatement.h"
#include "ddl/frmCrTable.h"
#include "support/ServerWaitProbe.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

namespace test {
namespace {

using ddl::BuildRefusal;
using ddl::Storage;
using ddl::TableDefinition;

// ----- index dialogs

const QString indexSchemas = QStringLiteral("select username object_name from SYS.ALL_USERS order by username");
// The owner goes in as a bind, so the tests check the text and the binds separately. The text is
// compared whole, which makes any rewording of the dialog's query fail here.
const QString indexTables = QStringLiteral("select table_name object_name from SYS.ALL_TABLES where owner = ?");
// There is no ORDER BY, so the order of the column list comes from the dialog and not from the
// server.
const QString tableColumns =
    QStringLiteral("select column_name from SYS.ALL_TAB_COLUMNS where owner = ? and table_name = ?");

// Serves the look-ups of the index dialogs and drives frmCrIndex up to the point where columns can
// be picked.
class IndexDialogs : public DdlDialogFixture {
public:
    // The replies are registered before the dialog opens, because opening it and making each
    // choice send queries at once. The schema has to be chosen before the table, since its choice
    // fills the table list, and the table choice in turn fills lstSource.
    std::unique_ptr<ToolDialog> openOnRegion()
    {
        serveColumn(indexSchemas, "OBJECT_NAME", {"HR", "SALES"});
        server.onRegex("ALL_TABLES").columns({"OBJECT_NAME"}).rows({{"REGION"}, {"STORE"}});
        // The rows are out of alphabetical order, so a sorted lstSource proves that the dialog did
        // the sorting.
        server.onRegex("ALL_TAB_COLUMNS").columns({"COLUMN_NAME"}).rows({{"REGION_ID"}, {"NAME"}, {"CREATED"}});
        auto dialog = open("frmCrIndex");
        choose(*dialog, "cmbSchema", "SALES");
        choose(*dialog, "cmbTable", "REGION");
        return dialog;
    }
};

// Follows the chain of look-ups: the schema becomes the bind of the table query, and schema and
// table together become the binds of the column query, in that order.
TEST_F(IndexDialogs, SchemaAndTableChoicesFillTheListsWithBinds)
{
    const auto dialog = openOnRegion();
    EXPECT_EQ(comboItems(*dialog, "cmbTable"), (QStringList{"REGION", "STORE"}));
    // lastMatching returns a pointer that is null when nothing matched, so the test has to stop
    // here before the next lines dereference it.
    ASSERT_NE(server.lastMatching("ALL_TABLES"), nullptr);
    EXPECT_EQ(server.lastMatching("ALL_TABLES")->sql, indexTables);
    EXPECT_EQ(server.lastMatching("ALL_TABLES")->binds, QVariantList{"SALES"});
    EXPECT_EQ(server.lastMatching("ALL_TAB_COLUMNS")->sql, tableColumns);
    EXPECT_EQ(server.lastMatching("ALL_TAB_COLUMNS")->binds, (QVariantList{"SALES", "REGION"}));
    EXPECT_EQ(listItems(*dialog, "lstSource"), (QStringList{"CREATED", "NAME", "REGION_ID"}));

    // A column picked for REGION must not survive a switch to STORE, or the index would name a
    // column of another table.
    move(*dialog, "lstSource", "NAME", "cmdAdd");
    choose(*dialog, "cmbTable", "STORE");
    EXPECT_TRUE(listItems(*dialog, "lstTarget").isEmpty());
}

// The statements are compared to the blank. A plain index has no kind word and leaves two blanks
// after CREATE, while bitmap and unique bring a blank on either side. The typed name is trimmed
// and upper-cased, so "ix_region_name " becomes IX_REGION_NAME, and zähler_ix is also quoted
// because of its non-ASCII letter.
TEST_F(IndexDialogs, KindsColumnOrderAndNamesShapeTheStatement)
{
    const struct {
        const char* kind;
        const char* index;
        const char* statement;
    } cases[] = {
        {"optIndexType0", "IX_N", "CREATE  INDEX IX_N ON SALES.REGION (NAME,CREATED)"},
        {"optIndexType1", "IX_B", "CREATE  bitmap  INDEX IX_B ON SALES.REGION (NAME,CREATED)"},
        {"optIndexType2", "ix_region_name ", "CREATE  unique  INDEX IX_REGION_NAME ON SALES.REGION (NAME,CREATED)"},
        {"optIndexType0", "zähler_ix", "CREATE  INDEX \"ZÄHLER_IX\" ON SALES.REGION (NAME,CREATED)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each round needs its own dialog, because a successful OK closes it.
        const auto dialog = openOnRegion();
        type(*dialog, "txtIndex", c.index);
        click(*dialog, c.kind);
        // NAME is moved before CREATED, against the alphabet, so (NAME,CREATED) in the statement
        // shows that the order of picking decides the order of the index columns.
        move(*dialog, "lstSource", "NAME", "cmdAdd");
        move(*dialog, "lstSource", "CREATED", "cmdAdd");
        click(*dialog, "cmdOK");
        // The expected text holds an umlaut in UTF-8, so it is decoded explicitly.
        EXPECT_EQ(lastStatement(), QString::fromUtf8(c.statement));
        EXPECT_TRUE(closedWithOk(*dialog));
    }
}

// The two lists follow different rules: the source stays sorted, the target keeps the order of
// arrival. The target goes from REGION_ID, CREATED to CREATED alone, and REGION_ID then returns
// behind CREATED, not to its old first place.
TEST_F(IndexDialogs, MovingAColumnBackSortsItAndMovingItAgainAppendsIt)
{
    const auto dialog = openOnRegion();
    move(*dialog, "lstSource", "REGION_ID", "cmdAdd");
    move(*dialog, "lstSource", "CREATED", "cmdAdd");
    move(*dialog, "lstTarget", "REGION_ID", "cmdRemove");
    EXPECT_EQ(listItems(*dialog, "lstSource"), (QStringList{"NAME", "REGION_ID"}));
    move(*dialog, "lstSource", "REGION_ID", "cmdAdd");
    EXPECT_EQ(listItems(*dialog, "lstTarget"), (QStringList{"CREATED", "REGION_ID"}));
}

// The checks stop at the first failure, in the order index name, table, schema, columns. Each case
// fills in just enough to pass the checks before the one it names, and texts of blanks count as
// empty.
TEST_F(IndexDialogs, ChecksRunInOrderOnTrimmedTexts)
{
    serveColumn(indexSchemas, "OBJECT_NAME", {"SALES"});
    const auto dialog = open("frmCrIndex");
    auto& table = child<QComboBox>(*dialog, "cmbTable");
    // Making the box editable lets a table name be entered while no schema is chosen, a state the
    // list alone would not offer.
    table.setEditable(true);
    const struct {
        const char* index;
        const char* table;
        const char* message;
    } cases[] = {
        {"  ", "", "Index name cannot be blank"},
        {"IX", "   ", "Table name cannot be blank"},
        {"IX", "REGION", "Schema name cannot be blank"},
    };
    for (const auto& c : cases) {
        // Messages pile up in ui, so they are dropped each round to let the comparison demand
        // exactly one.
        ui.clear();
        type(*dialog, "txtIndex", c.index);
        table.setEditText(c.table);
        click(*dialog, "cmdOK");
        EXPECT_EQ(ui.messages(), QStringList{QLatin1String(c.message)});
    }
    choose(*dialog, "cmbSchema", "SALES");
    // The table text is entered after the schema, because choosing a schema refills the table
    // list.
    table.setEditText("REGION");
    ui.clear();
    // Clearing the events leaves only what the click sends, so the filter below proves that a
    // refused OK sends no CREATE.
    server.clearEvents();
    click(*dialog, "cmdOK");
    EXPECT_EQ(ui.messages(), QStringList{"Please select columns"});
    EXPECT_TRUE(server.statements().filter("CREATE").isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

// Here schema and table come from the opener and not from choices in the dialog. A failed CREATE
// must leave the picked columns in place, so that a new name and a second OK are enough.
TEST_F(IndexDialogs, TableIndexReadsColumnsOfTheOpenersTableOnceAndKeepsThemAcrossErrors)
{
    server.onRegex("ALL_TAB_COLUMNS").columns({"COLUMN_NAME"}).rows({{"EMPNO"}, {"Name"}});
    // The error is served once only, so the second CREATE goes through.
    server.onRegex("^CREATE").error("ORA-00955: name is already used by an existing object").times(1);
    // The callback fills the boxes early enough for the column query to use them, as its binds
    // show. "Emp" keeps its mixed case there, because the dictionary is searched by the stored
    // name.
    const auto dialog = open("frmTabIndex", [](ToolDialog& d) {
        d.setBoxText("txtSchema", "SCOTT");
        d.setBoxText("txtTable", "Emp");
    });
    EXPECT_EQ(server.lastMatching("ALL_TAB_COLUMNS")->binds, (QVariantList{"SCOTT", "Emp"}));
    EXPECT_EQ(listItems(*dialog, "lstSource"), (QStringList{"EMPNO", "Name"}));

    type(*dialog, "txtIndex", "IX_EMP");
    click(*dialog, "cmdOK");
    EXPECT_EQ(ui.messages(), QStringList{"Please select columns"});

    move(*dialog, "lstSource", "Name", "cmdAdd");
    click(*dialog, "optIndType1");
    click(*dialog, "cmdOK");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(ui.messages().last().contains("ORA-00955"));
    EXPECT_EQ(listItems(*dialog, "lstTarget"), QStringList{"Name"});
    // The column list was read once on opening, and neither the refused OK nor the server's error
    // read it again.
    EXPECT_EQ(server.statements().filter("ALL_TAB_COLUMNS").size(), 1);

    type(*dialog, "txtIndex", "IX_EMP2");
    click(*dialog, "cmdOK");
    // The opener's table and the listed columns are names as stored.
    EXPECT_EQ(lastStatement(), "CREATE  bitmap  INDEX IX_EMP2 ON SCOTT.\"Emp\" (\"Name\")");
    EXPECT_TRUE(closedWithOk(*dialog));
}

// ----- create table statement

TableDefinition asOpened()
{
    TableDefinition d;
    // The values stand in the order of the Storage enum. An entry of "Default" or an empty one
    // adds nothing to the statement, so only 10, 1 and 225 show up, as PCTFREE 10, INITRANS 1 and
    // MAXTRANS 225.
    d.storage = {"Default", "Default", "Default", "Default", "Default", "Default", "10", "", "1", "225"};
    d.bufferPool = "Default";
    return d;
}

// The base that each case of the statement test changes: three columns, a named primary key and
// the storage values of a newly opened dialog.
TableDefinition region()
{
    TableDefinition d = asOpened();
    d.schema = "SALES";
    d.table = "REGION";
    // The fields run name, type, size, precision, scale, and a sixth, left out here, holds the
    // default. A precision without a scale is written with scale 0, so "4" gives NUMBER( 4, 0 ).
    d.columns = {{"REGION_ID", "NUMBER", "", "4", ""}, {"NAME", "VARCHAR2", "40", "", ""}, {"CREATED", "DATE", "", "", ""}};
    d.keyColumns = {"REGION_ID"};
    d.keyName = "PK_REGION";
    return d;
}

// The builder returns either the statement or a refusal. Both become one string, with a prefix on
// the refusal, so a single table of cases can cover the two outcomes and a wrong outcome shows its
// text in the failure.
QString built(const TableDefinition& d)
{
    const auto result = ddl::createTableStatement(d);
    if (const auto* refusal = std::get_if<BuildRefusal>(&result))
        return "refused: " + refusal->message;
    return std::get<QString>(result);
}

// Tests the builder alone, without dialog or server. The expected texts keep its uneven blanks,
// because they are compared exactly. The separator depends on the column before it: a number
// column is followed by a comma and a blank, the others by a bare comma.
TEST(CreateTableStatement, BuildsTheStatementOfTheDialogsInputsAsTyped)
{
    const QString regionHead = "CREATE TABLE SALES.REGION( REGION_ID  NUMBER( 4, 0 ), NAME  VARCHAR2( 40),CREATED  DATE";
    const QString block = "  PCTFREE 10  INITRANS 1  MAXTRANS 225";
    const struct {
        const char* label;
        // Each case changes a fresh region(), so it lists only what differs from it. In the
        // refusals for extents, a single blank in storage[1] still counts as an entry that needs a
        // unit, whereas an empty string does not.
        std::function<void(TableDefinition&)> change;
        QString statement;
    } cases[] = {
        {"as opened", [](TableDefinition&) {},
         regionHead + ", CONSTRAINT PK_REGION PRIMARY KEY (REGION_ID))" + block + " STORAGE (   BUFFER_POOL DEFAULT )"},
        {"no buffer pool drops the storage clause", [](TableDefinition& d) { d.bufferPool.clear(); },
         regionHead + ", CONSTRAINT PK_REGION PRIMARY KEY (REGION_ID))" + block},
        {"unnamed key with foreign key",
         [](TableDefinition& d) {
             // Without a name the key loses its CONSTRAINT part but stays in the statement.
             d.keyName.clear();
             d.foreignKeyClause = " FOREIGN KEY (NAME) REFERENCES HR.N(NAME)";
             d.bufferPool.clear();
         },
         regionHead + ", PRIMARY KEY (REGION_ID),  FOREIGN KEY (NAME) REFERENCES HR.N(NAME))" + block},
        {"named key with foreign key",
         [](TableDefinition& d) {
             // The clause is inserted as it stands. Its leading blank follows the separator's own
             // and gives two blanks, and its trailing blank stays before the closing parenthesis.
             d.foreignKeyClause = " CONSTRAINT FK1 FOREIGN KEY (NAME) REFERENCES HR.N(NAME) ";
             d.bufferPool.clear();
         },
         regionHead + ", CONSTRAINT PK_REGION PRIMARY KEY (REGION_ID),  CONSTRAINT FK1 FOREIGN KEY (NAME) REFERENCES "
                      "HR.N(NAME) )" + block},
        {"foreign key without primary key",
         [](TableDefinition& d) {
             // With no key columns the key name left in the definition is ignored, and the foreign
             // key follows the last column after a bare comma, so only the clause's own blank is
             // seen.
             d.keyColumns.clear();
             d.foreignKeyClause = " FOREIGN KEY (NAME) REFERENCES HR.N(NAME)";
             d.bufferPool.clear();
         },
         regionHead + ", FOREIGN KEY (NAME) REFERENCES HR.N(NAME))" + block},
        {"tablespace, extents with units",
         [](TableDefinition& d) {
             d.keyColumns.clear();
             d.tablespace = "USERS";
             // An extent is written with its unit, here 100 and K, while MAXEXTENTS takes a bare
             // number. The pool is accepted in lower case and written as KEEP.
             d.storage[std::size_t(Storage::Initial)] = "100";
             d.initialUnit = "K";
             d.storage[std::size_t(Storage::MaxExtents)] = "50";
             d.bufferPool = "keep";
         },
         regionHead + ") TABLESPACE USERS  PCTFREE 10  INITRANS 1  MAXTRANS 225 STORAGE (  INITIAL "
                      "100  K  MAXEXTENTS 50   BUFFER_POOL KEEP )"},
        {"names as Oracle reads them, defaults and character lengths",
         [](TableDefinition& d) {
             d.schema = "Sales";
             // A stored name is taken letter for letter, so Sales has to be quoted to keep its
             // case. The other names count as typed: line_no is upper-cased, and a name already in
             // double quotes is kept as it is.
             d.schemaCase = ddl::NameCase::Stored;
             d.table = "\"order lines\"";
             d.keyName = "ol_pk";
             d.keyColumns = {"line_no"};
             d.bufferPool.clear();
             // With all storage entries and the buffer pool empty, nothing follows the closing
             // parenthesis.
             d.storage = {};
             // The sixth field is the default. It is trimmed, so " SYSDATE " comes out without its
             // outer blanks, and it stands before the separator. The size "20 char" is accepted
             // because a length may carry a unit.
             d.columns = {{"line_no", "NUMBER", "", "4", "", "0"},
                          {"\"Note\"", "VARCHAR2", "20 char", "", "", "'n/a'"},
                          {"AT", "DATE", "", "", "", " SYSDATE "}};
         },
         "CREATE TABLE \"Sales\".\"order lines\"( LINE_NO  NUMBER( 4, 0 ) DEFAULT 0, \"Note\"  VARCHAR2( 20 char) "
         "DEFAULT 'n/a',AT  DATE DEFAULT SYSDATE, CONSTRAINT OL_PK PRIMARY KEY (LINE_NO))"},
        {"a typed table name with a blank inside", [](TableDefinition& d) { d.table = "order lines"; },
         "refused: \"order lines\" cannot be the table name: a name typed without double quotes is a letter followed "
         "by letters, digits, _, $ or #. To take the name as it stands, type it in double quotes."},
        {"a column named by a reserved word", [](TableDefinition& d) { d.columns[1].name = "size"; },
         "refused: \"size\" cannot be the column name: it is a word Oracle reserves. To take it as a name, type it "
         "in double quotes (\"SIZE\")."},
        {"a lower-case default is no number", [](TableDefinition& d) { d.storage[std::size_t(Storage::PctUsed)] = "default"; },
         "refused: PCTUSED must be a whole number."},
        {"a size that is no length", [](TableDefinition& d) { d.columns[1].size = "40), X NUMBER(1"; },
         "refused: Size of the column NAME must be a whole number."},
        {"a buffer pool that is no pool", [](TableDefinition& d) { d.bufferPool = "KEEP) TABLESPACE X"; },
         "refused: The buffer pool must be DEFAULT, KEEP or RECYCLE."},
        {"number forms and the last separator",
         [](TableDefinition& d) {
             d.keyColumns.clear();
             d.bufferPool.clear();
             d.storage = {};
             // With both precision and scale the form is number( 10,2), and with neither the
             // parentheses go too. The type keeps the case in which it was typed.
             d.columns = {{"A", "number", "", "10", "2"}, {"B", "NUMBER", "", "", ""}};
         },
         "CREATE TABLE SALES.REGION( A  number( 10,2), B  NUMBER)"},
        {"a type without a form is written as typed",
         [](TableDefinition& d) {
             d.keyColumns.clear();
             d.bufferPool.clear();
             d.storage = {};
             // The last row is blank and is skipped, and it must not leave a comma behind B.
             d.columns = {{"A", "NVARCHAR2", "20", "", ""}, {"B", "DOUBLE", "", "", ""}, {"", "", "", "", ""}};
         },
         "CREATE TABLE SALES.REGION( A  NVARCHAR2( 20),B  DOUBLE)"},
        {"initial extent without unit", [](TableDefinition& d) { d.storage[0] = "100"; },
         "refused: Select units for Initial extent size "},
        {"next extent without unit", [](TableDefinition& d) { d.storage[1] = " "; },
         "refused: Select units for Next extent size "},
        {"a named column without a type", [](TableDefinition& d) { d.columns.append({"NOTE", "", "", "", ""}); },
         "refused: The column NOTE has no data type."},
        {"no column with a type", [](TableDefinition& d) { d.columns = {{"", "", "", "", ""}}; },
         "refused: No columns have been defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TableDefinition d = region();
        c.change(d);
        EXPECT_EQ(built(d), c.statement);
    }
}

// ----- create table dialog

const QString tableSchemas = QStringLiteral("select username object_name from SYS.ALL_USERS order by 1 asc");
const QString tableSpaces =
    QStringLiteral("select tablespace_name object_name from SYS.USER_TABLESPACES order by 1 asc");

// Opens frmCrTable and fills its column grid the way a user would, so that the tests exercise the
// path from the widgets to the statement sent.
class CreateTableDialog : public DdlDialogFixture {
public:
    // Both lists are loaded while the dialog opens, so their replies have to be in place first.
    // The schema query here differs in its ORDER BY from those of the index and foreign-key
    // dialogs, and each needs its own reply.
    std::unique_ptr<ToolDialog> openTable()
    {
        serveColumn(tableSchemas, "OBJECT_NAME", {"HR", "SALES"});
        serveColumn(tableSpaces, "OBJECT_NAME", {"USERS"});
        return open("frmCrTable");
    }
    // Relies on cmdAddCol making the new row the current one, because the cells are written to
    // currentRow(). The cells run name, type, size, precision, scale, default, comment, and a
    // shorter list leaves the rest as they were.
    static void addRow(ToolDialog& dialog, const QStringList& cells)
    {
        click(dialog, "cmdAddCol");
        auto& grid = child<QTableWidget>(dialog, "DataGridTableColumns");
        // setItem hands the new item over to the grid, which deletes it later.
        for (int c = 0; c < cells.size(); ++c)
            grid.setItem(grid.currentRow(), c, new QTableWidgetItem(cells[c]));
    }
    // Enters the same table and columns as region(), but no primary key, so a test that wants one
    // has to add it.
    static void describeRegion(ToolDialog& dialog)
    {
        child<QComboBox>(dialog, "cmbMainTabSchema").setCurrentText("SALES");
        type(dialog, "txtMainTabName", "REGION");
        addRow(dialog, {"REGION_ID", "NUMBER", "", "4"});
        addRow(dialog, {"NAME", "VARCHAR2", "40"});
        addRow(dialog, {"CREATED", "DATE"});
    }
    static QStringList gridNames(const ToolDialog& dialog)
    {
        const auto& grid = child<QTableWidget>(dialog, "DataGridTableColumns");
        QStringList names;
        // A cell that was never filled has no item, and item() then returns null. Such a row
        // counts as an empty name.
        for (int r = 0; r < grid.rowCount(); ++r)
            names << (grid.item(r, 0) ? grid.item(r, 0)->text() : QString());
        return names;
    }
};

TEST_F(CreateTableDialog, OpensOnColumnsWithTheListsLoadedAndTheStorageDefaults)
{
    const auto dialog = openTable();
    EXPECT_EQ(child<QTabWidget>(*dialog, "tbCrTable").currentIndex(), 1);
    EXPECT_EQ(comboItems(*dialog, "cmbMainTabSchema"), (QStringList{"HR", "SALES"}));
    // The lists are loaded but nothing is preselected, so the user has to pick a schema, and an
    // untouched tablespace stays out of the statement.
    EXPECT_EQ(child<QComboBox>(*dialog, "cmbMainTabSchema").currentText(), "");
    EXPECT_EQ(comboItems(*dialog, "cmbMainTabDataTbs"), QStringList{"USERS"});
    EXPECT_EQ(child<QComboBox>(*dialog, "cmbMainTabDataTbs").currentText(), "");
    EXPECT_EQ(comboItems(*dialog, "cmbInitial"), QStringList{"K"});
    // The unit starts empty although K is the only choice, which is why an extent typed without
    // touching this box is refused.
    EXPECT_EQ(child<QComboBox>(*dialog, "cmbInitial").currentText(), "");
    EXPECT_EQ(child<QComboBox>(*dialog, "cmbBufferPool").currentText(), "Default");
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtStorage9").text(), "225");
    const QStringList words = ddl::frmCrTable::dataTypeWords();
    EXPECT_EQ(words.size(), 16);
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
}

TEST_F(CreateTableDialog, OkShowsAndRunsTheStatementThenCloses)
{
    const auto dialog = openTable();
    describeRegion(*dialog);
    auto& tabs = child<QTabWidget>(*dialog, "tbCrTable");
    // Entering the primary key tab copies the column names from the grid into lstMainPKSource, so
    // the columns must be described before this line.
    tabs.setCurrentIndex(2);
    move(*dialog, "lstMainPKSource", "REGION_ID", "cmdAddPKF");
    type(*dialog, "txtMainPKName", "PK_REGION");
    // Drops the look-ups sent on opening, so that sentStatements() can be compared with the CREATE
    // alone.
    server.clearEvents();
    const QString expected = "CREATE TABLE SALES.REGION( REGION_ID  NUMBER( 4, 0 ), NAME  VARCHAR2( 40),CREATED  DATE, "
                             "CONSTRAINT PK_REGION PRIMARY KEY (REGION_ID))  PCTFREE 10  INITRANS 1  MAXTRANS 225 "
                             "STORAGE (   BUFFER_POOL DEFAULT )";
    click(*dialog, "cmdMainOK");
    EXPECT_EQ(ui.messages(), QStringList{expected});
    EXPECT_EQ(sentStatements(), QStringList{expected});
    EXPECT_TRUE(closedWithOk(*dialog));
}

// Comments become statements of their own, sent after the CREATE because the table has to exist
// first. A column without a comment, such as CREATED, gets none.
TEST_F(CreateTableDialog, DefaultsAndCommentsTypedInTheDialogReachTheServer)
{
    const auto dialog = openTable();
    child<QComboBox>(*dialog, "cmbMainTabSchema").setCurrentText("SALES");
    type(*dialog, "txtMainTabName", "REGION");
    type(*dialog, "txtMainComment", "Sales regions");
    // An empty pool removes the STORAGE clause and keeps the expected statement short.
    child<QComboBox>(*dialog, "cmbBufferPool").setCurrentText("");
    // The apostrophe in the last cell has to be doubled inside the SQL literal, so It's is sent as
    // 'It''s the key'.
    addRow(*dialog, {"REGION_ID", "NUMBER", "", "4", "", "", "It's the key"});
    addRow(*dialog, {"CREATED", "DATE", "", "", "", "SYSDATE"});
    server.clearEvents();
    click(*dialog, "cmdMainOK");
    EXPECT_EQ(sentStatements(),
              (QStringList{"CREATE TABLE SALES.REGION( REGION_ID  NUMBER( 4, 0 ), CREATED  DATE DEFAULT SYSDATE)  "
                           "PCTFREE 10  INITRANS 1  MAXTRANS 225",
                           "COMMENT ON TABLE SALES.REGION IS 'Sales regions'",
                           "COMMENT ON COLUMN SALES.REGION.REGION_ID IS 'It''s the key'"}));
    EXPECT_TRUE(closedWithOk(*dialog));
}

// After an error from the server the dialog must stay open with its entries, so the user can
// correct them and try again without retyping.
TEST_F(CreateTableDialog, ARejectedStatementIsShownAndEverythingStays)
{
    server.onRegex("^CREATE TABLE").error("ORA-01031: insufficient privileges");
    const auto dialog = openTable();
    describeRegion(*dialog);
    click(*dialog, "cmdMainOK");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(ui.messages().last().contains("ORA-01031"));
    EXPECT_EQ(gridNames(*dialog), (QStringList{"REGION_ID", "NAME", "CREATED"}));
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtMainTabName").text(), "REGION");
}

TEST_F(CreateTableDialog, EnteringThePrimaryKeyTabTidiesTheGridAndResetsTheKey)
{
    const auto dialog = openTable();
    addRow(*dialog, {"ZETA", "DATE"});
    addRow(*dialog, {"  ", "NUMBER"});
    addRow(*dialog, {"ALPHA", "DATE"});
    auto& tabs = child<QTabWidget>(*dialog, "tbCrTable");
    // The change of tab drops the row whose name is only blanks and leaves one empty row at the
    // end. The grid keeps the order of entry, ZETA before ALPHA, while the key list is sorted.
    tabs.setCurrentIndex(2);
    EXPECT_EQ(gridNames(*dialog), (QStringList{"ZETA", "ALPHA", ""}));
    EXPECT_EQ(listItems(*dialog, "lstMainPKSource"), (QStringList{"ALPHA", "ZETA"}));

    click(*dialog, "cmAddPKFAll");
    EXPECT_EQ(listItems(*dialog, "lstMainPKTarget"), (QStringList{"ALPHA", "ZETA"}));
    // The tab widget signals only a real change of index, so the test has to leave the tab and
    // come back. The second entry empties the chosen key and adds no further empty row.
    tabs.setCurrentIndex(1);
    tabs.setCurrentIndex(2);
    EXPECT_TRUE(listItems(*dialog, "lstMainPKTarget").isEmpty());
    EXPECT_EQ(gridNames(*dialog), (QStringList{"ZETA", "ALPHA", ""}));
}

TEST_F(CreateTableDialog, ShowSqlOpensTheViewerOnlyForABuiltStatement)
{
    const auto dialog = openTable();
    describeRegion(*dialog);
    // An extent without a unit makes the builder refuse, and the refusal appears as a message in
    // place of the viewer.
    type(*dialog, "txtStorage0", "100");
    click(*dialog, "cmdShowSql");
    EXPECT_EQ(ui.messages(), QStringList{"Select units for Initial extent size "});

    child<QComboBox>(*dialog, "cmbInitial").setCurrentText("K");
    QString shown;
    // The viewer is modal, so its answer must be registered before the click that opens it. The
    // lambda writes to shown by reference, which holds because the viewer is answered before the
    // click returns.
    ui.answerNextModal([&shown](QDialog& viewer) {
        shown = DdlDialogFixture::child<QTextEdit>(viewer, "rtbTableSql").toPlainText();
        return int(QDialog::Accepted);
    });
    click(*dialog, "cmdShowSql");
    EXPECT_TRUE(shown.contains("STORAGE (  INITIAL 100  K   BUFFER_POOL DEFAULT )")) << shown.toStdString();
    // Showing the SQL must not run it, so no CREATE TABLE may have reached the server.
    EXPECT_TRUE(server.statements().filter("CREATE TABLE").isEmpty());
}

TEST_F(CreateTableDialog, TheForeignKeyDialogBuildsTheClauseAndASecondReplacesTheFirst)
{
    const auto dialog = openTable();
    // A foreign key needs columns to pick from. With an empty grid the click ends in a message,
    // and no modal answer is prepared for it.
    click(*dialog, "cmdAddFK");
    EXPECT_EQ(ui.messages(), QStringList{"No columns have been defined"});

    describeRegion(*dialog);
    serveColumn("select username object_name from SYS.ALL_USERS order by 1", "OBJECT_NAME", {"HR"});
    server.onRegex("ALL_OBJECTS").columns({"OBJECT_NAME"}).row({"REGIONS"});
    server.onRegex("ALL_CONSTRAINTS").columns({"COLUMN_NAME"}).row({"REGION_ID"});
    // The lambda uses a plain pointer, while dialog keeps ownership until the end of the test.
    ToolDialog* table = dialog.get();
    const auto addForeignKey = [this, table](const QString& name) {
        ui.answerNextModal([name](QDialog& fk) {
            fk.show();
            EXPECT_EQ(DdlDialogFixture::listItems(fk, "lstFKSource"), (QStringList{"CREATED", "NAME", "REGION_ID"}));
            DdlDialogFixture::choose(fk, "cmbFKTableSchema", "HR");
            DdlDialogFixture::choose(fk, "cmbFKTableName", "REGIONS");
            DdlDialogFixture::child<QListWidget>(fk, "lstFKPrimaryKey").setCurrentRow(0);
            DdlDialogFixture::move(fk, "lstFKSource", "REGION_ID", "cmdFKAddFK");
            DdlDialogFixture::type(fk, "txtFKConstraintName", name);
            DdlDialogFixture::click(fk, "cmdFKOK");
            // Passes on the result that the OK button set, so the opener sees whether the dialog
            // really accepted. A fixed Accepted would hide a refusal.
            return fk.result();
        });
        click(*table, "cmdAddFK");
    };
    addForeignKey("FK_ONE");
    EXPECT_EQ(server.lastMatching("ALL_OBJECTS")->binds, QVariantList{"HR"});
    EXPECT_EQ(server.lastMatching("ALL_CONSTRAINTS")->binds, (QVariantList{"HR", "REGIONS"}));
    // The second key has no name, so its clause differs from the first and shows which of the two
    // was kept.
    addForeignKey("");
    // fkClause() belongs to frmCrTable and not to ToolDialog, hence the cast. A dialog of another
    // type would throw here.
    EXPECT_EQ(dynamic_cast<ddl::frmCrTable&>(*dialog).fkClause(), " FOREIGN KEY (REGION_ID) REFERENCES HR.REGIONS(REGION_ID)");

    click(*dialog, "cmdMainOK");
    EXPECT_TRUE(lastStatement().contains(",CREATED  DATE, FOREIGN KEY (REGION_ID) REFERENCES HR.REGIONS(REGION_ID))"))
        << lastStatement().toStdString();
    // Counts the keys, because the check above would also pass if FK_ONE were still in the
    // statement ahead of the second.
    EXPECT_EQ(lastStatement().count("FOREIGN KEY"), 1);
}

// The reference names the parent column chosen, or, with none chosen, the parent table alone,
// which Oracle reads as its primary key: it takes no empty column list.
TEST_F(CreateTableDialog, AForeignKeyWithNoParentColumnChosenReferencesThePrimaryKey)
{
    // The cases cross two choices, parent column or none and name or none. A named clause ends in
    // a blank and an unnamed one does not, and both begin with one.
    const struct {
        const char* label;
        bool parentColumnChosen;
        const char* name;
        const char* clause;
    } cases[] = {
        {"column chosen", true, "", " FOREIGN KEY (REGION_ID) REFERENCES HR.REGIONS(REGION_ID)"},
        {"column chosen, named", true, "FK_ONE",
         " CONSTRAINT FK_ONE FOREIGN KEY (REGION_ID) REFERENCES HR.REGIONS(REGION_ID) "},
        {"no column chosen", false, "", " FOREIGN KEY (REGION_ID) REFERENCES HR.REGIONS"},
        {"no column chosen, named", false, "FK_ONE",
         " CONSTRAINT FK_ONE FOREIGN KEY (REGION_ID) REFERENCES HR.REGIONS "},
    };
    serveColumn("select username object_name from SYS.ALL_USERS order by 1", "OBJECT_NAME", {"HR"});
    server.onRegex("ALL_OBJECTS").columns({"OBJECT_NAME"}).row({"REGIONS"});
    server.onRegex("ALL_CONSTRAINTS").columns({"COLUMN_NAME"}).row({"REGION_ID"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto dialog = openTable();
        describeRegion(*dialog);
        // The previous round left its messages in ui, so they are cleared to let the check after
        // cmdAddFK demand the clause alone.
        ui.clear();
        ui.answerNextModal([&c](QDialog& fk) {
            fk.show();
            DdlDialogFixture::choose(fk, "cmbFKTableSchema", "HR");
            DdlDialogFixture::choose(fk, "cmbFKTableName", "REGIONS");
            // Without this step the list has no current row, and the reference must then end at
            // the table name, without empty parentheses.
            if (c.parentColumnChosen)
                DdlDialogFixture::child<QListWidget>(fk, "lstFKPrimaryKey").setCurrentRow(0);
            DdlDialogFixture::move(fk, "lstFKSource", "REGION_ID", "cmdFKAddFK");
            DdlDialogFixture::type(fk, "txtFKConstraintName", c.name);
            DdlDialogFixture::click(fk, "cmdFKOK");
            return fk.result();
        });
        click(*dialog, "cmdAddFK");
        EXPECT_EQ(ui.messages(), QStringList{c.clause});
        EXPECT_EQ(dynamic_cast<ddl::frmCrTable&>(*dialog).fkClause(), c.clause);
        click(*dialog, "cmdMainOK");
        // The clause brings its own leading blank, so the text before it ends at the comma. The
        // closing parenthesis right after it shows that nothing else was added to the column list.
        EXPECT_TRUE(lastStatement().contains(QStringLiteral(",CREATED  DATE,") + c.clause + u')'))
            << lastStatement().toStdString();
    }
}

// The parent key look-up of the foreign-key dialog, held by the server: the dialog turns, and
// Stop ends the look-up with the cancel shown and the dialog left open.
TEST_F(CreateTableDialog, AHeldParentKeyLookupEndsWithStop)
{
    const auto dialog = openTable();
    describeRegion(*dialog);
    serveColumn("select username object_name from SYS.ALL_USERS order by 1", "OBJECT_NAME", {"HR"});
    server.onRegex("ALL_OBJECTS").columns({"OBJECT_NAME"}).row({"REGIONS"});
    // Only the parent key query is held. The schema and table look-ups answer normally, so the
    // test gets as far as choosing a table.
    server.onRegex("ALL_CONSTRAINTS").waitForCancel();
    ui.answerNextModal([](QDialog& fk) {
        fk.show();
        DdlDialogFixture::choose(fk, "cmbFKTableSchema", "HR");
        auto& table = DdlDialogFixture::child<QComboBox>(fk, "cmbFKTableName");
        // The key press chooses REGIONS and starts the look-up within the call, so the press
        // itself has to run inside the probe that waits and then uses Stop.
        test::expectHeldUntilStop([&] { QTest::keyClick(&table, Qt::Key_Down); });
        EXPECT_TRUE(fk.isVisible());
        EXPECT_TRUE(DdlDialogFixture::listItems(fk, "lstFKPrimaryKey").isEmpty());
        // The dialog is still open after the cancel, so the handler ends it as rejected.
        return int(QDialog::Rejected);
    });
    click(*dialog, "cmdAddFK");
    // One query in all shows that a cancelled look-up is not sent again.
    EXPECT_EQ(server.statements().filter("ALL_CONSTRAINTS").size(), 1);
    // The next line reads the first message, so the test has to stop here if there is none.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains("The statement was cancelled.")) << ui.messages()[0].toStdString();
}

} // namespace
} // namespace test
