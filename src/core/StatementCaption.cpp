// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StatementCaption.h"

#include "core/SecretMask.h"

namespace Module1 {

// Builds caption excerpts by requesting masked text up to from + length, then dropping the first
// from characters.
QString statementExcerpt(QStringView text, qsizetype from, qsizetype length)
{
    return maskedStart(text, from + length).mid(from, length) + QStringLiteral("...");
}

} // namespace Module1
