// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportWriters.h"

#include "core/SqlRoutines.h"
#include "core/ValueText.h"
#include "db/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sqleditor {

namespace {

const QString crlf = QStringLiteral("\r\n");
constexpr qsizetype flushChars = 1 << 16;

// The settings an INSERT file changes for its statements, outermost first, as the
// reverse-engineered scripts do.
constexpr Module1::SqlPlusSetting scriptSettings[] = {Module1::plainAmpersands, Module1::blankLinesInStatements};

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

// Digits with an optional sign, point and exponent: the only text that may stand bare in SQL.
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

// A value isNumberValue accepts, in C form with the fewest digits that read back.
void appendNumberText(QString& out, const QVariant& value)
{
    if (!Module1::appendIntegerText(out, value))
        Module1::appendShortestText(out, value.toDouble());
}

QString numberText(const QVariant& value)
{
    QString text;
    appendNumberText(text, value);
    return text;
}

// A BINARY_DOUBLE value that has no digits: Oracle's own constant for it; empty for any other.
QString specialDoubleConstant(const QVariant& value)
{
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return {};
    const double number = value.toDouble();
    if (std::isnan(number))
        return QStringLiteral("BINARY_DOUBLE_NAN");
    if (std::isinf(number))
        return number < 0 ? QStringLiteral("-BINARY_DOUBLE_INFINITY") : QStringLiteral("BINARY_DOUBLE_INFINITY");
    return {};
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

QString timeText(const QTime& time, Module1::Fraction fraction)
{
    QString text;
    Module1::appendTimeText(text, time, fraction);
    return text;
}

QString hexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString sqlQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Oracle refuses a text literal of more than 4,000 bytes.
constexpr qsizetype literalBytes = 4000;

// The most bytes the UTF-16 units from `at` on that belong together (a surrogate pair) take in
// a literal, in any database character set: CESU-8 takes 3 bytes a unit; a quote is written twice.
qsizetype literalBytesAt(const QString& text, qsizetype at, qsizetype& units)
{
    const QChar c = text.at(at);
    units = c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
    if (units == 2)
        return 6;
    if (c == u'\'')
        return 2;
    return c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
}

// A text as one literal, or, when that would be too long, as CLOB pieces that each fit one.
QString textLiteral(const QString& text)
{
    QStringList pieces;
    qsizetype start = 0;
    qsizetype bytes = 0;
    for (qsizetype at = 0, units = 1; at < text.size(); at += units) {
        const qsizetype size = literalBytesAt(text, at, units);
        if (bytes + size > literalBytes) {
            pieces.append(text.mid(start, at - start));
            start = at;
            bytes = 0;
        }
        bytes += size;
    }
    if (pieces.isEmpty())
        return sqlQuoted(text);
    pieces.append(text.mid(start));
    QStringList clobs;
    for (const QString& piece : std::as_const(pieces))
        clobs.append(QStringLiteral("to_clob(%1)").arg(sqlQuoted(piece)));
    return clobs.join(QLatin1String(" || "));
}

// Whether a to_char format writes the time zone (TZR region, TZH hours).
bool formatHoldsZone(const QString& format)
{
    return format.contains(QLatin1String("TZR"), Qt::CaseInsensitive)
        || format.contains(QLatin1String("TZH"), Qt::CaseInsensitive);
}

// A timestamp that carries its zone (an offset or a named zone) as to_timestamp_tz reads it.
QString zonedTimestamp(const QDateTime& stamp, const DateText& date)
{
    const int offset = stamp.offsetFromUtc();
    const QString zone = QStringLiteral("%1%2:%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("to_timestamp_tz('%1 %2 %3','%4 HH24:MI:SS.FF3 TZH:TZM')")
        .arg(date.text, timeText(stamp.time(), Module1::Fraction::Always), zone, date.format);
}

} // namespace

namespace {

// exportValueText's text of a value that is not NULL, written onto the end of `out`.
void appendExportText(QString& out, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        Module1::appendDateTimeText(out, value.toDateTime(), Module1::Fraction::WhenNonZero);
        return;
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
        Module1::appendShortestText(out, value.real());
        return;
    case db::CellKind::Date:
        Module1::appendDateText(out, value.date());
        return;
    case db::CellKind::Time:
        Module1::appendTimeText(out, value.time(), Module1::Fraction::None);
        return;
    case db::CellKind::Timestamp:
        Module1::appendDateTimeText(out, value.timestamp(), Module1::Fraction::WhenNonZero);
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
    QStringList names;
    for (int i = 0; i < fields.size(); ++i) {
        if (!columns.isEmpty()) {
            if (i >= columns.size())
                break;
            names.append(columns.at(i).column);
            result.textFormats.append(columns.at(i).textFormat);
        } else {
            // The row-number column the table-data grids add to their queries.
            if (fields.at(i).name.toUpper() == QLatin1String("ROW#"))
                continue;
            names.append(Module1::quoteIdentifier(fields.at(i).name));
            result.textFormats.append(std::nullopt);
        }
        result.fieldIndexes.append(i);
    }
    result.head = QStringLiteral("Insert into ") + tableName + QStringLiteral(" (") + names.join(u',')
                  + QStringLiteral(") VALUES (");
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

QString insertValue(const QVariant& value, db::DataType type)
{
    if (db::isNull(value))
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime stamp = value.toDateTime();
        const DateText date = dateText(stamp.date());
        if (stamp.timeSpec() == Qt::OffsetFromUTC || stamp.timeSpec() == Qt::TimeZone)
            return zonedTimestamp(stamp, date);
        if (stamp.time().msec())
            return QStringLiteral("to_timestamp('%1 %2','%3 HH24:MI:SS.FF3')")
                .arg(date.text, timeText(stamp.time(), Module1::Fraction::Always), date.format);
        return QStringLiteral("to_date('%1 %2','%3 HH24:MI:SS')")
            .arg(date.text, timeText(stamp.time(), Module1::Fraction::None), date.format);
    }
    case QMetaType::QDate: {
        const DateText date = dateText(value.toDate());
        return QStringLiteral("to_date('%1','%2')").arg(date.text, date.format);
    }
    case QMetaType::QByteArray:
        return QStringLiteral("hextoraw('%1')").arg(hexText(value.toByteArray()));
    default:
        break;
    }
    if (const QString constant = specialDoubleConstant(value); !constant.isEmpty())
        return constant;
    if (isNumberValue(value))
        return numberText(value);
    const QString text = value.toString();
    // A number the driver hands over as text stays bare only when it reads as a number.
    if (db::isNumericType(type) && isNumberText(text))
        return text;
    return textLiteral(text);
}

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
    // SQL*Plus replays the statements whatever their texts hold: "&" and blank lines included.
    if (m_options.format == ExportFormat::InsertStatements) {
        for (const Module1::SqlPlusSetting& setting : scriptSettings)
            m_buffer += Module1::sqlPlusSetLine(setting.name, setting.during) + crlf;
    }
}

void TextExportWriter::writeRow(const db::Recordset& rs, qsizetype row)
{
    if (m_options.format == ExportFormat::InsertStatements) {
        QString statement = m_insert.head;
        for (qsizetype i = 0; i < m_insert.fieldIndexes.size(); ++i) {
            const int field = m_insert.fieldIndexes.at(i);
            if (i > 0)
                statement += QLatin1String(" ,");
            const QVariant& value = valueAt(rs, row, field);
            const std::optional<QString>& textFormat = m_insert.textFormats.at(i);
            statement += textFormat ? insertTextValue(value, *textFormat) : insertValue(value, m_fields.at(field).type);
        }
        statement += QLatin1String(" )");
        // A text with a line ending in ";" would end the statement there: a "/" line ends it instead.
        m_buffer += Module1::sqlPlusEndsEarly(statement)
            ? Module1::sqlPlusWrapped(statement + crlf + u'/', Module1::noStatementTerminator)
            : statement + u';';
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
    if (m_options.format == ExportFormat::InsertStatements) {
        for (auto setting = std::crbegin(scriptSettings); setting != std::crend(scriptSettings); ++setting)
            m_buffer += Module1::sqlPlusSetLine(setting->name, setting->after) + crlf;
    }
    flush();
    if (!m_file.flush())
        throw std::runtime_error(QStringLiteral("The export file %1 cannot be written: %2")
                                     .arg(m_file.fileName(), m_file.errorString())
                                     .toStdString());
    m_file.close();
}

// --- workbook

struct WorkbookExportWriter::Book {
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* dateTimeFormat = nullptr;
    lxw_format* dateFormat = nullptr;
    lxw_format* timeFormat = nullptr;
    lxw_format* headerFormat = nullptr;
    QList<db::FieldInfo> fields;

    ~Book()
    {
        if (workbook)
            workbook_close(workbook);
    }
};

namespace {

void check(lxw_error code)
{
    if (code != LXW_NO_ERROR)
        throw std::runtime_error(std::string("The spreadsheet could not be written: ") + lxw_strerror(code));
}

lxw_datetime toLxw(const QDate& date, const QTime& time)
{
    lxw_datetime result{};
    if (date.isValid()) {
        result.year = date.year();
        result.month = date.month();
        result.day = date.day();
    }
    result.hour = time.hour();
    result.min = time.minute();
    result.sec = time.second() + time.msec() / 1000.0;
    return result;
}

} // namespace

WorkbookExportWriter::WorkbookExportWriter() = default;
WorkbookExportWriter::~WorkbookExportWriter() = default;

void WorkbookExportWriter::open(const QString& path, const QList<db::FieldInfo>& fields)
{
    m_book = std::make_unique<Book>();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;   // rows go to disk as they are written
    m_book->workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!m_book->workbook)
        throw std::runtime_error("The spreadsheet could not be written: " + path.toStdString());
    m_book->sheet = workbook_add_worksheet(m_book->workbook, nullptr);
    if (!m_book->sheet)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    const auto numberFormat = [this](const char* pattern) {
        lxw_format* format = workbook_add_format(m_book->workbook);
        format_set_num_format(format, pattern);
        return format;
    };
    m_book->dateTimeFormat = numberFormat("yyyy-mm-dd hh:mm:ss");
    m_book->dateFormat = numberFormat("yyyy-mm-dd");
    m_book->timeFormat = numberFormat("hh:mm:ss");
    m_book->headerFormat = workbook_add_format(m_book->workbook);
    format_set_bold(m_book->headerFormat);
    m_book->fields = fields;
    for (int i = 0; i < fields.size(); ++i)
        check(worksheet_write_string(m_book->sheet, 0, lxw_col_t(i), fields.at(i).name.toUtf8().constData(),
                                     m_book->headerFormat));
}

void WorkbookExportWriter::writeRow(const db::Recordset& rs, qsizetype row)
{
    if (m_rows >= maxRows)
        throw std::runtime_error(QStringLiteral("A worksheet holds at most %L1 rows below its header; "
                                                "the export stopped there.")
                                     .arg(maxRows)
                                     .toStdString());
    const auto sheetRow = lxw_row_t(m_rows + 1);
    lxw_worksheet* sheet = m_book->sheet;
    for (int field = 0; field < m_book->fields.size(); ++field) {
        const QVariant& value = valueAt(rs, row, field);
        const auto col = lxw_col_t(field);
        if (db::isNull(value))
            continue;
        switch (value.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime stamp = value.toDateTime();
            lxw_datetime when = toLxw(stamp.date(), stamp.time());
            check(worksheet_write_datetime(sheet, sheetRow, col, &when, m_book->dateTimeFormat));
            continue;
        }
        case QMetaType::QDate: {
            lxw_datetime when = toLxw(value.toDate(), QTime(0, 0));
            check(worksheet_write_datetime(sheet, sheetRow, col, &when, m_book->dateFormat));
            continue;
        }
        case QMetaType::QTime: {
            lxw_datetime when = toLxw(QDate(), value.toTime());
            check(worksheet_write_datetime(sheet, sheetRow, col, &when, m_book->timeFormat));
            continue;
        }
        default:
            break;
        }
        if (isNumberValue(value)) {
            check(worksheet_write_number(sheet, sheetRow, col, value.toDouble(), nullptr));
            continue;
        }
        const QString text = exportValueText(value);
        // Numbers the driver hands over as text, as long as a spreadsheet's double keeps every digit.
        if (db::isNumericType(m_book->fields.at(field).type) && isNumberText(text) && text.size() <= 15) {
            check(worksheet_write_number(sheet, sheetRow, col, text.toDouble(), nullptr));
            continue;
        }
        check(worksheet_write_string(sheet, sheetRow, col, text.toUtf8().constData(), nullptr));
    }
    ++m_rows;
}

void WorkbookExportWriter::close()
{
    lxw_workbook* workbook = std::exchange(m_book->workbook, nullptr);
    check(workbook_close(workbook));
}

std::unique_ptr<ExportWriter> makeExportWriter(const TextExportOptions& options)
{
    if (options.format == ExportFormat::Workbook)
        return std::make_unique<WorkbookExportWriter>();
    return std::make_unique<TextExportWriter>(options);
}

} // namespace sqleditor
