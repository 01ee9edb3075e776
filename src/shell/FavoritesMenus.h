// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace shell {

class MainWindowContext;

// The Favorites menu: Add Favorite SQL (the SQL window's text to the favourites dialog),
// Load Favorite SQL (a new SQL window holding the favourite's statement file) and Delete
// Favorite SQL (statement file, list file, Module1::favTable and the menus), with the
// submenus mnufavsql(i) and mnudelfavsql(i) kept in step with favTable.
class FavoritesMenus : public QObject {
    Q_OBJECT
public:
    FavoritesMenus(MainWindowContext& ctx, QObject* parent = nullptr);

    // Gives items 1..favCount of both submenus the numbered caption "i. name" and shows
    // them; runs whenever the Favorites menu opens, and once at start-up.
    void refreshCaptions();

    void openFavorite(int index);
    void deleteFavorite(int index);

private:
    void addFavorite();
    void setItem(const QString& array, int index, const QString& caption);

    MainWindowContext& m_ctx;
};

// The path of a favourite's statement file in the FAVSQL folder. Throws std::runtime_error
// when the file name is blank or could name anything outside that folder.
QString favoriteStatementPath(const QString& file);

} // namespace shell
