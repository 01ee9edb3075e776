// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Types.h"

#include <QString>

#include <exception>

namespace Module1 {

// True for the error of a statement the user stopped (Stop in the wait box or the window's
// own): the end of the user's action, not a failure of the statement.
inline bool isStopped(const std::exception& error)
{
    const auto* serverError = dynamic_cast<const db::Error*>(&error);
    return serverError && serverError->isCancelled();
}

// What a window says, once, of an action the user stopped while `step` ran.
inline QString stoppedText(const QString& step)
{
    return QStringLiteral("Stopped at %1: nothing after it was sent.").arg(step);
}

// What a result window says when its Stop had to cancel the statement of its rows: every row
// read stays, and only a new run gives the rest.
inline QString rowsCutText()
{
    return QStringLiteral("Stopped: run the query again for the rest of the rows.");
}

// How many rows a result window holds, as its status bar says it.
inline QString recordsRetrievedText(qsizetype rows)
{
    return QStringLiteral("Records Retrieved: %1").arg(rows);
}

// What a grid with one line to tell it says when a Stop cut its rows: that, and how many came.
inline QString rowsCutText(qsizetype rowsRead)
{
    return rowsCutText() + u' ' + recordsRetrievedText(rowsRead);
}

} // namespace Module1
