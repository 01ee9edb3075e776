// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Types.h"

#include <QStringView>

#include <optional>

namespace db {

// The truth a typed text says, in any case of its ASCII letters and with blanks around it: TRUE, YES, Y, ON and 1 are
// true, FALSE, NO, N, OFF and 0 false; nothing for any other text.
std::optional<bool> parseBoolean(QStringView text);

// The value a text given for a BOOLEAN field or parameter stands for: the truth it says; the empty
// text is NULL. Any other value, and a value of any other type, comes back as it is. Throws an
// Error naming `what` (the field or argument) and the text when the text says neither.
QVariant typedBooleanValue(DataType type, const QVariant& value, const QString& what);

} // namespace db
