// SPDX-License-Identifier: GPL-3.0-or-later
#include "datatools/GridSql.h"

#include <gtest/gtest.h>

using namespace datatools;

namespace {

// The column list for a table that gets each treatment once: NUMBER, VARCHAR2 and DATE pass under
// their own names, BLOB drops out, and TIMESTAMP(6) becomes a to_char item with a _TS alias. The
// first case below runs the whole list through columnList and tableSelect, so a column added here
// changes that case's expected text.
const QList<ColumnRow> emp = {{"EMPNO", "NUMBER"},
                              {"ENAME", "VARCHAR2"},
                              {"HIRED", "DATE"},
                              {"PHOTO", "BLOB"},
                              {"TS", "TIMESTAMP(6)"}};

// Both sides are finished text: the builder calls stand in the suite's value list, so one test
// body can compare the output of builders that take different arguments.
struct SelectCase {
    const char* what;
    QString built;
    QString expected;
};

class GridSelects : public ::testing::TestWithParam<SelectCase> {};

TEST_P(GridSelects, AreBuiltAsWritten)
{
    // The comparison is exact, blanks included; the message names the case, because the generated
    // test names carry only an index.
    EXPECT_EQ(GetParam().built, GetParam().expected) << GetParam().what;
}

// The fields are owner, object, condition and order text. With the last two empty the statement
// gets neither WHERE nor ORDER BY.
const GridQuery scottEmp{"SCOTT", "EMP", {}, {}};

// The double blanks come from joining pieces that carry their own. A to_char item ends in a blank
// and FROM brings one in front, hence "TS_TS  FROM", while a plain last column gives "EMPNO FROM".
// In the long-name case the alias keeps 27 characters so that with "_TS" it comes to 30, the
// length of the column name itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridSelects,
    ::testing::Values(
        SelectCase{"table EMP: BLOB left out, TIMESTAMP as text, two blanks before FROM",
                   tableSelect(columnList(emp, GridKind::Table), scottEmp),
                   "SELECT rownum Row#,EMPNO,ENAME,HIRED, to_char( TS,'DD-MON-YYYY hh24:mi:ssxff') TS_TS  FROM SCOTT.EMP"},
        SelectCase{"table with condition and order",
                   tableSelect("EMPNO", {"SCOTT", "EMP", "DEPTNO = 10", " ORDER BY EMPNO  ASC"}),
                   "SELECT rownum Row#,EMPNO FROM SCOTT.EMP  WHERE DEPTNO = 10  ORDER BY EMPNO  ASC"},
        SelectCase{"table with order only", tableSelect("EMPNO", {"SCOTT", "EMP", {}, " ORDER BY EMPNO  DESC"}),
                   "SELECT rownum Row#,EMPNO FROM SCOTT.EMP  ORDER BY EMPNO  DESC"},
        SelectCase{"blank condition is none", tableSelect("EMPNO", {"SCOTT", "EMP", "   ", {}}),
                   "SELECT rownum Row#,EMPNO FROM SCOTT.EMP"},
        SelectCase{"the writable grid's statement ends its list with ROWID",
                   tableSelect("EMPNO", {"SCOTT", "EMP", "SAL > 1", {}}, RowId::With),
                   "SELECT rownum Row#,EMPNO,ROWID FROM SCOTT.EMP  WHERE SAL > 1"},
        SelectCase{"lower-case and MixedCase names are quoted",
                   tableSelect(columnList({{"amount", "NUMBER"}, {"MixedCase", "CHAR"}, {"_x", "DATE"}}, GridKind::Table),
                               {"SCOTT", "orders", {}, {}}),
                   "SELECT rownum Row#,\"amount\",\"MixedCase\",\"_x\" FROM SCOTT.\"orders\""},
        SelectCase{"a quote in a name is doubled", columnList({{"A\"B", "NUMBER"}}, GridKind::Table), "\"A\"\"B\""},
        SelectCase{"30-character TIMESTAMP keeps 27 characters in its alias",
                   columnList({{"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "TIMESTAMP(6)"}}, GridKind::Table),
                   " to_char( ABCDEFGHIJKLMNOPQRSTUVWXYZ1234,'DD-MON-YYYY hh24:mi:ssxff') ABCDEFGHIJKLMNOPQRSTUVWXYZ1_TS "},
        SelectCase{"WITH TIME ZONE shows like TIMESTAMP with its zone; NVARCHAR2 is left out",
                   columnList({{"T", "TIMESTAMP(6) WITH TIME ZONE"}, {"N", "NVARCHAR2"}}, GridKind::Table),
                   " to_char( T,'DD-MON-YYYY hh24:mi:ssxff TZR') T_TS "},
        SelectCase{"WITH LOCAL TIME ZONE shows like TIMESTAMP",
                   columnList({{"L", "TIMESTAMP(3) WITH LOCAL TIME ZONE"}}, GridKind::Table),
                   " to_char( L,'DD-MON-YYYY hh24:mi:ssxff') L_TS "},
        SelectCase{"a BLOB-only table has no list", columnList({{"PHOTO", "BLOB"}}, GridKind::Table), ""},
        SelectCase{"view: no FLOAT, TIMESTAMP in the session format, two blanks before the order",
                   viewSelect(columnList({{"A", "NUMBER"}, {"F", "FLOAT"}, {"TS", "TIMESTAMP(6)"}}, GridKind::View),
                              {"SCOTT", "V1", "A = 1", " ORDER BY A  ASC"}),
                   "SELECT rownum row#, A, to_char( TS) TS_TS  FROM SCOTT.V1  WHERE A = 1   ORDER BY A  ASC"},
        SelectCase{"materialized view: no LONG or CLOB, no row number, no condition",
                   materializedViewSelect(
                       columnList({{"A", "NUMBER"}, {"B", "CLOB"}, {"L", "LONG"}}, GridKind::MaterializedView),
                       {"SCOTT", "MV1", "A = 1", " ORDER BY A  ASC"}),
                   "SELECT A FROM SCOTT.MV1"},
        SelectCase{"chosen columns", chosenColumnsSelect("EMPNO,ENAME", scottEmp),
                   "SELECT rownum,EMPNO,ENAME FROM SCOTT.EMP"},
        SelectCase{"table filter reload", tableFilterSelect("EMPNO", {"SCOTT", "EMP", " SAL > 1 ", " ORDER BY EMPNO  ASC"}),
                   "SELECT rownum row#,EMPNO FROM SCOTT.EMP  WHERE SAL > 1   ORDER BY EMPNO  ASC"},
        SelectCase{"view filter reload joins the condition with one blank",
                   viewFilterSelect("A", {"SCOTT", "V1", "A = 1", {}}), "SELECT rownum row#, A FROM SCOTT.V1 WHERE A = 1"},
        SelectCase{"count keeps the condition and drops the order",
                   recordCountSql({"SCOTT", "EMP", "DEPTNO = 10", " ORDER BY EMPNO  ASC"}),
                   "SELECT count(*) cnt  FROM SCOTT.EMP  WHERE DEPTNO = 10"}));

// Commas inside parentheses or double quotes belong to the item, and blanks around an item are
// trimmed. Cutting at the comma inside to_char would turn one column into two fragments that are
// not valid SQL.
TEST(ColumnItems, SplitOnlyAtTopLevelCommas)
{
    // An empty list gives one empty item, not none, so a caller that counts the items gets 1.
    const QList<std::pair<QString, QStringList>> cases = {
        {"EMPNO, ENAME ,SAL", {"EMPNO", "ENAME", "SAL"}},
        {"EMPNO, to_char( TS,'DD-MON-YYYY hh24:mi:ssxff') TS_TS ,ENAME",
         {"EMPNO", "to_char( TS,'DD-MON-YYYY hh24:mi:ssxff') TS_TS", "ENAME"}},
        {"\"a,b\",C", {"\"a,b\"", "C"}},
        {"", {""}},
    };
    for (const auto& [list, items] : cases)
        EXPECT_EQ(splitColumnItems(list), items) << list.toStdString();
}

// This is the way back from the items columnList makes: from the alias expression to the real
// column and the format its text was written with. Both come back as they stand in the SQL, quotes
// included, ready to go into another statement.
TEST(ColumnItems, AToCharItemNamesItsColumnAndTheFormatThatReadsItBack)
{
    struct Case {
        QString item;
        // Empty means that the item is no plain to_char of one column. That differs from a present
        // value with an empty format, which is what to_char(TS) without a format gives.
        std::optional<TextShownColumn> shown;
    };
    // The fourth item puts a comma and doubled single quotes inside the format, so neither the
    // first comma nor the first closing quote may end the reading. The last five give nothing: a
    // plain column, a nested call, a format that is no literal, a missing parenthesis and an empty
    // argument.
    const Case cases[] = {
        {" to_char( HIRED,'DD-MON-YYYY hh24:mi:ssxff') HIRED_TS ", TextShownColumn{"HIRED", "'DD-MON-YYYY hh24:mi:ssxff'"}},
        {"to_char( \"Start, at\",'DD-MON-YYYY hh24:mi:ssxff') \"Start, at_TS\"",
         TextShownColumn{"\"Start, at\"", "'DD-MON-YYYY hh24:mi:ssxff'"}},
        {"TO_CHAR(TS) TS_TS", TextShownColumn{"TS", ""}},
        {"to_char( TS,'\"at\" hh24:mi, ''x''') TS_TS", TextShownColumn{"TS", "'\"at\" hh24:mi, ''x'''"}},
        {"EMPNO", std::nullopt},
        {"to_char(trunc(TS),'YYYY') Y", std::nullopt},
        {"to_char(TS, fmt) TS_TS", std::nullopt},
        {"to_char(TS,'YYYY' TS_TS", std::nullopt},
        {"to_char() X", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const auto shown = textShownColumn(c.item);
        // An assertion, since the lines below read both optionals; where both are empty there is
        // nothing more to compare.
        ASSERT_EQ(shown.has_value(), c.shown.has_value());
        if (shown) {
            EXPECT_EQ(shown->column, c.shown->column);
            EXPECT_EQ(shown->format, c.shown->format);
        }
    }
}

TEST(ColumnQuery, ReadsTheDictionaryTheSettingNames)
{
    // The table is bound before the owner, and column_id keeps the columns in the table's own
    // order.
    EXPECT_EQ(columnQuery(0), "SELECT column_name, data_type from SYS.ALL_TAB_COLUMNS where table_name = :table_name "
                              "and owner = :owner order by column_id asc");
    EXPECT_TRUE(columnQuery(1).contains("SYS.DBA_TAB_COLUMNS"));
}

} // namespace
