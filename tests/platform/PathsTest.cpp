// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Paths.h"
#include "platform/UserName.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks where the config, data, settings and resource directories resolve to, and that the
// current user has a name. The directory overrides are process-wide, so the fixture clears all
// three after each test and keeps QStandardPaths in test mode meanwhile. Settings follow the
// config directory until they get an override of their own, and an empty path takes an override
// away.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs without its temporary
        // directory.
        ASSERT_TRUE(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true); // defaults go below ~/.qttest, not the user's real dirs
    }
    void TearDown() override
    {
        platform::setConfigDirectory({});
        platform::setDataDirectory({});
        platform::setSettingsDirectory({});
        QStandardPaths::setTestModeEnabled(false);
    }

    QTemporaryDir m_dir;
};

TEST_F(PathsTest, DefaultsLieBelowTheStandardLocations)
{
    EXPECT_EQ(platform::configDirectory(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tavik");
    EXPECT_EQ(platform::dataDirectory(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/tavik");
    EXPECT_EQ(platform::settingsDirectory(), platform::configDirectory());
}

TEST_F(PathsTest, OverridesAreCreatedOnFirstUseAndEmptyRestoresTheDefault)
{
    // Neither level exists yet, so asking for the directory has to create the parent as well.
    const QString config = m_dir.filePath("config/nested");
    const QString data = m_dir.filePath("data");
    const QString settings = m_dir.filePath("settings");

    platform::setConfigDirectory(config);
    EXPECT_EQ(platform::configDirectory(), config);
    EXPECT_TRUE(QFileInfo(config).isDir());
    EXPECT_EQ(platform::settingsDirectory(), config) << "settings follow the config directory";

    platform::setSettingsDirectory(settings);
    platform::setDataDirectory(data);
    EXPECT_EQ(platform::settingsDirectory(), settings);
    EXPECT_EQ(platform::dataDirectory(), data);
    EXPECT_TRUE(QFileInfo(settings).isDir());
    EXPECT_TRUE(QFileInfo(data).isDir());

    // The config override still stands, so settings fall back to it and not to the standard
    // location.
    platform::setSettingsDirectory({});
    EXPECT_EQ(platform::settingsDirectory(), config);
    platform::setConfigDirectory({});
    EXPECT_EQ(platform::configDirectory(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tavik");
}

TEST_F(PathsTest, ResourceDirectoryFollowsTheEnvironment)
{
    const QByteArray saved = qgetenv("TAVIK_RESOURCE_DIR");
    qputenv("TAVIK_RESOURCE_DIR", m_dir.path().toUtf8());
    EXPECT_EQ(platform::resourceDirectory(), QDir::cleanPath(m_dir.path()));

    qunsetenv("TAVIK_RESOURCE_DIR");
    EXPECT_TRUE(QFileInfo(platform::resourceDirectory()).isAbsolute());

    // A null array means the variable was not set before, so it stays unset.
    if (!saved.isNull())
        qputenv("TAVIK_RESOURCE_DIR", saved);
}

TEST(UserNameTest, NamesTheCurrentUser)
{
    EXPECT_FALSE(platform::userName().isEmpty());
}

} // namespace
