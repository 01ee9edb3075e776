// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace Module1 {

// What stands in a masked secret's place.
inline constexpr QLatin1String secretMask("********");

// The text with every secret it carries replaced by secretMask, and nothing else changed:
// - the password after IDENTIFIED BY [VALUES] (not EXTERNAL STORE) and the one after a REPLACE
//   or SET that follows it, where one stands (a word or a quoted name; not the '%' of a LIKE
//   pattern), also where dynamic SQL joins it on in literals, quoted by '"' or CHR(34);
// - a keystore's secret after WITH / ADD / UPDATE SECRET and MIGRATE USING;
// - the password of a login where a login stands: a CONNECT (or CONN) line, also RMAN's CONNECT
//   TARGET / CATALOG / AUXILIARY, as user/password[@db], user@db/password, user / password or
//   quoted whole; and the command line of a program that takes one (sqlplus, dgmgrl, expdp,
//   impdp, exp, imp, sqlldr, rman), by position, USERID= or RMAN's keywords. A password runs to
//   its blank or the line's end, whatever it holds, or to a ';' a command follows;
// - the literals of a PASSWORD => argument and of the third argument, given by position, of
//   CREATE_CREDENTIAL and SET_AUTHENTICATION.
// Blanks, line breaks and comments may stand between the words. What a literal, q-quote, quoted
// name or comment holds is read with the same rules, as dynamic SQL, a job's command line and
// commented-out lines carry secrets too. Where a comment left open swallows the rest of the text
// behind such a keyword, or a login's end cannot be told, everything from there to the end of
// that text or command is masked. A few passes over the text at most, however long it is.
QString maskSecrets(QStringView sql);

} // namespace Module1
