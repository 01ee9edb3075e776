// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportWriters.h"

#include "core/ExcelExport.h"
#include "db/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace sqleditor {

struct WorkbookExportWriter::Book {
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* dateTimeFormat = nullptr;
    lxw_format* dateTimeMsFormat = nullptr;
    lxw_format* dateFormat = nullptr;
    lxw_format* timeFormat = nullptr;
    lxw_format* headerFormat = nullptr;
    QList<db::FieldInfo> fields;

    void writeCell(lxw_row_t row, lxw_col_t col, const QVariant& value);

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

// A spreadsheet keeps a number to 15 significant digits (the sheet's XML writes 16), between
// about 2.2e-308 and 1e308: a number cell holds a value when its 15 digits read back as it.
bool numberCellHolds(double value)
{
    const double magnitude = std::abs(value);
    if (!std::isfinite(value) || (magnitude != 0 && magnitude < std::numeric_limits<double>::min())
        || magnitude > 9.99999999999999e307)
        return false;
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 15);
    double readBack = 0;
    std::from_chars(text, written.ptr, readBack);
    return readBack == value;
}

bool numberCellHolds(qint64 value)
{
    const double number = double(value);
    return std::abs(number) < 0x1p63 && qint64(number) == value && numberCellHolds(number);
}

bool numberCellHolds(quint64 value)
{
    const double number = double(value);
    return number < 0x1p64 && quint64(number) == value && numberCellHolds(number);
}

// The significant digits of a number's text (isNumberText): its digits before any exponent,
// without the zeros in front of the first other digit and after the last.
qsizetype significantDigits(QStringView text)
{
    const qsizetype exponent = text.indexOf(u'e', 0, Qt::CaseInsensitive);
    QString digits;
    for (const QChar c : exponent < 0 ? text : text.first(exponent)) {
        if (c.isDigit() && (c != u'0' || !digits.isEmpty()))
            digits += c;
    }
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return digits.size();
}

bool numberCellHolds(QStringView text)
{
    return significantDigits(text) <= 15 && numberCellHolds(text.toDouble());
}

// Spreadsheet programs agree on the day a serial number means from 1 March 1900 (they part over
// 1900's leap day, which only one of them counts) to 31 December 9999, their last day.
bool dateCellHolds(const QDate& date)
{
    return date >= QDate(1900, 3, 1) && date <= QDate(9999, 12, 31);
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
    m_book->dateTimeMsFormat = numberFormat("yyyy-mm-dd hh:mm:ss.000");
    m_book->dateFormat = numberFormat("yyyy-mm-dd");
    m_book->timeFormat = numberFormat("hh:mm:ss");
    m_book->headerFormat = workbook_add_format(m_book->workbook);
    format_set_bold(m_book->headerFormat);
    m_book->fields = fields;
    for (int i = 0; i < fields.size(); ++i)
        Module1::writeSheetText(m_book->sheet, 0, lxw_col_t(i), fields.at(i).name, m_book->headerFormat,
                                fields.at(i).name);
}

void WorkbookExportWriter::writeRow(const db::Recordset& rs, qsizetype row)
{
    if (m_rows >= maxRows)
        throw std::runtime_error(QStringLiteral("A worksheet holds at most %L1 rows below its header; "
                                                "the export stopped there.")
                                     .arg(maxRows)
                                     .toStdString());
    const auto sheetRow = lxw_row_t(m_rows + 1);
    for (int field = 0; field < m_book->fields.size(); ++field) {
        const QVariant& value = valueAt(rs, row, field);
        if (!db::isNull(value))
            m_book->writeCell(sheetRow, lxw_col_t(field), value);
    }
    ++m_rows;
}

void WorkbookExportWriter::Book::writeCell(lxw_row_t row, lxw_col_t col, const QVariant& value)
{
    const auto writeDate = [&](const QDate& date, const QTime& time, lxw_format* format) {
        lxw_datetime when = toLxw(date, time);
        check(worksheet_write_datetime(sheet, row, col, &when, format));
    };
    const auto writeNumber = [&](double number) { check(worksheet_write_number(sheet, row, col, number, nullptr)); };
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        // A date cell has no zone: a stamp with one keeps it as text.
        const QDateTime stamp = value.toDateTime();
        if (!isZoned(stamp) && dateCellHolds(stamp.date()))
            return writeDate(stamp.date(), stamp.time(),
                             stamp.time().msec() ? dateTimeMsFormat : dateTimeFormat);
        break;
    }
    case QMetaType::QDate:
        if (dateCellHolds(value.toDate()))
            return writeDate(value.toDate(), QTime(0, 0), dateFormat);
        break;
    case QMetaType::QTime:
        return writeDate(QDate(), value.toTime(), timeFormat);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        if (numberCellHolds(value.toLongLong()))
            return writeNumber(value.toDouble());
        break;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        if (numberCellHolds(value.toULongLong()))
            return writeNumber(value.toDouble());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        if (numberCellHolds(value.toDouble()))
            return writeNumber(value.toDouble());
        break;
    default:
        break;
    }
    // Any other value, and one that no number or date cell holds exactly, is its text.
    const QString text = exportValueText(value);
    // Numbers the driver hands over as text, when a number cell keeps every digit.
    if (db::isNumericType(fields.at(col).type) && isNumberText(text) && numberCellHolds(text))
        return writeNumber(text.toDouble());
    // The sheet's rows below the header are the records, so row is the record's number.
    Module1::writeSheetText(sheet, row, col, text, nullptr, fields.at(col).name);
}

void WorkbookExportWriter::close()
{
    lxw_workbook* workbook = std::exchange(m_book->workbook, nullptr);
    check(workbook_close(workbook));
}

} // namespace sqleditor
