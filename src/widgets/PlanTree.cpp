// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PlanTree.h"

#include "db/Recordset.h"

#include <QHash>
#include <QHeaderView>

#include <stdexcept>

namespace widgets {

namespace {

// Turns the rows of a plan query into an expanded tree. The recordset form of showPlan finds the
// columns by name, converts each row to a Step and passes the list to the other form, which links
// each step to its parent through a hash of ids. Steps must come parent first, because a parent is
// looked up only among the steps already built. Each node carries its step id under StepIdRole,
// where stepId reads it back.
constexpr int StepIdRole = Qt::UserRole + 1;

QString text(const QVariant& value)
{
    return value.isValid() ? value.toString() : QString();
}

QString stepText(const db::Recordset& rs, qsizetype row, int queryPlan, int operation, int options, int optimizer)
{
    // A query_plan column wins over the three separate ones. Otherwise the parts are joined and
    // the ends trimmed: TABLE ACCESS, FULL and a null optimizer give TABLE ACCESS FULL, without a
    // trailing blank.
    if (queryPlan >= 0)
        return text(rs.value(row, queryPlan));
    QStringList parts;
    for (int field : {operation, options, optimizer})
        if (field >= 0)
            parts << text(rs.value(row, field));
    return parts.join(QLatin1Char(' ')).trimmed();
}

} // namespace

PlanTree::PlanTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(5);
    setHeaderLabels({QString(), tr("Object Name"), tr("Cardinality"), tr("Bytes"), tr("Cost")});
    const int widths[] = {500, 200, 100, 100, 100};
    for (int column = 0; column < 5; ++column)
        setColumnWidth(column, widths[column]);
    setUniformRowHeights(true);
    setFont(QFont(QStringLiteral("Courier New"), 9));
}

int PlanTree::showPlan(db::Recordset& rs)
{
    rs.fetchAll();
    const int id = rs.fieldIndex(QStringLiteral("id"));
    const int parentId = rs.fieldIndex(QStringLiteral("parent_id"));
    // Without these two columns no tree can be linked, so the previous plan is cleared before the
    // error is thrown. The other columns are optional and give empty cells when absent.
    if (id < 0 || parentId < 0) {
        clear();
        throw std::runtime_error("The plan query has no id or parent_id column.");
    }
    const int queryPlan = rs.fieldIndex(QStringLiteral("query_plan"));
    const int operation = rs.fieldIndex(QStringLiteral("operation"));
    const int options = rs.fieldIndex(QStringLiteral("options"));
    const int optimizer = rs.fieldIndex(QStringLiteral("optimizer"));
    const int objectName = rs.fieldIndex(QStringLiteral("object_name"));
    const int cardinality = rs.fieldIndex(QStringLiteral("cardinality"));
    const int bytes = rs.fieldIndex(QStringLiteral("bytes"));
    const int cost = rs.fieldIndex(QStringLiteral("cost"));
    auto cell = [&rs](qsizetype row, int field) { return field >= 0 ? text(rs.value(row, field)) : QString(); };

    QList<Step> steps;
    steps.reserve(rs.rowCount());
    for (qsizetype row = 0; row < rs.rowCount(); ++row) {
        const QVariant parent = rs.value(row, parentId);
        // A null parent becomes -1, which marks a root.
        steps.append({rs.value(row, id).toLongLong(), parent.isValid() ? parent.toLongLong() : -1,
                      stepText(rs, row, queryPlan, operation, options, optimizer), cell(row, objectName),
                      cell(row, cardinality), cell(row, bytes), cell(row, cost)});
    }
    return showPlan(steps);
}

int PlanTree::showPlan(const QList<Step>& steps)
{
    clear();
    // The nodes are built detached and handed to the view once, so a big plan costs one
    // insertion instead of one model update per step.
    QHash<qint64, QTreeWidgetItem*> byId;
    byId.reserve(steps.size());
    QList<QTreeWidgetItem*> roots;
    // Runs on both ways out, since until then the nodes belong to no view. Expanding comes last
    // because it acts on nodes already in the tree.
    auto publish = [&] {
        addTopLevelItems(roots);
        expandAll();
    };
    for (const Step& step : steps) {
        auto* item = new QTreeWidgetItem;
        item->setText(StepColumn, step.text);
        item->setData(StepColumn, StepIdRole, step.id);
        // The first step is a root whatever its parent id, so a plan whose first row has id 4 and
        // parent 3 still builds. Later steps with a negative parent become further roots.
        if (roots.isEmpty() || step.parentId < 0) {
            roots.append(item); // the statement row shows its text only
        } else {
            QTreeWidgetItem* parent = byId.value(step.parentId);
            if (!parent) {
                // This node has no parent yet and is not among the roots, so nothing else would
                // free it.
                delete item;
                publish();
                throw std::runtime_error(
                    QStringLiteral("Plan step %1 refers to step %2, which is not in the plan.")
                        .arg(step.id)
                        .arg(step.parentId)
                        .toStdString());
            }
            item->setText(ObjectNameColumn, step.objectName);
            item->setText(CardinalityColumn, step.cardinality);
            item->setText(BytesColumn, step.bytes);
            item->setText(CostColumn, step.cost);
            parent->addChild(item);
        }
        // Registered only after its own parent was found. If an id repeats, later children go
        // under the newest node with it.
        byId.insert(step.id, item);
    }
    publish();
    return int(steps.size());
}

qint64 PlanTree::stepId(const QTreeWidgetItem* item)
{
    return item ? item->data(StepColumn, StepIdRole).toLongLong() : -1;
}

} // namespace widgets
