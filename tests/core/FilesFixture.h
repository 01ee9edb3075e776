// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/StartupSettings.h"
#include "core/UserFiles.h"
#include "platform/Paths.h"
#include "support/UiHarness.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

// A user "dbuser" with fresh config, data and user directories in a temporary folder; the
// shipped templates come from the repository. Every message box is recorded.
class FilesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        for (const char* folder : {"config", "data", "settings", "user"})
            ASSERT_TRUE(QDir(temp.path()).mkpath(QLatin1String(folder)));
        platform::setConfigDirectory(path("config"));
        platform::setDataDirectory(path("data"));
        platform::setSettingsDirectory(path("settings"));
        savedResourceDir = qgetenv("TAVIK_RESOURCE_DIR");
        Module1::winUserName = QStringLiteral("dbuser");
        Module1::userDirectory = path("user");
        Module1::favTable = {};
        Module1::favCount = 0;
        Module1::settings = {};
        Module1::rowLimit = 0;
    }

    void TearDown() override
    {
        platform::setConfigDirectory({});
        platform::setDataDirectory({});
        platform::setSettingsDirectory({});
        if (savedResourceDir.isNull())
            qunsetenv("TAVIK_RESOURCE_DIR");
        else
            qputenv("TAVIK_RESOURCE_DIR", savedResourceDir);
    }

    QString path(const QString& relative) const { return temp.path() + QLatin1Char('/') + relative; }

    // Points the program folder at a folder of the temporary directory.
    void useProgramFolder(const QString& relative)
    {
        QDir().mkpath(path(relative));
        qputenv("TAVIK_RESOURCE_DIR", path(relative).toUtf8());
    }

    static void write(const QString& file, const QByteArray& content)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(content);
    }

    static QByteArray read(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir temp;
    test::UiHarness ui;
    QByteArray savedResourceDir;
};

// The umask most desktops start programs with; files made under it are readable by all.
class CommonUmask {
public:
    CommonUmask() : m_saved(::umask(022)) {}
    ~CommonUmask() { ::umask(m_saved); }
    CommonUmask(const CommonUmask&) = delete;
    CommonUmask& operator=(const CommonUmask&) = delete;

private:
    mode_t m_saved;
};

// Whether anyone but the owner may read or write the file.
inline bool othersMayRead(const QString& file)
{
    return QFile::permissions(file) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
}
