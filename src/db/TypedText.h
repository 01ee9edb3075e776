// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Types.h"

#include <QString>
#include <QVariant>

namespace db {

// The value a text typed for a field or parameter of `type` stands for, before it is bound: a
// NUMBER's digits (typedNumberValue), a date's stamp (typedDateValue), a BOOLEAN's truth
// (typedBooleanValue). Any other value comes back as it is. Throws an Error naming `what` (the
// field or argument) and the text when the text is no value of its type.
QVariant typedValue(DataType type, const QVariant& value, const QString& what);

} // namespace db
