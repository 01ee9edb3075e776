// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"

#include "db/DateText.h"
#include "db/OdbcSupport.h"
#include "db/RowBlock.h"
#include "support/GridValues.h"

#include <cstring>
#include <optional>
#include <thread>

namespace {

using db::DataType;

struct Fields {
    int year, month, day, hour, minute, second, nanoseconds;
    friend bool operator==(const Fields&, const Fields&) = default;
};

void PrintTo(const Fields& f, std::ostream* out)
{
    *out << f.year << '-' << f.month << '-' << f.day << ' ' << f.hour << ':' << f.minute << ':' << f.second << '.'
         << f.nanoseconds;
}

Fields fieldsOf(const db::Timestamp& stamp)
{
    const db::CalendarDay day = stamp.calendarDay();
    const QTime time = stamp.dateTime.time();
    return {day.year, day.month, day.day, time.hour(), time.minute(), time.second(), stamp.nanoseconds};
}

// Every form a date is typed in reads as its own fields wherever the desktop is.
TEST(TypedDates, ReadAsTheirFieldsInEveryZone)
{
    const struct {
        const char* typed;
        std::optional<Fields> fields;
    } cases[] = {
        {"31-MAR-2024 02:30:00", Fields{2024, 3, 31, 2, 30, 0, 0}},
        {" 1-jan--4712 ", Fields{-4712, 1, 1, 0, 0, 0, 0}},
        {"31-Dec-9999 23:59", Fields{9999, 12, 31, 23, 59, 0, 0}},
        {"29-FEB-1500 10:00", Fields{1500, 2, 29, 10, 0, 0, 0}},
        {"2024-03-10 02:30:00", Fields{2024, 3, 10, 2, 30, 0, 0}},
        {"2024.03.31 02:30:00,25", Fields{2024, 3, 31, 2, 30, 0, 250000000}},
        // An offset would be lost on the way: the stamp is bound as its fields, which hold none.
        {"2024-03-31T02:30:00Z", std::nullopt},
        {"2024/03/31 02:30:00+02:00", std::nullopt},
        {"2024.03.31 02:30:00,25 -0500", std::nullopt},
        {"2024-03-31 2", Fields{2024, 3, 31, 2, 0, 0, 0}},
        {"9999-12-31 23:59:59.999999999", Fields{9999, 12, 31, 23, 59, 59, 999999999}},
        {"-0004-02-29 00:00:00.000000001", Fields{-4, 2, 29, 0, 0, 0, 1}},
        {"0001-01-01", Fields{1, 1, 1, 0, 0, 0, 0}},
        {"", std::nullopt},
        {"2024-03-31 02:30:00 Europe/Berlin", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-03-31 02:60", std::nullopt},
        {"2024-03-31 02:30:00.1234567890", std::nullopt},
        {"2024-03/31", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"-4713-12-31 23:59:59", std::nullopt},
        {"10000-01-01", std::nullopt},
        {"1501-02-29", std::nullopt},
        {"1900-02-29", std::nullopt},
        {"31-MRZ-2024", std::nullopt},
    };
    for (const test::Place& place : test::places) {
        const test::AtPlace at(place);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(place.zone) + " " + c.typed);
            const std::optional<db::Timestamp> stamp = db::parseTimestamp(QString::fromLatin1(c.typed));
            ASSERT_EQ(stamp.has_value(), c.fields.has_value());
            if (stamp) {
                EXPECT_EQ(fieldsOf(*stamp), *c.fields);
            }
        }
    }
}

// A year of one or two digits is read as Oracle's RR format reads it, relative to the year it is
// typed in; three or four digits, or a sign, give the year written.
TEST(TypedDates, AShortYearIsReadByTheRoundedYearRule)
{
    const struct {
        const char* typed;
        int currentYear;
        std::optional<Fields> fields;
    } cases[] = {
        {"31-MAR-24", 2026, Fields{2024, 3, 31, 0, 0, 0, 0}},
        {"01-jan-00 10:00", 2026, Fields{2000, 1, 1, 10, 0, 0, 0}},
        {"31-DEC-49", 2026, Fields{2049, 12, 31, 0, 0, 0, 0}},
        {"01-JAN-50", 2026, Fields{1950, 1, 1, 0, 0, 0, 0}},
        {"31-Dec-99 23:59:59", 2026, Fields{1999, 12, 31, 23, 59, 59, 0}},
        {"5-may-7", 2026, Fields{2007, 5, 5, 0, 0, 0, 0}},
        {"01-JAN-24", 2075, Fields{2124, 1, 1, 0, 0, 0, 0}},
        {"01-JAN-75", 2075, Fields{2075, 1, 1, 0, 0, 0, 0}},
        {"01-JAN-49", 2050, Fields{2149, 1, 1, 0, 0, 0, 0}},
        {"01-JAN-50", 2050, Fields{2050, 1, 1, 0, 0, 0, 0}},
        {"01-JAN-24", 1999, Fields{2024, 1, 1, 0, 0, 0, 0}},
        {"01-JAN-99", 1999, Fields{1999, 1, 1, 0, 0, 0, 0}},
        {"29-FEB-00", 2026, Fields{2000, 2, 29, 0, 0, 0, 0}},
        {"29-FEB-00", 2075, std::nullopt},   // 2100 has no leap day
        {"01-JAN-024", 2026, Fields{24, 1, 1, 0, 0, 0, 0}},
        {"31-MAR-0024", 2026, Fields{24, 3, 31, 0, 0, 0, 0}},
        {"01-JAN-099", 2026, Fields{99, 1, 1, 0, 0, 0, 0}},
        {"01-JAN-1924", 2026, Fields{1924, 1, 1, 0, 0, 0, 0}},
        {"01-JAN--24", 2026, Fields{-24, 1, 1, 0, 0, 0, 0}},
        {"01-JAN-0", 2026, Fields{2000, 1, 1, 0, 0, 0, 0}},
        {"01-JAN-0000", 2026, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.currentYear));
        const std::optional<db::Timestamp> stamp = db::parseTimestamp(QString::fromLatin1(c.typed), c.currentYear);
        ASSERT_EQ(stamp.has_value(), c.fields.has_value());
        if (stamp) {
            EXPECT_EQ(fieldsOf(*stamp), *c.fields);
        }
    }
}

// Where no year is handed to the reader, a ReadingYear gives it, also to a value typed for a field
// and on another thread; without one it is the current year.
TEST(TypedDates, AReadingYearGivesTheYearShortYearsAreReadIn)
{
    const QString typed = QStringLiteral("01-JAN-50");
    {
        const db::ReadingYear year(2075);
        EXPECT_EQ(fieldsOf(*db::parseTimestamp(typed)), (Fields{2050, 1, 1, 0, 0, 0, 0}));
        EXPECT_TRUE(test::identical(db::typedDateValue(DataType::DBTimeStamp, typed, "HIRED"),
                                    QDateTime(QDate(2050, 1, 1), QTime(0, 0), Qt::UTC)));
        int onAnotherThread = 0;
        std::thread([&] { onAnotherThread = db::readingYear(); }).join();
        EXPECT_EQ(onAnotherThread, 2075);
        {
            const db::ReadingYear earlier(2026);
            EXPECT_EQ(fieldsOf(*db::parseTimestamp(typed)), (Fields{1950, 1, 1, 0, 0, 0, 0}));
        }
        EXPECT_EQ(db::readingYear(), 2075);
    }
    EXPECT_EQ(db::readingYear(), QDate::currentDate().year());
}

// An offset after the time of a date is told apart, for a DATE that cannot hold it.
TEST(TypedDates, AnOffsetAfterTheTimeIsSeen)
{
    for (const char* typed : {"2024-03-31 10:00 +05:00", "2024-03-31T10:00:00Z", "2024.03.31 02:30:00,25 -0500",
                              "2024-03-31 10:00+05"}) {
        EXPECT_TRUE(db::hasZoneOffset(QString::fromLatin1(typed))) << typed;
    }
    for (const char* typed : {"2024-03-31 10:00", "2024-03-31", "31-MAR-2024 10:00", "-0044-03-15T12:30:45", "",
                              "2024-03-31 10:00 Europe/Berlin", "2024-02-30 10:00Z"}) {
        EXPECT_FALSE(db::hasZoneOffset(QString::fromLatin1(typed))) << typed;
    }
}

// A text for a DATE or TIMESTAMP becomes its value before it is bound, a day only without a time;
// one that is no date is refused with its field named.
TEST(TypedDates, BecomeTheirValuesOrAreRefusedNamingTheField)
{
    EXPECT_TRUE(test::identical(db::typedDateValue(DataType::DBTimeStamp, QStringLiteral("2024-03-31 02:30"), "HIRED"),
                                QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC)));
    EXPECT_TRUE(test::identical(db::typedDateValue(DataType::DBDate, QStringLiteral("31-mar-2024"), "DAY"),
                                QDate(2024, 3, 31)));
    EXPECT_TRUE(test::identical(db::typedDateValue(DataType::DBDate, QStringLiteral("1500-02-29"), "DAY"),
                                db::toVariant(db::utcTimestamp(1500, 2, 29, 0, 0, 0, 0))));
    EXPECT_TRUE(test::identical(db::typedDateValue(DataType::Date, QString(""), "HIRED"), QVariant()));
    EXPECT_TRUE(test::identical(db::typedDateValue(DataType::VarChar, QStringLiteral("x"), "NAME"), "x"));
    const struct {
        DataType type;
        const char* typed;
        const char* what;
        const char* message;
    } refused[] = {
        {DataType::DBTimeStamp, "2024-02-30", "HIRED", "The text \"2024-02-30\" given for HIRED is not a date."},
        {DataType::DBDate, "2024-03-31 10:00", "DAY", "The text \"2024-03-31 10:00\" given for DAY is not a date."},
        {DataType::Date, "soon", "", "The text \"soon\" is not a date."},
        {DataType::DBTimeStamp, "2024-03-31 10:00 +05:00", "HIRED",
         "The text \"2024-03-31 10:00 +05:00\" given for HIRED has a time zone offset, and a DATE holds no zone: "
         "type the date and time alone."},
        {DataType::DBDate, "2024-03-31T10:00Z", "DAY",
         "The text \"2024-03-31T10:00Z\" given for DAY has a time zone offset, and a DATE holds no zone: type the "
         "date and time alone."},
        {DataType::Date, "2024-02-30 10:00Z", "", "The text \"2024-02-30 10:00Z\" is not a date."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        try {
            db::typedDateValue(r.type, QString::fromLatin1(r.typed), QString::fromLatin1(r.what));
            ADD_FAILURE() << "taken";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.description(), QString::fromLatin1(r.message));
        }
    }
}

// The driver hands a DATE or TIMESTAMP over as its fields; a Julian leap day Oracle holds and
// QDate lacks reads, shows and binds back as those fields.
TEST(OdbcParameters, AJulianLeapDayTravelsAsTheDriversFields)
{
    using db::odbc::Kind;
    const SQL_TIMESTAMP_STRUCT fromDriver{1500, 2, 29, 10, 20, 30, 5};
    const QVariant stamp = db::odbc::fixedValue(Kind::Timestamp, reinterpret_cast<const char*>(&fromDriver));
    EXPECT_TRUE(test::identical(stamp, db::toVariant(db::utcTimestamp(1500, 2, 29, 10, 20, 30, 5))));
    db::RowBlock block(1);
    db::odbc::appendFixed(Kind::Timestamp, reinterpret_cast<const char*>(&fromDriver), block);
    EXPECT_TRUE(test::identical(block.at(0, 0).toVariant(), stamp));

    const SQL_DATE_STRUCT dayFromDriver{-4712, 2, 29};
    const QVariant day = db::odbc::fixedValue(Kind::Date, reinterpret_cast<const char*>(&dayFromDriver));
    EXPECT_TRUE(test::identical(day, db::toVariant(db::utcTimestamp(-4712, 2, 29, 0, 0, 0, 0))));
    db::odbc::appendFixed(Kind::Date, reinterpret_cast<const char*>(&dayFromDriver), block);
    EXPECT_TRUE(test::identical(block.at(1, 0).toVariant(), day));

    db::odbc::Parameter parameter;
    parameter.prepare(db::BoundValue{DataType::DBTimeStamp, db::Direction::Input, 0, stamp});
    SQL_TIMESTAMP_STRUCT sent{};
    std::memcpy(&sent, parameter.storage.constData(), sizeof sent);
    EXPECT_EQ(Fields({sent.year, sent.month, sent.day, sent.hour, sent.minute, sent.second, int(sent.fraction)}),
              Fields({1500, 2, 29, 10, 20, 30, 5}));
    EXPECT_EQ(parameter.digits, 9);

    parameter.prepare(db::BoundValue{DataType::DBDate, db::Direction::Input, 0, day});
    SQL_DATE_STRUCT sentDay{};
    std::memcpy(&sentDay, parameter.storage.constData(), sizeof sentDay);
    EXPECT_EQ(QList<int>({sentDay.year, sentDay.month, sentDay.day}), QList<int>({-4712, 2, 29}));

    // A text that is no date stops the bind, as the driver would be given nothing to send.
    EXPECT_THROW(parameter.prepare(db::BoundValue{DataType::DBTimeStamp, db::Direction::Input, 0, "1501-02-29"}),
                 db::Error);
}

} // namespace
