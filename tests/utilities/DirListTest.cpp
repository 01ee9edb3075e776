// SPDX-License-Identifier: GPL-3.0-or-later
#include "utilities/DirList.h"

#include <gtest/gtest.h>

#include <ctime>

#include <stdexcept>

namespace {

using utilities::parseListLine;

const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));

QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

struct ListCase {
    const char* line;
    const char* name; // nullptr: the line gives no entry
    quint32 attributes;
    qint64 size;
    QDateTime modified;
};

const ListCase listCases[] = {
    // Unix form: times in UTC
    {"-rw-r--r--   1 owner group     1234 Mar 09 08:15 report.txt", "report.txt", AttrNormal, 1234,
     utc(2026, 3, 9, 8, 15)},
    {"drwxr-xr-x   2 owner group     4096 Jan  2  2019 backups", "backups", AttrDirectory, 4096,
     utc(2019, 1, 2, 0, 0)},
    {"-rw-r--r--   1 owner group       10 Mar 09 08:15 name with  blanks ", "name with  blanks ", AttrNormal, 10,
     utc(2026, 3, 9, 8, 15)},
    {"lrwxrwxrwx   1 owner group        7 Mar 01 10:00 current -> release", "current", AttrNormal, 7,
     utc(2026, 3, 1, 10, 0)},
    {"-r--r--r--   1 owner group        5 Mar 01 10:00 locked.txt", "locked.txt", AttrNormal | AttrReadOnly, 5,
     utc(2026, 3, 1, 10, 0)},
    // no group column; a size beyond 32 bits
    {"-rw-r--r-- 1 1000 6442450944 Mar 01 10:00 big.iso", "big.iso", AttrNormal, 6442450944LL,
     utc(2026, 3, 1, 10, 0)},
    // a time without a year after today is last year's; Feb 29 reaches back to a leap year
    {"-rw-r--r--   1 owner group        1 Dec 24 18:00 xmas", "xmas", AttrNormal, 1,
     utc(2025, 12, 24, 18, 0)},
    {"-rw-r--r--   1 owner group        1 Feb 29 06:30 leap", "leap", AttrNormal, 1,
     utc(2024, 2, 29, 6, 30)},
    {"-rw-r--r--   1 owner group        1 Feb 30  2020 odd", "odd", AttrNormal, 1, QDateTime()},
    {"-rw-r--r--   1 owner group        1 Foo 12  2020 notamonth", nullptr, 0, 0, QDateTime()},
    // DOS form
    {"03-09-26  08:15PM                 1234 report.txt", "report.txt", AttrNormal, 1234,
     QDateTime(QDate(2026, 3, 9), QTime(20, 15))},
    {"12-31-1999  12:05AM       <DIR>          old stuff", "old stuff", AttrDirectory, 0,
     QDateTime(QDate(1999, 12, 31), QTime(0, 5))},
    {"02-30-26  10:00          12 bad date.txt", "bad date.txt", AttrNormal, 12, QDateTime()},
    // no entries
    {"total 12", nullptr, 0, 0, QDateTime()},
    {"drwxr-xr-x   2 owner group     4096 Mar 09 08:15 .", nullptr, 0, 0, QDateTime()},
    {"drwxr-xr-x   2 owner group     4096 Mar 09 08:15 ..", nullptr, 0, 0, QDateTime()},
    {"", nullptr, 0, 0, QDateTime()},
};

// The case's line names it in the test list (the default printer shows its bytes).
void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << '"' << c.line << '"';
}

class ListLine : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListLine, ParsesNameKindSizeAndDate)
{
    const ListCase& c = GetParam();
    const auto entry = parseListLine(QString::fromUtf8(c.line) + u'\r', now);
    if (!c.name) {
        EXPECT_FALSE(entry.has_value());
        return;
    }
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, QString::fromUtf8(c.name));
    EXPECT_EQ(entry->attributes, c.attributes);
    EXPECT_EQ(entry->size, c.size);
    EXPECT_EQ(entry->modified, c.modified);
}

INSTANTIATE_TEST_SUITE_P(UnixAndDos, ListLine, ::testing::ValuesIn(listCases));

TEST(ListLine, UnixTimesAreShownInLocalTime)
{
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Asia/Kolkata");   // UTC+5:30 all year
    tzset();
    const auto entry = parseListLine(QStringLiteral("-rw-r--r-- 1 o g 3 Mar 09 08:15 b"), now);
    ASSERT_TRUE(entry.has_value());
    const QDateTime local = entry->modified.toLocalTime();
    EXPECT_EQ(local.date(), QDate(2026, 3, 9));
    EXPECT_EQ(local.time(), QTime(13, 45));
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

TEST(ListReply, KeepsTheServersOrderAcrossLineEnds)
{
    const QByteArray reply = "total 2\r\n"
                             "-rw-r--r-- 1 o g 3 Mar 01 10:00 b\r\n"
                             "drwxr-xr-x 1 o g 0 Mar 01 10:00 a\n";
    const auto entries = utilities::parseListing(reply, now);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, QStringLiteral("b"));
    EXPECT_EQ(entries[1].name, QStringLiteral("a"));
}

TEST(DirList, MapsAttributeBitsAndKeepsInsertionOrder)
{
    cDirList list;
    list.Add(AttrReadOnly | AttrHidden | AttrSystem | AttrArchive | AttrTemporary | AttrCompressed | AttrOffline, {},
             {}, {}, 7, QStringLiteral("all"));
    list.Add(AttrDirectory, {}, {}, {}, 0, QStringLiteral("dir"));
    list.Add(AttrNormal, {}, {}, {}, 3, QStringLiteral("plain"));
    ASSERT_EQ(list.Count(), 3);
    const cDirItem& all = list.Item(1);
    EXPECT_TRUE(all.ReadOnly && all.Hidden && all.System && all.Archive && all.Temporary && all.Compressed
                && all.Offline);
    EXPECT_FALSE(all.Directory || all.Normal);
    EXPECT_TRUE(list.Item(2).Directory);
    EXPECT_TRUE(list.Item(3).Normal);
    QStringList order;
    for (const cDirItem& item : list)
        order << item.Filename;
    EXPECT_EQ(order, (QStringList{"all", "dir", "plain"}));
}

TEST(DirList, DropsExactDuplicatesButKeepsNamesDifferingInCase)
{
    cDirList list;
    list.Add(AttrNormal, {}, {}, {}, 1, QStringLiteral("Readme"));
    list.Add(AttrNormal, {}, {}, {}, 2, QStringLiteral("Readme"));
    list.Add(AttrNormal, {}, {}, {}, 3, QStringLiteral("README"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(QStringLiteral("Readme")).FileSize, 1);
    EXPECT_EQ(list.Item(QStringLiteral("README")).FileSize, 3);
    EXPECT_EQ(list.Item(QStringLiteral("readme")).FileSize, 1); // any case finds the first spelling
}

TEST(DirList, MissingKeysAndIndexesRaiseAndClearEmpties)
{
    cDirList list;
    list.Add(AttrNormal, {}, {}, {}, 1, QStringLiteral("one"));
    EXPECT_THROW(list.Item(0), std::out_of_range);
    EXPECT_THROW(list.Item(2), std::out_of_range);
    EXPECT_THROW(list.Item(QStringLiteral("two")), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.find(QStringLiteral("one")), nullptr);
    list.Add(AttrNormal, {}, {}, {}, 1, QStringLiteral("one"));
    EXPECT_EQ(list.Count(), 1);
}

} // namespace
