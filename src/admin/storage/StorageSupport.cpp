// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/storage/StorageSupport.h"

#include "core/ErrorText.h"
#include "db/Types.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QRegularExpression>

namespace admin {

void showErrorBox(QWidget* parent, const std::exception& error)
{
    Module1::showError(parent, error);
}

void killSession(qint32 sid, qint32 serial, const db::ConnectionPtr& conn, QWidget* parent)
{
    using namespace platform::ui;
    const QString sidText = QString::number(sid);
    const QString serialText = QString::number(serial);
    const QString question =
        QStringLiteral("Are you sure you want to terminate Session id = ") + sidText + QStringLiteral(" Serial# = ") + serialText;
    if (msgBox(parent, question, Buttons::YesNo, Icon::Question, QStringLiteral("Kill Session")) != Answer::Yes)
        return;
    try {
        if (!conn)
            throw db::Error(QStringLiteral("Operation is not allowed when the object is closed."));
        conn->execute(QStringLiteral("Alter system kill session '") + sidText + QLatin1Char(',') + serialText
                      + QLatin1Char('\''));
    } catch (const std::exception& e) {
        showErrorBox(parent, e);
        return;
    }
    msgBox(parent, QStringLiteral("Session ") + sidText + QStringLiteral(" successfully terminated"), Buttons::Ok,
           Icon::Information);
}

bool isOracleIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    static const QRegularExpression quoted(QStringLiteral("^\"[^\"\\x00]{1,30}\"$"));
    return plain.match(name).hasMatch() || quoted.match(name).hasMatch();
}

bool isWholeNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,38}$"));
    return digits.match(text).hasMatch();
}

} // namespace admin
