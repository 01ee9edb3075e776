// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RowBlock.h"
#include "Types.h"

namespace db {

// The order of two values of one field, as sorting uses it: < 0, 0 or > 0. NULL comes
// before every value; numbers compare as numbers (also decimal text in a numeric field,
// digit by digit so no precision is lost), dates and times without a zone by their fields as
// the grids show them, whatever the desktop's time zone, and stamps with a zone by the instant
// they name, text by its UTF-16 code units, binary data by its bytes. Values of different kinds
// order by kind.
int compareValues(const QVariant& a, const QVariant& b, DataType fieldType = DataType::Empty);
int compareValues(const CellView& a, const CellView& b, DataType fieldType = DataType::Empty);

} // namespace db
