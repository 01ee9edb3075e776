// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace monitors {

// The statement id of one explain: up to 9 letters, digits or '_' of the user name, then the
// time to the millisecond; at most 30 characters, none of which needs quoting.
QString planStatementId(const QString& userName, const QDateTime& now);

// The plan rows of one statement id, in tree order, with a ':statement_id' bind.
QString planQuerySql();

// EXPLAIN PLAN of a statement as the user wrote it, under a statement id of planStatementId
// (EXPLAIN PLAN takes no bind for it; the id needs no quoting).
QString explainSql(const QString& statementId, const QString& sqlText);
// Removes the plan rows of one statement id (':statement_id'): an explain never rolls back,
// since the session is shared and may hold the user's work.
QString deletePlanRowsSql();

} // namespace monitors
