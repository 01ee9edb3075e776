// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QMenuBar;

namespace shell {

// Number of entries in each favourites array (mnufavsql, mnudelfavsql).
inline constexpr int favoriteMenuSize = 25;

// Builds the main window's menu tree into `bar`: the eleven top menus, then the fifteen
// hidden menus that windows pop up (on the bar, but their menu action is invisible).
// Every menu is a QMenu and every item a QAction whose objectName is the item's name;
// items of a control array are named with their index, "fileop(5)", "funcm(0)".
// Separators are QActions too, named like the other items. Captions are the English ones;
// Languages::applyMenuCaptions switches them. The caller wires the handlers.
void buildMainMenus(QMenuBar* bar);

// Every menu and item name that buildMainMenus creates, in build order.
QStringList mainMenuNames();

// The caption the tree gives a menu or item ("-" for separators); empty for unknown names.
QString fixedMenuCaption(const QString& name);

} // namespace shell
