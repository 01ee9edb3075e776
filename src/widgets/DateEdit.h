// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Timestamp.h"

#include <QAbstractSpinBox>

#include <optional>

namespace widgets {

// An editor for an Oracle DATE: a day and a wall-clock time from 01-JAN--4712 00:00:00 to
// 31-DEC-9999 23:59:59, shown and typed as "DD-MON-YYYY HH:MI:SS" with a "-" before a year BC
// (the grids' "YYYY-MM-DD HH:MI:SS" is typed too, and "DD-MON-RR": a year of two digits is read as
// Oracle's RR format reads it). A DATE has no zone, so the value goes in and
// comes out as its fields, held in UTC: the desktop's zone and its daylight-saving changes never
// move it. A Julian leap day Oracle holds (29-FEB-1500) is shown and kept as it is. Up and Down
// step the part under the cursor (day, month, year, hour, minute or second), the day while the
// whole text is selected, as it is when the box gets the focus other than by a click; an empty
// box is NULL. The box shows whole seconds: a value keeps its fraction until the text changes.
class DateEdit final : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(db::Timestamp value READ value WRITE setValue USER true)
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The value in the box: its fields in UTC, invalid when the box is empty. A text that is not
    // (yet) a date gives the last value that was one.
    db::Timestamp value() const;
    // Shows the date and time fields of `value` as they are, whatever its zone; invalid: empty.
    void setValue(const db::Timestamp& value);

    // The value a typed text stands for (the time may be left out): an invalid stamp for a blank
    // text, nothing for a text that is no date in the editor's range.
    static std::optional<db::Timestamp> parse(const QString& text);

    // Drops what was typed since its editing began, as Escape does: the box shows its value again
    // and refuses nothing.
    void revert();

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QSize sizeHint() const override;

signals:
    // Editing ended on `text`, which is no date: the box went back to the last date it held.
    void refused(const QString& text);

protected:
    StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* event) override;

private:
    db::Timestamp m_value; // the last value the text stood for
    std::optional<QString> m_typed; // the text last typed, until its editing ends
};

} // namespace widgets
