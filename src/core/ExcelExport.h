// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FillRoutines.h"

#include "db/Connection.h"

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;
struct lxw_format;
struct lxw_worksheet;

namespace Module1 {

// The most characters a spreadsheet cell's text holds, counted in UTF-16 units as spreadsheet
// programs count them (a character beyond U+FFFF takes two).
inline constexpr qsizetype sheetTextLimit = 32767;

// Writes `text` into a text cell of a worksheet written in constant-memory mode, so that a
// spreadsheet program reads back every character of it. Spreadsheet programs read "_xHHHH_" in
// a cell's text as the character U+HHHH, so the characters XML cannot carry (controls but tab
// and line feed; a carriage return, which XML readers would make a line feed; U+FFFE, U+FFFF)
// are written that way, and so is an "_" that would start such a sequence in the written text.
// A text longer than a cell holds (its escapes not counted) is refused with an error that
// names the row (sheet row `row` below the header row, which is the record's number as the
// user counts them) and `column`; so is any other failure.
void writeSheetText(lxw_worksheet* sheet, quint32 row, quint16 col, QStringView text, lxw_format* format,
                    const QString& column);

// Runs a query and opens its rows as a new spreadsheet: a header row of the field names, then
// every value as a text cell (NULL as an empty one). The workbook is written to a file in the
// temporary directory and stays there: it is the user's only copy, whether or not a program
// showed it. No row: nothing happens.
// Any failure (query, writing, opening) is shown.
void exportSqlToExcel(const QString& sql, const db::ConnectionPtr& conn, const BindValues& binds = {},
                      QWidget* parent = nullptr);

// The same for rows already fetched (all of them, in the result's order).
void exportResultToExcel(const db::Recordset& rs, QWidget* parent = nullptr);
// A unique, still empty .xlsx path in the temporary directory ("tavik-export-XXXXXX.xlsx").
QString newWorkbookPath();
// Opens a written workbook with the program that shows spreadsheets; false when that failed.
bool openSpreadsheet(const QString& path);

// How a written workbook is opened; by default the desktop's program for the file type.
using DocumentOpener = std::function<bool(const QUrl&)>;
// Installs another opener (tests) and returns the one in force; an empty one restores the default.
DocumentOpener setSpreadsheetOpener(DocumentOpener opener);

} // namespace Module1
