// SPDX-License-Identifier: GPL-3.0-or-later
#include "utilities/DirList.h"

#include <QRegularExpression>

#include <stdexcept>

// Keeps directory entries in the order they were added, with lookup by position or name, and turns
// the text of a directory listing into entries. The list stores each item once and holds its
// position in two indexes, one by exact and one by case-folded name, which have to change together
// with the items. On the parsing side parseListing splits a reply into lines, and parseListLine
// tries the Unix form, then the DOS form, dropping lines that fit neither. Both sides describe
// files with the same attribute bits.
void cDirList::Add(quint32 lAttrib, const QDateTime& dtCreationTime, const QDateTime& dtLastAccessTime,
                   const QDateTime& dtLastWriteTime, qint64 lFileSize, const QString& sFilename)
{
    // The first entry of a name wins, and a repeat changes nothing. Names that differ only in case
    // are separate entries.
    if (m_exact.contains(sFilename))
        return;
    cDirItem item;
    item.ReadOnly = lAttrib & AttrReadOnly;
    item.Hidden = lAttrib & AttrHidden;
    item.System = lAttrib & AttrSystem;
    item.Directory = lAttrib & AttrDirectory;
    item.Archive = lAttrib & AttrArchive;
    item.Normal = lAttrib & AttrNormal;
    item.Temporary = lAttrib & AttrTemporary;
    item.Compressed = lAttrib & AttrCompressed;
    item.Offline = lAttrib & AttrOffline;
    item.CreationTime = dtCreationTime;
    item.LastAccessTime = dtLastAccessTime;
    item.LastWriteTime = dtLastWriteTime;
    item.FileSize = lFileSize;
    item.Filename = sFilename;
    // Taken before push_back, so it is the zero-based index the new item gets.
    const int position = int(m_items.size());
    m_items.push_back(std::move(item));
    m_exact.insert(sFilename, position);
    const QString folded = sFilename.toCaseFolded();
    // Of several names equal but for case, the first added keeps the folded slot.
    if (!m_folded.contains(folded))
        m_folded.insert(folded, position);
}

void cDirList::Clear()
{
    m_items.clear();
    m_exact.clear();
    m_folded.clear();
}

const cDirItem& cDirList::Item(int index) const
{
    // Positions count from 1 to Count(), so an empty list refuses every index.
    if (index < 1 || index > Count())
        throw std::out_of_range("Invalid procedure call or argument");
    return m_items[size_t(index - 1)];
}

// The exact name goes first: with "A.txt" and then "a.txt" added, "a.txt" finds the second, while
// "A.TXT" falls back to the first. Returns nullptr when neither index knows the key.
const cDirItem* cDirList::find(const QString& key) const
{
    auto exact = m_exact.constFind(key);
    if (exact != m_exact.cend())
        return &m_items[size_t(*exact)];
    auto folded = m_folded.constFind(key.toCaseFolded());
    return folded != m_folded.cend() ? &m_items[size_t(*folded)] : nullptr;
}

const cDirItem& cDirList::Item(const QString& key) const
{
    if (const cDirItem* item = find(key))
        return *item;
    throw std::out_of_range("Invalid procedure call or argument");
}

namespace utilities {
namespace {

int monthNumber(const QString& name)
{
    static const QStringList months{"jan", "feb", "mar", "apr", "may", "jun",
                                    "jul", "aug", "sep", "oct", "nov", "dec"};
    // indexOf gives -1 for an unknown name, so the result is 0, which parseUnix rejects.
    return int(months.indexOf(name.toLower())) + 1;
}

// A Unix listing gives its times in UTC (as FTP servers send them) and no year for recent
// files: the most recent date not after tomorrow. The result is in local time.
QDateTime unixDate(int month, int day, const QString& timeOrYear, const QDateTime& now)
{
    if (timeOrYear.contains(u':')) {
        const QTime time = QTime::fromString(timeOrYear, QStringLiteral("H:mm"));
        const QDateTime latest = now.toUTC().addDays(1);
        // Starts at the year of tomorrow's date and steps back. With now in March, a December
        // entry is too late for this year and gets the one before. Impossible dates are passed
        // over, so 29 February lands on a leap year.
        for (int year = latest.date().year(); year > latest.date().year() - 8; --year) {
            const QDate date(year, month, day);
            const QDateTime utc(date, time, Qt::UTC);
            if (date.isValid() && utc <= latest)
                return utc.toLocalTime();
        }
        return {};
    }
    // Midnight UTC turned into local time can fall on the previous day west of UTC.
    const QDate date(timeOrYear.toInt(), month, day);
    return date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC).toLocalTime() : QDateTime();
}

std::optional<ListEntry> parseUnix(const QString& line, const QDateTime& now)
{
    // Owner and group are skipped lazily, so they may be absent or contain blanks; the size is the
    // number right before the month. Exactly one space precedes the name, which keeps leading
    // blanks in it.
    static const QRegularExpression unix(QStringLiteral(
        R"(^([bcdlps-])([rwxsStT-]{9})\S?\s+\d+\s+(?:.*?\s+)?(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4}) (.*)$)"));
    const auto m = unix.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const int month = monthNumber(m.captured(4));
    if (month == 0)
        return std::nullopt;
    ListEntry entry;
    const QChar type = m.captured(1).at(0);
    entry.attributes = type == u'd' ? AttrDirectory : AttrNormal;
    // Index 1 is the owner's write permission: "r--r--r--" is read-only, "rw-r--r--" is not.
    if (m.captured(2).at(1) == u'-')
        entry.attributes |= AttrReadOnly;
    entry.size = m.captured(3).toLongLong();
    entry.modified = unixDate(month, m.captured(5).toInt(), m.captured(6), now);
    entry.name = m.captured(7);
    // A link is listed as "name -> target" and only the name is kept. Other types may have an
    // arrow in their own name.
    if (type == u'l') {
        const qsizetype arrow = entry.name.indexOf(QLatin1String(" -> "));
        if (arrow > 0)
            entry.name.truncate(arrow);
    }
    return entry;
}

std::optional<ListEntry> parseDos(const QString& line)
{
    static const QRegularExpression dos(QStringLiteral(
        R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.*)$)"));
    const auto m = dos.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    // Two-digit years pivot at 70: 69 becomes 2069 and 70 becomes 1970.
    if (m.captured(3).size() == 2)
        year += year < 70 ? 2000 : 1900;
    int hour = m.captured(4).toInt();
    const QString half = m.captured(6).toUpper();
    // 12 AM is hour 0, 12 PM stays 12 and 3 PM becomes 15. Without a suffix the hour is taken as
    // 24-hour time.
    if (half == QLatin1String("AM") && hour == 12)
        hour = 0;
    else if (half == QLatin1String("PM") && hour < 12)
        hour += 12;
    ListEntry entry;
    const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
    const QTime time(hour, m.captured(5).toInt());
    // An impossible date or time leaves modified unset but keeps the entry. Unlike the Unix form,
    // the time is taken as local.
    if (date.isValid() && time.isValid())
        entry.modified = QDateTime(date, time);
    if (m.captured(7) == QLatin1String("<DIR>")) {
        entry.attributes = AttrDirectory;
    } else {
        entry.attributes = AttrNormal;
        entry.size = m.captured(7).toLongLong();
    }
    entry.name = m.captured(8);
    return entry;
}

} // namespace

std::optional<ListEntry> parseListLine(const QString& line, const QDateTime& now)
{
    QString text = line;
    // parseListing splits at the line feed only, and a carriage return left at the end would
    // become part of the name.
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    auto entry = parseUnix(text, now);
    if (!entry)
        entry = parseDos(text);
    if (!entry || entry->name.isEmpty() || entry->name == u'.' || entry->name == QLatin1String(".."))
        return std::nullopt;
    return entry;
}

std::vector<ListEntry> parseListing(const QByteArray& reply, const QDateTime& now)
{
    std::vector<ListEntry> entries;
    for (const QByteArray& line : reply.split('\n')) {
        // The empty piece after a final line feed matches neither form and drops out here.
        if (auto entry = parseListLine(QString::fromUtf8(line), now))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

} // namespace utilities
