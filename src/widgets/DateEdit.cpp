// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateEdit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace widgets {

namespace {

constexpr std::array<const char*, 12> monthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The capture groups of the pattern, in the order the parts stand in the text.
enum Part { Day = 1, Month, Year, Hour, Minute, Second };

QDateTime earliest()
{
    return QDateTime(QDate(-4712, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime latest()
{
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
}

const QRegularExpression& datePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})-([A-Za-z]{3})-(-?\d{1,4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    return pattern;
}

int monthNumber(const QString& name)
{
    const auto found = std::find_if(monthNames.begin(), monthNames.end(), [&name](const char* month) {
        return name.compare(QLatin1String(month), Qt::CaseInsensitive) == 0;
    });
    return found == monthNames.end() ? 0 : int(found - monthNames.begin()) + 1;
}

// The part of `text` at `position`: the one it stands in or ends, else the last before it.
Part partAt(const QString& text, int position)
{
    const QRegularExpressionMatch match = datePattern().match(text);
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

} // namespace

DateEdit::DateEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    // A date typed becomes the value; a text left half typed goes back to the last date it was.
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        m_value = dateTime();
        const QString shown = textOf(m_value);
        if (lineEdit()->text() != shown)
            lineEdit()->setText(shown);
    });
}

QString DateEdit::textOf(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    const QDate date = value.date();
    const QTime time = value.time();
    return QStringLiteral("%1-%2-%3%4 %5:%6:%7")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(monthNames[std::size_t(date.month() - 1)]))
        .arg(date.year() < 0 ? QStringLiteral("-") : QString())
        .arg(std::abs(date.year()), 4, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> DateEdit::parse(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QDateTime();
    const QRegularExpressionMatch match = datePattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // There is no year 0: QDate refuses it as Oracle does.
    const QDate date(match.captured(Year).toInt(), monthNumber(match.captured(Month)), match.captured(Day).toInt());
    const QTime time(match.captured(Hour).toInt(), match.captured(Minute).toInt(), match.captured(Second).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime value(date, time, Qt::UTC);
    if (value < earliest() || value > latest())
        return std::nullopt;
    return value;
}

QDateTime DateEdit::dateTime() const
{
    // The text shows whole seconds: while it still reads as the value held, that value stands.
    const std::optional<QDateTime> typed = parse(lineEdit()->text());
    return typed && textOf(*typed) != textOf(m_value) ? *typed : m_value;
}

void DateEdit::setDateTime(const QDateTime& value)
{
    m_value = value.isValid() ? QDateTime(value.date(), value.time(), Qt::UTC) : QDateTime();
    lineEdit()->setText(textOf(m_value));
}

void DateEdit::stepBy(int steps)
{
    QLineEdit& edit = *lineEdit();
    const QString shown = edit.text();
    m_value = dateTime();
    if (!m_value.isValid())
        return;
    // A box opened with its text selected steps the day, as the first part.
    const int position = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    const Part part = partAt(shown, position);
    const int offset = position - datePattern().match(shown).capturedStart(part);
    m_value = std::clamp(stepped(m_value, part, steps), earliest(), latest());
    const QString text = textOf(m_value);
    edit.setText(text);
    const QRegularExpressionMatch placed = datePattern().match(text);
    edit.setCursorPosition(std::clamp(placed.capturedStart(part) + offset, placed.capturedStart(part),
                                      placed.capturedEnd(part)));
}

QAbstractSpinBox::StepEnabled DateEdit::stepEnabled() const
{
    const QDateTime value = dateTime();
    if (isReadOnly() || !value.isValid())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (value > earliest())
        enabled |= StepDownEnabled;
    if (value < latest())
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
        input = textOf(m_value);
}

QSize DateEdit::sizeHint() const
{
    ensurePolished();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(textOf(earliest()) + QLatin1Char(' ')),
                     lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

} // namespace widgets
