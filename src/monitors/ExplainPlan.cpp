// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/ExplainPlan.h"

#include <QRegularExpression>

namespace monitors {

// Builds the id and the SQL texts of one explain: explainSql writes plan rows under the id,
// planQuerySql reads them back as a tree and deletePlanRowsSql removes them.
QString planStatementId(const QString& userName, const QDateTime& now)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_]"));
    // Removal comes before the cut, so "app-user.01" gives all of "appuser01". With the 17 digits
    // of the time the id has at most 26 characters.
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

QString explainSql(const QString& statementId, const QString& sqlText)
{
    return QStringLiteral("EXPLAIN PLAN set statement_id = '") + statementId + QStringLiteral("' FOR ") + sqlText;
}

QString deletePlanRowsSql()
{
    return QStringLiteral("DELETE FROM PLAN_TABLE WHERE statement_id = :statement_id");
}

} // namespace monitors
