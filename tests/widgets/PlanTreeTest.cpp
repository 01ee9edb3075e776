// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PlanTree.h"

#include "db/Recordset.h"

#include <gtest/gtest.h>

using widgets::PlanTree;

namespace {

// A plan query's rows as an in-memory recordset; NULL where a cell is an invalid QVariant.
void addRow(db::Recordset& rs, const QVariantList& values)
{
    // The values set between addNew() and update() make up one row. They go in by position, so
    // they must follow the order in which the fields were appended.
    rs.addNew();
    for (int field = 0; field < values.size(); ++field)
        rs.setValue(field, values[field]);
    rs.update();
}

// Sets only what links and names a step; the other members keep the defaults of PlanTree::Step.
PlanTree::Step step(qint64 id, qint64 parentId, const QString& text)
{
    PlanTree::Step result;
    result.id = id;
    result.parentId = parentId;
    result.text = text;
    return result;
}

// Climbs from the item to its root, putting each text in front, so the list reads from the root
// down. A null item gives an empty list.
QStringList path(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (; item; item = item->parent())
        texts.prepend(item->text(PlanTree::StepColumn));
    return texts;
}

} // namespace

TEST(PlanTree, BuildsTheHierarchyFromThePlanQueryExpanded)
{
    db::Recordset rs;
    for (const char* name : {"QUERY_PLAN", "LEVEL", "ID", "PARENT_ID", "OBJECT_NAME", "CARDINALITY", "BYTES", "COST"})
        rs.appendField({name, db::DataType::VarChar, 500});
    // The fields are laid down before opening, and the rows are added after it.
    rs.open();
    // The NULL parent makes this step the root. Its cost of "4" is there to show that the tree
    // leaves it out.
    addRow(rs, {"SELECT STATEMENT   ALL_ROWS", 1, 0, QVariant(), " ", " ", " ", "4"});
    addRow(rs, {"HASH JOIN", 2, 1, 0, " ", "14", "812", "4"});
    addRow(rs, {"TABLE ACCESS FULL", 3, 2, 1, "DEPT", "4", "80", "2"});
    addRow(rs, {"TABLE ACCESS FULL", 3, 3, 1, "EMP", "14", "532", "2"});

    PlanTree tree;
    // The return value is the number of steps shown, here one for each of the four rows.
    EXPECT_EQ(tree.showPlan(rs), 4);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), "SELECT STATEMENT   ALL_ROWS");
    for (int column = 1; column <= 4; ++column)
        EXPECT_EQ(root->text(column), "") << "the statement row shows its text only";
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* join = root->child(0);
    ASSERT_EQ(join->childCount(), 2);
    // Siblings keep the order of the rows: DEPT is child 0 and EMP child 1.
    QTreeWidgetItem* emp = join->child(1);
    EXPECT_EQ(path(emp), QStringList({"SELECT STATEMENT   ALL_ROWS", "HASH JOIN", "TABLE ACCESS FULL"}));
    EXPECT_EQ(emp->text(PlanTree::ObjectNameColumn), "EMP");
    EXPECT_EQ(emp->text(PlanTree::CardinalityColumn), "14");
    EXPECT_EQ(emp->text(PlanTree::BytesColumn), "532");
    EXPECT_EQ(emp->text(PlanTree::CostColumn), "2");
    EXPECT_EQ(PlanTree::stepId(emp), 3);
    EXPECT_TRUE(root->isExpanded() && join->isExpanded());

    // A second plan replaces the first.
    EXPECT_EQ(tree.showPlan(QList<PlanTree::Step>{step(0, -1, "DELETE STATEMENT")}), 1);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "DELETE STATEMENT");
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
}

TEST(PlanTree, JoinsPlanTableColumnsWhenThereIsNoStepText)
{
    db::Recordset rs;
    // There is no QUERY_PLAN field here, so the step text has to come from operation and options.
    // The names are in lower case, unlike those of the test above.
    for (const char* name : {"id", "parent_id", "operation", "options", "object_name", "cost"})
        rs.appendField({name, db::DataType::VarChar, 100});
    rs.open();
    addRow(rs, {0, QVariant(), "SELECT STATEMENT", QVariant(), QVariant(), "3"});
    addRow(rs, {1, 0, "INDEX", "RANGE SCAN", "EMP_PK", QVariant()});

    PlanTree tree;
    tree.showPlan(rs);
    QTreeWidgetItem* index = tree.topLevelItem(0)->child(0);
    // With NULL options the text is the operation alone, without a trailing space.
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "SELECT STATEMENT");
    EXPECT_EQ(index->text(0), "INDEX RANGE SCAN");
    EXPECT_EQ(index->text(PlanTree::ObjectNameColumn), "EMP_PK");
    // A NULL cost shows as an empty cell.
    EXPECT_EQ(index->text(PlanTree::CostColumn), "");
}

TEST(PlanTree, TakesAnyPlanSizeAndReportsAMissingParent)
{
    // A chain of 600 steps, deeper than any fixed node table would hold.
    QList<PlanTree::Step> steps;
    // Step 0 gets parent -1, which marks a root, and every later step hangs under the one before
    // it.
    for (qint64 id = 0; id < 600; ++id)
        steps.append(step(id, id - 1, QStringLiteral("STEP %1").arg(id)));
    PlanTree tree;
    EXPECT_EQ(tree.showPlan(steps), 600);
    const QTreeWidgetItem* item = tree.topLevelItem(0);
    // Each step has at most one child, so following the first child reaches the deepest one, id
    // 599.
    while (item->childCount() > 0)
        item = item->child(0);
    EXPECT_EQ(item->text(0), "STEP 599");

    // Step 2 names parent 7, an id that no step in the list has.
    const QList<PlanTree::Step> broken{step(0, -1, "SELECT STATEMENT"),
                                       step(1, 0, "SORT"),
                                       step(2, 7, "ORPHAN")};
    // Steps 0 and 1 are placed before step 2 fails, and they have already replaced the chain of
    // 600.
    EXPECT_THROW(tree.showPlan(broken), std::runtime_error);
    ASSERT_EQ(tree.topLevelItemCount(), 1) << "the steps built before the fault stay";
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), "SORT");
}
