// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>

class QWidget;

namespace Module1 {

// True when this session has an open transaction with changes in it (Oracle's
// dbms_transaction.local_transaction_id is not NULL). A server that cannot answer (not
// Oracle, or the package is not granted) counts as having nothing pending.
bool hasPendingWork(const db::ConnectionPtr& conn);

// Every window of a login shares one session, and DDL or a commit ends its transaction for all
// of them. Call before such an action: when work is pending, asks "Changes not yet committed on
// this connection will be committed by <actionText>. Continue?" and returns the answer (false
// means cancel and send nothing). Returns true at once when nothing is pending.
bool confirmPendingWork(const db::ConnectionPtr& conn, const QString& actionText, QWidget* parent = nullptr);

} // namespace Module1
