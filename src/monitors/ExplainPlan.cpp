// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/ExplainPlan.h"

#include "db/Command.h"
#include "db/Recordset.h"
#include "widgets/PlanTree.h"

#include <QRegularExpression>

namespace monitors {

QString planStatementId(const QString& userName, const QDateTime& now)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_]"));
    const QString user = QString(userName).remove(unsafe).left(9);
    return user + now.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

QString planQuerySql()
{
    return QStringLiteral(
        " SELECT  rtrim(substr(OPERATION || ' ' || OPTIONS    || ' ' ||  OPTIMIZER,1,500))  Query_Plan, level, id,"
        "parent_id, nvl(object_name,' ') object_name, nvl(to_char(cardinality),' ') cardinality,"
        " nvl(to_char(bytes),' ') bytes, nvl(to_char(COST),' ') cost"
        " From (SELECT * FROM PLAN_TABLE WHERE statement_id = :statement_id)"
        "  START      WITH ID= 0  CONNECT    BY PRIOR ID= PARENT_ID");
}

void explainInto(widgets::PlanTree& tree, const QString& sqlText, const QString& userName, const db::ConnectionPtr& conn,
                 const std::function<std::unique_ptr<db::Recordset>(const QString&, const Module1::BindValues&)>& runPlanQuery)
{
    if (!conn)
        throw db::Error(QStringLiteral("Operation is not allowed when the object is closed."));
    const QString id = planStatementId(userName, QDateTime::currentDateTime());
    // EXPLAIN PLAN takes no bind for its id; the id holds only letters, digits and '_'.
    conn->execute(QStringLiteral("EXPLAIN PLAN set statement_id = '") + id + QStringLiteral("' FOR ") + sqlText);
    struct RemoveRows {
        const db::ConnectionPtr& conn;
        const QString& id;
        ~RemoveRows()
        {
            try {
                db::Command command(conn);
                command.setCommandText(QStringLiteral("DELETE FROM PLAN_TABLE WHERE statement_id = :statement_id"));
                command.addParameter(QStringLiteral("statement_id"), db::DataType::VarChar, db::Direction::Input,
                                     id.size(), id);
                command.execute();
            } catch (const std::exception&) {
                // The rows stay in the plan table under their own id; nothing else depends on them.
            }
        }
    } removeRows{conn, id};
    const auto rs = runPlanQuery(planQuerySql(), {{QStringLiteral("statement_id"), id}});
    tree.showPlan(*rs);
}

} // namespace monitors
