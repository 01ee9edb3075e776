// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace platform {
namespace {

// An empty string means that no override is set. One mutex guards the three paths.
struct Overrides {
    std::mutex mutex;
    QString config;
    QString data;
    QString settings;
};

Overrides& overrides()
{
    static Overrides instance;
    return instance;
}

// The member pointer picks the path to read. The result is a copy taken under the lock, so a
// setter on another thread cannot change it afterwards.
QString overridden(QString Overrides::*which)
{
    auto& o = overrides();
    const std::scoped_lock lock(o.mutex);
    return o.*which;
}

void setOverride(QString Overrides::*which, const QString& path)
{
    auto& o = overrides();
    const std::scoped_lock lock(o.mutex);
    // A relative path is fixed against the current directory now, so a later change of directory
    // does not move it: "a/../b" set in /tmp is kept as /tmp/b. Empty is tested first because QDir
    // takes an empty path as the current directory.
    o.*which = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
}

// The program's folders hold what the user ran (the SQL history): a folder made here is its owner's only.
QString ensured(const QString& path)
{
    // Missing parents get default permissions; only the last folder is restricted, and one that
    // exists keeps its permissions. The path is returned even when the folder could not be made.
    if (!QFileInfo(path).isDir() && QDir().mkpath(QFileInfo(path).absolutePath()))
        QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString standardDirectory(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location) + QStringLiteral("/tavik");
}

} // namespace

QString configDirectory()
{
    const QString path = overridden(&Overrides::config);
    return ensured(path.isEmpty() ? standardDirectory(QStandardPaths::GenericConfigLocation) : path);
}

QString dataDirectory()
{
    const QString path = overridden(&Overrides::data);
    return ensured(path.isEmpty() ? standardDirectory(QStandardPaths::GenericDataLocation) : path);
}

QString settingsDirectory()
{
    const QString path = overridden(&Overrides::settings);
    // Without its own override this follows configDirectory(), including an override set there.
    return path.isEmpty() ? configDirectory() : ensured(path);
}

QString resourceDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("TAVIK_RESOURCE_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    // applicationDirPath() needs an application object. A program in /usr/bin looks in
    // /usr/share/tavik, which is used only if that folder exists.
    if (QCoreApplication::instance()) {
        const QString installed =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavik"));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    return QStringLiteral(TAVIK_SOURCE_RESOURCE_DIR);
}

void setConfigDirectory(const QString& path)
{
    setOverride(&Overrides::config, path);
}

void setDataDirectory(const QString& path)
{
    setOverride(&Overrides::data, path);
}

void setSettingsDirectory(const QString& path)
{
    setOverride(&Overrides::settings, path);
}

} // namespace platform
