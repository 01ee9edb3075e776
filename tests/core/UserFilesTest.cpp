// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilesFixture.h"

#include "core/TextFile.h"
#include "platform/UserName.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <optional>

using Module1::userDirectory;

namespace {

// ---------------------------------------------------------------- directory map

struct MapCase {
    // Also becomes the test's name through the generator at the end of the table, so it has to be
    // unique and made of letters, digits or underscores.
    const char* name;
    std::optional<QByteArray> map;   // nullopt: no map file
    const char* user;
    const char* expected;            // "DATA": the data directory
    bool message;
};

// Keeps failure output to the case name instead of a byte dump.
void PrintTo(const MapCase& c, std::ostream* os)
{
    *os << c.name;
}

class DirectoryMap : public FilesFixture, public ::testing::WithParamInterface<MapCase> {};

// Directory and message are checked together, since a malformed map is reported but still has to
// leave a usable directory.
TEST_P(DirectoryMap, ChoosesTheUsersDirectory)
{
    const MapCase& c = GetParam();
    if (c.map)
        write(Module1::directoryMapFile(), *c.map);
    Module1::winUserName = QLatin1String(c.user);
    // The directory is global; clearing it keeps the result of an earlier test from passing as the
    // result of this one.
    userDirectory.clear();

    Module1::loadUserDirectory();

    // The data directory is known only at run time, so the table holds the word DATA in its place.
    const QString expected = QLatin1String(c.expected) == QLatin1String("DATA") ? platform::dataDirectory()
                                                                               : QString::fromUtf8(c.expected);
    EXPECT_EQ(userDirectory, expected);
    // Fatal on a wrong count, since first() below needs a message to be there.
    ASSERT_EQ(ui.messages().size(), c.message ? 1 : 0) << ui.messages().join('\n').toStdString();
    if (c.message) {
        EXPECT_TRUE(ui.messages().first().endsWith(": Default directory for configuration files not found"));
    }
}

// The user's own line beats the default line in either order, and a later line for the same user
// beats an earlier one. An empty directory counts as no entry: "dbuser,  " falls to /d, and
// without a default line to the data directory. The first comma splits and both sides are trimmed,
// so " dbuser , /a b,c " gives "/a b,c". A line without a comma ends the reading with a message,
// but what was read before it counts: /u stays and the later /v is not reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryMap,
    ::testing::Values(
        MapCase{"DefaultThenUser", "default,/d\ndbuser,/u\n", "dbuser", "/u", false},
        MapCase{"UserThenDefault", "dbuser,/u\r\ndefault,/d\r\n", "dbuser", "/u", false},
        MapCase{"OtherUserGetsDefault", "dbuser,/u\ndefault,/d\n", "someone", "/d", false},
        MapCase{"UserMatchIsCaseSensitive", "DBUSER,/u\ndefault,/d\n", "dbuser", "/d", false},
        MapCase{"EmptyDirectoryNoDefault", "dbuser,\n", "dbuser", "DATA", false},
        MapCase{"EmptyUserDirectoryFallsToDefault", "dbuser,  \ndefault,/d\n", "dbuser", "/d", false},
        MapCase{"LaterLineWins", "dbuser,/u1\ndbuser,/u2\n", "dbuser", "/u2", false},
        MapCase{"PathKeepsCommasAndInnerBlanks", " dbuser , /a b,c \n", "dbuser", "/a b,c", false},
        MapCase{"BlankLinesSkipped", "\n\ndefault,/d\n   \n\ndbuser,/u\n\n", "dbuser", "/u", false},
        MapCase{"LineWithoutCommaStopsAfterUserLine", "dbuser,/u\nbroken\ndbuser,/v\n", "dbuser", "/u", true},
        MapCase{"LineWithoutCommaNeverLeavesItEmpty", "broken\ndbuser,/u\n", "dbuser", "DATA", true}),
    [](const auto& info) { return std::string(info.param.name); });

// On a first start there is no map. One is written with a default line for the data directory, and
// nobody is told, as this is no error.
TEST_F(FilesFixture, MissingMapIsCreatedWithTheDefaultLine)
{
    userDirectory.clear();
    Module1::loadUserDirectory();

    EXPECT_EQ(userDirectory, platform::dataDirectory());
    EXPECT_EQ(read(Module1::directoryMapFile()), QByteArray("default,") + platform::dataDirectory().toUtf8() + '\n');
    EXPECT_TRUE(ui.messages().isEmpty());
}

// ---------------------------------------------------------------- creating the per-user files

TEST_F(FilesFixture, EnsureUserFilesCopiesOnlyWhatIsMissing)
{
    // Content that no default would produce, so overwriting it would show below.
    write(Module1::startupSettingsFile(), "name,value\nmaxnorecords,7\n");

    Module1::ensureUserFiles();

    EXPECT_EQ(read(Module1::startupSettingsFile()), "name,value\nmaxnorecords,7\n");
    // The other files are created where they were missing, and so is the favourites folder.
    for (const QString& file : {Module1::loginHistoryFile(), Module1::favoritesFile(), Module1::sqlHistoryFile()})
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo(Module1::favoritesFolder()).isDir());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

TEST_F(FilesFixture, ProgramFolderWithoutFavsqlGetsOneAndSoDoesTheUser)
{
    // Switches to a program folder with templates of the test's own making, here the four files
    // without FAVSQL.
    useProgramFolder(QStringLiteral("program"));
    for (const char* name : {"tavik.ini", "tavikFavorites.txt", "TavikSqlHistory.txt", "tavikStartup.txt"})
        write(path(QStringLiteral("program/") + QLatin1String(name)), "");

    Module1::ensureUserFiles();

    // The folder is made in the program directory as well as for the user, so its absence there is
    // not treated as a missing template.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("program/FAVSQL"))).isDir());
    EXPECT_TRUE(QFileInfo(Module1::favoritesFolder()).isDir());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(FilesFixture, MissingTemplateStopsWithAMessage)
{
    useProgramFolder(QStringLiteral("program"));
    write(path(QStringLiteral("program/tavik.ini")), "");   // the favourites template is missing

    // Templates are copied in a fixed order: login history, favourites, then the rest. The stop
    // comes at the favourites, so the login history is there and the startup settings are not.
    Module1::ensureUserFiles();

    EXPECT_TRUE(QFileInfo::exists(Module1::loginHistoryFile()));
    EXPECT_FALSE(QFileInfo::exists(Module1::favoritesFile()));
    EXPECT_FALSE(QFileInfo::exists(Module1::startupSettingsFile()));
    // One message for the first missing template; the two behind it are not reached and not
    // reported.
    EXPECT_EQ(ui.messages().size(), 1);
}

// ---------------------------------------------------------------- favourites

struct FavoritesCase {
    // Like the map cases, the name ends up in the test name and has to be unique.
    const char* name;
    QByteArray content;
    QList<Module1::Favorite> expected;
    bool message;
};

void PrintTo(const FavoritesCase& c, std::ostream* os)
{
    *os << c.name;
}

class Favorites : public FilesFixture, public ::testing::WithParamInterface<FavoritesCase> {};

TEST_P(Favorites, ReadsTheList)
{
    const FavoritesCase& c = GetParam();
    write(Module1::favoritesFile(), c.content);

    Module1::loadFavorites();

    // Fatal, so that the loop compares rows only when the count fits.
    ASSERT_EQ(Module1::favCount, c.expected.size());
    // Slot 0 stays empty: favourites count from 1, and row i of the expected list sits in slot i +
    // 1.
    EXPECT_TRUE(Module1::favTable[0].name.isEmpty());
    for (qsizetype i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(Module1::favTable[std::size_t(i) + 1].name, c.expected[i].name) << i;
        EXPECT_EQ(Module1::favTable[std::size_t(i) + 1].file, c.expected[i].file) << i;
    }
    EXPECT_EQ(ui.messages().size(), c.message ? 1 : 0);
}

QByteArray manyFavorites(int count)
{
    QByteArray content;
    for (int i = 1; i <= count; ++i)
        content += "fav" + QByteArray::number(i) + "@fav" + QByteArray::number(i) + ".sql\r\n";
    return content;
}

// The rows that manyFavorites should be read as. Asking for fewer rows than lines, as with 25 and
// 28, describes a list that was cut off.
QList<Module1::Favorite> favoriteRows(int count)
{
    QList<Module1::Favorite> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QStringLiteral("fav%1").arg(i), QStringLiteral("fav%1.sql").arg(i)});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Favorites,
    ::testing::Values(
        FavoritesCase{"Empty", "", {}, false},
        FavoritesCase{"NameWithBlanks", " My Query @MyQuery.sql\n", {{" My Query ", "MyQuery.sql"}}, false},
        FavoritesCase{"TwoAtSigns", "a@b@c.sql\n", {{"a", "b@c.sql"}}, false},
        FavoritesCase{"BlankLastLine", "x@x.sql\r\ny@y.sql\r\n\r\n", {{"x", "x.sql"}, {"y", "y.sql"}}, false},
        FavoritesCase{"BlankLineInside", "x@x.sql\n  \ny@y.sql\n", {{"x", "x.sql"}, {"y", "y.sql"}}, false},
        FavoritesCase{"LineWithoutAtIsLeftOut", "x@x.sql\nnofile\n", {{"x", "x.sql"}}, true},
        FavoritesCase{"TwentyFive", manyFavorites(25), favoriteRows(25), false},
        FavoritesCase{"MoreThanTwentyFiveNeverOverflow", manyFavorites(28), favoriteRows(25), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesFixture, MissingFavoritesListIsCreatedFromItsTemplate)
{
    // Stands for a list loaded earlier; loading has to reset the count even though the file is
    // missing.
    Module1::favCount = 3;
    Module1::loadFavorites();
    EXPECT_EQ(Module1::favCount, 0);
    EXPECT_TRUE(QFileInfo::exists(Module1::favoritesFile()));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// ---------------------------------------------------------------- carrying the files over

class MoveUserFiles : public FilesFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before its path() is used for the folders below.
        FilesFixture::SetUp();
        // Only the old directory gets a FAVSQL folder; the new one starts empty, which the tests
        // rely on.
        QDir().mkpath(path(QStringLiteral("old/FAVSQL")));
        QDir().mkpath(path(QStringLiteral("new")));
        oldDir = path(QStringLiteral("old"));
        newDir = path(QStringLiteral("new"));
    }

    QString in(const QString& directory, const char* name) const { return directory + QLatin1Char('/') + QLatin1String(name); }

    QString oldDir;
    QString newDir;
};

TEST_F(MoveUserFiles, SameOrBlankDirectoryChangesNothing)
{
    write(in(oldDir, "tavikdbuser.ini"), "A,B\n");
    // In the last pair the directories differ only by a trailing blank, so the names are trimmed
    // before they are compared. An empty or blank name on either side also means there is nothing
    // to do.
    const std::pair<QString, QString> cases[] = {
        {oldDir, oldDir}, {oldDir, QStringLiteral("  ")}, {QString(), newDir}, {oldDir + QLatin1Char(' '), oldDir}};
    for (const auto& [from, to] : cases)
        Module1::moveUserFiles(from, to);
    EXPECT_EQ(read(in(oldDir, "tavikdbuser.ini")), "A,B\n");
    // Nothing at all may appear in the new directory, not even a template.
    EXPECT_TRUE(QDir(newDir).isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

// The old directory has no SQL history here, so that file has to come from the template while the
// others are moved.
TEST_F(MoveUserFiles, MovesFilesAndGivesAMissingHistoryItsTemplate)
{
    write(in(oldDir, "tavikdbuser.ini"), "A,B\n");
    write(in(oldDir, "tavikFavoritesdbuser.txt"), "q@q.sql\n");
    write(in(oldDir, "tavikStartupdbuser.txt"), "name,value\n");
    write(in(oldDir, "FAVSQL/q.sql"), "select 1\n");

    Module1::moveUserFiles(oldDir, newDir);

    EXPECT_EQ(read(in(newDir, "tavikdbuser.ini")), "A,B\n");
    EXPECT_EQ(read(in(newDir, "tavikFavoritesdbuser.txt")), "q@q.sql\n");
    EXPECT_EQ(read(in(newDir, "tavikStartupdbuser.txt")), "name,value\n");
    EXPECT_TRUE(QFileInfo::exists(in(newDir, "TavikSqlHistorydbuser.txt")));
    // The single files are moved and leave the old directory, whereas the favourites folder is
    // copied and its original stays.
    EXPECT_FALSE(QFileInfo::exists(in(oldDir, "tavikdbuser.ini")));
    EXPECT_EQ(read(in(newDir, "FAVSQL/q.sql")), "select 1\n");
    EXPECT_TRUE(QFileInfo::exists(in(oldDir, "FAVSQL/q.sql")));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

// A file already in the target wins. The source is then left where it was, so neither version is
// lost.
TEST_F(MoveUserFiles, ExistingTargetIsNeverOverwrittenAndARefusalIsReported)
{
    write(in(oldDir, "tavikStartupdbuser.txt"), "old settings\n");
    write(in(oldDir, "tavikdbuser.ini"), "A,B\n");
    write(in(newDir, "tavikStartupdbuser.txt"), "new settings\n");
    write(in(newDir, "tavikFavoritesdbuser.txt"), "kept@kept.sql\n");   // none in old: no template over it

    Module1::moveUserFiles(oldDir, newDir);

    EXPECT_EQ(read(in(newDir, "tavikStartupdbuser.txt")), "new settings\n");
    EXPECT_EQ(read(in(oldDir, "tavikStartupdbuser.txt")), "old settings\n");
    // A file missing in the old directory calls for a template only if the new one lacks it too;
    // here it is there, so it stays and nothing is reported.
    EXPECT_EQ(read(in(newDir, "tavikFavoritesdbuser.txt")), "kept@kept.sql\n");
    EXPECT_EQ(read(in(newDir, "tavikdbuser.ini")), "A,B\n");   // the others still move
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains("tavikStartupdbuser.txt"));
}

// ---------------------------------------------------------------- choosing another directory

TEST_F(MoveUserFiles, ChangeUserDirectoryRewritesTheMapAndCarriesTheFiles)
{
    struct Case {
        QByteArray map;
        QByteArray expectedMap;
    };
    // The expected maps need the real path, so they are put together at run time.
    const QByteArray n = newDir.toUtf8();
    // The first map has a line for the user, which is replaced where it stands. The second has
    // none, so one is added at the end, and its blank first line is not written back.
    for (const Case& c : {Case{"default,/d\ndbuser,/x\n", "default,/d\ndbuser," + n + "\n"},
                          Case{"\ndefault,/d\nother,/o\n", "default,/d\nother,/o\ndbuser," + n + "\n"}}) {
        write(Module1::directoryMapFile(), c.map);
        // The current directory is where the files are carried from, so it has to be set back
        // before each round.
        userDirectory = oldDir;
        write(in(oldDir, "tavikdbuser.ini"), "A,B\n");
        // The first round put this file there. If it stayed, the second move would be refused, as
        // an existing target is never overwritten.
        QFile::remove(in(newDir, "tavikdbuser.ini"));

        // The blanks must not reach the map, the directory or the paths of the moved files.
        Module1::changeUserDirectory(QStringLiteral(" ") + newDir + QStringLiteral(" "));

        EXPECT_EQ(read(Module1::directoryMapFile()), c.expectedMap);
        EXPECT_EQ(userDirectory, newDir);
        EXPECT_EQ(read(in(newDir, "tavikdbuser.ini")), "A,B\n");
    }
}

// The history holds the statements a user ran, so it has to be readable by the owner alone,
// whichever way the file came to be.
TEST_F(MoveUserFiles, TheSqlHistoryIsTheOwnersOnlyWhereverItIsPutInPlace)
{
    // Kept alive for the whole test. The check needs a umask that leaves new files readable by
    // others; under a stricter one the history would be private without any help.
    const CommonUmask umask;
    useProgramFolder(QStringLiteral("program"));
    for (const char* name : {"tavik.ini", "tavikFavorites.txt", "TavikSqlHistory.txt", "tavikStartup.txt"})
        write(path(QStringLiteral("program/") + QLatin1String(name)), "");
    const QString oldHistory = in(oldDir, "TavikSqlHistorydbuser.txt");
    const QString newHistory = in(newDir, "TavikSqlHistorydbuser.txt");
    // Each entry has an action and the place where the history should then be. The lambdas capture
    // by reference and run in the loop, not while the table is built.
    const struct {
        const char* name;
        std::function<void()> act;
        QString history;
    } cases[] = {
        {"first start copies the template",
         [&] {
             userDirectory = oldDir;
             Module1::ensureUserFiles();
         },
         oldHistory},
        {"a new folder without a history gets the template",
         [&] { Module1::moveUserFiles(oldDir, newDir); }, newHistory},
        {"a history readable by others is moved",
         [&] {
             // Written as an ordinary file and so readable by others. A move that kept its
             // permissions would fail the check, so they have to be tightened on the way.
             write(oldHistory, "select 1\nSQLTIME\n2024-03-01 10:00:00\nSQLEND\n");
             Module1::moveUserFiles(oldDir, newDir);
         },
         newHistory},
        {"a folder chosen through the directory map",
         [&] {
             // This map has no line for the user, so the change adds one and then carries the
             // files over as the direct move does.
             write(Module1::directoryMapFile(), "default,/d\n");
             userDirectory = oldDir;
             Module1::changeUserDirectory(newDir);
         },
         newHistory},
    };
    for (const auto& c : cases) {
        // Adds the case name to each failure in this round, as the checks are the same lines for
        // all four.
        SCOPED_TRACE(c.name);
        // Both copies go, because a history left in the new folder would block the move and one
        // left in the old folder would be used instead of the template.
        QFile::remove(oldHistory);
        QFile::remove(newHistory);
        c.act();
        // Comes first because a file that does not exist is not readable by others either.
        ASSERT_TRUE(QFileInfo::exists(c.history));
        EXPECT_FALSE(othersMayRead(c.history));
    }
    // The first case copies the settings into the old folder and the second moves them here, so
    // this check depends on the order of the cases. It also shows that the restriction covers the
    // history alone.
    EXPECT_TRUE(othersMayRead(in(newDir, "tavikStartupdbuser.txt"))) << "settings stay as the umask makes them";
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

TEST_F(MoveUserFiles, UnreadableMapSwitchesNothing)
{
    write(Module1::directoryMapFile(), "default,/d\nbroken\n");
    userDirectory = oldDir;
    // Loading a map reports a line without a comma and carries on, but changing it throws.
    // Rewriting a map that could not be read in full might lose other users' lines, so neither the
    // map nor the directory is touched.
    EXPECT_THROW(Module1::changeUserDirectory(newDir), std::runtime_error);
    EXPECT_EQ(userDirectory, oldDir);
    EXPECT_EQ(read(Module1::directoryMapFile()), "default,/d\nbroken\n");
}

TEST(WindowsUserName, IsThePlatformNameCleaned)
{
    // The name goes into a global that the per-user file functions work with; blanks around it
    // would end up in map lookups and file names.
    Module1::getWindowsUserName();
    EXPECT_FALSE(Module1::winUserName.isEmpty());
    EXPECT_EQ(Module1::winUserName, platform::userName().trimmed());
}

} // namespace

namespace {

TEST_F(FilesFixture, TextFilesReadBackExactlyWhatWasWritten)
{
    const QString file = path("user/round.txt");
    // A CR at the end of a line is data and has to survive. The hard case is a list where each
    // line ends in CR: written plainly it would look like a file with CR LF ends and lose them all
    // on reading. The empty last line of the fourth list must not vanish either.
    for (const QStringList& lines : {QStringList{"name,value", "sqlfont,Courier\r", "x"}, QStringList{"a\r", "b\r"},
                                     QStringList{"\r"}, QStringList{"plain", ""}}) {
        core::textfile::writeLines(file, lines);
        EXPECT_EQ(core::textfile::readLines(file), lines) << lines.join('|').toStdString();
    }
    // Files written elsewhere with CR LF line ends read without their CRs.
    EXPECT_EQ(core::textfile::splitLines("a\r\nb\r\n"), QStringList({"a", "b"}));
    // A missing line feed at the end does not cost the last line, and a present one adds no empty
    // line after it.
    EXPECT_EQ(core::textfile::splitLines("a\nb"), QStringList({"a", "b"}));
}

} // namespace

namespace {

TEST_F(FilesFixture, AMissingConfigurationFolderIsOfferedOnceToCreateOrToUseTheDefault)
{
    // Two levels are missing, so a Yes has to create the parent folder too.
    const QString missing = path("user/not/yet");
    for (const auto answer : {platform::ui::Answer::Yes, platform::ui::Answer::No}) {
        ui.clear();
        // The Yes round created the folder; removing it from the first missing level gives the No
        // round the same start.
        QDir(path("user/not")).removeRecursively();
        userDirectory = missing;
        ui.answerNext(answer);
        Module1::checkUserDirectory();
        // Runs right after the check to show that the question is not asked again and that no copy
        // fails: the count below stays at one.
        Module1::ensureUserFiles();

        ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join('\n').toStdString();
        EXPECT_TRUE(ui.messages().first().contains(missing));
        // A Yes creates the folder and keeps it, a No switches to the data directory for the files
        // that follow.
        const QString expected = answer == platform::ui::Answer::Yes ? missing : platform::dataDirectory();
        EXPECT_EQ(userDirectory, expected);
        EXPECT_TRUE(QFile::exists(Module1::startupSettingsFile()));
    }
    // A folder that is there asks nothing.
    ui.clear();
    // The loop ended with the No round, so the current directory is now the data directory, which
    // exists.
    Module1::checkUserDirectory();
    EXPECT_TRUE(ui.messages().isEmpty());
}

} // namespace
