// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionString.h"

#include <QStringList>
#include <QStringView>

#include <optional>

namespace db {

namespace {

// Splits a connection string into its parts and builds an ODBC string from them. Parsing tries the
// login's fixed shapes in table order and takes the first that fits; text that fits none is read
// as key=value segments, so parsing yields a result for whatever it is given. The form kept in the
// result decides how the ODBC string is built: from the separate fields for a login shape, from
// the attribute list otherwise.
constexpr auto cs = Qt::CaseInsensitive;

// The login's forms: a fixed prefix, then the data source, user and password, each
// introduced by its own separator. The first occurrence of each separator counts and
// the password runs to the end, so a value can hold any character.
struct LoginForm {
    ConnectionString::Form form;
    QLatin1StringView prefix;
    QLatin1StringView userKey;
    QLatin1StringView passwordKey;
};

// Order matters, as two shapes start with "DSN=". With the privileged one first, a ChunkSize
// string whose password ends in " AS SYSDBA" would match it, and ";ChunkSize=65535" would end up
// in the data source.
constexpr LoginForm loginForms[] = {
    {ConnectionString::Form::MsdaOra, QLatin1StringView("Provider=msdaora;Data Source="),
     QLatin1StringView(";User ID="), QLatin1StringView(";Password=")},
    {ConnectionString::Form::OraOleDb,
     QLatin1StringView("Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source="),
     QLatin1StringView(";User ID="), QLatin1StringView(";Password=")},
    {ConnectionString::Form::OdbcDsn, QLatin1StringView("DSN="),
     QLatin1StringView(";ChunkSize=65535;Uid="), QLatin1StringView(";Pwd=")},
    {ConnectionString::Form::OdbcPrivileged, QLatin1StringView("DSN="), QLatin1StringView(";Uid="),
     QLatin1StringView(";Pwd=")},
};

constexpr QLatin1StringView privileges[] = {QLatin1StringView("SYSDBA"),
                                            QLatin1StringView("SYSOPER")};

// Each separator is searched for from the end of the piece before it, so the cuts cannot overlap.
// In "DSN=orcl;Uid=sys;Pwd=pw AS SYSDBA" the separators are at 8 and 16, which gives "orcl", "sys"
// and, from 21 on, "pw AS SYSDBA". A part may be empty, but a missing separator means no match.
std::optional<ConnectionString> parseLoginForm(const QString& text, const LoginForm& shape)
{
    if (!text.startsWith(shape.prefix, cs))
        return std::nullopt;
    const qsizetype userAt = text.indexOf(shape.userKey, shape.prefix.size(), cs);
    if (userAt < 0)
        return std::nullopt;
    const qsizetype userStart = userAt + shape.userKey.size();
    const qsizetype passwordAt = text.indexOf(shape.passwordKey, userStart, cs);
    if (passwordAt < 0)
        return std::nullopt;

    ConnectionString result;
    result.form = shape.form;
    result.dataSource = text.sliced(shape.prefix.size(), userAt - shape.prefix.size());
    result.user = text.sliced(userStart, passwordAt - userStart);
    result.password = text.sliced(passwordAt + shape.passwordKey.size());

    // The suffix is what marks this shape: without it the text is left to parseGeneric. It is cut
    // from the password, leaving "pw" in the example above, and toOdbc adds it again.
    if (shape.form == ConnectionString::Form::OdbcPrivileged) {
        for (const QLatin1StringView privilege : privileges) {
            const QString suffix = QLatin1String(" AS ") + privilege;
            if (result.password.endsWith(suffix, cs)) {
                result.password.chop(suffix.size());
                result.privilege = privilege;
                return result;
            }
        }
        return std::nullopt;
    }
    return result;
}

// Reads a value that starts at 'at': either {...} with '}}' standing for '}', or plain
// text up to the next ';'. Returns the position after the value.
qsizetype readValue(const QString& text, qsizetype at, QString& value)
{
    const qsizetype length = text.size();
    // Braces count only when they open the value: {a;b}}c} gives a;b}c. Without a closing brace
    // the value runs to the end of the text. This branch appends, so `value` must come in empty.
    if (at < length && text[at] == QLatin1Char('{')) {
        ++at;
        while (at < length) {
            const QChar c = text[at];
            if (c == QLatin1Char('}')) {
                if (at + 1 < length && text[at + 1] == QLatin1Char('}')) {
                    value += c;
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            value += c;
            ++at;
        }
        // Anything between the closing brace and the next ';' is not part of the value.
        const qsizetype end = text.indexOf(QLatin1Char(';'), at);
        return end < 0 ? length : end;
    }
    qsizetype end = text.indexOf(QLatin1Char(';'), at);
    if (end < 0)
        end = length;
    value = text.sliced(at, end - at);
    return end;
}

bool keyIs(const QString& key, std::initializer_list<QLatin1StringView> names)
{
    for (const QLatin1StringView name : names) {
        if (key.compare(name, cs) == 0)
            return true;
    }
    return false;
}

ConnectionString parseGeneric(const QString& text)
{
    ConnectionString result;
    result.form = ConnectionString::Form::Odbc;
    const qsizetype length = text.size();
    qsizetype at = 0;
    while (at < length) {
        // Looks for '=' only up to the segment's end, so that the scan stays linear.
        qsizetype semicolon = text.indexOf(QLatin1Char(';'), at);
        if (semicolon < 0)
            semicolon = length;
        const qsizetype equalsInSegment = QStringView(text).sliced(at, semicolon - at).indexOf(QLatin1Char('='));
        if (equalsInSegment < 0) {
            // A segment without '=' names no attribute.
            at = semicolon + 1;
            continue;
        }
        const qsizetype equals = at + equalsInSegment;
        const QString key = text.sliced(at, equals - at).trimmed();
        QString value;
        // readValue stops on the ';' itself or at the text's length, so one more step reaches the
        // next segment or ends the loop. A braced value may run past the semicolon found above,
        // hence the position comes from readValue.
        at = readValue(text, equals + 1, value) + 1;
        if (key.isEmpty())
            continue;
        // When a key is repeated, the last value wins in the field, while the attribute list keeps
        // both.
        if (keyIs(key, {QLatin1StringView("DSN"), QLatin1StringView("DBQ"),
                        QLatin1StringView("Data Source")}))
            result.dataSource = value;
        else if (keyIs(key, {QLatin1StringView("UID"), QLatin1StringView("User ID")}))
            result.user = value;
        else if (keyIs(key, {QLatin1StringView("PWD"), QLatin1StringView("Password")}))
            result.password = value;
        // Recognised keys are listed too, because toOdbc rebuilds this form from the list alone
        // and does not look at the separate fields.
        result.attributes.emplace_back(key, value);
    }
    return result;
}

} // namespace

ConnectionString ConnectionString::parse(const QString& text)
{
    for (const LoginForm& shape : loginForms) {
        if (auto parsed = parseLoginForm(text, shape))
            return *parsed;
    }
    return parseGeneric(text);
}

QString ConnectionString::oracleDriverName()
{
    // An unset variable and one holding only spaces both come out empty here, and so select the
    // default.
    const QString configured = qEnvironmentVariable(oracleDriverSetting).trimmed();
    return configured.isEmpty() ? defaultOracleDriverName() : configured;
}

QString ConnectionString::toOdbc(const QString& oracleDriverName) const
{
    switch (form) {
    case Form::MsdaOra:
    case Form::OraOleDb:
        return QLatin1String("DRIVER=") + odbcQuote(oracleDriverName) + QLatin1String(";DBQ=")
            + odbcQuote(dataSource) + QLatin1String(";UID=") + odbcQuote(user)
            + QLatin1String(";PWD=") + odbcQuote(password);
    case Form::OdbcDsn:
    case Form::OdbcPrivileged: {
        // The privilege rides on the password, as in the string the login built.
        const QString pwd = privilege.isEmpty() ? password : password + QLatin1String(" AS ") + privilege;
        return QLatin1String("DSN=") + odbcQuote(dataSource) + QLatin1String(";UID=") + odbcQuote(user)
            + QLatin1String(";PWD=") + odbcQuote(pwd);
    }
    case Form::Odbc:
        break;
    }
    QStringList parts;
    parts.reserve(qsizetype(attributes.size()));
    for (const auto& [key, value] : attributes) {
        if (key.compare(QLatin1StringView("ChunkSize"), cs) != 0)
            parts << key + QLatin1Char('=') + odbcQuote(value);
    }
    return parts.join(QLatin1Char(';'));
}

QString odbcQuote(const QString& value)
{
    QString quoted = value;
    // Doubling comes before the outer braces are added, so the closing one stays single: p}w
    // becomes {p}}w}.
    quoted.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + quoted + QLatin1Char('}');
}

} // namespace db
