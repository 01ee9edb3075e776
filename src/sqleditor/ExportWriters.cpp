// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportWriters.h"

#include "core/SqlRoutines.h"
#include "core/ValueText.h"
#include "db/Recordset.h"
#include "db/Timestamp.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sqleditor {

namespace {

const QString crlf = QStringLiteral("\r\n");
constexpr qsizetype flushChars = 1 << 16;

bool isNumberValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isZoned(const QDateTime& stamp)
{
    return stamp.timeSpec() == Qt::OffsetFromUTC || stamp.timeSpec() == Qt::TimeZone;
}

bool isNumberText(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
        return i - start;
    };
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && text.at(i) == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

namespace {

// A value isNumberValue accepts as the grids show it: integers in full, a floating value in the
// fewest digits that read back, every digit written out ("100000000", "-0.0000000001").
void appendNumberText(QString& out, const QVariant& value)
{
    if (!Module1::appendIntegerText(out, value))
        Module1::appendNumberText(out, value.toDouble());
}

QString numberText(const QVariant& value)
{
    QString text;
    appendNumberText(text, value);
    return text;
}

// A binary floating value that a NUMBER literal would change: Oracle's constants for NaN and
// the infinities, and the value with its d (f for a BINARY_FLOAT column) suffix when it lies
// outside NUMBER's range (1e-130 to below 1e126: 5e-324 would read as 0, 1e200 overflow) or is
// a negative zero. Empty for any other value, which a NUMBER literal carries exactly.
QString binaryFloatingLiteral(const QVariant& value, db::DataType type)
{
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return {};
    const double number = value.toDouble();
    const bool isFloat = type == db::DataType::Single;
    const QLatin1StringView kind = isFloat ? QLatin1StringView("BINARY_FLOAT") : QLatin1StringView("BINARY_DOUBLE");
    if (std::isnan(number))
        return kind + QLatin1StringView("_NAN");
    if (std::isinf(number))
        return (number < 0 ? QStringLiteral("-") : QString()) + kind + QLatin1StringView("_INFINITY");
    const double magnitude = std::abs(number);
    const bool negativeZero = number == 0 && std::signbit(number);
    if (!negativeZero && (magnitude == 0 || (magnitude >= 1e-130 && magnitude < 1e126)))
        return {};
    QString text = negativeZero ? QStringLiteral("-0") : QString();
    if (!negativeZero)
        Module1::appendShortestText(text, number);
    return text + (isFloat ? u'f' : u'd');
}

// A date for TO_DATE with the format of its year: dates before year 1 take the signed year
// (the year -1 is 1 BC for Oracle as for QDate).
struct DateText {
    QString text;     // "2005-01-05", "-0044-03-15"
    QString format;   // "YYYY-MM-DD", "SYYYY-MM-DD"
};

DateText dateText(const QDate& date)
{
    DateText result{{}, date.year() > 0 ? QStringLiteral("YYYY-MM-DD") : QStringLiteral("SYYYY-MM-DD")};
    if (date.isValid())
        Module1::appendDateText(result.text, date);
    else
        result.text = QStringLiteral("-0000");   // the year an invalid date reports, alone
    return result;
}

QString hexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString sqlQuoted(QStringView text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('\'');
    for (const QChar c : text) {
        if (c == u'\'')
            quoted += c;
        quoted += c;
    }
    quoted += QLatin1Char('\'');
    return quoted;
}

// SQL*Plus refuses an input line of more than 2,499 characters (SP2-0027); no line of an INSERT
// file holds more bytes than that.
constexpr qsizetype maxLineBytes = 2499;
// Oracle refuses a text literal of more than 4,000 bytes, and a VARCHAR2 joined of several.
constexpr qsizetype literalBytes = 4000;
// The most bytes one literal of a text takes: with what stands beside it, it fits one line.
constexpr qsizetype pieceBytes = 2000;

// The most bytes the UTF-16 units from `at` on that belong together (a surrogate pair) take in
// a literal, in any database character set: CESU-8 takes 3 bytes a unit; a quote is written twice.
qsizetype literalBytesAt(QStringView text, qsizetype at, qsizetype& units)
{
    const QChar c = text.at(at);
    units = c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
    if (units == 2)
        return 6;
    if (c == u'\'')
        return 2;
    return c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
}

// The bytes a text takes in the UTF-8 file.
qsizetype utf8Bytes(QStringView text)
{
    qsizetype bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    return bytes;
}

// SQL*Plus reads its input as lines of C text: a line break (or a NUL, or the end-of-file
// character) inside a literal would cut it. Those characters are written as chr(n).
bool needsChr(QChar c)
{
    return c.unicode() < 0x20 && c != u'\t';
}

// A text as the terms of its value, to be joined by "||": its characters in literals of at
// most pieceBytes bytes, each control character (CR, LF ...) as chr(n) between them. No literal
// holds a line break, so none spans a line of the file, and SQL*Plus never sees a text's own
// lines (a line of only "/" or "." ends the statement, one starting with "#" runs as a command,
// one ending in ";" runs the statement). A text longer than a VARCHAR2 holds starts with a CLOB:
// "||" joins from the left, so every join after it is a CLOB join.
QStringList textTerms(const QString& text)
{
    QStringList terms;
    qsizetype total = 0;
    qsizetype start = 0;
    qsizetype bytes = 0;
    const auto endPiece = [&](qsizetype end) {
        if (end > start)
            terms.append(sqlQuoted(QStringView(text).sliced(start, end - start)));
        start = end;
        bytes = 0;
    };
    for (qsizetype at = 0, units = 1; at < text.size(); at += units) {
        const QChar c = text.at(at);
        if (needsChr(c)) {
            endPiece(at);
            terms.append(QStringLiteral("chr(%1)").arg(c.unicode()));
            units = 1;
            start = at + 1;
            ++total;
            continue;
        }
        const qsizetype size = literalBytesAt(text, at, units);
        if (bytes + size > pieceBytes)
            endPiece(at);
        bytes += size;
        total += size;
    }
    endPiece(text.size());
    if (terms.isEmpty())
        return {QStringLiteral("''")};
    if (total > literalBytes)
        terms.first() = QStringLiteral("to_clob(%1)").arg(terms.first());
    return terms;
}

// The most bytes hextoraw makes in SQL, whose texts hold at most literalBytes characters.
constexpr qsizetype rawLiteralBytes = literalBytes / 2;
// The bytes one piece of hex (one literal on a line of its own) carries.
constexpr qsizetype appendBytes = pieceBytes / 2;

QString lobVariable(qsizetype index)
{
    return QStringLiteral("lob%1").arg(index + 1);
}

// Bytes as the terms of hextoraw's argument (the first term opens the call, the last closes
// it), in pieces that fit a line.
QStringList binaryTerms(const QByteArray& bytes)
{
    const QString hex = hexText(bytes);
    QStringList terms;
    for (qsizetype at = 0; at < hex.size(); at += pieceBytes)
        terms.append(sqlQuoted(QStringView(hex).sliced(at, std::min(pieceBytes, hex.size() - at))));
    if (terms.isEmpty())
        terms.append(QStringLiteral("''"));
    terms.first().prepend(QLatin1StringView("hextoraw("));
    terms.last().append(u')');
    return terms;
}

// Whether a to_char format writes the time zone (TZR region, TZH hours).
bool formatHoldsZone(const QString& format)
{
    return format.contains(QLatin1String("TZR"), Qt::CaseInsensitive)
        || format.contains(QLatin1String("TZH"), Qt::CaseInsensitive);
}

// A timestamp with its whole fraction: to_date for whole seconds, to_timestamp with as many
// fraction digits as it has, to_timestamp_tz with the offset of a stamp that has a zone.
QString timestampValue(const db::Timestamp& stamp)
{
    const QDateTime& dateTime = stamp.dateTime;
    const bool zoned = isZoned(dateTime);
    const QString yearFormat = dateTime.date().year() > 0 ? QStringLiteral("YYYY") : QStringLiteral("SYYYY");
    QString text;
    if (!zoned && stamp.nanoseconds == 0) {
        Module1::appendTimestampText(text, stamp, Module1::Fraction::None);
        return QStringLiteral("to_date('%1','%2-MM-DD HH24:MI:SS')").arg(text, yearFormat);
    }
    Module1::appendTimestampText(text, stamp, Module1::Fraction::Always);
    const qsizetype fractionDigits = text.size() - text.lastIndexOf(u'.') - 1;
    if (!zoned)
        return QStringLiteral("to_timestamp('%1','%2-MM-DD HH24:MI:SS.FF%3')")
            .arg(text, yearFormat)
            .arg(fractionDigits);
    const int offset = dateTime.offsetFromUtc();
    text += QStringLiteral(" %1%2:%3")
                .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("to_timestamp_tz('%1','%2-MM-DD HH24:MI:SS.FF%3 TZH:TZM')")
        .arg(text, yearFormat)
        .arg(fractionDigits);
}

// Lays a statement's terms out on lines that SQL*Plus takes: a line breaks only between two
// terms, before the separator (whose blanks then go), when the next term would make it longer
// than SQL*Plus reads. Every term is shorter than that, so every line fits.
class StatementLines {
public:
    explicit StatementLines(QString& out)
        : m_out(out)
    {
    }

    void add(QLatin1StringView separator, QStringView term)
    {
        const qsizetype termBytes = utf8Bytes(term);
        if (m_lineBytes > 0 && m_lineBytes + separator.size() + termBytes > maxLineBytes) {
            m_out += crlf;
            m_lineBytes = 0;
            while (separator.startsWith(u' '))
                separator = separator.sliced(1);
        }
        m_out += separator;
        m_out += term;
        m_lineBytes += separator.size() + termBytes;
    }

private:
    QString& m_out;
    qsizetype m_lineBytes = 0;
};

} // namespace

namespace {

// exportValueText's text of a value that is not NULL, written onto the end of `out`.
void appendExportText(QString& out, const QVariant& value)
{
    if (db::holdsTimestamp(value)) {
        const db::Timestamp stamp = db::timestampOf(value);
        // A stamp with a zone is that zone's wall clock only together with the zone.
        if (isZoned(stamp.dateTime))
            Module1::appendStampText(out, stamp);
        else
            Module1::appendTimestampText(out, stamp, Module1::Fraction::WhenNonZero);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        Module1::appendDateText(out, value.toDate());
        return;
    case QMetaType::QTime:
        Module1::appendTimeText(out, value.toTime(), Module1::Fraction::None);
        return;
    case QMetaType::QByteArray:
        out += hexText(value.toByteArray());
        return;
    default:
        if (isNumberValue(value))
            appendNumberText(out, value);
        else
            out += value.toString();
        return;
    }
}

// The same text for a value read in place: text and the common kinds go onto the line
// without a QVariant or a QString of their own.
void appendExportText(QString& out, const db::CellView& value)
{
    switch (value.kind()) {
    case db::CellKind::Integer:
        Module1::appendIntegerText(out, value.integer());
        return;
    case db::CellKind::Real:
        Module1::appendNumberText(out, value.real());
        return;
    case db::CellKind::Date:
        Module1::appendDateText(out, value.date());
        return;
    case db::CellKind::Time:
        Module1::appendTimeText(out, value.time(), Module1::Fraction::None);
        return;
    case db::CellKind::Timestamp:
        Module1::appendTimestampText(out, value.stamp(), Module1::Fraction::WhenNonZero);
        return;
    case db::CellKind::Text:
        out += value.text();
        return;
    default:
        appendExportText(out, value.toVariant());
        return;
    }
}

} // namespace

QString exportValueText(const QVariant& value)
{
    QString text;
    if (!db::isNull(value))
        appendExportText(text, value);
    return text;
}

void appendDelimitedField(QString& line, const db::CellView& value, const QString& delimiter, bool quoteAll)
{
    if (value.isNull()) {
        if (quoteAll)
            line += QLatin1String("\"\"");
        return;
    }
    // The text goes straight onto the line; the quotes go around it afterwards when it needs them.
    const qsizetype start = line.size();
    if (quoteAll)
        line += QLatin1Char('"');
    const qsizetype textStart = line.size();
    appendExportText(line, value);
    const QStringView text = QStringView(line).sliced(textStart);
    const bool holdsQuote = text.contains(u'"');
    if (!quoteAll) {
        // A reader may split at any character of a delimiter of several.
        const bool holdsDelimiter =
            std::any_of(delimiter.cbegin(), delimiter.cend(), [text](QChar c) { return text.contains(c); });
        if (!holdsDelimiter && !holdsQuote && !text.contains(u'\r') && !text.contains(u'\n'))
            return;
        line.insert(start, QLatin1Char('"'));
    }
    if (holdsQuote) {
        const QString raw = line.sliced(start + 1);
        line.truncate(start + 1);
        for (const QChar c : raw) {
            if (c == u'"')
                line += QLatin1Char('"');
            line += c;
        }
    }
    line += QLatin1Char('"');
}

InsertTemplate insertTemplate(const QString& tableName, const QList<db::FieldInfo>& fields,
                              const QList<InsertColumn>& columns)
{
    InsertTemplate result;
    result.tableName = tableName;
    for (int i = 0; i < fields.size(); ++i) {
        if (!columns.isEmpty()) {
            if (i >= columns.size())
                break;
            result.columns.append(columns.at(i).column);
            result.textFormats.append(columns.at(i).textFormat);
        } else {
            // The row-number column the table-data grids add to their queries.
            if (fields.at(i).name.toUpper() == QLatin1String("ROW#"))
                continue;
            result.columns.append(Module1::quoteIdentifier(fields.at(i).name));
            result.textFormats.append(std::nullopt);
        }
        result.fieldIndexes.append(i);
    }
    return result;
}

QString insertTextValue(const QVariant& value, const QString& format)
{
    if (db::isNull(value))
        return QStringLiteral("NULL");
    const QString text = sqlQuoted(value.toString());
    const QString read = formatHoldsZone(format) ? QStringLiteral("to_timestamp_tz") : QStringLiteral("to_timestamp");
    return format.isEmpty() ? QStringLiteral("%1(%2)").arg(read, text)
                            : QStringLiteral("%1(%2,%3)").arg(read, text, format);
}

QStringList insertValue(const QVariant& value, db::DataType type)
{
    if (db::isNull(value))
        return {QStringLiteral("NULL")};
    if (db::holdsTimestamp(value))
        return {timestampValue(db::timestampOf(value))};
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const DateText date = dateText(value.toDate());
        return {QStringLiteral("to_date('%1','%2')").arg(date.text, date.format)};
    }
    case QMetaType::QByteArray:
        return binaryTerms(value.toByteArray());
    default:
        break;
    }
    if (const QString literal = binaryFloatingLiteral(value, type); !literal.isEmpty())
        return {literal};
    if (isNumberValue(value))
        return {numberText(value)};
    const QString text = value.toString();
    // A number the driver hands over as text stays bare only when it reads as a number.
    if (db::isNumericType(type) && isNumberText(text))
        return {text};
    return textTerms(text);
}

namespace {

// The INSERT of one row, ended by ";" on its last line. With `returning`, the columns named
// there are returned into the variables lob1, lob2 ... in that order.
void appendInsertStatement(QString& out, const InsertTemplate& insert, const QList<QStringList>& values,
                           const QStringList& returning = {})
{
    StatementLines lines(out);
    lines.add({}, QStringLiteral("Insert into %1 (").arg(insert.tableName));
    for (qsizetype i = 0; i < insert.columns.size(); ++i)
        lines.add(i == 0 ? QLatin1StringView() : QLatin1StringView(","), insert.columns.at(i));
    lines.add({}, u") VALUES (");
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QStringList& terms = values.at(i);
        for (qsizetype t = 0; t < terms.size(); ++t) {
            const QLatin1StringView separator = t > 0 ? QLatin1StringView(" || ")
                : i > 0                               ? QLatin1StringView(" ,")
                                                      : QLatin1StringView();
            lines.add(separator, terms.at(t));
        }
    }
    if (returning.isEmpty()) {
        lines.add(QLatin1StringView(" "), u");");
        return;
    }
    lines.add(QLatin1StringView(" "), u")");
    for (qsizetype i = 0; i < returning.size(); ++i)
        lines.add(i == 0 ? QLatin1StringView(" RETURNING ") : QLatin1StringView(","), returning.at(i));
    for (qsizetype i = 0; i < returning.size(); ++i)
        lines.add(i == 0 ? QLatin1StringView(" INTO ") : QLatin1StringView(","), lobVariable(i));
    lines.add({}, u";");
}

// Whether the server names the column a BLOB: only a BLOB takes empty_blob() and the bytes
// appended to its locator, and only a BLOB holds bytes that are none (a RAW of none is NULL).
bool isBlob(const db::FieldInfo& field)
{
    return field.typeName.compare(QLatin1StringView("BLOB"), Qt::CaseInsensitive) == 0;
}

// Stops the export at bytes that no statement writes into their column; `record` counts from 1.
[[noreturn]] void refuseBytes(qint64 record, const db::FieldInfo& column, qsizetype size)
{
    const QLocale locale;
    throw std::runtime_error(QStringLiteral("Row %1, column %2: an INSERT statement writes at most %3 bytes into a "
                                            "column that is no BLOB; this %4 value has %5. No file was written.")
                                 .arg(locale.toString(record), column.name, locale.toString(rawLiteralBytes),
                                      column.typeName.isEmpty() ? QStringLiteral("binary") : column.typeName,
                                      locale.toString(size))
                                 .toStdString());
}

// Bytes of a row that no RAW literal carries, and the position of their column among the
// written ones.
struct LargeBytes {
    qsizetype column = 0;
    QByteArray bytes;
};

// A row with bytes no RAW literal carries, as a PL/SQL block: SQL joins at most 4,000
// characters of hex, so the INSERT writes empty_blob() in their place (as `values` has it),
// returns the locators, and the bytes are appended to them a piece (one literal, on a line of
// its own) at a time.
void appendInsertBlock(QString& out, const InsertTemplate& insert, const QList<QStringList>& values,
                       const QList<LargeBytes>& large)
{
    out += QLatin1StringView("DECLARE") + crlf;
    QStringList returning;
    for (qsizetype i = 0; i < large.size(); ++i) {
        out += lobVariable(i) + QLatin1StringView(" BLOB;") + crlf;
        returning.append(insert.columns.at(large.at(i).column));
    }
    out += QLatin1StringView("BEGIN") + crlf;
    appendInsertStatement(out, insert, values, returning);
    out += crlf;
    for (qsizetype i = 0; i < large.size(); ++i) {
        const QByteArray& bytes = large.at(i).bytes;
        for (qsizetype at = 0; at < bytes.size(); at += appendBytes) {
            const QByteArray piece = bytes.sliced(at, std::min(appendBytes, bytes.size() - at));
            out += QStringLiteral("dbms_lob.writeappend(%1, %2, hextoraw('%3'));")
                       .arg(lobVariable(i))
                       .arg(piece.size())
                       .arg(hexText(piece))
                + crlf;
        }
    }
    out += QLatin1StringView("END;") + crlf + u'/';
}

} // namespace

QVariant ExportWriter::valueAt(const db::Recordset& rs, qsizetype row, int field) const
{
    return cellAt(rs, row, field).toVariant();
}

db::CellView ExportWriter::cellAt(const db::Recordset& rs, qsizetype row, int field) const
{
    return rs.cell(row, m_sourceFields.isEmpty() ? field : m_sourceFields.at(field));
}

// --- text files

TextExportWriter::TextExportWriter(TextExportOptions options)
    : m_options(std::move(options))
{
    switch (m_options.format) {
    case ExportFormat::Csv:
        m_delimiter = QStringLiteral(",");
        break;
    case ExportFormat::TabDelimited:
        m_delimiter = QStringLiteral("\t");
        break;
    case ExportFormat::Delimited:
        // Blanks around a delimiter go, but a delimiter of blanks only is those blanks.
        m_delimiter = m_options.delimiter.trimmed().isEmpty() ? m_options.delimiter : m_options.delimiter.trimmed();
        break;
    case ExportFormat::InsertStatements:
    case ExportFormat::Workbook:
        break;
    }
}

void TextExportWriter::open(const QString& path, const QList<db::FieldInfo>& fields)
{
    m_fields = fields;
    if (m_options.format == ExportFormat::InsertStatements)
        m_insert = insertTemplate(m_options.tableName, fields, m_options.insertColumns);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("The export file %1 cannot be written: %2")
                                     .arg(path, m_file.errorString())
                                     .toStdString());
    m_buffer.reserve(flushChars + 4096);
    // SQL*Plus would read "&" in a literal as a substitution variable. No other setting is
    // needed: no literal spans a line, so no line of a text reaches SQL*Plus as a line.
    if (m_options.format == ExportFormat::InsertStatements)
        m_buffer += Module1::sqlPlusSetLine(Module1::plainAmpersands.name, Module1::plainAmpersands.during) + crlf;
}

void TextExportWriter::writeRow(const db::Recordset& rs, qsizetype row)
{
    if (m_options.format == ExportFormat::InsertStatements) {
        QList<QStringList> values;
        values.reserve(m_insert.fieldIndexes.size());
        QList<LargeBytes> large;
        for (qsizetype i = 0; i < m_insert.fieldIndexes.size(); ++i) {
            const int field = m_insert.fieldIndexes.at(i);
            const QVariant& value = valueAt(rs, row, field);
            const std::optional<QString>& textFormat = m_insert.textFormats.at(i);
            if (textFormat) {
                values.append({insertTextValue(value, *textFormat)});
                continue;
            }
            if (value.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = value.toByteArray();
                const db::FieldInfo& column = m_fields.at(field);
                if (isBlob(column) && (bytes.isEmpty() || bytes.size() > rawLiteralBytes)) {
                    if (!bytes.isEmpty())
                        large.append({i, bytes});
                    values.append({QStringLiteral("empty_blob()")});
                    continue;
                }
                if (bytes.size() > rawLiteralBytes)
                    refuseBytes(m_rows + 1, column, bytes.size());
            }
            values.append(insertValue(value, m_fields.at(field).type));
        }
        if (large.isEmpty())
            appendInsertStatement(m_buffer, m_insert, values);
        else
            appendInsertBlock(m_buffer, m_insert, values, large);
    } else {
        const bool quoteAll = m_options.format == ExportFormat::Csv;
        const qsizetype lineStart = m_buffer.size();
        for (int field = 0; field < m_fields.size(); ++field) {
            if (field > 0)
                m_buffer += m_delimiter;
            appendDelimitedField(m_buffer, cellAt(rs, row, field), m_delimiter, quoteAll);
        }
        // A reader skips an empty line: a row of one empty field is written as an empty quoted text.
        if (m_buffer.size() == lineStart && !m_fields.isEmpty())
            m_buffer += QLatin1String("\"\"");
    }
    m_buffer += crlf;
    ++m_rows;
    if (m_buffer.size() >= flushChars)
        flush();
}

void TextExportWriter::flush()
{
    const QByteArray bytes = m_buffer.toUtf8();
    m_buffer.clear();
    if (m_file.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("The export file %1 cannot be written: %2")
                                     .arg(m_file.fileName(), m_file.errorString())
                                     .toStdString());
}

void TextExportWriter::close()
{
    if (m_options.format == ExportFormat::InsertStatements)
        m_buffer += Module1::sqlPlusSetLine(Module1::plainAmpersands.name, Module1::plainAmpersands.after) + crlf;
    flush();
    if (!m_file.flush())
        throw std::runtime_error(QStringLiteral("The export file %1 cannot be written: %2")
                                     .arg(m_file.fileName(), m_file.errorString())
                                     .toStdString());
    m_file.close();
}

std::unique_ptr<ExportWriter> makeExportWriter(const TextExportOptions& options)
{
    if (options.format == ExportFormat::Workbook)
        return std::make_unique<WorkbookExportWriter>();
    return std::make_unique<TextExportWriter>(options);
}

} // namespace sqleditor
