// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The values every result grid must show as the server sent them: each column kind at its
// edges, with the text a person reads in the cell written by hand. The grids' tests serve
// them as one row (a column per case) and read what each view's delegate paints, in more
// than one time zone and locale.

#include "db/Timestamp.h"
#include "db/Types.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace test {

struct GridValue {
    const char* kind;      // the column's type and its edge
    db::DataType type;     // the field's type as the driver gives it
    QVariant value;
    QString text;          // what the cell shows
    QString dayText = {};  // where date-time fields show their day alone (the table grids); empty: text
};

inline QList<GridValue> gridValues()
{
    using T = db::DataType;
    const QDate leapDay(2024, 2, 29);
    const auto utc = [](const QDate& day, QTime time) { return QVariant(QDateTime(day, time, Qt::UTC)); };
    return {
        {"NUMBER(7,2) money", T::Numeric, 12345.67, "12345.67"},
        {"NUMBER(7,2) just under a power of ten", T::Numeric, 99999.99, "99999.99"},
        {"NUMBER(9,2) millions", T::Numeric, 1234567.89, "1234567.89"},
        {"NUMBER(14,2) hundreds of billions", T::Numeric, 123456789012.34, "123456789012.34"},
        {"NUMBER(2,1) a tenth", T::Numeric, 0.1, "0.1"},
        {"FLOAT small negative", T::Double, -0.000001234, "-0.000001234"},
        {"FLOAT a sum no tenth can hold", T::Double, 0.1 + 0.2, "0.30000000000000004"},
        {"BINARY_DOUBLE smallest NUMBER", T::Double, 1e-130, "1e-130"},
        {"BINARY_DOUBLE largest NUMBER", T::Double, 9.99e125, "9.99e+125"},
        {"BINARY_DOUBLE not a number", T::Double, std::numeric_limits<double>::quiet_NaN(), "Nan"},
        {"BINARY_DOUBLE infinity", T::Double, std::numeric_limits<double>::infinity(), "Inf"},
        {"BINARY_DOUBLE negative infinity", T::Double, -std::numeric_limits<double>::infinity(), "-Inf"},
        {"NUMBER(19) smallest integer", T::Numeric, std::numeric_limits<qint64>::min(), "-9223372036854775808"},
        {"NUMBER(19) largest integer", T::Numeric, std::numeric_limits<qint64>::max(), "9223372036854775807"},
        {"NUMBER(38) as text", T::Numeric, QStringLiteral("12345678901234567890123456789012345678"),
         "12345678901234567890123456789012345678"},
        {"NUMBER as text with a fraction", T::Numeric, QStringLiteral("-1234567890123456789012345678901234.5678"),
         "-1234567890123456789012345678901234.5678"},
        {"TIMESTAMP(6)", T::DBTimeStamp, db::toVariant(db::utcTimestamp(leapDay, 10, 30, 3, 123456000)),
         "2024-02-29 10:30:03.123456", "29-FEB-2024"},
        {"TIMESTAMP(9)", T::DBTimeStamp, db::toVariant(db::utcTimestamp(leapDay, 23, 59, 59, 999999999)),
         "2024-02-29 23:59:59.999999999", "29-FEB-2024"},
        {"TIMESTAMP(3)", T::DBTimeStamp, utc(leapDay, QTime(10, 30, 3, 120)), "2024-02-29 10:30:03.120", "29-FEB-2024"},
        {"TIMESTAMP WITH TIME ZONE offset", T::DBTimeStamp,
         QDateTime(QDate(2024, 3, 31), QTime(1, 30, 0, 125), Qt::OffsetFromUTC, 5 * 3600 + 1800),
         "2024-03-31 01:30:00.125 +05:30", "31-MAR-2024"},
        {"TIMESTAMP WITH TIME ZONE region", T::DBTimeStamp,
         QDateTime(QDate(2024, 10, 27), QTime(2, 30), QTimeZone(QByteArray("Europe/Vienna"))),
         "2024-10-27 02:30:00 Europe/Vienna", "27-OCT-2024"},
        {"DATE", T::DBTimeStamp, utc(leapDay, QTime(10, 30, 3)), "2024-02-29 10:30:03", "29-FEB-2024"},
        {"DATE at midnight of a day the clocks change", T::DBTimeStamp, utc(QDate(2024, 3, 31), QTime(0, 0)),
         "2024-03-31", "31-MAR-2024"},
        {"DATE in the hour the clocks skip", T::DBTimeStamp, utc(QDate(2024, 3, 31), QTime(2, 30)),
         "2024-03-31 02:30:00", "31-MAR-2024"},
        {"DATE in 1850", T::DBTimeStamp, utc(QDate(1850, 7, 1), QTime(10, 0)), "1850-07-01 10:00:00", "01-JUL-1850"},
        // Days Oracle's Julian calendar has before 1582 and QDate's lacks, handed over as their fields.
        {"DATE on a Julian leap day", T::DBTimeStamp, db::toVariant(db::utcTimestamp(1500, 2, 29, 10, 0, 0, 0)),
         "1500-02-29 10:00:00", "29-FEB-1500"},
        {"TIMESTAMP(9) on a Julian leap day BC", T::DBTimeStamp,
         db::toVariant(db::utcTimestamp(-4, 2, 29, 0, 0, 0, 1)), "-0004-02-29 00:00:00.000000001", "29-FEB--0004"},
        {"NULL NUMBER", T::Numeric, QVariant(), ""},
        {"NULL DATE", T::DBTimeStamp, QVariant(), ""},
    };
}

// The result every grid gets: column Cn holds case n, all in one row.
inline QList<db::FieldInfo> gridValueFields()
{
    QList<db::FieldInfo> fields;
    const QList<GridValue> values = gridValues();
    for (qsizetype i = 0; i < values.size(); ++i)
        fields.append({QStringLiteral("C%1").arg(i + 1), values[i].type});
    return fields;
}

inline QVariantList gridValueRow()
{
    QVariantList row;
    for (const GridValue& value : gridValues())
        row.append(value.value);
    return row;
}

// The text the view's delegate paints in a cell, as its style option gets it: what a person reads.
inline QString paintedText(const QAbstractItemView& view, const QModelIndex& index)
{
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(view.itemDelegateForIndex(index));
    EXPECT_NE(delegate, nullptr);
    const QVariant shown = index.data(Qt::DisplayRole);
    if (!delegate || !shown.isValid() || shown.isNull())
        return {};
    return delegate->displayText(shown, view.locale());
}

// Every case's cell in `row` of the view, case n in column firstColumn + n.
inline void expectGridValues(const QAbstractItemView& view, int row, int firstColumn, bool datesByDay)
{
    const QList<GridValue> values = gridValues();
    ASSERT_GE(view.model()->columnCount(), firstColumn + values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const GridValue& value = values[i];
        const QString expected = datesByDay && !value.dayText.isEmpty() ? value.dayText : value.text;
        const QString painted = paintedText(view, view.model()->index(row, firstColumn + int(i)));
        EXPECT_EQ(painted.toStdString(), expected.toStdString()) << value.kind;
    }
}

// Where the grids are read: a time zone and the locale of its desktop.
struct Place {
    const char* zone;
    QLocale::Language language;
    QLocale::Territory territory;
};

inline const Place places[] = {
    {"UTC", QLocale::English, QLocale::UnitedStates},
    {"Europe/Berlin", QLocale::German, QLocale::Germany},
    {"America/New_York", QLocale::English, QLocale::UnitedStates},
    {"Asia/Kolkata", QLocale::English, QLocale::India},
};

// The process's time zone and default locale for as long as it lives.
class AtPlace {
public:
    explicit AtPlace(const Place& place)
        : m_zone(qgetenv("TZ"))
        , m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", place.zone);
        tzset();
        QLocale::setDefault(QLocale(place.language, place.territory));
    }
    ~AtPlace()
    {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
        QLocale::setDefault(m_locale);
    }
    AtPlace(const AtPlace&) = delete;
    AtPlace& operator=(const AtPlace&) = delete;

private:
    QByteArray m_zone;
    bool m_hadZone;
    QLocale m_locale;
};

} // namespace test
