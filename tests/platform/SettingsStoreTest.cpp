// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Paths.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Checks a settings store addressed by application, section and key, with one file for each
// application. The fixture points the settings directory at a fresh temporary folder and clears
// that override afterwards, so the tests share nothing on disk. Values are saved and read back
// through the same functions to cover defaults, letter case, special characters, file names and
// deletion. A write that cannot be made and an empty name both have to surface as
// std::runtime_error.
const QString kApp = QStringLiteral("Tavik Oracle");
const QString kSection = QStringLiteral("Settings");

// GoogleTest builds a new fixture object for each test, so m_dir is new each time and is removed
// with its contents when the object goes.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        platform::setSettingsDirectory(m_dir.path());
    }
    void TearDown() override { platform::setSettingsDirectory({}); }

    QTemporaryDir m_dir;
};

TEST_F(SettingsStoreTest, SavedValuesReadBackAndMissingOnesGiveTheDefault)
{
    // Nothing has been saved yet, so this also covers reading before the application has a
    // settings file.
    EXPECT_EQ(platform::getSetting(kApp, kSection, "Login", "none"), "none");
    platform::saveSetting(kApp, kSection, "Login", "SCOTT");
    EXPECT_EQ(platform::getSetting(kApp, kSection, "Login"), "SCOTT");
    EXPECT_EQ(platform::getSetting(kApp, kSection, "Database", "dflt"), "dflt");
    EXPECT_EQ(platform::getSetting(kApp, "Other", "Login", "dflt"), "dflt");
    EXPECT_EQ(platform::getSetting("Tavik FTP Client", kSection, "Login", "dflt"), "dflt");
}

TEST_F(SettingsStoreTest, SectionsAndKeysIgnoreCaseAndKeepTheirFirstSpelling)
{
    platform::saveSetting(kApp, kSection, "Login", "SCOTT");
    // Differs from the first save in case only, so it replaces the value: Login now holds SYSTEM,
    // while the listed name keeps the spelling of the first save.
    platform::saveSetting(kApp, "SETTINGS", "LOGIN", "SYSTEM");

    EXPECT_EQ(platform::getSetting(kApp, "settings", "login"), "SYSTEM");
    EXPECT_EQ(platform::settingKeys(kApp, "sEtTiNgS"), QStringList{"Login"});

    platform::deleteSetting(kApp, "SETTINGS", "lOgIn");
    EXPECT_TRUE(platform::settingKeys(kApp, kSection).isEmpty());
}

TEST_F(SettingsStoreTest, KeysAndValuesWithSpecialCharactersRoundTrip)
{
    // Keys the login window and the debugger build from user names and databases.
    const QStringList keys{"Lg:scott",      "Pwd:scott:ORCL", "Db:dbhost:1521/ORCL", "Db:a\\b",
                           "odd%2Fkey/x",   " spaced key ",   "General",             "Ünïcode"};
    // Paired with the keys by position. Commas, quotes, a line break, a leading @, outer blanks
    // and an empty string are things a text format could split, trim or interpret.
    const QStringList values{"a, b, c",   "\"quoted\"", "line1\nline2", "@Variant(x)",
                             "  padded ", "",           "50%",          "ß/\\;#"};
    for (int i = 0; i < keys.size(); ++i)
        platform::saveSetting(kApp, kSection, keys[i], values[i]);

    // Reading starts only after the last save, so two keys that fell together under one stored
    // name would show here. The default "missing" tells the empty value saved under " spaced key "
    // from a key that was lost.
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(platform::getSetting(kApp, kSection, keys[i], "missing"), values[i]) << keys[i].toStdString();
    QStringList listed = platform::settingKeys(kApp, kSection);
    // Both lists are sorted because the order in which keys are listed is not being checked.
    listed.sort();
    QStringList expected = keys;
    expected.sort();
    EXPECT_EQ(listed, expected);

    // The slash belongs to the section name: Main/Sub must come back as one section that holds
    // just Key.
    for (const QString& section : {QStringLiteral("General"), QStringLiteral("Main/Sub")}) {
        platform::saveSetting(kApp, section, "Key", section);
        EXPECT_EQ(platform::getSetting(kApp, section, "Key"), section);
        EXPECT_EQ(platform::settingKeys(kApp, section), QStringList{"Key"});
    }
}

TEST_F(SettingsStoreTest, EachApplicationHasItsOwnFileWithASafeName)
{
    platform::saveSetting("Tavik Oracle", kSection, "Server", "one");
    platform::saveSetting("Tavik FTP Client", kSection, "Server", "two");
    platform::saveSetting("../../escape", kSection, "Server", "three");

    EXPECT_EQ(platform::getSetting("Tavik Oracle", kSection, "Server"), "one");
    EXPECT_EQ(platform::getSetting("Tavik FTP Client", kSection, "Server"), "two");
    // Hidden files are listed too, so a name beginning with a dot would still be counted. A file
    // written outside the folder would leave fewer than three.
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files.size(), 3) << files.join(", ").toStdString();
    for (const QString& file : files)
        EXPECT_FALSE(file.contains(u' ')) << file.toStdString();
    const QString escaping = platform::settingsFile("../../escape");
    EXPECT_EQ(QFileInfo(escaping).absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
}

TEST_F(SettingsStoreTest, DeletingLeavesOtherKeysAndToleratesMissingOnes)
{
    platform::saveSetting(kApp, kSection, "Login", "SCOTT");
    platform::saveSetting(kApp, kSection, "Database", "ORCL");
    platform::deleteSetting(kApp, kSection, "Login");
    // Neither this nor the next call may throw; an exception would fail the test.
    platform::deleteSetting(kApp, kSection, "NeverSaved");
    platform::deleteSetting(kApp, "NoSuchSection", "Login");

    EXPECT_EQ(platform::getSetting(kApp, kSection, "Login", "gone"), "gone");
    EXPECT_EQ(platform::settingKeys(kApp, kSection), QStringList{"Database"});
}

TEST_F(SettingsStoreTest, AWriteThatCannotReachTheDiskThrows)
{
    // A directory below a regular file cannot be created, even by root.
    const QString blocker = m_dir.filePath("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The settings directory would have to be made inside the regular file, so the save cannot
    // succeed.
    platform::setSettingsDirectory(blocker + "/settings");

    try {
        platform::saveSetting(kApp, kSection, "Login", "SCOTT");
        FAIL() << "saveSetting did not report the failed write";
    } catch (const std::runtime_error& error) {
        // The message has to name the application whose settings could not be saved.
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(kApp)) << error.what();
    }
}

TEST_F(SettingsStoreTest, EmptySectionOrKeyIsRefused)
{
    EXPECT_THROW(platform::saveSetting(kApp, "", "Login", "x"), std::runtime_error);
    EXPECT_THROW(platform::saveSetting(kApp, kSection, "", "x"), std::runtime_error);
    // An application name made of blanks alone is refused just like an empty one.
    EXPECT_THROW(platform::saveSetting("  ", kSection, "Login", "x"), std::runtime_error);
}

} // namespace
