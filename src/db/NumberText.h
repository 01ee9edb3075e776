// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

namespace db {

// The plain decimal text a NUMBER parameter is sent as: a number's digits, or a typed text's
// ("42" for " 42 ", "100000" for "1e5"); empty when the value is no number.
QString decimalText(const QVariant& value);

} // namespace db
