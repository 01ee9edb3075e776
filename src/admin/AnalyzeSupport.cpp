// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/AnalyzeSupport.h"

#include "core/ErrorText.h"
#include "db/Types.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QRegularExpression>

namespace admin::analyze {
namespace {

// The outer non-capturing group holds the two alternatives together, so the pattern can be joined
// into a longer one, as isQualifiedName does.
const QString identifierPattern = QStringLiteral(R"((?:[A-Za-z][A-Za-z0-9_$#]*|"[^"]+"))");

// Anchors the pattern at both ends, so that a valid piece inside a longer text is not enough:
// "12x" fails as a number.
QRegularExpression whole(const QString& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

} // namespace

void showErrorBox(QWidget* parent, const std::exception& error)
{
    Module1::showError(parent, error);
}

bool isOracleIdentifier(QStringView text)
{
    static const QRegularExpression identifier = whole(identifierPattern);
    return identifier.match(text).hasMatch();
}

bool isQualifiedName(QStringView text)
{
    static const QRegularExpression qualified =
        whole(identifierPattern + QStringLiteral(R"((?:\.)") + identifierPattern + QStringLiteral(")?"));
    return qualified.match(text).hasMatch();
}

bool isSampleNumber(QStringView text)
{
    // Takes "5", "5." and ".5"; an empty text, a lone "." and "1.2.3" fail.
    static const QRegularExpression sample = whole(QStringLiteral(R"([0-9]+(?:\.[0-9]*)?|\.[0-9]+)"));
    return sample.match(text).hasMatch();
}

} // namespace admin::analyze
