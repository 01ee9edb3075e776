// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The text transforms of the SQL and PL/SQL menu, applied to an editor's selection.
namespace shell {

// Puts "--" in front of every line of the text. A final line break ends the last line:
// the line after the selection stays as it is. An empty text becomes "--".
QString commentLines(const QString& text);

// Removes the "--" that starts a line (after blanks) and opens a comment there; a "--" after
// code on its line, or inside a literal or block comment, stays.
QString uncommentLines(const QString& text);

// The first letter of every word upper case, its other letters lower case; words are
// separated by white space.
QString properCase(const QString& text);

} // namespace shell
