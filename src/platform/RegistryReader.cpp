// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegistryReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>

namespace modTBRegistry {
namespace {

// Brings the path to one form before matching: "software/oracle/home0/" becomes
// "software\oracle\home0" and matches, while a subkey with another name, or anything below HOMEn,
// does not.
bool isOracleKey(const QString& keyPath)
{
    static const QRegularExpression oracleKey(QStringLiteral(R"(^SOFTWARE\\ORACLE(\\HOME\d+)?$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString path = keyPath.trimmed();
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return oracleKey.match(path).hasMatch();
}

// The client settings that the environment carries; other value names have no source here.
constexpr std::array<const char*, 6> environmentValues{
    "ORACLE_HOME", "ORACLE_BASE", "ORACLE_SID", "TNS_ADMIN", "NLS_LANG", "SQLPATH",
};

} // namespace

QString readRegistryString(const QString& keyPath, const QString& valueName, Hive hive)
{
    Q_UNUSED(hive);
    if (!isOracleKey(keyPath))
        return {};
    // The table holds upper-case names, so the value name is matched in any case.
    const QString name = valueName.trimmed().toUpper();
    for (const char* variable : environmentValues) {
        // An unset variable and an empty one both give an empty string, the same answer as for an
        // unknown name.
        if (name == QLatin1String(variable))
            return qEnvironmentVariable(variable);
    }
    return {};
}

QString tnsNamesFile()
{
    const QString tnsAdmin = qEnvironmentVariable("TNS_ADMIN");
    // TNS_ADMIN decides as soon as it is set, whether or not the file exists there; ORACLE_HOME is
    // then not tried.
    if (!tnsAdmin.isEmpty())
        return tnsAdmin + QStringLiteral("/tnsnames.ora");
    const QString oracleHome = qEnvironmentVariable("ORACLE_HOME");
    if (!oracleHome.isEmpty())
        return oracleHome + QStringLiteral("/network/admin/tnsnames.ora");
    return {};
}

// Goes through the text once, character by character, switching between collecting names before
// "=" and skipping the value after it. For "A, B = (X = (Y = 1))" the names "A, B" are added at
// the first "="; the later ones lie inside the value and are ignored, and the last ")" brings the
// depth to 0, where names begin again.
QStringList parseTnsAliases(const QString& text)
{
    QStringList aliases;
    QSet<QString> seen;   // upper-case: names are not case-sensitive
    QString names;
    int depth = 0;
    bool inValue = false;      // after "=" of an entry
    bool valueHasList = false; // the value opened a parenthesis
    bool valueHasText = false; // a plain value (IFILE's path) has begun
    bool inComment = false;

    const auto addNames = [&aliases, &seen](const QString& list) {
        for (const QString& part : list.split(QLatin1Char(','))) {
            const QString alias = part.trimmed();
            // IFILE names another file to include, so it is not a service name. Empty parts come
            // from stray commas.
            if (alias.isEmpty() || alias.compare(QLatin1String("IFILE"), Qt::CaseInsensitive) == 0)
                continue;
            // The first spelling met is the one kept.
            if (!seen.contains(alias.toUpper())) {
                seen.insert(alias.toUpper());
                aliases.append(alias);
            }
        }
    };

    for (const QChar c : text) {
        if (inComment) {
            inComment = c != QLatin1Char('\n');
            // The newline that ends a comment goes on to the code below only where it can end a
            // plain value, as in "IFILE = /x # note". Elsewhere it has no meaning and is skipped.
            if (inComment || !inValue || valueHasList)
                continue;
        }
        if (c == QLatin1Char('#')) {
            inComment = true;
            continue;
        }
        if (!inValue) {
            if (c == QLatin1Char('=')) {
                addNames(names);
                names.clear();
                inValue = true;
                valueHasList = false;
                valueHasText = false;
            } else {
                names += c;
            }
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
            valueHasList = true;
        } else if (c == QLatin1Char(')')) {
            // Clamped so that a ")" before any "(" cannot make the depth negative and upset the
            // count for later entries.
            depth = std::max(0, depth - 1);
            inValue = depth > 0;
        } else if (!valueHasList && c == QLatin1Char('\n')) {
            // A newline before any value text keeps waiting, since the parenthesis often stands on
            // the line below "NAME =".
            inValue = !valueHasText;   // a plain value ends with its line
        } else if (!valueHasList && !c.isSpace()) {
            valueHasText = true;
        }
    }
    return aliases;
}

QStringList tnsAliases()
{
    const QString path = tnsNamesFile();
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An include is not followed: only names in this file's own text are returned.
    return parseTnsAliases(QString::fromUtf8(file.readAll()));
}

} // namespace modTBRegistry
