// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogSql.h"

#include "DdlSupport.h"
#include "core/SqlRoutines.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace ddl {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ddl::DialogSql", text);
}

// Oracle's longest name (12.2 and later), in characters.
constexpr qsizetype maxNameLength = 128;

// A letter of any script first (the database character set holds what the user can type), then
// letters with their marks, digits, _, $ and #.
bool isOrdinaryIdentifier(const QString& text)
{
    static const QRegularExpression ordinary(QStringLiteral(R"(^\p{L}[\p{L}\p{M}\p{Nd}_$#]*$)"));
    return ordinary.match(text).hasMatch();
}

// Each character in upper case as Oracle reads an unquoted name, one for one: "zähler" is ZÄHLER,
// and ß, which has no capital of its own, stays ß (a text's upper case would make it SS).
QString upperCased(const QString& name)
{
    QList<uint> characters = name.toUcs4();
    for (uint& c : characters)
        c = QChar::toUpper(char32_t(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
}

bool isQuoted(const QString& text)
{
    return text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
}

// A name typed without double quotes, as Oracle reads it: in upper case. Any other text would
// name something the user did not mean, or change the statement, so it is refused.
QString typedName(const QString& trimmed, const QString& what)
{
    if (!isOrdinaryIdentifier(trimmed))
        throw Refusal(tr("\"%1\" cannot be the %2: a name typed without double quotes is a letter followed by "
                         "letters, digits, _, $ or #. To take the name as it stands, type it in double quotes.")
                          .arg(trimmed, what));
    const QString name = upperCased(trimmed);
    if (Module1::isReservedWord(name))
        throw Refusal(tr("\"%1\" cannot be the %2: it is a word Oracle reserves. To take it as a name, type it in "
                         "double quotes (\"%3\").")
                          .arg(trimmed, what, name));
    return name;
}

} // namespace

Refusal::Refusal(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString sqlString(const QString& value)
{
    return u'\'' + detail::quoteLiteralBody(value) + u'\'';
}

QString quotedPassword(const QString& password)
{
    if (password.contains(u'"'))
        throw Refusal(tr("A password cannot hold a double quote (\")."));
    return u'"' + password + u'"';
}

QString sqlName(const QString& text, const QString& what, NameCase reading)
{
    // Openers hand stored names with the blanks of their lists around them.
    const QString trimmed = text.trimmed();
    QString name = trimmed;
    if (isQuoted(trimmed))
        name = trimmed.mid(1, trimmed.size() - 2);
    else if (reading == NameCase::Typed && !trimmed.isEmpty())
        name = typedName(trimmed, what);
    if (name.trimmed().isEmpty())
        throw Refusal(tr("Please enter the %1.").arg(what));
    if (name.contains(u'"') || name.contains(u'\n') || name.contains(u'\r') || name.contains(QChar(0))
        || name.size() > maxNameLength)
        throw Refusal(tr("%1 cannot be the %2: a name holds no double quote or line break and has at most "
                         "128 characters.")
                          .arg(text, what));
    return Module1::quoteIdentifier(name);
}

QStringList nameParts(const QString& text, QChar separator)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(part);
            part.clear();
            continue;
        }
        part += c;
    }
    parts.append(part);
    return parts;
}

QString sqlQualifiedName(const QString& text, const QString& what, NameCase reading)
{
    const QStringList parts = nameParts(text);
    if (parts.size() > 2)
        throw Refusal(tr("%1 cannot be the %2: give a name or owner.name.").arg(text, what));
    QStringList quoted;
    for (const QString& part : parts)
        quoted.append(sqlName(part, what, reading));
    return quoted.join(u'.');
}

QString sqlNameList(const QString& text, const QString& what)
{
    QStringList names;
    QString part;
    bool quoted = false;
    for (const QChar c : text + u',') {
        if (c == u'"')
            quoted = !quoted;
        if (c == u',' && !quoted) {
            names.append(sqlName(part, what));
            part.clear();
            continue;
        }
        part += c;
    }
    return names.join(u',');
}

QString sqlInteger(const QString& text, const QString& what, bool signedNumber)
{
    static const QRegularExpression unsignedNumber(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression withSign(QStringLiteral("^[-+]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!(signedNumber ? withSign : unsignedNumber).match(trimmed).hasMatch())
        throw Refusal(tr("%1 must be a whole number.").arg(what));
    return trimmed;
}

} // namespace ddl
