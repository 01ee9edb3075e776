// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridOnServer.h"

#include "datatools/DataGrid.h"
#include "db/Recordset.h"
#include "db/Timestamp.h"
#include "widgets/DateEdit.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ctime>
#include <limits>
#include <tuple>

using test::BrowserData;
using test::GridOnServer;
using test::openEditor;

namespace {

// A text of `length` characters that no cut leaves whole: every character counts.
QString longText(int length)
{
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += QChar(u'a' + i % 26);
    return text;
}

QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

QString editorText(QWidget* editor)
{
    if (auto* dates = qobject_cast<widgets::DateEdit*>(editor))
        return dates->text();
    auto* line = qobject_cast<QLineEdit*>(editor);
    return line ? line->text() : QString();
}

// --- an editor opened on a value and left unchanged

enum class Leave { Enter, Escape, Tab, OtherRow };

std::string leaveName(Leave leave)
{
    switch (leave) {
    case Leave::Enter: return "Enter";
    case Leave::Escape: return "Escape";
    case Leave::Tab: return "Tab";
    case Leave::OtherRow: return "OtherRow";
    }
    return {};
}

struct UntouchedValue {
    const char* name;
    int column; // of test::empSelect: 1 EMPNO, 2 ENAME, 3 HIRED
    QVariant value;
    QString shown; // what the editor holds
};

void PrintTo(const UntouchedValue& value, std::ostream* out)
{
    *out << value.name;
}

std::vector<UntouchedValue> untouchedValues()
{
    const QString digits38 = QStringLiteral("12345678901234567890123456789012345678");
    return {
        {"firstDateOracleTakes", 3, utc(-4712, 1, 1), QStringLiteral("01-JAN--4712 00:00:00")},
        {"yearOne", 3, utc(1, 1, 1), QStringLiteral("01-JAN-0001 00:00:00")},
        {"year1600WithItsTime", 3, utc(1600, 6, 15, 8, 30), QStringLiteral("15-JUN-1600 08:30:00")},
        {"dayBeforeTheGregorianSwitch", 3, utc(1752, 9, 13), QStringLiteral("13-SEP-1752 00:00:00")},
        {"lastDateOracleTakes", 3, utc(9999, 12, 31, 23, 59, 59), QStringLiteral("31-DEC-9999 23:59:59")},
        {"julianLeapDay", 3, db::toVariant(db::utcTimestamp(1500, 2, 29, 10, 0, 0, 123456789)),
         QStringLiteral("29-FEB-1500 10:00:00")},
        {"nullDate", 3, QVariant(), QString()},
        {"text32767", 2, longText(32767), longText(32767)},
        {"text32768", 2, longText(32768), longText(32768)},
        {"text100000", 2, longText(100000), longText(100000)},
        {"number38Digits", 1, digits38, digits38},
        // A number edits as the text its cell shows.
        {"notANumber", 1, std::numeric_limits<double>::quiet_NaN(), QStringLiteral("Nan")},
        {"minusInfinity", 1, -std::numeric_limits<double>::infinity(), QStringLiteral("-Inf")},
        {"doubleOfTwentyOneDigits", 1, 1e20, QStringLiteral("100000000000000000000")},
        {"nullText", 2, QVariant(), QString()},
    };
}

// The first row with the value in its column, and a second row to move to.
QVariantList firstRowWith(const UntouchedValue& cellValue)
{
    QVariantList row = {1, 7369, "SMITH", utc(1980, 12, 17), "AAAR1"};
    row[cellValue.column] = cellValue.value;
    return row;
}

const QVariantList secondRow = {2, 7499, "ALLEN", utc(1981, 2, 20), "AAAR2"};

class UntouchedEditor : public GridOnServer, public ::testing::TestWithParam<std::tuple<UntouchedValue, Leave>> {};

TEST_P(UntouchedEditor, SendsNoUpdate)
{
    const auto& [cellValue, leave] = GetParam();
    showRows(firstRowWith(cellValue), secondRow);
    clickCell(0, cellValue.column);
    QWidget* editor = openEditor(view);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editorText(editor), cellValue.shown);
    switch (leave) {
    case Leave::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
    case Leave::Escape: QTest::keyClick(editor, Qt::Key_Escape); break;
    case Leave::Tab: QTest::keyClick(editor, Qt::Key_Tab); break; // and leaves the next cell's editor open
    case Leave::OtherRow: break;
    }
    test::drainEvents(); // the editor's own handling of the key
    clickCell(1, 1);
    test::drainEvents();

    EXPECT_EQ(server.statements().filter(QRegularExpression(QStringLiteral("^(UPDATE|INSERT|DELETE)"))), QStringList());
    EXPECT_FALSE(grid.recordset()->hasPendingChanges());
    const QVariant kept = grid.recordset()->value(0, cellValue.column);
    const bool bothNaN = kept.typeId() == QMetaType::Double && std::isnan(kept.toDouble())
        && std::isnan(cellValue.value.toDouble());
    EXPECT_TRUE(bothNaN || kept == cellValue.value) << kept.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    DataGrid, UntouchedEditor,
    ::testing::Combine(::testing::ValuesIn(untouchedValues()),
                       ::testing::Values(Leave::Enter, Leave::Escape, Leave::Tab, Leave::OtherRow)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + leaveName(std::get<1>(info.param));
    });

// The browser closed while the table Data tab has an editor open on the value.
class UntouchedEditorOnClose : public BrowserData, public ::testing::WithParamInterface<UntouchedValue> {};

TEST_P(UntouchedEditorOnClose, SendsNoUpdate)
{
    const UntouchedValue& cellValue = GetParam();
    Form1& window = openData();
    // The first rule for a statement answers it: these rows, not the ones showTable serves.
    server.on(test::empSelect).typedColumns(test::empColumns).rows({firstRowWith(cellValue), secondRow});
    showTable(window, 2);
    QApplication::setActiveWindow(&window);
    server.clearEvents();
    clickCell(0, cellValue.column);
    QWidget* editor = openEditor(tableView());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editorText(editor), cellValue.shown);
    window.close();
    test::drainEvents();
    EXPECT_EQ(sent(QStringLiteral("^(UPDATE|INSERT|DELETE)")), QStringList());
    EXPECT_FALSE(grid().recordset()->hasPendingChanges());
}

INSTANTIATE_TEST_SUITE_P(BrowserData, UntouchedEditorOnClose, ::testing::ValuesIn(untouchedValues()),
                         [](const auto& info) { return std::string(info.param.name); });

class DateTyped : public GridOnServer, public ::testing::Test {
protected:
    QVariantList updateAfterKeys(const QVariant& stored, const std::function<void(QWidget&)>& keys);
};

// A date typed over one BC goes out as typed.
TEST_F(DateTyped, OverABcDateIsWrittenAsTyped)
{
    showRows({1, 7369, "SMITH", utc(-4712, 1, 1), "AAAR1"}, secondRow);
    clickCell(0, 3);
    QWidget* editor = openEditor(view);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("02-jan--4712 23:00:01"));
    QTest::keyClick(editor, Qt::Key_Return);
    test::drainEvents();
    clickCell(1, 1);
    ASSERT_EQ(server.statements().filter(QRegularExpression(QStringLiteral("^UPDATE"))),
              QStringList{"UPDATE SCOTT.EMP SET \"HIRED\" = ? WHERE ROWID = ? AND \"HIRED\" = ?"});
    EXPECT_EQ(server.lastMatching(QStringLiteral("^UPDATE"))->binds,
              (QVariantList{utc(-4712, 1, 2, 23, 0, 1), "AAAR1", utc(-4712, 1, 1)}));
}

// The binds of the UPDATE sent when the date box opened on a first row holding `stored` is given
// `keys`, then Enter, and the row is left.
QVariantList DateTyped::updateAfterKeys(const QVariant& stored, const std::function<void(QWidget&)>& keys)
{
    showRows({1, 7369, "SMITH", stored, "AAAR1"}, secondRow);
    clickCell(0, 3);
    QWidget* editor = openEditor(view);
    if (!editor)
        return {};
    keys(*editor);
    QTest::keyClick(editor, Qt::Key_Return);
    test::drainEvents();
    clickCell(1, 1);
    const test::FakeEvent* update = server.lastMatching(QStringLiteral("^UPDATE"));
    return update ? update->binds : QVariantList();
}

// The box shows whole seconds: a stamp moved by a day goes out with its whole fraction.
TEST_F(DateTyped, AStampMovedByADayKeepsEveryDigitOfItsFraction)
{
    const db::Timestamp stored = db::utcTimestamp(QDate(2024, 2, 29), 13, 14, 15, 123456789);
    const QVariantList binds =
        updateAfterKeys(db::toVariant(stored), [](QWidget& editor) { QTest::keyClick(&editor, Qt::Key_Down); });
    ASSERT_EQ(binds.size(), 3);
    EXPECT_TRUE(db::timestampOf(binds[0]) == db::utcTimestamp(QDate(2024, 2, 28), 13, 14, 15, 123456789));
    EXPECT_TRUE(db::timestampOf(binds[2]) == stored);
}

// A Julian leap day Oracle holds goes back as the day it is, its time moved by a key.
TEST_F(DateTyped, AJulianLeapDayKeepsItsDayWhenItsTimeIsStepped)
{
    const db::Timestamp stored = db::utcTimestamp(1500, 2, 29, 23, 59, 58, 0);
    const QVariantList binds = updateAfterKeys(db::toVariant(stored), [](QWidget& editor) {
        EXPECT_EQ(editorText(&editor), QStringLiteral("29-FEB-1500 23:59:58"));
        QTest::keyClick(&editor, Qt::Key_End); // the seconds
        QTest::keyClick(&editor, Qt::Key_Up);
        EXPECT_EQ(editorText(&editor), QStringLiteral("29-FEB-1500 23:59:59"));
    });
    ASSERT_EQ(binds.size(), 3);
    EXPECT_TRUE(db::timestampOf(binds[0]) == db::utcTimestamp(1500, 2, 29, 23, 59, 59, 0));
    EXPECT_TRUE(db::timestampOf(binds[2]) == stored);
    EXPECT_EQ(view.model()->index(0, 3).data().toString(), QStringLiteral("29-FEB-1500"));
}

// --- a DATE's day moved by key, in several time zones

// Runs a test under the time zone TZ names, and puts the old one back after it.
class TimeZoneSwitch {
public:
    explicit TimeZoneSwitch(const char* zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_savedZone(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneSwitch()
    {
        if (m_hadZone)
            qputenv("TZ", m_savedZone);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone;
    QByteArray m_savedZone;
};

struct DayMove {
    const char* name;
    QDateTime stored;
    QString shown;
    Qt::Key key;
    QDateTime written;
};

void PrintTo(const DayMove& move, std::ostream* out)
{
    *out << move.name;
}

const char* const zones[] = {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata"};

std::vector<DayMove> dayMoves()
{
    return {
        {"leapDay", utc(2024, 2, 29, 13, 14, 15), QStringLiteral("29-FEB-2024 13:14:15"), Qt::Key_Down,
         utc(2024, 2, 28, 13, 14, 15)},
        {"year1850", utc(1850, 6, 1, 10), QStringLiteral("01-JUN-1850 10:00:00"), Qt::Key_Down,
         utc(1850, 5, 31, 10)},
        // 02:30 does not exist on these days in Berlin and New York, and is there twice in
        // Berlin on the last: a DATE has no zone, so it is a time like any other.
        {"intoBerlinsSpringGap", utc(2024, 3, 30, 2, 30), QStringLiteral("30-MAR-2024 02:30:00"), Qt::Key_Up,
         utc(2024, 3, 31, 2, 30)},
        {"intoNewYorksSpringGap", utc(2024, 3, 9, 2, 30), QStringLiteral("09-MAR-2024 02:30:00"), Qt::Key_Up,
         utc(2024, 3, 10, 2, 30)},
        {"intoBerlinsAutumnHour", utc(2024, 10, 28, 2, 30), QStringLiteral("28-OCT-2024 02:30:00"), Qt::Key_Down,
         utc(2024, 10, 27, 2, 30)},
    };
}

class DateInTimeZone : public GridOnServer, public ::testing::TestWithParam<std::tuple<const char*, DayMove>> {
protected:
    TimeZoneSwitch zone{std::get<0>(GetParam())};
};

TEST_P(DateInTimeZone, MovingTheDayKeepsTheWallClockTime)
{
    const DayMove& move = std::get<1>(GetParam());
    if (qstrcmp(std::get<0>(GetParam()), "UTC") != 0) { // the zone is in force: local time differs
        ASSERT_NE(move.stored.toLocalTime().time(), move.stored.time());
    }
    showRows({1, 7369, "SMITH", move.stored, "AAAR1"}, secondRow);
    clickCell(0, 3);
    QWidget* editor = openEditor(view);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editorText(editor), move.shown);
    QTest::keyClick(editor, move.key);
    QTest::keyClick(editor, Qt::Key_Return);
    test::drainEvents();
    clickCell(1, 1);

    const test::FakeEvent* update = server.lastMatching(QStringLiteral("^UPDATE"));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->sql, "UPDATE SCOTT.EMP SET \"HIRED\" = ? WHERE ROWID = ? AND \"HIRED\" = ?");
    ASSERT_EQ(update->binds.size(), 3);
    // The binder writes a value's date and time fields as they stand.
    const QDateTime written = update->binds[0].toDateTime();
    EXPECT_EQ(written.date(), move.written.date());
    EXPECT_EQ(written.time(), move.written.time());
    EXPECT_EQ(update->binds[2].toDateTime().time(), move.stored.time());
    EXPECT_EQ(grid.recordset()->value(0, 3).toDateTime().time(), move.stored.time());
}

INSTANTIATE_TEST_SUITE_P(DataGrid, DateInTimeZone,
                         ::testing::Combine(::testing::ValuesIn(zones), ::testing::ValuesIn(dayMoves())),
                         [](const auto& info) {
                             QString zone = QString::fromLatin1(std::get<0>(info.param)).remove(u'/').remove(u'_');
                             return zone.toStdString() + "_" + std::get<1>(info.param).name;
                         });

} // namespace
