// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/DateEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

db::Timestamp utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return db::utcTimestamp(year, month, day, hour, minute, second, 0);
}

TEST(DateEdit, ReadsAndStepsEveryPartWithinOraclesRange)
{
    using widgets::DateEdit;
    EXPECT_EQ(DateEdit::parse(QStringLiteral("31-dec-9999 23:59:59")), utc(9999, 12, 31, 23, 59, 59));
    EXPECT_EQ(DateEdit::parse(QStringLiteral(" 1-Jan--4712")), utc(-4712, 1, 1));
    EXPECT_EQ(DateEdit::parse(QStringLiteral("  ")), db::Timestamp());
    for (const char* refused : {"31-DEC--4713 23:59:59", "01-JAN-0000", "01-JAN-10000", "29-FEB-2023", "01-XYZ-2000",
                                "01-JAN-2000 24:00:00", "29-FEB-1501"})
        EXPECT_FALSE(DateEdit::parse(QString::fromLatin1(refused))) << refused;

    DateEdit editor;
    QLineEdit& box = *editor.findChild<QLineEdit*>();
    editor.setValue(db::timestamp(QDateTime(QDate(2024, 1, 31), QTime(23, 30), Qt::OffsetFromUTC, 3600)));
    EXPECT_EQ(editor.text(), QStringLiteral("31-JAN-2024 23:30:00")); // its own fields, never converted
    const struct {
        int position; // in "31-JAN-2024 23:30:00"
        int steps;
        const char* text;
    } steps[] = {{0, 1, "01-FEB-2024 23:30:00"},  {4, 1, "01-MAR-2024 23:30:00"}, {9, -2025, "01-MAR--0002 23:30:00"},
                 {9, 1, "01-MAR--0001 23:30:00"}, {9, 1, "01-MAR-0001 23:30:00"}, {13, 1, "02-MAR-0001 00:30:00"},
                 {16, -31, "01-MAR-0001 23:59:00"}, {19, 61, "02-MAR-0001 00:00:01"}};
    for (const auto& step : steps) {
        box.setCursorPosition(step.position);
        editor.stepBy(step.steps);
        EXPECT_EQ(editor.text(), QString::fromLatin1(step.text)) << step.position << " " << step.steps;
    }
    editor.setValue(utc(-4712, 1, 1, 0, 0, 1));
    box.setCursorPosition(0);
    editor.stepBy(-1); // no further back than Oracle goes
    EXPECT_EQ(editor.value(), utc(-4712, 1, 1));

    // A date typed and finished with Enter is what a half-typed text then stands for.
    editor.selectAll();
    QTest::keyClicks(&editor, QStringLiteral("5-may-1990 10:00"));
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.text(), QStringLiteral("05-MAY-1990 10:00:00"));
    QTest::keyClicks(&editor, QStringLiteral("x"));
    EXPECT_EQ(editor.value(), utc(1990, 5, 5, 10));
}

// Oracle holds 29 February of every fourth year before 1582, which the proleptic Gregorian
// calendar lacks in the century years and in the years BC: the box shows it, keeps it, and
// steps from it to the days around it.
TEST(DateEdit, KeepsAndStepsFromAJulianLeapDay)
{
    using widgets::DateEdit;
    const db::Timestamp leapDay = utc(1500, 2, 29, 10, 0, 0);
    ASSERT_TRUE(leapDay.julianLeapDay);
    EXPECT_EQ(DateEdit::parse(QStringLiteral("29-feb-1500 10:00")), leapDay);
    EXPECT_EQ(DateEdit::parse(QStringLiteral("1500-02-29 10:00:00")), leapDay);
    EXPECT_EQ(DateEdit::parse(QStringLiteral("29-FEB--4712")), utc(-4712, 2, 29));

    DateEdit editor;
    QLineEdit& box = *editor.findChild<QLineEdit*>();
    const struct {
        int position; // in "29-FEB-1500 10:00:00"
        int steps;
        const char* text;
    } steps[] = {
        {0, -1, "28-FEB-1500 10:00:00"},  {0, 1, "01-MAR-1500 10:00:00"},    {0, 2, "02-MAR-1500 10:00:00"},
        {13, 1, "29-FEB-1500 11:00:00"},  {13, 14, "01-MAR-1500 00:00:00"},  {13, -11, "28-FEB-1500 23:00:00"},
        {19, -1, "29-FEB-1500 09:59:59"}, {4, 1, "29-MAR-1500 10:00:00"},    {4, -13, "29-JAN-1499 10:00:00"},
        {9, 1, "28-FEB-1501 10:00:00"},   {9, -100, "29-FEB-1400 10:00:00"}, {9, -1503, "29-FEB--0004 10:00:00"},
    };
    for (const auto& step : steps) {
        editor.setValue(leapDay);
        EXPECT_EQ(editor.text(), QStringLiteral("29-FEB-1500 10:00:00"));
        box.setCursorPosition(step.position);
        editor.stepBy(step.steps);
        EXPECT_EQ(editor.text(), QString::fromLatin1(step.text)) << step.position << " " << step.steps;
        EXPECT_EQ(DateEdit::parse(editor.text()), editor.value()) << step.text;
    }

    // Opened and left alone, it is the value it opened with, to the nanosecond.
    db::Timestamp stamp = leapDay;
    stamp.nanoseconds = 123456789;
    stamp.dateTime = stamp.dateTime.addMSecs(123);
    editor.setValue(stamp);
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.value(), stamp);
}

// A text that is no date goes back to the date the box held, and the box says which text it was,
// whether Return ends the editing or the focus going elsewhere; a date, or the box emptied, does not.
TEST(DateEdit, SaysWhichTypedTextWasNoDate)
{
    QWidget window;
    auto* editor = new widgets::DateEdit(&window);
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy refused(editor, &widgets::DateEdit::refused);
    const db::Timestamp held = utc(1981, 2, 20, 9);
    const auto typeOver = [&](const QString& text) {
        editor->setValue(held);
        editor->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    };

    typeOver(QStringLiteral("next tuesday"));
    QTest::keyClick(editor, Qt::Key_Return);
    typeOver(QStringLiteral("2024-02-30"));
    elsewhere->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("next tuesday"));
    EXPECT_EQ(refused.at(1).at(0).toString(), QStringLiteral("2024-02-30"));
    EXPECT_EQ(editor->value(), held);
    EXPECT_EQ(editor->text(), QStringLiteral("20-FEB-1981 09:00:00"));

    typeOver(QStringLiteral("31-mar-2024"));
    QTest::keyClick(editor, Qt::Key_Return);
    typeOver(QString());
    QTest::keyClick(editor, Qt::Key_Delete);
    elsewhere->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(refused.size(), 2);
    EXPECT_FALSE(editor->value().isValid());
}

} // namespace
