// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <array>

namespace Module1 {

inline QString winUserName;
inline QString userDirectory;

struct Favorite {
    QString name;
    QString file;
};
constexpr int maxFavorites = 25;
// Row 0 stays empty; rows 1..favCount hold the favourites in list order.
inline std::array<Favorite, maxFavorites + 1> favTable;
inline qint32 favCount = 0;

void getWindowsUserName();
void loadUserDirectory();
// When userDirectory is no writable folder, asks once whether to create it or to use the
// default folder for this run.
void checkUserDirectory();
void ensureUserFiles();
void moveUserFiles(const QString& oldDirectory, const QString& newDirectory);
void loadFavorites();
// Rewrites the favourites list from favTable, one "name@file" line per entry, after copying
// the old list to its name followed by ".old". Throws std::runtime_error on failure.
void saveFavorites();

// Paths of the per-user files: userDirectory + "/" + stem + winUserName + extension.
QString loginHistoryFile();      // tavik<user>.ini
QString favoritesFile();         // tavikFavorites<user>.txt
QString sqlHistoryFile();        // TavikSqlHistory<user>.txt
QString startupSettingsFile();   // tavikStartup<user>.txt
QString favoritesFolder();       // FAVSQL
// Where the directory map file "TavikUserDirectory.txt" lives (the user's config directory).
QString directoryMapFile();
// The folder of the shipped templates (the resource directory).
QString programFolder();
// The configuration directory of users the map names no usable directory for.
QString defaultUserDirectory();

// One line of the directory map: a user name (or "default") and its directory, both trimmed.
struct DirectoryMapEntry {
    QString user;
    QString directory;
};
// Reads the map (blank lines skipped); throws std::runtime_error when it cannot be read or
// a line has no comma.
QList<DirectoryMapEntry> readDirectoryMap();
// Rewrites the map, one "user,directory" line per entry; throws std::runtime_error on failure.
void writeDirectoryMap(const QList<DirectoryMapEntry>& entries);
// Makes directory (trimmed, not blank) the user's configuration directory: records it in the
// map, switches userDirectory and carries the per-user files over. Throws std::runtime_error
// when the map cannot be read or written; then nothing is switched or carried.
void changeUserDirectory(const QString& directory);

} // namespace Module1
