// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// Reading a stored program unit's CREATE text: which unit it is, where it starts, and the
// statement that goes to the server.
namespace plsql {

enum class UnitKind { None, Body, Package, Function, Procedure, Trigger, Type, TypeBody };

// A name found after a keyword: the text as written (an owner prefix split off), and where
// the written name starts and ends in the scanned text.
struct FoundName {
    QString name;   // empty when none was found
    QString owner;  // the text before the first '.', empty when the name has no owner
    qsizetype start = -1;
    qsizetype end = -1;

    bool found() const { return !name.isEmpty(); }
};

// The word that follows the keyword (compared in any letter case) as the next word. Words are
// separated by TAB, CR, LF, blank, "-", "/", "*", "(" and comments, whose words do not count;
// blanks between the two do not count either.
// A name at the very end of the text, with no separator after it, is not taken.
FoundName nameAfterKeyword(QStringView text, QStringView keyword, qsizetype from = 0);

struct UnitId {
    UnitKind kind = UnitKind::None;
    FoundName name;
};

// The unit a CREATE text defines: the first of the unit keywords, from the first CREATE on
// (from the start when there is none), that is followed by a name. "PACKAGE BODY" is Body,
// "TYPE BODY" TypeBody. Linear in the text's length.
UnitId detectUnit(QStringView text);

// "BODY", "PACKAGE", ...; empty for None and TypeBody.
QString kindKeyword(UnitKind kind);
// The object type ALL_OBJECTS files the unit under: "PACKAGE BODY", "PACKAGE", ...
QString objectTypeOf(UnitKind kind);

// The number of lines above the line that holds the first whole word CREATE of the code (any
// case; not in a comment or literal); 0 when it is on the first line or absent.
int CurrentLineForCreate(QStringView text);

// Every CR LF and every lone CR as one LF.
QString toLineFeeds(QString text);

// The text without a last line that holds only "/" (the SQL*Plus run command) and what
// follows it, when only blanks follow.
QString withoutRunSlash(const QString& text);

// A dictionary name as stored: quoted names keep their letters, others are upper-cased.
QString dictionaryName(const QString& written);

} // namespace plsql
