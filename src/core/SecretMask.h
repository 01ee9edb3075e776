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
// - a keystore's secret after WITH / ADD / UPDATE SECRET and MIGRATE USING, in an ADMINISTER
//   KEY MANAGEMENT statement;
// - the password of a login where a login stands: a CONNECT (or CONN) line, also RMAN's CONNECT
//   TARGET / CATALOG / AUXILIARY, as user/password[@db], user@db/password, user / password or
//   quoted whole; and the command line of a program that takes one (sqlplus, dgmgrl, expdp,
//   impdp, exp, imp, sqlldr, rman, tkprof), by position, as KEYWORD= (USERID=, EXPLAIN=, RMAN's
//   keywords) or behind RMAN's keywords. A login's user is a quoted name or a word that begins
//   with a letter ("3/4" is none). A password runs to its blank or the line's end, whatever it
//   holds ('=' too), or to a ';' a command follows or that ends it;
// - the secrets of the programs that keep passwords: orapwd's PASSWORD=, mkstore's
//   -createCredential and -createEntry, orapki's -pwd, Data Pump's ENCRYPTION_PASSWORD=;
// - the literals of a PASSWORD => argument and of the password argument, given by position, of
//   CREATE_CREDENTIAL, SET_AUTHENTICATION and UTL_SMTP.AUTH.
// Blanks, line breaks and comments may stand between the words. In code, a program's command
// line stands only on a line that a HOST, '!' or '$', a program's name or path (quoted or not),
// REMARK or PROMPT begins at the start of a statement; elsewhere its name is a function, a
// column, a variable or a table. What a literal, q-quote, quoted name or comment holds
// is data, read with the same rules, a program's name wherever it stands, as dynamic SQL, a
// job's command line and commented-out lines carry secrets too; a text without a letter holds
// none. Where a comment left open swallows the rest of the text behind such a keyword, or
// a login's end cannot be told, everything from there to the end of that text or command is
// masked. A few passes over the text at most, however long it is.
QString maskSecrets(QStringView sql);

// The first `length` characters of maskSecrets(sql), the text read only as far as they need.
QString maskedStart(QStringView sql, qsizetype length);

// How many characters maskSecrets(sql), or maskedStart(sql, length) where a length is given,
// reads, counting each time it reads one again: the work it does. It grows as the text does and
// no faster, however the text nests its comments, literals and quotes; for a start, as far as
// the start needs.
qsizetype maskingWork(QStringView sql, qsizetype length = -1);

} // namespace Module1
