// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/ExportWriters.h"

#include "XlsxReader.h"

#include "db/Recordset.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

using db::DataType;
using sqleditor::ExportFormat;
using sqleditor::TextExportOptions;

namespace {

std::unique_ptr<db::Recordset> memoryRecordset(const QList<db::FieldInfo>& fields, const QList<QVariantList>& rows)
{
    auto rs = std::make_unique<db::Recordset>();
    for (const db::FieldInfo& field : fields)
        rs->appendField(field);
    rs->open();
    for (const QVariantList& row : rows) {
        rs->addNew();
        for (int i = 0; i < row.size(); ++i)
            rs->setValue(i, row[i]);
        rs->update();
    }
    return rs;
}

QList<db::FieldInfo> textFields(int count)
{
    QList<db::FieldInfo> fields;
    for (int i = 0; i < count; ++i)
        fields.append({QStringLiteral("C%1").arg(i + 1), DataType::VarChar, 4000});
    return fields;
}

class ExportFiles : public ::testing::Test {
protected:
    QByteArray write(sqleditor::ExportWriter& writer, const db::Recordset& rs)
    {
        const QString path = dir.filePath(QStringLiteral("out"));
        writer.open(path, rs.fields());
        for (qsizetype row = 0; row < rs.rowCount(); ++row)
            writer.writeRow(rs, row);
        writer.close();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QString path() const { return dir.filePath(QStringLiteral("out")); }

    QTemporaryDir dir;
};

const QVariant null;
const QDateTime jan5(QDate(2005, 1, 5), QTime(10, 30));

// An INSERT file as SQL*Plus replays it whatever its texts hold: "&" is no substitution
// variable and a blank line ends no statement while the statements run.
QString insertScript(const QString& statements)
{
    return QStringLiteral("SET DEFINE OFF\r\nSET SQLBLANKLINES ON\r\n") + statements
        + QStringLiteral("SET SQLBLANKLINES OFF\r\nSET DEFINE ON\r\n");
}

struct LineCase {
    const char* name;
    ExportFormat format;
    QString delimiter;
    QVariantList values;
    QByteArray line;   // without its CR LF
};

TEST_F(ExportFiles, DelimitedLinesQuoteWhatWouldBreakTheLineAndKeepValuesWhole)
{
    const LineCase cases[] = {
        {"csv awkward text", ExportFormat::Csv, {},
         {QStringLiteral("a,b"), QStringLiteral("say \"hi\""), QStringLiteral("  pad  ")},
         R"("a,b","say ""hi""","  pad  ")"},
        {"csv NULL last", ExportFormat::Csv, {}, {QStringLiteral("x"), null}, R"("x","")"},
        {"csv line break, number and date", ExportFormat::Csv, {},
         {QStringLiteral("one\r\ntwo"), 12.5, jan5},
         "\"one\r\ntwo\",\"12.5\",\"2005-01-05 10:30:00\""},
        {"tab plain and NULL last", ExportFormat::TabDelimited, {},
         {QStringLiteral(" x "), 42, null}, " x \t42\t"},
        {"tab value holding a tab or a quote", ExportFormat::TabDelimited, {},
         {QStringLiteral("a\tb"), QStringLiteral("5\" disk")}, "\"a\tb\"\t\"5\"\" disk\""},
        {"chosen delimiter is trimmed", ExportFormat::Delimited, QStringLiteral("  ;  "),
         {QStringLiteral("a;b"), QStringLiteral("c"), null}, R"("a;b";c;)"},
        {"several-character delimiter", ExportFormat::Delimited, QStringLiteral("|~"),
         {QStringLiteral("a|b"), QStringLiteral("c~d"), QStringLiteral("e|~f"), QStringLiteral("g")},
         R"("a|b"|~"c~d"|~"e|~f"|~g)"},
        {"blank delimiter is kept", ExportFormat::Delimited, QStringLiteral(" "),
         {QStringLiteral("a"), QStringLiteral("b c"), 7}, R"(a "b c" 7)"},
        {"tab row of one NULL is no empty line", ExportFormat::TabDelimited, {}, {null}, R"("")"},
        {"chosen-delimiter row of one empty text", ExportFormat::Delimited, QStringLiteral(";"), {QString()}, R"("")"},
        {"tab row of two NULLs", ExportFormat::TabDelimited, {}, {null, null}, "\t"},
        {"csv dates, times and numbers", ExportFormat::Csv, {},
         {QDateTime(QDate(-44, 3, 15), QTime(12, 0, 0, 5), Qt::UTC), QTime(7, 8, 9, 10), QDate(10000, 1, 1), 1.0 / 3,
          1e-5, std::numeric_limits<qint64>::min()},
         R"("-0044-03-15 12:00:00.005","07:08:09","10000-01-01","0.3333333333333333","1e-05","-9223372036854775808")"},
        {"dates and signs holding the delimiter", ExportFormat::Delimited, QStringLiteral("-"),
         {QDate(2024, 2, 29), -3, QStringLiteral("x"), QTime(0, 0)}, R"("2024-02-29"-"-3"-x-00:00:00)"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rs = memoryRecordset(textFields(int(c.values.size())), {c.values});
        sqleditor::TextExportWriter writer(TextExportOptions{c.format, c.delimiter, {}});
        EXPECT_EQ(write(writer, *rs), c.line + "\r\n");
    }
}

TEST_F(ExportFiles, EveryLineEndsWithCrLfAndUtf8TextSurvives)
{
    const auto rs = memoryRecordset(textFields(1), {{QStringLiteral("Zürich")}, {QStringLiteral("東京")}});
    sqleditor::TextExportWriter writer(TextExportOptions{ExportFormat::TabDelimited, {}, {}});
    EXPECT_EQ(write(writer, *rs), QStringLiteral("Zürich\r\n東京\r\n").toUtf8());
    EXPECT_EQ(writer.rowsWritten(), 2);
}

TEST_F(ExportFiles, InsertStatementsKeepTypesTimesAndQuotes)
{
    const QList<db::FieldInfo> fields{
        {QStringLiteral("ROW#"), DataType::Numeric, 10},
        {QStringLiteral("EMPNO"), DataType::Numeric, 10},
        {QStringLiteral("ENAME"), DataType::VarChar, 20},
        {QStringLiteral("HIREDATE"), DataType::DBTimeStamp, 19},
        {QStringLiteral("note"), DataType::VarChar, 20},
    };
    struct Case {
        const char* name;
        QVariantList values;
        QString statement;
    };
    const Case cases[] = {
        {"typed values", {1, 7369, QStringLiteral("O'Brien"), jan5, QStringLiteral("  kept  ")},
         "Insert into SCOTT.EMP (EMPNO,ENAME,HIREDATE,\"note\") VALUES (7369 ,'O''Brien' ,"
         "to_date('2005-01-05 10:30:00','YYYY-MM-DD HH24:MI:SS') ,'  kept  ' );"},
        {"NULLs", {2, null, null, null, null},
         "Insert into SCOTT.EMP (EMPNO,ENAME,HIREDATE,\"note\") VALUES (NULL ,NULL ,NULL ,NULL );"},
        {"number as text",
         {3, QStringLiteral("-12.50"), QStringLiteral("x"), QDateTime(QDate(2024, 2, 29), QTime(0, 0)), QString()},
         "Insert into SCOTT.EMP (EMPNO,ENAME,HIREDATE,\"note\") VALUES (-12.50 ,'x' ,"
         "to_date('2024-02-29 00:00:00','YYYY-MM-DD HH24:MI:SS') ,'' );"},
        {"text in a number column stays a literal", {4, QStringLiteral("1); drop table emp; --"), null, null, null},
         "Insert into SCOTT.EMP (EMPNO,ENAME,HIREDATE,\"note\") VALUES ('1); drop table emp; --' ,NULL ,NULL ,NULL );"},
        {"fractions of a second", {5, 1, null, QDateTime(QDate(2005, 1, 5), QTime(10, 30, 1, 250)), null},
         "Insert into SCOTT.EMP (EMPNO,ENAME,HIREDATE,\"note\") VALUES (1 ,NULL ,"
         "to_timestamp('2005-01-05 10:30:01.250','YYYY-MM-DD HH24:MI:SS.FF3') ,NULL );"},
        {"NaN and infinities", {6, qQNaN(), null, null, null},
         "Insert into SCOTT.EMP (EMPNO,ENAME,HIREDATE,\"note\") VALUES (BINARY_DOUBLE_NAN ,NULL ,NULL ,NULL );"},
        {"infinity", {7, qInf(), null, null, null},
         "Insert into SCOTT.EMP (EMPNO,ENAME,HIREDATE,\"note\") VALUES (BINARY_DOUBLE_INFINITY ,NULL ,NULL ,NULL );"},
        {"minus infinity", {8, -qInf(), null, null, null},
         "Insert into SCOTT.EMP (EMPNO,ENAME,HIREDATE,\"note\") VALUES (-BINARY_DOUBLE_INFINITY ,NULL ,NULL ,NULL );"},
        {"date before year 1", {9, 1, null, QDateTime(QDate(-44, 3, 15), QTime(12, 0)), null},
         "Insert into SCOTT.EMP (EMPNO,ENAME,HIREDATE,\"note\") VALUES (1 ,NULL ,"
         "to_date('-0044-03-15 12:00:00','SYYYY-MM-DD HH24:MI:SS') ,NULL );"},
        {"fractions before year 1", {10, 1, null, QDateTime(QDate(-4712, 1, 1), QTime(0, 0, 0, 5)), null},
         "Insert into SCOTT.EMP (EMPNO,ENAME,HIREDATE,\"note\") VALUES (1 ,NULL ,"
         "to_timestamp('-4712-01-01 00:00:00.005','SYYYY-MM-DD HH24:MI:SS.FF3') ,NULL );"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rs = memoryRecordset(fields, {c.values});
        sqleditor::TextExportWriter writer(
            TextExportOptions{ExportFormat::InsertStatements, {}, QStringLiteral("SCOTT.EMP")});
        EXPECT_EQ(QString::fromUtf8(write(writer, *rs)), insertScript(c.statement + QStringLiteral("\r\n")));
    }
}

TEST_F(ExportFiles, InsertStatementsReadTextShownColumnsBackIntoTheirOwnColumns)
{
    const QList<db::FieldInfo> fields{
        {QStringLiteral("EMPNO"), DataType::Numeric, 10},
        {QStringLiteral("HIRED_TS"), DataType::VarChar, 40},
        {QStringLiteral("Left at_TS"), DataType::VarChar, 40},
    };
    const QList<InsertColumn> columns{
        {0, QStringLiteral("EMPNO"), std::nullopt},
        {1, QStringLiteral("HIRED"), QStringLiteral("'DD-MON-YYYY hh24:mi:ssxff'")},
        {2, QStringLiteral("\"Left at\""), QString()},
    };
    const auto rs = memoryRecordset(fields, {{7369, QStringLiteral("17-DEC-1980 09:30:00.250000"), null},
                                             {7499, null, QStringLiteral("1981-02-20 00:00:00.000000 O'clock")}});
    sqleditor::TextExportWriter writer(
        TextExportOptions{ExportFormat::InsertStatements, {}, QStringLiteral("SCOTT.EMP"), columns});
    EXPECT_EQ(QString::fromUtf8(write(writer, *rs)),
              insertScript("Insert into SCOTT.EMP (EMPNO,HIRED,\"Left at\") VALUES "
                           "(7369 ,to_timestamp('17-DEC-1980 09:30:00.250000','DD-MON-YYYY hh24:mi:ssxff') ,NULL );\r\n"
                           "Insert into SCOTT.EMP (EMPNO,HIRED,\"Left at\") VALUES "
                           "(7499 ,NULL ,to_timestamp('1981-02-20 00:00:00.000000 O''clock') );\r\n"));
}

TEST_F(ExportFiles, InsertStatementsKeepEveryKindOfValueReplayable)
{
    const QList<db::FieldInfo> fields{{QStringLiteral("ID"), DataType::Numeric, 10},
                                      {QStringLiteral("BODY"), DataType::LongVarWChar, 0}};
    const QString head = QStringLiteral("Insert into DOCS (ID,BODY) VALUES (1 ,");
    const QString a4000(4000, u'a');
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");   // a surrogate pair
    const QString umlauts(2001, u'\u00e4');                          // two bytes each in UTF-8
    struct Case {
        const char* name;
        QVariant value;
        QString literal;
    };
    const Case cases[] = {
        {"a blank line and an ampersand stay text", QStringLiteral("R&D\r\n\r\nteam"), "'R&D\r\n\r\nteam'"},
        {"4,000 bytes are one literal", a4000, "'" + a4000 + "'"},
        {"4,001 are two CLOB pieces", a4000 + u'b', "to_clob('" + a4000 + "') || to_clob('b')"},
        {"a doubled quote counts twice", QString(3999, u'a') + u'\'',
         "to_clob('" + QString(3999, u'a') + "') || to_clob('''')"},
        {"two-byte letters", umlauts, "to_clob('" + QString(2000, u'\u00e4') + "') || to_clob('\u00e4')"},
        {"a surrogate pair is never split", QString(3998, u'a') + emoji,
         "to_clob('" + QString(3998, u'a') + "') || to_clob('" + emoji + "')"},
        {"an offset keeps its zone",
         QDateTime(QDate(2024, 3, 31), QTime(1, 30, 0, 125), Qt::OffsetFromUTC, -(5 * 3600 + 30 * 60)),
         "to_timestamp_tz('2024-03-31 01:30:00.125 -05:30','YYYY-MM-DD HH24:MI:SS.FF3 TZH:TZM')"},
        {"a named zone keeps its offset of the day",
         QDateTime(QDate(2024, 7, 1), QTime(12, 0), QTimeZone(QByteArray("Europe/Vienna"))),
         "to_timestamp_tz('2024-07-01 12:00:00.000 +02:00','YYYY-MM-DD HH24:MI:SS.FF3 TZH:TZM')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rs = memoryRecordset(fields, {{1, c.value}});
        sqleditor::TextExportWriter writer(TextExportOptions{ExportFormat::InsertStatements, {}, QStringLiteral("DOCS")});
        EXPECT_EQ(QString::fromUtf8(write(writer, *rs)), insertScript(head + c.literal + QStringLiteral(" );\r\n")));
    }
    // A line of the text ending in ";" would end the statement there: a "/" line ends it.
    const auto rs = memoryRecordset(fields, {{1, QStringLiteral("a;\r\nb")}});
    sqleditor::TextExportWriter writer(TextExportOptions{ExportFormat::InsertStatements, {}, QStringLiteral("DOCS")});
    EXPECT_EQ(QString::fromUtf8(write(writer, *rs)),
              insertScript("SET SQLTERMINATOR OFF\r\n" + head + "'a;\r\nb' )\r\n/\r\nSET SQLTERMINATOR ON\r\n"));
}

TEST_F(ExportFiles, InsertStatementsReadAZonedTextBackWithItsZone)
{
    const QList<db::FieldInfo> fields{{QStringLiteral("AT_TS"), DataType::VarChar, 60}};
    const QList<InsertColumn> columns{{0, QStringLiteral("AT"), QStringLiteral("'DD-MON-YYYY hh24:mi:ssxff TZR'")}};
    const auto rs = memoryRecordset(fields, {{QStringLiteral("31-MAR-2024 01:30:00.125000 EUROPE/VIENNA")}});
    sqleditor::TextExportWriter writer(TextExportOptions{ExportFormat::InsertStatements, {}, QStringLiteral("T"), columns});
    EXPECT_EQ(QString::fromUtf8(write(writer, *rs)),
              insertScript("Insert into T (AT) VALUES (to_timestamp_tz('31-MAR-2024 01:30:00.125000 EUROPE/VIENNA',"
                           "'DD-MON-YYYY hh24:mi:ssxff TZR') );\r\n"));
}

TEST_F(ExportFiles, WorkbookHoldsNumbersDatesAndTextAsTheirOwnKinds)
{
    const QList<db::FieldInfo> fields{
        {QStringLiteral("ROW#"), DataType::Numeric, 10},
        {QStringLiteral("AMOUNT"), DataType::Numeric, 10},
        {QStringLiteral("NAME"), DataType::VarChar, 20},
        {QStringLiteral("HIRED"), DataType::DBTimeStamp, 19},
        {QStringLiteral("CODE"), DataType::Numeric, 30},
    };
    const auto rs = memoryRecordset(fields, {
        {1, 12.5, QStringLiteral("  007 "), jan5, QStringLiteral("42")},
        {2, null, QStringLiteral("x,\"y\""), null, QStringLiteral("123456789012345678901234567890")},
    });
    sqleditor::WorkbookExportWriter writer;
    write(writer, *rs);
    const auto cells = sqltest::readFirstSheet(path());

    using Kind = sqltest::SheetCell::Kind;
    EXPECT_EQ(cells.value("A1").value, QStringLiteral("ROW#"));
    EXPECT_EQ(cells.value("D1").value, QStringLiteral("HIRED"));
    EXPECT_EQ(cells.value("A2").kind, Kind::Number);
    EXPECT_EQ(cells.value("B2").kind, Kind::Number);
    EXPECT_EQ(cells.value("B2").value, QStringLiteral("12.5"));
    EXPECT_EQ(cells.value("C2").kind, Kind::Text);
    EXPECT_EQ(cells.value("C2").value, QStringLiteral("  007 "));
    // 5 January 2005 is day 38357 of the spreadsheet calendar; 10:30 is 0.4375 of a day.
    EXPECT_EQ(cells.value("D2").kind, Kind::Number);
    EXPECT_DOUBLE_EQ(cells.value("D2").value.toDouble(), 38357.4375);
    EXPECT_NE(cells.value("D2").style, 0);
    EXPECT_EQ(cells.value("E2").kind, Kind::Number);
    EXPECT_EQ(cells.value("E2").value, QStringLiteral("42"));
    EXPECT_FALSE(cells.contains("B3"));
    EXPECT_FALSE(cells.contains("D3"));
    EXPECT_EQ(cells.value("C3").value, QStringLiteral("x,\"y\""));
    // More digits than a spreadsheet number keeps: text, every digit kept.
    EXPECT_EQ(cells.value("E3").kind, Kind::Text);
    EXPECT_EQ(cells.value("E3").value, QStringLiteral("123456789012345678901234567890"));
}

TEST_F(ExportFiles, AnUnwritableFileIsAnError)
{
    const auto rs = memoryRecordset(textFields(1), {{QStringLiteral("a")}});
    sqleditor::TextExportWriter writer(TextExportOptions{ExportFormat::Csv, {}, {}});
    EXPECT_THROW(writer.open(dir.filePath(QStringLiteral("missing/out.csv")), rs->fields()), std::runtime_error);
}

} // namespace
