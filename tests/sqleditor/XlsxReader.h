// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

namespace sqltest {

// One cell of a written worksheet as a spreadsheet program reads it.
struct SheetCell {
    enum class Kind { Number, Text };
    Kind kind = Kind::Text;
    QString value;   // the text, or the number as written in the sheet
    int style = 0;   // the cell's format index; dates carry one, plain numbers and text none
    // The text a spreadsheet program shows: value with every "_xHHHH_" read as U+HHHH.
    QString shown() const;
};

// The cells of the first worksheet of an .xlsx file by reference ("A1", "C12"); empty cells
// are absent. Throws std::runtime_error when the file is no readable workbook.
QHash<QString, SheetCell> readFirstSheet(const QString& path);

} // namespace sqltest
