// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One entry of a remote directory listing. The Booleans are the bits of the attribute word
// (FileAttribute) the listing reported.
struct cDirItem {
    bool ReadOnly = false;
    bool Hidden = false;
    bool System = false;
    bool Directory = false;
    bool Archive = false;
    bool Normal = false;
    bool Temporary = false;
    bool Compressed = false;
    bool Offline = false;
    QDateTime CreationTime;
    QDateTime LastAccessTime;
    QDateTime LastWriteTime;
    qint64 FileSize = 0; // 64-bit: files of 2 GiB and more keep their size
    QString Filename;
};

// Attribute bits of an entry, in the values the listing records use.
enum FileAttribute : quint32 {
    AttrReadOnly = 0x1,
    AttrHidden = 0x2,
    AttrSystem = 0x4,
    AttrDirectory = 0x10,
    AttrArchive = 0x20,
    AttrNormal = 0x80,
    AttrTemporary = 0x100,
    AttrCompressed = 0x800,
    AttrOffline = 0x1000,
};

// A listing in the server's order, keyed by file name. A name already present is not added
// again; names that differ only in letter case are distinct entries (servers with
// case-sensitive names list both), and a lookup by key prefers the exact spelling before
// falling back to a case-insensitive match.
class cDirList {
public:
    void Add(quint32 lAttrib, const QDateTime& dtCreationTime, const QDateTime& dtLastAccessTime,
             const QDateTime& dtLastWriteTime, qint64 lFileSize, const QString& sFilename);
    void Clear();
    // 1-based position; throws std::out_of_range when there is no such item.
    const cDirItem& Item(int index) const;
    // By file name; throws std::out_of_range when no item has that name.
    const cDirItem& Item(const QString& key) const;
    const cDirItem* find(const QString& key) const;
    int Count() const { return int(m_items.size()); }

    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    std::vector<cDirItem> m_items;
    QHash<QString, int> m_exact;
    QHash<QString, int> m_folded; // first entry of each case-folded name
};

namespace utilities {

// One parsed line of a LIST reply.
struct ListEntry {
    quint32 attributes = 0;
    qint64 size = 0;
    QDateTime modified; // invalid when the line's date cannot be read
    QString name;
};

// Parses one line of a LIST reply in the Unix ("-rw-r--r-- 1 u g 12 Dec 16 04:38 name") or
// DOS ("12-16-26  04:38AM  <DIR>  name") form. Summary lines ("total 12"), "." and ".." and
// lines of neither form give nothing. `now` decides the year of Unix dates given without one.
std::optional<ListEntry> parseListLine(const QString& line, const QDateTime& now);

// Every entry of a LIST reply, in the server's order.
std::vector<ListEntry> parseListing(const QByteArray& reply, const QDateTime& now);

} // namespace utilities
