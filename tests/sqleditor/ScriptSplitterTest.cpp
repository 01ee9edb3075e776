// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/ScriptSplitter.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace sqleditor;

namespace {

// Checks where splitScript cuts a script and what it leaves out, mostly through tables that pair a
// script with the statements expected from it. This helper reduces the result to its texts, so one
// comparison covers count, order and content; the numbers are checked in a test of their own. The
// loops use EXPECT, so a failing case does not hide those after it, and the trace shows which
// script failed.
QStringList texts(const std::vector<ScriptStatement>& statements)
{
    QStringList result;
    for (const ScriptStatement& s : statements)
        result.append(s.text);
    return result;
}

TEST(ScriptSplitter, SplitsOutsideLiteralsCommentsAndPlsqlBodies)
{
    struct Case {
        const char* script;
        QStringList statements;
    };
    // A semicolon ends plain SQL and is dropped, but a PL/SQL unit keeps its semicolons up to a
    // slash alone on its line or the end of the script. The slash in "10 / 2" stands within a line
    // and is kept. A comment ahead of a statement stays with it, while a piece holding only blanks
    // or comments, as between the semicolons after q'[x;y]', gives no statement.
    const Case cases[] = {
        {"", {}},
        {"select 1 from dual", {"select 1 from dual"}},
        {"create table a (x number); insert into a values (1); commit",
         {"create table a (x number)", "insert into a values (1)", "commit"}},
        {"insert into t values ('a;b'); -- one; two\nselect 1 from dual;",
         {"insert into t values ('a;b')", "-- one; two\nselect 1 from dual"}},
        {"-- setup;\r\ndrop table a;", {"-- setup;\r\ndrop table a"}},
        {"select q'[x;y]' from dual; /* a; b */ ;  ; select \"a;b\" from t",
         {"select q'[x;y]' from dual", "select \"a;b\" from t"}},
        {"begin\n  x := 1;\n  y := 2;\nend;\n/\nselect 1 from dual;",
         {"begin\n  x := 1;\n  y := 2;\nend;", "select 1 from dual"}},
        {"declare n number; begin n := 1; end;", {"declare n number; begin n := 1; end;"}},
        {"create or replace procedure p is\nbegin\n  null;\nend;\n/\ncreate or replace trigger t before insert on a "
         "for each row begin :new.x := 1; end;\n/\n",
         {"create or replace procedure p is\nbegin\n  null;\nend;",
          "create or replace trigger t before insert on a for each row begin :new.x := 1; end;"}},
        {"create or replace view v as select 1 x from dual;\nselect 10 / 2 from dual;",
         {"create or replace view v as select 1 x from dual", "select 10 / 2 from dual"}},
        {"update t set a = 1\n/\n", {"update t set a = 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(texts(splitScript(QString::fromLatin1(c.script))), c.statements);
    }
}

TEST(ScriptSplitter, KeepsUnitsWholeWhateverStandsBeforeTheirKeywords)
{
    // Long enough that a search for the unit's keyword within a short stretch after "create or
    // replace" would miss "function" and cut at the first semicolon.
    const QString blanks(300, QLatin1Char(' '));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");   // outside the BMP: two UTF-16 units
    struct Case {
        QString script;
        QStringList statements;
    };
    // A unit must be recognised behind comments, a label or wide gaps, and also when it is a WITH
    // clause that declares a function or a Java source. The 100 emoji take 200 UTF-16 units, so a
    // position counted in characters would be 100 units off after them. A lone carriage return
    // counts as a line end, so the slash between two of them still ends the block.
    const Case cases[] = {
        {"begin  dbms_output.put_line('" + emoji.repeated(100) + "'); null; end;\n/\nselect 1 from dual;",
         {"begin  dbms_output.put_line('" + emoji.repeated(100) + "'); null; end;", "select 1 from dual"}},
        {"create or replace /* v2 */ -- next\nprocedure p is begin null; end;\n/\ncommit;",
         {"create or replace /* v2 */ -- next\nprocedure p is begin null; end;", "commit"}},
        {"create or replace" + blanks + "function f return number is begin return 1; end;\n/\n",
         {"create or replace" + blanks + "function f return number is begin return 1; end;"}},
        {"with function f return number is begin return 1; end;\nselect f from dual\n/\nselect 2 from dual;",
         {"with function f return number is begin return 1; end;\nselect f from dual", "select 2 from dual"}},
        {"create or replace and compile java source named \"Hi\" as\npublic class Hi { int a; int b; }\n/\n",
         {"create or replace and compile java source named \"Hi\" as\npublic class Hi { int a; int b; }"}},
        {"begin null; end;\r/\rselect 1 from dual;\r", {"begin null; end;", "select 1 from dual"}},
        {"update t set a = 1\r\n/\r\n", {"update t set a = 1"}},
        {"/* c */ <<l>> begin null; end l;\n/\nselect 1 from dual;",
         {"/* c */ <<l>> begin null; end l;", "select 1 from dual"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        EXPECT_EQ(texts(splitScript(c.script)), c.statements);
    }
}

TEST(ScriptSplitter, SkipsSqlPlusSetLinesAndEndsNothingAtBlankLinesOrCommentSemicolons)
{
    struct Case {
        const char* script;
        QStringList statements;
    };
    // SQL*Plus settings vanish along with their line, yet SET TRANSACTION, SET ROLE and SET
    // CONSTRAINTS are SQL and stay, as does a "set" line inside an UPDATE. A hyphen at the end of
    // a setting, even with blanks behind it, carries it on to the next line: the "feedback off"
    // case drops three lines. In SET NULL '-' the line ends with a quote, so the select below it
    // survives.
    const Case cases[] = {
        {"SET SQLBLANKLINES ON\r\nCREATE VIEW v AS\r\nselect 1 x\n\n  from dual;\r\nSET SQLBLANKLINES OFF\r\n",
         {"CREATE VIEW v AS\r\nselect 1 x\n\n  from dual"}},
        {"set sqlterminator off\ncreate view v as\nselect a -- the key;\n  from t\n/\nset sqlterminator on\n",
         {"create view v as\nselect a -- the key;\n  from t"}},
        {"SET DEFINE OFF\nComment on TABLE t is 'R&D';\nSET DEFINE ON", {"Comment on TABLE t is 'R&D'"}},
        {"  set echo on -- show it\nselect 1 from dual;", {"select 1 from dual"}},
        {"SET TRANSACTION READ ONLY;\nset role all;\nSET CONSTRAINTS ALL DEFERRED;",
         {"SET TRANSACTION READ ONLY", "set role all", "SET CONSTRAINTS ALL DEFERRED"}},
        {"update t\nset a = 1;", {"update t\nset a = 1"}},
        {"SET PAGESIZE 50 -\nLINESIZE 200\nselect 1 from dual;", {"select 1 from dual"}},
        {"set feedback off -  \r\n  heading off -\r\n  echo off\r\ndelete from t;\r\n", {"delete from t"}},
        {"SET NULL '-'\nselect 1 from dual;", {"select 1 from dual"}},
        {"comment on table t is 'a\n\nb';\nbegin\n  null;\n\nend;\n/",
         {"comment on table t is 'a\n\nb'", "begin\n  null;\n\nend;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(texts(splitScript(QString::fromLatin1(c.script))), c.statements);
    }
}

TEST(ScriptSplitter, NumbersStatementsFromOne)
{
    // The comment's semicolon ends nothing, so the comment belongs to statement 1. The empty piece
    // between the two later semicolons uses up no number, which makes the last select 2 and not 3.
    const auto statements = splitScript("-- only a comment;\nselect 1 from dual; ; select 2 from dual;");
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0].number, 1);
    EXPECT_EQ(statements[1].number, 2);
}

} // namespace
