// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateEdit.h"

#include "db/DateText.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <utility>

namespace widgets {

namespace {

// The groups of db::dayMonthYearPattern(), in the order the parts stand in the text.
enum Part { Day = 1, Month, Year, Hour, Minute, Second };

constexpr qint64 msecsPerDay = 24 * 3600 * 1000;

QDateTime earliest()
{
    return QDateTime(QDate(-4712, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime latest()
{
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
}

// The part of `text` at `position`: the one it stands in or ends, else the last before it.
Part partAt(const QString& text, int position)
{
    const QRegularExpressionMatch match = db::dayMonthYearPattern().match(text);
    Part found = Day;
    for (int part = Day; match.hasMatch() && part <= Second; ++part) {
        if (match.capturedStart(part) < 0)
            break;
        found = Part(part);
        if (position <= match.capturedEnd(part))
            break;
    }
    return found;
}

QDateTime stepped(const QDateTime& value, Part part, int steps)
{
    switch (part) {
    case Day: return value.addDays(steps);
    case Month: return value.addMonths(steps);
    case Year: return value.addYears(steps);
    case Hour: return value.addSecs(3600LL * steps);
    case Minute: return value.addSecs(60LL * steps);
    case Second: return value.addSecs(steps);
    }
    return value;
}

qint64 partMsecs(Part part)
{
    switch (part) {
    case Day: return msecsPerDay;
    case Hour: return 3600 * 1000;
    case Minute: return 60 * 1000;
    default: return 1000;
    }
}

// A step from a Julian leap day, which lies between its 28 February (the day it holds) and
// 1 March: a month or a year on it is that month's 29th, or its last day when it has no 29th;
// a time that stays within the day keeps the day.
db::Timestamp steppedFromLeapDay(const db::Timestamp& value, Part part, int steps)
{
    const QDateTime& feb28 = value.dateTime;
    const QTime time = feb28.time();
    if (part == Month || part == Year) {
        const QDateTime first(QDate(feb28.date().year(), 2, 1), QTime(0, 0), Qt::UTC);
        const QDate month = stepped(first, part, steps).date();
        const auto on = [&](int day) {
            return db::utcTimestamp(month.year(), month.month(), day, time.hour(), time.minute(), time.second(),
                                    value.nanoseconds);
        };
        const db::Timestamp the29th = on(29);
        return the29th.isValid() ? the29th : on(month.daysInMonth());
    }
    const qint64 msecs = time.msecsSinceStartOfDay() + partMsecs(part) * steps;
    if (msecs >= 0 && msecs < msecsPerDay) {
        db::Timestamp moved = value;
        moved.dateTime.setTime(QTime::fromMSecsSinceStartOfDay(int(msecs)));
        return moved;
    }
    // Past the day the 28th's midnight is a day nearer; before it the 28th's own.
    const QDateTime midnight(feb28.date(), QTime(0, 0), Qt::UTC);
    return {midnight.addMSecs(msecs < 0 ? msecs + msecsPerDay : msecs), value.nanoseconds};
}

db::Timestamp stepped(const db::Timestamp& value, Part part, int steps)
{
    if (value.julianLeapDay)
        return steppedFromLeapDay(value, part, steps);
    return {stepped(value.dateTime, part, steps), value.nanoseconds};
}

// The value kept within the editor's range; one clamped to an end loses its fraction.
db::Timestamp clamped(const db::Timestamp& value)
{
    if (value.dateTime < earliest())
        return db::timestamp(earliest());
    if (value.dateTime > latest())
        return db::timestamp(latest());
    return value;
}

} // namespace

DateEdit::DateEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    // A date typed becomes the value; a text left half typed goes back to the last date it was,
    // and says so.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { m_typed = text; });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        // The box may have gone back already (on losing the focus): what was typed tells.
        const std::optional<QString> typed = std::exchange(m_typed, std::nullopt);
        m_value = value();
        const QString shown = db::dayMonthYearText(m_value);
        if (lineEdit()->text() != shown)
            lineEdit()->setText(shown);
        if (typed && !parse(*typed))
            emit refused(*typed);
    });
}

std::optional<db::Timestamp> DateEdit::parse(const QString& text)
{
    if (text.trimmed().isEmpty())
        return db::Timestamp();
    return db::parseTimestamp(text);
}

db::Timestamp DateEdit::value() const
{
    // The text shows whole seconds: while it still reads as the value held, that value stands.
    const std::optional<db::Timestamp> typed = parse(lineEdit()->text());
    return typed && db::dayMonthYearText(*typed) != db::dayMonthYearText(m_value) ? *typed : m_value;
}

void DateEdit::setValue(const db::Timestamp& value)
{
    m_value = value;
    if (value.isValid())
        m_value.dateTime = QDateTime(value.dateTime.date(), value.dateTime.time(), Qt::UTC);
    lineEdit()->setText(db::dayMonthYearText(m_value));
}

void DateEdit::revert()
{
    m_typed.reset();
    lineEdit()->setText(db::dayMonthYearText(m_value));
}

void DateEdit::stepBy(int steps)
{
    QLineEdit& edit = *lineEdit();
    const QString shown = edit.text();
    m_value = value();
    if (!m_value.isValid())
        return;
    // A box opened with its text selected steps the day, as the first part.
    const int position = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    const Part part = partAt(shown, position);
    const int offset = position - db::dayMonthYearPattern().match(shown).capturedStart(part);
    m_value = clamped(stepped(m_value, part, steps));
    const QString text = db::dayMonthYearText(m_value);
    edit.setText(text);
    const QRegularExpressionMatch placed = db::dayMonthYearPattern().match(text);
    edit.setCursorPosition(std::clamp(placed.capturedStart(part) + offset, placed.capturedStart(part),
                                      placed.capturedEnd(part)));
}

QAbstractSpinBox::StepEnabled DateEdit::stepEnabled() const
{
    const db::Timestamp current = value();
    if (isReadOnly() || !current.isValid())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (current.dateTime > earliest())
        enabled |= StepDownEnabled;
    if (current.dateTime < latest())
        enabled |= StepUpEnabled;
    return enabled;
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason)
        selectAll();
}

QValidator::State DateEdit::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    return parse(input) ? QValidator::Acceptable : QValidator::Intermediate;
}

void DateEdit::fixup(QString& input) const
{
    if (!parse(input))
        input = db::dayMonthYearText(m_value);
}

QSize DateEdit::sizeHint() const
{
    ensurePolished();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QString widest = db::dayMonthYearText(db::timestamp(earliest())) + QLatin1Char(' ');
    const QSize text(fontMetrics().horizontalAdvance(widest), lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

} // namespace widgets
