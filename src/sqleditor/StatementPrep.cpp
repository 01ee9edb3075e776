// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/StatementPrep.h"

#include "db/SqlLexer.h"

#include <QRegularExpression>
#include <QSet>

namespace sqleditor {

const QString ignoreBindType = QStringLiteral("Ignore-Not Bind Variable");

const QStringList& bindDataTypes()
{
    static const QStringList types{
        QStringLiteral("Date: DD-MON-YY"),  QStringLiteral("Date: DD-MON-YYYY"),
        QStringLiteral("Date: DD-MON-YYYY hh24:mi:ss"), QStringLiteral("Date: MM/DD/YYYY"),
        QStringLiteral("Date: YYYY-MM-DD"), ignoreBindType,
        QStringLiteral("Number"),           QStringLiteral("String"),
    };
    return types;
}

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// One variable marker in code: where it starts, where its name starts and ends.
struct Marker {
    qsizetype start = 0;
    qsizetype nameStart = 0;
    qsizetype nameEnd = 0;
};

// Every marker with a name, in text order, outside literals, quoted names and comments.
QList<Marker> findMarkers(const QString& sql, QChar marker)
{
    QList<Marker> found;
    db::SqlLexer lexer(sql);
    db::SqlSpan span;
    while (lexer.next(span)) {
        if (span.kind != db::SqlSpan::Kind::Code)
            continue;
        qsizetype i = span.start;
        while (i < span.end()) {
            if (sql.at(i) != marker) {
                ++i;
                continue;
            }
            Marker m{i, i + 1, i + 1};
            // "&&name" is one marker; ":=" and "::" are no markers at all.
            while (m.nameStart < span.end() && sql.at(m.nameStart) == marker)
                ++m.nameStart;
            m.nameEnd = m.nameStart;
            while (m.nameEnd < span.end() && isNameChar(sql.at(m.nameEnd)))
                ++m.nameEnd;
            if (m.nameEnd > m.nameStart)
                found.append(m);
            i = std::max(m.nameEnd, i + 1);
        }
    }
    return found;
}

// The text with surrounding blanks, tabs and line breaks removed, then its first six letters.
QString leadingWord(const QString& sql)
{
    return sql.trimmed().left(6).toUpper();
}

} // namespace

QStringList scanVariables(const QString& sql, QChar marker)
{
    QStringList names;
    for (const Marker& m : findMarkers(sql, marker))
        names.append(sql.mid(m.nameStart, m.nameEnd - m.nameStart));
    return names;
}

void reconcileVariables(VarTable& table, const QStringList& names)
{
    if (names.isEmpty())
        return;
    const QSet<QString> wanted(names.cbegin(), names.cend());
    table.removeIf([&wanted](const VarRow& row) { return !wanted.contains(row.name); });
    QSet<QString> present;
    for (const VarRow& row : std::as_const(table))
        present.insert(row.name);
    for (const QString& name : names) {
        if (!present.contains(name)) {
            table.append(VarRow{name, {}, {}});
            present.insert(name);
        }
    }
}

QString replaceVariable(const QString& sql, QChar marker, const QString& name, const QString& value)
{
    QString result;
    qsizetype copied = 0;
    for (const Marker& m : findMarkers(sql, marker)) {
        if (QStringView(sql).mid(m.nameStart, m.nameEnd - m.nameStart) != name)
            continue;
        result += QStringView(sql).mid(copied, m.start - copied);
        result += value;
        copied = m.nameEnd;
    }
    result += QStringView(sql).mid(copied);
    return result;
}

bool isChangeStatement(const QString& sql)
{
    static const QStringList words{QStringLiteral("CREATE"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                   QStringLiteral("DELETE")};
    return words.contains(leadingWord(sql));
}

bool isDdlStatement(const QString& sql)
{
    static const QRegularExpression ddl(
        QStringLiteral("^\\s*(CREATE|ALTER|DROP|TRUNCATE|GRANT|REVOKE|RENAME|COMMENT|ANALYZE|AUDIT|NOAUDIT|PURGE|"
                       "FLASHBACK|ASSOCIATE|DISASSOCIATE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

QString dmlVerb(const QString& sql)
{
    const QString word = leadingWord(sql);
    if (word == QLatin1String("DELETE"))
        return QStringLiteral("deleted");
    if (word == QLatin1String("INSERT"))
        return QStringLiteral("inserted");
    if (word == QLatin1String("UPDATE"))
        return QStringLiteral("updated");
    return {};
}

QString doubleQuotes(const QString& text)
{
    QString result = text;
    return result.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString bindExpression(const QString& name, const QString& datatype)
{
    const QString marker = QLatin1Char(':') + name;
    static const QLatin1String datePrefix("Date: ");
    if (!datatype.startsWith(datePrefix))
        return marker;
    return QStringLiteral("to_date(%1,'%2')").arg(marker, datatype.mid(datePrefix.size()));
}

QString captionExcerpt(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    QString excerpt = text.mid(from, std::min<qsizetype>(to - from, 30));
    // A caption is one line.
    for (QChar& c : excerpt)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return excerpt + QStringLiteral("...");
}

} // namespace sqleditor
