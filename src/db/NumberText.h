// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Types.h"

#include <QString>
#include <QVariant>

namespace db {

// The plain decimal text a NUMBER parameter is sent as: a number's digits, or a typed text's
// read as decimal digits, every one kept, written as the server keeps the number ("42" for
// " 42 ", "7" for "+7", "1.5" for "1.50", "100000" for "1e5", "123456789012345678900" for
// "12345678901234567890e1"). Empty when the value is no number, or
// one a NUMBER cannot hold exactly: a magnitude of 1E126 or more, or below 1E-130 but not 0, or
// more digits than its 20 base-100 digits keep (39 or 40 decimal digits, by the place of the point).
QString decimalText(const QVariant& value);

// What a person reads when a typed text is refused for a NUMBER: that it is no number, or that
// it is one a NUMBER cannot hold; with the field or argument it was given for (`what`) where
// there is one.
QString notANumberMessage(const QString& text, const QString& what);

// The value a text given for a NUMBER (Numeric or Decimal) field or parameter stands for: its
// decimal digits as decimalText gives them; the empty text is NULL. Any other value, and a value
// of any other type, come back as they are. Throws an Error with notANumberMessage when the text
// is no number a NUMBER holds. A text for a binary float or a whole number comes back as typed
// when it is a number (or, for a float, NaN or Inf), for the driver to turn into its value;
// empty, it is NULL; anything else is refused as no number.
QVariant typedNumberValue(DataType type, const QVariant& value, const QString& what);

} // namespace db
