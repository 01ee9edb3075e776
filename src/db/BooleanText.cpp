// SPDX-License-Identifier: GPL-3.0-or-later
#include "BooleanText.h"

#include <algorithm>
#include <array>

namespace db {

namespace {

// Turns typed text into a truth value by comparing it, trimmed and without regard to ASCII case,
// with a fixed list of words. typedBooleanValue() passes through whatever is not a text for a
// BOOLEAN, makes the empty text NULL and leaves the rest to parseBoolean(); a text that matches no
// word becomes an Error.
struct Word {
    QLatin1StringView text;
    bool truth;
};

constexpr std::array<Word, 10> words = {{
    {QLatin1StringView("TRUE"), true},  {QLatin1StringView("FALSE"), false}, {QLatin1StringView("YES"), true},
    {QLatin1StringView("NO"), false},   {QLatin1StringView("Y"), true},      {QLatin1StringView("N"), false},
    {QLatin1StringView("ON"), true},    {QLatin1StringView("OFF"), false},   {QLatin1StringView("1"), true},
    {QLatin1StringView("0"), false},
}};

QString refusedMessage(const QString& what, const QString& text)
{
    // Repeats the entries of `words` by hand, so a word added there has to be added here too.
    const QString taken = QStringLiteral("TRUE, FALSE, YES, NO, Y, N, ON, OFF, 1 or 0");
    if (what.isEmpty())
        return QStringLiteral("The text \"%1\" is not a BOOLEAN: type %2.").arg(text, taken);
    return QStringLiteral("The text \"%1\" given for %2 is not a BOOLEAN: type %3.").arg(text, what, taken);
}

} // namespace

std::optional<bool> parseBoolean(QStringView text)
{
    const QStringView word = text.trimmed();
    // Letters are matched as ASCII letters: Unicode's case rules would take "yeſ" (long s) for YES.
    if (!std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 128; }))
        return std::nullopt;
    for (const Word& known : words) {
        if (word.compare(known.text, Qt::CaseInsensitive) == 0)
            return known.truth;
    }
    return std::nullopt;
}

QVariant typedBooleanValue(DataType type, const QVariant& value, const QString& what)
{
    if (type != DataType::Boolean || value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    // Blanks alone are not the empty text: "  " gets past this test, is trimmed to nothing in
    // parseBoolean(), matches no word and throws.
    if (text.isEmpty())
        return {};   // the empty text is NULL, as on the server
    if (const std::optional<bool> truth = parseBoolean(text))
        return *truth;
    throw Error(refusedMessage(what, text));
}

} // namespace db
