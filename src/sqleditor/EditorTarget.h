// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

class QWidget;

// The editors that pickers and popups write names into: a code editor, or a rich-text box
// of the rich-text PL/SQL editor, where inserted names show in orange.
namespace sqleditor {

inline const QColor insertedNameColor{255, 140, 0};

enum class ColourAfter { Inserted, Black };

// Puts `text` at the target's caret in place of its selection. In a rich-text box the text is
// orange and what is typed next stays orange or turns black. False when the target is no
// editor (or is gone); nothing is written then.
bool insertIntoTarget(QWidget* target, const QString& text, ColourAfter after);

// Drops the target's selection and leaves the caret where the selection ended; the text stays.
void dropSelection(QWidget* target);

// Where a popup for the target's caret opens: under the caret line, in screen coordinates.
QPoint popupPositionAtCaret(QWidget* target);

} // namespace sqleditor
