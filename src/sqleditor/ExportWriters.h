// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WindowInterfaces.h"

#include "db/Types.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace db {
class Recordset;
}

// The files an export writes: comma-separated, tab- or otherwise delimited text, INSERT
// statements and a spreadsheet workbook. Writers take rows one at a time, so a result of any
// size streams through them; counters are 64-bit.
namespace sqleditor {

enum class ExportFormat { Csv = 0, Workbook = 1, TabDelimited = 2, InsertStatements = 3, Delimited = 4 };

// A value as the text files write it, the same whatever the user's language: numbers as the
// grids show them, every digit written out ("100000000", not "1e+08"), dates as
// "yyyy-MM-dd HH:mm:ss" (a time of 00:00:00 included) with a stamp's whole fraction and, for a
// stamp with a time zone, its zone (" +05:30", " Europe/Vienna"), binary as hex. NULL gives an
// empty text.
QString exportValueText(const QVariant& value);

// Whether a stamp carries a time zone or an offset of its own (TIMESTAMP WITH TIME ZONE); one
// without is a wall clock.
bool isZoned(const QDateTime& stamp);

// Digits with an optional sign, point and exponent ("-12.50", "1e-5"): a number's text that may
// stand bare in SQL and that a spreadsheet may read as a number.
bool isNumberText(const QString& text);

// One field of a delimited line. Not trimmed; a value that holds any character of the
// delimiter, a double quote, a CR or an LF is enclosed in double quotes with its quotes
// doubled (RFC 4180).
// With quoteAll every value that is not NULL is enclosed (the CSV form).
void appendDelimitedField(QString& line, const db::CellView& value, const QString& delimiter, bool quoteAll);

// The parts of an INSERT statement that stay the same for every row of one export.
struct InsertTemplate {
    QString tableName;
    QStringList columns;     // as the statement names them
    QList<int> fieldIndexes; // the fields written, ROW# left out
    QList<std::optional<QString>> textFormats; // per written field: InsertColumn::textFormat
};
// Without `columns`, every field but ROW# under its own name through quoteIdentifier; with
// them, field i goes into columns[i] (the fields being those the columns name, in order). The
// table name stands as given (the caller's or the user's).
InsertTemplate insertTemplate(const QString& tableName, const QList<db::FieldInfo>& fields,
                              const QList<InsertColumn>& columns = {});
// A value the rows hold as to_char text, read back into its column's own type (through
// to_timestamp_tz when the format writes the time zone).
QString insertTextValue(const QVariant& value, const QString& format);
// A value of the VALUES list as the terms its SQL joins with "||" (a line of the file may break
// between them): numbers bare; binary floating values NUMBER cannot carry as Oracle's constants
// (BINARY_DOUBLE_NAN ...) or with their d/f suffix; dates through to_date (to_timestamp with a
// stamp's whole fraction, to_timestamp_tz with the offset of a stamp that has a zone; a signed
// year before year 1); binary through hextoraw; text quoted with quotes doubled, in pieces that
// fit a line, its control characters (line breaks) as chr(n), a text too long for a VARCHAR2
// as a CLOB; NULL as NULL.
QStringList insertValue(const QVariant& value, db::DataType type);

// Receives the rows of one export. open() creates the output at a path that the caller
// renames into place after close(); a writer that fails throws std::runtime_error.
class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    virtual void open(const QString& path, const QList<db::FieldInfo>& fields) = 0;
    virtual void writeRow(const db::Recordset& rs, qsizetype row) = 0;
    virtual void close() = 0;
    qint64 rowsWritten() const { return m_rows; }
    // Before open(): the writer's fields are these fields of the recordsets it is handed, in
    // this order (open() then gets their descriptions). Empty: every field.
    void setSourceFields(QList<int> fields) { m_sourceFields = std::move(fields); }

protected:
    // The value of the writer's field `field` in row `row` of `rs`.
    QVariant valueAt(const db::Recordset& rs, qsizetype row, int field) const;
    // The same value read in place.
    db::CellView cellAt(const db::Recordset& rs, qsizetype row, int field) const;

    qint64 m_rows = 0;

private:
    QList<int> m_sourceFields;
};

struct TextExportOptions {
    ExportFormat format = ExportFormat::Csv;
    QString delimiter;   // for ExportFormat::Delimited; trimmed unless it is blanks only
    QString tableName;   // for ExportFormat::InsertStatements
    QList<InsertColumn> insertColumns; // for ExportFormat::InsertStatements, see insertTemplate
};

// The four text files: UTF-8, each line (the last included) ending with CR LF. A delimited
// line is never empty (a row of one NULL field reads ""). The INSERT statements stand between
// SET lines that make SQL*Plus take "&" as text; each ends with ";" and takes as many lines as
// SQL*Plus needs (none longer than 2,499 bytes), no literal spanning two. A row with a BLOB
// longer than a RAW literal carries (2,000 bytes) is a PL/SQL block ended by a "/" line: its
// INSERT writes empty_blob() there and returns the locator, and the bytes are appended in
// pieces; an empty BLOB is empty_blob() too. More bytes for a column the server names no BLOB
// (a LONG RAW) fail the export, naming the row and column.
class TextExportWriter final : public ExportWriter {
public:
    explicit TextExportWriter(TextExportOptions options);
    void open(const QString& path, const QList<db::FieldInfo>& fields) override;
    void writeRow(const db::Recordset& rs, qsizetype row) override;
    void close() override;

private:
    void flush();

    TextExportOptions m_options;
    QString m_delimiter;
    QList<db::FieldInfo> m_fields;
    InsertTemplate m_insert;
    QFile m_file;
    QString m_buffer;
};

// A workbook whose first sheet holds the field names in row 1 and a row per record below:
// numbers as numbers, dates and times as dates, text as text, NULL as a blank cell. A value
// that no number or date cell holds exactly (more than 15 significant digits, NaN, infinities,
// a date before 1 March 1900 or after 9999, a fraction finer than milliseconds, a stamp with a
// time zone) is a text cell with the text the other exports write. A text longer than a cell
// holds fails the export, naming its row and column (Module1::writeSheetText).
class WorkbookExportWriter final : public ExportWriter {
public:
    WorkbookExportWriter();
    ~WorkbookExportWriter() override;
    void open(const QString& path, const QList<db::FieldInfo>& fields) override;
    void writeRow(const db::Recordset& rs, qsizetype row) override;
    void close() override;

    // A worksheet's last row is its 1,048,576th; the first holds the field names.
    static constexpr qint64 maxRows = 1048575;

private:
    struct Book;
    std::unique_ptr<Book> m_book;
};

std::unique_ptr<ExportWriter> makeExportWriter(const TextExportOptions& options);

} // namespace sqleditor
