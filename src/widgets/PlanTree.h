// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTreeWidget>

namespace db {
class Recordset;
}

namespace widgets {

// An execution plan as a tree with columns: one node per plan step under its parent step,
// the step text in the tree column, then object name, cardinality, bytes and cost.
class PlanTree : public QTreeWidget {
    Q_OBJECT

public:
    enum Column { StepColumn = 0, ObjectNameColumn, CardinalityColumn, BytesColumn, CostColumn };

    // One plan step. The step with no parent (parentId < 0, or the first row) is the root.
    struct Step {
        qint64 id = 0;
        qint64 parentId = -1;
        QString text;
        QString objectName;
        QString cardinality;
        QString bytes;
        QString cost;
    };

    explicit PlanTree(QWidget* parent = nullptr);

    // Clears the tree and builds it from the rows of a plan query: fields id and parent_id,
    // the step text as query_plan (or operation, options and optimizer joined by blanks),
    // and object_name, cardinality, bytes and cost where present. Fetches every row.
    // Returns the number of steps shown. Throws std::runtime_error for a step whose parent
    // is not in the plan; the steps built so far stay shown.
    int showPlan(db::Recordset& rs);
    int showPlan(const QList<Step>& steps);

    // The step of a node (its id), or -1.
    static qint64 stepId(const QTreeWidgetItem* item);
};

} // namespace widgets
