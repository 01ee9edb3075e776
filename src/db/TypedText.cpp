// SPDX-License-Identifier: GPL-3.0-or-later
#include "TypedText.h"

#include "BooleanText.h"
#include "DateText.h"
#include "NumberText.h"

namespace db {

// Passes a value through the number, date and boolean conversions in turn, the innermost call
// running first.
QVariant typedValue(DataType type, const QVariant& value, const QString& what)
{
    return typedBooleanValue(type, typedDateValue(type, typedNumberValue(type, value, what), what), what);
}

} // namespace db
