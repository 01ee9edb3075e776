// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/storage/StorageSupport.h"

#include "core/ErrorText.h"

#include <QRegularExpression>

namespace admin {

// Passes failures to the shared error box and checks typed text against fixed patterns before it
// becomes part of a statement.
void showErrorBox(QWidget* parent, const std::exception& error)
{
    Module1::showError(parent, error);
}

bool isOracleIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    // One to 30 characters must stand between the quotes, so an empty pair fails.
    static const QRegularExpression quoted(QStringLiteral("^\"[^\"\\x00]{1,30}\"$"));
    return plain.match(name).hasMatch() || quoted.match(name).hasMatch();
}

bool isWholeNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,38}$"));
    return digits.match(text).hasMatch();
}

} // namespace admin
