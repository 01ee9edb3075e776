// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProgramVersion.h"

#include <QCoreApplication>
#include <QVersionNumber>

namespace shell {

// Turns the application version string into a fixed label; a version of "2.1" is read as 2, 1 and
// 0 and comes out as "Version 2.1.0".
QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString programVersionText()
{
    const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return versionText(version.majorVersion(), version.minorVersion(), version.microVersion());
}

} // namespace shell
