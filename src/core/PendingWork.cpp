// SPDX-License-Identifier: GPL-3.0-or-later
#include "PendingWork.h"

#include "core/WindowInterfaces.h"
#include "db/Recordset.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QWidget>

#include <exception>
#include <utility>

namespace Module1 {

// Guards actions that end a session's transaction. One query sorts the session into a PendingWork
// value, and askUnlessNothingPending turns that into a go or a stop, running the caller's question
// only for Pending and Unknown. confirmPendingWork takes the same path with a fixed Yes/No
// question. FetchesHeld covers the time such a question is open: its constructor pauses the
// matching windows, and either letGo or the destructor releases them.
bool askUnlessNothingPending(const db::ConnectionPtr& conn, QWidget* parent, const std::function<bool()>& ask,
                             const QString& stoppedText)
{
    switch (checkPendingWork(conn)) {
    case PendingWork::Nothing:
        // A window that went while the check waited for the server goes no further.
        return !platform::ui::windowGoing(parent);
    case PendingWork::Stopped:
        if (stoppedText.isEmpty())
            reportStopped(parent);
        else
            platform::ui::msgBox(parent, stoppedText, platform::ui::Buttons::Ok, platform::ui::Icon::Information);
        return false;
    case PendingWork::Pending:
    case PendingWork::Unknown:
        // A server that cannot tell may hold work all the same.
        break;
    }
    return ask();
}

PendingWork checkPendingWork(const db::ConnectionPtr& conn)
{
    if (!conn || !conn->isOpen())
        return PendingWork::Nothing;
    try {
        const auto rs = conn->openRecordset(
            QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"));
        // No row, a NULL and an empty text all count as no transaction; eof() comes first so that
        // value(0) is read only when there is a row.
        const bool open = !rs->eof() && !rs->value(0).isNull() && !rs->value(0).toString().isEmpty();
        return open ? PendingWork::Pending : PendingWork::Nothing;
    } catch (const db::Error& error) {
        // This handler stands before the general one, which would turn a Stop into Unknown and so
        // bring up the question after all.
        return error.isCancelled() ? PendingWork::Stopped : PendingWork::Unknown;
    } catch (const std::exception&) {
        return PendingWork::Unknown;
    }
}

void reportStopped(QWidget* parent)
{
    platform::ui::msgBox(parent, QStringLiteral("Stopped: nothing was done"), platform::ui::Buttons::Ok,
                         platform::ui::Icon::Information);
}

bool confirmPendingWork(const db::ConnectionPtr& conn, const QString& actionText, QWidget* parent,
                        const QString& stoppedText)
{
    const QString question =
        QStringLiteral("Changes not yet committed on this connection will be committed by %1. Continue?").arg(actionText);
    // Capturing by reference holds because the lambda runs, if at all, before this call returns.
    return askUnlessNothingPending(
        conn, parent,
        [&] {
            return platform::ui::msgBox(parent, question, platform::ui::Buttons::YesNo, platform::ui::Icon::Question)
                   == platform::ui::Answer::Yes;
        },
        stoppedText);
}

FetchesHeld::FetchesHeld(const QList<db::ConnectionPtr>& sessions)
{
    // Holding sends nothing: no window goes meanwhile.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* window = dynamic_cast<RowFetchWindow*>(widget);
        // The null test keeps a window without a connection from matching a null entry in
        // sessions.
        if (window && window->fetchConnection() && sessions.contains(window->fetchConnection())) {
            window->holdFetches();
            m_windows << widget;
        }
    }
}

FetchesHeld::~FetchesHeld()
{
    // A window that went while the user was asked took what it held with it.
    for (const QPointer<QWidget>& widget : std::as_const(m_windows)) {
        // A destroyed widget leaves its QPointer null, and the cast of null gives null, so the
        // entry is skipped.
        if (auto* window = dynamic_cast<RowFetchWindow*>(widget.data()))
            window->resumeFetches();
    }
}

void FetchesHeld::letGo()
{
    // Emptying the list first leaves the destructor, or a second call, nothing to resume.
    for (const QPointer<QWidget>& widget : std::exchange(m_windows, {})) {
        if (auto* window = dynamic_cast<RowFetchWindow*>(widget.data()))
            window->letGoOfFetches();
    }
}

} // namespace Module1
