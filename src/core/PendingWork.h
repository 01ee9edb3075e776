// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace Module1 {

// What the server said about this session's transaction.
enum class PendingWork {
    Nothing,   // no open transaction with changes in it
    Pending,   // changes not yet committed
    Unknown,   // the server could not answer (not Oracle, the package not granted, a timeout)
    Stopped,   // the user stopped the check
};

// How closing a connection asks what becomes of its transaction, saying nothing of whether
// work is pending.
inline const QString commitOnThisConnectionQuestion =
    QStringLiteral("Do you want to commit transactions on this connection?");

// Asks whether this session has an open transaction with changes in it (Oracle's
// dbms_transaction.local_transaction_id is not NULL). A closed connection has nothing pending.
// Only Nothing lets a committing action go on without asking.
PendingWork checkPendingWork(const db::ConnectionPtr& conn);

// Before an action that ends or commits the session's transaction: runs `ask` (the user's
// question and what follows from the answer) when work is pending or the server cannot tell, and
// returns its result. Returns true at once when nothing is pending, false when the window went
// while the check waited. A stopped check is reported (as `stoppedText` when the action has sent
// something already, else as reportStopped does) and returns false.
bool askUnlessNothingPending(const db::ConnectionPtr& conn, QWidget* parent, const std::function<bool()>& ask,
                             const QString& stoppedText = {});

// Tells the user once that Stop ended the action before it changed anything.
void reportStopped(QWidget* parent);

// Every window of a login shares one session, and DDL or a commit ends its transaction for all
// of them. Call before such an action: when work is pending, or the server cannot tell, asks
// "Changes not yet committed on this connection will be committed by <actionText>. Continue?"
// and returns the answer (false means cancel and send nothing). A stopped check is reported
// (as `stoppedText` when the action has sent something already, else as reportStopped does)
// and returns false. Returns true at once when nothing is pending.
bool confirmPendingWork(const db::ConnectionPtr& conn, const QString& actionText, QWidget* parent = nullptr,
                        const QString& stoppedText = {});

// While the user is asked what becomes of the work of sessions that are to end or be replaced,
// every window fetching rows on them holds what it was asked for and sends none of it
// (RowFetchWindow). letGo() once the way out goes on: what was held goes at once. Without it,
// the user stayed: what was held is carried out as the guard goes.
class FetchesHeld {
public:
    explicit FetchesHeld(const QList<db::ConnectionPtr>& sessions);
    ~FetchesHeld();
    FetchesHeld(const FetchesHeld&) = delete;
    FetchesHeld& operator=(const FetchesHeld&) = delete;

    void letGo();

private:
    QList<QPointer<QWidget>> m_windows; // each a RowFetchWindow that holds
};

} // namespace Module1
