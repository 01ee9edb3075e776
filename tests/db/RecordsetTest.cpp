// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"
#include "db/Recordset.h"
#include "db/Timestamp.h"
#include "db/ValueOrder.h"
#include "support/GridValues.h"

#include <QDateTime>

#include <limits>
#include <numeric>

namespace {

using db::DataType;
using db::FieldInfo;

using test::identical;

// A UTC stamp as the driver hands it over, in the form a value of its fraction takes.
QVariant utc(const QDate& date, int hour, int minute, int second, int nanoseconds)
{
    return db::toVariant(db::utcTimestamp(date, hour, minute, second, nanoseconds));
}

// 29 February of a year Oracle's Julian calendar makes a leap year, at an hour, with a fraction.
QVariant julian(int year, int hour, int nanoseconds)
{
    // The date goes in as separate numbers because QDate cannot hold it: by its Gregorian rules
    // 1500 is no leap year, and QDate(1500, 2, 29) would be invalid.
    return db::toVariant(db::utcTimestamp(year, 2, 29, hour, 0, 0, nanoseconds));
}

// The test compares this word for word, so it has to change together with the text the data layer
// raises.
const QString noCurrentText = "Either BOF or EOF is True, or the current record has been deleted. Requested "
                              "operation requires a current record.";

class RecordsetTest : public test::FakeConnectionTest {
protected:
    // A query answering "N" = 1..count.
    void numbers(int count)
    {
        // The fake answers this statement each time it is opened, so a test can open several
        // recordsets over the same rows.
        QList<QVariantList> rows;
        for (int n = 1; n <= count; ++n)
            rows.append(QVariantList{n});
        fake.on("select n from numbers").typedColumns({FieldInfo{"N", DataType::Numeric}}).rows(rows);
    }

    static QList<QVariant> column(const db::Recordset& rs, int field)
    {
        // This reads the rows as they are shown, after sorting and filtering, and stops at those
        // fetched so far. A test that needs the full column must have fetched the rest first;
        // setSort() does that by itself.
        QList<QVariant> values;
        for (qsizetype row = 0; row < rs.rowCount(); ++row)
            values.append(rs.value(row, field));
        return values;
    }
};

TEST_F(RecordsetTest, FetchesInBlocksUpToTheRowLimit)
{
    numbers(250);
    struct Case {
        qsizetype maxRecords;
        qsizetype initialFetch;
        qsizetype afterOpen;
        qsizetype afterBlock;   // after one fetchMore(100)
        qsizetype total;
        bool completeAfterBlock;
    };
    // In the second case 100 rows are there and the limit is 120, so a block of 100 brings just 20
    // and the set is complete. In the third, 200 rows are there and the block brings the last 50;
    // falling short of 100 shows the end. In the last, an initial fetch of 0 opens the set without
    // reading a row.
    const Case cases[] = {
        {0, 1, 1, 101, 250, false},
        {120, 100, 100, 120, 120, true},
        {0, 200, 200, 250, 250, true},
        {250, 0, 0, 100, 250, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxRecords);
        const auto rs = connection->openRecordset("select n from numbers", {c.maxRecords, c.initialFetch});
        EXPECT_EQ(rs->rowCount(), c.afterOpen);
        // None of the cases is complete right after opening, since each stops before both its
        // limit and the end of the 250 rows.
        EXPECT_FALSE(rs->isComplete());
        rs->fetchMore(100);
        EXPECT_EQ(rs->rowCount(), c.afterBlock);
        EXPECT_EQ(rs->isComplete(), c.completeAfterBlock);
        rs->fetchAll();
        EXPECT_TRUE(rs->isComplete());
        EXPECT_EQ(rs->rowCount(), c.total);
        EXPECT_EQ(rs->value(c.total - 1, 0), QVariant(int(c.total)));
        // Asking beyond the end is no error; it brings 0 rows.
        EXPECT_EQ(rs->fetchMore(100), 0);
    }
}

TEST_F(RecordsetTest, MovesLikeAdoAndFetchesAsTheCursorAdvances)
{
    numbers(250);
    auto rs = connection->openRecordset("select n from numbers");
    EXPECT_EQ(rs->position(), 0);
    EXPECT_FALSE(rs->bof());
    int seen = 0;
    // No fetch is called here: moveNext() has to bring in rows as the cursor reaches the end of
    // those already read. Afterwards the position is 250, one past the last index, which is where
    // eof() holds.
    for (; !rs->eof(); rs->moveNext())
        EXPECT_EQ(rs->value(0), QVariant(++seen));
    EXPECT_EQ(seen, 250);
    EXPECT_TRUE(rs->isComplete());
    EXPECT_EQ(rs->position(), 250);
    EXPECT_THROW(rs->moveNext(), db::Error);
    EXPECT_THROW(rs->value(0), db::Error);

    // From the end, one step back lands on the last row. One step before the first row gives
    // position -1 and bof(), from where a further step back is the error tested below.
    rs->movePrevious();
    EXPECT_EQ(rs->value(0), QVariant(250));
    rs->moveFirst();
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(rs->position(), -1);
    try {
        rs->movePrevious();
        FAIL() << "no error";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.description(), noCurrentText);
    }
    // move() takes a zero-based row index and not a distance: from position -1 it goes to index
    // 41, whose value is 42.
    rs->move(41);
    EXPECT_EQ(rs->value(0), QVariant(42));

    auto limited = connection->openRecordset("select n from numbers", {10, 1});
    // The last row is the last within the limit, so moveLast() stops at 10 although the query has
    // 250 rows.
    limited->moveLast();
    EXPECT_EQ(limited->value(0), QVariant(10));
    EXPECT_EQ(limited->rowCount(), 10);

    fake.on("select n from nothing").columns({"N"});
    auto empty = connection->openRecordset("select n from nothing");
    // An empty result is at both ends at once, has no current row and is complete as soon as it is
    // opened.
    EXPECT_TRUE(empty->bof() && empty->eof());
    EXPECT_EQ(empty->position(), -1);
    EXPECT_TRUE(empty->isComplete());
}

TEST_F(RecordsetTest, KeepsNullAndEmptyTextApartAndTakesFieldMetadata)
{
    const FieldInfo name{"ENAME", DataType::VarChar, 10, 0, 0, false};
    const FieldInfo hired{"HIRED", DataType::DBTimeStamp, 19, 0, 0, true};
    fake.on("select ename, hired, comm from emp")
        .typedColumns({name, hired, FieldInfo{"COMM", DataType::Numeric, 0, 7, 2, true}})
        .row({QString(""), QVariant(), QVariant()})
        .row({QString("KING")});
    const auto rs = connection->openRecordset("select ename, hired, comm from emp");
    rs->fetchAll();
    ASSERT_EQ(rs->fieldCount(), 3);
    EXPECT_EQ(rs->field(1).type, DataType::DBTimeStamp);
    EXPECT_EQ(rs->field(2).precision, 7);
    EXPECT_FALSE(rs->field(0).nullable);
    // Field names are found whatever their case. A missing name gives -1 from fieldIndex(),
    // whereas reading a value by such a name throws.
    EXPECT_EQ(rs->fieldIndex("comm"), 2);
    EXPECT_EQ(rs->fieldIndex("missing"), -1);
    EXPECT_THROW(rs->value(0, "missing"), db::Error);

    // NULL is an invalid QVariant, while empty text is a valid one holding an empty string. Code
    // that tests the text alone would mix up the two.
    EXPECT_TRUE(rs->value(0, 0).isValid());
    EXPECT_EQ(rs->value(0, 0).toString(), "");
    EXPECT_TRUE(db::isNull(rs->value(0, 1)));
}

TEST_F(RecordsetTest, SortsStablyByKindWithNullsAsTheSmallestValue)
{
    fake.on("select * from pay")
        .typedColumns({{"ID", DataType::Integer}, {"DEPT", DataType::VarChar}, {"SAL", DataType::Numeric}})
        .rows({{1, "B", 100},
               {2, "A", QString("9")},
               {3, "B", QVariant()},
               {4, "A", QString("10.50")},
               {5, "b", QString("100.000000000000000001")},
               {6, "A", 9},
               {7, QVariant(), 1}});
    auto rs = connection->openRecordset("select * from pay");
    // The keys are department ascending, then salary descending. Row 7 leads with its NULL
    // department. Among the A rows 10.50 comes before the two 9s, which tie and keep their fetch
    // order 2, 6. In B the NULL salary of row 3 goes last because the smallest value ends a
    // descending sort, and the lower-case b follows B.
    rs->setSort({{1, true}, {2, false}});
    // A sort needs the whole result, so setSort() reads the rest first, and it leaves the cursor
    // on the first row of the new order.
    EXPECT_TRUE(rs->isComplete());
    EXPECT_EQ(column(*rs, 0), (QList<QVariant>{7, 4, 2, 6, 1, 3, 5}));
    EXPECT_EQ(rs->position(), 0);

    rs->setSort({{2, true}});
    // The text 10.50 comes after the 9s because the column is numeric; as text it would come
    // before them.
    EXPECT_EQ(column(*rs, 0), (QList<QVariant>{3, 7, 2, 6, 4, 1, 5}));
    // An empty list of keys brings back the order of the fetch. A key on a field that does not
    // exist is refused.
    rs->setSort({});
    EXPECT_EQ(column(*rs, 0), (QList<QVariant>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_THROW(rs->setSort({{9, true}}), db::Error);
}

// A date column whose midnights come as days and whose other times as stamps sorts as the grid
// shows its values, wherever the desktop is.
TEST_F(RecordsetTest, SortsDaysAmongStampsByTheirFieldsInEveryZone)
{
    const QDate day(2024, 3, 10);   // New York's clocks go forward
    // Row 3 is a plain day and row 6 lies one microsecond after its midnight, so they must stay
    // neighbours in this order. If the day were taken as local midnight, a desktop five hours
    // behind UTC would put it at 05:00 UTC, after row 5 at 04:00.
    fake.on("select * from shifts")
        .typedColumns({{"ID", DataType::Integer}, {"STARTS", DataType::DBTimeStamp}})
        .rows({{1, day.addDays(1)},
               {2, utc(day, 23, 30, 0, 0)},
               {3, day},
               {4, utc(day.addDays(-1), 20, 0, 0, 0)},
               {5, utc(day, 4, 0, 0, 0)},
               {6, utc(day, 0, 0, 0, 1000)}});
    for (const test::Place& place : test::places) {
        SCOPED_TRACE(place.zone);
        // The object stays in force to the end of the loop body, so the opening, both sorts and
        // the reads happen under the same zone.
        const test::AtPlace at(place);
        auto rs = connection->openRecordset("select * from shifts");
        rs->setSort({{1, true}});
        EXPECT_EQ(column(*rs, 0), (QList<QVariant>{4, 3, 6, 5, 2, 1}));
        rs->setSort({{1, false}});
        // No two rows tie, so descending is the exact reverse of ascending.
        EXPECT_EQ(column(*rs, 0), (QList<QVariant>{1, 2, 5, 6, 3, 4}));
    }
}

// Rows held packed sort as their values do: the order std::stable_sort gives the same values
// with compareValues, over rows in more than one block, with values of every kind mixed in.
TEST_F(RecordsetTest, PackedRowsSortAsTheirValues)
{
    // The pools hold equal values in different forms, such as 12, 12.0 and the text 12.000, so
    // many rows tie and a sort that is not stable shows. Text that is no number, NaN and infinity
    // are there because a comparison that treats them inconsistently would break the order of the
    // rows around them.
    const QList<QVariant> numbers = {
        QVariant(), qlonglong(-3), qlonglong(12), qlonglong(0), 2.5, -0.0, 1e6, 12.0, QString("12.000"),
        QString(" -3.5 "), QString("100000000000000000001"), QString("n/a"), 7, QString(), true,
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
    // Valid days and stamps are mixed with an invalid date, a time without a day, a text and a
    // stamp in local time, so the sort also meets values that do not fit the column's type.
    const QList<QVariant> times = {
        QVariant(), QDate(2024, 3, 1), QDate(1969, 12, 31), QDate(),
        QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0, 1), Qt::UTC), QDateTime(QDate(1, 1, 1), QTime(1, 0), Qt::UTC),
        QDateTime(QDate(2024, 2, 29), QTime(23, 0)), QTime(12, 0), QString("2024-03-01"),
        utc(QDate(2024, 3, 1), 0, 0, 0, 1000), utc(QDate(2024, 3, 1), 0, 0, 0, 1001),
        utc(QDate(2024, 3, 1), 0, 0, 0, 999999), utc(QDate(-4712, 1, 1), 0, 0, 0, 5)};
    const QList<QVariant> texts = {QVariant(), QString(""), QString(), QString("b"), QString("B"), QString("ab"),
                                   QString::fromUtf8("\xF0\x9F\x98\x80"), QString(20000, 'z'), QString("b ")};
    const QList<FieldInfo> fields = {
        {"ID", DataType::Integer}, {"N", DataType::Numeric}, {"D", DataType::DBTimeStamp}, {"T", DataType::VarChar}};
    QList<QVariantList> rows;
    quint32 seed = 12345;
    const auto pick = [&seed](const QList<QVariant>& pool) {
        // The seed is fixed, so each run draws the same rows and a failure can be repeated. The
        // unsigned arithmetic wraps by design, and the low 8 bits are dropped because they repeat
        // after few steps in a generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return pool[qsizetype((seed >> 8) % quint32(pool.size()))];
    };
    // Each id equals the row's index in the fetch, which lets the check below compare ids with
    // indices directly. The braces are evaluated from left to right, so the three draws of a row
    // come in a fixed order.
    for (qlonglong id = 0; id < 5000; ++id)
        rows.append({id, pick(numbers), pick(times), pick(texts)});
    fake.on("select * from mixed").typedColumns(fields).rows(rows);
    auto rs = connection->openRecordset("select * from mixed");

    // The sorts cover single keys both ways and pairs with mixed directions. The recordset is the
    // same throughout, so each setSort() has to start again from the fetch order; starting from
    // the previous sort would leave ties in the wrong order.
    const std::vector<std::vector<db::SortKey>> sorts = {
        {{1, true}}, {{1, false}}, {{2, true}, {3, false}}, {{3, true}, {1, true}}, {{2, false}, {1, false}}};
    for (const std::vector<db::SortKey>& keys : sorts) {
        SCOPED_TRACE(testing::PrintToString(keys.front().field) + (keys.front().ascending ? " asc" : " desc"));
        std::vector<qsizetype> expected(std::size_t(rows.size()));
        std::iota(expected.begin(), expected.end(), qsizetype(0));
        // The first key on which two rows differ decides. If none does, false is returned for both
        // directions and stable_sort keeps the fetch order. A descending key turns the comparison
        // round but not the order of ties.
        std::stable_sort(expected.begin(), expected.end(), [&](qsizetype a, qsizetype b) {
            for (const db::SortKey& key : keys) {
                const int order = db::compareValues(rows[a][key.field], rows[b][key.field], fields[key.field].type);
                if (order != 0)
                    return key.ascending ? order < 0 : order > 0;
            }
            return false;
        });
        rs->setSort(keys);
        ASSERT_EQ(rs->rowCount(), qsizetype(expected.size()));
        for (qsizetype row = 0; row < rs->rowCount(); ++row)
            ASSERT_EQ(rs->value(row, 0).toLongLong(), expected[std::size_t(row)]) << "row " << row;
    }
}

TEST(ValueOrder, ComparesEachKindAsItself)
{
    const QDate day(2024, 3, 1);
    struct Case {
        QVariant a;
        QVariant b;
        DataType type;
        int order;
    };
    // Each order is the exact result for a against b. The texts 9 and 10 give -1 as numbers but 1
    // as text. The pair at 2 to the power of 53 differs by one, which a double cannot hold, so
    // comparing through double would call them equal. Stamps with a zone go by their instant:
    // 10:00 at +5 hours is 05:00 UTC, before 06:00 UTC and equal to 01:00 at -4 hours.
    const Case cases[] = {
        {QVariant(), 0, DataType::Numeric, -1},
        {QVariant(), QVariant(), DataType::VarChar, 0},
        {QString("9"), QString("10"), DataType::Numeric, -1},
        {QString("9"), QString("10"), DataType::VarChar, 1},
        {QString("-2.5"), QString("-2.25"), DataType::Numeric, -1},
        {QString("-0"), 0, DataType::Numeric, 0},
        {QString("12345678901234567890"), QString("12345678901234567891"), DataType::Numeric, -1},
        {QString("0.10"), QString(".1"), DataType::Decimal, 0},
        {2.5, QString("3"), DataType::Numeric, -1},
        {qint64(1) << 53, (qint64(1) << 53) + 1, DataType::BigInt, -1},
        {QDateTime(day, QTime(23, 0)), QDateTime(day.addDays(1), QTime(1, 0)), DataType::DBTimeStamp, -1},
        {day, QDateTime(day, QTime(0, 0, 1)), DataType::DBTimeStamp, -1},
        // Stamps order by their whole fraction, held in a cell or kept as they came, in any zone.
        {utc(day, 10, 30, 0, 123456000), utc(day, 10, 30, 0, 123457000), DataType::DBTimeStamp, -1},
        {utc(day, 10, 30, 0, 123456001), utc(day, 10, 30, 0, 123456000), DataType::DBTimeStamp, 1},
        {utc(day, 10, 30, 0, 123456001), utc(day, 10, 30, 0, 123456002), DataType::DBTimeStamp, -1},
        {QDateTime(day, QTime(10, 30, 0, 123), Qt::UTC), utc(day, 10, 30, 0, 123000001), DataType::DBTimeStamp, -1},
        {QDateTime(day, QTime(10, 30, 0, 124), Qt::UTC), utc(day, 10, 30, 0, 123999999), DataType::DBTimeStamp, 1},
        {QVariant::fromValue(db::timestamp(QDateTime(day, QTime(11, 30), Qt::OffsetFromUTC, 3600), 2)),
         utc(day, 10, 30, 0, 1), DataType::DBTimeStamp, 1},
        {utc(QDate(-4712, 1, 1), 0, 0, 0, 999), utc(QDate(1, 1, 1), 0, 0, 0, 0), DataType::DBTimeStamp, -1},
        {day, utc(day, 0, 0, 0, 1), DataType::DBTimeStamp, -1},
        // A day has no zone: it lies at its own midnight, before the stamps of that day and after
        // those of the day before, whatever the desktop's zone.
        {day, utc(day.addDays(-1), 23, 59, 59, 999999999), DataType::DBTimeStamp, 1},
        {day, utc(day, 4, 59, 0, 0), DataType::DBTimeStamp, -1},
        {day, QDateTime(day, QTime(0, 0), Qt::UTC), DataType::DBTimeStamp, 0},
        {day.addDays(1), utc(day, 19, 0, 0, 0), DataType::DBTimeStamp, 1},
        // Stamps with a zone order by the instant they name, as the server orders them.
        {QDateTime(day, QTime(10, 0), Qt::OffsetFromUTC, 5 * 3600),
         QDateTime(day, QTime(6, 0), Qt::OffsetFromUTC, 0), DataType::DBTimeStamp, -1},
        {QDateTime(day, QTime(10, 0), Qt::OffsetFromUTC, 5 * 3600),
         QDateTime(day, QTime(1, 0), Qt::OffsetFromUTC, -4 * 3600), DataType::DBTimeStamp, 0},
        // A Julian leap day Oracle holds comes between the 28th and the 1st.
        {utc(QDate(1500, 2, 28), 23, 59, 59, 999999999), julian(1500, 0, 0), DataType::DBTimeStamp, -1},
        {QDateTime(QDate(1500, 2, 28), QTime(23, 0), Qt::UTC), julian(1500, 0, 0), DataType::DBTimeStamp, -1},
        {julian(1500, 23, 1), QDateTime(QDate(1500, 3, 1), QTime(0, 0), Qt::UTC), DataType::DBTimeStamp, -1},
        {QDate(1500, 2, 28), julian(1500, 0, 0), DataType::DBTimeStamp, -1},
        {julian(1500, 10, 1), julian(1500, 10, 0), DataType::DBTimeStamp, 1},
        {julian(1500, 10, 0), julian(1500, 10, 0), DataType::DBTimeStamp, 0},
        {julian(-4712, 0, 0), utc(QDate(-4712, 3, 1), 0, 0, 0, 0), DataType::DBTimeStamp, -1},
        {QString("a"), QString("B"), DataType::VarChar, 1},
        {QByteArray("\x01\x02"), QByteArray("\x01\x03"), DataType::VarBinary, -1},
        // NaN sorts after every number, infinity too, as on the server, so a sort stays ordered.
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), DataType::Double, 1},
        {std::numeric_limits<double>::quiet_NaN(), qlonglong(-1), DataType::Double, 1},
        {std::numeric_limits<double>::quiet_NaN(), QString("12.5"), DataType::Numeric, 1},
        {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(), DataType::Double, 0},
    };
    // The full table runs in each zone, since a comparison that went through local time could be
    // right in one and wrong in another.
    for (const test::Place& place : test::places) {
        const test::AtPlace at(place);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(place.zone) + ": " + c.a.toString().toStdString() + " vs "
                         + c.b.toString().toStdString());
            EXPECT_EQ(db::compareValues(c.a, c.b, c.type), c.order);
            // Swapping the sides must flip the sign, and a tie must stay a tie. Sorting relies on
            // this: if both sides claimed to be smaller, the result would depend on the algorithm.
            EXPECT_EQ(db::compareValues(c.b, c.a, c.type), -c.order);
        }
    }
}

// Stamps read, sorted and written back keep every digit of their fraction.
TEST_F(RecordsetTest, StampsKeepTheirWholeFractionThroughRowsSortAndEdits)
{
    // The fractions need milliseconds, microseconds and nanoseconds. QDateTime stops at
    // milliseconds, so a detour through it would cut 123456789 down to 123 and make the first
    // three stamps equal.
    const QVariant stamps[] = {
        utc(QDate(2024, 2, 29), 10, 30, 0, 123000000), utc(QDate(2024, 2, 29), 10, 30, 0, 123456000),
        utc(QDate(2024, 2, 29), 10, 30, 0, 123456789), utc(QDate(-4712, 1, 1), 0, 0, 0, 1000),
        utc(QDate(9999, 12, 31), 23, 59, 59, 999999999), QVariant(),
    };
    QList<QVariantList> rows;
    for (int n = 0; n < int(std::size(stamps)); ++n)
        rows.append({QString("R%1").arg(n), stamps[n]});
    fake.on("select rowid, ts from stamps")
        .typedColumns({{"ROWID", DataType::VarChar}, {"TS", DataType::DBTimeStamp}})
        .rows(rows);
    const auto rs = connection->openRecordset("select rowid, ts from stamps");
    rs->fetchAll();
    ASSERT_EQ(rs->rowCount(), qsizetype(std::size(stamps)));
    for (qsizetype row = 0; row < rs->rowCount(); ++row) {
        EXPECT_TRUE(identical(rs->value(row, 1), stamps[row])) << row;
        // The stamp is also read straight from the cell, for the NULL row as well, so both ways of
        // reading must agree.
        EXPECT_EQ(rs->cell(row, 1).stamp(), db::timestampOf(stamps[row])) << row;
    }

    rs->setSort({{1, true}});
    // NULL comes first, then the year -4712, then the three stamps of 2024 by growing fraction,
    // and the year 9999 last.
    EXPECT_EQ(column(*rs, 0), (QList<QVariant>{"R5", "R3", "R0", "R1", "R2", "R4"}));
    // The edit below counts on row 1 being R1, which holds in the order of the fetch; under the
    // sort it would be R3.
    rs->setSort({});

    // The fake has to report one changed row, because update() treats a write that reaches no row
    // as a failure.
    fake.onRegex("^UPDATE").rowsAffected(1);
    rs->setUpdateTarget("SCOTT.\"STAMPS\"");
    // The earlier select is dropped from the record so that the UPDATE is the one statement left
    // to examine.
    fake.clearEvents();
    const QVariant edited = utc(QDate(2024, 2, 29), 10, 30, 0, 987654321);
    rs->move(1);
    rs->setValue(1, edited);
    rs->update();
    const auto statements = takeStatements();
    ASSERT_EQ(statements.size(), 1);
    // The first bind is the new stamp and the second the ROWID that finds the row.
    ASSERT_EQ(statements[0].binds.size(), 2);
    EXPECT_TRUE(identical(statements[0].binds[0], edited));
    EXPECT_TRUE(identical(rs->value(1, 1), edited));
    // The row after the edited one is checked too, as a write to the wrong place in storage would
    // show there.
    EXPECT_TRUE(identical(rs->value(2, 1), stamps[2]));
}

TEST_F(RecordsetTest, FiltersRowsAlsoWhenTheyArriveLater)
{
    numbers(250);
    auto rs = connection->openRecordset("select n from numbers");
    // The filter is given the index of the row in the fetch and so has to read it with
    // sourceValue(). value() counts the rows that are shown, which is what the filter is still
    // deciding.
    rs->setFilter([](const db::Recordset& r, qsizetype source) { return r.sourceValue(source, 0).toInt() % 10 == 0; });
    EXPECT_EQ(rs->value(0), QVariant(10));
    rs->fetchAll();
    // The filter also applies to rows fetched after it was set: the multiples of ten from 10 to
    // 250 make 25.
    EXPECT_EQ(rs->rowCount(), 25);
    EXPECT_EQ(rs->value(24, 0), QVariant(250));
    // The second row shown holds 20, which was fetched as the twentieth row and so has index 19.
    EXPECT_EQ(rs->sourceRow(1), 19);

    rs->setSort({{0, false}});
    EXPECT_EQ(rs->value(0, 0), QVariant(250));
    // Clearing the filter keeps the sort, so the hidden rows come back in their sorted places and
    // 250 stays on top.
    rs->clearFilter();
    EXPECT_EQ(rs->rowCount(), 250);
    EXPECT_EQ(rs->value(0, 0), QVariant(250));
}

class EditTest : public RecordsetTest {
protected:
    void SetUp() override
    {
        RecordsetTest::SetUp();
        // One column has a quote in its name, which shows whether the generated SQL doubles it.
        // The ROWID column is what the writes use to find their row.
        fake.on("select rowid, ename, \"Sal\"\"x\" from emp")
            .typedColumns({{"ROWID", DataType::VarChar}, {"ENAME", DataType::VarChar}, {"Sal\"x", DataType::Numeric}})
            .rows({{"AAA1", "KING", 5000}, {"AAA2", "FORD", 3000}, {"AAA3", "WARD", 1250}});
        rs = connection->openRecordset("select rowid, ename, \"Sal\"\"x\" from emp");
        rs->fetchAll();
        // Without a target update() and deleteRow() refuse to work. The events are cleared
        // afterwards so that a test sees its own statements and not this select.
        rs->setUpdateTarget("SCOTT.\"EMP\"");
        fake.clearEvents();
    }

    std::unique_ptr<db::Recordset> rs;
};

TEST_F(EditTest, WritesUpdatesInsertsAndDeletesWithBinds)
{
    fake.onRegex("^(UPDATE|INSERT|DELETE)").rowsAffected(1);
    // The salary is set before the name, yet the statement lists the columns in field order. Its
    // binds follow that order and end with the ROWID of row 1, AAA2.
    rs->move(1);
    rs->setValue("Sal\"x", 3100);
    rs->setValue("ENAME", QVariant());
    // The current row shows the new value before it has been written.
    EXPECT_EQ(rs->value(2), QVariant(3100));
    rs->update();

    // The new row gets no ROWID, and the INSERT names just the two fields that were set.
    rs->addNew();
    rs->setValue(1, "ADAMS");
    rs->setValue(2, 1100);
    rs->update();

    rs->moveFirst();
    rs->deleteRow();

    const auto statements = takeStatements();
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[0].sql, "UPDATE SCOTT.\"EMP\" SET \"ENAME\" = ?, \"Sal\"\"x\" = ? WHERE ROWID = ?");
    EXPECT_EQ(statements[0].binds, (QVariantList{QVariant(), 3100, "AAA2"}));
    EXPECT_EQ(statements[1].sql, "INSERT INTO SCOTT.\"EMP\" (\"ENAME\",\"Sal\"\"x\") VALUES (?,?)");
    EXPECT_EQ(statements[1].binds, (QVariantList{"ADAMS", 1100}));
    EXPECT_EQ(statements[2].sql, "DELETE FROM SCOTT.\"EMP\" WHERE ROWID = ?");
    EXPECT_EQ(statements[2].binds, (QVariantList{"AAA1"}));

    // Deleting the first row moves the others up, so the edited row is now at index 0 and the
    // inserted one at the end.
    EXPECT_EQ(column(*rs, 1), (QList<QVariant>{QVariant(), "WARD", "ADAMS"}));
    EXPECT_EQ(rs->value(0, 2), QVariant(3100));
    EXPECT_EQ(rs->value(1), QVariant()); // the row after the deleted one is current
    EXPECT_FALSE(rs->hasPendingChanges());
}

TEST_F(EditTest, KeyFieldsLocateRowsWithoutRowid)
{
    fake.on("select deptno, loc from dept")
        .typedColumns({{"DEPTNO", DataType::Numeric}, {"LOC", DataType::VarChar}})
        .rows({{10, "NEW YORK"}, {QVariant(), "NOWHERE"}});
    fake.onRegex("^(UPDATE|DELETE)").rowsAffected(1);
    auto dept = connection->openRecordset("select deptno, loc from dept");
    // The key names may differ in case from the fields; the SQL uses the spelling of the field, so
    // deptno becomes DEPTNO.
    dept->setUpdateTarget("DEPT", {"deptno", "LOC"});
    dept->setValue("LOC", "BOSTON");
    dept->update();
    dept->moveNext();
    dept->deleteRow();

    const auto statements = takeStatements();
    // The select that opened this recordset is counted as well, so the writes start at index 1.
    ASSERT_EQ(statements.size(), 3);
    // LOC is both changed and part of the key. The WHERE must use the value as it was read, NEW
    // YORK, because the row on the server does not yet hold BOSTON.
    EXPECT_EQ(statements[1].sql, "UPDATE DEPT SET \"LOC\" = ? WHERE \"DEPTNO\" = ? AND \"LOC\" = ?");
    EXPECT_EQ(statements[1].binds, (QVariantList{"BOSTON", 10, "NEW YORK"}));
    // A NULL key is written as IS NULL and takes no bind, since a comparison with = NULL matches
    // no row in SQL.
    EXPECT_EQ(statements[2].sql, "DELETE FROM DEPT WHERE \"DEPTNO\" IS NULL AND \"LOC\" = ?");
    EXPECT_EQ(statements[2].binds, (QVariantList{"NOWHERE"}));
}

TEST_F(EditTest, FailedWriteKeepsPendingValuesAndTheRow)
{
    // The three answers are used up in turn: the first UPDATE fails, the second changes no row and
    // the third succeeds. The order of the calls below depends on this.
    fake.onRegex("^UPDATE").times(1).error("ORA-01438: value larger than specified precision allowed for this column");
    fake.onRegex("^UPDATE").times(1).rowsAffected(0);
    fake.onRegex("^UPDATE").rowsAffected(1);
    rs->setValue(2, 123456789);
    try {
        rs->update();
        FAIL() << "no error";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.description(), "ORA-01438: value larger than specified precision allowed for this column");
    }
    // The native error number is the one in the message: ORA-01438 gives 1438.
    EXPECT_EQ(connection->errors().value(0).nativeError, 1438);
    EXPECT_TRUE(rs->hasPendingChanges());
    // The two forms of value() differ here: by field alone it reads the current row with its
    // unsaved edit, while by row and field it reads what is stored, still 5000.
    EXPECT_EQ(rs->value(2), QVariant(123456789));
    EXPECT_EQ(rs->value(0, 2), QVariant(5000));
    // Leaving the row tries the write again rather than dropping the edit.
    EXPECT_THROW(rs->moveNext(), db::Error);
    // The failed write also stops the move, so the cursor stays on the row whose edit is unsaved.
    EXPECT_EQ(rs->position(), 0);

    // A write that reaches no row (changed or deleted meanwhile) is a failure too.
    EXPECT_EQ(connection->errors().value(0).message,
              "Row cannot be located for updating. Some values may have been changed since it was last read.");
    rs->setValue(2, 5100);
    rs->update();
    EXPECT_EQ(rs->value(0, 2), QVariant(5100));
    // The statements are the first update(), the one moveNext() tried and the last update().
    EXPECT_EQ(takeStatements().size(), 3);
}

TEST_F(EditTest, QueryWithoutUpdateTargetRefusesEditsButMemoryRecordsetsKeepThem)
{
    auto query = connection->openRecordset("select rowid, ename, \"Sal\"\"x\" from emp");
    // Setting a value is allowed without a target; the refusal comes when it is to be written,
    // although the query does select the ROWID.
    query->setValue(1, "X");
    try {
        query->update();
        FAIL() << "no error";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.description(), "Insufficient key column information for updating or refreshing.");
    }
    // The edit refused above is still pending and has to be dropped before the row shows KING
    // again.
    query->cancelUpdate();
    EXPECT_THROW(query->deleteRow(), db::Error);
    EXPECT_EQ(query->value(1), QVariant("KING"));
    // The select alone reached the server, so both refusals were made without sending anything.
    EXPECT_EQ(fake.count(test::FakeEvent::Kind::Statement), 1);

    // A recordset built from appended fields has no connection, so update() just stores the row.
    // Its fields must be complete before open(), after which appending one throws.
    db::Recordset params;
    params.appendField({"argument_name", DataType::VarChar, 30});
    params.appendField({"Value In", DataType::VarChar, 1000});
    params.open();
    EXPECT_THROW(params.appendField({"late", DataType::VarChar}), db::Error);
    EXPECT_TRUE(params.bof() && params.eof());
    for (const char* name : {"P_ID", "P_NAME"}) {
        params.addNew();
        params.setValue("argument_name", name);
        params.update();
    }
    params.moveFirst();
    params.setValue("Value In", "7");
    params.moveNext(); // writes the pending value
    EXPECT_EQ(params.rowCount(), 2);
    EXPECT_EQ(params.value(0, "Value In"), QVariant("7"));
    EXPECT_TRUE(db::isNull(params.value(1, "Value In")));
    params.deleteRow();
    EXPECT_EQ(params.rowCount(), 1);
    // The deleted row was the last one, so no row moves into its place and the cursor ends up past
    // the end.
    EXPECT_TRUE(params.eof());
    params.close();
    EXPECT_THROW(params.moveFirst(), db::Error);
}

// A cursor that makes rows as asked and can fail part-way.
class GeneratedCursor final : public db::Cursor {
public:
    // A failAt of -1 never matches a row number, so such a cursor runs to its end without failing.
    GeneratedCursor(qsizetype rows, qsizetype failAt)
        : m_rows(rows)
        , m_failAt(failAt)
    {
        for (int column = 0; column < 3; ++column)
            m_fields.append({QString("C%1").arg(column), DataType::Integer});
    }
    const QList<FieldInfo>& fields() const override { return m_fields; }
    qsizetype fetch(qsizetype maxRows, db::RowBlock& out, db::FetchWatch*) override
    {
        // The batch shrinks to the rows that are left and becomes 0 at the end, which tells the
        // recordset that nothing more will come.
        const qsizetype batch = std::min(maxRows, m_rows - m_next);
        for (qsizetype row = 0; row < batch; ++row, ++m_next) {
            // The rows already made in this batch are in the block, but the exception means no
            // count is returned for them. The reader has to work out the whole rows from the block
            // and drop the single value of the broken one.
            if (m_next == m_failAt) {
                out.append(QVariant(-1)); // half a row, then the failure
                throw db::Error(QString("ORA-03113: end-of-file on communication channel"));
            }
            for (int column = 0; column < 3; ++column)
                out.append(QVariant::fromValue(m_next * 3 + column));
        }
        return batch;
    }
    bool nextResult() override { return false; }
    qint64 rowsAffected() const override { return -1; }
    QList<QVariant> outputValues() override { return {}; }

private:
    QList<FieldInfo> m_fields;
    qsizetype m_rows;
    qsizetype m_failAt;
    qsizetype m_next = 0;
};

TEST(RecordsetStorage, KeepsEveryValueInPlaceAcrossStorageBlocks)
{
    db::Recordset rs(nullptr, std::make_shared<GeneratedCursor>(20000, -1));
    // The first fetch already goes past index 4096, and the second starts in the middle of the
    // storage rather than at a round place.
    EXPECT_EQ(rs.fetchMore(5000), 5000);
    rs.fetchAll();
    ASSERT_EQ(rs.rowCount(), 20000);
    // The rows lie on either side of 4096, just below 8192 and at both ends. A value is its row
    // times 3 plus its column, so row 4095 holds 12285 to 12287 and a shift by even one value
    // shows.
    for (const qsizetype row : {qsizetype(0), qsizetype(4095), qsizetype(4096), qsizetype(8191), qsizetype(19999)}) {
        for (int column = 0; column < 3; ++column)
            ASSERT_EQ(rs.value(row, column).toLongLong(), row * 3 + column) << row;
    }
}

TEST(RecordsetStorage, FetchFailureKeepsWholeRowsAndTheErrorButIsNotComplete)
{
    db::Recordset rs(nullptr, std::make_shared<GeneratedCursor>(10000, 4500));
    EXPECT_THROW(rs.fetchAll(), db::Error);
    EXPECT_FALSE(rs.isComplete());
    ASSERT_TRUE(rs.fetchError());
    EXPECT_EQ(rs.fetchError()->description(), "ORA-03113: end-of-file on communication channel");
    // The cursor breaks inside row 4500, so rows 0 to 4499 remain. The -1 appended for the broken
    // row must not count as a row or move the values before it.
    ASSERT_EQ(rs.rowCount(), 4500);
    EXPECT_EQ(rs.value(4499, 2).toLongLong(), 4499 * 3 + 2);
    // Later fetches (a grid's timer, a move past the end) end at once with the same error.
    EXPECT_THROW(rs.fetchMore(100), db::Error);
    EXPECT_THROW(rs.moveLast(), db::Error);
    // The failed calls above must not add anything to the rows already kept.
    EXPECT_EQ(rs.rowCount(), 4500);
}

} // namespace
