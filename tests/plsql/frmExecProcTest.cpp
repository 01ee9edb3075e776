// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlsqlFixture.h"

#include "plsql/frmExecProc.h"
#include "support/ServerWaitProbe.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// Drives the execute dialog against a scripted server: a test registers replies by regular
// expression, opens the dialog, clicks entries in its list and compares the PL/SQL block shown,
// the statements sent and the messages raised. Replies for a package's member list must be in
// place before open(), because the list is already filled when open() returns. The argument query
// runs on the click, and its reply shapes the block that Execute sends. These columns serve the
// argument replies; rows stop after OVERLOAD unless an object type adds owner and name.
const QStringList argumentColumns{"OBJECT_TYPE", "ARGUMENT_NAME", "DATA_TYPE", "DATA_LENGTH", "POSITION",
                                  "OVERLOAD", "TYPE_OWNER", "TYPE_NAME", "TYPE_SUBNAME"};

class ExecProcTest : public plsqltest::PlsqlTest {
protected:
    // Connection, kind and name are set before show(), and the owner is fixed to SCOTT, hence that
    // schema in the blocks and binds below. The caller owns the dialog and can still read result()
    // after it has closed.
    std::unique_ptr<frmExecProc> open(const QString& kind, const QString& name)
    {
        auto dialog = std::make_unique<frmExecProc>();
        dialog->setDbc(conn);
        dialog->setProcType(kind);
        dialog->setVar(name, QStringLiteral("SCOTT"));
        dialog->show();
        return dialog;
    }

    void click(frmExecProc& dialog, int row)
    {
        auto* list = child<QListWidget>(dialog, "lstProc");
        // Item rectangles are in viewport coordinates, so the press goes to the viewport, not to
        // the list. The row must exist, as item() returns null past the end.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    std::string box(const frmExecProc& dialog) { return child<QTextEdit>(dialog, "rtbProcExec")->toPlainText().toStdString(); }
};

TEST_F(ExecProcTest, PackageListsItsMembersAndEachClickShowsThatMembersBlock)
{
    server.onRegex(QStringLiteral("SELECT DISTINCT object_name FROM SYS.ALL_ARGUMENTS"))
        .columns({"OBJECT_NAME"})
        .rows({{"ADD_ORDER"}, {"CLOSE_DAY"}, {"DROPPED"}});
    // Clicks use up the replies in the order they were registered: the two on ADD_ORDER take this
    // one, the click on CLOSE_DAY takes the next. The fourth click, on DROPPED, finds none left,
    // which is how the test plays a member that has vanished.
    server.onRegex(QStringLiteral("aa\\.package_name = \\?"))
        .columns(argumentColumns)
        .rows({{"PACKAGE", "P_ID", "NUMBER", 22, 1, QVariant()}})
        .times(2);
    // A single row with null name and type stands for a member without arguments, so its block has
    // neither a DECLARE part nor parentheses.
    server.onRegex(QStringLiteral("aa\\.package_name = \\?"))
        .columns(argumentColumns)
        .rows({{"PACKAGE", QVariant(), QVariant(), QVariant(), 1, QVariant()}})
        .times(1);
    auto dialog = open(QStringLiteral("PACKAGE"), QStringLiteral("ORDERS_PKG"));

    EXPECT_EQ(child<QLabel>(*dialog, "lblPkg")->text(), QStringLiteral("ORDERS_PKG"));
    auto* list = child<QListWidget>(*dialog, "lstProc");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("DROPPED"));
    EXPECT_EQ(server.lastMatching(QStringLiteral("DISTINCT"))->binds, (QVariantList{"ORDERS_PKG", "SCOTT"}));

    // P_ID gets a variable, a NULL assignment and a place in the call. The length 22 in the reply
    // does not reach the declaration of a NUMBER.
    const QString addOrder = QStringLiteral(
        "DECLARE \nP_ID   NUMBER ;\n\nBEGIN\nP_ID :=  NULL ;\n\nSCOTT.ORDERS_PKG.ADD_ORDER(P_ID);\nEND;\n");
    click(*dialog, 0);
    click(*dialog, 0);
    EXPECT_EQ(box(*dialog), addOrder.toStdString()) << "the same entry twice shows one block";
    EXPECT_EQ(server.lastMatching(QStringLiteral("aa\\.package_name"))->binds,
              (QVariantList{"ORDERS_PKG", "ADD_ORDER", "SCOTT"}));

    click(*dialog, 1);
    EXPECT_EQ(box(*dialog), "BEGIN\nSCOTT.ORDERS_PKG.CLOSE_DAY;\nEND;\n");

    // A member that has gone since the list was read shows nothing, not the previous block.
    click(*dialog, 2);
    EXPECT_EQ(box(*dialog), "");
}

TEST_F(ExecProcTest, ProcedureListsItselfWithoutAQuery)
{
    auto dialog = open(QStringLiteral("PROCEDURE"), QStringLiteral("RECALC"));
    auto* list = child<QListWidget>(*dialog, "lstProc");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("RECALC"));
    EXPECT_EQ(list->currentItem(), nullptr);
    EXPECT_TRUE(server.statements().isEmpty());
}

TEST_F(ExecProcTest, LabelsShowTheirWholeText)
{
    // The name has 30 characters, the classic Oracle limit, to put the label under real pressure
    // for width.
    auto dialog = open(QStringLiteral("PROCEDURE"), QStringLiteral("RECALCULATE_MONTHLY_BALANCES_X"));
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
        // A label can be wide enough for its text and still run past the dialog's right edge, so
        // that is checked apart.
        EXPECT_LE(label->geometry().right(), dialog->width()) << label->text().toStdString();
    }
}

TEST_F(ExecProcTest, ExecuteRunsTheBoxTextOnceAndClosesWithoutCommitting)
{
    auto dialog = open(QStringLiteral("PROCEDURE"), QStringLiteral("RECALC"));
    click(*dialog, 0);
    // The text is replaced by hand after the click, so the check below proves that Execute sends
    // what the box holds, not the block generated earlier.
    child<QTextEdit>(*dialog, "rtbProcExec")->setPlainText(QStringLiteral("BEGIN\nRECALC(2024);\nEND;\n"));
    server.clearEvents();

    child<QPushButton>(*dialog, "cmdExec")->click();

    EXPECT_EQ(server.statements(), QStringList{QStringLiteral("BEGIN\nRECALC(2024);\nEND;\n")});
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 0);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(ExecProcTest, FailedExecuteShowsTheServerErrorAndKeepsTheDialog)
{
    // Anchored so that it hits the block and not the argument query. No argument rows are
    // scripted, so the box must hold a plain BEGIN block for this error to fire.
    server.onRegex(QStringLiteral("^BEGIN")).error(QStringLiteral("ORA-06550: line 2, column 1: PLS-00201"));
    auto dialog = open(QStringLiteral("PROCEDURE"), QStringLiteral("RECALC"));
    click(*dialog, 0);
    const std::string text = box(*dialog);

    child<QPushButton>(*dialog, "cmdExec")->click();

    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("ORA-06550")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(box(*dialog), text);
}

TEST_F(ExecProcTest, FailingArgumentQueryShowsTheErrorAndLeavesTheBoxEmpty)
{
    server.onRegex(QStringLiteral("ALL_ARGUMENTS aa")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    auto dialog = open(QStringLiteral("PROCEDURE"), QStringLiteral("RECALC"));
    click(*dialog, 0);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-00942: table or view does not exist")});
    EXPECT_EQ(box(*dialog), "");
}

TEST_F(ExecProcTest, ProcedureWithACursorAndAnObjectRunsTheBlockItShows)
{
    // A REF CURSOR becomes SYS_REFCURSOR and gets no NULL assignment, while an object is declared
    // as owner.type, here SCOTT.ADDRESS_T, and does get one. Both are still passed in the call.
    server.onRegex(QStringLiteral("ALL_ARGUMENTS aa"))
        .columns(argumentColumns)
        .rows({{"PROCEDURE", "P_EMPS", "REF CURSOR", QVariant(), 1, QVariant()},
               {"PROCEDURE", "P_ADDR", "OBJECT", QVariant(), 2, QVariant(), "SCOTT", "ADDRESS_T"}});
    auto dialog = open(QStringLiteral("PROCEDURE"), QStringLiteral("LIST_EMPS"));
    click(*dialog, 0);
    const QString expected = QStringLiteral("DECLARE \n"
                                            "P_EMPS   SYS_REFCURSOR;\n"
                                            "P_ADDR   SCOTT.ADDRESS_T;\n"
                                            "\n"
                                            "BEGIN\n"
                                            "P_ADDR :=  NULL ;\n"
                                            "\n"
                                            "SCOTT.LIST_EMPS(P_EMPS,P_ADDR);\n"
                                            "END;\n");
    ASSERT_EQ(box(*dialog), expected.toStdString());
    server.clearEvents();

    QTest::mouseClick(child<QPushButton>(*dialog, "cmdExec"), Qt::LeftButton);

    EXPECT_EQ(server.statements(), QStringList{expected});
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(ExecProcTest, MemberWithAnArgumentNoVariableCanHoldSaysSoAndSendsNothing)
{
    server.onRegex(QStringLiteral("SELECT DISTINCT object_name FROM SYS.ALL_ARGUMENTS"))
        .columns({"OBJECT_NAME"})
        .rows({{"LOAD_ROW"}});
    // One unsupported argument blocks the whole member: P_ID alone would give a block, but P_ROW,
    // a record, leaves the box empty.
    server.onRegex(QStringLiteral("aa\\.package_name = \\?"))
        .columns(argumentColumns)
        .rows({{"PACKAGE", "P_ID", "NUMBER", 22, 1, QVariant()},
               {"PACKAGE", "P_ROW", "PL/SQL RECORD", QVariant(), 2, QVariant()}});
    auto dialog = open(QStringLiteral("PACKAGE"), QStringLiteral("ORDERS_PKG"));

    click(*dialog, 0);

    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("P_ROW"))) << ui.messages().first().toStdString();
    EXPECT_EQ(box(*dialog), "");
    EXPECT_EQ(server.lastMatching(QStringLiteral("^(DECLARE|BEGIN)")), nullptr);
}

TEST_F(ExecProcTest, ARunTheServerHoldsKeepsTheDialogTurningAndStopKeepsItOpen)
{
    // The server gives no answer until the statement is cancelled, so the run stays open while the
    // dialog must keep handling events.
    server.onRegex(QStringLiteral("^BEGIN")).waitForCancel();
    auto dialog = open(QStringLiteral("PROCEDURE"), QStringLiteral("RECALC"));
    click(*dialog, 0);
    const std::string text = box(*dialog);

    test::expectHeldUntilStop([&] { QTest::mouseClick(child<QPushButton>(*dialog, "cmdExec"), Qt::LeftButton); });

    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("The statement was cancelled.")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(box(*dialog), text);
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 0);
}

} // namespace
