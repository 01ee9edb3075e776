// SPDX-License-Identifier: GPL-3.0-or-later
#include "PendingWork.h"

#include "db/Recordset.h"
#include "platform/Ui.h"

#include <exception>

namespace Module1 {

bool hasPendingWork(const db::ConnectionPtr& conn)
{
    if (!conn || !conn->isOpen())
        return false;
    try {
        const auto rs = conn->openRecordset(
            QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"));
        return !rs->eof() && !rs->value(0).isNull() && !rs->value(0).toString().isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

bool confirmPendingWork(const db::ConnectionPtr& conn, const QString& actionText, QWidget* parent)
{
    if (!hasPendingWork(conn))
        return true;
    const QString text = QStringLiteral("Changes not yet committed on this connection will be committed by %1. Continue?")
                             .arg(actionText);
    return platform::ui::msgBox(parent, text, platform::ui::Buttons::YesNo, platform::ui::Icon::Question)
           == platform::ui::Answer::Yes;
}

} // namespace Module1
