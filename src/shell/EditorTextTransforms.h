// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The text transforms of the SQL and PL/SQL menu, applied to an editor's selection.
namespace shell {

// Puts "--" in front of every line of the text. A final line break ends the last line:
// the line after the selection stays as it is. An empty text becomes "--".
QString commentLines(const QString& text);

// Removes the "--" markers of the text, every one of them outside string literals and
// quoted identifiers ("---" becomes "-"). A literal ends with its line at the latest, so an
// apostrophe in comment text cannot hide the markers of the lines below.
QString uncommentLines(const QString& text);

// The first letter of every word upper case, its other letters lower case; words are
// separated by white space.
QString properCase(const QString& text);

} // namespace shell
