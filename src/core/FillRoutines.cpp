// SPDX-License-Identifier: GPL-3.0-or-later
#include "FillRoutines.h"

#include "ErrorText.h"
#include "ValueText.h"

#include "db/Command.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QTextEdit>

namespace Module1 {

using Module1::showError;

namespace {

// Grids with one line per record and list views show this for NULL. Combos, lists, text boxes and
// the name/value grid use the empty default of valueText instead.
const QString nullCellText = QStringLiteral("NULL");
const QString closedMessage = QStringLiteral("Operation is not allowed when the object is closed.");
const QString noCurrentRecordMessage = QStringLiteral(
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
const QString itemNotFoundMessage = QStringLiteral(
    "Item cannot be found in the collection corresponding to the requested name or ordinal.");

// A twip is 1/1440 inch, so 1500 is slightly more than one inch.
constexpr int gridColumnTwips = 1500;
constexpr int numberedRowTwips = 1000;
constexpr int nameValueColumnTwips = 2000;
constexpr int nameValueWideTwips = 4000;

// The type stored in the QVariant decides, not its content: a number held as a QString is bound as
// VarChar. An invalid QVariant, which stands for NULL, also takes the default branch.
db::DataType bindType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return db::DataType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return db::DataType::BigInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return db::DataType::Double;
    case QMetaType::QDateTime:
        return db::DataType::DBTimeStamp;
    case QMetaType::QDate:
        return db::DataType::DBDate;
    case QMetaType::QByteArray:
        return db::DataType::VarBinary;
    default:
        return db::DataType::VarChar;
    }
}

// Sizes and heads a grid for c result columns behind `offset` blank fixed columns.
void shapeGrid(widgets::FlexGrid& grid, const db::Recordset& rs, qsizetype dataRows, int offset, bool captions)
{
    const int c = rs.fieldCount();
    // With 3 fields, an offset of 1 and 10 data rows the grid gets 4 columns and 11 rows, and
    // field 0 lands in column 1.
    grid.setCols(c + offset);
    grid.setRows(int(dataRows) + 1);
    grid.setFixedRows(1);
    grid.setFixedCols(offset);
    for (int i = 0; i < c; ++i) {
        grid.setColWidth(i + offset, gridColumnTwips);
        const QString& name = rs.field(i).name;
        grid.setTextMatrix(0, i + offset, captions ? captionOf(name) : name);
    }
}

void fillGridFromRs(widgets::FlexGrid& grid, db::Recordset& rs, bool numbered)
{
    try {
        // The pause lives inside the try block, so it has already ended when the handler shows the
        // error box.
        widgets::RedrawPause pause(grid);
        grid.clear();
        if (!rs.isOpen())
            throw db::Error(closedMessage);
        // All rows are needed before rowCount can size the grid; the fill loop below relies on
        // that size.
        rs.fetchAll();
        if (rs.rowCount() == 0)
            return;
        const int offset = numbered ? 1 : 0;
        // Field names appear here exactly as the server gives them, unlike popGridFromResult,
        // which passes them through captionOf.
        shapeGrid(grid, rs, rs.rowCount(), offset, false);
        const int c = rs.fieldCount();
        int row = 1;
        // Starts from the first record wherever the caller left the position. Grid row 0 is the
        // header, so record 0 goes to row 1.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++row) {
            for (int i = 0; i < c; ++i)
                grid.setTextMatrix(row, i + offset, valueText(rs.value(i), nullCellText));
            if (numbered)
                grid.setRowHeight(row, numberedRowTwips);
        }
    } catch (const std::exception& e) {
        showError(&grid, e);
    }
}

QStringList firstColumn(const db::Recordset& rs)
{
    QStringList texts;
    // Tested before the field count, so a result with neither rows nor fields gives an empty list
    // rather than an error.
    if (rs.rowCount() == 0)
        return texts;
    if (rs.fieldCount() == 0)
        throw db::Error(itemNotFoundMessage);
    texts.reserve(rs.rowCount());
    for (qsizetype r = 0; r < rs.rowCount(); ++r)
        texts.append(valueText(rs.value(r, 0)));
    return texts;
}

// The text of one column of the first row, or nothing when the query gave no row.
std::optional<QString> firstRowText(const QString& sql, const db::ConnectionPtr& conn, qint32 columnIndex,
                                    const BindValues& binds)
{
    const auto rs = openQuery(sql, conn, binds);
    if (rs->rowCount() == 0)
        return std::nullopt;
    // Checked after the row test: a bad index goes unnoticed when the query returns no row. With 2
    // fields, 0 and 1 are valid and 2 throws.
    if (columnIndex < 0 || columnIndex >= rs->fieldCount())
        throw db::Error(itemNotFoundMessage);
    return valueText(rs->value(0, columnIndex));
}

} // namespace

std::unique_ptr<db::Recordset> openQuery(const QString& sql, const db::ConnectionPtr& conn, const BindValues& binds)
{
    if (!conn)
        throw db::Error(closedMessage);
    std::unique_ptr<db::Recordset> rs;
    if (binds.isEmpty()) {
        rs = conn->openRecordset(sql);
    } else {
        db::Command command(conn);
        command.setCommandText(sql);
        addBindParameters(command, binds);
        rs = command.execute();
    }
    // Callers size their widgets from rowCount and read by row number, so the whole result must be
    // in before it is returned.
    rs->fetchAll();
    return rs;
}

void addBindParameters(db::Command& command, const BindValues& binds)
{
    for (const BindValue& bind : binds)
        command.addParameter(bind.name, bindType(bind.value), db::Direction::Input, 0, bind.value);
}

QString valueText(const QVariant& value, const QString& nullText)
{
    return db::isNull(value) ? nullText : displayText(value);
}

QString captionOf(const QString& fieldName)
{
    // Empty parts survive the split, so the number of blanks matches the underscores: "MAX__SIZE"
    // becomes "MAX", "", "SIZE" and then "Max  Size".
    QStringList words = QString(fieldName).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

void popGridFromSql(widgets::FlexGrid& grid, const QString& sql, const db::ConnectionPtr& conn,
                    const BindValues& binds)
{
    try {
        widgets::RedrawPause pause(grid);
        // Cleared before the query runs, so a failed statement leaves an empty grid instead of the
        // previous result. The temporary recordset lives until the fill call returns.
        grid.clear();
        // One statement: the grid takes its size from the rows that arrived.
        popGridFromResult(grid, *openQuery(sql, conn, binds));
    } catch (const std::exception& e) {
        showError(&grid, e);
    }
}

void popGridFromResult(widgets::FlexGrid& grid, const db::Recordset& rs)
{
    // Callers may come here directly with a finished result, so the pause and the clear are
    // repeated; from popGridFromSql this pause nests inside the outer one.
    widgets::RedrawPause pause(grid);
    grid.clear();
    const qsizetype rows = rs.rowCount();
    // No row: the header over one empty row.
    shapeGrid(grid, rs, rows == 0 ? 1 : rows, 0, true);
    const int c = rs.fieldCount();
    for (qsizetype r = 0; r < rows; ++r) {
        for (int i = 0; i < c; ++i)
            grid.setTextMatrix(int(r) + 1, i, valueText(rs.value(r, i), nullCellText));
    }
}

void popGridFromRs(widgets::FlexGrid& grid, db::Recordset& rs)
{
    fillGridFromRs(grid, rs, false);
}

void popGridFromRsNumbered(widgets::FlexGrid& grid, db::Recordset& rs)
{
    fillGridFromRs(grid, rs, true);
}

void popNameValueGrid(widgets::FlexGrid& grid, const QString& sql, const db::ConnectionPtr& conn,
                      const BindValues& binds)
{
    try {
        widgets::RedrawPause pause(grid);
        grid.clear();
        popNameValueGridFromResult(grid, *openQuery(sql, conn, binds));
    } catch (const std::exception& e) {
        showError(&grid, e);
    }
}

void popNameValueGridFromResult(widgets::FlexGrid& grid, const db::Recordset& rs)
{
    widgets::RedrawPause pause(grid);
    grid.clear();
    const int c = rs.fieldCount();
    // A grid that already has more than two columns keeps them.
    if (grid.cols() < 2)
        grid.setCols(2);
    grid.setRows(c + 1);
    grid.setColWidth(0, nameValueColumnTwips);
    grid.setColWidth(1, nameValueColumnTwips);
    // Text and bold type are set through the current cell, so the row and then each column must be
    // selected first.
    grid.setRow(0);
    for (const auto& [col, caption] : {std::pair{0, QStringLiteral("Name")}, std::pair{1, QStringLiteral("Value")}}) {
        grid.setCol(col);
        grid.setText(caption);
        grid.setCellFontBold(true);
    }
    for (int k = 1; k <= c; ++k) {
        grid.setTextMatrix(k, 0, captionOf(rs.field(k - 1).name));
        // Tested inside the loop, so an empty result has already put its first caption in row 1
        // when this throws. A result without fields never gets here and raises no error.
        if (rs.rowCount() == 0)
            throw db::Error(noCurrentRecordMessage);
        grid.setTextMatrix(k, 1, valueText(rs.value(0, k - 1)));
        // The value column is widened after the first value is written, so a result without a row
        // keeps the narrower width.
        if (k == 1)
            grid.setColWidth(1, nameValueWideTwips);
    }
}

void popListViewFromSql(widgets::ListView& listView, const QString& sql, const db::ConnectionPtr& conn,
                        const BindValues& binds)
{
    try {
        // Emptied ahead of the query, so after an error neither old items nor old headers remain.
        listView.clearItems();
        listView.clearColumnHeaders();
        popListViewFromResult(listView, *openQuery(sql, conn, binds));
    } catch (const std::exception& e) {
        showError(&listView, e);
    }
}

void popListViewFromResult(widgets::ListView& listView, const db::Recordset& rs)
{
    listView.clearItems();
    listView.clearColumnHeaders();
    const int c = rs.fieldCount();
    for (int i = 0; i < c; ++i)
        listView.addColumnHeader(rs.field(i).name);
    // Without a field there is no column 0 to read and reserve would get -1, so the loop is
    // skipped altogether.
    for (qsizetype r = 0; c > 0 && r < rs.rowCount(); ++r) {
        QStringList subItems;
        subItems.reserve(c - 1);
        for (int i = 1; i < c; ++i)
            subItems.append(valueText(rs.value(r, i), nullCellText));
        listView.addItem(valueText(rs.value(r, 0), nullCellText), subItems);
    }
    // Called once after the last item, because the items were added in the result's order.
    listView.applySort();
}

void popCombo(const QString& sql, QComboBox& combo, const db::ConnectionPtr& conn, const BindValues& binds)
{
    // Emptied before the query; if that throws, the old choices are gone and the caller gets the
    // exception.
    combo.clear();
    if (combo.isEditable())
        combo.clearEditText();
    const auto rs = openQuery(sql, conn, binds);
    combo.addItems(firstColumn(*rs));
}

void popList(const QString& sql, QListWidget& list, const db::ConnectionPtr& conn, const BindValues& binds)
{
    list.clear();
    const auto rs = openQuery(sql, conn, binds);
    list.addItems(firstColumn(*rs));
}

void setTextFromSql(QLineEdit& textBox, const QString& sql, const db::ConnectionPtr& conn, qint32 columnIndex,
                    const BindValues& binds)
{
    // No row and a NULL value differ: no row gives an empty optional and leaves the box alone,
    // while NULL gives an empty string that clears it.
    if (const auto text = firstRowText(sql, conn, columnIndex, binds))
        textBox.setText(*text);
}

void setTextFromSql(QTextEdit& textBox, const QString& sql, const db::ConnectionPtr& conn, qint32 columnIndex,
                    const BindValues& binds)
{
    // Plain text keeps markup in a database value visible as characters; setText could interpret
    // it as rich text.
    if (const auto text = firstRowText(sql, conn, columnIndex, binds))
        textBox.setPlainText(*text);
}

void clearListSelection(QListWidget& list)
{
    // Deselects the items but leaves the list's current item as it was.
    list.clearSelection();
}

} // namespace Module1
