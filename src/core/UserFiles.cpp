// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UserFiles.h"

#include "core/TextFile.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/UserName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <stdexcept>

namespace Module1 {
namespace {

// Holds one "user,directory" pair per line. It is kept apart from the directories it names, so it
// can be read before userDirectory is known.
const QString mapFileName = QStringLiteral("TavikUserDirectory.txt");
const QString favoritesFolderName = QStringLiteral("FAVSQL");
const QString dataDirectoryPlaceholder = QStringLiteral("{dataDirectory}");
const QString directoryNotFound = QStringLiteral(": Default directory for configuration files not found");

// A per-user file: its template in the program folder and its name in a configuration directory.
struct UserFile {
    // The user name goes between stem and extension: for user "anna", "tavik" and ".ini" give
    // "tavikanna.ini". winUserName is read at each call, so getWindowsUserName has to run before
    // these names are used.
    QString stem;
    QString extension;
    bool ownerOnly = false;  // holds what the user ran: never readable by others

    QString templateName() const { return stem + extension; }
    QString userName() const { return stem + winUserName + extension; }
};

// In the order in which they are created and carried over.
const std::array<UserFile, 4> userFiles{{
    {QStringLiteral("tavik"), QStringLiteral(".ini")},
    {QStringLiteral("tavikFavorites"), QStringLiteral(".txt")},
    {QStringLiteral("TavikSqlHistory"), QStringLiteral(".txt"), true},
    {QStringLiteral("tavikStartup"), QStringLiteral(".txt")},
}};

QString inDirectory(const QString& directory, const QString& name)
{
    return directory + QLatin1Char('/') + name;
}

QString templatePath(const UserFile& file)
{
    return inDirectory(programFolder(), file.templateName());
}

// Puts the file's template in place; a file of the user's statements becomes the owner's only.
void copyTemplate(const UserFile& file, const QString& target)
{
    core::textfile::copyFile(templatePath(file), target);
    if (file.ownerOnly)
        core::textfile::restrictToOwner(target);
}

void showError(const QString& text)
{
    platform::ui::msgBox(nullptr, text);
}

// Splits at the first comma only, so a directory may contain commas: "anna, /data/a,b" gives user
// "anna" and directory "/data/a,b". A blank line gives nullopt and a line without a comma throws;
// lineNumber serves only for that message.
std::optional<DirectoryMapEntry> parseMapLine(const QString& line, qsizetype lineNumber)
{
    if (line.trimmed().isEmpty())
        return std::nullopt;
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0)
        throw std::runtime_error(QStringLiteral("Line %1 of \"%2\" has no comma")
                                     .arg(lineNumber)
                                     .arg(directoryMapFile())
                                     .toStdString());
    return DirectoryMapEntry{line.left(comma).trimmed(), line.mid(comma + 1).trimmed()};
}

// Starts from the map in the program folder or, without one, from a single "default" line that
// applies to users with no line of their own.
void createDirectoryMap()
{
    const QString shipped = inDirectory(programFolder(), mapFileName);
    QStringList lines = QFile::exists(shipped) ? core::textfile::readLines(shipped)
                                               : QStringList{QStringLiteral("default,") + dataDirectoryPlaceholder};
    for (QString& line : lines)
        line.replace(dataDirectoryPlaceholder, defaultUserDirectory());
    core::textfile::writeLines(directoryMapFile(), lines);
}

// Copies a folder with its contents; with replace false, files already in target are kept.
void copyFolder(const QString& source, const QString& target, bool replace)
{
    if (!QDir().mkpath(target))
        throw std::runtime_error(QStringLiteral("Cannot create the folder \"%1\"").arg(target).toStdString());
    const QDir from(source);
    // The filter leaves out hidden entries, so they are not copied. Subfolders are handled by
    // recursion with the same replace setting.
    for (const QFileInfo& entry : from.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString destination = inDirectory(target, entry.fileName());
        if (entry.isDir()) {
            copyFolder(entry.filePath(), destination, replace);
            continue;
        }
        if (QFile::exists(destination)) {
            if (!replace)
                continue;
            if (!QFile::remove(destination))
                throw std::runtime_error(
                    QStringLiteral("Cannot replace \"%1\"").arg(destination).toStdString());
        }
        core::textfile::copyFile(entry.filePath(), destination);
    }
}

// The shipped FAVSQL folder; an empty one is made when the program folder lacks it and
// cannot hold one (an installed program folder is read-only).
void copyShippedFavoritesFolder(const QString& targetDirectory)
{
    const QString shipped = inDirectory(programFolder(), favoritesFolderName);
    const QString target = inDirectory(targetDirectory, favoritesFolderName);
    if (!QFileInfo(shipped).isDir() && !QDir().mkpath(shipped)) {
        if (!QDir().mkpath(target))
            throw std::runtime_error(QStringLiteral("Cannot create the folder \"%1\"").arg(target).toStdString());
        return;
    }
    copyFolder(shipped, target, false);
}

} // namespace

QString loginHistoryFile()
{
    // The indexes used here and in the next three functions are positions in userFiles, so
    // reordering that array would make these paths name the wrong files.
    return inDirectory(userDirectory, userFiles[0].userName());
}

QString favoritesFile()
{
    return inDirectory(userDirectory, userFiles[1].userName());
}

QString sqlHistoryFile()
{
    return inDirectory(userDirectory, userFiles[2].userName());
}

QString startupSettingsFile()
{
    return inDirectory(userDirectory, userFiles[3].userName());
}

QString favoritesFolder()
{
    return inDirectory(userDirectory, favoritesFolderName);
}

QString directoryMapFile()
{
    return inDirectory(platform::configDirectory(), mapFileName);
}

QString programFolder()
{
    return platform::resourceDirectory();
}

QString defaultUserDirectory()
{
    return platform::dataDirectory();
}

// Sets winUserName, which is part of the per-user file names and the key into the directory map.
// When the platform gives a blank name, an error is shown and winUserName keeps the value it had.
void getWindowsUserName()
{
    QString name = platform::userName().trimmed();
    if (name.isEmpty()) {
        showError(QStringLiteral("The name of the user running the program cannot be read"));
        return;
    }
    // Trimming covers only the ends. A line break inside the name would split its line in the map,
    // and a null character cannot be part of a file name.
    name.remove(QStringLiteral("\r\n"));
    name.remove(QLatin1Char('\r'));
    name.remove(QLatin1Char('\n'));
    name.remove(QChar(u'\0'));
    winUserName = name;
}

QList<DirectoryMapEntry> readDirectoryMap()
{
    const QStringList lines = core::textfile::readLines(directoryMapFile());
    QList<DirectoryMapEntry> entries;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (auto entry = parseMapLine(lines[i], i + 1))
            entries.append(*entry);
    }
    return entries;
}

void writeDirectoryMap(const QList<DirectoryMapEntry>& entries)
{
    QStringList lines;
    lines.reserve(entries.size());
    for (const DirectoryMapEntry& entry : entries)
        lines.append(entry.user + QLatin1Char(',') + entry.directory);
    core::textfile::writeLines(directoryMapFile(), lines);
}

// Picks userDirectory in this order: the user's own line, the "default" line,
// defaultUserDirectory(). It needs winUserName to be set and creates the map when there is none.
// Whether the directory exists is left to checkUserDirectory.
void loadUserDirectory()
{
    QString chosen;
    QString defaultCandidate;
    try {
        if (!QFile::exists(directoryMapFile()))
            createDirectoryMap();
        const QStringList lines = core::textfile::readLines(directoryMapFile());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto entry = parseMapLine(lines[i], i + 1);
            if (!entry)
                continue;
            // The comparison is exact, including case. Later lines overwrite earlier ones, so the
            // last match counts, and matches found before a malformed line still hold after the
            // exception.
            if (entry->user == winUserName)
                chosen = entry->directory;
            else if (entry->user == QLatin1String("default"))
                defaultCandidate = entry->directory;
        }
    } catch (const std::exception& e) {
        showError(QString::fromStdString(e.what()) + directoryNotFound);
    }
    // Even after a failure the user gets a directory: an empty one would put the files at "/".
    if (chosen.isEmpty())
        chosen = defaultCandidate.isEmpty() ? defaultUserDirectory() : defaultCandidate;
    userDirectory = chosen;
}

// The fallback changes userDirectory in memory only. The map keeps its entry, so the next
// loadUserDirectory picks the same folder and the question can come up again.
void checkUserDirectory()
{
    const QFileInfo chosen(userDirectory);
    if (chosen.isDir() && chosen.isWritable())
        return;
    const QString fallback = defaultUserDirectory();
    const auto answer = platform::ui::msgBox(
        nullptr,
        QStringLiteral("The folder for your configuration files, \"%1\" (named in \"%2\"), does not exist or "
                       "cannot be written.\n\nYes creates it. No uses the default folder \"%3\" for this run.")
            .arg(QDir::toNativeSeparators(userDirectory), QDir::toNativeSeparators(directoryMapFile()),
                 QDir::toNativeSeparators(fallback)),
        platform::ui::Buttons::YesNo, platform::ui::Icon::Question);
    // A new QFileInfo is built because chosen may hold answers cached before the folder was
    // created. The later conditions run only after Yes, so No creates nothing at the chosen path.
    if (answer == platform::ui::Answer::Yes && core::textfile::makePrivateFolder(userDirectory)
        && QFileInfo(userDirectory).isWritable())
        return;
    if (answer == platform::ui::Answer::Yes)
        showError(QStringLiteral("The folder \"%1\" cannot be created or written; the default folder \"%2\" is used.")
                      .arg(QDir::toNativeSeparators(userDirectory), QDir::toNativeSeparators(fallback)));
    userDirectory = fallback;
    core::textfile::makePrivateFolder(userDirectory);
}

// Fills gaps only: existing files and an existing FAVSQL folder are left alone, so it can be run
// repeatedly. One try covers the whole pass, so an exception on one file skips the rest, FAVSQL
// included.
void ensureUserFiles()
{
    try {
        for (const UserFile& file : userFiles) {
            const QString target = inDirectory(userDirectory, file.userName());
            if (!QFile::exists(target))
                copyTemplate(file, target);
        }
        if (QFileInfo(favoritesFolder()).isDir())
            return;
        // copyShippedFavoritesFolder uses mkpath, which also creates missing parent folders;
        // without this check a missing userDirectory would come into being unnoticed.
        if (!QFileInfo(userDirectory).isDir())
            throw std::runtime_error(
                QStringLiteral("The configuration directory \"%1\" does not exist").arg(userDirectory).toStdString());
        copyShippedFavoritesFolder(userDirectory);
    } catch (const std::exception& e) {
        showError(QString::fromStdString(e.what()));
    }
}

// Gathers failures and shows them in one message at the end, so a caller gets no result to test.
// Both directories are trimmed, and blank or equal ones mean there is nothing to do.
void moveUserFiles(const QString& oldDirectory, const QString& newDirectory)
{
    const QString from = oldDirectory.trimmed();
    const QString to = newDirectory.trimmed();
    if (from.isEmpty() || to.isEmpty() || from == to)
        return;

    // Each file is tried; a refusal is reported and never costs the user a file.
    QStringList failures;
    for (const UserFile& file : userFiles) {
        const QString source = inDirectory(from, file.userName());
        const QString target = inDirectory(to, file.userName());
        try {
            // With both files present, neither is touched and the clash is reported. With only the
            // old one, it is renamed; with neither, the template is copied; with only the new one,
            // it stays as it is.
            if (QFile::exists(source)) {
                if (QFile::exists(target)) {
                    failures.append(QStringLiteral("\"%1\" was not moved: \"%2\" already exists").arg(source, target));
                    continue;
                }
                QFile moving(source);
                if (!moving.rename(target))
                    failures.append(QStringLiteral("Cannot move \"%1\" to \"%2\": %3")
                                        .arg(source, target, moving.errorString()));
                else if (file.ownerOnly)
                    core::textfile::restrictToOwner(target);
            } else if (!QFile::exists(target)) {
                copyTemplate(file, target);
            }
        } catch (const std::exception& e) {
            failures.append(QString::fromStdString(e.what()));
        }
    }
    try {
        const QString oldFolder = inDirectory(from, favoritesFolderName);
        // The folder is copied, and the old one stays where it is. With replace true, its files
        // take the place of same-named ones in the new folder.
        if (QFileInfo(oldFolder).isDir())
            copyFolder(oldFolder, inDirectory(to, favoritesFolderName), true);
        else
            copyShippedFavoritesFolder(to);
    } catch (const std::exception& e) {
        failures.append(QString::fromStdString(e.what()));
    }
    if (!failures.isEmpty())
        showError(failures.join(QLatin1Char('\n')));
}

// moveUserFiles reports its own failures in a message, and neither the map nor userDirectory is
// switched back because of them.
void changeUserDirectory(const QString& directory)
{
    const QString chosen = directory.trimmed();
    if (chosen.isEmpty())
        return;
    QList<DirectoryMapEntry> entries = readDirectoryMap();
    bool named = false;
    // Each line for this user is changed, since loadUserDirectory takes the last match and a stale
    // duplicate could otherwise win.
    for (DirectoryMapEntry& entry : entries) {
        if (entry.user == winUserName) {
            entry.directory = chosen;
            named = true;
        }
    }
    if (!named)
        entries.append({winUserName, chosen});
    writeDirectoryMap(entries);

    // Has to be read before the assignment below, or moveUserFiles would get the same path twice
    // and return at once.
    const QString previous = userDirectory;
    userDirectory = chosen;
    moveUserFiles(previous, userDirectory);
}

void saveFavorites()
{
    const QString list = favoritesFile();
    if (QFileInfo::exists(list)) {
        // An earlier backup is deleted first, so one generation is kept. The current list is
        // copied rather than renamed, so it stays in place until writeLines rewrites it.
        const QString old = list + QStringLiteral(".old");
        if (QFileInfo::exists(old) && !QFile::remove(old))
            throw std::runtime_error(QStringLiteral("Cannot replace the file %1.").arg(old).toStdString());
        core::textfile::copyFile(list, old);
    }
    QStringList lines;
    for (int row = 1; row <= favCount; ++row) {
        const Favorite& favorite = favTable.at(static_cast<std::size_t>(row));
        // loadFavorites splits at the first "@", so a file may contain that sign but a name must
        // not.
        lines.append(favorite.name + u'@' + favorite.file);
    }
    core::textfile::writeLines(list, lines);
}

// Empties the table before reading, so a failure leaves no favourites rather than stale ones. A
// missing list is first created from its template, and faulty or surplus lines are reported
// together in one message.
void loadFavorites()
{
    for (Favorite& row : favTable)
        row = {};
    favCount = 0;
    const QString path = favoritesFile();
    QStringList lines;
    try {
        if (!QFile::exists(path))
            core::textfile::copyFile(inDirectory(programFolder(), userFiles[1].templateName()), path);
        lines = core::textfile::readLines(path);
    } catch (const std::exception& e) {
        showError(QString::fromStdString(e.what()));
        return;
    }

    QStringList problems;
    qsizetype ignored = 0;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype at = line.indexOf(QLatin1Char('@'));
        if (at < 0) {
            problems.append(QStringLiteral("The favorite \"%1\" names no file and is left out.").arg(line));
            continue;
        }
        // Counting goes on after the table is full, so that the message can give the number: of 27
        // usable lines, 25 are kept and 2 are reported as ignored.
        if (favCount == maxFavorites) {
            ++ignored;
            continue;
        }
        ++favCount;
        favTable[favCount] = {line.left(at), line.mid(at + 1)};
    }
    if (ignored > 0)
        problems.append(QStringLiteral("Only %1 favorites can be kept: the last %2 of \"%3\" are ignored.")
                            .arg(maxFavorites)
                            .arg(ignored)
                            .arg(path));
    if (!problems.isEmpty())
        showError(problems.join(QLatin1Char('\n')));
}

} // namespace Module1
