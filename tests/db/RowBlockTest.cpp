// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"
#include "db/RowBlock.h"
#include "db/Timestamp.h"

#include <QDateTime>
#include <QStringList>

#include <limits>
#include <memory>
#include <vector>

namespace {

using db::CellKind;
using db::RowBlock;
using test::identical;

struct Case {
    const char* what;
    QVariant value;
    CellKind kind;   // how the block holds it
};

QString longText()
{
    QString text;
    for (int n = 0; text.size() < 9000; ++n)
        text += QString::number(n) + QChar(0x00e9) + QChar(0x4e2d);
    return text;
}

// A UTC stamp as the driver hands it over, in the form a value of its fraction takes.
QVariant utc(const QDate& date, int hour, int minute, int second, int nanoseconds)
{
    return db::toVariant(db::utcTimestamp(date, hour, minute, second, nanoseconds));
}

QByteArray longBytes()
{
    QByteArray bytes(70000, '\0');
    for (qsizetype n = 0; n < bytes.size(); ++n)
        bytes[n] = char(n * 7);
    return bytes;
}

// One value of every kind a block meets, with what it holds packed and what it keeps as it came.
std::vector<Case> everyKind()
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {
        {"NULL", QVariant(), CellKind::Null},
        {"smallest integer", QVariant(std::numeric_limits<qlonglong>::min()), CellKind::Integer},
        {"largest integer", QVariant(std::numeric_limits<qlonglong>::max()), CellKind::Integer},
        {"zero", QVariant(qlonglong(0)), CellKind::Integer},
        {"real", QVariant(-1234.5678), CellKind::Real},
        {"negative zero", QVariant(-0.0), CellKind::Real},
        {"NaN", QVariant(nan), CellKind::Real},
        {"infinity", QVariant(inf), CellKind::Real},
        {"minus infinity", QVariant(-inf), CellKind::Real},
        {"smallest subnormal", QVariant(std::numeric_limits<double>::denorm_min()), CellKind::Real},
        {"true", QVariant(true), CellKind::Boolean},
        {"false", QVariant(false), CellKind::Boolean},
        {"date", QVariant(QDate(2024, 2, 29)), CellKind::Date},
        {"invalid date", QVariant(QDate()), CellKind::Date},
        {"year 1", QVariant(QDate(1, 1, 1)), CellKind::Date},
        {"year 9999", QVariant(QDate(9999, 12, 31)), CellKind::Date},
        {"year before Christ", QVariant(QDate(-4712, 1, 1)), CellKind::Date},
        {"time with ms", QVariant(QTime(23, 59, 59, 999)), CellKind::Time},
        {"midnight", QVariant(QTime(0, 0)), CellKind::Time},
        {"invalid time", QVariant(QTime()), CellKind::Other},
        {"UTC timestamp with ms", QVariant(QDateTime(QDate(2024, 3, 31), QTime(1, 2, 3, 456), Qt::UTC)),
         CellKind::Timestamp},
        {"UTC before 1970", QVariant(QDateTime(QDate(1969, 7, 20), QTime(20, 17, 40, 1), Qt::UTC)),
         CellKind::Timestamp},
        {"UTC year 1", QVariant(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)), CellKind::Timestamp},
        {"UTC microseconds", utc(QDate(2024, 2, 29), 10, 30, 0, 123456000), CellKind::Timestamp},
        {"UTC a microsecond before 1970", utc(QDate(1969, 12, 31), 23, 59, 59, 999999000), CellKind::Timestamp},
        {"UTC microseconds before year 1", utc(QDate(-4712, 1, 1), 0, 0, 0, 1000), CellKind::Timestamp},
        {"UTC last microsecond of 9999", utc(QDate(9999, 12, 31), 23, 59, 59, 999999000), CellKind::Timestamp},
        {"UTC nanoseconds", utc(QDate(2024, 2, 29), 10, 30, 0, 123456789), CellKind::Other},
        {"UTC last nanosecond of 9999", utc(QDate(9999, 12, 31), 23, 59, 59, 999999999), CellKind::Other},
        {"UTC nanoseconds before year 1", utc(QDate(-4712, 1, 1), 12, 0, 0, 1), CellKind::Other},
        {"UTC past the microsecond range", QVariant(QDateTime(QDate(300000, 1, 1), QTime(0, 0), Qt::UTC)),
         CellKind::Other},
        {"microseconds at an offset",
         QVariant::fromValue(db::timestamp(QDateTime(QDate(2024, 7, 1), QTime(12, 30, 0, 5), Qt::OffsetFromUTC, 3600),
                                           7000)),
         CellKind::Other},
        {"local time", QVariant(QDateTime(QDate(2024, 7, 1), QTime(12, 30))), CellKind::Other},
        {"offset from UTC",
         QVariant(QDateTime(QDate(2024, 7, 1), QTime(12, 30), Qt::OffsetFromUTC, 5 * 3600 + 1800)),
         CellKind::Other},
        {"empty text", QVariant(QString::fromLatin1("")), CellKind::Text},
        {"null text", QVariant(QString()), CellKind::Other},
        {"surrogate pair", QVariant(QString::fromUtf8("a\xF0\x9F\x98\x80z")), CellKind::Text},
        {"long text", QVariant(longText()), CellKind::Text},
        {"text of one unit", QVariant(QStringLiteral("x")), CellKind::Text},
        {"empty bytes", QVariant(QByteArray("", 0)), CellKind::Bytes},
        {"null bytes", QVariant(QByteArray()), CellKind::Other},
        {"zero bytes", QVariant(QByteArray("\0a\0\0", 4)), CellKind::Bytes},
        {"long bytes", QVariant(longBytes()), CellKind::Bytes},
        {"int", QVariant(42), CellKind::Other},
        {"string list", QVariant(QStringList{"a", "b"}), CellKind::Other},
    };
}

// A block of one column, a row per value.
RowBlock columnOf(const std::vector<QVariant>& values)
{
    RowBlock block(1);
    for (const QVariant& value : values)
        block.append(value);
    return block;
}

std::vector<QVariant> valuesOf(const std::vector<Case>& cases)
{
    std::vector<QVariant> values;
    for (const Case& c : cases)
        values.push_back(c.value);
    return values;
}

// Every value of the block, row-major, as it reads back.
void expectHolds(const RowBlock& block, const std::vector<QVariant>& values)
{
    ASSERT_EQ(std::size_t(block.rowCount()) * std::size_t(block.width()), values.size());
    for (std::size_t n = 0; n < values.size(); ++n) {
        const qsizetype row = qsizetype(n) / block.width();
        const int field = int(qsizetype(n) % block.width());
        EXPECT_TRUE(identical(block.at(row, field).toVariant(), values[n])) << "row " << row << " field " << field;
    }
}

TEST(RowBlock, EveryKindOfValueReadsBackExactly)
{
    const std::vector<Case> cases = everyKind();
    const RowBlock block = columnOf(valuesOf(cases));
    ASSERT_EQ(block.rowCount(), qsizetype(cases.size()));
    for (std::size_t row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(cases[row].what);
        const db::CellView cell = block.at(qsizetype(row), 0);
        EXPECT_EQ(cell.kind(), cases[row].kind);
        EXPECT_TRUE(identical(cell.toVariant(), cases[row].value));
        if (db::holdsTimestamp(cases[row].value)) {
            EXPECT_EQ(cell.stamp(), db::timestampOf(cases[row].value));
            EXPECT_EQ(cell.stamp().dateTime, db::timestampOf(cases[row].value).dateTime);
        }
        // A value seen without a block is the same cell.
        EXPECT_TRUE(identical(db::CellView::of(cases[row].value).toVariant(), cases[row].value));
    }
}

TEST(RowBlock, TextOverTheLongestPackedLengthIsKeptAsItCame)
{
    const QString huge(qsizetype(1) << 24, QLatin1Char('q'));
    RowBlock block(2);
    block.append(QVariant(huge));
    block.appendText(QStringLiteral("after"));
    EXPECT_EQ(block.at(0, 0).kind(), CellKind::Other);
    EXPECT_TRUE(identical(block.at(0, 0).toVariant(), QVariant(huge)));
    EXPECT_TRUE(identical(block.at(0, 1).toVariant(), QVariant(QStringLiteral("after"))));
}

TEST(RowBlock, ManySmallTextsAcrossChunksAndLargeOnesBetweenThem)
{
    std::vector<QVariant> values;
    for (int n = 0; n < 6000; ++n) {
        if (n % 1000 == 999)
            values.emplace_back(longText() + QString::number(n));
        else
            values.emplace_back(QString(n % 37 + 1, QChar(u'a' + n % 26)) + QString::number(n));
    }
    RowBlock block(3);
    for (const QVariant& value : values)
        block.appendText(value.toString());
    expectHolds(block, values);
}

// The appenders a driver fills a block with give what append() of the same value gives.
TEST(RowBlock, TypedAppendersMatchTheirValues)
{
    RowBlock block(10);
    block.appendNull();
    block.appendInteger(-7);
    block.appendReal(-0.0);
    block.appendBoolean(true);
    block.appendDate(QDate());
    block.appendTime(QTime());
    block.append(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 7), Qt::UTC));
    block.append(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 7)));
    block.appendText(u"\u00e9t\u00e9");
    block.appendBytes(QByteArrayView("\0\1", 2));
    expectHolds(block, {QVariant(), QVariant(qlonglong(-7)), QVariant(-0.0), QVariant(true), QVariant(QDate()),
                        QVariant(QTime()), QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 7), Qt::UTC)),
                        QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 7))), QVariant(QStringLiteral("été")),
                        QVariant(QByteArray("\0\1", 2))});
}

// The driver's fields with their whole fraction read back as the stamp utcTimestamp() makes;
// a fraction to the microsecond stays in the cell. A Julian leap day Oracle holds (and QDate
// lacks) is kept as it came, with its fields.
TEST(RowBlock, UtcTimestampsFromTheDriversFieldsKeepTheirWholeFraction)
{
    const struct {
        int year, month, day, hour, minute, second, nanoseconds;
        CellKind kind;
    } cases[] = {
        {2024, 12, 17, 6, 41, 33, 123000000, CellKind::Timestamp},
        {2024, 2, 29, 10, 30, 0, 123456000, CellKind::Timestamp},
        {2024, 2, 29, 10, 30, 0, 123456789, CellKind::Other},
        {1970, 1, 1, 0, 0, 0, 0, CellKind::Timestamp},
        {1969, 12, 31, 23, 59, 59, 999999000, CellKind::Timestamp},
        {1, 1, 1, 0, 0, 0, 1000, CellKind::Timestamp},
        {9999, 12, 31, 23, 59, 59, 999999000, CellKind::Timestamp},
        {9999, 12, 31, 23, 59, 59, 999999999, CellKind::Other},
        {-4712, 1, 1, 12, 0, 0, 0, CellKind::Timestamp},
        {1500, 2, 29, 10, 0, 0, 0, CellKind::Other},
        {-4712, 2, 29, 23, 59, 59, 999999000, CellKind::Other},
        {2023, 2, 29, 10, 0, 0, 0, CellKind::Other},
        {0, 1, 1, 10, 0, 0, 0, CellKind::Other},
        {2024, 1, 1, 25, 0, 0, 0, CellKind::Other},
    };
    RowBlock block(1);
    std::vector<QVariant> expected;
    for (const auto& c : cases) {
        block.appendUtcTimestamp(c.year, c.month, c.day, c.hour, c.minute, c.second, c.nanoseconds);
        expected.push_back(
            db::toVariant(db::utcTimestamp(c.year, c.month, c.day, c.hour, c.minute, c.second, c.nanoseconds)));
        EXPECT_EQ(block.at(block.rowCount() - 1, 0).kind(), c.kind) << expected.size();
    }
    expectHolds(block, expected);
    EXPECT_EQ(block.at(1, 0).stamp().nanoseconds, 123456000);
    EXPECT_EQ(block.at(1, 0).timestamp(), QDateTime(QDate(2024, 2, 29), QTime(10, 30, 0, 123), Qt::UTC));
    EXPECT_EQ(block.at(4, 0).timestamp(), QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    for (const qsizetype row : {9, 10}) {
        const db::Timestamp leapDay = block.at(row, 0).stamp();
        EXPECT_EQ(leapDay.calendarDay(), (db::CalendarDay{cases[row].year, 2, 29})) << row;
        const auto& c = cases[row];
        EXPECT_EQ(leapDay.dateTime.time(), QTime(c.hour, c.minute, c.second, c.nanoseconds / 1000000));
    }
    EXPECT_FALSE(block.at(11, 0).stamp().isValid());
}

// A value set over another of any kind reads back, and no other cell of the block changes.
TEST(RowBlock, SettingAnyKindOverAnyOtherLeavesTheRestAlone)
{
    const std::vector<Case> cases = everyKind();
    const std::vector<QVariant> values = valuesOf(cases);
    for (std::size_t target = 0; target < cases.size(); ++target) {
        for (std::size_t with = 0; with < cases.size(); ++with) {
            SCOPED_TRACE(std::string(cases[with].what) + " over " + cases[target].what);
            RowBlock block = columnOf(values);
            block.set(qsizetype(target), 0, values[with]);
            std::vector<QVariant> expected = values;
            expected[target] = values[with];
            expectHolds(block, expected);
            // The block still takes rows after an edit.
            block.append(values[target]);
            expected.push_back(values[target]);
            expectHolds(block, expected);
        }
    }
}

TEST(RowBlock, RowsCopiedFromAnotherBlockKeepEveryValue)
{
    const std::vector<QVariant> values = valuesOf(everyKind());
    const RowBlock from = columnOf(values);
    for (const qsizetype first : {qsizetype(0), qsizetype(5), qsizetype(values.size() - 1)}) {
        SCOPED_TRACE(first);
        RowBlock into = columnOf({QVariant(QStringLiteral("before")), QVariant(42)});
        into.appendRows(from, first, qsizetype(values.size()) - first);
        std::vector<QVariant> expected{QVariant(QStringLiteral("before")), QVariant(42)};
        expected.insert(expected.end(), values.begin() + first, values.end());
        expectHolds(into, expected);
    }
    expectHolds(from, values);
}

TEST(RowBlock, NullsBecomeEmptyTextAndNothingElseChanges)
{
    const std::vector<QVariant> values = valuesOf(everyKind());
    RowBlock block = columnOf(values);
    block.nullsToEmptyText();
    std::vector<QVariant> expected = values;
    for (QVariant& value : expected) {
        if (!value.isValid())
            value = QVariant(QString::fromLatin1(""));
    }
    expectHolds(block, expected);
}

TEST(RowBlock, AnUnfinishedRowIsDroppedAndTheNextRowTakesItsPlace)
{
    RowBlock block(3);
    const std::vector<QVariant> whole{QVariant(qlonglong(1)), QVariant(QStringLiteral("one")), QVariant(1.5)};
    for (const QVariant& value : whole)
        block.append(value);
    block.appendInteger(2);
    block.appendText(u"half a row");
    block.dropUnfinishedRow();
    EXPECT_EQ(block.rowCount(), 1);
    const std::vector<QVariant> next{QVariant(qlonglong(3)), QVariant(QStringLiteral("three")), QVariant()};
    for (const QVariant& value : next)
        block.append(value);
    expectHolds(block, {whole[0], whole[1], whole[2], next[0], next[1], next[2]});
    // Squeezing a block whose read failed drops the unfinished row too.
    block.appendNull();
    block.squeeze();
    expectHolds(block, {whole[0], whole[1], whole[2], next[0], next[1], next[2]});
}

// A block squeezed when its rows are in, or moved to the thread that shows it, keeps every
// value where it was read from, and takes further rows.
TEST(RowBlock, SqueezedAndMovedBlocksKeepEveryValue)
{
    const std::vector<QVariant> values = valuesOf(everyKind());
    RowBlock block = columnOf(values);
    std::vector<QVariant> expected = values;
    block.squeeze();
    expectHolds(block, expected);
    for (int n = 0; n < 200; ++n) {
        block.appendText(QString::number(n).repeated(n % 50 + 1));
        expected.emplace_back(QString::number(n).repeated(n % 50 + 1));
    }
    expectHolds(block, expected);

    RowBlock moved(std::move(block));
    expectHolds(moved, expected);
    EXPECT_TRUE(block.isEmpty());
    RowBlock assigned(1);
    assigned.appendText(u"replaced");
    assigned = std::move(moved);
    expectHolds(assigned, expected);
    // The block moved from is empty and usable.
    block.appendText(u"again");
    expectHolds(block, {QVariant(QStringLiteral("again"))});
}

// Texts and bytes of many sizes, enough to fill several slabs.
std::vector<QVariant> manyValues(int count, int seed)
{
    std::vector<QVariant> values;
    for (int n = 0; n < count; ++n) {
        const int m = n + seed;
        if (m % 997 == 0)
            values.emplace_back(longText() + QString::number(m));
        else if (m % 5 == 0)
            values.emplace_back(QByteArray::number(m).repeated(m % 7 + 1));
        else if (m % 11 == 0)
            values.emplace_back(utc(QDate(1, 1, 1).addDays(m), 1, 2, 3, m * 1001));
        else
            values.emplace_back(QString(m % 41 + 1, QChar(u'a' + m % 26)) + QString::number(m));
    }
    return values;
}

void appendAll(RowBlock& block, const std::vector<QVariant>& values)
{
    for (const QVariant& value : values)
        block.append(value);
}

// Blocks filled one after another go on in one slab: each keeps its values whatever happens to
// the others, and edits, squeezes and moves of any of them leave the rest alone.
TEST(RowBlock, BlocksFilledOneAfterAnotherInOneSlabKeepTheirOwnValues)
{
    const std::vector<QVariant> kinds = valuesOf(everyKind());
    const std::vector<QVariant> first = manyValues(3000, 0);
    const std::vector<QVariant> second = manyValues(3000, 7);
    auto earlier = std::make_unique<RowBlock>(1);
    appendAll(*earlier, kinds);
    appendAll(*earlier, first);
    RowBlock later(1);
    earlier->passOpenSlabTo(later);
    earlier->squeeze();
    appendAll(later, second);
    std::vector<QVariant> expectedEarlier = kinds;
    expectedEarlier.insert(expectedEarlier.end(), first.begin(), first.end());
    expectHolds(*earlier, expectedEarlier);
    expectHolds(later, second);

    // Values written after the hand-over go to slabs of the earlier block's own.
    earlier->set(3, 0, QVariant(QStringLiteral("an edit longer than the value it replaces")));
    expectedEarlier[3] = QVariant(QStringLiteral("an edit longer than the value it replaces"));
    earlier->append(QVariant(QStringLiteral("after")));
    expectedEarlier.emplace_back(QStringLiteral("after"));
    later.set(0, 0, QVariant(QByteArray("\0x", 2)));
    std::vector<QVariant> expectedLater = second;
    expectedLater[0] = QVariant(QByteArray("\0x", 2));
    expectHolds(*earlier, expectedEarlier);
    expectHolds(later, expectedLater);

    // The earlier block gone, the later one keeps the slab, squeezes it and goes on.
    RowBlock moved(std::move(*earlier));
    expectHolds(moved, expectedEarlier);
    earlier.reset();
    moved = RowBlock(1);
    later.squeeze();
    expectHolds(later, expectedLater);
    appendAll(later, first);
    expectedLater.insert(expectedLater.end(), first.begin(), first.end());
    expectHolds(later, expectedLater);
}

// Rows taken into another block share their text with the block they came from; each block
// reads, edits and grows on its own, and outlives the other.
TEST(RowBlock, RowsTakenIntoAnotherBlockShareTheirTextAndLiveOnTheirOwn)
{
    const std::vector<QVariant> values = manyValues(6000, 3);
    auto from = std::make_unique<RowBlock>(3);
    appendAll(*from, values);
    RowBlock head(3);
    head.appendRows(*from, 0, 700);
    RowBlock tail(3);
    tail.append(QVariant(QStringLiteral("own")));
    tail.appendNull();
    tail.append(QVariant(qlonglong(7)));
    tail.appendRows(*from, 700, 1300);
    tail.appendRows(*from, 0, 0);

    // The source goes on in its open slab after the others took their rows.
    const std::vector<QVariant> more = manyValues(300, 11);
    appendAll(*from, more);
    std::vector<QVariant> expectedFrom = values;
    expectedFrom.insert(expectedFrom.end(), more.begin(), more.end());
    expectHolds(*from, expectedFrom);
    from->squeeze();
    expectHolds(*from, expectedFrom);

    std::vector<QVariant> expectedHead(values.begin(), values.begin() + 2100);
    std::vector<QVariant> expectedTail{QVariant(QStringLiteral("own")), QVariant(), QVariant(qlonglong(7))};
    expectedTail.insert(expectedTail.end(), values.begin() + 2100, values.end());
    from.reset();
    expectHolds(head, expectedHead);
    expectHolds(tail, expectedTail);

    head.set(1, 2, QVariant(QString(5000, QChar(u'\u00e9'))));
    expectedHead[5] = QVariant(QString(5000, QChar(u'\u00e9')));
    tail.nullsToEmptyText();
    expectedTail[1] = QVariant(QString::fromLatin1(""));
    expectHolds(head, expectedHead);
    expectHolds(tail, expectedTail);
}

// A block can share the slabs of only so many others; past that, rows taken are copied and
// still read back exactly.
TEST(RowBlock, RowsTakenPastTheLastSharedSlabAreCopied)
{
    // Two rows taken first put the block's own text in its third slab, so the slab numbers of
    // the places moved pass the middle of their range on the way to its end.
    RowBlock earlier(2);
    appendAll(earlier, {QVariant(QStringLiteral("earlier")), QVariant()});
    RowBlock from(2);
    from.appendRows(earlier, 0, 1);
    from.appendRows(earlier, 0, 1);
    const std::vector<QVariant> values = {QVariant(QStringLiteral("text \u2713")), QVariant(QByteArray("\1\2", 2)),
                                          QVariant(QStringLiteral("second")), QVariant()};
    appendAll(from, values);
    RowBlock into(2);
    std::vector<QVariant> expected;
    for (int take = 0; take < 70000; ++take) {
        into.appendRows(from, 2 + take % 2, 1);
        expected.push_back(values[std::size_t(take % 2) * 2]);
        expected.push_back(values[std::size_t(take % 2) * 2 + 1]);
    }
    expectHolds(into, expected);
}

// A read that fails in the middle of a row leaves its text behind in the slab; the rows after
// it, in this block or the next, read back as they came.
TEST(RowBlock, AFailureMidRowLeavesTheRowsAroundItWhole)
{
    const std::vector<QVariant> values = manyValues(900, 5);
    RowBlock block(3);
    appendAll(block, values);
    block.appendText(u"half");
    block.appendBytes(QByteArrayView("row", 3));
    block.dropUnfinishedRow();
    RowBlock next(3);
    block.passOpenSlabTo(next);
    block.squeeze();
    next.appendText(u"half");
    next.dropUnfinishedRow();
    appendAll(next, values);
    expectHolds(block, values);
    expectHolds(next, values);
}

} // namespace
