// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Plain UTF-8 text files of the per-user configuration: read with CR LF or LF line ends,
// written with LF through a temporary file, so a failed write leaves the old file intact.
// Every function throws std::runtime_error with a readable text on failure.
namespace core::textfile {

// The file's lines without their line ends; a final line end adds no empty line. The CR of a
// CR LF is part of the line end only when every line of the file ends with CR LF, so a line
// written by writeLines reads back exactly, a trailing CR included.
QStringList readLines(const QString& path);
// The whole file as it is stored, line ends included.
QString readText(const QString& path);
void writeLines(const QString& path, const QStringList& lines);
// Splits text the way readLines splits a file.
QStringList splitLines(const QString& text);
// Copies source to target, which must not exist yet; the copy is writable by its owner.
void copyFile(const QString& source, const QString& target);
// Creates an empty file unless one exists.
void ensureFile(const QString& path);
// Creates an empty file unless one exists and leaves the file readable and writable by its
// owner only, whatever mode it had. For files that hold what the user ran.
void ensurePrivateFile(const QString& path);
// Makes the file readable and writable by its owner only.
void restrictToOwner(const QString& path);
// Makes the folder, for its owner only, with any folders above it that are missing; true when
// it exists afterwards. A folder that exists is left as it is.
bool makePrivateFolder(const QString& path);

} // namespace core::textfile
