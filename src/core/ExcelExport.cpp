// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExcelExport.h"

#include "ErrorText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Module1 {

namespace {

DocumentOpener& opener()
{
    static DocumentOpener current;
    return current;
}

bool openDocument(const QUrl& url)
{
    const DocumentOpener& custom = opener();
    return custom ? custom(url) : QDesktopServices::openUrl(url);
}

class WriteError : public std::runtime_error {
public:
    explicit WriteError(lxw_error code)
        : std::runtime_error(std::string("The spreadsheet could not be written: ") + lxw_strerror(code))
    {
    }
};

void check(lxw_error code)
{
    if (code != LXW_NO_ERROR)
        throw WriteError(code);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A character the sheet holds as "_xHHHH_".
bool isEscaped(QChar c)
{
    return (c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
}

// Whether the "_" at `at` would start an "_xHHHH_" sequence in the written text (an "x" of
// either case, to be safe with every reader): the six characters after it are written as they
// are, but the last of them also ends the sequence when it is written as an escape itself.
bool startsEscape(QStringView text, qsizetype at)
{
    if (at + 6 >= text.size() || (text[at + 1] != u'x' && text[at + 1] != u'X'))
        return false;
    if (text[at + 6] != u'_' && !isEscaped(text[at + 6]))
        return false;
    return std::all_of(text.begin() + at + 2, text.begin() + at + 6, isHexDigit);
}

// Puts `written` into the inline-text cell the library has just made at `row`, `col` for a
// stand-in. The library refuses a text longer than a cell holds as it counts it, escapes
// included, though a spreadsheet program counts the characters they stand for.
void replaceCellText(lxw_worksheet* sheet, quint32 row, quint16 col, const QByteArray& written)
{
    lxw_cell* cell = sheet->optimize && sheet->array ? sheet->array[col] : nullptr;
    if (!cell || cell->type != INLINE_STRING_CELL || cell->row_num != row || cell->col_num != col)
        throw std::runtime_error("The spreadsheet could not be written: a long text found no cell.");
    char* copy = strdup(written.constData());
    if (!copy)
        throw WriteError(LXW_ERROR_MEMORY_MALLOC_FAILED);
    free(cell->u.string);
    cell->u.string = copy;
}

// The text the cell's XML holds for `text` (writeSheetText).
QString sheetText(QStringView text)
{
    QString written;
    written.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (isEscaped(c))
            written += QStringLiteral("_x%1_").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else if (c == u'_' && startsEscape(text, at))
            written += QLatin1StringView("_x005F_");
        else
            written += c;
    }
    return written;
}

} // namespace

void writeSheetText(lxw_worksheet* sheet, quint32 row, quint16 col, QStringView text, lxw_format* format,
                    const QString& column)
{
    // The cell holds the text, not the escapes the sheet writes for it.
    if (text.size() > sheetTextLimit) {
        const QLocale locale;
        throw std::runtime_error(QStringLiteral("Row %1, column %2: the text is longer than the %3 characters a "
                                                "spreadsheet cell holds. No workbook was written.")
                                     .arg(locale.toString(row), column, locale.toString(sheetTextLimit))
                                     .toStdString());
    }
    const QString written = sheetText(text);
    // Within the limit in UTF-16 units, the library (which counts code points) takes the written
    // text itself; beyond it, the cell it makes for a stand-in does.
    if (written.size() <= sheetTextLimit) {
        check(worksheet_write_string(sheet, row, col, written.toUtf8().constData(), format));
        return;
    }
    check(worksheet_write_string(sheet, row, col, "_", format));
    replaceCellText(sheet, row, col, written.toUtf8());
}

QString newWorkbookPath()
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tavik-export-XXXXXX.xlsx"));
    file.setAutoRemove(false);
    if (!file.open())
        throw std::runtime_error("The spreadsheet could not be written: " + file.errorString().toStdString());
    return file.fileName();
}

bool openSpreadsheet(const QString& path)
{
    return openDocument(QUrl::fromLocalFile(path));
}

namespace {

void writeWorkbook(const QString& path, const db::Recordset& rs)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;   // rows go to disk as they are written
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        throw std::runtime_error("The spreadsheet could not be written: " + path.toStdString());
    struct Closer {
        lxw_workbook* book;
        ~Closer()
        {
            if (book)
                workbook_close(book);
        }
    } closer{workbook};

    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet)
        throw WriteError(LXW_ERROR_MEMORY_MALLOC_FAILED);
    const int c = rs.fieldCount();
    for (int i = 0; i < c; ++i)
        writeSheetText(sheet, 0, lxw_col_t(i), rs.field(i).name, nullptr, rs.field(i).name);
    // Every value stays text, as the grids show it.
    for (qsizetype row = 0; row < rs.rowCount(); ++row) {
        for (int i = 0; i < c; ++i)
            writeSheetText(sheet, lxw_row_t(row + 1), lxw_col_t(i), valueText(rs.value(row, i)), nullptr,
                           rs.field(i).name);
    }
    closer.book = nullptr;
    check(workbook_close(workbook));
}

} // namespace

DocumentOpener setSpreadsheetOpener(DocumentOpener replacement)
{
    return std::exchange(opener(), std::move(replacement));
}

void exportSqlToExcel(const QString& sql, const db::ConnectionPtr& conn, const BindValues& binds, QWidget* parent)
{
    std::unique_ptr<db::Recordset> rs;
    try {
        rs = openQuery(sql, conn, binds);
    } catch (const std::exception& e) {
        Module1::showError(parent, e);
        return;
    }
    exportResultToExcel(*rs, parent);
}

void exportResultToExcel(const db::Recordset& rs, QWidget* parent)
{
    if (rs.rowCount() == 0)
        return;
    QString path;
    try {
        path = newWorkbookPath();
        writeWorkbook(path, rs);
    } catch (const std::exception& e) {
        if (!path.isEmpty())
            QFile::remove(path);
        Module1::showError(parent, e);
        return;
    }
    if (!openSpreadsheet(path))
        platform::ui::msgBox(parent, QStringLiteral("The spreadsheet could not be opened: ") + QDir::toNativeSeparators(path));
}

} // namespace Module1
