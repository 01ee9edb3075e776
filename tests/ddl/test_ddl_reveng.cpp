// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlGeneratorFixture.h"

#include "core/DialogRegistry.h"
#include "core/ToolDialog.h"
#include "core/WindowRegistry.h"
#include "ddl/RegisterDdl.h"
#include "ddl/RevEngScript.h"
#include "ddl/frmrevEngDetail.h"
#include "platform/CodeEditor.h"
#include "support/Input.h"
#include "support/ServerWaitProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

namespace {

// Matches the tree query on the ALL views with the owner as a bind variable. The dots and the
// question mark are escaped because the text is a regular expression; the DBA variant of the query
// does not match.
const QString treePattern = QStringLiteral("from sys\\.all_objects where owner = \\?");
const QString transformPattern = QStringLiteral("set_transform_param");
// Puts every transform parameter of the session back to its default. The tests compare it as a
// whole statement, so its spacing matters.
const QString defaultTransform = QStringLiteral(
    "begin  dbms_metadata.set_transform_param(dbms_metadata.session_transform,'DEFAULT'); end;");
// Leaves storage clauses out of the DDL that get_ddl returns. It holds for the whole session,
// which is why a reset has to follow.
const QString storageOff = QStringLiteral(
    "begin  dbms_metadata.set_transform_param(dbms_metadata.session_transform,'STORAGE',false); end;");

// The 21 top-level nodes in display order. The order counts: the load test compares the list as a
// whole, and the scripted get_ddl replies rely on Operator being generated before Sequence.
const QStringList rootKeys{"Table",   "View",      "Trigger",           "Function",  "Procedure", "Package",
                           "Type",    "Materialized View", "Operator",  "Context",   "Rollback Segment",
                           "Directory", "Library", "Profile",           "Cluster",   "Database Link",
                           "IndexType", "Sequence", "Synonym",          "Queue",     "Tablespace"};

// The reverse-engineering window on the fake server, loaded as the main window opens it.
class RevEngTest : public test::DdlGeneratorTest {
protected:
    void SetUp() override
    {
        DdlGeneratorTest::SetUp();
        // The user list is scripted here because load() already reads it. Exact text is used, so a
        // change to the query or its sort order shows up as an empty combo.
        server.on("SELECT username from sys.all_users order by username asc")
            .columns({"USERNAME"})
            .rows({{"HR"}, {"SCOTT"}});
        window = std::make_unique<frmrevEngDetail>();
        window->setUserPwd("scott", "scott", "orcl");
        window->setDbc(conn);
    }

    // Setting the tag is what makes the window read its users and build the tree. Replies scripted
    // after this call affect only later picks and runs.
    void load() { window->setTag("1"); }

    // Picks the schema in the combo as the user does.
    void pickSchema(const QString& schema)
    {
        combo()->setCurrentText(schema);
        // Qt emits activated only for a user's choice, not for setCurrentText, so the signal the
        // window reacts to is sent by hand.
        emit combo()->activated(combo()->currentIndex());
    }

    QComboBox* combo() const { return window->findChild<QComboBox*>("cmbSchema"); }
    QTreeWidget* tree() const { return window->findChild<QTreeWidget*>("tvObjTree"); }
    QTreeWidgetItem* root(const QString& key) const
    {
        // Without the recursive flag findItems searches top-level nodes only, so an object that
        // happens to be named like a type cannot be returned by mistake.
        const auto found = tree()->findItems(key, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    QStringList childTexts(const QString& key) const
    {
        QStringList texts;
        QTreeWidgetItem* item = root(key);
        // A missing root gives an empty list, the same as a root without children, so a test that
        // needs the root itself must check it separately.
        for (int index = 0; item && index < item->childCount(); ++index)
            texts.append(item->child(index)->text(0));
        return texts;
    }
    void checkAll()
    {
        // Checking the roots is enough, because the window passes a root's check state down to its
        // objects.
        for (int index = 0; index < tree()->topLevelItemCount(); ++index)
            tree()->topLevelItem(index)->setCheckState(0, Qt::Checked);
    }
    void setOption(int index, bool on) { window->findChild<QCheckBox*>(QStringLiteral("chkOption(%1)").arg(index))->setChecked(on); }
    // A click, unlike setChecked, also emits the clicked signal, as a real user action would.
    void chooseClipboard() { window->findChild<QRadioButton*>("optSave(0)")->click(); }
    void setFile(const QString& path) { window->findChild<QLineEdit*>("txtFile")->setText(path); }
    QString editorText() const { return window->findChild<platform::CodeEditor*>("bc1")->text(); }

    // ASSERT_TRUE leaves just this helper, not the calling test, and it compiles only in a
    // function that returns void. The file is closed when old goes out of scope, so its content is
    // on disk when the window runs.
    static void writeOldScript(const QString& path)
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old script");
    }
    // EXPECT_TRUE is used because the function returns a value. The file is not opened in text
    // mode, so CR LF pairs arrive unchanged and can be compared byte for byte.
    static QString readFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    // Owned by the test, so the window must not delete itself on closing. As a member of the
    // derived class it is destroyed before the server and connection of the base fixture.
    std::unique_ptr<frmrevEngDetail> window;
};

const QString checksPattern = QStringLiteral("constraint_type = 'C'");
// The order must match the values that column() returns, since names and values are paired by
// position.
const QStringList columnFields{"COLUMN_NAME", "DATA_TYPE",      "DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE",
                               "DATA_DEFAULT", "NULLABLE",      "CHAR_USED",   "CHAR_LENGTH",    "DATA_TYPE_OWNER"};

// One row of ALL_TAB_COLUMNS.
QVariantList column(const QString& name, const QString& type, const QVariant& length, const QVariant& precision = {},
                    const QVariant& scale = {}, const QVariant& defaultValue = {}, const QString& nullable = "Y",
                    const QVariant& charUsed = {}, const QVariant& charLength = {}, const QVariant& typeOwner = {})
{
    // Arguments left out become null values, as the dictionary reports them. For example,
    // column("DEPTNO", "NUMBER", 22, 2, 0, {}, "N") gives a NUMBER with precision 2 and scale 0,
    // no default, and not nullable.
    return {name, type, length, precision, scale, defaultValue, nullable, charUsed, charLength, typeOwner};
}

// SCOTT owns a table DEPT, two procedures (P2's source is not visible), a sequence and a
// trigger named like the table; an operator of another owner comes with every schema.
void scriptSmallSchema(test::FakeServer& server)
{
    // Seven rows but six tree nodes, because indexes have no root of their own. The operator
    // belongs to OTHER, which lets tests tell an object's owner from the picked schema.
    server.onRegex(treePattern)
        .columns({"OBJECT_TYPE", "OBJECT_NAME", "OWNER"})
        .rows({{"INDEX", "PK_DEPT", "SCOTT"},
               {"OPERATOR", "OP1", "OTHER"},
               {"PROCEDURE", "P1", "SCOTT"},
               {"PROCEDURE", "P2", "SCOTT"},
               {"SEQUENCE", "S1", "SCOTT"},
               {"TABLE", "DEPT", "SCOTT"},
               {"TRIGGER", "DEPT", "SCOTT"}});
    server.onRegex("ALL_TAB_COLUMNS")
        .columns(columnFields)
        .rows({column("DEPTNO", "NUMBER", 22, 2, 0, {}, "N"), column("DNAME", "VARCHAR2", 14, {}, {}, {}, "Y", "B", 14)});
    server.onRegex(checksPattern).columns({"CONSTRAINT_NAME", "SEARCH_CONDITION"});
    // These values and the zero count below describe an ordinary table: not partitioned, not
    // temporary, not index-organized and not external.
    server.onRegex("SYS\\.ALL_TABLES")
        .columns({"PARTITIONED", "TEMPORARY", "IOT_TYPE"})
        .row({"NO", "N", QVariant()});
    server.onRegex("ALL_EXTERNAL_TABLES").columns({"COUNT(*)"}).row({0});
    server.onRegex("SELECT distinct constraint_name")
        .columns({"CONSTRAINT_NAME", "CONSTRAINT_TYPE"})
        .rows({{"PK_DEPT", "P"}, {"SYS_C001", "C"}});
    server.onRegex("ALL_CONS_COLUMNS").columns({"P_TABLE", "P_COL"}).row({"DEPT", "DEPTNO"});
    server.onRegex("_tab_privs").columns({"PRIVILEGE", "TABLE_NAME", "GRANTEE"}).row({"SELECT", "DEPT", "HR"});
    server.onRegex("ALL_TRIGGERS")
        .columns({"TEXT", "WHEN_CLAUSE", "DESCRIPTION"})
        .row({"begin null; end;", QVariant(), "DEPT_BI before insert on DEPT"});
    // Used up by the first source read, for P1. The empty reply after it then answers for P2, so
    // the order of the procedures in the tree decides which one has source.
    server.onRegex("all_source").columns({"TEXT"}).rows({{"procedure p1 is\n"}, {"begin null; end;"}}).times(1);
    server.onRegex("all_source").columns({"TEXT"});
    // The first get_ddl call gets the operator and the second the sequence, whatever was asked
    // for. A test that checks only one of them, or runs twice, has to allow for that.
    server.onRegex("get_ddl").columns({"DDL"}).row({"\n  CREATE OPERATOR \"OTHER\".\"OP1\""}).times(1);
    server.onRegex("get_ddl").columns({"DDL"}).row({"\n  CREATE SEQUENCE \"SCOTT\".\"S1\""}).times(1);
}

} // namespace

// Loading builds the full set of roots before any schema is picked, and objects of other owners
// are already listed, with the owner in parentheses.
TEST_F(RevEngTest, LoadListsUsersWithoutPickingOneAndBuildsTheTreeForAnEmptySchema)
{
    server.onRegex(treePattern).columns({"OBJECT_TYPE", "OBJECT_NAME", "OWNER"}).row({"OPERATOR", "OP1", "OTHER"});
    load();
    ASSERT_NE(combo(), nullptr);
    EXPECT_EQ(combo()->count(), 2);
    EXPECT_EQ(combo()->currentText(), QString());
    QStringList roots;
    for (int index = 0; index < tree()->topLevelItemCount(); ++index)
        roots.append(tree()->topLevelItem(index)->text(0));
    EXPECT_EQ(roots, rootKeys);
    EXPECT_EQ(childTexts("Operator"), QStringList{"OP1 (OTHER)"});
    EXPECT_EQ(bindsOf(treePattern), QVariantList{QString()});
    EXPECT_EQ(window->objectName(), "frmRevEngDetail");
}

// The table and the trigger are both named DEPT, so nodes must be told apart by type as well as by
// name.
TEST_F(RevEngTest, PickedSchemaFillsEachTypeAndKeepsSameNamedObjectsOfDifferentTypes)
{
    load();
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    EXPECT_EQ(bindsOf(treePattern), QVariantList{"SCOTT"});
    EXPECT_EQ(childTexts("Table"), QStringList{"DEPT"});
    EXPECT_EQ(childTexts("Trigger"), QStringList{"DEPT"});
    EXPECT_EQ(childTexts("Procedure"), (QStringList{"P1", "P2"}));
    EXPECT_EQ(childTexts("Sequence"), QStringList{"S1"});
    EXPECT_EQ(childTexts("Operator"), QStringList{"OP1 (OTHER)"});
    int objects = 0;
    // The children add up to one table, one trigger, two procedures, one sequence and one
    // operator.
    for (const QString& key : rootKeys)
        objects += int(childTexts(key).size());
    EXPECT_EQ(objects, 6) << "the index row adds no node";
}

TEST_F(RevEngTest, DbaSourceReadsTheDbaViewsAndAFailingListLeavesTheRootsSilently)
{
    load();
    // Scripted after load(), which reads the ALL views, so the failure strikes the pick and not
    // the opening of the window.
    server.onRegex("dba_objects").error("ORA-00942: table or view does not exist");
    window->findChild<QRadioButton*>("optObj(1)")->click();
    pickSchema("SCOTT");
    // Proves that a statement on the DBA views was really sent. Without this check, empty roots
    // could also mean that nothing was asked.
    ASSERT_NE(server.lastMatching("dba_rollback_segs"), nullptr);
    EXPECT_EQ(tree()->topLevelItemCount(), 21);
    for (const QString& key : rootKeys)
        EXPECT_TRUE(childTexts(key).isEmpty()) << key.toStdString();
    EXPECT_TRUE(ui.shown().isEmpty());
}

// The check state travels downwards only. A root that followed its children would in turn check or
// clear objects the user had not touched.
TEST_F(RevEngTest, CheckingARootChecksItsObjectsButCheckingObjectsLeavesTheRoot)
{
    load();
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    QTreeWidgetItem* procedures = root("Procedure");
    procedures->setCheckState(0, Qt::Checked);
    EXPECT_EQ(procedures->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(procedures->child(1)->checkState(0), Qt::Checked);
    procedures->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(procedures->child(0)->checkState(0), Qt::Unchecked);
    procedures->child(0)->setCheckState(0, Qt::Checked);
    procedures->child(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(procedures->checkState(0), Qt::Unchecked);
    // Checks under one root must not spill over to another.
    EXPECT_EQ(root("Table")->child(0)->checkState(0), Qt::Unchecked);
}

// SCOTT's schema of every kind the script must recreate: a table with a column of every type,
// a mixed-case table with a function-based DESC index and a foreign key to another schema, a
// view with a comment, a package with a body, a trigger and a materialized view. Comments, a
// CHECK condition and the queries hold blank lines, a view line ends in "-- ...;" and a comment
// holds an "&", as SQL*Plus must take them.
void scriptFixtureSchema(test::FakeServer& server)
{
    // A materialized view appears twice in the dictionary, as itself and as the table that holds
    // its rows. MV has both entries so that the tree can be checked for dropping the second.
    server.onRegex(treePattern)
        .columns({"OBJECT_TYPE", "OBJECT_NAME", "OWNER"})
        .rows({{"INDEX", "ALL_TYPES_PK", "SCOTT"},
               {"MATERIALIZED VIEW", "MV", "SCOTT"},
               {"PACKAGE", "PKG", "SCOTT"},
               {"PACKAGE BODY", "PKG", "SCOTT"},
               {"TABLE", "ALL_TYPES", "SCOTT"},
               {"TABLE", "MV", "SCOTT"},
               {"TABLE", "Order Lines", "SCOTT"},
               {"TRIGGER", "ORDER_LINES_BI", "SCOTT"},
               {"VIEW", "EMP_V", "SCOTT"}});
    // Column replies are consumed in generation order: this one for ALL_TYPES, the next for Order
    // Lines, and the unlimited third for the view EMP_V.
    server.onRegex("ALL_TAB_COLUMNS")
        .columns(columnFields)
        .rows({column("ID", "NUMBER", 22, 10, 0, {}, "N"),
               column("QTY", "NUMBER", 22, {}, 0),
               column("AMOUNT", "NUMBER", 22),
               column("RATIO", "FLOAT", 22, 126),
               column("CODE", "CHAR", 2, {}, {}, "'XX'", "N", "B", 2),
               column("NAME", "VARCHAR2", 160, {}, {}, {}, "Y", "C", 40),
               column("NNAME", "NVARCHAR2", 40, {}, {}, {}, "Y", "C", 20),
               column("NCODE", "NCHAR", 2, {}, {}, {}, "Y", "C", 1),
               column("BORN", "DATE", 7),
               column("STAMP", "TIMESTAMP(6)", 11, {}, 6),
               column("STAMP_TZ", "TIMESTAMP(6) WITH TIME ZONE", 13, {}, 6),
               column("STAMP_LTZ", "TIMESTAMP(6) WITH LOCAL TIME ZONE", 11, {}, 6),
               column("SPAN_YM", "INTERVAL YEAR(2) TO MONTH", 5, 2, 0),
               column("SPAN_DS", "INTERVAL DAY(2) TO SECOND(6)", 11, 2, 6),
               column("BYTES", "RAW", 16),
               column("DOC", "CLOB", 4000),
               column("NDOC", "NCLOB", 4000),
               column("PIC", "BLOB", 4000),
               column("EXT_FILE", "BFILE", 530),
               column("OLD_TEXT", "LONG", 0),
               column("RID", "ROWID", 10),
               column("URID", "UROWID", 4000),
               column("BF", "BINARY_FLOAT", 4),
               column("BD", "BINARY_DOUBLE", 8),
               column("XML", "XMLTYPE", 2000, {}, {}, {}, "Y", {}, {}, "SYS"),
               column("ADDR", "ADDRESS_T", 1, {}, {}, {}, "Y", {}, {}, "HR"),
               column("Date", "DATE", 7, {}, {}, "SYSDATE\n")})
        .times(1);
    // Names with a space or lower-case letters, and one that is an Oracle keyword in mixed case,
    // need quoting wherever they appear.
    server.onRegex("ALL_TAB_COLUMNS")
        .columns(columnFields)
        .rows({column("ORDER_ID", "NUMBER", 22, 10, 0, {}, "N"), column("Line No", "NUMBER", 22, 4, 0),
               column("Date", "DATE", 7, {}, {}, "SYSDATE", "N"),
               column("PRODUCT", "VARCHAR2", 30, {}, {}, {}, "Y", "B", 30)})
        .times(1);
    server.onRegex("ALL_TAB_COLUMNS").columns(columnFields).rows({column("EMPNO", "NUMBER", 22, 4, 0),
                                                                  column("Full Name", "VARCHAR2", 10)});
    server.onRegex("SYS\\.ALL_TABLES")
        .columns({"PARTITIONED", "TEMPORARY", "IOT_TYPE"})
        .row({"NO", "N", QVariant()});
    server.onRegex("ALL_EXTERNAL_TABLES").columns({"COUNT(*)"}).row({0});
    // The condition on CODE contains an empty line, which is why the CREATE TABLE for ALL_TYPES is
    // wrapped in SET SQLBLANKLINES while the one for Order Lines is not. The SYS_C names hold the
    // checks that Oracle keeps for NOT NULL columns.
    server.onRegex(checksPattern)
        .columns({"CONSTRAINT_NAME", "SEARCH_CONDITION"})
        .rows({{"ALL_TYPES_QTY_CK", "qty > 0"},
               {"SYS_C0042", "\"ID\" IS NOT NULL"},
               {"ALL_TYPES_CODE_CK", "code in ('XX',\n\n'YY')"}})
        .times(1);
    server.onRegex(checksPattern)
        .columns({"CONSTRAINT_NAME", "SEARCH_CONDITION"})
        .rows({{"SYS_C0043", "\"ORDER_ID\" IS NOT NULL"}, {"SYS_C0044", "\"Date\" IS NOT NULL"}});
    // Three comment replies in order: a text with a blank line for ALL_TYPES, a null for Order
    // Lines that becomes an empty literal, and the text with the ampersand for the view.
    server.onRegex("all_tab_comments")
        .columns({"COMMENTS", "TABLE_TYPE"})
        .row({"All types.\n\nOne column of each.", "TABLE"})
        .times(1);
    server.onRegex("all_tab_comments").columns({"COMMENTS", "TABLE_TYPE"}).row({QVariant(), "TABLE"}).times(1);
    server.onRegex("all_tab_comments").columns({"COMMENTS", "TABLE_TYPE"}).row({"Staff & contractors", "VIEW"});
    server.onRegex("all_col_comments")
        .columns({"COMMENTS", "COLUMN_NAME"})
        .row({"it's the key.\n\nNever reused.", "ID"})
        .times(1);
    // Every object after ALL_TYPES has no column comments, so no such statement is expected for
    // it.
    server.onRegex("all_col_comments").columns({"COMMENTS", "COLUMN_NAME"});
    server.onRegex("SELECT distinct index_name").columns({"INDEX_NAME"}).row({"ALL_TYPES_PK"}).times(1);
    server.onRegex("SELECT distinct index_name").columns({"INDEX_NAME"}).row({"Order_Lines_IX"});
    const QStringList indexFields{"PARTITIONED", "INDEX_TYPE", "UNIQUENESS", "TABLE_OWNER", "TABLE_NAME"};
    server.onRegex("select \\* from SYS\\.ALL_INDEXES")
        .columns(indexFields)
        .row({"NO", "NORMAL", "UNIQUE", "SCOTT", "ALL_TYPES"})
        .times(1);
    server.onRegex("select \\* from SYS\\.ALL_INDEXES")
        .columns(indexFields)
        .row({"NO", "FUNCTION-BASED NORMAL", "NONUNIQUE", "SCOTT", "Order Lines"});
    server.onRegex("ALL_IND_COLUMNS")
        .columns({"COLUMN_NAME", "COLUMN_POSITION", "DESCEND"})
        .row({"ID", 1, "ASC"})
        .times(1);
    // Oracle stores expressions and descending columns of an index under hidden SYS_NC names.
    // Their real text comes from the expression query below, paired by position: position 1 is
    // UPPER("PRODUCT") and position 2 is "Date", which is descending.
    server.onRegex("ALL_IND_COLUMNS")
        .columns({"COLUMN_NAME", "COLUMN_POSITION", "DESCEND"})
        .rows({{"SYS_NC00005$", 1, "ASC"}, {"SYS_NC00006$", 2, "DESC"}});
    server.onRegex("ALL_IND_EXPRESSIONS")
        .columns({"COLUMN_EXPRESSION", "COLUMN_POSITION"})
        .rows({{"UPPER(\"PRODUCT\")", 1}, {"\"Date\"", 2}});
    server.onRegex("SELECT distinct constraint_name")
        .columns({"CONSTRAINT_NAME", "CONSTRAINT_TYPE"})
        .rows({{"ALL_TYPES_PK", "P"}, {"ALL_TYPES_QTY_CK", "C"}})
        .times(1);
    // Type R is the foreign key of Order Lines. Its columns come from the reply that is recognized
    // by the position join, and its parent is in schema HR, so the reference needs an owner.
    server.onRegex("SELECT distinct constraint_name")
        .columns({"CONSTRAINT_NAME", "CONSTRAINT_TYPE"})
        .rows({{"Order_Lines_FK", "R"}, {"SYS_C0043", "C"}, {"SYS_C0044", "C"}});
    server.onRegex("ALL_CONS_COLUMNS cc").columns({"P_TABLE", "P_COL"}).row({"ALL_TYPES", "ID"});
    server.onRegex("\\.position = fc\\.position")
        .columns({"F_TABLE", "F_COL", "P_OWNER", "P_TABLE", "P_COL", "DELETE_RULE"})
        .row({"Order Lines", "ORDER_ID", "HR", "ORDERS", "ORDER_ID", "CASCADE"});
    // The specification is read first and the body second, one reply for each, as crPackageStr
    // does it.
    server.onRegex("all_source")
        .columns({"TEXT"})
        .rows({{"package pkg is\n"}, {"  procedure run;\n"}, {"end pkg;\n"}})
        .times(1);
    server.onRegex("all_source")
        .columns({"TEXT"})
        .rows({{"package body pkg is\n"}, {"  procedure run is\n"}, {"  begin\n"}, {"    null;\n"}, {"  end;\n"},
               {"end pkg;"}})
        .times(1);
    server.onRegex("ALL_TRIGGERS")
        .columns({"TEXT", "WHEN_CLAUSE", "DESCRIPTION"})
        .row({"begin\n  :new.\"Date\" := sysdate;\nend;", QVariant(),
              "ORDER_LINES_BI\nbefore insert on \"Order Lines\"\nfor each row\n"});
    // The first line ends in a semicolon inside a -- comment, and an empty line follows further
    // down. The view therefore needs both SQLTERMINATOR OFF and SQLBLANKLINES ON around it.
    server.onRegex("ALL_VIEWS")
        .columns({"TEXT", "OID_TEXT", "VIEW_TYPE_OWNER", "VIEW_TYPE"})
        .row({"select empno -- the key;\n     , ename \"Full Name\"\n\n  from emp", QVariant(), QVariant(),
              QVariant()});
    server.onRegex("get_ddl")
        .columns({"DDL"})
        .row({"\n  CREATE MATERIALIZED VIEW \"SCOTT\".\"MV\" AS SELECT *\n\n  FROM \"SCOTT\".\"ALL_TYPES\""});
}

// The script split as SQL*Plus splits it: a SQL statement ends at a line ending in ";" (even
// in a comment; not with SET SQLTERMINATOR OFF), a PL/SQL unit at a line holding only "/",
// which also ends a SQL statement. A blank line inside a SQL statement would end it unrun, so
// it fails the split, unless SET SQLBLANKLINES ON is in force; so does an "&" while SET DEFINE
// is on, which makes SQL*Plus ask for a value.
QStringList sqlPlusStatements(const QString& script)
{
    // Decides from the first line whether a statement is PL/SQL. CREATE OR REPLACE VIEW and CREATE
    // TABLE do not match, so they are split as plain SQL.
    static const QRegularExpression plsql(
        "^\\s*(DECLARE|BEGIN|CREATE\\s+(OR\\s+REPLACE\\s+)?(PACKAGE|PROCEDURE|FUNCTION|TRIGGER|TYPE|LIBRARY)\\b)",
        QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString current;
    bool inPlsql = false;
    bool blankLinesAllowed = false;
    bool semicolonEnds = true;
    bool substitutes = true;
    // Closes the pending statement. An ampersand while substitution is on puts a marker in front
    // of the text, so the comparison of statement heads fails visibly.
    const auto end = [&] {
        statements.append(substitutes && current.contains('&') ? "<asks for a value> " + current : current);
        current.clear();
    };
    for (QString line : script.split('\n')) {
        line.remove('\r');
        // Blank lines are skipped and SET commands recognized only between statements; the same
        // lines inside a statement belong to its text.
        if (current.isEmpty()) {
            if (line.trimmed().isEmpty())
                continue;
            if (line.startsWith("SET ")) {
                // Anything that does not end in " ON" counts as off. The line must carry no
                // trailing space, or the setting is read as off.
                const bool on = line.endsWith(" ON");
                if (line.startsWith("SET SQLBLANKLINES "))
                    blankLinesAllowed = on;
                else if (line.startsWith("SET SQLTERMINATOR "))
                    semicolonEnds = on;
                else if (line.startsWith("SET DEFINE "))
                    substitutes = on;
                // SET commands are recorded as entries of their own, so a test can also check
                // where they stand and that each one is undone.
                statements.append(line);
                continue;
            }
            inPlsql = plsql.match(line).hasMatch();
        }
        // A slash with nothing pending still adds an empty entry, so a statement that was already
        // ended by a semicolon and then gets a slash is noticed: SQL*Plus would run it a second
        // time.
        if (line.trimmed() == "/") {
            end();
            continue;
        }
        if (inPlsql) {
            current += line + '\n';
            continue;
        }
        // The rest of the statement after the blank line is then collected as a new one, so a
        // broken piece shows up as two wrong entries.
        if (line.trimmed().isEmpty() && !blankLinesAllowed) {
            statements.append("<ended by a blank line> " + current);
            current.clear();
            continue;
        }
        current += line + '\n';
        if (semicolonEnds && line.trimmed().endsWith(';'))
            end();
    }
    // Text left over at the end was never terminated and would not be run.
    if (!current.trimmed().isEmpty())
        statements.append("<not ended> " + current);
    return statements;
}

// The result is checked in two ways: byte for byte against the stored script, and by splitting it
// to see that every statement arrives whole.
TEST_F(RevEngTest, AFixtureSchemaGivesTheHandWrittenScriptOneStatementPerPiece)
{
    load();
    scriptFixtureSchema(server);
    pickSchema("SCOTT");
    EXPECT_EQ(childTexts("Table"), (QStringList{"ALL_TYPES", "Order Lines"})) << "the view's container is no table";
    checkAll();
    setOption(0, true);
    setOption(1, true);
    setOption(5, true);
    QTemporaryDir dir;
    const QString path = dir.filePath("scott.sql");
    setFile(path);

    // Runs the generation and writes the file, all before the call returns, so the results can be
    // read straight away.
    window->ButtonClick(1);

    EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join("\n").toStdString();
    // Kept byte for byte: comment pieces begin with the bare LF the generator gives them.
    const QString script = readFile(QStringLiteral(TAVIK_TEST_DATA_DIR "/data/reveng_schema.sql"));
    EXPECT_EQ(window->ddlText(), script);
    // The saved file has one more line break than the text in the window.
    EXPECT_EQ(readFile(path), script + "\r\n");

    QStringList heads;
    // Only the first line of each statement is kept, cut to 40 characters, which is why some
    // expected heads stop in the middle of a word.
    for (const QString& statement : sqlPlusStatements(window->ddlText()))
        heads.append(statement.section('\n', 0, 0).trimmed().left(40));
    // The settings surround just the pieces that need them. ALL_TYPES and its two comments have
    // blank lines and are wrapped; the Order Lines statements, package and trigger are not. The
    // view is wrapped twice, with the settings restored in reverse order, and its comment switches
    // DEFINE off because of the ampersand.
    EXPECT_EQ(heads, (QStringList{"SET SQLBLANKLINES ON",
                                  "CREATE TABLE ALL_TYPES",
                                  "SET SQLBLANKLINES OFF",
                                  "SET SQLBLANKLINES ON",
                                  "Comment on TABLE  ALL_TYPES is 'All type",
                                  "SET SQLBLANKLINES OFF",
                                  "SET SQLBLANKLINES ON",
                                  "Comment on Column ALL_TYPES.ID is 'it''s",
                                  "SET SQLBLANKLINES OFF",
                                  "CREATE UNIQUE INDEX ALL_TYPES_PK",
                                  "ALTER TABLE ALL_TYPES ADD CONSTRAINT ALL",
                                  "CREATE TABLE \"Order Lines\"",
                                  "Comment on TABLE  \"Order Lines\" is '';",
                                  "CREATE INDEX \"Order_Lines_IX\"",
                                  "ALTER TABLE \"Order Lines\" ADD CONSTRAINT",
                                  "CREATE OR REPLACE package pkg is",
                                  "CREATE OR REPLACE package body pkg is",
                                  "CREATE OR REPLACE TRIGGER",
                                  "SET SQLBLANKLINES ON",
                                  "SET SQLTERMINATOR OFF",
                                  "CREATE OR REPLACE VIEW  EMP_V",
                                  "SET SQLTERMINATOR ON",
                                  "SET SQLBLANKLINES OFF",
                                  "SET DEFINE OFF",
                                  "Comment on TABLE  SCOTT.EMP_V is 'Staff ",
                                  "SET DEFINE ON",
                                  "SET SQLBLANKLINES ON",
                                  "CREATE MATERIALIZED VIEW \"SCOTT\".\"MV\" AS",
                                  "SET SQLBLANKLINES OFF"}));
}

TEST_F(RevEngTest, GenerationAsksForObjectsUnderTheirOwnersAndResetsTheTransform)
{
    load();
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    checkAll();
    QTemporaryDir dir;
    setFile(dir.filePath("scott.sql"));
    // Drops the statements of loading and picking, so that the lists below hold nothing but the
    // generation.
    server.clearEvents();

    window->ButtonClick(1);

    EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join("\n").toStdString();
    const QList<test::FakeEvent> events = server.events();
    const test::FakeEvent* operatorCall = nullptr;
    for (const test::FakeEvent& event : events)
        if (event.sql.contains("get_ddl") && event.binds.contains("OP1"))
            operatorCall = &event;
    // The assertion stops the test before the pointer is used, in case no get_ddl call named the
    // operator.
    ASSERT_NE(operatorCall, nullptr);
    EXPECT_TRUE(operatorCall->binds.contains("OTHER")) << "an operator is asked for under its own owner";

    QStringList transforms;
    for (const QString& sql : server.statements())
        if (sql.contains(transformPattern))
            transforms.append(sql.trimmed());
    // The first reset clears whatever the shared session had set before, then storage is switched
    // off for this run, and the last reset puts the session back for its other users.
    EXPECT_EQ(transforms, (QStringList{defaultTransform, storageOff, defaultTransform}));

    window->ButtonClick(1);
    const QString second = readFile(dir.filePath("scott.sql"));
    // The two leading line breaks come from appendPiece, which puts them before every piece,
    // including the first.
    EXPECT_TRUE(second.startsWith("\r\n\r\nCREATE TABLE DEPT"));
    EXPECT_EQ(second.count("CREATE TABLE DEPT"), 1) << "a second run starts a new script";
}

TEST_F(RevEngTest, CopyToClipboardOpensTheViewerWithTheScriptAndIgnoresTheFileBox)
{
    // Set before loading. The transform calls are skipped for this version, which the last check
    // on the statements confirms.
    server.setVersion("08.01.0070");
    load();
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    // Just the two kinds read through get_ddl are checked, so the two one-use replies are taken in
    // order, operator first.
    root("Operator")->setCheckState(0, Qt::Checked);
    root("Sequence")->setCheckState(0, Qt::Checked);
    chooseClipboard();
    EXPECT_FALSE(window->findChild<QLineEdit*>("txtFile")->isEnabled());
    // This path cannot be written. That no message appears shows the file box is not used when the
    // clipboard is chosen.
    setFile("/nonexistent/dir/x.sql");

    window->ButtonClick(1);

    auto* viewer = window->findChild<ToolDialog*>("frmCaptureError");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(window->ddlText(),
              "\r\n\r\n\n  CREATE OPERATOR \"OTHER\".\"OP1\";\r\n\r\n\n  CREATE SEQUENCE \"SCOTT\".\"S1\";");
    // The viewer's box holds the script without carriage returns, so they are removed here before
    // comparing.
    EXPECT_EQ(viewer->boxText("txtError"), QString(window->ddlText()).remove(u'\r'));
    EXPECT_EQ(viewer->windowTitle(), "Reverse Engineered DDL");
    EXPECT_EQ(viewer->findChild<QAbstractButton*>("cmdOK")->text(), "Close");
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(server.lastMatching(transformPattern), nullptr) << "no transform below version 9";
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(RevEngTest, NothingCheckedSavesOneLineBreakAndBlankFileNameAsksForOne)
{
    load();
    // Blanks alone count as no file name, so the window asks for one instead of creating a file.
    setFile("   ");
    window->ButtonClick(1);
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown()[0].text, "Please specify file to save DDL");
    EXPECT_EQ(ui.shown()[0].title, "Tavik: Reverse Engineer");
    EXPECT_EQ(ui.shown()[0].icon, platform::ui::Icon::Information);

    QTemporaryDir dir;
    setFile(dir.filePath("empty.sql"));
    window->ButtonClick(1);
    // An empty script still gets the line break that ends every saved file.
    EXPECT_EQ(readFile(dir.filePath("empty.sql")), "\r\n");
    EXPECT_EQ(editorText(), QString());
}

// The file is replaced only after the whole script has been built, so an error on the way leaves
// the old content in place.
TEST_F(RevEngTest, FailuresAreShownAndKeepTheOldFile)
{
    load();
    // Registered before the schema's own replies, because the first matching one wins. Placed
    // after scriptSmallSchema it would never be reached.
    server.onRegex("SELECT distinct constraint_name").error("ORA-00942: table or view does not exist");
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    checkAll();
    // With this option on, the run reads the constraints and so meets the scripted error.
    setOption(1, true);
    QTemporaryDir dir;
    const QString path = dir.filePath("old.sql");
    writeOldScript(path);
    setFile(path);
    server.clearEvents();

    window->ButtonClick(1);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains("ORA-00942"));
    EXPECT_EQ(ui.shown()[0].title, QApplication::applicationDisplayName());
    EXPECT_EQ(readFile(path), "old script");
    EXPECT_EQ(editorText(), QString()) << "a failed run shows no partial script";
    ASSERT_FALSE(server.statements().isEmpty());
    EXPECT_EQ(server.statements().last().trimmed(), defaultTransform) << "the transform is reset on an error too";

    // A file that cannot be written is reported; the directory in its place stays.
    ui.clear();
    // Switches the constraint query off, so that the run gets as far as writing the file, where
    // the directory path makes it fail.
    setOption(1, false);
    setFile(dir.path());
    window->ButtonClick(1);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith("Cannot write")) << ui.messages()[0].toStdString();
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

// Stop in the wait box of a dictionary read ends the whole generation, whichever piece was
// being read (one the generator would report itself or turn into a blank): nothing more of it
// is sent, one message says where, and the old file stays. The shared session's transform goes
// back to DEFAULT all the same, so other windows' DDL keeps its storage clauses.
TEST_F(RevEngTest, OneStopEndsTheGenerationAndWritesNothing)
{
    // The cases stand in the order the generation reaches them. The first stops at the table's
    // columns, before any get_ddl call, so the second held reply is still unused when its own turn
    // comes.
    const struct {
        const char* held;
        const char* message;
    } cases[] = {
        {"ALL_TAB_COLUMNS", "Stopped at SCOTT.DEPT: nothing after it was sent. No script was written."},
        {"get_ddl", "Stopped at OTHER.OP1: nothing after it was sent. No script was written."},
    };
    load();
    window->show();
    ui.answerInNestedLoop();
    QTemporaryDir dir;
    const QString path = dir.filePath("old.sql");
    writeOldScript(path);
    // Each case's held read comes first; it answers as usual in the cases after it.
    for (const auto& c : cases)
        server.onRegex(QLatin1String(c.held)).waitForCancel().times(1);
    scriptSmallSchema(server);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        // The schema is picked and checked anew, so each case starts from the same tree.
        pickSchema("SCOTT");
        checkAll();
        setFile(path);
        server.clearEvents();
        ui.clear();

        // The toolbar button is clicked for real, and the probe expects the run to be held until
        // Stop ends it.
        test::expectHeldUntilStop([&] { test::clickToolButton(*window->findChild<QToolBar*>("Toolbar1"), 1); });

        const QStringList sent = server.statements();
        // Guards the access to the last but one statement below.
        ASSERT_GE(sent.size(), 2);
        // The held read is followed by nothing except the reset of the transform, which proves
        // that no further piece was requested.
        EXPECT_TRUE(sent[sent.size() - 2].contains(QLatin1String(c.held))) << sent.join('\n').toStdString();
        EXPECT_EQ(sent.last().trimmed(), defaultTransform);
        EXPECT_EQ(ui.messages().join('|').toStdString(), c.message);
        EXPECT_EQ(readFile(path), "old script");
        EXPECT_EQ(editorText(), QString());
    }
}

// Stop on the transform's reset at the end comes after the new script has replaced the file:
// the message says so, and the transform is still put back.
TEST_F(RevEngTest, AStopOnTheFinalResetSaysTheScriptWasWritten)
{
    load();
    window->show();
    ui.answerInNestedLoop();
    scriptSmallSchema(server);
    // The reset is sent at the start and at the end of a run. The first reply answers at once and
    // the second waits for Stop, which places the stop after the file was written.
    server.on(defaultTransform).times(1);
    server.on(defaultTransform).times(1).waitForCancel();
    pickSchema("SCOTT");
    root("Sequence")->setCheckState(0, Qt::Checked);
    QTemporaryDir dir;
    const QString path = dir.filePath("scott.sql");
    writeOldScript(path);
    setFile(path);
    server.clearEvents();
    ui.clear();

    test::expectHeldUntilStop([&] { test::clickToolButton(*window->findChild<QToolBar*>("Toolbar1"), 1); });

    // Only the start of a statement is checked: the first get_ddl reply is the operator's text,
    // although a sequence was asked for.
    EXPECT_TRUE(readFile(path).contains("CREATE ")) << readFile(path).toStdString();
    EXPECT_EQ(ui.messages(), QStringList{"Stopped after the script was written to " + path + "."});
    QStringList transforms;
    for (const QString& sql : server.statements())
        if (sql.contains(transformPattern))
            transforms.append(sql.trimmed());
    // The last entry repeats the reset that was stopped, so the session does not keep storage
    // switched off.
    EXPECT_EQ(transforms, (QStringList{defaultTransform, storageOff, defaultTransform, defaultTransform}));
}

TEST_F(RevEngTest, ExitClosesTheWindowAndResetsTheTransform)
{
    load();
    // The test's unique_ptr owns the window. Letting it delete itself on closing would free it
    // twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    server.clearEvents();
    window->ButtonClick(3);
    EXPECT_FALSE(window->isVisible());
    // The statement is compared untrimmed here, so the space that ends it has to be added.
    EXPECT_EQ(server.statements(), QStringList{defaultTransform + " "});
}

// Refreshing reads the users again and clears the picked name, but the objects already listed
// stay.
TEST_F(RevEngTest, RefreshScreenRefillsTheUsersAndKeepsTheTree)
{
    load();
    scriptSmallSchema(server);
    pickSchema("SCOTT");
    window->refreshScreen();
    EXPECT_EQ(combo()->currentText(), QString());
    EXPECT_EQ(combo()->count(), 2);
    EXPECT_EQ(childTexts("Table"), QStringList{"DEPT"});
    EXPECT_TRUE(window->hasRefreshScreen());
}

TEST(RevEngScriptPieces, EveryPieceTakesTheFormSqlPlusRunsWhole)
{
    struct Case {
        const char* piece;
        const char* added;  // after the two line breaks before every piece
    };
    // Pieces without trouble pass unchanged. A blank line in plain SQL brings SQLBLANKLINES around
    // the piece, and a line ending in a semicolon too early brings SQLTERMINATOR OFF and a slash
    // as the end. In the last case that affects only the first of two comments, while the
    // ampersand in the second puts DEFINE OFF around the whole piece.
    const Case cases[] = {
        {"", ""},
        {" ", " "},
        {"CREATE INDEX I ON T (A)\r\n;", "CREATE INDEX I ON T (A)\r\n;"},
        // A PL/SQL unit runs to its "/" line: blank lines and ";" inside it end nothing.
        {"CREATE OR REPLACE procedure p is\r\nbegin\r\n\r\n  null;\r\nend;\r\n/",
         "CREATE OR REPLACE procedure p is\r\nbegin\r\n\r\n  null;\r\nend;\r\n/"},
        {"\nComment on Column T.A is 'a\n\nb';\nComment on Column T.B is 'c';",
         "SET SQLBLANKLINES ON\r\n\nComment on Column T.A is 'a\n\nb';\nComment on Column T.B is 'c';\r\n"
         "SET SQLBLANKLINES OFF"},
        {"CREATE TABLE T\r\n(\r\n   S\tCHAR  (1) ,\r\n   CONSTRAINT T_CK CHECK (s in ('A',\n\n'B'))\r\n)\r\n;",
         "SET SQLBLANKLINES ON\r\nCREATE TABLE T\r\n(\r\n   S\tCHAR  (1) ,\r\n"
         "   CONSTRAINT T_CK CHECK (s in ('A',\n\n'B'))\r\n)\r\n;\r\nSET SQLBLANKLINES OFF"},
        {"CREATE OR REPLACE VIEW  V\r\n(\r\n   A\r\n)\r\nAS \r\nselect a -- the key;\n  from t;",
         "SET SQLTERMINATOR OFF\r\nCREATE OR REPLACE VIEW  V\r\n(\r\n   A\r\n)\r\nAS \r\n"
         "select a -- the key;\n  from t\r\n/\r\nSET SQLTERMINATOR ON"},
        {"\nComment on Column T.A is 'one;\ntwo';\nComment on Column T.B is 'R&D';",
         "SET DEFINE OFF\r\n\nSET SQLTERMINATOR OFF\r\nComment on Column T.A is 'one;\ntwo'\r\n/\r\n"
         "SET SQLTERMINATOR ON\nComment on Column T.B is 'R&D';\r\nSET DEFINE ON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        // Existing text must survive, since pieces are appended. Even an empty piece adds its two
        // line breaks, so the result is then "head" followed by two CR LF pairs.
        QString script = "head";
        ddl::reveng::appendPiece(script, QString::fromLatin1(c.piece));
        EXPECT_EQ(script, "head\r\n\r\n" + QString::fromLatin1(c.added));
    }
}

TEST(RevEngRegistration, TheLaunchersWindowNameCreatesTheReverseEngineeringWindow)
{
    WindowRegistry registry;
    registerDdlWindows(registry);
    // The registry hands over a new window and the caller has to delete it, hence the unique_ptr.
    std::unique_ptr<ToolWindow> window(registry.create("frmRevEngDetail"));
    // The registered name is spelled with a capital R, unlike the class. The cast gives null for a
    // missing or different window, and the assertion then stops the test before the window is
    // used.
    ASSERT_NE(dynamic_cast<frmrevEngDetail*>(window.get()), nullptr);
    EXPECT_EQ(window->objectName(), "frmRevEngDetail");
}
