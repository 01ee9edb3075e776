// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/WaitCursor.h"

#include "db/Connection.h"

#include <QString>

#include <exception>

class QWidget;

namespace admin {

// Holds the hourglass for a scope, so every way out restores the pointer.
using WaitCursor = widgets::WaitCursor;

// The error box: the failure's description, OK, the program's title.
void showErrorBox(QWidget* parent, const std::exception& error);

// An Oracle identifier as typed into an administration statement: a letter, then letters,
// digits, "_", "$" or "#", at most 30 characters; or one in double quotes without a quote inside.
bool isOracleIdentifier(const QString& name);
// A whole number without sign, blanks or decimals.
bool isWholeNumber(const QString& text);

} // namespace admin
