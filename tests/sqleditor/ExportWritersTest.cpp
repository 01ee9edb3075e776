// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/ExportWriters.h"
#include "sqleditor/ScriptSplitter.h"

#include "XlsxReader.h"

#include "core/ExcelExport.h"
#include "core/ValueText.h"
#include "db/Recordset.h"
#include "db/Timestamp.h"
#include "support/UiHarness.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>

using db::DataType;
using sqleditor::ExportFormat;
using sqleditor::TextExportOptions;

namespace {

// Checks the export writers through the files they produce. A test builds an in-memory recordset,
// drives a writer through open, writeRow for the rows in order and close, and compares what lands
// in a temporary directory with the expected text or cells. Text formats are compared whole, so a
// changed blank or line end fails; INSERT scripts are in part also split again by the program's
// own script splitter, and workbooks are read back through a sheet reader. Small helpers spell out
// the expected SQL independently of the writers. The refusal tests call open and writeRow
// themselves, because the error has to come from one particular row.
std::unique_ptr<db::Recordset> memoryRecordset(const QList<db::FieldInfo>& fields, const QList<QVariantList>& rows)
{
    // The columns are defined before the recordset opens, and each row is filled between addNew()
    // and update(). The tests depend on this order: the writers take their columns from fields()
    // and their rows by index from 0 to rowCount() - 1.
    auto rs = std::make_unique<db::Recordset>();
    for (const db::FieldInfo& field : fields)
        rs->appendField(field);
    rs->open();
    for (const QVariantList& row : rows) {
        rs->addNew();
        // The loop follows the row's values, not the fields, so a shorter row leaves its last
        // fields unset, and a row must not hold more values than there are fields.
        for (int i = 0; i < row.size(); ++i)
            rs->setValue(i, row[i]);
        rs->update();
    }
    return rs;
}

// Columns named C1, C2 and so on, all declared as text. The delimited tests put numbers, dates and
// stamps into them as well, so what they expect in the file follows from the type of the value and
// not from the type of the column.
QList<db::FieldInfo> textFields(int count)
{
    QList<db::FieldInfo> fields;
    for (int i = 0; i < count; ++i)
        fields.append({QStringLiteral("C%1").arg(i + 1), DataType::VarChar, 4000});
    return fields;
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty temporary
// directory, which goes away together with the fixture.
class ExportFiles : public ::testing::Test {
protected:
    // Takes a writer through its whole life and returns the raw bytes of the file. The target is
    // the same path on each call, so in a test that loops over cases a later file replaces the
    // earlier one; read a file before writing the next.
    QByteArray write(sqleditor::ExportWriter& writer, const db::Recordset& rs)
    {
        const QString path = dir.filePath(QStringLiteral("out"));
        writer.open(path, rs.fields());
        for (qsizetype row = 0; row < rs.rowCount(); ++row)
            writer.writeRow(rs, row);
        // The file is read only after close(), so that the comparison sees the finished file and
        // not a part of it.
        writer.close();
        QFile file(path);
        // An EXPECT, because the fatal ASSERT macros return without a value and do not compile in
        // a function that returns one. If the file cannot be opened, the failure is recorded and
        // the caller compares against empty bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The same file that write() fills, for tests that read a workbook back or call open()
    // themselves.
    QString path() const { return dir.filePath(QStringLiteral("out")); }

    QTemporaryDir dir;
};

// An invalid QVariant stands for SQL NULL. It is not the same as a QString(): in an INSERT the one
// becomes NULL and the other the literal ''.
const QVariant null;
// A time without a zone and without a fraction, so it is written as plain 2005-01-05 10:30:00 in
// text files and through to_date in an INSERT.
const QDateTime jan5(QDate(2005, 1, 5), QTime(10, 30));

// An INSERT file as SQL*Plus replays it whatever its texts hold: "&" is no substitution
// variable while the statements run.
QString insertScript(const QString& statements)
{
    // The frame around the statements of an expected script. Neither SET line ends in ";", which
    // matters to a test that splits a script at ";" and CR LF: the first line sticks to the first
    // statement, and the last one forms the final part.
    return QStringLiteral("SET DEFINE OFF\r\n") + statements + QStringLiteral("SET DEFINE ON\r\n");
}

// One row and the line it must become. The delimiter is filled in only for the format with a
// chosen delimiter; the line is kept as bytes, so an encoding difference fails the comparison too.
struct LineCase {
    const char* name;
    ExportFormat format;
    QString delimiter;
    QVariantList values;
    QByteArray line;   // without its CR LF
};

TEST_F(ExportFiles, DelimitedLinesQuoteWhatWouldBreakTheLineAndKeepValuesWhole)
{
    // CSV quotes each field, NULL included. The other two quote a value only where it holds a
    // quote, a line break or a character of the delimiter: with "|~" the value a|b is quoted for
    // its "|" alone, and with "-" so are -3 and 2024-02-29. A row of one empty value is written as
    // two quotes, since it would otherwise be an empty line, while two NULLs already show as a
    // tab. Fractions take three, six or nine digits: 120,000 nanoseconds give .000120.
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
         R"("-0044-03-15 12:00:00.005","07:08:09","10000-01-01","0.3333333333333333","0.00001","-9223372036854775808")"},
        {"stamps keep their whole fraction", ExportFormat::TabDelimited, {},
         {db::toVariant(db::utcTimestamp(QDate(2024, 2, 29), 23, 59, 59, 123456789)),
          db::toVariant(db::utcTimestamp(QDate(2024, 2, 29), 23, 59, 59, 120000))},
         "2024-02-29 23:59:59.123456789\t2024-02-29 23:59:59.000120"},
        {"stamps with a zone keep it", ExportFormat::TabDelimited, {},
         {QDateTime(QDate(2024, 3, 31), QTime(1, 30, 0, 125), Qt::OffsetFromUTC, 5 * 3600 + 30 * 60),
          QDateTime(QDate(2024, 7, 1), QTime(12, 0), QTimeZone("Europe/Vienna")),
          QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC)},
         "2024-03-31 01:30:00.125 +05:30\t2024-07-01 12:00:00 Europe/Vienna\t2024-07-01 12:00:00"},
        {"dates and signs holding the delimiter", ExportFormat::Delimited, QStringLiteral("-"),
         {QDate(2024, 2, 29), -3, QStringLiteral("x"), QTime(0, 0)}, R"("2024-02-29"-"-3"-x-00:00:00)"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rs = memoryRecordset(textFields(int(c.values.size())), {c.values});
        // The options are, in order, the format, the delimiter, the table name and the column list
        // of an INSERT; the last two stay empty for delimited files.
        sqleditor::TextExportWriter writer(TextExportOptions{c.format, c.delimiter, {}, {}});
        EXPECT_EQ(write(writer, *rs), c.line + "\r\n");
    }
}

// Every text file writes a floating number as the grids show it: every digit written out while
// they take at most a NUMBER's 38 places, an exponent beyond.
TEST_F(ExportFiles, NumbersAreWrittenAsTheGridsShowThem)
{
    // The pairs around the limit matter most. 1e37 is a 1 with 37 zeros, 38 digits, and is written
    // out; 1e38 would need 39 and takes an exponent. On the small side, 1.2345678901234567e-20
    // needs 19 zeros and 17 digits after the point, 36 places, and still fits, while -1.5e-100
    // does not.
    const struct {
        double value;
        QString shown;
    } numbers[] = {
        {1e8, "100000000"},
        {-1e-10, "-0.0000000001"},
        {1e20, "100000000000000000000"},
        {1e37, "1" + QString(37, u'0')},
        {1e38, "1e+38"},
        {1.2345678901234567e-20, "0." + QString(19, u'0') + "12345678901234567"},
        {-1.5e-100, "-1.5e-100"},
        {123456789012.34, "123456789012.34"},
    };
    QList<db::FieldInfo> fields;
    QVariantList row;
    QStringList shown;
    // All numbers go into one row, a column for each, named N1 onwards from the number of fields
    // so far. The INSERT expected below spells these names out as N1 to N8, so a number added to
    // the table needs its column added there as well.
    for (const auto& n : numbers) {
        fields.append({QStringLiteral("N%1").arg(fields.size() + 1), DataType::Double, 40});
        row.append(n.value);
        shown.append(n.shown);
        // Checks the grid's own text against the same expectation as the files. If the display
        // rule changes, this line fails first and shows that grid and files have to move together.
        EXPECT_EQ(Module1::displayText(n.value), n.shown) << "the grids show it so";
    }
    const auto rs = memoryRecordset(fields, {row});
    const struct {
        const char* name;
        TextExportOptions options;
        // The four files differ only in what stands around the numbers: quotes and commas, tabs,
        // the chosen delimiter, or the " ," of an INSERT. In the INSERT even 1e+38 and -1.5e-100
        // carry no type suffix, because both lie within the range of a NUMBER.
        QString file;
    } formats[] = {
        {"csv", {ExportFormat::Csv, {}, {}, {}}, u'"' + shown.join(QStringLiteral("\",\"")) + QStringLiteral("\"\r\n")},
        {"tab", {ExportFormat::TabDelimited, {}, {}, {}}, shown.join(u'\t') + QStringLiteral("\r\n")},
        {"delimited", {ExportFormat::Delimited, QStringLiteral(";"), {}, {}},
         shown.join(u';') + QStringLiteral("\r\n")},
        {"insert", {ExportFormat::InsertStatements, {}, QStringLiteral("SCOTT.T"), {}},
         insertScript("Insert into SCOTT.T (N1,N2,N3,N4,N5,N6,N7,N8) VALUES (" + shown.join(QStringLiteral(" ,"))
                      + " );\r\n")},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        sqleditor::TextExportWriter writer(f.options);
        EXPECT_EQ(QString::fromUtf8(write(writer, *rs)), f.file);
    }
}

TEST_F(ExportFiles, EveryLineEndsWithCrLfAndUtf8TextSurvives)
{
    const auto rs = memoryRecordset(textFields(1), {{QStringLiteral("Zürich")}, {QStringLiteral("東京")}});
    sqleditor::TextExportWriter writer(TextExportOptions{ExportFormat::TabDelimited, {}, {}, {}});
    // The comparison covers the file from its first byte, so it also shows that no byte order mark
    // precedes the text.
    EXPECT_EQ(write(writer, *rs), QStringLiteral("Zürich\r\n東京\r\n").toUtf8());
    EXPECT_EQ(writer.rowsWritten(), 2);
}

TEST_F(ExportFiles, InsertStatementsKeepTypesTimesAndQuotes)
{
    // ROW# is part of the recordset but of none of the expected statements: the first value of
    // each case, 1 to 10, must be left out together with its column. The lower-case name note has
    // to appear in double quotes, because Oracle turns an unquoted name into upper case and would
    // look for NOTE.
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
    // Text in a number column is written bare only if it reads as a number: -12.50 keeps its last
    // zero, while anything else becomes a quoted literal whose ";" and ")" stay data. A stamp of
    // whole seconds uses to_date, because a DATE format has no fraction; 250 milliseconds need
    // to_timestamp with FF3. A year before 1 needs SYYYY, the format that reads the sign.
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
            TextExportOptions{ExportFormat::InsertStatements, {}, QStringLiteral("SCOTT.EMP"), {}});
        // One row gives one statement, so the expected script is the frame with a single line in
        // it.
        EXPECT_EQ(QString::fromUtf8(write(writer, *rs)), insertScript(c.statement + QStringLiteral("\r\n")));
    }
}

TEST_F(ExportFiles, InsertStatementsReadTextShownColumnsBackIntoTheirOwnColumns)
{
    // The last two columns are text in the recordset although they stand for timestamps in the
    // table: a query has shown them as text under other names. The column list that follows leads
    // them back to HIRED and "Left at".
    const QList<db::FieldInfo> fields{
        {QStringLiteral("EMPNO"), DataType::Numeric, 10},
        {QStringLiteral("HIRED_TS"), DataType::VarChar, 40},
        {QStringLiteral("Left at_TS"), DataType::VarChar, 40},
    };
    // Each entry holds the index of the recordset's field, the table's column as it is to stand in
    // the SQL, quotes included, and how its text is read back. Without a format (nullopt) the
    // value is written by its type, as 7369 is. A format goes in as a finished SQL expression, so
    // it brings its own quotes. An empty format gives to_timestamp with the text alone, which
    // leaves the reading to the session's settings.
    const QList<InsertColumn> columns{
        {0, QStringLiteral("EMPNO"), std::nullopt},
        {1, QStringLiteral("HIRED"), QStringLiteral("'DD-MON-YYYY hh24:mi:ssxff'")},
        {2, QStringLiteral("\"Left at\""), QString()},
    };
    // Each timestamp column is NULL in one row and filled in the other. A NULL must come out as a
    // bare NULL and not inside to_timestamp, and the quote in O'clock must be doubled inside the
    // call.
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

// A text as Oracle reads it between quotes: every quote written twice.
QString quoted(const QString& text)
{
    // The text is copied first, because replace() changes the string it is called on. O'Brien
    // becomes 'O''Brien'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Lines of UTF-8 bytes over what SQL*Plus reads (SP2-0027 refuses a line of more than 2,499).
QStringList overlongLines(const QString& script)
{
    // Returns the first 40 characters of each line that is too long, enough to recognise it in a
    // failure message without printing thousands of characters. An empty list means that each line
    // fits; a line of exactly 2,499 bytes still does.
    QStringList lines;
    for (const QString& line : script.split(QStringLiteral("\r\n"))) {
        if (line.toUtf8().size() > 2499)
            lines.append(line.left(40));
    }
    return lines;
}

// SQL*Plus reads a script line by line: it runs a statement at a line ending in ";" or holding
// only "/", drops it at a line holding only ".", runs a line starting with "#" as a command
// and refuses a line of more than 2,499 characters. So no text's line may reach it as a line:
// line breaks are chr(13)/chr(10) between literals, and long texts are pieces on lines of
// their own. Binary floating values beyond NUMBER's range keep their type.
TEST_F(ExportFiles, InsertStatementsReplayInSqlPlusWhateverTheValuesHold)
{
    // TXT takes the texts and also the RAW value, DBL and FLT tell BINARY_DOUBLE from
    // BINARY_FLOAT, and TS takes stamps of each precision. The ID numbers the cases, so that a
    // statement can be matched to its case.
    const QList<db::FieldInfo> fields{
        {QStringLiteral("ID"), DataType::Numeric, 10},
        {QStringLiteral("TXT"), DataType::LongVarWChar, 0},
        {QStringLiteral("DBL"), DataType::Double, 8},
        {QStringLiteral("FLT"), DataType::Single, 4},
        {QStringLiteral("TS"), DataType::DBTimeStamp, 29},
    };
    const QString head = QStringLiteral("Insert into NOTES (ID,TXT,DBL,FLT,TS) VALUES (");
    const QString crlf = QStringLiteral(" || chr(13) || chr(10) || ");

    // A CLOB of 40,000 characters in pieces of at most 2,000 bytes (a quote counts twice, a
    // character beyond U+FFFF six bytes, as CESU-8 takes it), each cut where the next character
    // no longer fits: a character of several bytes stands at every cut.
    const QString e = QStringLiteral("\u00e9");                    // 2 bytes
    const QString euro = QStringLiteral("\u20ac");                 // 3
    const QString kanji = QStringLiteral("\u6771");                // 3
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");   // 6, two UTF-16 units
    // Each entry is exactly one expected piece, and its first character is the one that no longer
    // fitted the piece before it. The order is therefore part of the test: moving an entry or
    // changing a count shifts the cuts. After the kanji entry 4 bytes are free and half of the
    // next pair needs 3, so a writer that counted single UTF-16 units would split the pair there.
    const QStringList cycle{
        QString(1999, u'x'),                                        // 1,999 bytes; "é" would make 2,001
        e + QString(1995, u'x') + euro,                             // 2,000; the smile 2,006
        smile + QString(1992, u'x') + u'\'',                        // 2,000; the kanji 2,003
        kanji + QString(1993, u'x'),                                // 1,996; the smile's first unit alone would fit
        smile + QString(1992, u'x') + e,                            // 2,000; an "x" 2,001
    };
    QStringList pieces;
    for (int round = 0; round < 4; ++round)
        pieces += cycle;
    const QString tail(78, u'y');
    const QString clob = pieces.join(QString()) + QStringLiteral("\r\n") + tail;
    // One cycle has 1,999 + 1,997 + 1,995 + 1,994 + 1,995 = 9,980 UTF-16 units; four cycles make
    // 39,920, and the line break and the 78 characters of the tail bring it to 40,000. The check
    // guards the hand-made sums above.
    ASSERT_EQ(clob.size(), 40000);
    // Only the first piece is wrapped in to_clob. The joins are evaluated from the left, so the
    // result is a CLOB from the first "||" on and may grow past the 4,000 bytes at which a join of
    // plain texts ends.
    QString clobSql = QStringLiteral("to_clob(") + quoted(pieces.first()) + u')';
    for (qsizetype i = 1; i < pieces.size(); ++i)
        clobSql += QStringLiteral("\r\n|| ") + quoted(pieces.at(i));
    // The tail follows the line break on the same line as the last piece, since the pieces are
    // counted afresh after each line break and 78 characters are far from a cut.
    clobSql += crlf + quoted(tail);

    struct Case {
        const char* name;
        QVariantList values;   // TXT, DBL, FLT, TS
        QString sql;           // what follows the ID in VALUES
    };
    const QVariant n;
    // Breaks in the text become chr() calls, with no empty literal between two of them or at the
    // ends. The RAW value shows the cut at 1,000 bytes, 2,000 hex digits, inside a single
    // hextoraw. The floating cases switch on NUMBER's range: 1e-130 is still written plainly,
    // 5e-324 and -1e200 take the suffix d, and so does negative zero, which a NUMBER cannot hold.
    // 0.1f appears as 0.10000000149011612, its value once widened to a double.
    const Case cases[] = {
        {"a line of only /", {QStringLiteral("first\r\n/\r\nlast"), n, n, n},
         "'first'" + crlf + "'/'" + crlf + "'last' ,NULL ,NULL ,NULL"},
        {"a line of only .", {QStringLiteral("first\r\n.\r\nlast"), n, n, n},
         "'first'" + crlf + "'.'" + crlf + "'last' ,NULL ,NULL ,NULL"},
        {"a line ending in ;, then /", {QStringLiteral("ends;\r\n/\r\nnext"), n, n, n},
         "'ends;'" + crlf + "'/'" + crlf + "'next' ,NULL ,NULL ,NULL"},
        {"a line starting with #", {QStringLiteral("note\n#prompt hi\nend;"), n, n, n},
         "'note' || chr(10) || '#prompt hi' || chr(10) || 'end;' ,NULL ,NULL ,NULL"},
        {"blank lines, & and a tab", {QStringLiteral("R&D\r\n\r\n\tteam"), n, n, n},
         "'R&D'" + crlf + "chr(13) || chr(10) || '\tteam' ,NULL ,NULL ,NULL"},
        {"line breaks at both ends", {QStringLiteral("\r\nx\n"), n, n, n},
         "chr(13) || chr(10) || 'x' || chr(10) ,NULL ,NULL ,NULL"},
        {"a NUL and an end-of-file character", {QStringLiteral("a") + QChar(0) + u'\x1a', n, n, n},
         "'a' || chr(0) || chr(26) ,NULL ,NULL ,NULL"},
        {"4,000 bytes are a VARCHAR2 of two pieces", {QString(4000, u'a'), n, n, n},
         quoted(QString(2000, u'a')) + "\r\n|| " + quoted(QString(2000, u'a')) + " ,NULL ,NULL ,NULL"},
        {"a CLOB of 40,000 characters", {clob, n, n, n}, clobSql + " ,NULL ,NULL ,NULL"},
        {"1,500 bytes of RAW", {QByteArray(1500, '\xab'), n, n, n},
         "hextoraw('" + QString(1000, u'A').replace(u'A', QLatin1String("AB")) + "'\r\n|| '"
             + QString(500, u'A').replace(u'A', QLatin1String("AB")) + "') ,NULL ,NULL ,NULL"},
        {"beyond NUMBER's range", {n, 5e-324, n, n}, "NULL ,5e-324d ,NULL ,NULL"},
        {"too large for NUMBER", {n, -1e200, n, n}, "NULL ,-1e+200d ,NULL ,NULL"},
        {"just inside NUMBER's range", {n, 1e-130, 0.1f, n}, "NULL ,1e-130 ,0.10000000149011612 ,NULL"},
        {"NaN", {n, qQNaN(), qQNaN(), n}, "NULL ,BINARY_DOUBLE_NAN ,BINARY_FLOAT_NAN ,NULL"},
        {"infinities", {n, qInf(), -qInf(), n}, "NULL ,BINARY_DOUBLE_INFINITY ,-BINARY_FLOAT_INFINITY ,NULL"},
        {"negative zero", {n, -0.0, -0.0, n}, "NULL ,-0d ,-0f ,NULL"},
        {"TIMESTAMP(9)", {n, n, n, db::toVariant(db::utcTimestamp(QDate(2024, 2, 29), 23, 59, 59, 123456789))},
         "NULL ,NULL ,NULL ,to_timestamp('2024-02-29 23:59:59.123456789','YYYY-MM-DD HH24:MI:SS.FF9')"},
        {"microseconds", {n, n, n, db::toVariant(db::utcTimestamp(QDate(1, 1, 1), 0, 0, 0, 1000))},
         "NULL ,NULL ,NULL ,to_timestamp('0001-01-01 00:00:00.000001','YYYY-MM-DD HH24:MI:SS.FF6')"},
        {"nanoseconds before year 1", {n, n, n, db::toVariant(db::utcTimestamp(QDate(-4712, 1, 1), 0, 0, 0, 5))},
         "NULL ,NULL ,NULL ,to_timestamp('-4712-01-01 00:00:00.000000005','SYYYY-MM-DD HH24:MI:SS.FF9')"},
        {"nanoseconds with an offset",
         {n, n, n, QVariant::fromValue(db::timestamp(
                       QDateTime(QDate(2024, 3, 31), QTime(1, 30, 0, 125), Qt::OffsetFromUTC, 5 * 3600 + 30 * 60),
                       456789))},
         "NULL ,NULL ,NULL ,to_timestamp_tz('2024-03-31 01:30:00.125456789 +05:30',"
         "'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM')"},
    };
    QList<QVariantList> rows;
    QString statements;
    QStringList expectedStatements;
    for (const Case& c : cases) {
        // The ID is the case's position counted from 1, both in the recordset and in the expected
        // statement.
        const int id = int(rows.size()) + 1;
        rows.append(QVariantList{id} + c.values);
        const QString statement = head + QString::number(id) + " ," + c.sql + " )";
        // The script ends a statement with ";" and CR LF, while the list for the splitter keeps
        // the bare statement, because the splitter returns its texts without the terminator.
        statements += statement + QStringLiteral(";\r\n");
        expectedStatements.append(statement);
    }
    const auto rs = memoryRecordset(fields, rows);
    sqleditor::TextExportWriter writer(
        TextExportOptions{ExportFormat::InsertStatements, {}, QStringLiteral("NOTES"), {}});
    const QString script = QString::fromUtf8(write(writer, *rs));

    // Both scripts are cut into statements, so a failure names one case and not a script of more
    // than 40,000 characters. The cut is a test as well: if the text "ends;" kept its raw line
    // break, it would end a part too early and the counts would differ.
    const QStringList written = script.split(QStringLiteral(";\r\n"));
    const QStringList expected = insertScript(statements).split(QStringLiteral(";\r\n"));
    // This has to stop the test on a mismatch, because the loop below indexes both lists by the
    // size of one. There is one part more than there are cases, the closing SET line, which the
    // trace calls "end".
    ASSERT_EQ(written.size(), expected.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i < qsizetype(std::size(cases)) ? cases[i].name : "end");
        EXPECT_EQ(written.at(i), expected.at(i));
    }
    EXPECT_EQ(overlongLines(script), QStringList());

    // The program's own script run sends one statement a row.
    QStringList replayed;
    for (const sqleditor::ScriptStatement& statement : sqleditor::splitScript(script))
        replayed.append(statement.text);
    // The SET lines are absent from the expected list: the program's splitter must not hand them
    // on as statements.
    EXPECT_EQ(replayed, expectedStatements);
}

// Bytes 0, 7, 14 ... (mod 256): each piece of their hex differs from the next.
QByteArray bytesOf(qsizetype size, int step = 7)
{
    // The array starts uninitialised and the loop sets each byte. With step 7 the second piece of
    // 1,000 bytes begins with 7,000 mod 256 = 88 and the first with 0, so pieces written twice or
    // in the wrong order change the result.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * step % 256);
    return bytes;
}

QString hexOf(const QByteArray& bytes)
{
    // toHex() gives lower-case digits; the expected SQL has upper-case ones and is compared
    // exactly.
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// A column of bytes as the driver describes it, with the server's name of its type.
db::FieldInfo bytesField(const char* name, const char* typeName)
{
    // BLOB, RAW and LONG RAW columns all arrive with the same data type here, so the type name is
    // the only thing by which the writer can tell a column that takes a locator from one that does
    // not.
    return {.name = QString::fromLatin1(name),
            .type = DataType::LongVarBinary,
            .typeName = QString::fromLatin1(typeName)};
}

// SQL joins at most 4,000 characters, so hextoraw makes at most 2,000 bytes there (longer,
// Oracle refuses the join with ORA-01489). A row with more bytes is an anonymous block: the
// INSERT writes empty_blob(), returns the locator, and dbms_lob.writeappend adds the bytes a
// line of 1,000 at a time. The block ends with a "/" line, which SQL*Plus and the program's
// own script run both take as its end. An empty BLOB is no NULL, which hextoraw('') would be.
TEST_F(ExportFiles, InsertStatementsCarryBlobsOfAnySize)
{
    const QList<db::FieldInfo> fields{
        {QStringLiteral("ID"), DataType::Numeric, 10},
        bytesField("BODY", "BLOB"),
        bytesField("Thumb", "BLOB"),
    };
    const QByteArray body3000 = bytesOf(3000);
    const QByteArray body2000 = bytesOf(2000, 3);
    const QByteArray body2001 = bytesOf(2001, 5);
    const QByteArray thumb = bytesOf(2500, 11);
    // Builds one expected dbms_lob.writeappend line. The amount is in bytes while the hex has two
    // digits for each, so a full piece is 1,000 and 2,000 digits, which keeps the line below the
    // limit of SQL*Plus.
    const auto append = [](const char* variable, const QByteArray& bytes, qsizetype from, qsizetype size) {
        return QStringLiteral("dbms_lob.writeappend(%1, %2, hextoraw('%3'));\r\n")
            .arg(QLatin1String(variable))
            .arg(size)
            .arg(hexOf(bytes.sliced(from, size)));
    };
    struct Case {
        const char* name;
        QVariantList values;
        QString sql;   // the row's statement or block, with its end
    };
    // 2,000 and 2,001 bytes stand on either side of the limit: the first stays a literal in two
    // pieces, the second becomes a block whose last append carries a single byte. Locators are
    // numbered by the columns that need one, and the RETURNING list has to name those columns in
    // the same order. An empty BLOB needs no locator, as nothing is appended to it, so its row
    // stays a plain INSERT.
    const Case cases[] = {
        {"3,000 bytes", {1, body3000, QVariant()},
         "DECLARE\r\nlob1 BLOB;\r\nBEGIN\r\n"
         "Insert into DOCS (ID,BODY,\"Thumb\") VALUES (1 ,empty_blob() ,NULL ) RETURNING BODY INTO lob1;\r\n"
             + append("lob1", body3000, 0, 1000) + append("lob1", body3000, 1000, 1000)
             + append("lob1", body3000, 2000, 1000) + "END;\r\n/"},
        {"2,000 bytes stay a literal", {2, body2000, QVariant()},
         "Insert into DOCS (ID,BODY,\"Thumb\") VALUES (2 ,hextoraw('" + hexOf(body2000.first(1000)) + "'\r\n|| '"
             + hexOf(body2000.sliced(1000)) + "') ,NULL );"},
        {"2,001 bytes and a second BLOB", {3, body2001, thumb},
         "DECLARE\r\nlob1 BLOB;\r\nlob2 BLOB;\r\nBEGIN\r\n"
         "Insert into DOCS (ID,BODY,\"Thumb\") VALUES (3 ,empty_blob() ,empty_blob() ) "
         "RETURNING BODY,\"Thumb\" INTO lob1,lob2;\r\n"
             + append("lob1", body2001, 0, 1000) + append("lob1", body2001, 1000, 1000)
             + append("lob1", body2001, 2000, 1) + append("lob2", thumb, 0, 1000) + append("lob2", thumb, 1000, 1000)
             + append("lob2", thumb, 2000, 500) + "END;\r\n/"},
        {"an empty BLOB beside a NULL one", {4, QByteArray(""), QVariant()},
         "Insert into DOCS (ID,BODY,\"Thumb\") VALUES (4 ,empty_blob() ,NULL );"},
    };
    QList<QVariantList> rows;
    QString expected;
    for (const Case& c : cases) {
        rows.append(c.values);
        expected += c.sql + QStringLiteral("\r\n");
    }
    const auto rs = memoryRecordset(fields, rows);
    sqleditor::TextExportWriter writer(TextExportOptions{ExportFormat::InsertStatements, {}, QStringLiteral("DOCS"), {}});
    const QString script = QString::fromUtf8(write(writer, *rs));
    EXPECT_EQ(script, insertScript(expected));
    EXPECT_EQ(overlongLines(script), QStringList());

    // The program's own script run sends each row as one statement, and the pieces appended
    // to a locator come to the row's bytes.
    const std::vector<sqleditor::ScriptStatement> statements = sqleditor::splitScript(script);
    // The statements are matched to the cases by position below, so the counts must agree first. A
    // block split at one of its inner semicolons would show up here as extra statements.
    ASSERT_EQ(statements.size(), std::size(cases));
    // Captures the locator's name, the stated number of bytes and the hex digits of one append.
    const QRegularExpression piece(QStringLiteral(R"(dbms_lob\.writeappend\((lob\d), (\d+), hextoraw\('([0-9A-F]*)'\)\);)"));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        QMap<QString, QByteArray> appended;
        for (const QRegularExpressionMatch& m : piece.globalMatch(statements.at(i).text)) {
            const QByteArray bytes = QByteArray::fromHex(m.captured(3).toLatin1());
            // dbms_lob.writeappend takes the amount as an argument of its own, so it has to match
            // the bytes that the hex really holds.
            EXPECT_EQ(m.captured(2).toInt(), bytes.size());
            appended[m.captured(1)] += bytes;
        }
        // Rebuilds from the source values what the appends must add up to. sliced(1) skips the ID,
        // and the number in the key grows only with values above 2,000 bytes, as the locators do.
        // For rows without a block both maps are empty, which shows that nothing was appended
        // there.
        QMap<QString, QByteArray> large;
        for (const QVariant& value : cases[i].values.sliced(1)) {
            if (value.toByteArray().size() > 2000)
                large[QStringLiteral("lob%1").arg(large.size() + 1)] = value.toByteArray();
        }
        EXPECT_EQ(appended, large);
    }
}

// Only a BLOB takes more bytes than a RAW literal carries: the rest of the file could not fill
// a LONG RAW (or any other) column, so the export stops at that row, saying where it stands.
TEST_F(ExportFiles, InsertStatementsRefuseMoreBytesThanTheirColumnTakes)
{
    const struct {
        const char* name;
        db::FieldInfo field;
        QString kind;   // as the message names it
    } cases[] = {
        {"LONG RAW", bytesField("PIC", "LONG RAW"), "LONG RAW"},
        {"RAW", bytesField("PIC", "RAW"), "RAW"},
        {"a type the driver does not name", bytesField("PIC", ""), "binary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<db::FieldInfo> fields{{QStringLiteral("ID"), DataType::Numeric, 10}, c.field};
        // The first row holds exactly as many bytes as are allowed and must pass; the second holds
        // one more. The limit is thus tested from both sides in one file.
        const auto rs = memoryRecordset(fields, {{1, bytesOf(2000)}, {2, bytesOf(2001)}});
        sqleditor::TextExportWriter writer(
            TextExportOptions{ExportFormat::InsertStatements, {}, QStringLiteral("PICS"), {}});
        writer.open(path(), rs->fields());
        // This call stays outside the try block, so an error for the permitted row is not mistaken
        // for the expected one.
        writer.writeRow(*rs, 0);
        try {
            writer.writeRow(*rs, 1);
            // Reached only if no exception came; without it the test would pass when the writer
            // accepts the value.
            ADD_FAILURE() << "the bytes were written";
        } catch (const std::runtime_error& error) {
            // The message counts rows from 1 while writeRow counts from 0, so index 1 is reported
            // as row 2.
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("Row 2, column PIC: an INSERT statement writes at most 2,000 bytes into a "
                                     "column that is no BLOB; this %1 value has 2,001. No file was written.")
                          .arg(c.kind));
        }
    }
}

TEST_F(ExportFiles, InsertStatementsOfManyColumnsBreakTheirLinesBetweenNames)
{
    QList<db::FieldInfo> fields;
    QVariantList row;
    QStringList names;
    QStringList values;
    // Each name has 29 characters, so 120 of them with their commas come to 3,599, well over what
    // one line may hold. The statement can be written only if its column list is broken.
    for (int i = 0; i < 120; ++i) {
        names.append(QStringLiteral("A_RATHER_LONG_COLUMN_NAME_%1").arg(i, 3, 10, QLatin1Char('0')));
        fields.append({names.last(), DataType::Numeric, 10});
        row.append(1000000 + i);
        values.append(QString::number(1000000 + i));
    }
    const auto rs = memoryRecordset(fields, {row});
    sqleditor::TextExportWriter writer(
        TextExportOptions{ExportFormat::InsertStatements, {}, QStringLiteral("WIDE"), {}});
    const QString script = QString::fromUtf8(write(writer, *rs));

    EXPECT_EQ(overlongLines(script), QStringList());
    // An unbroken script has exactly three line ends, those of the two SET lines and of the
    // statement. More than three therefore means that the statement itself was broken.
    EXPECT_GT(script.count(QStringLiteral("\r\n")), 3);
    // The same statement: a line breaks where a blank or nothing stood.
    QString joined = script;
    // Removing line breaks and blanks makes the comparison independent of where the writer breaks
    // its lines; what has to stay equal is the order of the names and values. This works because
    // none of them contains a blank.
    joined.remove(QStringLiteral("\r\n")).remove(u' ');
    EXPECT_EQ(joined, QStringLiteral("SETDEFINEOFFInsertintoWIDE(") + names.join(u',') + QStringLiteral(")VALUES(")
                          + values.join(u',') + QStringLiteral(");SETDEFINEON"));
}

TEST_F(ExportFiles, InsertStatementsReadAZonedTextBackWithItsZone)
{
    const QList<db::FieldInfo> fields{{QStringLiteral("AT_TS"), DataType::VarChar, 60}};
    // The format ends in TZR, a region's name, which to_timestamp does not accept. The expected
    // call is therefore to_timestamp_tz, where the same kind of column without a zone in its
    // format gets to_timestamp.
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
    // CODE is a number column whose values arrive as text. The two rows show both outcomes: 42
    // becomes a number cell, and the value of 30 digits stays text.
    const auto rs = memoryRecordset(fields, {
        {1, 12.5, QStringLiteral("  007 "), jan5, QStringLiteral("42")},
        {2, null, QStringLiteral("x,\"y\""), null, QStringLiteral("123456789012345678901234567890")},
    });
    sqleditor::WorkbookExportWriter writer;
    write(writer, *rs);
    // The returned bytes are of no use here, as a workbook is a package of compressed parts; the
    // sheet is read again from the file.
    const auto cells = sqltest::readFirstSheet(path());

    using Kind = sqltest::SheetCell::Kind;
    // Row 1 holds the column names and the data begins in row 2. ROW# is an ordinary column in a
    // workbook, while an INSERT leaves it out.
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
    // A date is stored as a plain number, and only its cell style makes a spreadsheet program show
    // it as a date.
    EXPECT_NE(cells.value("D2").style, 0);
    EXPECT_EQ(cells.value("E2").kind, Kind::Number);
    EXPECT_EQ(cells.value("E2").value, QStringLiteral("42"));
    // A NULL leaves no cell at all, so it cannot be taken for an empty text or a zero.
    EXPECT_FALSE(cells.contains("B3"));
    EXPECT_FALSE(cells.contains("D3"));
    EXPECT_EQ(cells.value("C3").value, QStringLiteral("x,\"y\""));
    // More digits than a spreadsheet number keeps: text, every digit kept.
    EXPECT_EQ(cells.value("E3").kind, Kind::Text);
    EXPECT_EQ(cells.value("E3").value, QStringLiteral("123456789012345678901234567890"));
}

// The reference of a cell in row 2: A2 ... Z2, AA2 ...
QString cellInRow2(qsizetype column)
{
    QString letters;
    // Column letters count in base 26 without a zero, which is why 1 is subtracted before each
    // division. Column 25 gives n = 26, the letter Z and then 0; column 26 gives n = 27, an A,
    // then n = 1 and another A, so AA2.
    for (qsizetype n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    return letters + QStringLiteral("2");
}

const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");   // two UTF-16 units

// A number cell keeps 15 significant digits and a date cell the days from 1 March 1900 (where
// spreadsheet programs start to agree) to 31 December 9999; anything else a cell would change
// goes in as the text the other exports write. Texts come back as a spreadsheet program reads
// the sheet, which takes "_xHHHH_" for the character U+HHHH.
TEST_F(ExportFiles, WorkbookCellsHoldTheValueOrItsText)
{
    using Kind = sqltest::SheetCell::Kind;
    struct Case {
        const char* name;
        DataType type;
        QVariant value;
        Kind kind;
        QString text;   // as the sheet's XML holds it
        QString shown = {};   // as a spreadsheet program shows it, when that differs
    };
    const QString longest(32767, u'a');
    // 16,383 characters of two UTF-16 units each plus one more unit make 32,767, so the limit is
    // reached exactly without cutting a pair.
    const QString longestWide = QString(16383, u'x').replace(u'x', smile) + u'!';
    // A cell holds 32,767 characters however many of them the sheet writes as escapes.
    const QString longestOfNames = QStringLiteral("_x0041_").repeated(4681);
    const QString longestOfLines = QStringLiteral("a\r").repeated(16383) + u'a';
    // XML 1.0 allows none of these three characters. The text goes on after the NUL, so a writer
    // that stopped there would lose "|end".
    const QString notInXml = QString(QChar(0xFFFE)) + u'|' + QChar(0xFFFF) + u'|' + QChar(0) + QStringLiteral("|end");
    // In ref_x00E9 followed by CR nothing needs an escape at first sight, but the CR becomes
    // _x000D_, whose first underscore would complete a name before it; the earlier underscore is
    // therefore escaped. For numbers the significant digits count, not the size: 2^53 has 16 and
    // goes in as text although a double holds it, while 10^17 has one and is a number. 1 March
    // 1900 is day 61, because some programs count a 29 February 1900 as day 60 and so disagree on
    // earlier days.
    const Case cases[] = {
        {"a formula-like text naming a character", DataType::VarChar, QStringLiteral("=1+1 _x0041_"), Kind::Text,
         "=1+1 _x005F_x0041_", "=1+1 _x0041_"},
        {"two such names sharing an underscore", DataType::VarChar, QStringLiteral("_x0001_X004a_"), Kind::Text,
         "_x005F_x0001_x005F_X004a_", "_x0001_X004a_"},
        {"a control character beside one", DataType::VarChar, QStringLiteral("\x01_x00e9_"), Kind::Text,
         "_x0001__x005F_x00e9_", QStringLiteral("\x01_x00e9_")},
        {"no name: not four hex digits", DataType::VarChar, QStringLiteral("_x12g4_ _x123_"), Kind::Text,
         "_x12g4_ _x123_"},
        {"a name ended by the escape of a line break", DataType::VarChar, QStringLiteral("ref_x00E9\r\nnext"),
         Kind::Text, "ref_x005F_x00E9_x000D_\nnext", QStringLiteral("ref_x00E9\r\nnext")},
        {"characters XML cannot carry", DataType::VarChar, notInXml, Kind::Text, "_xFFFE_|_xFFFF_|_x0000_|end",
         notInXml},
        {"a name ended by the escape of one", DataType::VarChar, QStringLiteral("_x0041") + QChar(0xFFFF), Kind::Text,
         "_x005F_x0041_xFFFF_", QStringLiteral("_x0041") + QChar(0xFFFF)},
        {"32,767 characters, each seventh a name's start", DataType::LongVarWChar, longestOfNames, Kind::Text,
         QStringLiteral("_x005F_x0041_").repeated(4681), longestOfNames},
        {"32,767 characters, half of them line breaks", DataType::LongVarWChar, longestOfLines, Kind::Text,
         QStringLiteral("a_x000D_").repeated(16383) + u'a', longestOfLines},
        {"32,767 characters", DataType::LongVarWChar, longest, Kind::Text, longest},
        {"32,767 UTF-16 units beyond U+FFFF", DataType::LongVarWChar, longestWide, Kind::Text, longestWide},
        {"a stamp with an offset", DataType::DBTimeStamp,
         QDateTime(QDate(2024, 3, 31), QTime(1, 30, 0, 125), Qt::OffsetFromUTC, 5 * 3600 + 30 * 60), Kind::Text,
         "2024-03-31 01:30:00.125 +05:30"},
        {"a whole-second stamp west of UTC", DataType::DBTimeStamp,
         QDateTime(QDate(2024, 1, 5), QTime(0, 0), Qt::OffsetFromUTC, -3 * 3600), Kind::Text,
         "2024-01-05 00:00:00 -03:00"},
        {"a stamp in a region's zone", DataType::DBTimeStamp,
         QDateTime(QDate(2024, 7, 1), QTime(12, 0), QTimeZone("Europe/Vienna")), Kind::Text,
         "2024-07-01 12:00:00 Europe/Vienna"},
        {"nanoseconds with an offset", DataType::DBTimeStamp,
         QVariant::fromValue(db::timestamp(
             QDateTime(QDate(2024, 3, 31), QTime(1, 30, 0, 125), Qt::OffsetFromUTC, 5 * 3600 + 30 * 60), 456789)),
         Kind::Text, "2024-03-31 01:30:00.125456789 +05:30"},
        {"2^53 + 1", DataType::BigInt, qint64(9007199254740993), Kind::Text, "9007199254740993"},
        {"16 digits, exact in a double", DataType::BigInt, qint64(9007199254740992), Kind::Text, "9007199254740992"},
        {"15 digits", DataType::BigInt, qint64(999999999999999), Kind::Number, "999999999999999"},
        {"one digit and zeros", DataType::BigInt, qint64(100000000000000000), Kind::Number, "1E+17"},
        {"int64 maximum", DataType::BigInt, std::numeric_limits<qint64>::max(), Kind::Text, "9223372036854775807"},
        {"int64 minimum", DataType::BigInt, std::numeric_limits<qint64>::min(), Kind::Text, "-9223372036854775808"},
        {"uint64 maximum", DataType::BigInt, std::numeric_limits<quint64>::max(), Kind::Text, "18446744073709551615"},
        {"1850-03-01", DataType::DBDate, QDate(1850, 3, 1), Kind::Text, "1850-03-01"},
        {"0001-01-01", DataType::DBDate, QDate(1, 1, 1), Kind::Text, "0001-01-01"},
        {"1900-02-28", DataType::DBDate, QDate(1900, 2, 28), Kind::Text, "1900-02-28"},
        {"1900-03-01", DataType::DBDate, QDate(1900, 3, 1), Kind::Number, "61"},
        {"9999-12-31", DataType::DBDate, QDate(9999, 12, 31), Kind::Number, "2958465"},
        {"9999-12-31 23:59:59", DataType::DBTimeStamp, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
         Kind::Number, "2958465.999988426"},
        {"1850-03-01 10:00", DataType::DBTimeStamp, QDateTime(QDate(1850, 3, 1), QTime(10, 0)), Kind::Text,
         "1850-03-01 10:00:00"},
        {"TIMESTAMP(9)", DataType::DBTimeStamp,
         db::toVariant(db::utcTimestamp(QDate(2024, 2, 29), 12, 0, 0, 123456789)), Kind::Text,
         "2024-02-29 12:00:00.123456789"},
        {"NaN", DataType::Double, qQNaN(), Kind::Text, "Nan"},
        {"-Inf", DataType::Double, -qInf(), Kind::Text, "-Inf"},
        {"17 digits", DataType::Double, 0.1 + 0.2, Kind::Text, "0.30000000000000004"},
        {"17 digits far below 1", DataType::Double, 1.2345678901234567e-20, Kind::Text,
         "0." + QString(19, u'0') + "12345678901234567"},
        {"below a spreadsheet's smallest", DataType::Double, 5e-324, Kind::Text, "5e-324"},
        {"a plain double", DataType::Double, 12.5, Kind::Number, "12.5"},
        {"16-digit decimal", DataType::Numeric, QStringLiteral("1234567890.123456"), Kind::Text, "1234567890.123456"},
        {"15-digit decimal", DataType::Numeric, QStringLiteral("-12345678901.2345"), Kind::Number, "-12345678901.2345"},
        {"zeros around few digits", DataType::Numeric, QStringLiteral("0.00000000000000000000000000012300"),
         Kind::Number, "1.23E-28"},
    };
    QList<db::FieldInfo> fields;
    QVariantList row;
    // Each case gets a column of its own in a single data row, so its position in the table
    // decides its cell. The column type belongs to the case as well: a text of digits becomes a
    // number only in a number column.
    for (const Case& c : cases) {
        fields.append({QString::fromLatin1(c.name), c.type, 40});
        row.append(c.value);
    }
    const auto rs = memoryRecordset(fields, {row});
    sqleditor::WorkbookExportWriter writer;
    write(writer, *rs);
    const auto cells = sqltest::readFirstSheet(path());

    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString ref = cellInRow2(i);
        // Stops at a missing cell, because value() would otherwise return a default cell and the
        // checks below would report misleading differences.
        ASSERT_TRUE(cells.contains(ref));
        EXPECT_EQ(cells.value(ref).kind, c.kind);
        EXPECT_EQ(cells.value(ref).value, c.text);
        // text is what the sheet's XML holds, and shown() is that text with its escapes resolved.
        // A case that leaves its shown field null expects both to be the same.
        EXPECT_EQ(cells.value(ref).shown(), c.shown.isNull() ? c.text : c.shown);
        // Dates carry a date format; numbers and texts none.
        EXPECT_EQ(cells.value(ref).style != 0, c.kind == Kind::Number && db::isDateTimeType(c.type));
    }
}

// A spreadsheet cell holds 32,767 UTF-16 units: a longer text fails the whole workbook, saying
// where it stands.
TEST_F(ExportFiles, WorkbookRefusesATextNoCellHoldsAndNamesItsRowAndColumn)
{
    const QList<db::FieldInfo> fields{
        {QStringLiteral("ID"), DataType::Numeric, 10},
        {QStringLiteral("NOTES"), DataType::LongVarWChar, 0},
    };
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"32,768 characters", QString(32768, u'a')},
        {"16,384 characters beyond U+FFFF", QString(16384, u'x').replace(u'x', smile)},
        {"20,000 characters beyond U+FFFF", QString(20000, u'x').replace(u'x', smile)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rs = memoryRecordset(fields, {{1, QStringLiteral("fits")}, {2, c.text}});
        sqleditor::WorkbookExportWriter writer;
        writer.open(path(), rs->fields());
        // A row that fits goes first, so that the message must name row 2 and not merely the first
        // row written.
        writer.writeRow(*rs, 0);
        try {
            writer.writeRow(*rs, 1);
            ADD_FAILURE() << "the text was written";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("Row 2, column NOTES: the text is longer than the 32,767 characters a "
                                     "spreadsheet cell holds. No workbook was written."));
        }
    }
}

// The windows that open their lists as a spreadsheet write their texts as the export does.
TEST_F(ExportFiles, AListOpenedAsASpreadsheetKeepsEveryCharacterOfItsTexts)
{
    // The texts cover a name completed by an escape, characters that XML cannot carry, and a cell
    // filled to its limit of 32,767 characters.
    const QStringList texts{
        QStringLiteral("ref_x00E9\r\nnext"),
        QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0) + QStringLiteral("_x0041_"),
        QStringLiteral("_x0041_").repeated(4681),
    };
    QList<QVariantList> rows;
    for (const QString& text : texts)
        rows.append({text});
    const auto rs = memoryRecordset(textFields(1), rows);
    test::UiHarness ui;
    QString opened;
    // Takes the place of the program that would open the workbook: it notes the path and returns
    // true for success, so no spreadsheet program starts during the test.
    const Module1::DocumentOpener previous = Module1::setSpreadsheetOpener([&opened](const QUrl& url) {
        opened = url.toLocalFile();
        return true;
    });
    Module1::exportResultToExcel(*rs);
    // The opener has to be put back before the test returns, since the lambda refers to the local
    // variable opened and would otherwise outlive it.
    Module1::setSpreadsheetOpener(previous);

    // No message may have been shown: the export is expected to succeed silently.
    EXPECT_EQ(ui.messages(), QStringList());
    ASSERT_FALSE(opened.isEmpty());
    const auto cells = sqltest::readFirstSheet(opened);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        // Row 1 holds the header, so the text with index 0 is in A2.
        EXPECT_EQ(cells.value(QStringLiteral("A%1").arg(i + 2)).shown(), texts.at(i));
    }
    // The export was given no path, so its file does not lie in the fixture's directory and has to
    // be removed here.
    QFile::remove(opened);
}

TEST_F(ExportFiles, AnUnwritableFileIsAnError)
{
    const auto rs = memoryRecordset(textFields(1), {{QStringLiteral("a")}});
    sqleditor::TextExportWriter writer(TextExportOptions{ExportFormat::Csv, {}, {}, {}});
    // Nothing creates the directory "missing", so the file cannot be made. The error must come
    // from open(), before any row has been handed over.
    EXPECT_THROW(writer.open(dir.filePath(QStringLiteral("missing/out.csv")), rs->fields()), std::runtime_error);
}

// Oracle holds 29 February of the Julian leap years before 1582, and the driver hands such a day
// over as its fields: every export writes that day, as SQL*Plus reads it back.
TEST_F(ExportFiles, AJulianLeapDayIsWrittenAsTheDriverGaveIt)
{
    const QList<db::FieldInfo> fields{
        {QStringLiteral("EMPNO"), DataType::Numeric, 10},
        {QStringLiteral("HIRED"), DataType::DBTimeStamp, 19},
        {QStringLiteral("STAMP"), DataType::DBTimeStamp, 29},
    };
    // The stamps are built from single fields and not from a QDate, because QDate follows the
    // Gregorian calendar, in which 1500 is no leap year and 29 February 1500 is invalid. A writer
    // that went through QDate would lose the day.
    const auto rs = memoryRecordset(fields, {{7369, db::toVariant(db::utcTimestamp(1500, 2, 29, 10, 0, 0, 0)),
                                              db::toVariant(db::utcTimestamp(-4, 2, 29, 0, 0, 0, 1))}});
    // The two stamps take different paths in the INSERT. The first has whole seconds and a
    // positive year, so it uses to_date with YYYY; the second has one nanosecond and a negative
    // year, so it needs to_timestamp with SYYYY and FF9.
    const struct {
        const char* name;
        TextExportOptions options;
        QString text;
    } files[] = {
        {"csv", {ExportFormat::Csv, {}, {}, {}},
         "\"7369\",\"1500-02-29 10:00:00\",\"-0004-02-29 00:00:00.000000001\"\r\n"},
        {"tab", {ExportFormat::TabDelimited, {}, {}, {}},
         "7369\t1500-02-29 10:00:00\t-0004-02-29 00:00:00.000000001\r\n"},
        {"delimited", {ExportFormat::Delimited, QStringLiteral(";"), {}, {}},
         "7369;1500-02-29 10:00:00;-0004-02-29 00:00:00.000000001\r\n"},
        {"insert", {ExportFormat::InsertStatements, {}, QStringLiteral("SCOTT.EMP"), {}},
         insertScript("Insert into SCOTT.EMP (EMPNO,HIRED,STAMP) VALUES (7369 ,"
                      "to_date('1500-02-29 10:00:00','YYYY-MM-DD HH24:MI:SS') ,"
                      "to_timestamp('-0004-02-29 00:00:00.000000001','SYYYY-MM-DD HH24:MI:SS.FF9') );\r\n")},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        sqleditor::TextExportWriter writer(file.options);
        EXPECT_EQ(QString::fromUtf8(write(writer, *rs)), file.text);
    }

    sqleditor::WorkbookExportWriter workbook;
    write(workbook, *rs);
    const auto cells = sqltest::readFirstSheet(path());
    using Kind = sqltest::SheetCell::Kind;
    // Both days lie before 1 March 1900, so the workbook holds them as text, the same text as the
    // delimited files.
    EXPECT_EQ(cells.value("B2").kind, Kind::Text);
    EXPECT_EQ(cells.value("B2").value, QStringLiteral("1500-02-29 10:00:00"));
    EXPECT_EQ(cells.value("C2").kind, Kind::Text);
    EXPECT_EQ(cells.value("C2").value, QStringLiteral("-0004-02-29 00:00:00.000000001"));
}

} // namespace
