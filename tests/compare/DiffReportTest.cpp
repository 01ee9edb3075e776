// SPDX-License-Identifier: GPL-3.0-or-later
#include "compare/CompareMembers.h"
#include "compare/DiffReport.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace compare;

namespace {

// Pins the exact text a schema comparison prints for two in-memory sides, with no database or
// window involved. The helpers build a Side from a schema, a label, column names and rows.
// differenceBlock, objectCountBlock or countByTypeBlock turns a pair of sides into a block, and a
// test then compares the whole block or uses sectionRows to pick the rows of one direction.
// Section 0 holds what the source has and the destination lacks, section 1 the reverse. One test
// checks the text of the owner queries instead.
QString q(const char* text)
{
    return QString::fromLatin1(text);
}

// Builds expected cells independently of cell(), which is itself under test. left() has to come
// first because leftJustified() only adds blanks by default: "ABCDEFGHIJ" at width 4 becomes
// "ABCD", while "EMP" at width 5 gains two blanks.
QString pad(const QString& text, int width)
{
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

Side side(const char* schema, const char* label, const QStringList& fields, const QList<QVariantList>& rows)
{
    // The last member is the error text. Leaving it empty marks the side as read successfully; a
    // non-empty one makes the block name the failure instead of listing rows.
    return Side{q(schema), q(label), Rows{fields, rows}, {}};
}

// The values in each row must follow this column order, type first and name second, since a row
// carries no names of its own.
Side objectsSide(const char* schema, const char* label, const QList<QVariantList>& rows)
{
    return side(schema, label, {q("OBJECT_TYPE"), q("OBJECT_NAME")}, rows);
}

// The lines of `block` between the heading underline of a section and the next rule.
QStringList sectionRows(const QString& block, int section)
{
    const QStringList lines = block.split(QLatin1Char('\n'));
    QStringList rows;
    // Starts at -1 so that the first heading found becomes section 0.
    int seen = -1;
    bool inRows = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // The same rule line also closes a section, so the rule alone proves nothing. It opens one
        // only when a non-blank heading and a dashed underline follow. The rule after the last
        // forward row is followed by a blank line, so it fails this test and falls through to the
        // closing branch below.
        if (line == sectionRule() && i + 3 < lines.size() && lines.at(i + 1).trimmed().size() > 0 &&
            lines.at(i + 2).trimmed().startsWith(QLatin1Char('-'))) {
            ++seen;
            inRows = (seen == section);
            // Together with the loop's own increment this moves from the rule to the first row
            // after the underline, three lines further on.
            i += 2;   // heading and underline
            continue;
        }
        // A row whose values are all NULL is still padded with blanks and so is not empty here.
        // Only a truly empty line or a rule ends the rows.
        if (line == sectionRule() || line.isEmpty()) {
            inRows = false;
            continue;
        }
        if (inRows)
            rows << line;
    }
    return rows;
}

// A side with every column the member reads and no rows.
Side emptySide(const char* schema, const char* label, const DiffMember& member)
{
    QStringList fields = member.comparedFields;
    // A member may print a field it does not compare, so the printed cells are added to the
    // compared fields. Cells with an empty field name need no result column. Leaving out a needed
    // column would turn the block into a failure message rather than an empty section.
    for (const Cell& c : member.cells)
        if (!c.field.isEmpty() && !fields.contains(c.field))
            fields << c.field;
    return side(schema, label, fields, {});
}

// Three cells of 40 make a line of 120 characters, with the object name starting at column 80.
// FollowsTheMatchRule cuts its lines at that offset.
QString objectRow(const char* schema, const char* type, const char* name)
{
    return pad(q(schema), 40) + pad(q(type), 40) + pad(q(name), 40);
}

} // namespace

// Covers both ends of the cell rule: a NULL and an empty string print alike as blanks, a longer
// value is cut without a mark, and a whole number held as a double prints without a decimal point,
// so 22.0 at width 6 is "22" and four blanks.
TEST(DiffReportCells, ValuesArePaddedCutAndPrintedAsPlainText)
{
    struct Case {
        QVariant value;
        int width;
        const char* expected;
    } const cases[] = {
        {QVariant(), 5, "     "},
        {QVariant(q("")), 3, "   "},
        {QVariant(q("EMP")), 5, "EMP  "},
        {QVariant(q("ABCDEFGHIJ")), 4, "ABCD"},
        {QVariant(22.0), 6, "22    "},
        {QVariant(qlonglong(4000)), 10, "4000      "},
        {QVariant(2.5), 4, "2.5 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cell(c.value, c.width), q(c.expected)) << c.expected;
    // The lengths are fixed here as literal numbers because the other tests call openingRule() and
    // sectionRule() themselves and would follow a changed length without failing.
    EXPECT_EQ(openingRule(), QString(157, QLatin1Char('=')));
    EXPECT_EQ(sectionRule(), QString(94, QLatin1Char('-')));
}

// DEPT is on both sides and must vanish. BONUS and JOBS are one-sided, and Emp_v against EMP_V
// shows that letter case counts, so each spelling is listed under its own side. Rows keep the
// order in which they were given.
TEST(DiffReportObjects, BlockListsWhatEachSideLacksInQueryOrder)
{
    const Side source = objectsSide("SCOTT", "1:ORCL",
                                    {{q("TABLE"), q("BONUS")}, {q("TABLE"), q("DEPT")}, {q("VIEW"), q("Emp_v")}});
    const Side dest = objectsSide("HR", "2:TEST",
                                  {{q("TABLE"), q("DEPT")}, {q("TABLE"), q("JOBS")}, {q("VIEW"), q("EMP_V")}});
    const QString heading = pad(q("SCHEMA"), 40) + pad(q("OBJECT TYPE"), 40) + pad(q("OBJECT NAME"), 40) +
                            q("\n") + pad(q("------"), 40) + pad(q("-----------"), 40) +
                            pad(q("-----------"), 40) + q("\n");
    // The whole block is spelled out, blank lines included. One rule separates the two directions,
    // and the block ends right after the last reverse row with no closing rule.
    const QString expected =
        openingRule() + q("\n\nOBJECTS IN SCOTT@1:ORCL BUT NOT IN HR@2:TEST\n\n") + sectionRule() + q("\n") +
        heading + objectRow("SCOTT", "TABLE", "BONUS") + q("\n") + objectRow("SCOTT", "VIEW", "Emp_v") + q("\n") +
        sectionRule() + q("\n\nOBJECTS IN HR@2:TEST BUT NOT IN SCOTT@1:ORCL\n\n") + sectionRule() + q("\n") +
        heading + objectRow("HR", "TABLE", "JOBS") + q("\n") + objectRow("HR", "VIEW", "EMP_V") + q("\n");
    EXPECT_EQ(differenceBlock(diffMember(Report::Objects), source, dest), expected);
}

// Both titles are printed even when a direction has no rows, so an identical pair still yields two
// "BUT NOT IN" lines with nothing listed under them.
TEST(DiffReportObjects, OneSidedAndIdenticalSchemas)
{
    const QList<QVariantList> objects{{q("TABLE"), q("A")}, {q("INDEX"), q("A_PK")}};
    const DiffMember& member = diffMember(Report::Objects);
    struct Case {
        const char* name;
        QList<QVariantList> source;
        QList<QVariantList> dest;
        qsizetype forward;
        qsizetype reverse;
    } const cases[] = {
        {"identical", objects, objects, 0, 0},
        {"empty destination", objects, {}, 2, 0},
        {"empty source", {}, objects, 0, 2},
    };
    for (const Case& c : cases) {
        const QString block = differenceBlock(member, objectsSide("A", "1:X", c.source), objectsSide("B", "2:Y", c.dest));
        EXPECT_EQ(sectionRows(block, 0).size(), c.forward) << c.name;
        EXPECT_EQ(sectionRows(block, 1).size(), c.reverse) << c.name;
        EXPECT_EQ(block.count(q("BUT NOT IN")), 2) << c.name;
    }
}

// A row matches when all its compared values match. NULL equals only NULL, not an empty string; a
// number equals a number of the same value whatever its C++ type, but not its text form. Matching
// tests for existence and does not pair rows off: one destination row satisfies two equal source
// rows, while two unmatched repeats are both printed.
TEST(DiffReportMatching, FollowsTheMatchRule)
{
    const DiffMember& member = diffMember(Report::Objects);
    struct Case {
        const char* name;
        QList<QVariantList> source;
        QList<QVariantList> dest;
        QStringList forward;   // object names listed forward
        QStringList reverse;
    } const cases[] = {
        {"letter case differs", {{q("TABLE"), q("Emp")}}, {{q("TABLE"), q("EMP")}}, {q("Emp")}, {q("EMP")}},
        {"trailing blank differs", {{q("TABLE"), q("EMP ")}}, {{q("TABLE"), q("EMP")}}, {q("EMP")}, {q("EMP")}},
        {"NULL matches NULL", {{q("TABLE"), QVariant()}}, {{q("TABLE"), QVariant()}}, {}, {}},
        {"NULL never matches a value", {{q("TABLE"), QVariant()}}, {{q("TABLE"), q("")}}, {q("")}, {q("")}},
        {"number never matches text", {{1, q("X")}}, {{q("1"), q("X")}}, {q("X")}, {q("X")}},
        {"numbers match by value", {{1, q("X")}}, {{1.0, q("X")}}, {}, {}},
        {"a repeated row without match is listed twice", {{q("T"), q("A")}, {q("T"), q("A")}}, {}, {q("A"), q("A")},
         {}},
        {"one row matches every repeat", {{q("T"), q("A")}, {q("T"), q("A")}}, {{q("T"), q("A")}}, {}, {}},
    };
    for (const Case& c : cases) {
        const QString block = differenceBlock(member, objectsSide("S", "1:X", c.source), objectsSide("D", "2:Y", c.dest));
        QStringList forward;
        // Column 80 is where the name starts, after the 40-wide schema and type. Trimming hides
        // the trailing blank of "EMP ", which is why that case expects "EMP" on both sides: being
        // listed at all is the proof of the mismatch.
        for (const QString& line : sectionRows(block, 0))
            forward << line.mid(80).trimmed();
        QStringList reverse;
        for (const QString& line : sectionRows(block, 1))
            reverse << line.mid(80).trimmed();
        EXPECT_EQ(forward, c.forward) << c.name;
        EXPECT_EQ(reverse, c.reverse) << c.name;
    }
}

// A width is the sum of the member's cells, for example 40 + 32 + 32 + 20 + 10 + 10 + 10 = 154 for
// the column details. Heading, underline and row must all reach it, or the columns would drift
// apart.
TEST(DiffReportMembers, HeadingsAndRowsHaveTheMembersWidths)
{
    struct Case {
        Report report;
        qsizetype width;
        const char* firstHeading;
    } const cases[] = {
        {Report::Objects, 120, "SCHEMA"},          {Report::Columns, 104, "SCHEMA"},
        {Report::ColumnDetails, 154, "SCHEMA"},    {Report::Constraints, 136, "SCHEMA"},
        {Report::Indexes, 168, " INDEX SCHEMA"},   {Report::Triggers, 200, " TRIGGER SCHEMA"},
        {Report::Grants, 160, "TABLE OWNER"},      {Report::Procedures, 232, " PROCEDURE SCHEMA"},
        {Report::Functions, 232, " FUNCTION SCHEMA"}, {Report::Packages, 264, " PACKAGE SCHEMA"},
    };
    for (const Case& c : cases) {
        const DiffMember& member = diffMember(c.report);
        QStringList fields;
        QVariantList row;
        for (const Cell& cell : member.cells)
            if (!cell.field.isEmpty()) {
                // Upper-case names imitate what the dictionary returns. The lookup must therefore
                // ignore letter case, since members may spell their fields in lower case.
                fields << cell.field.toUpper();
                // Sixty characters overflow even a 40-wide cell, so the row's length also shows
                // that long values are cut instead of pushing later columns to the right.
                row << QString(60, QLatin1Char('x'));
            }
        const QString block = differenceBlock(member, side("SRC", "1:A", fields, {row}), side("DST", "2:B", fields, {}));
        const QStringList lines = block.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 9);
        EXPECT_TRUE(lines.at(5).startsWith(q(c.firstHeading) + q(" "))) << c.firstHeading;
        for (int i : {5, 6, 7})
            EXPECT_EQ(lines.at(i).size(), c.width) << c.firstHeading << " line " << i;
        EXPECT_EQ(lines.at(6).trimmed().count(QLatin1Char('-')) > 0, true);
    }
    const DiffMember& detailMember = diffMember(Report::ColumnDetails);
    const QStringList details =
        differenceBlock(detailMember, emptySide("S", "1:A", detailMember), emptySide("D", "2:B", detailMember))
            .split(QLatin1Char('\n'));
    // The last three cells are ten wide and their headings fill them completely, so they run
    // together without a gap, and so do the thirty dashes below.
    EXPECT_TRUE(details.at(5).endsWith(q("DATA LENGTDATA PECISDATA SCALE")));
    EXPECT_TRUE(details.at(6).endsWith(QString(30, QLatin1Char('-'))));
}

TEST(DiffReportMembers, TitleWordsOpenTheTitleLines)
{
    const DiffMember& member = diffMember(Report::ColumnDetails);
    const QStringList details =
        differenceBlock(member, emptySide("S", "1:A", member), emptySide("D", "2:B", member)).split(QLatin1Char('\n'));
    ASSERT_GE(details.size(), 11);
    EXPECT_EQ(details.at(2), q(" TABLE.COLUMNS DETAILS IN S@1:A BUT NOT IN D@2:B"));
    EXPECT_EQ(details.at(9), q("TABLE.COLUMNS DETAILS IN D@2:B BUT NOT IN S@1:A"));
}

// The source holds integers and the destination doubles, so SAL (22, 7, 2 against 22.0, 7.0, 2.0)
// and TS must match by value. Only ENAME differs, in its length of 10 against 20, and it is listed
// once in each direction with that side's own figures.
TEST(DiffReportColumns, DetailsListAColumnWhoseTypeOrSizeDiffers)
{
    const QStringList fields{q("TABLE_NAME"), q("COLUMN_NAME"), q("DATA_TYPE"), q("DATA_LENGTH"),
                             q("DATA_PRECISION"), q("DATA_SCALE")};
    const Side source = side("S", "1:A", fields,
                             {{q("EMP"), q("ENAME"), q("VARCHAR2"), 10, 0, 0},
                              {q("EMP"), q("SAL"), q("NUMBER"), 22, 7, 2},
                              {q("EMP"), q("TS"), q("TIMESTAMP(6) WITH TIME ZONE"), 13, 0, 6}});
    const Side dest = side("D", "2:B", fields,
                           {{q("EMP"), q("ENAME"), q("VARCHAR2"), 20.0, 0.0, 0.0},
                            {q("EMP"), q("SAL"), q("NUMBER"), 22.0, 7.0, 2.0},
                            {q("EMP"), q("TS"), q("TIMESTAMP(6) WITH TIME ZONE"), 13.0, 0.0, 6.0}});
    const QString block = differenceBlock(diffMember(Report::ColumnDetails), source, dest);
    const QString sourceRow = pad(q("S"), 40) + pad(q("EMP"), 32) + pad(q("ENAME"), 32) + pad(q("VARCHAR2"), 20) +
                              pad(q("10"), 10) + pad(q("0"), 10) + pad(q("0"), 10);
    EXPECT_EQ(sectionRows(block, 0), QStringList{sourceRow});
    ASSERT_EQ(sectionRows(block, 1).size(), 1);
    // The length 20 padded to its ten-wide cell, followed directly by the precision 0.
    EXPECT_TRUE(sectionRows(block, 1).first().contains(q("20        0")));

    // The Columns report compares names only. The same ENAME that the details list for its length
    // has to stay out of this one.
    const QStringList nameFields{q("TABLE_NAME"), q("COLUMN_NAME")};
    const QString names = differenceBlock(diffMember(Report::Columns), side("S", "1:A", nameFields, {{q("EMP"), q("ENAME")}}),
                                          side("D", "2:B", nameFields, {{q("EMP"), q("ENAME")}}));
    EXPECT_TRUE(sectionRows(names, 0).isEmpty());
}

// An owner equal to its side's own schema stands for "own schema" in the match, so EMP_PK owned by
// DEV in DEV equals EMP_PK owned by TEST in TEST. Without that, comparing two differently named
// schemas would list every such index. SHARED and OTHER are foreign owners and are compared as
// they are, so EMP_X appears in both directions.
TEST(DiffReportTables, OwnSchemaOwnersMatchAcrossSchemaNames)
{
    const QStringList fields{q("TABLE_NAME"), q("INDEX_NAME"), q("INDEX_TYPE"), q("TABLE_OWNER")};
    const Side source = side("DEV", "1:A", fields,
                             {{q("EMP"), q("EMP_PK"), q("NORMAL"), q("DEV")},
                              {q("EMP"), q("EMP_X"), q("NORMAL"), q("SHARED")}});
    const Side dest = side("TEST", "2:B", fields,
                           {{q("EMP"), q("EMP_PK"), q("NORMAL"), q("TEST")},
                            {q("EMP"), q("EMP_X"), q("NORMAL"), q("OTHER")}});
    const QString block = differenceBlock(diffMember(Report::Indexes), source, dest);
    const QStringList forward = sectionRows(block, 0);
    ASSERT_EQ(forward.size(), 1);
    // The owner is printed as read: the special treatment of the side's own schema affects
    // matching, not the output.
    EXPECT_EQ(forward.first(), pad(q("DEV"), 40) + pad(q("SHARED"), 32) + pad(q("EMP"), 32) + pad(q("EMP_X"), 32) +
                                   pad(q("NORMAL"), 32));
    EXPECT_EQ(sectionRows(block, 1).size(), 1);

    // Grants print the object name before the grantee although the query sorts by grantee.
    const QStringList grantFields{q("GRANTEE"), q("TABLE_NAME"), q("PRIVILEGE"), q("GRANTABLE")};
    const QString grants = differenceBlock(diffMember(Report::Grants),
                                           side("S", "1:A", grantFields, {{q("HR"), q("EMP"), q("SELECT"), q("NO")}}),
                                           side("D", "2:B", grantFields, {}));
    EXPECT_EQ(sectionRows(grants, 0),
              QStringList{pad(q("S"), 32) + pad(q("EMP"), 32) + pad(q("HR"), 32) + pad(q("SELECT"), 32) +
                          pad(q("NO"), 32)});
}

// Each argument is a row of its own, so a changed type in P2 lists P2 alone and not the whole
// signature of F. The RETURNS row has a NULL argument name and drops out only because NULL matches
// NULL.
TEST(DiffReportSignatures, OnlyTheArgumentRowsThatDifferAreListed)
{
    const QStringList fields{q("OBJECT_NAME"), q("OVERLOAD"), q("ARGUMENT_NAME"), q("POSITION"), q("DATA_TYPE"),
                             q("IN_OUT")};
    const QList<QVariantList> common{{q("F"), q("NULL"), QVariant(), q("RETURNS"), q("NUMBER"), q("OUT")},
                                     {q("F"), q("NULL"), q("P1"), q("1"), q("NUMBER"), q("IN")}};
    const Side source = side("S", "1:A", fields,
                             common + QList<QVariantList>{{q("F"), q("NULL"), q("P2"), q("2"), q("DATE"), q("IN")}});
    const Side dest = side("D", "2:B", fields,
                           common + QList<QVariantList>{{q("F"), q("NULL"), q("P2"), q("2"), q("VARCHAR2"), q("IN")}});
    const QString block = differenceBlock(diffMember(Report::Functions), source, dest);
    ASSERT_EQ(sectionRows(block, 0).size(), 1);
    EXPECT_TRUE(sectionRows(block, 0).first().contains(q("DATE")));
    ASSERT_EQ(sectionRows(block, 1).size(), 1);
    EXPECT_TRUE(sectionRows(block, 1).first().contains(q("VARCHAR2")));
}

// A comparison with one unread side would list everything on the other as missing, so the block
// drops the rows altogether. The line break inside the error becomes a blank, which keeps the
// failure on one line.
TEST(DiffReportFailures, AFailedSideIsNamedInsteadOfRows)
{
    Side source = objectsSide("S", "1:A", {{q("TABLE"), q("X")}});
    Side dest{q("D"), q("2:B"), {}, q("ORA-00942: table or view does not exist\nsecond line")};
    const QString block = differenceBlock(diffMember(Report::Objects), source, dest);
    EXPECT_TRUE(block.endsWith(q("COMPARISON FAILED ON D@2:B: ORA-00942: table or view does not exist second line\n") +
                               sectionRule() + q("\n")));
    // The check is case-sensitive: the error text contains "table" in lower case, so only the
    // source row's "TABLE" could make it fail.
    EXPECT_FALSE(block.contains(q("TABLE")));

    // A result without a column the member compares is treated like a failed read, even though the
    // side carries no error text and no rows.
    const QString missing = differenceBlock(diffMember(Report::Objects), side("S", "1:A", {q("OBJECT_TYPE")}, {}),
                                            objectsSide("D", "2:B", {}));
    EXPECT_TRUE(missing.contains(q("COMPARISON FAILED ON S@1:A: the result has no column object_name")));
}

TEST(CountReports, ObjectCountBlockLines)
{
    const Side source = side("SCOTT", "1:ORCL", {q("CNT")}, {{12.0}});
    // The temporary byte array behind constData() lives until the end of this statement, and q()
    // copies the characters before then. The 45-letter name is cut to 40 in the count row but
    // stays whole in the title.
    const Side dest = side(QString(45, 'L').toLatin1().constData(), "2:T", {q("CNT")}, {{0}});
    const QStringList lines = objectCountBlock(source, dest).split(QLatin1Char('\n'));
    const QStringList expected{openingRule(),
                               q(""),
                               q(" OBJECT COUNT IN SCOTT@1:ORCL"),
                               q(""),
                               sectionRule(),
                               pad(q("SCOTT"), 40) + pad(q("12"), 32),
                               sectionRule(),
                               q(""),
                               q(" OBJECT COUNT IN ") + QString(45, 'L') + q("@2:T"),
                               q(""),
                               sectionRule(),
                               QString(40, 'L') + pad(q("0"), 32),
                               sectionRule(),
                               q("")};
    EXPECT_EQ(lines, expected);

    const Side failed{q("HR"), q("2:T"), {}, q("ORA-03114: not connected to ORACLE")};
    const QStringList withFailure = objectCountBlock(source, failed).split(QLatin1Char('\n'));
    EXPECT_EQ(withFailure.at(11), q("COMPARISON FAILED ON HR@2:T: ORA-03114: not connected to ORACLE"));
}

// The sides are listed, not matched. Each gets its own opening rule, and a schema with no objects
// shows as two section rules in a row. The final empty string comes from splitting after the last
// line break.
TEST(CountReports, CountByTypeListsEachSideOnItsOwn)
{
    const QStringList fields{q("OBJECT_TYPE"), q("CNT")};
    const Side source = side("S", "1:A", fields, {{q("INDEX"), 3}, {q("TABLE"), 2}});
    const Side dest = side("D", "2:B", fields, {});
    const QStringList lines = countByTypeBlock(source, dest).split(QLatin1Char('\n'));
    const QStringList expected{openingRule(),
                               q(""),
                               q(" COUNT BY OBJECT TYPE IN S@1:A"),
                               q(""),
                               sectionRule(),
                               pad(q("INDEX"), 32) + pad(q("3"), 32),
                               pad(q("TABLE"), 32) + pad(q("2"), 32),
                               openingRule(),
                               q(""),
                               q(" COUNT BY OBJECT TYPE IN D@2:B"),
                               q(""),
                               sectionRule(),
                               sectionRule(),
                               q("")};
    EXPECT_EQ(lines, expected);
}

// The owner must travel as a bind value, never as a quoted literal in the text. The complete texts
// are pinned as well, because their select lists supply the columns that the members look up by
// name.
TEST(CompareQueries, OwnersAreBindsAndTextsKeepTheirForm)
{
    const Report reports[] = {Report::Objects,     Report::Columns,  Report::ColumnDetails, Report::Constraints,
                              Report::Indexes,     Report::Triggers, Report::Grants,        Report::Procedures,
                              Report::Functions,   Report::Packages};
    for (const Report report : reports) {
        const DiffMember& member = diffMember(report);
        for (const OwnerQuery* query : {&member.sourceQuery, &member.destQuery}) {
            EXPECT_TRUE(query->text().contains(q("owner = :owner"))) << query->text().toStdString();
            EXPECT_FALSE(query->text().contains(q("owner = '"))) << query->text().toStdString();
        }
    }
    EXPECT_EQ(diffMember(Report::Objects).sourceQuery.text(),
              q("SELECT distinct object_type, object_name from sys.all_objects where owner = :owner order by 1, 2"));
    // Units come from the object views so that those without arguments are listed too, and
    // positions sort as numbers ("10" after "9").
    EXPECT_EQ(diffMember(Report::Functions).sourceQuery.text(),
              q("select  b.OBJECT_NAME, nvl(a.OVERLOAD,'NULL') overload, a.ARGUMENT_NAME, "
                "decode(a.POSITION,0,'RETURNS',a.POSITION) position, a.DATA_TYPE, a.IN_OUT "
                "from all_objects b, all_arguments a where a.OBJECT_ID(+) = b.OBJECT_ID "
                "and b.OBJECT_TYPE = 'FUNCTION' and b.owner = :owner order by 1, 2, a.POSITION"));
    // Unlike the function query, this one leaves the position undecoded: a procedure has no return
    // value at position 0 to rename. nvl turns a missing overload into the text 'NULL' in both.
    EXPECT_EQ(diffMember(Report::Procedures).destQuery.text(),
              q("select  b.OBJECT_NAME, nvl(a.OVERLOAD,'NULL') overload, a.ARGUMENT_NAME, a.POSITION position, "
                "a.DATA_TYPE, a.IN_OUT from all_objects b, all_arguments a where a.OBJECT_ID(+) = b.OBJECT_ID "
                "and b.OBJECT_TYPE = 'PROCEDURE' and b.owner = :owner order by 1, 2, a.POSITION"));
    // All subprograms of a package share its OBJECT_ID, so the join needs SUBPROGRAM_ID too, or
    // each would receive the arguments of all. Rows without a PROCEDURE_NAME describe the package
    // itself and are left out.
    EXPECT_EQ(diffMember(Report::Packages).sourceQuery.text(),
              q("select  p.OBJECT_NAME package_name, p.PROCEDURE_NAME object_name, nvl(p.OVERLOAD,'NULL') overload, "
                "a.ARGUMENT_NAME, a.POSITION position, a.DATA_TYPE, a.IN_OUT from all_procedures p, all_arguments a "
                "where a.OBJECT_ID(+) = p.OBJECT_ID and a.SUBPROGRAM_ID(+) = p.SUBPROGRAM_ID and p.OBJECT_TYPE = "
                "'PACKAGE' and p.PROCEDURE_NAME is not null and p.owner = :owner order by 1, 2, 3, a.POSITION"));
    EXPECT_EQ(countQueries(Report::CountByType).dest.text(),
              q("SELECT object_type,  count(*) cnt from sys.all_objects where owner = :owner group by object_type "
                "order by 1 "));
}

TEST(DiffReportScale, LargeSchemasAreMatchedWithoutNestedScans)
{
    // Nested scans over 60,000 rows a side would take minutes; hashing takes milliseconds.
    constexpr int count = 60000;
    QList<QVariantList> source;
    QList<QVariantList> dest;
    for (int i = 0; i < count; ++i) {
        source.append(QVariantList{q("TABLE"), QStringLiteral("T%1").arg(i)});
        // Shifted by one: the source runs from T0 to T59999 and the destination from T1 to T60000.
        // Everything overlaps except the two ends, so exactly one row is expected in each
        // direction.
        dest.append(QVariantList{q("TABLE"), QStringLiteral("T%1").arg(i + 1)});
    }
    const QString block =
        differenceBlock(diffMember(Report::Objects), objectsSide("S", "1:A", source), objectsSide("D", "2:B", dest));
    EXPECT_EQ(sectionRows(block, 0), QStringList{objectRow("S", "TABLE", "T0")});
    EXPECT_EQ(sectionRows(block, 1), QStringList{objectRow("D", "TABLE", "T60000")});
}
