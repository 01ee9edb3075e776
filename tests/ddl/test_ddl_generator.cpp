// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlGeneratorFixture.h"

#include <QMap>
#include <QTextEdit>

namespace {

const QStringList columnFields{"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE",
                               "DATA_DEFAULT"};
const QString columnsPattern = QStringLiteral("ALL_TAB_COLUMNS");
const QString tablePattern = QStringLiteral("SYS\\.ALL_TABLES");
const QString externalPattern = QStringLiteral("ALL_EXTERNAL_TABLES");
const QString metadataPattern = QStringLiteral("dbms_metadata");

// A heap table row of SYS.ALL_TABLES with storage values; overrides change single fields.
void scriptTableRow(test::FakeServer& server, const QMap<QString, QVariant>& overrides = {})
{
    QMap<QString, QVariant> row{
        {"PARTITIONED", "NO"},   {"TEMPORARY", "N"},        {"IOT_TYPE", QVariant()},  {"MONITORING", "NO"},
        {"LOGGING", "YES"},      {"CACHE", "    N"},        {"TABLESPACE_NAME", "USERS"}, {"PCT_USED", QVariant()},
        {"PCT_FREE", 10},        {"INI_TRANS", 1},          {"MAX_TRANS", 255},        {"INITIAL_EXTENT", 65536},
        {"NEXT_EXTENT", 1048576}, {"MIN_EXTENTS", 1},       {"MAX_EXTENTS", 2147483645.0}, {"PCT_INCREASE", QVariant()},
        {"FREELISTS", QVariant()}, {"FREELIST_GROUPS", QVariant()}, {"BUFFER_POOL", "DEFAULT"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        row[it.key()] = it.value();
    server.onRegex(tablePattern).columns(row.keys()).row(row.values());
}

void scriptDept(test::FakeServer& server)
{
    server.onRegex(columnsPattern)
        .columns(columnFields)
        .rows({{"DEPTNO", "NUMBER", 22, 2, 0, QVariant()},
               {"DNAME", "VARCHAR2", 14, QVariant(), QVariant(), QVariant()},
               {"LOC", "VARCHAR2", 13, QVariant(), QVariant(), QVariant()}});
}

const QString deptText = QStringLiteral("CREATE TABLE DEPT\r\n(\r\n"
                                        "   DEPTNO\tNUMBER  (2, 0) ,\r\n"
                                        "   DNAME\tVARCHAR2  (14) ,\r\n"
                                        "   LOC\tVARCHAR2  (13) \r\n"
                                        ")\r\n;");

} // namespace

using test::DdlGeneratorTest;

TEST_F(DdlGeneratorTest, TableWithoutStorageIsComposedWithOwnerUpperCasedAndNameAsPassed)
{
    scriptDept(server);
    scriptTableRow(server);
    server.onRegex(externalPattern).columns({"COUNT(*)"}).row({0});
    QString str = "old";
    gen.crTableStr("scott", "DEPT", str, conn, "");
    EXPECT_EQ(str, deptText);
    EXPECT_EQ(bindsOf(columnsPattern), (QVariantList{"DEPT", "SCOTT"}));
    EXPECT_EQ(bindsOf(tablePattern), (QVariantList{"DEPT", "SCOTT"}));
    EXPECT_EQ(bindsOf(externalPattern), (QVariantList{"DEPT", "SCOTT"}));
    EXPECT_EQ(server.lastMatching(metadataPattern), nullptr);
    for (const QString& sql : server.statements())
        EXPECT_FALSE(sql.contains("DEPT") || sql.contains("SCOTT")) << sql.toStdString();
    EXPECT_TRUE(ui.shown().isEmpty());
}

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
    scriptTableRow(other, {{"MONITORING", QVariant()}, {"CACHE", QVariant()}, {"LOGGING", QVariant()}});
    auto otherConn = db::Connection::create();
    otherConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    gen.crTableStr("SCOTT", "DEPT", str, otherConn, "Y");
    EXPECT_TRUE(str.contains("\r\nMONITORING\r\nCACHE\r\n TABLESPACE    USERS\r\n"));
    EXPECT_TRUE(str.endsWith("            )\r\nNOLOGGING\r\n;"));
}

TEST_F(DdlGeneratorTest, ColumnLinesFollowTheTypeAndDefaultRules)
{
    struct Case {
        QVariantList column;
        QString line;
    };
    const QList<Case> cases{
        {{"HIRED", "DATE", 7, QVariant(), QVariant(), "SYSDATE"}, "   HIRED\tDATE DEFAULT SYSDATE"},
        {{"HIRED", "DATE", 7, QVariant(), QVariant(), "   "}, "   HIRED\tDATE "},
        {{"HIRED", "DATE", 7, QVariant(), QVariant(), "SYSDATE\n"}, "   HIRED\tDATE DEFAULT SYSDATE\n"},
        {{"N", "NUMBER", 22, QVariant(), QVariant(), QVariant()}, "   N\tNUMBER "},
        {{"N", "NUMBER", 22, QVariant(), 0, QVariant()}, "   N\tNUMBER  (*, 0) "},
        {{"N", "NUMBER", 22, 7, 2, "0"}, "   N\tNUMBER  (7, 2) DEFAULT 0"},
        {{"T", "TIMESTAMP(6)", 11, QVariant(), 6, QVariant()}, "   T\tTIMESTAMP(6)  "},
        {{"T", "TIMESTAMP(6) WITH TIME ZONE", 13, QVariant(), 6, QVariant()}, "   T\tTIMESTAMP(6) WITH TIME ZONE  "},
        {{"C", "CHAR", 1, QVariant(), QVariant(), "'Y'"}, "   C\tCHAR  (1) DEFAULT 'Y'"},
        {{"R", "RAW", 16, QVariant(), QVariant(), QVariant()}, "   R\tRAW  (16) "},
        {{"Big", "CLOB", 4000, QVariant(), QVariant(), QVariant()}, "   Big\tCLOB "},
        {{"L", "LONG", 0, QVariant(), QVariant(), QString(300, u'x')}, "   L\tLONG DEFAULT " + QString(300, u'x')},
    };
    for (const Case& c : cases) {
        test::FakeServer local;
        local.onRegex(columnsPattern).columns(columnFields).row(c.column);
        scriptTableRow(local);
        auto localConn = db::Connection::create();
        localConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
        QString str;
        gen.crTableStr("SCOTT", "T", str, localConn, "");
        EXPECT_EQ(str, "CREATE TABLE T\r\n(\r\n" + c.line + "\r\n)\r\n;") << c.line.toStdString();
    }
}

TEST_F(DdlGeneratorTest, ServerKindsOfTableTakeTheServersTextWithNamesAsPassed)
{
    struct Case {
        const char* what;
        QMap<QString, QVariant> row;
        int externalCount;
    };
    const QList<Case> cases{{"partitioned", {{"PARTITIONED", "YES"}}, 0},
                            {"temporary", {{"TEMPORARY", "Y"}}, 0},
                            {"index-organized", {{"IOT_TYPE", " IOT_OVERFLOW"}}, 0},
                            {"external", {}, 1}};
    for (const Case& c : cases) {
        test::FakeServer local;
        local.onRegex(externalPattern).columns({"COUNT(*)"}).row({c.externalCount});
        local.onRegex(metadataPattern).columns({"DDL"}).row({"\n  CREATE TABLE \"SCOTT\".\"Emp\" (...)"});
        scriptDept(local);
        scriptTableRow(local, c.row);
        auto localConn = db::Connection::create();
        localConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
        QString str;
        gen.crTableStr("scott", "Emp", str, localConn, "Y");
        EXPECT_EQ(str, "\n  CREATE TABLE \"SCOTT\".\"Emp\" (...);") << c.what;
        const test::FakeEvent* call = local.lastMatching(metadataPattern);
        ASSERT_NE(call, nullptr) << c.what;
        EXPECT_EQ(call->binds, (QVariantList{"TABLE", "Emp", "scott"})) << c.what;
    }
}

TEST_F(DdlGeneratorTest, OldServerSkipsTheExternalTestAndMissingServerTextKeepsTheCallersText)
{
    server.setVersion("08.01.0007");
    auto oldConn = db::Connection::create();
    oldConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    scriptDept(server);
    scriptTableRow(server, {{"PARTITIONED", "YES"}});
    server.onRegex(metadataPattern).columns({"DDL"});
    QString str = "kept";
    gen.crTableStr("SCOTT", "DEPT", str, oldConn, "");
    EXPECT_EQ(str, "kept");
    EXPECT_EQ(server.lastMatching(externalPattern), nullptr);
    EXPECT_NE(server.lastMatching(metadataPattern), nullptr);
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(DdlGeneratorTest, TableFailuresShowTheMessageAndKeepTheText)
{
    struct Case {
        const char* what;
        QString version;
        bool tableRow;
        QString failing;
        QString message;
    };
    const QList<Case> cases{
        {"version without a dot", "10", true, {}, "The server version \"10\" cannot be read."},
        {"unknown table", "10.2", false, {}, "Table dept was not found in schema SCOTT."},
        {"failing query", "10.2", true, columnsPattern, "ORA-00942: table or view does not exist"},
        {"failing server text", "10.2", true, metadataPattern, "ORA-31603: object not found"},
    };
    for (const Case& c : cases) {
        test::FakeServer local;
        test::UiHarness localUi;
        local.setVersion(c.version);
        if (!c.failing.isEmpty())
            local.onRegex(c.failing).error(c.message);
        local.onRegex(columnsPattern).columns(columnFields);
        if (c.tableRow)
            scriptTableRow(local, {{"PARTITIONED", c.failing == metadataPattern ? "YES" : "NO"}});
        else
            local.onRegex(tablePattern).columns({"PARTITIONED"});
        auto localConn = db::Connection::create();
        localConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
        QString str = "kept";
        gen.crTableStr("scott", "dept", str, localConn, "Y");
        EXPECT_EQ(str, "kept") << c.what;
        ASSERT_EQ(localUi.shown().size(), 1) << c.what;
        EXPECT_TRUE(localUi.shown().first().text.contains(c.message)) << c.what;
        EXPECT_EQ(localUi.shown().first().buttons, platform::ui::Buttons::Ok);
        EXPECT_EQ(localUi.shown().first().icon, platform::ui::Icon::None);
    }
}

TEST_F(DdlGeneratorTest, OlderTableFormComposesEveryTableWithStorageIntoTheControl)
{
    server.onRegex(columnsPattern)
        .columns(columnFields)
        .rows({{"ID", "NUMBER", 22, 10, 0, QVariant()}, {"AT", "TIMESTAMP(6)", 11, QVariant(), 6, "SYSTIMESTAMP"}});
    scriptTableRow(server, {{"PARTITIONED", "YES"}, {"PCT_USED", 40}});
    QTextEdit txt;
    txt.setPlainText("old");
    gen.crtable("scott", "SALES", txt, conn);
    EXPECT_EQ(txt.toPlainText(), QString(expected("crtable_sales.txt")).replace("\r\n", "\n"));
    EXPECT_EQ(bindsOf(columnsPattern), (QVariantList{"SALES", "scott"}));
    EXPECT_EQ(server.lastMatching(metadataPattern), nullptr);
    EXPECT_EQ(server.lastMatching(externalPattern), nullptr);

    test::FakeServer failing;
    failing.onRegex(tablePattern).error("ORA-01013: user requested cancel of current operation");
    auto failingConn = db::Connection::create();
    failingConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    EXPECT_THROW(gen.crtable("scott", "SALES", txt, failingConn), db::Error);
    EXPECT_EQ(txt.toPlainText(), QString(expected("crtable_sales.txt")).replace("\r\n", "\n"));
}

namespace {

const QString indexPattern = QStringLiteral("SYS\\.ALL_INDEXES");
const QString indexColumnsPattern = QStringLiteral("ALL_IND_COLUMNS");

void scriptIndex(test::FakeServer& server, const QMap<QString, QVariant>& overrides = {})
{
    QMap<QString, QVariant> row{{"PARTITIONED", "NO"},     {"INDEX_TYPE", "NORMAL"},  {"UNIQUENESS", "NONUNIQUE"},
                                {"TABLE_NAME", "T"},       {"TABLESPACE_NAME", "IDX"}, {"PCT_FREE", 10},
                                {"INI_TRANS", 2},          {"MAX_TRANS", 255},        {"INITIAL_EXTENT", 65536},
                                {"NEXT_EXTENT", QVariant()}, {"MIN_EXTENTS", 1},      {"MAX_EXTENTS", 2147483645},
                                {"PCT_INCREASE", QVariant()}, {"FREELISTS", 1},       {"FREELIST_GROUPS", 1},
                                {"BUFFER_POOL", "KEEP"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        row[it.key()] = it.value();
    server.onRegex(indexPattern).columns(row.keys()).row(row.values());
}

} // namespace

TEST_F(DdlGeneratorTest, IndexTextTakesItsHeadFromTypeAndUniqueness)
{
    struct Case {
        QMap<QString, QVariant> row;
        QString head;
    };
    const QList<Case> cases{{{}, "CREATE INDEX "},
                            {{{"INDEX_TYPE", "bitmap"}, {"UNIQUENESS", "UNIQUE"}}, "CREATE BITMAP INDEX "},
                            {{{"UNIQUENESS", "unique"}}, "CREATE UNIQUE INDEX "}};
    for (const Case& c : cases) {
        test::FakeServer local;
        scriptIndex(local, c.row);
        local.onRegex(indexColumnsPattern).columns({"COLUMN_NAME"}).row({"A"});
        auto localConn = db::Connection::create();
        localConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
        QString str;
        gen.crIndexStr("scott", "i", str, localConn, "");
        EXPECT_EQ(str, c.head + "i\r\n ON T (\r\n   A\r\n)\r\n;");
        EXPECT_EQ(local.lastMatching(indexPattern)->binds, (QVariantList{"I", "SCOTT"}));
        EXPECT_EQ(local.lastMatching(indexColumnsPattern)->binds, (QVariantList{"I", "SCOTT"}));
        EXPECT_TRUE(local.lastMatching(indexColumnsPattern)->sql.contains("order by column_position"));
    }
}

TEST_F(DdlGeneratorTest, IndexStorageClausesPartitionedIndexesAndMissingIndexes)
{
    scriptIndex(server);
    server.onRegex(indexColumnsPattern).columns({"COLUMN_NAME"}).rows({{"A"}, {"B"}});
    QString str;
    gen.crIndexStr("SCOTT", "I", str, conn, "Y");
    EXPECT_EQ(str, expected("index_storage.txt"));

    test::FakeServer partitioned;
    scriptIndex(partitioned, {{"PARTITIONED", "YES"}});
    partitioned.onRegex(indexColumnsPattern).columns({"COLUMN_NAME"}).row({"A"});
    partitioned.onRegex(metadataPattern).columns({"DDL"}).row({"CREATE INDEX \"SCOTT\".\"I\" ... LOCAL"});
    auto partConn = db::Connection::create();
    partConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    gen.crIndexStr("scott", "i", str, partConn, "Y");
    EXPECT_EQ(str, "CREATE INDEX \"SCOTT\".\"I\" ... LOCAL;");
    EXPECT_EQ(partitioned.lastMatching(metadataPattern)->binds, (QVariantList{"INDEX", "i", "scott"}));

    test::FakeServer empty;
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
    gen.crIndexStr("SCOTT", "I", str, failingConn, "Y");
    EXPECT_EQ(str, "kept");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains("ORA-00942"));
}

TEST_F(DdlGeneratorTest, KeyConstraintsListTheirColumnsInPositionOrder)
{
    server.onRegex("ALL_CONS_COLUMNS cc").columns({"P_TABLE", "P_COL"}).rows({{"T", "A"}, {"T", "B"}});
    QString str;
    gen.crPKConstraintStr("scott", "T_pk", str, conn);
    EXPECT_EQ(str, "ALTER TABLE T ADD CONSTRAINT T_pk PRIMARY KEY (A,B);");
    const test::FakeEvent* query = server.lastMatching("ALL_CONS_COLUMNS cc");
    EXPECT_EQ(query->binds, (QVariantList{"SCOTT", "T_pk"}));
    EXPECT_TRUE(query->sql.contains("order by cc.position"));

    gen.crUKConstraintStr("scott", "T_pk", str, conn);
    EXPECT_EQ(str, "ALTER TABLE T ADD CONSTRAINT T_pk UNIQUE (A,B);");
}

TEST_F(DdlGeneratorTest, ForeignKeyListsEachColumnOnceOnBothSides)
{
    // Both key queries return every pairing of the two column lists.
    server.onRegex("order by fc\\.position")
        .columns({"F_TABLE", "F_COL", "P_TABLE", "P_COL"})
        .rows({{"CHILD", "C1", "PARENT", "P1"},
               {"CHILD", "C1", "PARENT", "P2"},
               {"CHILD", "C2", "PARENT", "P1"},
               {"CHILD", "C2", "PARENT", "P2"}});
    server.onRegex("order by pc\\.position")
        .columns({"F_TABLE", "F_COL", "P_TABLE", "P_COL"})
        .rows({{"CHILD", "C1", "PARENT", "P1"},
               {"CHILD", "C2", "PARENT", "P1"},
               {"CHILD", "C1", "PARENT", "P2"},
               {"CHILD", "C2", "PARENT", "P2"}});
    QString str;
    gen.crFKConstraintStr("scott", "CHILD_FK", str, conn);
    EXPECT_EQ(str, "ALTER TABLE CHILD ADD CONSTRAINT CHILD_FK FOREIGN KEY (C1,C2) REFERENCES PARENT( P1,P2);");
    EXPECT_EQ(server.lastMatching("order by fc\\.position")->binds, (QVariantList{"SCOTT", "CHILD_FK"}));
    EXPECT_EQ(server.lastMatching("order by pc\\.position")->binds, (QVariantList{"SCOTT", "CHILD_FK"}));
}

TEST_F(DdlGeneratorTest, MissingKeyConstraintsKeepTheTextAndErrorsReachTheCaller)
{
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
    EXPECT_THROW(gen.crPKConstraintStr("SCOTT", "T_PK", str, failingConn), db::Error);
    EXPECT_THROW(gen.crFKConstraintStr("SCOTT", "T_FK", str, failingConn), db::Error);
    EXPECT_EQ(str, "kept");
    EXPECT_TRUE(ui.shown().isEmpty());
}
