// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilesFixture.h"

#include <QLocale>
#include <QMap>

namespace {

// The file as written with every setting at its default.
const QByteArray defaultFile = "name,value\n"
                               "maxnorecords,100\n"
                               "firstwindow,schemawindow\n"
                               "sqlfont,Book Antiqua\n"
                               "sqlfontsize,10\n"
                               "sqlbkgclr,16777215\n"
                               "sqldgbkgcolor,16777215\n"
                               "connectpref,ooledb\n"
                               "schgridbkgcolor,16777215\n"
                               "schgridbkcolor,16777215\n"
                               "schlvboxbkgcolor,16777215\n"
                               "schgridfontname,Arial\n"
                               "schgridfontsize,8\n"
                               "language,English\n"
                               "dba,0\n"
                               "lefttbwidth,8\n"
                               "sqlbuffercnt,40\n"
                               "savePwd,1\n"
                               "tipofday,0\n"
                               "bkgDML,0\n"
                               "tv,0\n"
                               "sqlrecords,100\n";

// The default file with some values replaced.
QByteArray fileWith(const QMap<QByteArray, QByteArray>& values)
{
    QByteArray result;
    // The text ends in a line feed, so split() yields an empty last piece; skipping it avoids an
    // extra blank line.
    for (const QByteArray& line : defaultFile.split('\n')) {
        if (line.isEmpty())
            continue;
        const QByteArray key = line.left(line.indexOf(','));
        // Keys keep the order of the default file. A key in values that the default file lacks is
        // ignored, so a misspelt key in a case shows up only as a missing difference.
        result += values.contains(key) ? key + ',' + values[key] : line;
        result += '\n';
    }
    return result;
}

// Holds a file as a user might have left it and, in expected, only what should differ from the
// defaults once it is read.
struct SettingsCase {
    const char* name;
    QByteArray file;
    QMap<QByteArray, QByteArray> expected;   // values that differ from the defaults
    const char* messageMentions;             // nullptr: no message
};

// Prints the name alone; GoogleTest would otherwise dump the bytes of the whole struct.
void PrintTo(const SettingsCase& c, std::ostream* os)
{
    *os << c.name;
}

// FilesFixture already is a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class StartupSettingsFile : public FilesFixture, public ::testing::WithParamInterface<SettingsCase> {};

// Normalising rewrites the file; loading it gives settings that write back the same file.
TEST_P(StartupSettingsFile, NormalizesAndLoads)
{
    // Checks two routes against one expected text: normalising the file in place, and loading the
    // original followed by saving the settings.
    const SettingsCase& c = GetParam();
    write(Module1::startupSettingsFile(), c.file);
    const QByteArray expected = fileWith(c.expected);

    Module1::normalizeStartupSettings();
    EXPECT_EQ(read(Module1::startupSettingsFile()), expected);
    // One message at most per file, and it has to name the offending key or problem.
    if (c.messageMentions) {
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages().first().contains(QLatin1String(c.messageMentions)))
            << ui.messages().first().toStdString();
    } else {
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    }

    // Loading the original text directly gives the same settings as the normalised file.
    write(Module1::startupSettingsFile(), c.file);
    Module1::loadStartupSettings();
    // With the file removed, the text compared below can only come from the save, and so from the
    // loaded settings.
    QFile::remove(Module1::startupSettingsFile());
    Module1::saveStartupSettings(Module1::settings);
    EXPECT_EQ(read(Module1::startupSettingsFile()), expected);
}

// Line order and header do not matter; the first comma splits key from value, so "sqlfont,Courier,
// New" keeps its second comma. Keys match case exactly, unknown ones are dropped, and a later
// duplicate wins. Zero counts and sizes quietly take the default, but savePwd keeps its 0. A bad
// number costs only its own key: after "maxnorecords,abc" the font size 12 is still read. Halves
// go to the even neighbour, so 10.5 gives 10 and 11.5 gives 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupSettingsFile,
    ::testing::Values(
        SettingsCase{"HeaderOnly", "name,value\r\n", {}, nullptr},
        SettingsCase{"EmptyFile", "", {}, nullptr},
        SettingsCase{"ZerosTakeDefaults",
                     "name,value\nmaxnorecords,0\nlefttbwidth,0\nsqlfontsize,0\nsqlrecords,0\n",
                     {},
                     nullptr},
        SettingsCase{"ColourZeroOrEmptyIsWhite", "sqlbkgclr,0\nsqldgbkgcolor,\nschgridbkcolor,  \n", {}, nullptr},
        SettingsCase{"ColourKept", "sqlbkgclr,255\n", {{"sqlbkgclr", "255"}}, nullptr},
        SettingsCase{"SavePwdZeroStays", "savePwd,0\n", {{"savePwd", "0"}}, nullptr},
        SettingsCase{"OtherCaseKeyDropped", "DBA,1\nMaxNoRecords,5\n", {}, nullptr},
        SettingsCase{"SwitchKept", "dba,1\ntv,1\ntipofday,1\n", {{"dba", "1"}, {"tv", "1"}, {"tipofday", "1"}}, nullptr},
        SettingsCase{"UnknownKeyDropped", "colour,red\nsqlfont,Courier\n", {{"sqlfont", "Courier"}}, nullptr},
        SettingsCase{"ValueKeepsCommas", "sqlfont,Courier, New\n", {{"sqlfont", "Courier, New"}}, nullptr},
        SettingsCase{"TextKeptUntrimmed", "schgridfontname, Verdana \n", {{"schgridfontname", " Verdana "}}, nullptr},
        SettingsCase{"LaterDuplicateWins", "sqlfontsize,12\nsqlfontsize,14\n", {{"sqlfontsize", "14"}}, nullptr},
        SettingsCase{"BlankLinesSkipped",
                     "name,value\r\n\r\nmaxnorecords,500\r\n   \r\nlanguage,German\r\n\r\n",
                     {{"maxnorecords", "500"}, {"language", "German"}},
                     nullptr},
        SettingsCase{"BlankLanguageTakesDefault", "language,  \n", {}, nullptr},
        SettingsCase{"HalvesRoundToEven", "sqlfontsize,10.5\nschgridfontsize,11.5\n",
                     {{"sqlfontsize", "10"}, {"schgridfontsize", "12"}}, nullptr},
        SettingsCase{"WidthKeepsItsFraction", "lefttbwidth,0.35\n", {{"lefttbwidth", "0.35"}}, nullptr},
        SettingsCase{"NonNumericNumberTakesDefault",
                     "maxnorecords,abc\nsqlfontsize,12\n",
                     {{"sqlfontsize", "12"}},
                     "maxnorecords"},
        SettingsCase{"NonNumericColourIsWhite", "sqlbkgclr,red\nsqlfont,Courier\n", {{"sqlfont", "Courier"}}, "sqlbkgclr"},
        SettingsCase{"SwitchOutOfRange", "dba,70000\n", {}, "dba"},
        SettingsCase{"WidthBeyondAnyScreenTakesDefault", "lefttbwidth,2000000\nsqlrecords,7\n", {{"sqlrecords", "7"}},
                     "lefttbwidth"},
        SettingsCase{"NegativeCountTakesDefault", "maxnorecords,-5\n", {}, "maxnorecords"},
        SettingsCase{"HugeFontSizeTakesDefault", "schgridfontsize,5000\n", {}, "schgridfontsize"},
        SettingsCase{"LineWithoutCommaSkipped", "sqlfontsize\nsqlrecords,50\n", {{"sqlrecords", "50"}}, "no comma"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two entry points treat a missing file differently: normalising reports it and creates
// nothing, loading writes the defaults.
TEST_F(FilesFixture, MissingFileIsReportedByNormalizeAndCreatedByLoad)
{
    Module1::normalizeStartupSettings();
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_FALSE(QFile::exists(Module1::startupSettingsFile()));

    Module1::loadStartupSettings();
    EXPECT_EQ(read(Module1::startupSettingsFile()), defaultFile);
    EXPECT_EQ(Module1::settings.maxnorecords, 100);
    // Creating the file is not enough; the settings in memory have to be filled as well.
    EXPECT_EQ(Module1::settings.language, "English");
}

TEST_F(FilesFixture, UnreadableFileStillLeavesUsableSettings)
{
    QDir().mkpath(Module1::startupSettingsFile());   // a folder where the file should be
    Module1::loadStartupSettings();
    // The read fails and is reported once, yet the defaults are in place, so callers need not
    // check for a failed load.
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(Module1::settings.maxnorecords, 100);
    EXPECT_EQ(Module1::settings.sqlrecords, 100);
}

TEST_F(FilesFixture, SaveKeepsTheOldFileAndWritesPlainDecimals)
{
    // Keeps the default locale, which is shared by the whole process, so that it can be put back
    // right after the save.
    const QLocale previous;
    // German writes a decimal comma and groups thousands with dots. Formatting by locale would
    // turn 0.35 into "0,35", with the comma that also separates key and value.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    write(Module1::startupSettingsFile(), "name,value\nmaxnorecords,5\n");
    // An older backup is already there, and the save has to replace it: afterwards .old holds the
    // file with maxnorecords 5, not "older".
    write(Module1::startupSettingsFile() + ".old", "older\n");
    StartupSettings values = Module1::defaultStartupSettings();
    values.maxnorecords = 1234567;
    // As a float this is about 0.349999994. The file has to show 0.35, so the value is written
    // with the digits a float needs and not widened to double first.
    values.lefttbwidth = 0.35f;

    Module1::saveStartupSettings(values);
    QLocale::setDefault(previous);

    EXPECT_EQ(read(Module1::startupSettingsFile() + ".old"), "name,value\nmaxnorecords,5\n");
    EXPECT_EQ(read(Module1::startupSettingsFile()),
              fileWith({{"maxnorecords", "1234567"}, {"lefttbwidth", "0.35"}}));
}

} // namespace
