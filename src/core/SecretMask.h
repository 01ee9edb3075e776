// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace Module1 {

// What stands in a masked secret's place.
inline constexpr QLatin1String secretMask("********");

// The text with every secret it carries replaced by secretMask: the password after IDENTIFIED
// BY [VALUES] (not EXTERNAL STORE) and the one after a REPLACE or SET that follows it, a
// keystore's secret after WITH / ADD / UPDATE SECRET and MIGRATE USING, and the password of a
// CONNECT (or CONN) user/password[@db], which runs to its blank or the line's end whatever it
// holds. Blanks, line breaks and comments may stand between the words. What a literal, q-quote
// or comment holds is read with the same rules, as dynamic SQL and commented-out lines carry
// secrets too. Where a comment left open swallows the rest of the text behind such a keyword,
// everything from there on is masked. It may mask more than a secret, never less. A few passes
// over the text at most, however long it is.
QString maskSecrets(QStringView sql);

} // namespace Module1
