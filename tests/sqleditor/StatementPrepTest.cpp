// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/StatementPrep.h"

#include <gtest/gtest.h>

using namespace sqleditor;

namespace {

// Tables of SQL texts with expected results drive the functions that prepare a statement before it
// runs. The scan yields marker names in text order with repeats, reconcileVariables turns such a
// list into rows of a VarTable, and findVariable looks a row up for the callback that
// substituteVariables asks for each value. The later tests cover the questions asked of a whole
// statement: its kind, its caption and the unit it creates. The tests share no state; each builds
// its own table.
struct ScanCase {
    const char* sql;
    char marker;
    QStringList names;
};

TEST(StatementPrep, ScanFindsSubstitutionsEverywhereAndBindsInCodeOnly)
{
    // Repeated names stay in the list, and a doubled marker counts as one, so "&&x" gives "x". A
    // marker with no name after it gives nothing, as in "a & b". For ':' quoted text is skipped,
    // so '10:30' yields no name, and neither do "x::y" and ":_z". In a trigger body :new, :old and
    // :parent are row references and not binds, yet '&' markers there are still reported.
    const ScanCase cases[] = {
        {"select * from emp where deptno = &dno and job = '&job'", '&', {"dno", "job"}},
        {"select &a, &ab, &a from dual", '&', {"a", "ab", "a"}},
        {"select &&x from dual", '&', {"x"}},
        {"select '&x' || q'[&y]' from dual -- &z\n/* &w */ where \"&v\" = &u", '&', {"x", "y", "z", "w", "v", "u"}},
        {"select '&', 'a & b', '&&1' from dual", '&', {"1"}},
        {"x := :a", ':', {"a"}},
        {"select to_date('10:30','hh24:mi') from t where a = :a1 and b = :B_2", ':', {"a1", "B_2"}},
        {"begin :x := 1; end;", ':', {"x"}},
        {"select 1 from dual", '&', {}},
        {"select a & b, : from dual", ':', {}},
        {"&Emp &emp", '&', {"Emp", "emp"}},
        {"select :1, x::y, :_z from t where a = :Name$", ':', {"1", "Name$"}},
        {"create or replace trigger emp_bi before update on emp for each row\n"
         "begin :new.sal := :old.sal; if :parent.id is null then null; end if; end;",
         ':', {}},
        {"create trigger emp_bi before insert on t for each row begin :new.a := '&v'; :new.b := &w; end;", '&', {"v", "w"}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(scanVariables(QString::fromLatin1(c.sql), QLatin1Char(c.marker)), c.names);
    }
}

TEST(StatementPrep, ReconcileKeepsValuesOfNamesStillUsedAndDropsTheRest)
{
    VarTable table;
    // The second "a" must not make a second row, so three names give two rows. The size is
    // asserted first because the lines below index the table.
    reconcileVariables(table, {"a", "b", "a"}, Qt::CaseSensitive);
    ASSERT_EQ(table.size(), 2);
    table[0].value = "10";
    table[1].value = "20";
    table[1].datatype = "Number";

    // A statement without markers leaves the rows alone.
    reconcileVariables(table, {}, Qt::CaseSensitive);
    EXPECT_EQ(table.size(), 2);

    // Rows that survive stay ahead of new ones: "b" comes first although the list names "c" first.
    // The row of "a" goes, together with its 10.
    reconcileVariables(table, {"c", "b"}, Qt::CaseSensitive);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[0].name, "b");
    EXPECT_EQ(table[0].value, "20");
    EXPECT_EQ(table[0].datatype, "Number");
    EXPECT_EQ(table[1].name, "c");
    EXPECT_TRUE(table[1].value.isEmpty());
    // A row without a value is still found, with an empty value; only a name that has no row gives
    // a null pointer.
    ASSERT_NE(findVariable(table, u"c", Qt::CaseSensitive), nullptr);
    EXPECT_EQ(findVariable(table, u"c", Qt::CaseSensitive)->value, "");
    EXPECT_EQ(findVariable(table, u"d", Qt::CaseSensitive), nullptr);
}

// Substitution names are told apart by every character, so "&Dept" and "&dept" are two
// variables with values of their own; bind names are the server's, one in any case.
TEST(StatementPrep, SubstitutionNamesDifferInCaseBindNamesDoNot)
{
    const struct {
        Qt::CaseSensitivity matching;
        QStringList rows;            // after the statement naming Emp, emp and EMP
        QStringList afterLowerOnly;  // then after one naming only "emp", the row of "Emp" holding 10
        const char* keptValue;       // what the row of "emp" holds then
    } cases[] = {
        {Qt::CaseSensitive, {"Emp", "emp", "EMP"}, {"emp"}, "30"},
        {Qt::CaseInsensitive, {"Emp"}, {"Emp"}, "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.matching));
        VarTable table;
        // With case-sensitive matching this makes three rows, the second "emp" adding none.
        // Without it all four names fall into one row, which keeps the first spelling, "Emp".
        reconcileVariables(table, {"Emp", "emp", "EMP", "emp"}, c.matching);
        QStringList names;
        for (const VarRow& row : std::as_const(table))
            names << row.name;
        EXPECT_EQ(names, c.rows);
        table[0].value = "10";
        // Only the case-sensitive table has a second row, the one of "emp".
        if (table.size() > 1)
            table[1].value = "30";
        ASSERT_NE(findVariable(table, u"emp", c.matching), nullptr);

        // Case-sensitive matching drops "Emp" with its 10 and keeps "emp" with 30. Otherwise "emp"
        // matches the single row, which keeps both its spelling "Emp" and its 10.
        reconcileVariables(table, {"emp"}, c.matching);
        names.clear();
        for (const VarRow& row : std::as_const(table))
            names << row.name;
        EXPECT_EQ(names, c.afterLowerOnly);
        ASSERT_NE(findVariable(table, u"emp", c.matching), nullptr);
        EXPECT_EQ(findVariable(table, u"emp", c.matching)->value, QLatin1String(c.keptValue));
        // The row of "EMP" went with the last call when case counts; when it does not, the name
        // finds the row of "Emp".
        EXPECT_EQ(findVariable(table, u"EMP", c.matching) != nullptr, c.matching == Qt::CaseInsensitive);
    }
}

TEST(StatementPrep, SubstitutesEachMarkerOnceIntoTheTextAsWritten)
{
    // The value of "a" looks like a marker itself, to show that inserted text is not scanned
    // again. "e" has a row but no value.
    const VarTable table{{"a", "&b", {}}, {"b", "2", {}}, {"ab", "3", {}}, {"d", "10", {}}, {"e", {}, {}}};
    // Returning nullopt leaves the marker in the text as written. That covers both a name without
    // a row, such as "f", and one whose value is empty, such as "e".
    const auto valueOf = [&table](const QString& name) -> std::optional<QString> {
        const VarRow* row = findVariable(table, name, Qt::CaseSensitive);
        if (!row || row->value.isEmpty())
            return std::nullopt;
        return row->value;
    };
    struct Case {
        const char* sql;
        const char* expected;
    };
    // In "&a&b" the first marker becomes "&b" and the second "2", giving "&b2"; a second pass
    // would have turned the inserted "&b" into 2 as well. "&ab" is read as the longest name and
    // gives 3, not the value of "a" followed by "b". "&D" stays because the lookup minds case, and
    // "&&d" loses both its ampersands.
    const Case cases[] = {
        {"select &a&b from dual", "select &b2 from dual"},
        {"select &ab, &a from dual", "select 3, &b from dual"},
        {"where x = '&d' and y = &D -- &d", "where x = '10' and y = &D -- 10"},
        {"/* &a */ select q'[&ab]' from dual", "/* &b */ select q'[3]' from dual"},
        {"select &&d from dual", "select 10 from dual"},
        {"where deptno = &e and job = &f", "where deptno = &e and job = &f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(substituteVariables(QString::fromLatin1(c.sql), QLatin1Char('&'), valueOf),
                  QString::fromLatin1(c.expected));
    }
    // The replacement contains the marker ":a" again, so this also shows that a bind is wrapped
    // once only. The ':a' inside quotes is literal text and stays.
    const auto dateOf = [](const QString& name) -> std::optional<QString> {
        return bindExpression(name, "Date: YYYY-MM-DD");
    };
    EXPECT_EQ(substituteVariables("where a = :a and b = ':a' and c = :aa", QLatin1Char(':'), dateOf),
              "where a = to_date(:a,'YYYY-MM-DD') and b = ':a' and c = to_date(:aa,'YYYY-MM-DD')");
}

TEST(StatementPrep, ClassifiesStatementsByTheirFirstWord)
{
    struct Case {
        const char* sql;
        bool change;
        const char* verb;
    };
    // "create" counts as a change but has no verb, while merge and drop count as neither. Case,
    // blanks and comments before the first word make no difference.
    const Case cases[] = {
        {"  create table t (x number)", true, ""},
        {"\n\tINSERT into t values (1)", true, "inserted"},
        {"update t set x = 1", true, "updated"},
        {"Delete from t", true, "deleted"},
        {"select 1 from dual", false, ""},
        {"merge into t using s on (1=1) when matched then update set x = 1", false, ""},
        {"drop table t", false, ""},
        {"", false, ""},
        {"-- add a row\ninsert into t values (1)", true, "inserted"},
        {"/* x */ create table t (x number)", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(isChangeStatement(QString::fromLatin1(c.sql)), c.change);
        EXPECT_EQ(dmlVerb(QString::fromLatin1(c.sql)), QString::fromLatin1(c.verb));
    }
}

TEST(StatementPrep, DdlIsFoundAfterLeadingCommentsAndBlanks)
{
    // The whole first word decides: "dropped" is not "drop", a quoted text is no keyword, and a
    // text that is only a comment has no first word at all.
    const struct {
        const char* sql;
        bool ddl;
    } cases[] = {
        {"-- add column\nALTER TABLE t ADD (c NUMBER)", true},
        {"/* x */ drop table t", true},
        {"\r\n\t-- one\r\n-- two\r\n/* three */\n  Truncate table t", true},
        {"  grant select on t to u", true},
        {"select * from t -- drop table t", false},
        {"'drop table t'", false},
        {"dropped", false},
        {"-- only a comment", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDdlStatement(QString::fromLatin1(c.sql)), c.ddl) << c.sql;
}

TEST(StatementPrep, BindExpressionsAndCaption)
{
    // The name is passed without its colon, and what follows "Date: " becomes the format mask
    // unchanged. Other datatypes give the plain bind.
    EXPECT_EQ(bindExpression("d", "Date: YYYY-MM-DD"), "to_date(:d,'YYYY-MM-DD')");
    EXPECT_EQ(bindExpression("d", "Date: DD-MON-YYYY hh24:mi:ss"), "to_date(:d,'DD-MON-YYYY hh24:mi:ss')");
    EXPECT_EQ(bindExpression("n", "Number"), ":n");
    EXPECT_EQ(bindExpression("s", "String"), ":s");
    // It is the single quote that gets doubled, as a SQL string literal needs.
    EXPECT_EQ(doubleQuotes("O'Brien"), "O''Brien");
}

// The caption shows the first 30 characters of the text with its passwords masked, also where
// the 30th character falls inside the password.
TEST(StatementPrep, CaptionShowsTheStartOfTheTextWithoutItsPasswords)
{
    // Line breaks and tabs each become one blank. The mask is eight stars whatever the length of
    // the password, and it is put in before the cut: "alter user x identified by " takes 27
    // characters, which leaves room for three stars although "T9" has two characters.
    const struct {
        const char* text;
        const char* caption;
    } cases[] = {
        {"", "..."},
        {"   select 1 from dual  ", "select 1 from dual..."},
        {"select 1\n\tfrom dual", "select 1  from dual..."},
        {"select empno, ename, job, mgr, hiredate from emp", "select empno, ename, job, mgr,..."},
        {"alter user x identified by T9", "alter user x identified by ***..."},
        {"create user b identified by Secret2", "create user b identified by **..."},
        {"  conn system/manager  ", "conn system/********..."},
        {"connect scott/tiger\nselect 1 from dual", "connect scott/******** select ..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(captionExcerpt(QString::fromLatin1(c.text)), QLatin1String(c.caption)) << c.text;
}

} // namespace

namespace {

TEST(StatementPrep, CreatedUnitIsNamedAsTheDictionaryStoresIt)
{
    // Unquoted names are folded to upper case and quoted ones keep their spelling; the owner is
    // empty when the name has no qualifier. "body" belongs to the type only after "package" or
    // "type", so "create function body" names a function BODY.
    const struct {
        const char* sql;
        const char* owner;
        const char* name;
        const char* type;
    } cases[] = {
        {"create or replace procedure raise_sal(n number) is begin null; end;", "", "RAISE_SAL", "PROCEDURE"},
        {"CREATE OR REPLACE PACKAGE BODY scott.Pay AS END;", "SCOTT", "PAY", "PACKAGE BODY"},
        {"-- v2\ncreate /* c */ editionable type body \"Shape\" as end;", "", "Shape", "TYPE BODY"},
        {"create type body geo . Shape as end;", "GEO", "SHAPE", "TYPE BODY"},
        {"create trigger \"Hr\".\"Emp Bi\" before insert on emp begin null; end;", "Hr", "Emp Bi", "TRIGGER"},
        {"create function body return number is begin return 1; end;", "", "BODY", "FUNCTION"},
        {"create or replace and compile java source named \"Hello\" as public class Hello {}", "", "Hello",
         "JAVA SOURCE"},
        {"CREATE AND RESOLVE NOFORCE JAVA SOURCE NAMED app.\"com/acme/tools/reports/QuarterlyRevenueSummaryBuilder"
         "WithRegionalBreakdownAndCurrencyConversionForTheFinanceDepartment\" AS class X {}",
         "APP",
         "com/acme/tools/reports/QuarterlyRevenueSummaryBuilderWithRegionalBreakdownAndCurrencyConversionForThe"
         "FinanceDepartment",
         "JAVA SOURCE"},
        {"create java source named tools.Util as class Util {}", "TOOLS", "UTIL", "JAVA SOURCE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::optional<CreatedUnit> unit = createdCompiledUnit(QString::fromLatin1(c.sql));
        // The assertion must come before the reads below, which dereference the optional.
        ASSERT_TRUE(unit.has_value());
        EXPECT_EQ(unit->owner, QString::fromLatin1(c.owner));
        EXPECT_EQ(unit->name, QString::fromLatin1(c.name));
        EXPECT_EQ(unit->type, QString::fromLatin1(c.type));
    }
    // Tables, views, anonymous blocks and Java resources or classes give no unit; of the Java
    // forms here only "java source" does.
    for (const char* sql : {"create table t (x number)", "begin null; end;", "create or replace view v as select 1 x from dual",
                            "create java resource named \"app.properties\" using bfile (java_dir, 'app.properties')",
                            "create or replace and resolve java class schema hr using bfile (java_dir, 'Agent.class')"})
        EXPECT_FALSE(createdCompiledUnit(QString::fromLatin1(sql)).has_value()) << sql;
}

} // namespace
