// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/ExplainPlan.h"
#include "monitors/MonitorSupport.h"
#include "widgets/PlanTree.h"

#include "core/FillRoutines.h"

using monitors::SessionKey;

TEST(SessionKey, OnlyWholeNumbersInBothCellsSelectASession)
{
    struct Case {
        const char* sid;
        const char* serial;
        bool selects;
    };
    const Case cases[] = {
        {"42", "7", true},   {"", "7", false},     {"NULL", "7", false}, {" 42", "7", false},
        {"42'--", "7", false}, {"42", "", false},  {"-42", "7", false},  {"4.2", "7", false},
        {"0", "7", false},   {"99999999999", "7", false},
    };
    for (const Case& c : cases) {
        const auto key = monitors::sessionKeyFrom(QString::fromUtf8(c.sid), QString::fromUtf8(c.serial));
        EXPECT_EQ(key.has_value(), c.selects) << c.sid << "/" << c.serial;
        if (key) {
            EXPECT_EQ(monitors::killSessionSql(*key), "Alter system kill session '42,7'");
        }
    }
}

TEST(PlanStatementId, IsShortAndNeedsNoQuoting)
{
    const QDateTime at(QDate(2026, 12, 16), QTime(7, 5, 9, 42));
    EXPECT_EQ(monitors::planStatementId(QStringLiteral("scott"), at), "scott20261216070509042");
    const QString id = monitors::planStatementId(QStringLiteral("O'Brien-Administrator\""), at);
    EXPECT_EQ(id, "OBrienAdm20261216070509042");
    EXPECT_LE(id.size(), 30);
}

class ExplainTest : public monitortest::MonitorTest {};

TEST_F(ExplainTest, ExplainsTheTextAsWrittenAndRemovesOnlyItsOwnRows)
{
    // A plan deeper than any fixed node table: a chain of 600 steps.
    auto& plan = server.onRegex(QStringLiteral("CONNECT +BY PRIOR ID= PARENT_ID"))
                     .columns({"QUERY_PLAN", "LEVEL", "ID", "PARENT_ID", "OBJECT_NAME", "CARDINALITY", "BYTES", "COST"});
    for (int id = 0; id < 600; ++id)
        plan.row({QStringLiteral("STEP %1").arg(id), id + 1, id, id == 0 ? QVariant() : QVariant(id - 1), " ", " ", " ", " "});

    const QString text = QStringLiteral("select * from emp where empno = :b1 and hired > '12:30'");
    widgets::PlanTree tree;
    monitors::explainInto(tree, text, QStringLiteral("scott"), conn,
                          [this](const QString& sql, const Module1::BindValues& binds) {
                              return Module1::openQuery(sql, conn, binds);
                          });

    const QStringList sent = server.statements();
    ASSERT_EQ(sent.size(), 3) << sent.join('\n').toStdString();
    const QRegularExpression explain(
        QStringLiteral("^EXPLAIN PLAN set statement_id = '(scott\\d{17})' FOR (.*)$"));
    const auto match = explain.match(sent[0]);
    ASSERT_TRUE(match.hasMatch()) << sent[0].toStdString();
    EXPECT_EQ(match.captured(2), text) << "colons and literals stay as the user wrote them";
    const QString id = match.captured(1);

    const test::FakeEvent* remove = server.lastMatching(QStringLiteral("^DELETE FROM PLAN_TABLE"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->sql, "DELETE FROM PLAN_TABLE WHERE statement_id = ?");
    EXPECT_EQ(remove->binds, QVariantList{id});
    EXPECT_EQ(server.lastMatching(QStringLiteral("CONNECT"))->binds, QVariantList{id});
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), 0);
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 0);

    const QTreeWidgetItem* deepest = tree.topLevelItem(0);
    int depth = 1;
    for (; deepest->childCount() > 0; ++depth)
        deepest = deepest->child(0);
    EXPECT_EQ(depth, 600);
    EXPECT_EQ(deepest->text(0), "STEP 599");
}

TEST_F(ExplainTest, ARefusedExplainKeepsThePreviousPlanAndWritesNothingToRemove)
{
    server.onRegex(QStringLiteral("^EXPLAIN PLAN")).error(QStringLiteral("ORA-02402: PLAN_TABLE not found"));
    widgets::PlanTree tree;
    tree.showPlan(QList<widgets::PlanTree::Step>{{0, -1, QStringLiteral("OLD PLAN"), {}, {}, {}, {}}});
    EXPECT_THROW(monitors::explainInto(tree, QStringLiteral("select 1 from dual"), QStringLiteral("scott"), conn,
                                       [this](const QString& sql, const Module1::BindValues& binds) {
                                           return Module1::openQuery(sql, conn, binds);
                                       }),
                 db::Error);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "OLD PLAN");
    EXPECT_EQ(server.statements().size(), 1);
}
