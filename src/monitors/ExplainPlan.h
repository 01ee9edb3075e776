// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FillRoutines.h"
#include "db/Connection.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace db {
class Recordset;
}

namespace widgets {
class PlanTree;
}

namespace monitors {

// The statement id of one explain: up to 9 letters, digits or '_' of the user name, then the
// time to the millisecond; at most 30 characters, none of which needs quoting.
QString planStatementId(const QString& userName, const QDateTime& now);

// The plan rows of one statement id, in tree order, with a ':statement_id' bind.
QString planQuerySql();

// Explains `sqlText` as written into PLAN_TABLE, shows the plan in `tree` and deletes the
// rows it wrote, by their statement id (never a rollback: the session is shared and may hold
// the user's work). `runPlanQuery` runs the plan query with its bind. Throws the server's error.
void explainInto(widgets::PlanTree& tree, const QString& sqlText, const QString& userName, const db::ConnectionPtr& conn,
                 const std::function<std::unique_ptr<db::Recordset>(const QString&, const Module1::BindValues&)>& runPlanQuery);

} // namespace monitors
