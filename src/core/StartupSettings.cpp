// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StartupSettings.h"

#include "core/TextFile.h"
#include "core/UserFiles.h"
#include "platform/Ui.h"

#include <QFile>
#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <variant>

namespace Module1 {
namespace {

// How a missing or unusable value is replaced.
enum class Kind {
    Count,    // whole number; 0 or absent takes the default
    Width,    // single precision; 0 or absent takes the default
    Text,     // empty, blank or absent takes the default
    Colour,   // colour number as text; empty, blank, 0 or absent takes white
    Switch,   // 16-bit 0/1; absent takes the default
};

using Member = std::variant<qint32 StartupSettings::*, float StartupSettings::*, QString StartupSettings::*>;

// One row of the file format: the text before the comma, the rule for the value and the field it
// fills. The pointer type in member must match kind, because Parser::apply fetches it with
// std::get, which throws on a mismatch: Count and Switch need a qint32 field, Width a float, Text
// and Colour a QString.
struct Key {
    QLatin1StringView name;
    Kind kind;
    Member member;
    double low = 0;    // Count and Width: the range a value must lie in (0 still means the default)
    double high = 0;
};

constexpr double maxCount = std::numeric_limits<qint32>::max();
// Font sizes in points and the pane width in inches; beyond them the layout arithmetic overflows.
constexpr double maxFontSize = 400;
constexpr double maxWidthInches = 100;

using namespace Qt::Literals::StringLiterals;

// The file's keys in the order in which they are written.
const std::array<Key, 21> keys{{
    {"maxnorecords"_L1, Kind::Count, &StartupSettings::maxnorecords, 1, maxCount},
    {"firstwindow"_L1, Kind::Text, &StartupSettings::firstwindow},
    {"sqlfont"_L1, Kind::Text, &StartupSettings::sqlfont},
    {"sqlfontsize"_L1, Kind::Count, &StartupSettings::sqlfontsize, 1, maxFontSize},
    {"sqlbkgclr"_L1, Kind::Colour, &StartupSettings::sqlbkgclr},
    {"sqldgbkgcolor"_L1, Kind::Colour, &StartupSettings::sqldgbkgcolor},
    {"connectpref"_L1, Kind::Text, &StartupSettings::connectpref},
    {"schgridbkgcolor"_L1, Kind::Colour, &StartupSettings::schgridbkgcolor},
    {"schgridbkcolor"_L1, Kind::Colour, &StartupSettings::schgridbkcolor},
    {"schlvboxbkgcolor"_L1, Kind::Colour, &StartupSettings::schlvboxbkgcolor},
    {"schgridfontname"_L1, Kind::Text, &StartupSettings::schgridfontname},
    {"schgridfontsize"_L1, Kind::Count, &StartupSettings::schgridfontsize, 1, maxFontSize},
    {"language"_L1, Kind::Text, &StartupSettings::language},
    {"dba"_L1, Kind::Switch, &StartupSettings::dba},
    {"lefttbwidth"_L1, Kind::Width, &StartupSettings::lefttbwidth, 0.01, maxWidthInches},
    {"sqlbuffercnt"_L1, Kind::Count, &StartupSettings::sqlbuffercnt, 1, maxCount},
    {"savePwd"_L1, Kind::Switch, &StartupSettings::savePwd},
    {"tipofday"_L1, Kind::Switch, &StartupSettings::tipofday},
    {"bkgDML"_L1, Kind::Switch, &StartupSettings::bkgDML},
    {"tv"_L1, Kind::Switch, &StartupSettings::tv},
    {"sqlrecords"_L1, Kind::Count, &StartupSettings::sqlrecords, 1, maxCount},
}};

// Written as the first line. On reading it gets no special treatment: its key "name" matches no
// entry in keys, so it is skipped like an unknown key.
const QString header = u"name,value"_s;
// This is 0xFFFFFF, which settingsColour splits into red, green and blue of 255 each.
const QString white = u"16777215"_s;

// Parses a number written either way: C locale (as this program writes) or the user's locale.
std::optional<double> parseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale::c().toDouble(trimmed, &ok);
    // The system locale is asked only for text the C locale rejects, such as "8,5" where the comma
    // is the decimal sign.
    if (!ok)
        value = QLocale::system().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Rounds to the nearest whole number, halves to even; nullopt when out of [low, high].
std::optional<qint32> parseWhole(const QString& text, qint64 low, qint64 high)
{
    const auto number = parseNumber(text);
    if (!number)
        return std::nullopt;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding, so 32767.4 still fits a limit of 32767.
    const double rounded = std::nearbyint(*number);
    if (rounded < double(low) || rounded > double(high))
        return std::nullopt;
    // Converting a double outside qint32 is undefined, so callers must pass bounds that lie within
    // qint32.
    return static_cast<qint32>(rounded);
}

// Gives the shortest text that reads back as the same float, with a dot in every locale: 8 becomes
// "8" and 12.5 becomes "12.5". The buffer is larger than any float needs in this form, so the
// error code is not examined.
QString formatFloat(float value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// Turns the raw text of one key into its field and collects messages about rejected values. It
// holds only references, so the list and the fallback record must outlive it.
struct Parser {
    QStringList& problems;
    const StartupSettings& fallback;

    void replaced(const Key& key, const QString& value, const QString& used)
    {
        // All values go in with a single arg call, so a "%1" inside the user's text is not
        // mistaken for a placeholder.
        problems.append(QStringLiteral("The setting %1 has the value \"%2\", which is not a number; %3 is used.")
                            .arg(key.name, value, used));
    }

    void outOfRange(const Key& key, const QString& value, const QString& used)
    {
        problems.append(QStringLiteral("The setting %1 has the value \"%2\", which is outside %3 to %4; %5 is used.")
                            .arg(key.name, value, QString::number(key.low), QString::number(key.high), used));
    }

    void apply(const Key& key, const std::optional<QString>& value, StartupSettings& into)
    {
        switch (key.kind) {
        case Kind::Count:
        case Kind::Switch: {
            auto member = std::get<qint32 StartupSettings::*>(key.member);
            // Starting from the default means that an absent value, a Count of 0 and a rejected
            // value need no assignment below.
            qint32 result = fallback.*member;
            if (value) {
                const bool wide = key.kind == Kind::Count;
                // A Switch is limited here to 16 bits and takes any number in that range, 0
                // included. A Count is parsed over all of qint32 and meets its own limits below:
                // for sqlfontsize, 0 quietly keeps the default 10, 500 is reported as outside 1 to
                // 400, and 12 is stored.
                const auto number = parseWhole(*value, wide ? std::numeric_limits<qint32>::min() : -32768,
                                               wide ? std::numeric_limits<qint32>::max() : 32767);
                if (!number)
                    replaced(key, *value, QString::number(result));
                else if (key.kind == Kind::Switch)
                    result = *number;
                else if (*number != 0 && (*number < key.low || *number > key.high))
                    outOfRange(key, *value, QString::number(result));
                else if (*number != 0)
                    result = *number;
            }
            into.*member = result;
            break;
        }
        case Kind::Width: {
            auto member = std::get<float StartupSettings::*>(key.member);
            float result = fallback.*member;
            if (value) {
                // The limits are tested on the double, before narrowing to float. For lefttbwidth,
                // 0 quietly keeps the default 8, 0.005 is reported as outside 0.01 to 100, and
                // 12.5 is stored.
                const auto number = parseNumber(*value);
                if (!number)
                    replaced(key, *value, formatFloat(result));
                else if (*number != 0 && (*number < key.low || *number > key.high))
                    outOfRange(key, *value, formatFloat(result));
                else if (static_cast<float>(*number) != 0)
                    result = static_cast<float>(*number);
            }
            into.*member = result;
            break;
        }
        case Kind::Text: {
            auto member = std::get<QString StartupSettings::*>(key.member);
            // Trimming serves only the blank test; a value that is kept retains its leading and
            // trailing spaces.
            into.*member = value && !value->trimmed().isEmpty() ? *value : fallback.*member;
            break;
        }
        case Kind::Colour: {
            auto member = std::get<QString StartupSettings::*>(key.member);
            // Colours do not consult the fallback record. A stored 0, which settingsColour would
            // turn into black, therefore becomes white.
            QString result = white;
            if (value && !value->trimmed().isEmpty()) {
                // The number is stored again as plain decimal, so "255.0" becomes "255", which the
                // integer parse in settingsColour can read. Negative numbers and those above
                // 0xFFFFFF are kept too, but settingsColour returns no colour for them.
                const auto number = parseWhole(*value, std::numeric_limits<qint32>::min(),
                                               std::numeric_limits<qint32>::max());
                if (!number)
                    replaced(key, *value, white);
                else if (*number != 0)
                    result = QString::number(*number);
            }
            into.*member = result;
            break;
        }
        }
    }
};

// Reads the settings from the file's lines: blank lines and unknown keys are skipped, a later
// line of a key wins, and every missing or unusable value takes its default.
StartupSettings parseSettings(const QStringList& lines, QStringList& problems)
{
    // Texts are collected first and judged afterwards, so a bad value that a later line overrides
    // causes no message. A slot left empty marks an absent key.
    std::array<std::optional<QString>, keys.size()> values;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        // Only the first comma separates, so a value may contain commas itself: "lefttbwidth,8,5"
        // yields the value "8,5".
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0) {
            problems.append(QStringLiteral("Line %1 of the startup settings has no comma and is ignored: %2")
                                .arg(i + 1)
                                .arg(line));
            continue;
        }
        const QStringView key = QStringView(line).left(comma);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            // The match is exact: case counts and spaces are not trimmed, so "savepwd" or "
            // savePwd" is an unknown key.
            if (key == keys[k].name) {
                values[k] = line.mid(comma + 1);
                break;
            }
        }
    }
    StartupSettings result;
    Parser parser{problems, defaultStartupSettings()};
    for (std::size_t k = 0; k < keys.size(); ++k)
        parser.apply(keys[k], values[k], result);
    return result;
}

QStringList serializeSettings(const StartupSettings& values)
{
    QStringList lines{header};
    for (const Key& key : keys) {
        // The format follows the field's type, not the key's kind. Text goes out without quoting
        // or escaping, which works for commas because parseSettings splits at the first one only.
        const QString text = std::visit(
            [&values](auto member) {
                const auto& value = values.*member;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, QString>)
                    return value;
                else if constexpr (std::is_same_v<Value, float>)
                    return formatFloat(value);
                else
                    return QString::number(value);
            },
            key.member);
        lines.append(key.name + QLatin1Char(',') + text);
    }
    return lines;
}

void showProblems(const QStringList& problems)
{
    // The collected messages share one box, one per line; an empty list shows nothing.
    if (!problems.isEmpty())
        platform::ui::msgBox(nullptr, problems.join(QLatin1Char('\n')));
}

} // namespace

const StartupSettings& defaultStartupSettings()
{
    // Built once, on the first call. Designated initialisers must stay in the order in which
    // StartupSettings declares its fields, or this no longer compiles.
    static const StartupSettings defaults{
        .maxnorecords = 100,
        .firstwindow = u"schemawindow"_s,
        .sqlfont = u"Book Antiqua"_s,
        .sqlfontsize = 10,
        .sqlbkgclr = white,
        .sqldgbkgcolor = white,
        .connectpref = u"ooledb"_s,
        .schgridbkgcolor = white,
        .schgridbkcolor = white,
        .schlvboxbkgcolor = white,
        .schgridfontname = u"Arial"_s,
        .schgridfontsize = 8,
        .language = u"English"_s,
        .dba = 0,
        .lefttbwidth = 8,
        .sqlbuffercnt = 40,
        .savePwd = 1,
        .tipofday = 0,
        .bkgDML = 0,
        .tv = 0,
        .sqlrecords = 100,
    };
    return defaults;
}

// Rewrites the file with every known key in table order, which drops unknown keys, duplicates and
// blank lines and replaces unusable values by defaults. The settings in force are not touched, and
// when reading throws, nothing is written.
void normalizeStartupSettings()
{
    QStringList problems;
    try {
        const QString path = startupSettingsFile();
        const StartupSettings values = parseSettings(core::textfile::readLines(path), problems);
        core::textfile::writeLines(path, serializeSettings(values));
    } catch (const std::exception& e) {
        problems.append(QString::fromStdString(e.what()));
    }
    showProblems(problems);
}

void loadStartupSettings()
{
    QStringList problems;
    try {
        const QString path = startupSettingsFile();
        // A user without a settings file gets a copy of the template. The check is needed because
        // copyFile requires a target that does not exist yet.
        if (!QFile::exists(path))
            core::textfile::copyFile(programFolder() + u"/tavikStartup.txt"_s, path);
        settings = parseSettings(core::textfile::readLines(path), problems);
    } catch (const std::exception& e) {
        problems.append(QString::fromStdString(e.what()));
        // Without its file the program still runs with usable values, never a row limit of 0.
        settings = defaultStartupSettings();
    }
    showProblems(problems);
}

// Changes only the file; the settings in force stay as they are. Unlike loading and normalizing,
// it shows no message and lets exceptions reach the caller.
void saveStartupSettings(const StartupSettings& values)
{
    const QString path = startupSettingsFile();
    if (QFile::exists(path)) {
        const QString backup = path + u".old"_s;
        // The previous backup has to go first, since copyFile does not overwrite.
        if (QFile::exists(backup) && !QFile::remove(backup))
            throw std::runtime_error(QStringLiteral("Cannot replace \"%1\"").arg(backup).toStdString());
        // Copied rather than renamed, so the settings file stays in place if the write below
        // fails.
        core::textfile::copyFile(path, backup);
    }
    core::textfile::writeLines(path, serializeSettings(values));
}

std::optional<QColor> settingsColour(const QString& text)
{
    bool ok = false;
    // Reads whole decimal numbers only, so an empty text or "12.5" gives no colour.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    // Red comes from the lowest byte: 16711680 is 0xFF0000 and gives red 0, green 0, blue 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace Module1
