// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/UserStatements.h"

#include "core/SqlRoutines.h"

#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace admin {

namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString identifiedBy(const QString& password)
{
    const QString trimmed = password.trimmed();
    if (trimmed.contains(QLatin1Char('"')))
        throw std::invalid_argument("A password may not contain a double quote (\").");
    return QStringLiteral("  IDENTIFIED BY  \"") + trimmed + QStringLiteral("\"  ");
}

QString stringLiteralBody(QString text)
{
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

// A system privilege is spelled in upper-case words ("CREATE ANY TABLE") and is never quoted.
QString systemPrivilege(const QString& name)
{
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

bool passwordsMatch(const QString& password, const QString& confirm)
{
    return password.trimmed() == confirm.trimmed();
}

QString alterUserStatement(const UserChanges& changes)
{
    QString sql = QStringLiteral("ALTER USER ") + Module1::quoteIdentifier(changes.name);
    switch (changes.identification) {
    case Identification::Password:
        if (!isBlank(changes.password))
            sql += identifiedBy(changes.password);
        break;
    case Identification::External:
        sql += QStringLiteral(" IDENTIFIED EXTERNALLY ");
        break;
    case Identification::Global:
        sql += QStringLiteral(" IDENTIFIED GLOBALLY AS '") + stringLiteralBody(changes.password) + QStringLiteral("' ");
        break;
    }
    if (!isBlank(changes.defaultTablespace))
        sql += QStringLiteral(" DEFAULT TABLESPACE ") + Module1::quoteIdentifier(changes.defaultTablespace) +
               QStringLiteral(" ");
    if (!isBlank(changes.temporaryTablespace))
        sql += QStringLiteral(" TEMPORARY TABLESPACE ") + Module1::quoteIdentifier(changes.temporaryTablespace) +
               QStringLiteral(" ");
    sql += changes.accountLocked ? QStringLiteral("  ACCOUNT LOCK ") : QStringLiteral("  ACCOUNT UNLOCK ");
    sql += changes.quotaClauses;
    if (changes.passwordExpire)
        sql += QStringLiteral(" PASSWORD EXPIRE ");
    return sql;
}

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
    return QStringLiteral("ALTER ROLE ") + Module1::quoteIdentifier(role) + clause;
}

QString quotaClauses(const QList<QuotaCell>& grid, const QHash<QString, QString>& dictionary)
{
    QString clauses = QStringLiteral(" ");
    for (const QuotaCell& cell : grid) {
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
            if (!kb)
                throw std::invalid_argument("Quota should be an integer value");
            clauses += QStringLiteral(" QUOTA ") + QString::number(*kb) + QStringLiteral(" K ") + on;
        }
    }
    return clauses;
}

std::optional<qint64> parseQuotaKb(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toLongLong();
}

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

} // namespace admin
