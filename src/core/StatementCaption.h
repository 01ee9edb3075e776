// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace Module1 {

// What a window's caption shows of the statement or unit text it holds: `length` characters
// from `from` of the text with its secrets masked (maskSecrets), then "..." (also after a
// shorter or empty text). The caller trims the text as its caption says. The text is masked
// before it is cut, so a password is hidden however the cut falls, but read only as far as what
// the caption shows needs: a long script costs no more than a short one.
QString statementExcerpt(QStringView text, qsizetype from, qsizetype length);

} // namespace Module1
