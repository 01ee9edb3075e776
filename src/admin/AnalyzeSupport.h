// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/WaitCursor.h"

#include <QString>
#include <QStringView>

#include <exception>

class QWidget;

namespace admin::analyze {

// Holds the wait cursor for a scope; leaving it, by any path, brings back the pointer that
// was showing before.
using WaitCursor = widgets::WaitCursor;

// The error box: the failure's description alone, OK, the program's title.
void showErrorBox(QWidget* parent, const std::exception& error);

// One Oracle identifier as typed into a statement: plain (a letter, then letters, digits,
// "_", "$", "#") or in double quotes with no double quote inside.
bool isOracleIdentifier(QStringView text);
// One identifier, or two joined by a dot ("SCOTT.EMP").
bool isQualifiedName(QStringView text);
// A sample percentage: digits with at most one decimal point.
bool isSampleNumber(QStringView text);

} // namespace admin::analyze
