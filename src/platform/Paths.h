// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// Each directory is created on first use. The setters exist for tests; an empty
// path restores the default.
QString configDirectory();
QString dataDirectory();
QString settingsDirectory();

// Files shipped beside the program: $TAVIK_RESOURCE_DIR, else <exe dir>/../share/tavik,
// else the source tree's resources folder. Never created.
QString resourceDirectory();

void setConfigDirectory(const QString& path);
void setDataDirectory(const QString& path);
void setSettingsDirectory(const QString& path);

} // namespace platform
