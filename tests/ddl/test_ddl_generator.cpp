// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlGeneratorFixture.h"

#include <QMap>
#include <QTextEdit>

namespace {

// The order of these ten names must match the order of values in Col::row(), because the fake
// pairs a header with each row by position.
const QStringList columnFields{"COLUMN_NAME", "DATA_TYPE",      "DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE",
                               "DATA_DEFAULT", "NULLABLE",      "CHAR_USED",   "CHAR_LENGTH",    "DATA_TYPE_OWNER"};
const QString columnsPattern = QStringLiteral("ALL_TAB_COLUMNS");
// The backslash makes the dot literal, and the SYS prefix keeps this pattern from also matching a
// query on ALL_EXTERNAL_TABLES, which has an answer of its own.
const QString tablePattern = QStringLiteral("SYS\\.ALL_TABLES");
const QString externalPattern = QStringLiteral("ALL_EXTERNAL_TABLES");
const QString metadataPattern = QStringLiteral("dbms_metadata");
const QString checksPattern = QStringLiteral("constraint_type = 'C'");

// One row of ALL_TAB_COLUMNS; the trailing fields default to a nullable column of no
// character semantics and no type owner.
struct Col {
    QString name;
    QString type;
    QVariant length;
    QVariant precision = {};
    QVariant scale = {};
    QVariant defaultValue = {};
    QString nullable = "Y";
    QVariant charUsed = {};
    QVariant charLength = {};
    QVariant typeOwner = {};

    // Values go out in the order of columnFields; a field moved here but not there would put data
    // under the wrong column name.
    QVariantList row() const
    {
        return {name, type, length, precision, scale, defaultValue, nullable, charUsed, charLength, typeOwner};
    }
};

// An empty list scripts a header without rows, so the query succeeds but describes no columns.
void scriptColumns(test::FakeServer& server, const QList<Col>& columns)
{
    QList<QVariantList> rows;
    for (const Col& c : columns)
        rows.append(c.row());
    server.onRegex(columnsPattern).columns(columnFields).rows(rows);
}

// A heap table row of SYS.ALL_TABLES with storage values; overrides change single fields.
void scriptTableRow(test::FakeServer& server, const QMap<QString, QVariant>& overrides = {})
{
    // NULL entries (an invalid QVariant) stand for storage settings the server has no value for.
    // CACHE is padded with blanks, so code that compares it has to trim first.
    QMap<QString, QVariant> row{
        {"PARTITIONED", "NO"},   {"TEMPORARY", "N"},        {"IOT_TYPE", QVariant()},  {"MONITORING", "NO"},
        {"LOGGING", "YES"},      {"CACHE", "    N"},        {"TABLESPACE_NAME", "USERS"}, {"PCT_USED", QVariant()},
        {"PCT_FREE", 10},        {"INI_TRANS", 1},          {"MAX_TRANS", 255},        {"INITIAL_EXTENT", 65536},
        {"NEXT_EXTENT", 1048576}, {"MIN_EXTENTS", 1},       {"MAX_EXTENTS", 2147483645.0}, {"PCT_INCREASE", QVariant()},
        {"FREELISTS", QVariant()}, {"FREELIST_GROUPS", QVariant()}, {"BUFFER_POOL", "DEFAULT"}};
    // An override replaces the value under its key, including with NULL. A key that is not in the
    // default row would add a further column to the answer.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        row[it.key()] = it.value();
    // QMap returns keys() and values() in the same key-sorted order, so each value stays under its
    // own column even after overrides.
    server.onRegex(tablePattern).columns(row.keys()).row(row.values());
    // The table has no check constraints by default. A test that wants some registers its own
    // answer for this pattern before calling this helper.
    server.onRegex(checksPattern).columns({"CONSTRAINT_NAME", "SEARCH_CONDITION"});
}

// Three columns that cover a NOT NULL number with precision and scale and two nullable strings
// with byte lengths. Used with scriptTableRow, they give deptText when no storage is asked for.
void scriptDept(test::FakeServer& server)
{
    scriptColumns(server, {{"DEPTNO", "NUMBER", 22, 2, 0, {}, "N"},
                           {"DNAME", "VARCHAR2", 14, {}, {}, {}, "Y", "B", 14},
                           {"LOC", "VARCHAR2", 13, {}, {}, {}, "Y", "B", 13}});
}

// Lines end in CR LF and a tab parts the name from the type. The blank before NOT NULL is written
// for nullable columns too, which is why DNAME ends in "(14 BYTE) ," with a space ahead of the
// comma.
const QString deptText = QStringLiteral("CREATE TABLE DEPT\r\n(\r\n"
                                        "   DEPTNO\tNUMBER  (2, 0) NOT NULL,\r\n"
                                        "   DNAME\tVARCHAR2  (14 BYTE) ,\r\n"
                                        "   LOC\tVARCHAR2  (13 BYTE) \r\n"
                                        ")\r\n;");

} // namespace

using test::DdlGeneratorTest;

// With an empty storage flag and an ordinary heap table, the text is built from the dictionary
// rows alone, without asking the server for its own DDL.
TEST_F(DdlGeneratorTest, TableWithoutStorageIsComposedWithNamesAsStored)
{
    scriptDept(server);
    scriptTableRow(server);
    server.onRegex(externalPattern).columns({"COUNT(*)"}).row({0});
    // The old content shows that a successful call replaces the string and does not append to it.
    QString str = "old";
    gen.crTableStr("SCOTT", "DEPT", str, conn, "");
    EXPECT_EQ(str, deptText);
    // Table queries bind the table name first and the schema second, the reverse of the arguments
    // of crTableStr. A swap would find nothing on a real server.
    for (const QString& pattern : {columnsPattern, tablePattern, externalPattern, checksPattern})
        EXPECT_EQ(bindsOf(pattern), (QVariantList{"DEPT", "SCOTT"})) << pattern.toStdString();
    EXPECT_EQ(server.lastMatching(metadataPattern), nullptr);
    // Names may reach the server only as bind values, so no statement text may contain them.
    for (const QString& sql : server.statements())
        EXPECT_FALSE(sql.contains("DEPT") || sql.contains("SCOTT")) << sql.toStdString();
    EXPECT_TRUE(ui.shown().isEmpty());

    // A schema and table created in mixed case are looked up and written as stored.
    test::FakeServer mixed;
    // Precision 4 and scale 0 on a nullable column come out as "NUMBER  (4, 0) ", and the
    // lower-case letter in the name makes the quotes necessary.
    scriptColumns(mixed, {{"Id", "NUMBER", 22, 4, 0}});
    scriptTableRow(mixed);
    auto mixedConn = db::Connection::create();
    // The connection string is the same for each fake, so the fake that should answer has to be
    // constructed before open() is called.
    mixedConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    gen.crTableStr("Sales", "Order Lines", str, mixedConn, "");
    EXPECT_EQ(str, "CREATE TABLE \"Order Lines\"\r\n(\r\n   \"Id\"\tNUMBER  (4, 0) \r\n)\r\n;");
    EXPECT_EQ(mixed.lastMatching(columnsPattern)->binds, (QVariantList{"Order Lines", "Sales"}));
}

// The same DEPT rows are used with the flag set to "Y", so what differs from deptText comes from
// the table row's physical values.
TEST_F(DdlGeneratorTest, StorageFlagAddsPhysicalClausesAndLeavesOutNullValues)
{
    scriptDept(server);
    scriptTableRow(server);
    QString str;
    gen.crTableStr("SCOTT", "DEPT", str, conn, "Y");
    EXPECT_EQ(str, expected("dept_storage.txt"));

    // NULL flags: MONITORING and CACHE are written, LOGGING becomes NOLOGGING.
    server.clearEvents();
    test::FakeServer other;
    scriptDept(other);
    // Only three flags become NULL; the remaining values stay as in the default row, so a change
    // in the text can be traced to these flags.
    scriptTableRow(other, {{"MONITORING", QVariant()}, {"CACHE", QVariant()}, {"LOGGING", QVariant()}});
    auto otherConn = db::Connection::create();
    otherConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    gen.crTableStr("SCOTT", "DEPT", str, otherConn, "Y");
    EXPECT_TRUE(str.contains("\r\nMONITORING\r\nCACHE\r\n TABLESPACE    USERS\r\n"));
    // The logging clause follows the closing parenthesis of the storage clause and is the last one
    // before the semicolon.
    EXPECT_TRUE(str.endsWith("            )\r\nNOLOGGING\r\n;"));
}

// Each case is a table of one column, so the expected text is a fixed frame around a single line
// and a mismatch points to one type rule.
TEST_F(DdlGeneratorTest, ColumnTypesNullabilityAndDefaultsAreWrittenAsOracleTakesThem)
{
    // The line holds the column text without its indent and line end, which the comparison adds.
    // Trailing blanks in it are significant.
    struct Case {
        Col column;
        QString line;
    };
    // An invalid QVariant serves as SQL NULL, so skipped positions in the rows below read as
    // missing values, not as zero.
    const QVariant none;
    // NUMBER with 7 and 2 gives (7, 2), with only scale 0 gives (*, 0), and with neither gives no
    // parentheses. Strings use the character length when CHAR_USED is "C": 80 bytes holding 20
    // characters gives (20 CHAR), while national types give (20) without a unit. Defaults lose
    // surrounding white space, so "SYSDATE\n" still lets NOT NULL follow on the same line and a
    // blank default writes nothing. A type owner is written only if it is neither SYS nor the
    // table's schema: HR gives HR.ADDRESS_T, SCOTT gives ADDRESS_T.
    const QList<Case> cases{
        {{"N", "NUMBER", 22, 7, 2, "0"}, "N\tNUMBER  (7, 2) DEFAULT 0"},
        {{"N", "NUMBER", 22}, "N\tNUMBER "},
        {{"N", "NUMBER", 22, none, 0}, "N\tNUMBER  (*, 0) "},
        {{"N", "NUMBER", 22, none, none, none, "N"}, "N\tNUMBER NOT NULL"},
        {{"F", "FLOAT", 22, 126}, "F\tFLOAT  (126) "},
        {{"V", "VARCHAR2", 40, none, none, none, "Y", "B", 40}, "V\tVARCHAR2  (40 BYTE) "},
        {{"V", "VARCHAR2", 80, none, none, none, "Y", "C", 20}, "V\tVARCHAR2  (20 CHAR) "},
        {{"C", "CHAR", 1, none, none, "'Y'", "N", "B", 1}, "C\tCHAR  (1 BYTE) DEFAULT 'Y' NOT NULL"},
        {{"NV", "NVARCHAR2", 40, none, none, none, "Y", "C", 20}, "NV\tNVARCHAR2  (20) "},
        {{"NC", "NCHAR", 2, none, none, none, "Y", "C", 1}, "NC\tNCHAR  (1) "},
        {{"HIRED", "DATE", 7, none, none, "SYSDATE"}, "HIRED\tDATE DEFAULT SYSDATE"},
        {{"HIRED", "DATE", 7, none, none, "   "}, "HIRED\tDATE "},
        {{"HIRED", "DATE", 7, none, none, "SYSDATE\n", "N"}, "HIRED\tDATE DEFAULT SYSDATE NOT NULL"},
        {{"T", "TIMESTAMP(6)", 11, none, 6}, "T\tTIMESTAMP(6)  "},
        {{"T", "TIMESTAMP(3) WITH TIME ZONE", 13, none, 3}, "T\tTIMESTAMP(3) WITH TIME ZONE  "},
        {{"T", "TIMESTAMP(6) WITH LOCAL TIME ZONE", 11, none, 6}, "T\tTIMESTAMP(6) WITH LOCAL TIME ZONE  "},
        {{"I", "INTERVAL YEAR(2) TO MONTH", 5, 2, 0}, "I\tINTERVAL YEAR(2) TO MONTH "},
        {{"I", "INTERVAL DAY(3) TO SECOND(6)", 11, 3, 6}, "I\tINTERVAL DAY(3) TO SECOND(6) "},
        {{"R", "RAW", 16}, "R\tRAW  (16) "},
        {{"U", "UROWID", 4000}, "U\tUROWID  (4000) "},
        {{"L", "LONG", 0, none, none, QString(300, u'x')}, "L\tLONG DEFAULT " + QString(300, u'x')},
        {{"L", "LONG RAW", 0}, "L\tLONG RAW "},
        {{"B", "CLOB", 4000}, "B\tCLOB "},
        {{"B", "NCLOB", 4000}, "B\tNCLOB "},
        {{"B", "BLOB", 4000}, "B\tBLOB "},
        {{"B", "BFILE", 530}, "B\tBFILE "},
        {{"B", "ROWID", 10}, "B\tROWID "},
        {{"B", "BINARY_FLOAT", 4}, "B\tBINARY_FLOAT "},
        {{"B", "BINARY_DOUBLE", 8}, "B\tBINARY_DOUBLE "},
        {{"X", "XMLTYPE", 2000, none, none, none, "Y", none, none, "SYS"}, "X\tXMLTYPE "},
        {{"A", "ADDRESS_T", 1, none, none, none, "Y", none, none, "SCOTT"}, "A\tADDRESS_T "},
        {{"A", "ADDRESS_T", 1, none, none, none, "Y", none, none, "HR"}, "A\tHR.ADDRESS_T "},
        {{"A", "Point", 1, none, none, none, "Y", none, none, "Geo"}, "A\t\"Geo\".\"Point\" "},
        {{"Big Note", "CLOB", 4000}, "\"Big Note\"\tCLOB "},
    };
    for (const Case& c : cases) {
        // A new fake for each case keeps the column answer of one case from being found by the
        // next.
        test::FakeServer local;
        scriptColumns(local, {c.column});
        scriptTableRow(local);
        auto localConn = db::Connection::create();
        localConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
        QString str;
        gen.crTableStr("SCOTT", "T", str, localConn, "");
        EXPECT_EQ(str, "CREATE TABLE T\r\n(\r\n   " + c.line + "\r\n)\r\n;") << c.line.toStdString();
    }
}

// The column line already says NOT NULL for a column that is not nullable, so the matching check
// would state the same rule twice.
TEST_F(DdlGeneratorTest, CheckConstraintsFollowTheColumnsLessTheColumnsOwnNotNullChecks)
{
    // ID is not nullable and SAL is, which decides the fate of their two otherwise alike NOT NULL
    // checks.
    scriptColumns(server, {{"ID", "NUMBER", 22, 4, 0, {}, "N"}, {"SAL", "NUMBER", 22, 7, 2}});
    // SYS_C0011 is left out because ID already carries NOT NULL. Sal_Positive keeps its condition
    // as it stands, and its mixed-case name is quoted.
    server.onRegex(checksPattern)
        .columns({"CONSTRAINT_NAME", "SEARCH_CONDITION"})
        .rows({{"SYS_C0011", "\"ID\" IS NOT NULL"}, {"Sal_Positive", "sal > 0"}, {"SYS_C0012", "\"SAL\" IS NOT NULL"}});
    // This also registers an empty answer for the checks query. The expected text holds only if
    // the answer registered earlier wins, so this call has to stay after the one above.
    scriptTableRow(server);
    QString str;
    gen.crTableStr("SCOTT", "PAY", str, conn, "");
    // A NOT NULL check on a nullable column is a check like any other (it was added disabled
    // or deferred, for one).
    EXPECT_EQ(str, "CREATE TABLE PAY\r\n(\r\n   ID\tNUMBER  (4, 0) NOT NULL,\r\n   SAL\tNUMBER  (7, 2) ,\r\n"
                   "   CONSTRAINT \"Sal_Positive\" CHECK (sal > 0),\r\n"
                   "   CONSTRAINT SYS_C0012 CHECK (\"SAL\" IS NOT NULL)\r\n)\r\n;");
}

// Partitioned, temporary, index-organized and external tables are not composed from rows: the text
// comes from dbms_metadata, even with the storage flag set.
TEST_F(DdlGeneratorTest, ServerKindsOfTableTakeTheServersTextWithNamesAsPassed)
{
    // The row holds overrides for the ALL_TABLES answer. An external table shows up only through
    // the count from ALL_EXTERNAL_TABLES, so that case overrides nothing.
    struct Case {
        const char* what;
        QMap<QString, QVariant> row;
        int externalCount;
    };
    // The leading blank in " IOT_OVERFLOW" shows that a padded value still marks the table as
    // index-organized.
    const QList<Case> cases{{"partitioned", {{"PARTITIONED", "YES"}}, 0},
                            {"temporary", {{"TEMPORARY", "Y"}}, 0},
                            {"index-organized", {{"IOT_TYPE", " IOT_OVERFLOW"}}, 0},
                            {"external", {}, 1}};
    for (const Case& c : cases) {
        test::FakeServer local;
        local.onRegex(externalPattern).columns({"COUNT(*)"}).row({c.externalCount});
        // The server's text begins with a line break and has no terminator. The result keeps the
        // first and gains a semicolon.
        local.onRegex(metadataPattern).columns({"DDL"}).row({"\n  CREATE TABLE \"SCOTT\".\"Emp\" (...)"});
        // Columns and table row are scripted as well, so composing would be possible; a match with
        // the server's text therefore proves which path was taken.
        scriptDept(local);
        scriptTableRow(local, c.row);
        auto localConn = db::Connection::create();
        localConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
        QString str;
        gen.crTableStr("scott", "Emp", str, localConn, "Y");
        EXPECT_EQ(str, "\n  CREATE TABLE \"SCOTT\".\"Emp\" (...);") << c.what;
        const test::FakeEvent* call = local.lastMatching(metadataPattern);
        // The assertion ends the test here if no call was made, before the pointer is dereferenced
        // below.
        ASSERT_NE(call, nullptr) << c.what;
        // The binds are object type, name and schema, in the case the caller used; "scott" is not
        // raised to upper case.
        EXPECT_EQ(call->binds, (QVariantList{"TABLE", "Emp", "scott"})) << c.what;
    }
}

// ALL_EXTERNAL_TABLES came with Oracle 9i, so on an 8.1 server the query would fail. The other
// tests for special tables still apply there.
TEST_F(DdlGeneratorTest, OldServerSkipsTheExternalTestAndMissingServerTextKeepsTheCallersText)
{
    // The version is set before the connection of this test is opened, so that connection meets
    // the old server from the start.
    server.setVersion("08.01.0007");
    auto oldConn = db::Connection::create();
    oldConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    scriptDept(server);
    scriptTableRow(server, {{"PARTITIONED", "YES"}});
    // A header without a row means the server returned no text. The call then leaves the string
    // alone and shows no message.
    server.onRegex(metadataPattern).columns({"DDL"});
    QString str = "kept";
    gen.crTableStr("SCOTT", "DEPT", str, oldConn, "");
    EXPECT_EQ(str, "kept");
    EXPECT_EQ(server.lastMatching(externalPattern), nullptr);
    EXPECT_NE(server.lastMatching(metadataPattern), nullptr);
    EXPECT_TRUE(ui.shown().isEmpty());
}

// Failures of crTableStr end in one message box and an unchanged string, not in an exception,
// whichever step fails.
TEST_F(DdlGeneratorTest, TableFailuresShowTheMessageAndKeepTheText)
{
    // An empty failing pattern means that no query raises an error, and tableRow false means the
    // table is absent from ALL_TABLES.
    struct Case {
        const char* what;
        QString version;
        bool tableRow;
        QString failing;
        QString message;
    };
    // "10" has no dot and is refused, while "10.2" is read. The message for an unknown table
    // repeats the names in the caller's case.
    const QList<Case> cases{
        {"version without a dot", "10", true, {}, "The server version \"10\" cannot be read."},
        {"unknown table", "10.2", false, {}, "Table dept was not found in schema scott."},
        {"failing query", "10.2", true, columnsPattern, "ORA-00942: table or view does not exist"},
        {"failing server text", "10.2", true, metadataPattern, "ORA-31603: object not found"},
    };
    for (const Case& c : cases) {
        test::FakeServer local;
        // Each case gets its own UI harness, so the count of one message below does not include
        // those of earlier cases.
        test::UiHarness localUi;
        local.setVersion(c.version);
        // The error is registered ahead of the normal answers because the third case scripts the
        // same columns query again, and there the error has to win.
        if (!c.failing.isEmpty())
            local.onRegex(c.failing).error(c.message);
        local.onRegex(columnsPattern).columns(columnFields);
        // The dbms_metadata error can only be reached if the table is marked as partitioned; an
        // ordinary table would be composed without that call.
        if (c.tableRow)
            scriptTableRow(local, {{"PARTITIONED", c.failing == metadataPattern ? "YES" : "NO"}});
        else
            local.onRegex(tablePattern).columns({"PARTITIONED"});
        auto localConn = db::Connection::create();
        localConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
        QString str = "kept";
        gen.crTableStr("scott", "dept", str, localConn, "Y");
        EXPECT_EQ(str, "kept") << c.what;
        // Exactly one message is required, and the assertion also guards the first() calls that
        // follow.
        ASSERT_EQ(localUi.shown().size(), 1) << c.what;
        EXPECT_TRUE(localUi.shown().first().text.contains(c.message)) << c.what;
        EXPECT_EQ(localUi.shown().first().buttons, platform::ui::Buttons::Ok);
        EXPECT_EQ(localUi.shown().first().icon, platform::ui::Icon::None);
    }
}

// Unlike crTableStr, crtable composes a partitioned table too. It asks neither for external tables
// nor for server text, takes no storage flag, and lets errors out to its caller.
TEST_F(DdlGeneratorTest, OlderTableFormComposesEveryTableWithStorageIntoTheControl)
{
    scriptColumns(server, {{"ID", "NUMBER", 22, 10, 0}, {"AT", "TIMESTAMP(6)", 11, {}, 6, "SYSTIMESTAMP"}});
    scriptTableRow(server, {{"PARTITIONED", "YES"}, {"PCT_USED", 40}});
    QTextEdit txt;
    txt.setPlainText("old");
    gen.crtable("scott", "SALES", txt, conn);
    // QTextEdit gives back line breaks as a bare LF, so the expected text is converted first. The
    // QString copy is there because replace() changes its object in place.
    EXPECT_EQ(txt.toPlainText(), QString(expected("crtable_sales.txt")).replace("\r\n", "\n"));
    EXPECT_EQ(bindsOf(columnsPattern), (QVariantList{"SALES", "scott"}));
    EXPECT_EQ(server.lastMatching(metadataPattern), nullptr);
    EXPECT_EQ(server.lastMatching(externalPattern), nullptr);

    test::FakeServer failing;
    failing.onRegex(tablePattern).error("ORA-01013: user requested cancel of current operation");
    auto failingConn = db::Connection::create();
    failingConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    // The error comes out as db::Error, and the check after it shows that the control still holds
    // the text of the earlier successful call.
    EXPECT_THROW(gen.crtable("scott", "SALES", txt, failingConn), db::Error);
    EXPECT_EQ(txt.toPlainText(), QString(expected("crtable_sales.txt")).replace("\r\n", "\n"));
}

namespace {

const QString indexPattern = QStringLiteral("SYS\\.ALL_INDEXES");
const QString indexColumnsPattern = QStringLiteral("ALL_IND_COLUMNS");

// Only the index row is scripted. Callers add the answer for the column query, and for
// function-based indexes also the one for ALL_IND_EXPRESSIONS.
void scriptIndex(test::FakeServer& server, const QMap<QString, QVariant>& overrides = {})
{
    QMap<QString, QVariant> row{{"PARTITIONED", "NO"},     {"INDEX_TYPE", "NORMAL"},  {"UNIQUENESS", "NONUNIQUE"},
                                {"TABLE_OWNER", "SCOTT"},  {"TABLE_NAME", "T"},       {"TABLESPACE_NAME", "IDX"},
                                {"PCT_FREE", 10},          {"INI_TRANS", 2},          {"MAX_TRANS", 255},
                                {"INITIAL_EXTENT", 65536}, {"NEXT_EXTENT", QVariant()}, {"MIN_EXTENTS", 1},
                                {"MAX_EXTENTS", 2147483645}, {"PCT_INCREASE", QVariant()}, {"FREELISTS", 1},
                                {"FREELIST_GROUPS", 1},    {"BUFFER_POOL", "KEEP"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        row[it.key()] = it.value();
    // As with the table row, the sorted map keeps names and values aligned.
    server.onRegex(indexPattern).columns(row.keys()).row(row.values());
}

const QStringList indexColumnFields{"COLUMN_NAME", "COLUMN_POSITION", "DESCEND"};

} // namespace

// The head is chosen from INDEX_TYPE and UNIQUENESS without regard to case, as the lower-case
// values in the cases show.
TEST_F(DdlGeneratorTest, IndexTextTakesItsHeadFromTypeAndUniqueness)
{
    struct Case {
        QMap<QString, QVariant> row;
        QString head;
    };
    // Bitmap takes precedence over uniqueness: "bitmap" with UNIQUE gives CREATE BITMAP INDEX.
    // FUNCTION-BASED BITMAP counts as bitmap as well.
    const QList<Case> cases{{{}, "CREATE INDEX "},
                            {{{"INDEX_TYPE", "bitmap"}, {"UNIQUENESS", "UNIQUE"}}, "CREATE BITMAP INDEX "},
                            {{{"INDEX_TYPE", "FUNCTION-BASED BITMAP"}}, "CREATE BITMAP INDEX "},
                            {{{"UNIQUENESS", "unique"}}, "CREATE UNIQUE INDEX "}};
    for (const Case& c : cases) {
        test::FakeServer local;
        scriptIndex(local, c.row);
        local.onRegex(indexColumnsPattern).columns(indexColumnFields).row({"A", 1, "ASC"});
        // With no expression rows, the column name "A" is used even for the function-based case.
        local.onRegex("ALL_IND_EXPRESSIONS").columns({"COLUMN_EXPRESSION", "COLUMN_POSITION"});
        auto localConn = db::Connection::create();
        localConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
        QString str;
        gen.crIndexStr("SCOTT", "i", str, localConn, "");
        // The index name is quoted for its lower-case letter. The table has no owner prefix
        // because TABLE_OWNER equals the schema passed in.
        EXPECT_EQ(str, c.head + "\"i\"\r\n ON T (\r\n   A\r\n)\r\n;");
        EXPECT_EQ(local.lastMatching(indexPattern)->binds, (QVariantList{"i", "SCOTT"}));
        EXPECT_EQ(local.lastMatching(indexColumnsPattern)->binds, (QVariantList{"i", "SCOTT"}));
        // The fake returns rows as scripted, so the ordering can only be checked in the statement
        // itself.
        EXPECT_TRUE(local.lastMatching(indexColumnsPattern)->sql.contains("order by column_position"));
    }
}

TEST_F(DdlGeneratorTest, FunctionBasedIndexesTakeTheirExpressionsAndKeepDesc)
{
    // DESC makes an index function-based: its column rows name hidden columns.
    scriptIndex(server, {{"INDEX_TYPE", "FUNCTION-BASED NORMAL"}, {"TABLE_OWNER", "HR"}, {"TABLE_NAME", "Emp"}});
    server.onRegex(indexColumnsPattern)
        .columns(indexColumnFields)
        .rows({{"DEPTNO", 1, "ASC"}, {"SYS_NC00009$", 2, "ASC"}, {"SYS_NC00010$", 3, "DESC"}});
    // Expressions are matched to columns by position, not by row order: position 1 has none and
    // keeps DEPTNO, 2 becomes UPPER("ENAME"), and 3 becomes "HIREDATE" with the DESC of its column
    // row.
    server.onRegex("ALL_IND_EXPRESSIONS")
        .columns({"COLUMN_EXPRESSION", "COLUMN_POSITION"})
        .rows({{"UPPER(\"ENAME\")", 2}, {"\"HIREDATE\"", 3}});
    QString str;
    gen.crIndexStr("SCOTT", "EMP_FBI", str, conn, "");
    // HR differs from the schema SCOTT, so the table is qualified. The expressions are written as
    // the server gives them, with their own quotes.
    EXPECT_EQ(str, "CREATE INDEX EMP_FBI\r\n ON HR.\"Emp\" (\r\n   DEPTNO,\r\n   UPPER(\"ENAME\"),\r\n"
                   "   \"HIREDATE\" DESC\r\n)\r\n;");
    EXPECT_EQ(bindsOf("ALL_IND_EXPRESSIONS"), (QVariantList{"EMP_FBI", "SCOTT"}));
}

// The fixture's UI harness serves all four parts of this test, so the check for no messages has to
// come before the part that fails.
TEST_F(DdlGeneratorTest, IndexStorageClausesPartitionedIndexesAndMissingIndexes)
{
    scriptIndex(server);
    server.onRegex(indexColumnsPattern).columns(indexColumnFields).rows({{"A", 1, "ASC"}, {"B", 2, "ASC"}});
    QString str;
    gen.crIndexStr("SCOTT", "I", str, conn, "Y");
    EXPECT_EQ(str, expected("index_storage.txt"));

    test::FakeServer partitioned;
    // A partitioned index takes the server's text plus a semicolon, though its column is scripted
    // too.
    scriptIndex(partitioned, {{"PARTITIONED", "YES"}});
    partitioned.onRegex(indexColumnsPattern).columns(indexColumnFields).row({"A", 1, "ASC"});
    partitioned.onRegex(metadataPattern).columns({"DDL"}).row({"CREATE INDEX \"SCOTT\".\"I\" ... LOCAL"});
    auto partConn = db::Connection::create();
    partConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    gen.crIndexStr("scott", "i", str, partConn, "Y");
    EXPECT_EQ(str, "CREATE INDEX \"SCOTT\".\"I\" ... LOCAL;");
    EXPECT_EQ(partitioned.lastMatching(metadataPattern)->binds, (QVariantList{"INDEX", "i", "scott"}));

    test::FakeServer empty;
    // No row means no such index. In contrast to a missing table, this is not reported; the string
    // simply stays as it was.
    empty.onRegex(indexPattern).columns({"PARTITIONED"});
    auto emptyConn = db::Connection::create();
    emptyConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    str = "kept";
    gen.crIndexStr("SCOTT", "NONE", str, emptyConn, "Y");
    EXPECT_EQ(str, "kept");
    EXPECT_TRUE(ui.shown().isEmpty());

    test::FakeServer failing;
    failing.onRegex(indexPattern).error("ORA-00942: table or view does not exist");
    auto failingConn = db::Connection::create();
    failingConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    // A failing query is caught inside crIndexStr and shown as a message, so the statement needs
    // no EXPECT_THROW.
    gen.crIndexStr("SCOTT", "I", str, failingConn, "Y");
    EXPECT_EQ(str, "kept");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains("ORA-00942"));
}

// Primary and unique keys share the query shape and differ only in the keyword written.
TEST_F(DdlGeneratorTest, KeyConstraintsListTheirColumnsInPositionOrder)
{
    // One row arrives per key column, with the table name repeated. Rows A and b become (A,"b"),
    // quoted name by name.
    server.onRegex("ALL_CONS_COLUMNS cc").columns({"P_TABLE", "P_COL"}).rows({{"T", "A"}, {"T", "b"}});
    QString str;
    gen.crPKConstraintStr("scott", "T_pk", str, conn);
    EXPECT_EQ(str, "ALTER TABLE T ADD CONSTRAINT \"T_pk\" PRIMARY KEY (A,\"b\");");
    const test::FakeEvent* query = server.lastMatching("ALL_CONS_COLUMNS cc");
    // Constraint queries bind the schema first and then the name, the opposite of the table and
    // index queries.
    EXPECT_EQ(query->binds, (QVariantList{"scott", "T_pk"}));
    EXPECT_TRUE(query->sql.contains("order by cc.position"));

    gen.crUKConstraintStr("scott", "T_pk", str, conn);
    EXPECT_EQ(str, "ALTER TABLE T ADD CONSTRAINT \"T_pk\" UNIQUE (A,\"b\");");
}

// The parent's owner is written only if it differs from the schema passed in, and NO ACTION, being
// Oracle's default, gets no ON DELETE clause.
TEST_F(DdlGeneratorTest, ForeignKeysNameTheParentsOwnerAndKeepTheirDeleteRule)
{
    const QStringList fields{"F_TABLE", "F_COL", "P_OWNER", "P_TABLE", "P_COL", "DELETE_RULE"};
    struct Case {
        QList<QVariantList> rows;
        QString text;
    };
    // The first case has two columns on each side, so it also shows that C1,C2 and P1,P2 are
    // listed in matching order and that the table names are written once.
    const QList<Case> cases{
        {{{"CHILD", "C1", "SCOTT", "PARENT", "P1", "NO ACTION"}, {"CHILD", "C2", "SCOTT", "PARENT", "P2", "NO ACTION"}},
         "ALTER TABLE CHILD ADD CONSTRAINT CHILD_FK FOREIGN KEY (C1,C2) REFERENCES PARENT( P1,P2);"},
        {{{"CHILD", "C1", "HR", "Dept", "ID", "CASCADE"}},
         "ALTER TABLE CHILD ADD CONSTRAINT CHILD_FK FOREIGN KEY (C1) REFERENCES HR.\"Dept\"( ID) ON DELETE CASCADE;"},
        {{{"CHILD", "C1", "SCOTT", "PARENT", "ID", "SET NULL"}},
         "ALTER TABLE CHILD ADD CONSTRAINT CHILD_FK FOREIGN KEY (C1) REFERENCES PARENT( ID) ON DELETE SET NULL;"},
    };
    for (const Case& c : cases) {
        test::FakeServer local;
        // Two queries are answered, one ordered by the child's column position and one by the
        // parent's. Both get the same rows, so the test relies on the statements, not the data,
        // for the order.
        local.onRegex("order by fc\\.position").columns(fields).rows(c.rows);
        local.onRegex("order by pc\\.position").columns(fields).rows(c.rows);
        auto localConn = db::Connection::create();
        localConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
        QString str;
        gen.crFKConstraintStr("SCOTT", "CHILD_FK", str, localConn);
        EXPECT_EQ(str, c.text);
        EXPECT_EQ(local.lastMatching("order by fc\\.position")->binds, (QVariantList{"SCOTT", "CHILD_FK"}));
        // The join on equal positions pairs each child column with its own parent column. Without
        // it, a key of two columns would yield four combinations.
        EXPECT_TRUE(local.lastMatching("order by pc\\.position")->sql.contains("pc.position = fc.position"));
    }
}

TEST_F(DdlGeneratorTest, MissingKeyConstraintsKeepTheTextAndErrorsReachTheCaller)
{
    // This broad pattern serves all three kinds of key. The header lacks the foreign key fields,
    // which does not matter as there is no row to read.
    server.onRegex("ALL_CONS_COLUMNS").columns({"P_TABLE", "P_COL"});
    QString str = "kept";
    gen.crPKConstraintStr("SCOTT", "t_pk", str, conn);
    gen.crUKConstraintStr("SCOTT", "t_uk", str, conn);
    gen.crFKConstraintStr("SCOTT", "t_fk", str, conn);
    EXPECT_EQ(str, "kept");

    test::FakeServer failing;
    failing.onRegex("ALL_CONSTRAINTS").error("ORA-01031: insufficient privileges");
    auto failingConn = db::Connection::create();
    failingConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    // These methods pass db::Error on to the caller and show nothing themselves, so callers must
    // handle it, unlike those of crTableStr and crIndexStr.
    EXPECT_THROW(gen.crPKConstraintStr("SCOTT", "T_PK", str, failingConn), db::Error);
    EXPECT_THROW(gen.crFKConstraintStr("SCOTT", "T_FK", str, failingConn), db::Error);
    EXPECT_EQ(str, "kept");
    EXPECT_TRUE(ui.shown().isEmpty());
}
