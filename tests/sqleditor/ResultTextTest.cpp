// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/ResultText.h"

#include "db/Recordset.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace sqleditor;

namespace {

// Pins the exact text that query results, plan listings, EXPLAIN PLAN statements and run times are
// turned into, down to each padding blank. The formatters read a recordset, so the helper here
// fills one in memory without a connection: it appends the fields, opens, then writes each row
// between addNew and update. Values are handed over as strings, and an empty QVariant serves as
// NULL.
std::unique_ptr<db::Recordset> memoryRecordset(const QStringList& fields, const QList<QVariantList>& rows)
{
    auto rs = std::make_unique<db::Recordset>();
    for (const QString& name : fields)
        rs->appendField(db::FieldInfo{name, db::DataType::VarChar, 4000});
    rs->open();
    for (const QVariantList& row : rows) {
        rs->addNew();
        for (int i = 0; i < row.size(); ++i)
            rs->setValue(i, row.at(i));
        rs->update();
    }
    return rs;
}

TEST(ResultText, TextOutputUsesTwentyCharacterColumns)
{
    const auto rsPtr = memoryRecordset({"ID", "NAME"}, {{"1", "Ann"}, {"2", QVariant()}});
    const db::Recordset& rs = *rsPtr;
    EXPECT_EQ(textOutputHeader(rs.fields()),
              "ID" + QString(18, ' ') + "NAME" + QString(16, ' ') + "\n" + QString(40, '_') + "\n");
    EXPECT_EQ(textOutputRow(rs, 0), "1" + QString(19, ' ') + "Ann" + QString(17, ' ') + "\n");
    // A NULL still takes up its full 20 blanks, so a column after it would stay in line.
    EXPECT_EQ(textOutputRow(rs, 1), "2" + QString(19, ' ') + QString(20, ' ') + "\n");
    // The 23 letters are cut after the 20th, which leaves no blank before a following column.
    EXPECT_EQ(textOutputCell(QStringLiteral("abcdefghijklmnopqrstuvw")), "abcdefghijklmnopqrst");
}

TEST(ResultText, PlanTextLinesAre190CharactersAndCutLongValues)
{
    const auto plan = memoryRecordset(
        {"QUERY_PLAN", "LEVEL", "ID", "PARENT_ID", "OBJECT_NAME", "CARDINALITY", "BYTES", "COST"},
        {{"SELECT STATEMENT   CHOOSE", "1", "0", QVariant(), " ", " ", " ", " "},
         {"TABLE ACCESS FULL " + QString(30, 'X'), "2", "1", "0", "EMPLOYEES_WITH_A_VERY_LONG_NAME_X", "14", "518",
          "3"}});
    const QStringList lines = planText(*plan).split('\n');
    ASSERT_EQ(lines.size(), 4);   // header, two rows, and nothing after the last line feed
    EXPECT_TRUE(lines[3].isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].size(), 190) << i;
    // The plan lines have their own column order: parent_id comes first although the recordset
    // holds it fourth.
    EXPECT_TRUE(lines[0].startsWith("parent_id" + QString(11, ' ') + "id" + QString(18, ' ')));
    EXPECT_EQ(lines[1].left(20), QString(20, ' '));
    // The plan column is 40 wide from offset 60: 18 characters of operation leave room for 22 of
    // the 30 X. The object name after it is cut from 33 characters to 30.
    EXPECT_EQ(lines[2].mid(60, 40), "TABLE ACCESS FULL " + QString(22, 'X'));
    EXPECT_EQ(lines[2].mid(100, 30), "EMPLOYEES_WITH_A_VERY_LONG_NAM");
}

TEST(ResultText, ExplainStatementsBindTheShortId)
{
    // Each part of the time is padded with zeros, so 42 msec gives 042 and the id has 3 + 17 = 20
    // characters.
    const QString id = explainStatementId(QDateTime(QDate(2026, 12, 16), QTime(7, 5, 9, 42)));
    EXPECT_EQ(id, "TVK20261216070509042");
    EXPECT_LE(id.size(), 30);
    // The quotes and :b must come through unchanged; only the id is written into the EXPLAIN text
    // as a literal, while the other two statements bind it as :id.
    const ExplainStatements s = explainStatements(id, "select ':x' from emp where a = :b");
    EXPECT_EQ(s.deletePlan, "DELETE FROM PLAN_TABLE WHERE statement_id = :id");
    EXPECT_EQ(s.explain, "EXPLAIN PLAN SET STATEMENT_ID = 'TVK20261216070509042' FOR select ':x' from emp where a = :b");
    EXPECT_EQ(s.planQuery,
              "SELECT rtrim(substr(operation || ' ' || options || ' ' || optimizer, 1, 500)) query_plan, level, id, "
              "parent_id, nvl(object_name, ' ') object_name, nvl(to_char(cardinality), ' ') cardinality, "
              "nvl(to_char(bytes), ' ') bytes, nvl(to_char(cost), ' ') cost "
              "FROM (SELECT * FROM PLAN_TABLE WHERE statement_id = :id) "
              "START WITH id = 0 CONNECT BY PRIOR id = parent_id");
}

TEST(ResultText, ElapsedTime)
{
    EXPECT_EQ(elapsedText(250), "250 msec");
    EXPECT_EQ(elapsedText(0), "0 msec");
    // The decimal sign follows the locale, so the expected text is built with QLocale too.
    EXPECT_EQ(elapsedText(2500), QLocale().toString(2.5) + " sec");
    EXPECT_EQ(elapsedText(1000), "1 sec");
    // Many hours show their true length.
    EXPECT_EQ(elapsedText(36LL * 3600 * 1000), "129600 sec");
}

} // namespace
