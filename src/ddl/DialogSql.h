// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace ddl {

// An input that cannot go into a statement. The dialog shows its message and runs nothing.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& message);
    QString message() const { return QString::fromStdString(what()); }
};

// A single-quoted SQL string literal of `value`, every ' doubled, so a typed value stays one
// literal.
QString sqlString(const QString& value);

// A password as IDENTIFIED BY takes it, in double quotes. Oracle's passwords cannot hold a
// double quote, so one is refused rather than escaped.
QString quotedPassword(const QString& password);

// How a name that is not in double quotes is read.
enum class NameCase {
    Typed,   // as Oracle reads an unquoted name: an ordinary identifier is taken in upper case
    Stored,  // as the dictionary stores it: exactly
};

// A name as it must stand in a statement, through quoteIdentifier. A name in double quotes is
// taken as it stands between them, a stored one as it stands, and a typed one as Oracle reads it
// unquoted: a letter of any script followed by letters, digits, _, $ and #, in upper case. Throws
// Refusal (naming `what` and the text) when the text cannot be a name: empty, holding a double
// quote or a line break, or over 128 characters, or, typed without double quotes, no ordinary
// identifier or a word Oracle reserves.
QString sqlName(const QString& text, const QString& what, NameCase reading = NameCase::Typed);

// The parts of a name between its dots (or other `separator`), those inside double quotes left
// alone; quotes stay.
QStringList nameParts(const QString& text, QChar separator = u'.');

// "owner.name" (or a name alone) with each part as sqlName gives it.
QString sqlQualifiedName(const QString& text, const QString& what, NameCase reading = NameCase::Typed);

// A comma-separated list of names, each as sqlName gives it, joined by ",".
QString sqlNameList(const QString& text, const QString& what);

// A whole number as typed, blanks around it dropped; a sign only where `signedNumber`.
// Throws Refusal naming `what` otherwise.
QString sqlInteger(const QString& text, const QString& what, bool signedNumber = false);

} // namespace ddl
