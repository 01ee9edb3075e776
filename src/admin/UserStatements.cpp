// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/UserStatements.h"

#include "core/SqlRoutines.h"

#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace admin {

namespace {

// Null, empty and all-space texts count alike as blank, which the statement builders take as
// "nothing entered".
bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Trims the password just as passwordsMatch does, so what was compared is what is set. The spaces
// around the clause separate it from the role name in alterRoleStatement; alterUserStatement trims
// them off.
QString identifiedBy(const QString& password)
{
    const QString trimmed = password.trimmed();
    // A double quote would end the quoted password early, and the rest would be read as SQL.
    if (trimmed.contains(QLatin1Char('"')))
        throw std::invalid_argument("A password may not contain a double quote (\").");
    return QStringLiteral("  IDENTIFIED BY  \"") + trimmed + QStringLiteral("\"  ");
}

// Doubles each single quote for use inside a literal: O'Hara becomes O''Hara. The text is taken by
// value, so the caller's string stays as it was.
QString stringLiteralBody(QString text)
{
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

// A system privilege is spelled in upper-case words ("CREATE ANY TABLE") and is never quoted.
QString systemPrivilege(const QString& name)
{
    // The name enters the statement unquoted, so this pattern decides what may get there: "create
    // table" in lower case or a name with a semicolon throws.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]+( [A-Z]+)*$"));
    if (!pattern.match(name).hasMatch())
        throw std::invalid_argument(("Not a system privilege: " + name).toStdString());
    return name;
}

QString grantable(GrantKind kind, const QString& name)
{
    return kind == GrantKind::Role ? Module1::quoteIdentifier(name) : systemPrivilege(name);
}

} // namespace

// Two blank entries match as well; alterUserStatement then adds no password clause.
bool passwordsMatch(const QString& password, const QString& confirm)
{
    return password.trimmed() == confirm.trimmed();
}

void readAccountStatus(const QString& accountStatus, UserState& state)
{
    const QString status = accountStatus.trimmed().toUpper();
    // A substring test, so that "LOCKED(TIMED)" and "EXPIRED & LOCKED" count as locked too.
    state.accountLocked = status.contains(QLatin1String("LOCKED"));
    // The bracket in the last class keeps "EXPIRED(GRACE)" out, as the password still works during
    // the grace period. "EXPIRED & LOCKED" matches, because a space follows the word.
    static const QRegularExpression expired(QStringLiteral("(^|[^A-Z])EXPIRED($|[^(A-Z])"));
    state.passwordExpired = expired.match(status).hasMatch();
}

Identification identificationOf(const QString& authenticationType, const QString& passwordColumn)
{
    // The password column is read only when the authentication type is empty; there too, EXTERNAL
    // or GLOBAL names the method, and any other value means a password.
    const QString type = (authenticationType.isEmpty() ? passwordColumn : authenticationType).trimmed().toUpper();
    if (type == QLatin1String("EXTERNAL"))
        return Identification::External;
    if (type == QLatin1String("GLOBAL"))
        return Identification::Global;
    return Identification::Password;
}

// Compares the loaded state with the wanted one and writes a clause for each difference. Bad
// input, such as a double quote in the password, throws before any statement is returned.
QString alterUserStatement(const UserChanges& changes)
{
    const UserState& was = changes.loaded;
    const UserState& now = changes.wanted;
    QStringList clauses;
    switch (now.identification) {
    case Identification::Password:
        if (!isBlank(changes.password))
            clauses << identifiedBy(changes.password).trimmed();
        break;
    case Identification::External:
        if (was.identification != Identification::External)
            clauses << QStringLiteral("IDENTIFIED EXTERNALLY");
        break;
    case Identification::Global:
        // For a global user the password field carries the external name, which goes into a
        // single-quoted literal. A user who is already global gets the clause only when a name was
        // entered.
        if (was.identification != Identification::Global || !isBlank(changes.password))
            clauses << QStringLiteral("IDENTIFIED GLOBALLY AS '") + stringLiteralBody(changes.password)
                    + QLatin1Char('\'');
        break;
    }
    // A blank tablespace means none was chosen and leaves the user's own in place.
    if (!isBlank(now.defaultTablespace) && now.defaultTablespace != was.defaultTablespace)
        clauses << QStringLiteral("DEFAULT TABLESPACE ") + Module1::quoteIdentifier(now.defaultTablespace);
    if (!isBlank(now.temporaryTablespace) && now.temporaryTablespace != was.temporaryTablespace)
        clauses << QStringLiteral("TEMPORARY TABLESPACE ") + Module1::quoteIdentifier(now.temporaryTablespace);
    if (now.accountLocked != was.accountLocked)
        clauses << (now.accountLocked ? QStringLiteral("ACCOUNT LOCK") : QStringLiteral("ACCOUNT UNLOCK"));
    // quotaClauses returns a single space when no quota changed, hence the blank test rather than
    // isEmpty.
    if (!isBlank(changes.quotaClauses))
        clauses << changes.quotaClauses.trimmed();
    // Expiry can only be switched on here; ALTER USER has no clause that lifts it, short of
    // setting a password.
    if (now.passwordExpired && !was.passwordExpired)
        clauses << QStringLiteral("PASSWORD EXPIRE");
    // An empty result tells the caller there is nothing to run.
    if (clauses.isEmpty())
        return {};
    return QStringLiteral("ALTER USER ") + Module1::quoteIdentifier(changes.name) + QLatin1Char(' ')
        + clauses.join(QLatin1Char(' '));
}

// No loaded state is passed in, so external and global always give a statement, even if the role
// is already identified that way. A blank password gives an empty string.
QString alterRoleStatement(const QString& role, Identification identification, const QString& password)
{
    QString clause;
    switch (identification) {
    case Identification::Password:
        if (!isBlank(password))
            clause = identifiedBy(password);
        break;
    case Identification::External:
        clause = QStringLiteral(" IDENTIFIED EXTERNALLY ");
        break;
    case Identification::Global:
        clause = QStringLiteral(" IDENTIFIED GLOBALLY ");
        break;
    }
    if (clause.isEmpty())
        return {};
    // No space is added after the name, since each clause begins with its own.
    return QStringLiteral("ALTER ROLE ") + Module1::quoteIdentifier(role) + clause;
}

QString quotaClauses(const QList<QuotaCell>& grid, const QHash<QString, QString>& dictionary)
{
    QString clauses = QStringLiteral(" ");
    for (const QuotaCell& cell : grid) {
        // The comparison is by text, and a tablespace missing from the dictionary counts as
        // "NULL". A cell of "NULL" there is skipped, while "2048" against a stored "1024" gives a
        // QUOTA 2048 K clause.
        if (cell.quota == dictionary.value(cell.tablespace, QStringLiteral("NULL")))
            continue;
        const QString on = QStringLiteral(" ON ") + Module1::quoteIdentifier(cell.tablespace) + QStringLiteral(" ");
        if (cell.quota == QLatin1String("UNLIMITED")) {
            clauses += QStringLiteral(" QUOTA UNLIMITED") + on;
        } else if (cell.quota == QLatin1String("NULL")) {
            // "None": the user's quota there is taken away.
            clauses += QStringLiteral(" QUOTA 0") + on;
        } else {
            const std::optional<qint64> kb = parseQuotaKb(cell.quota);
            // One bad cell throws away the clauses already gathered, so a partly applied grid is
            // never returned.
            if (!kb)
                throw std::invalid_argument("Quota should be an integer value");
            clauses += QStringLiteral(" QUOTA ") + QString::number(*kb) + QStringLiteral(" K ") + on;
        }
    }
    return clauses;
}

std::optional<qint64> parseQuotaKb(const QString& text)
{
    // Fifteen digits at most stay well within qint64, so the conversion below cannot overflow.
    // Signs, decimals and an empty text give nullopt; "0" is a valid quota.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toLongLong();
}

// Takes the difference both ways: with A and B checked and B and C granted, A is granted, C is
// revoked and B is left alone. The sets serve the lookups, while the loops run over the lists to
// keep their order, grants first.
QStringList grantStatements(GrantKind kind, const QStringList& checked, const QStringList& granted,
                            const QString& grantee)
{
    const QString to = Module1::quoteIdentifier(grantee);
    const QSet<QString> grantedSet(granted.cbegin(), granted.cend());
    const QSet<QString> checkedSet(checked.cbegin(), checked.cend());
    QStringList statements;
    for (const QString& item : checked) {
        if (!grantedSet.contains(item))
            statements << QStringLiteral("GRANT ") + grantable(kind, item) + QStringLiteral(" TO ") + to;
    }
    for (const QString& item : granted) {
        if (!checkedSet.contains(item))
            statements << QStringLiteral(" REVOKE ") + grantable(kind, item) + QStringLiteral(" FROM ") + to;
    }
    return statements;
}

QStringList roleStatements(const QStringList& roles, const QHash<QString, RoleGrant>& loaded,
                           const QHash<QString, RoleGrant>& wanted, const QString& grantee)
{
    const QString to = QStringLiteral(" TO ") + Module1::quoteIdentifier(grantee);
    const QString from = QStringLiteral(" FROM ") + Module1::quoteIdentifier(grantee);
    QStringList statements;
    for (const QString& role : roles) {
        // A role missing from either map reads as a default-constructed RoleGrant. Only names in
        // `roles` are looked at, whatever else the maps hold.
        const RoleGrant was = loaded.value(role);
        RoleGrant now = wanted.value(role);
        now.granted = now.granted || now.admin;   // ADMIN OPTION comes with the role
        if (now == was)
            continue;
        const QString name = Module1::quoteIdentifier(role);
        if (!now.granted) {
            statements << QStringLiteral("REVOKE ") + name + from;
        } else if (now.admin && !was.admin) {
            // Serves both a new role and one already held without the option, since Oracle adds
            // the option to an existing grant.
            statements << QStringLiteral("GRANT ") + name + to + QStringLiteral(" WITH ADMIN OPTION");
        } else if (!was.granted) {
            statements << QStringLiteral("GRANT ") + name + to;
        } else {
            // Oracle takes ADMIN OPTION of a role away only with the role itself.
            statements << QStringLiteral("REVOKE ") + name + from << QStringLiteral("GRANT ") + name + to;
        }
    }
    return statements;
}

} // namespace admin
