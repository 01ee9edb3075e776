// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace shell {

// How a launcher builds the tooltip of the new window's window-bar button.
enum class BarTooltip {
    Upper,   // prefix + USER@ALIAS
    AsTyped, // prefix + user@alias as the login stored them
    Caption, // the window's caption
};

// What sets a launcher apart from the common launch sequence.
enum class LaunchSpecial {
    None,
    EnablesSqlMenu,     // editors: the "SQL and PL/SQL" menu is enabled before showing
    EnablesDebugMenu,   // the debugger: the "Debug" menu is enabled before its bar button
    UploadCheck,        // binary upload: refused on a slot of provider code 0
    DownloadCheck,      // image viewer: refused on a slot of provider code 0
};

// One launcher of a tool window: the menu item that runs it and how the window is opened.
struct LauncherEntry {
    const char* menuItem;
    const char* window;
    const char* captionSuffix; // empty: the window captions itself
    const char* barText;       // empty: the window registers itself, or has no entry
    const char* tooltipPrefix;
    BarTooltip tooltip;
    int image;                 // picture number of ImageList2; 0 is none
    bool busy;                 // hourglass while the window loads
    LaunchSpecial special = LaunchSpecial::None;
};

// Every tool-window launcher of the Tools, Database and DBA and Create Object menus.
std::span<const LauncherEntry> launchers();
const LauncherEntry* findLauncher(QStringView menuItem);

// The window-bar tooltip of a launched window.
QString launcherTooltip(const LauncherEntry& definition, const QString& user, const QString& alias,
                        const QString& caption);

// The main-toolbar buttons that run a launcher of the table (9 to 11, 15, 19 to 30, 32 to 37);
// nullptr for the other buttons.
const char* toolbarLauncher(int button);

// The connection switch's treatment of a window kind.
enum class SwitchBefore { None, EnableSqlMenu, SetSchemaCombo };
enum class SwitchAfter { None, Refresh, SetSchemaComboAndRefresh };

struct SwitchEntry {
    const char* window;
    SwitchBefore before;
    const char* captionSuffix;
    SwitchAfter after;
};

// The windows the connection combo re-targets; std::nullopt for every other window.
std::optional<SwitchEntry> findSwitchEntry(QStringView window);

} // namespace shell
