// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace shell {

// "Version " and the three numbers joined by points: "Version 2.1.3".
QString versionText(int major, int minor, int revision);

// The running program's version label, from the application version the program sets
// (QCoreApplication::applicationVersion); missing numbers read as 0.
QString programVersionText();

} // namespace shell
