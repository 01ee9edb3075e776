// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The administration statements of the user and role manager, built from what its controls
// hold. Names go in as quoted identifiers; a value that cannot stand in a statement throws
// std::invalid_argument before anything is built.
namespace admin {

// The identification option buttons, in their order on the window.
enum class Identification { Password = 0, External = 1, Global = 2 };

// Whether the two password boxes agree once leading and trailing blanks are dropped.
bool passwordsMatch(const QString& password, const QString& confirm);

// What the "General" tab and the quota tab hold for one user.
struct UserChanges {
    QString name;
    Identification identification = Identification::Password;
    QString password;            // the first password box (or the global identifier)
    QString defaultTablespace;   // blank: no clause
    QString temporaryTablespace; // blank: no clause
    bool accountLocked = false;
    QString quotaClauses;        // from quotaClauses(), begins with one blank
    bool passwordExpire = false;
};

// The ALTER USER statement. The caller has checked the passwords with passwordsMatch.
QString alterUserStatement(const UserChanges& changes);
// The ALTER ROLE statement; empty when the controls give it no clause (nothing to run).
QString alterRoleStatement(const QString& role, Identification identification, const QString& password);

// One row of the quota grid: the tablespace and the quota cell as shown.
struct QuotaCell {
    QString tablespace;
    QString quota; // kilobytes, "UNLIMITED", or "NULL" for no quota
};

// The QUOTA clauses for the cells that differ from the dictionary's value of their tablespace
// (`dictionary`: tablespace name -> quota as the grid first showed it). Begins with one blank.
QString quotaClauses(const QList<QuotaCell>& grid, const QHash<QString, QString>& dictionary);

// A quota typed in kilobytes: a whole number from 0 up; nothing when the text is not one.
std::optional<qint64> parseQuotaKb(const QString& text);

enum class GrantKind { Role, SystemPrivilege };

// The GRANT and REVOKE statements that make `granted` equal to `checked`: a grant for each
// checked item not granted (in list order), then a revoke for each granted one not checked
// (in the dictionary's order).
QStringList grantStatements(GrantKind kind, const QStringList& checked, const QStringList& granted,
                            const QString& grantee);

} // namespace admin
