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

// What the "General" tab shows of one user, as read or as the controls hold it.
struct UserState {
    Identification identification = Identification::Password;
    QString defaultTablespace;   // blank: none chosen
    QString temporaryTablespace; // blank: none chosen
    bool accountLocked = false;
    bool passwordExpired = false;
};

// The lock and expiry of an account from DBA_USERS.ACCOUNT_STATUS: any status naming LOCKED
// (LOCKED, LOCKED(TIMED), EXPIRED & LOCKED ...) is locked; EXPIRED (not EXPIRED(GRACE)) is expired.
void readAccountStatus(const QString& accountStatus, UserState& state);
// The identification from DBA_USERS.AUTHENTICATION_TYPE, or on servers without that column
// from its PASSWORD column ("EXTERNAL", "GLOBAL").
Identification identificationOf(const QString& authenticationType, const QString& passwordColumn);

struct UserChanges {
    QString name;
    UserState loaded;            // as read when the user was selected
    UserState wanted;            // as the controls hold it now
    QString password;            // the first password box (or the global identifier)
    QString quotaClauses;        // from quotaClauses(), begins with one blank
};

// The ALTER USER statement with a clause for each thing the user changed, and nothing for
// what is as it was read; empty when nothing changed. PASSWORD EXPIRE goes only when the
// user ticked it on an account that was not expired. The caller has checked the passwords
// with passwordsMatch.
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

// A role as the Roles tab shows it: granted at all, and with ADMIN OPTION.
struct RoleGrant {
    bool granted = false;
    bool admin = false;
    bool operator==(const RoleGrant&) const = default;
};

// The statements that take each role of `roles` (list order) from its `loaded` state to its
// `wanted` one; a role whose state did not change gets none, so nothing the user left alone is
// revoked. Ticking ADMIN OPTION grants the role with it; taking only ADMIN OPTION away revokes
// the role and grants it again without.
QStringList roleStatements(const QStringList& roles, const QHash<QString, RoleGrant>& loaded,
                           const QHash<QString, RoleGrant>& wanted, const QString& grantee);

} // namespace admin
