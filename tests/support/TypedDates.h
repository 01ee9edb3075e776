// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dates and BOOLEANs as a person types them into a record, a text or a procedure's argument, with
// what Oracle must receive for each (written by hand), and a driver that binds every statement's
// values through the ODBC layer's own binder before the fake server answers it.

#include "db/DateText.h"
#include "db/Driver.h"
#include "db/OdbcSupport.h"
#include "support/GridValues.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace test {

// The fields of a bound DATE or TIMESTAMP, as the driver reads them.
struct StampFields {
    int year, month, day, hour, minute, second;
    unsigned fraction;   // nanoseconds
    friend bool operator==(const StampFields&, const StampFields&) = default;
};

inline void PrintTo(const StampFields& f, std::ostream* out)
{
    *out << f.year << '-' << f.month << '-' << f.day << ' ' << f.hour << ':' << f.minute << ':' << f.second << '.'
         << f.fraction;
}

struct TypedDate {
    const char* name;
    QString typed;
    std::optional<StampFields> bound;   // nothing: the text is refused and nothing is sent
    QString shown = {};                 // the value's text once written
    bool offset = false;                // refused for the zone offset after its time
};

inline void PrintTo(const TypedDate& date, std::ostream* out)
{
    *out << date.name;
}

// The year the rows are typed in: their two-digit years are read against it, so the rows hold
// whatever year the tests run in. A test that types them holds a db::ReadingYear of it.
inline constexpr int typingYear = 2026;

inline std::vector<TypedDate> typedDates()
{
    return {
        // 02:30 does not exist on these days in Berlin and New York, and is there twice in Berlin on
        // the third: a DATE has no zone, so it is a time like any other.
        {"berlinSpringGap", "2024-03-31 02:30:00", StampFields{2024, 3, 31, 2, 30, 0, 0}, "2024-03-31 02:30:00"},
        {"newYorkSpringGap", "2024-03-10 02:30", StampFields{2024, 3, 10, 2, 30, 0, 0}, "2024-03-10 02:30:00"},
        {"berlinAutumnHourAsTheDateBoxShowsIt", "27-oct-2024 02:30:00", StampFields{2024, 10, 27, 2, 30, 0, 0},
         "2024-10-27 02:30:00"},
        {"dayBC", "-4712-01-02", StampFields{-4712, 1, 2, 0, 0, 0, 0}, "-4712-01-02"},
        {"timeBC", "-0044-03-15T12:30:45", StampFields{-44, 3, 15, 12, 30, 45, 0}, "-0044-03-15 12:30:45"},
        {"nineFractionDigits", "2024-02-29 23:59:59.123456789", StampFields{2024, 2, 29, 23, 59, 59, 123456789},
         "2024-02-29 23:59:59.123456789"},
        {"oneFractionDigit", "2024-02-29 10:30:00.5", StampFields{2024, 2, 29, 10, 30, 0, 500000000},
         "2024-02-29 10:30:00.500"},
        {"julianLeapDay", "1500-02-29 10:00:00", StampFields{1500, 2, 29, 10, 0, 0, 0}, "1500-02-29 10:00:00"},
        // DD-MON-RR, as Oracle reads it in the typing year: 00-49 in its century, 50-99 in the
        // last; a year of three or four digits is the year written.
        {"shortYearThisCentury", "31-mar-24", StampFields{2024, 3, 31, 0, 0, 0, 0}, "2024-03-31"},
        {"shortYearLastCentury", "01-JAN-50 10:00", StampFields{1950, 1, 1, 10, 0, 0, 0}, "1950-01-01 10:00:00"},
        {"threeDigitYear", "01-jan-024", StampFields{24, 1, 1, 0, 0, 0, 0}, "0024-01-01"},
        {"fourDigitYear", "31-MAR-0099 23:59:59", StampFields{99, 3, 31, 23, 59, 59, 0}, "0099-03-31 23:59:59"},
        {"noSuchDay", "2024-02-30", std::nullopt},
        {"noJulianLeapYear", "1501-02-29 10:00:00", std::nullopt},
        {"hour24", "2024-03-31 24:00:00", std::nullopt},
        {"tenFractionDigits", "2024-03-31 02:30:00.1234567890", std::nullopt},
        {"words", "next tuesday", std::nullopt},
        // A DATE holds no zone: a time typed with an offset would be stored at the wall time typed,
        // whatever the offset said.
        {"offsetAfterTheTime", "2024-03-31 10:00 +05:00", std::nullopt, {}, true},
        {"utcAfterTheTime", "2024-03-31T10:00Z", std::nullopt, {}, true},
        {"offsetWithoutColon", "2024-10-27 02:30:00-0500", std::nullopt, {}, true},
    };
}

// "EuropeBerlin_berlinSpringGap": the name of a test of a typed date in a place.
inline std::string placedName(const Place& place, const TypedDate& date)
{
    return QString::fromLatin1(place.zone).remove(u'/').remove(u'_').toStdString() + "_" + date.name;
}

// What a person reads when a typed text is refused for a date: the field, the text, and why.
inline QString refusedDateMessage(const TypedDate& date, const QString& field)
{
    const QString why = date.offset
        ? QStringLiteral(" has a time zone offset, and a DATE holds no zone: type the date and time alone.")
        : QStringLiteral(" is not a date.");
    return QStringLiteral("The text \"%1\" given for %2").arg(date.typed, field) + why;
}

// A text as a person types it for a BOOLEAN, and the truth Oracle must receive for it (written by
// hand).
struct TypedBoolean {
    const char* name;
    QString typed;
    std::optional<bool> bound;   // nothing: the text is refused and nothing is sent
};

inline void PrintTo(const TypedBoolean& truth, std::ostream* out)
{
    *out << truth.name;
}

inline std::vector<TypedBoolean> typedBooleans()
{
    return {
        {"upperTrue", "TRUE", true},
        {"mixedYes", "Yes", true},
        {"one", "1", true},
        {"lowerNo", "no", false},
        {"upperN", "N", false},
        {"lowerOff", "off", false},
        {"zero", "0", false},
        {"word", "maybe", std::nullopt},
        {"two", "2", std::nullopt},
        {"longS", "yeſ", std::nullopt},   // Unicode folds the long s to an s; it is no ASCII S
    };
}

// What a person reads when a typed text is no BOOLEAN: the field and the text.
inline QString notABooleanMessage(const QString& typed, const QString& field)
{
    return QStringLiteral("The text \"%1\" given for %2 is not a BOOLEAN: type TRUE, FALSE, YES, NO, Y, N, ON, OFF, "
                          "1 or 0.")
        .arg(typed, field);
}

// Installed over the fake server (create it first, and the connections after): each statement's
// values go through db::odbc::Parameter::prepare, as the ODBC driver binds them before it sends
// the statement, so a value the binder refuses stops the statement there; the date-time fields
// and the BOOLEAN bits the binder hands over are kept.
class OdbcBinding {
public:
    struct Bound {
        QString sql;
        int marker;   // from 0
        StampFields fields;
    };

    OdbcBinding()
        : m_previous(db::setDefaultDriver(std::make_shared<BindingDriver>(db::defaultDriver(), m_state)))
    {
    }
    ~OdbcBinding() { db::setDefaultDriver(m_previous); }
    OdbcBinding(const OdbcBinding&) = delete;
    OdbcBinding& operator=(const OdbcBinding&) = delete;

    // The date-time fields bound for statements whose text contains `sqlPart`, in order.
    QList<StampFields> stampsFor(const QString& sqlPart) const
    {
        QList<StampFields> found;
        const QMutexLocker lock(&m_state->mutex);
        for (const Bound& bound : m_state->bound) {
            if (bound.sql.contains(sqlPart))
                found.append(bound.fields);
        }
        return found;
    }

    // The BOOLEAN bits bound for statements whose text contains `sqlPart`, in order.
    QList<bool> truthsFor(const QString& sqlPart) const
    {
        QList<bool> found;
        const QMutexLocker lock(&m_state->mutex);
        for (const auto& [sql, truth] : m_state->truths) {
            if (sql.contains(sqlPart))
                found.append(truth);
        }
        return found;
    }

private:
    struct State {
        mutable QMutex mutex;
        QList<Bound> bound;
        QList<std::pair<QString, bool>> truths;
    };

    static StampFields fieldsOf(const db::odbc::Parameter& parameter)
    {
        if (parameter.kind == db::odbc::Kind::Date) {
            SQL_DATE_STRUCT d{};
            std::memcpy(&d, parameter.storage.constData(), sizeof d);
            return {d.year, d.month, d.day, 0, 0, 0, 0};
        }
        SQL_TIMESTAMP_STRUCT t{};
        std::memcpy(&t, parameter.storage.constData(), sizeof t);
        return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.fraction};
    }

    class BindingSession final : public db::Session {
    public:
        BindingSession(std::unique_ptr<db::Session> inner, std::shared_ptr<State> state)
            : m_inner(std::move(inner))
            , m_state(std::move(state))
        {
        }

        std::unique_ptr<db::Cursor> execute(const QString& sql, const std::vector<db::BoundValue>& binds) override
        {
            QList<Bound> bound;
            QList<std::pair<QString, bool>> truths;
            for (std::size_t marker = 0; marker < binds.size(); ++marker) {
                db::odbc::Parameter parameter;
                parameter.prepare(binds[marker]);
                if (parameter.indicator == SQL_NULL_DATA)
                    continue;
                if (parameter.kind == db::odbc::Kind::Date || parameter.kind == db::odbc::Kind::Timestamp)
                    bound.append({sql, int(marker), fieldsOf(parameter)});
                else if (parameter.kind == db::odbc::Kind::Boolean)
                    truths.append({sql, parameter.storage.at(0) != 0});
            }
            {
                const QMutexLocker lock(&m_state->mutex);
                m_state->bound.append(bound);
                m_state->truths.append(truths);
            }
            return m_inner->execute(sql, binds);
        }
        void setAutoCommit(bool on) override { m_inner->setAutoCommit(on); }
        void commit() override { m_inner->commit(); }
        void rollback() override { m_inner->rollback(); }
        QString dbmsVersion() const override { return m_inner->dbmsVersion(); }
        QString dbmsName() const override { return m_inner->dbmsName(); }
        void cancel() override { m_inner->cancel(); }
        bool isDead() const override { return m_inner->isDead(); }

    private:
        std::unique_ptr<db::Session> m_inner;
        std::shared_ptr<State> m_state;
    };

    class BindingDriver final : public db::Driver {
    public:
        BindingDriver(std::shared_ptr<db::Driver> inner, std::shared_ptr<State> state)
            : m_inner(std::move(inner))
            , m_state(std::move(state))
        {
        }
        std::unique_ptr<db::Session> connect(const db::ConnectionString& target) override
        {
            return std::make_unique<BindingSession>(m_inner->connect(target), m_state);
        }

    private:
        std::shared_ptr<db::Driver> m_inner;
        std::shared_ptr<State> m_state;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::shared_ptr<db::Driver> m_previous;
};

} // namespace test
