// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace core::textfile {
namespace {

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason)
{
    throw std::runtime_error(QStringLiteral("%1 \"%2\": %3").arg(what, path, reason).toStdString());
}

} // namespace

QStringList splitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    const QString rest = lines.takeLast();   // after the last line end
    // A file whose every line ends with CR LF is a CR LF file; in any other file a CR before
    // the LF belongs to the line, so that what writeLines wrote reads back unchanged.
    const bool crLf = !lines.isEmpty()
        && std::all_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.endsWith(QLatin1Char('\r')); });
    if (crLf) {
        for (QString& line : lines)
            line.chop(1);
    }
    if (!rest.isEmpty())
        lines.append(rest);
    return lines;
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read"), path, file.errorString());
    return QString::fromUtf8(file.readAll());
}

QStringList readLines(const QString& path)
{
    return splitLines(readText(path));
}

void writeLines(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Cannot write"), path, file.errorString());
    // LF, unless every line ends with CR: then CR LF, which splitLines takes off again.
    const bool crLf = !lines.isEmpty()
        && std::all_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.endsWith(QLatin1Char('\r')); });
    QByteArray content;
    for (const QString& line : lines) {
        content += line.toUtf8();
        content += crLf ? "\r\n" : "\n";
    }
    if (file.write(content) != content.size() || !file.commit())
        fail(QStringLiteral("Cannot write"), path, file.errorString());
}

void copyFile(const QString& source, const QString& target)
{
    QFile file(source);
    if (!file.copy(target))
        fail(QStringLiteral("Cannot copy \"%1\" to").arg(source), target, file.errorString());
    // Installed templates may be read-only; the user's copy must stay writable.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void ensureFile(const QString& path)
{
    if (QFile::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Cannot create"), path, file.errorString());
}

void ensurePrivateFile(const QString& path)
{
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
            fail(QStringLiteral("Cannot create"), path, file.errorString());
    }
    restrictToOwner(path);
}

void restrictToOwner(const QString& path)
{
    QFile file(path);
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        fail(QStringLiteral("Cannot protect"), path, file.errorString());
}

bool makePrivateFolder(const QString& path)
{
    const QFileInfo folder(path);
    if (folder.isDir())
        return true;
    return QDir().mkpath(folder.absolutePath())
        && QDir().mkdir(folder.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace core::textfile
