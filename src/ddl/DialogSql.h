// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace ddl {

// A single-quoted SQL string literal of `value`, every ' doubled, so a typed value stays one
// literal.
QString sqlString(const QString& value);
// A password as the IDENTIFIED BY clause takes it: double-quoted, every " doubled, so the
// text cannot end the quoted part.
QString quotedPassword(const QString& password);

} // namespace ddl
