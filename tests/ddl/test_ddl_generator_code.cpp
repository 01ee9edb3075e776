// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlGeneratorFixture.h"

using test::DdlGeneratorTest;

namespace {

// These patterns are matched against the SQL text the generator sends, both to script a reply with
// onRegex and to read back the bound values with bindsOf. The generator has to go on reading these
// dictionary views for the scripted rows to reach it.
const QString viewColumnsPattern = QStringLiteral("ALL_TAB_COLUMNS");
const QString viewPattern = QStringLiteral("ALL_VIEWS");
const QString sourcePattern = QStringLiteral("all_source");

} // namespace

// The form of the head depends on the view's row: with a null VIEW_TYPE the column names are
// listed in parentheses, with T_OBJ the head becomes OF SCOTT.T_OBJ and takes its identifier from
// OID_TEXT. The head is built with CR LF, while the query text keeps its bare line feeds.
TEST_F(DdlGeneratorTest, ViewsGetAPlainOrAnObjectHead)
{
    server.onRegex(viewColumnsPattern).columns({"COLUMN_NAME"}).rows({{"EMPNO"}, {"ENAME"}});
    server.onRegex(viewPattern)
        .columns({"TEXT", "OID_TEXT", "VIEW_TYPE_OWNER", "VIEW_TYPE"})
        .row({"select empno, ename\nfrom emp", QVariant(), QVariant(), QVariant()});
    // Starting with other text proves that the call replaces the string instead of appending to
    // it.
    QString str = "old";
    gen.crViewStr("SCOTT", "EMP_V", str, conn);
    EXPECT_EQ(str, "CREATE OR REPLACE VIEW  EMP_V\r\n(\r\n   EMPNO,\r\n   ENAME\r\n)\r\nAS \r\n"
                   "select empno, ename\nfrom emp;");
    // The object name is bound before the owner, and both go in exactly as the caller passed them.
    EXPECT_EQ(bindsOf(viewColumnsPattern), (QVariantList{"EMP_V", "SCOTT"})) << "names as stored";
    EXPECT_EQ(bindsOf(viewPattern), (QVariantList{"EMP_V", "SCOTT"}));

    // The replies on server have no times() limit and would go on describing the plain view, so
    // the object view gets a server and a connection of its own.
    test::FakeServer objectView;
    objectView.onRegex(viewColumnsPattern).columns({"COLUMN_NAME"}).row({"EMPNO"});
    objectView.onRegex(viewPattern)
        .columns({"TEXT", "OID_TEXT", "VIEW_TYPE_OWNER", "VIEW_TYPE"})
        .row({"select empno from t", "EMPNO", "SCOTT", "T_OBJ"});
    auto objectConn = db::Connection::create();
    objectConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    gen.crViewStr("SCOTT", "OV", str, objectConn);
    // An object view's columns come from its type: Oracle takes no column list after the OID clause.
    EXPECT_EQ(str, "CREATE OR REPLACE VIEW  OV OF SCOTT.T_OBJ WITH OBJECT IDENTIFIER (EMPNO)\r\nAS \r\n"
                   "select empno from t;");
}

// A dictionary query without rows must leave the output string alone. One string goes through all
// nine calls, so a single operation that clears or pads it breaks the final comparison.
TEST_F(DdlGeneratorTest, MissingObjectsKeepTheCallersText)
{
    // No row is ever read from these replies, so one TEXT column is enough for every query,
    // whatever columns it really selects.
    server.onRegex("sys\\.all_").columns({"TEXT"});
    server.onRegex(viewPattern).columns({"TEXT"});
    server.onRegex("ALL_TRIGGERS").columns({"TEXT"});
    QString str = "kept";
    gen.crViewStr("SCOTT", "emp_v", str, conn);
    gen.crFunctionStr("SCOTT", "F", str, conn);
    gen.crProcedureStr("SCOTT", "P", str, conn);
    gen.crTypeStr("SCOTT", "T", str, conn);
    gen.crPackageStr("SCOTT", "PK", str, conn);
    gen.crTriggerStr("SCOTT", "trg", str, conn);
    gen.crSequenceStr("SCOTT", "S", str, conn);
    gen.crExtTabStr("SCOTT", "X", str, conn);
    gen.crTableComment("SCOTT", "T", str, conn);
    EXPECT_EQ(str, "kept");
}

// The mixed-case owner and lower-case name must reach the query unchanged, because the dictionary
// compares stored names exactly.
TEST_F(DdlGeneratorTest, StoredCodeIsFoundByStoredNamesAndEndsWithASlashLine)
{
    // The three operations share one signature, so a member-function pointer lets the same checks
    // run for each. The string beside it is the type that must be bound in the source query.
    const QList<QPair<QString, void (createObject::*)(const QString&, const QString&, QString&,
                                                      const db::ConnectionPtr&) const>>
        kinds{{"FUNCTION", &createObject::crFunctionStr},
              {"PROCEDURE", &createObject::crProcedureStr},
              {"TYPE", &createObject::crTypeStr}};
    // Two rows make one unit: the first ends in a line feed, which comes out as CR LF, and the
    // last has none, so the generator itself adds the break before the closing slash.
    server.onRegex(sourcePattern).columns({"TEXT"}).rows({{"x get_it return number\n"}, {"is begin return 1; end;"}});
    for (const auto& [type, operation] : kinds) {
        QString str;
        (gen.*operation)("Sales", "get_it", str, conn);
        EXPECT_EQ(str, "CREATE OR REPLACE x get_it return number\r\nis begin return 1; end;\r\n/");
        EXPECT_EQ(bindsOf(sourcePattern), (QVariantList{"get_it", "Sales", type}));
    }
}

// The specification decides whether anything is written: without it the caller's text stays, even
// when a body exists.
TEST_F(DdlGeneratorTest, PackagesJoinSpecificationAndBody)
{
    // Each crPackageStr call reads the source twice, specification first and body second, so six
    // one-use replies serve three calls in pairs: both parts, specification alone, body alone. An
    // extra or missing read would shift every later reply to the wrong call.
    server.onRegex(sourcePattern).columns({"TEXT"}).row({"package p is\nend;"}).times(1);
    server.onRegex(sourcePattern).columns({"TEXT"}).row({"package body p is\nend;"}).times(1);
    server.onRegex(sourcePattern).columns({"TEXT"}).row({"package p is end;"}).times(1);
    server.onRegex(sourcePattern).columns({"TEXT"}).times(1);
    server.onRegex(sourcePattern).columns({"TEXT"}).times(1);
    server.onRegex(sourcePattern).columns({"TEXT"}).row({"package body p is end;"}).times(1);
    QString str;
    gen.crPackageStr("scott", "p", str, conn);
    EXPECT_EQ(str, "CREATE OR REPLACE package p is\r\nend;\r\n/\r\n\r\nCREATE OR REPLACE package body p is\r\nend;\r\n/");
    // bindsOf reports the last matching statement, here the body query, which follows the one for
    // the specification.
    EXPECT_EQ(bindsOf(sourcePattern), (QVariantList{"p", "scott", "PACKAGE BODY"}));
    gen.crPackageStr("scott", "p", str, conn);
    // The two line breaks that separate the parts stay at the end even though no body follows
    // them.
    EXPECT_EQ(str, "CREATE OR REPLACE package p is end;\r\n/\r\n\r\n");
    str = "kept";
    gen.crPackageStr("scott", "p", str, conn);
    EXPECT_EQ(str, "kept");
}

TEST_F(DdlGeneratorTest, TriggersCarryTheirWhenClauseOnlyWhenTheyHaveOne)
{
    // Limited to one use so that the second call falls through to the reply with a WHEN clause.
    server.onRegex("ALL_TRIGGERS")
        .columns({"TEXT", "WHEN_CLAUSE", "DESCRIPTION"})
        .row({"begin\n  null;\nend;", QVariant(), "TRG before insert on T\n"})
        .times(1);
    server.onRegex("ALL_TRIGGERS")
        .columns({"TEXT", "WHEN_CLAUSE", "DESCRIPTION"})
        .row({"begin null; end;", "new.x > 0", "TRG before insert on T for each row\n"});
    QString str;
    gen.crTriggerStr("SCOTT", "TRG", str, conn);
    // Line feeds in the trigger body become CR LF, but the one that ends the description is kept
    // as it is. A null WHEN_CLAUSE leaves no WHEN text, just the spaces in front of the body.
    EXPECT_EQ(str, "CREATE OR REPLACE TRIGGER \r\n TRG before insert on T\n  begin\r\n  null;\r\nend;\r\n/");
    EXPECT_EQ(bindsOf("ALL_TRIGGERS"), (QVariantList{"TRG", "SCOTT"}));
    gen.crTriggerStr("SCOTT", "TRG", str, conn);
    EXPECT_EQ(str, "CREATE OR REPLACE TRIGGER \r\n TRG before insert on T for each row\n  WHEN (new.x > 0) \r\n"
                   " begin null; end;\r\n/");
}

// A quote inside a comment is doubled to stay within the SQL literal, and a mixed-case name such
// as Emp is written in double quotes because Oracle would otherwise fold it to upper case.
TEST_F(DdlGeneratorTest, CommentsDoubleTheirQuotesAndMatchNamesExactly)
{
    server.onRegex("all_tab_comments").columns({"COMMENTS", "TABLE_TYPE"}).row({"Staff's list", "TABLE"}).times(1);
    server.onRegex("all_tab_comments").columns({"COMMENTS", "TABLE_TYPE"}).row({QVariant(), "VIEW"});
    QString str;
    gen.crTableComment("SCOTT", "Emp", str, conn);
    EXPECT_EQ(str, "Comment on TABLE  \"Emp\" is 'Staff''s list';");
    // This query binds the owner first and the name second, the reverse of the view, source and
    // trigger queries.
    EXPECT_EQ(bindsOf("all_tab_comments"), (QVariantList{"SCOTT", "Emp"}));
    // Oracle has no COMMENT ON VIEW: a view's comment is a table comment.
    gen.crTableComment("SCOTT", "Emp", str, conn);
    // The view's statement carries the owner prefix that the table's lacks, and a null comment
    // becomes an empty literal instead of suppressing the statement.
    EXPECT_EQ(str, "Comment on TABLE  SCOTT.\"Emp\" is '';");

    server.onRegex("all_col_comments")
        .columns({"COMMENTS", "COLUMN_NAME"})
        .rows({{"it's the key", "ID"}, {QVariant(), "NAME"}})
        .times(1);
    // Used after the one-use reply above is spent: a table without column rows yields a single
    // space, whereas crTableComment leaves the caller's text alone when it finds no row.
    server.onRegex("all_col_comments").columns({"COMMENTS", "COLUMN_NAME"});
    gen.crTableColComment("scott", "Emp", str, conn);
    EXPECT_EQ(str, "\nComment on Column \"Emp\".ID is 'it''s the key';\nComment on Column \"Emp\".NAME is '';");
    EXPECT_EQ(bindsOf("all_col_comments"), (QVariantList{"scott", "Emp"}));
    gen.crTableColComment("scott", "Emp", str, conn);
    EXPECT_EQ(str, " ");
}

// Both sources must give the same text; what changes is the view that is read and the name of its
// owner column, table_schema in one and owner in the other.
TEST_F(DdlGeneratorTest, GrantsReadTheViewTheDbaSettingChooses)
{
    server.onRegex("_tab_privs")
        .columns({"PRIVILEGE", "TABLE_NAME", "GRANTEE", "GRANTABLE"})
        .rows({{"SELECT", "T", "HR", "YES"}, {"UPDATE", "T", "PUBLIC", "NO"}, {"INSERT", "T", "app_user", "NO"}});
    // HR and PUBLIC stay bare, while the lower-case app_user has to be quoted to keep its case.
    // GRANTABLE adds the grant option for the YES row alone.
    const QString grants = "\nGrant SELECT ON T to HR WITH GRANT OPTION;\nGrant UPDATE ON T to PUBLIC;"
                           "\nGrant INSERT ON T to \"app_user\";";
    QString str;
    gen.crTableGrant("scott", "T", str, conn);
    EXPECT_EQ(str, grants);
    const test::FakeEvent* all = server.lastMatching("_tab_privs");
    EXPECT_TRUE(all->sql.contains("from all_tab_privs where table_schema = ?"));
    EXPECT_EQ(all->binds, (QVariantList{"scott", "T"}));

    // The setting is global and is read when the grants are generated, so the same generator and
    // connection switch views on the next call.
    Module1::settings.dba = 1;
    gen.crTableGrant("scott", "T", str, conn);
    EXPECT_EQ(str, grants);
    const test::FakeEvent* dba = server.lastMatching("_tab_privs");
    EXPECT_TRUE(dba->sql.contains("from dba_tab_privs where owner = ?"));
    EXPECT_EQ(dba->binds, (QVariantList{"scott", "T"}));

    // A separate server is needed because the unlimited reply above would keep returning three
    // grants. No grants produce a single space, not an empty string.
    test::FakeServer none;
    none.onRegex("_tab_privs").columns({"PRIVILEGE", "TABLE_NAME", "GRANTEE", "GRANTABLE"});
    auto noneConn = db::Connection::create();
    noneConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
    gen.crTableGrant("scott", "T", str, noneConn);
    EXPECT_EQ(str, " ");
}

// These operations ask Oracle's get_ddl for the text. A failure or an empty answer turns into a
// single space with no message, unlike the dictionary-based operations, which let the error
// through.
TEST_F(DdlGeneratorTest, ServerGeneratedTextBindsItsArgumentsAndNeverReports)
{
    // Three uses cover the three successful calls below; the next get_ddl call then meets the
    // scripted error.
    server.onRegex("get_ddl").columns({"DDL"}).row({"\n  CREATE SEQUENCE \"SCOTT\".\"S\""}).times(3);
    QString str;
    gen.crMDObjectSchema("SEQUENCE", "SCOTT", "S", str, conn);
    EXPECT_EQ(str, "\n  CREATE SEQUENCE \"SCOTT\".\"S\";");
    EXPECT_EQ(bindsOf("get_ddl"), (QVariantList{"SEQUENCE", "S", "SCOTT"}));
    // SCOTT is passed but not bound: objects of this kind belong to no schema, so just the type
    // and the name are sent.
    gen.crMDObjectNoSchema("DIRECTORY", "SCOTT", "D", str, conn);
    EXPECT_EQ(bindsOf("get_ddl"), (QVariantList{"DIRECTORY", "D"}));
    gen.crRBS("SCOTT", "RBS1", str, conn);
    EXPECT_EQ(bindsOf("get_ddl"), (QVariantList{"ROLLBACK_SEGMENT", "RBS1"}));
    // Values must travel as bind variables, so none of them may show up in the statement text.
    for (const QString& sql : server.statements())
        EXPECT_FALSE(sql.contains("SEQUENCE") || sql.contains("SCOTT") || sql.contains("RBS1")) << sql.toStdString();

    server.onRegex("get_ddl").error("ORA-31603: object \"X\" of type SEQUENCE not found in schema \"SCOTT\"").times(1);
    server.onRegex("get_ddl").columns({"DDL"});
    str = "old";
    gen.crMDObjectSchema("SEQUENCE", "SCOTT", "X", str, conn);
    EXPECT_EQ(str, " ");
    str = "old";
    gen.crMDObjectNoSchema("PROFILE", "", "DEFAULT", str, conn);
    EXPECT_EQ(str, " ");
    EXPECT_TRUE(ui.shown().isEmpty());
}

// Text from the server comes without reliable terminators, so the generator has to find where each
// statement ends and close it in a way SQL*Plus can run.
TEST_F(DdlGeneratorTest, ServerGeneratedPlsqlUnitsEndWithASlashLineAndSqlWithASemicolon)
{
    struct Case {
        const char* type;
        QString ddl;
        QString text;
    };
    // A type specification gets its semicolon and a slash line before the body starts, and the
    // body gets its own slash. An anonymous block is closed by a slash too. The trigger's existing
    // slash is not doubled, and the ALTER after it ends in a semicolon. Two plain SQL statements
    // are split where the second begins, and each gets a semicolon.
    const QList<Case> cases{
        {"TYPE",
         "\n  CREATE OR REPLACE TYPE \"SCOTT\".\"T\" AS OBJECT (a NUMBER)\n"
         "  CREATE OR REPLACE TYPE BODY \"SCOTT\".\"T\" AS\n  MEMBER FUNCTION f RETURN NUMBER IS\n  BEGIN\n"
         "    RETURN 1;\n  END;\nEND;\n",
         "\n  CREATE OR REPLACE TYPE \"SCOTT\".\"T\" AS OBJECT (a NUMBER);\r\n/\n"
         "  CREATE OR REPLACE TYPE BODY \"SCOTT\".\"T\" AS\n  MEMBER FUNCTION f RETURN NUMBER IS\n  BEGIN\n"
         "    RETURN 1;\n  END;\nEND;\r\n/"},
        {"AQ_QUEUE", "\n   BEGIN \n   DBMS_AQADM.CREATE_QUEUE(queue_name => '\"SCOTT\".\"Q\"');\n   END;",
         "\n   BEGIN \n   DBMS_AQADM.CREATE_QUEUE(queue_name => '\"SCOTT\".\"Q\"');\n   END;\r\n/"},
        {"TRIGGER",  // already ended with "/" (the SQLTERMINATOR transform), then SQL
         "\n  CREATE OR REPLACE EDITIONABLE TRIGGER \"SCOTT\".\"T\" BEFORE INSERT ON \"SCOTT\".\"EMP\"\nBEGIN\n  NULL;\n"
         "END;\n/\nALTER TRIGGER \"SCOTT\".\"T\" ENABLE",
         "\n  CREATE OR REPLACE EDITIONABLE TRIGGER \"SCOTT\".\"T\" BEFORE INSERT ON \"SCOTT\".\"EMP\"\nBEGIN\n  NULL;\n"
         "END;\r\n/\nALTER TRIGGER \"SCOTT\".\"T\" ENABLE;"},
        {"TABLESPACE",
         "\n  CREATE TABLESPACE \"DATA\" DATAFILE 'd.dbf' SIZE 10M\n  ALTER DATABASE DATAFILE 'd.dbf' RESIZE 20M",
         "\n  CREATE TABLESPACE \"DATA\" DATAFILE 'd.dbf' SIZE 10M;\n  ALTER DATABASE DATAFILE 'd.dbf' RESIZE 20M;"},
    };
    for (const Case& c : cases) {
        // A new server for each case keeps the unlimited get_ddl reply of the previous case from
        // answering.
        test::FakeServer local;
        local.onRegex("get_ddl").columns({"DDL"}).row({c.ddl});
        auto localConn = db::Connection::create();
        localConn->open("DSN=TEST;Uid=scott;Pwd=tiger");
        QString str;
        gen.crMDObjectSchema(c.type, "SCOTT", "T", str, localConn);
        EXPECT_EQ(str, c.text) << c.type;
    }
}

TEST_F(DdlGeneratorTest, SequencesAndExternalTablesAreWrittenFromTheirDictionaryRows)
{
    // MAX_VALUE is a string because its 28 digits do not fit a 64-bit integer. LAST_NUMBER 41
    // becomes START WITH, so a recreated sequence goes on from there.
    server.onRegex("all_sequences")
        .columns({"SEQUENCE_OWNER", "SEQUENCE_NAME", "MIN_VALUE", "MAX_VALUE", "INCREMENT_BY", "CYCLE_FLAG",
                  "ORDER_FLAG", "CACHE_SIZE", "LAST_NUMBER"})
        .row({"SCOTT", "EMP_SEQ", 1, "9999999999999999999999999999", 1, "N", "N", 20, 41});
    QString str;
    gen.crSequenceStr("SCOTT", "EMP_SEQ", str, conn);
    EXPECT_EQ(str, "CREATE SEQUENCE EMP_SEQ\r\n START WITH 41\r\n INCREMENT BY 1\r\n MINVALUE 1\r\n"
                   " MAXVALUE 9999999999999999999999999999\r\n CACHE 20\r\n NOCYCLE\r\n NOORDER;");
    EXPECT_EQ(bindsOf("all_sequences"), (QVariantList{"EMP_SEQ", "SCOTT"}));

    // The text is assembled from three queries: table properties, columns and file locations. The
    // location holds a quote, so it also exercises the escaping of literals.
    server.onRegex("all_external_tables")
        .columns({"OWNER", "TABLE_NAME", "TYPE_NAME", "DEFAULT_DIRECTORY_NAME", "REJECT_LIMIT", "ACCESS_PARAMETERS"})
        .row({"SCOTT", "EXT", "ORACLE_LOADER", "DATA_DIR", "UNLIMITED", "fields terminated by ','"});
    server.onRegex("ALL_TAB_COLUMNS")
        .columns({"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE", "CHAR_USED", "CHAR_LENGTH",
                  "DATA_TYPE_OWNER"})
        .rows({{"ID", "NUMBER", 22, 5, 0, QVariant(), 0, QVariant()},
               {"NAME", "VARCHAR2", 30, QVariant(), QVariant(), "C", 30, QVariant()}});
    server.onRegex("all_external_locations").columns({"DIRECTORY_NAME", "LOCATION"}).row({"DATA_DIR", "o'k.csv"});
    gen.crExtTabStr("SCOTT", "EXT", str, conn);
    EXPECT_EQ(str, expected("external_table.txt"));
    EXPECT_EQ(bindsOf("all_external_tables"), (QVariantList{"EXT", "SCOTT"}));
    EXPECT_EQ(bindsOf("all_external_locations"), (QVariantList{"EXT", "SCOTT"}));
}

// Errors from dictionary queries are thrown to the caller, and the output string must still hold
// its old text afterwards.
TEST_F(DdlGeneratorTest, DictionaryErrorsReachTheCallerWithTheTextKept)
{
    // The pattern matches any statement, so each operation fails at its first query.
    server.onRegex(".").error("ORA-00942: table or view does not exist");
    QString str = "kept";
    EXPECT_THROW(gen.crViewStr("SCOTT", "V", str, conn), db::Error);
    EXPECT_THROW(gen.crPackageStr("SCOTT", "P", str, conn), db::Error);
    EXPECT_THROW(gen.crTableGrant("SCOTT", "T", str, conn), db::Error);
    EXPECT_THROW(gen.crSequenceStr("SCOTT", "S", str, conn), db::Error);
    EXPECT_EQ(str, "kept");
    EXPECT_TRUE(ui.shown().isEmpty());
}
