// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/StatementPrep.h"

#include <gtest/gtest.h>

using namespace sqleditor;

namespace {

struct ScanCase {
    const char* sql;
    char marker;
    QStringList names;
};

TEST(StatementPrep, ScanFindsVariablesInCodeOnly)
{
    const ScanCase cases[] = {
        {"select * from emp where deptno = &dno and job = '&job'", '&', {"dno"}},
        {"select &a, &ab, &a from dual", '&', {"a", "ab", "a"}},
        {"select &&x from dual", '&', {"x"}},
        {"select '&x' || q'[&y]' from dual -- &z\n/* &w */ where \"&v\" = &u", '&', {"u"}},
        {"x := :a", ':', {"a"}},
        {"select to_date('10:30','hh24:mi') from t where a = :a1 and b = :B_2", ':', {"a1", "B_2"}},
        {"begin :x := 1; end;", ':', {"x"}},
        {"select 1 from dual", '&', {}},
        {"select a & b, : from dual", ':', {}},
        {"&Emp &emp", '&', {"Emp", "emp"}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(scanVariables(QString::fromLatin1(c.sql), QLatin1Char(c.marker)), c.names);
    }
}

TEST(StatementPrep, ReconcileKeepsValuesOfNamesStillUsedAndDropsTheRest)
{
    VarTable table;
    reconcileVariables(table, {"a", "b", "a"});
    ASSERT_EQ(table.size(), 2);
    table[0].value = "10";
    table[1].value = "20";
    table[1].datatype = "Number";

    // A statement without markers leaves the rows alone.
    reconcileVariables(table, {});
    EXPECT_EQ(table.size(), 2);

    reconcileVariables(table, {"c", "b"});
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[0].name, "b");
    EXPECT_EQ(table[0].value, "20");
    EXPECT_EQ(table[0].datatype, "Number");
    EXPECT_EQ(table[1].name, "c");
    EXPECT_TRUE(table[1].value.isEmpty());
}

TEST(StatementPrep, ReplaceMatchesWholeNamesOutsideLiteralsAndComments)
{
    struct Case {
        const char* sql;
        const char* name;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"select &a, &ab from dual", "a", "1", "select 1, &ab from dual"},
        {"select &ab, &a from dual", "ab", "2", "select 2, &a from dual"},
        {"where x = '&a' and y = &a -- &a", "a", "7", "where x = '&a' and y = 7 -- &a"},
        {"select &&a from dual", "a", "x", "select x from dual"},
        {"where deptno = &d", "d", "10", "where deptno = 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(replaceVariable(QString::fromLatin1(c.sql), QLatin1Char('&'), QString::fromLatin1(c.name),
                                  QString::fromLatin1(c.value)),
                  QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(replaceVariable("where a = :a and b = ':a' and c = :aa", QLatin1Char(':'), "a", "to_date(:a,'YYYY')"),
              "where a = to_date(:a,'YYYY') and b = ':a' and c = :aa");
}

TEST(StatementPrep, ClassifiesStatementsByTheirFirstWord)
{
    struct Case {
        const char* sql;
        bool change;
        const char* verb;
    };
    const Case cases[] = {
        {"  create table t (x number)", true, ""},
        {"\n\tINSERT into t values (1)", true, "inserted"},
        {"update t set x = 1", true, "updated"},
        {"Delete from t", true, "deleted"},
        {"select 1 from dual", false, ""},
        {"merge into t using s on (1=1) when matched then update set x = 1", false, ""},
        {"drop table t", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(isChangeStatement(QString::fromLatin1(c.sql)), c.change);
        EXPECT_EQ(dmlVerb(QString::fromLatin1(c.sql)), QString::fromLatin1(c.verb));
    }
}

TEST(StatementPrep, BindExpressionsAndCaption)
{
    EXPECT_EQ(bindExpression("d", "Date: YYYY-MM-DD"), "to_date(:d,'YYYY-MM-DD')");
    EXPECT_EQ(bindExpression("d", "Date: DD-MON-YYYY hh24:mi:ss"), "to_date(:d,'DD-MON-YYYY hh24:mi:ss')");
    EXPECT_EQ(bindExpression("n", "Number"), ":n");
    EXPECT_EQ(bindExpression("s", "String"), ":s");
    EXPECT_EQ(doubleQuotes("O'Brien"), "O''Brien");

    EXPECT_EQ(captionExcerpt(""), "...");
    EXPECT_EQ(captionExcerpt("   select 1 from dual  "), "select 1 from dual...");
    EXPECT_EQ(captionExcerpt("select 1\n\tfrom dual"), "select 1  from dual...");
    EXPECT_EQ(captionExcerpt("select empno, ename, job, mgr, hiredate from emp"), "select empno, ename, job, mgr,...");
}

} // namespace
