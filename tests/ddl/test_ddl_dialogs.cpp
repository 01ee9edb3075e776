// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlDialogFixture.h"

#include <QCheckBox>
#include <QRadioButton>

namespace test {
namespace {

using Fill = std::function<void(QWidget&)>;

// Drives seven dialogs through their named controls and compares what reached the fake server, the
// message boxes and the dialog's own state with expected texts. A test usually opens a dialog
// through the fixture, which hands over the connection and shows it so that its lists load, then
// fills in inputs and presses a button. Rows of a table pair a fill function with the expected
// statement or message, and a loop runs them. Replies to load queries have to be scripted before
// the dialog is shown, and the place where the records are cleared decides which statements and
// messages count.
const QString allUsersOrdered = QStringLiteral("select username object_name from SYS.ALL_USERS order by username");
// This query has no alias, so its replies are served under USERNAME, while the two aliased queries
// are answered under OBJECT_NAME.
const QString grantUsers = QStringLiteral("SELECT username from sys.all_users order by username asc");
// There is no order by here, yet the synonym lists are expected sorted: rows served as SYS, HR,
// SCOTT must show as HR, SCOTT, SYS.
const QString synonymUsers = QStringLiteral("select username object_name from sys.all_users");

class CreateDialogs : public DdlDialogFixture {};

TEST_F(CreateDialogs, RegisterOverTheStandInsUnderTheirNamesAndCaptions)
{
    const struct {
        const char* name;
        const char* title;
    } dialogs[] = {
        {"frmCrTable", "Create Table"},   {"frmCrIndex", "Create Index"},   {"frmTabIndex", "Create Index"},
        {"frmConstrName", "Add Constraint"}, {"frmGrant", "Tavik - Grant"}, {"frmCrSeq", "Create Sequence"},
        {"frmCrSyn", "Create Synonym"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        // The fixture throws when the registry yields something other than a ToolDialog, so a
        // missing registration can already fail here. The dialog is not shown, because these
        // checks need no loaded lists.
        const auto dialog = create(QString::fromLatin1(d.name));
        EXPECT_EQ(dialog->objectName(), QLatin1String(d.name));
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(d.title));
        EXPECT_NE(dialog->findChild<QAbstractButton*>(), nullptr);
    }
}

// What OK sends for representative inputs; every run closes the dialog.
struct StatementCase {
    // Appears in the failure trace and has no effect on the run.
    const char* label;
    const char* dialog;
    // Runs after the dialog is shown, so it works on controls whose lists have already been
    // loaded.
    Fill fill;
    // Compared as a whole, so doubled and trailing blanks are part of the expectation.
    const char* statement;
};

const StatementCase statementCases[] = {
    {"primary key", "frmConstrName",
     [](QWidget& d) {
         DdlDialogFixture::type(d, "txtTabName", "SCOTT.EMP");
         DdlDialogFixture::type(d, "txtColName", "EMPNO");
         DdlDialogFixture::type(d, "txtConstrName", "PK_EMP");
         // Option1 to Option4 stand for primary key, unique, not null and check, in that order.
         DdlDialogFixture::click(d, "Option1");
     },
     "Alter table SCOTT.EMP add constraint PK_EMP Primary Key (EMPNO)"},
    {"unique", "frmConstrName",
     [](QWidget& d) {
         DdlDialogFixture::type(d, "txtTabName", "SCOTT.EMP");
         DdlDialogFixture::type(d, "txtColName", "ENAME,JOB");
         DdlDialogFixture::type(d, "txtConstrName", "UQ_EMP");
         DdlDialogFixture::click(d, "Option2");
     },
     "Alter table SCOTT.EMP add constraint UQ_EMP Unique (ENAME,JOB)"},
    {"not null ignores the constraint name", "frmConstrName",
     [](QWidget& d) {
         DdlDialogFixture::type(d, "txtTabName", "SCOTT.EMP");
         DdlDialogFixture::type(d, "txtColName", "ENAME");
         // NN_EMP must not turn up in the result, since this kind modifies the column instead of
         // adding a named constraint.
         DdlDialogFixture::type(d, "txtConstrName", "NN_EMP");
         DdlDialogFixture::click(d, "Option3");
     },
     "Alter table SCOTT.EMP modify ENAME NOT NULL"},
    {"check puts column and condition together", "frmConstrName",
     [](QWidget& d) {
         DdlDialogFixture::type(d, "txtTabName", "SCOTT.EMP");
         DdlDialogFixture::type(d, "txtColName", "SAL");
         DdlDialogFixture::type(d, "txtConstrName", "CK_SAL");
         DdlDialogFixture::click(d, "Option4");
         // The box holds just the part after the column: SAL and "> 0" are joined into (SAL  > 0),
         // with two blanks between them.
         DdlDialogFixture::type(d, "txtChkConstr", "> 0");
     },
     "Alter table SCOTT.EMP add constraint CK_SAL Check (SAL  > 0)"},
    {"no kind chosen", "frmConstrName",
     [](QWidget& d) {
         DdlDialogFixture::type(d, "txtTabName", "EMP");
         DdlDialogFixture::type(d, "txtConstrName", "C1");
     },
     "Alter table EMP add constraint C1"},
    {"grant of two privileges", "frmGrant",
     [](QWidget& d) {
         DdlDialogFixture::type(d, "txtTableName", "SCOTT.EMP");
         // The test scripts no user list, so HR is typed text and not a list entry. setCurrentText
         // accepts such a value only on an editable combo.
         DdlDialogFixture::child<QComboBox>(d, "cmbUserGrant").setCurrentText("HR");
         // Check8 is Select and Check9 is Update; the privileges are joined by a comma with a
         // blank on both sides.
         DdlDialogFixture::click(d, "Check8");
         DdlDialogFixture::click(d, "Check9");
     },
     "Grant   Select , Update  ON SCOTT.EMP To HR"},
    {"grant with grant option", "frmGrant",
     [](QWidget& d) {
         DdlDialogFixture::type(d, "txtTableName", "SCOTT.EMP");
         DdlDialogFixture::child<QComboBox>(d, "cmbUserGrant").setCurrentText("HR");
         DdlDialogFixture::click(d, "Check2");
         // Check13 appends With Grant Option, including the trailing blank in the expected text.
         DdlDialogFixture::click(d, "Check13");
     },
     "Grant   Alter  ON SCOTT.EMP To HR With Grant Option "},
    {"all privileges reads neither the boxes nor the grant option", "frmGrant",
     [](QWidget& d) {
         DdlDialogFixture::type(d, "txtTableName", "SCOTT.EMP");
         DdlDialogFixture::child<QComboBox>(d, "cmbUserGrant").setCurrentText("HR");
         // This has to be ticked before Check1, which disables the single privileges: a click on a
         // disabled button does nothing, and the row would no longer show that a ticked box is
         // passed over.
         DdlDialogFixture::click(d, "Check4");
         DdlDialogFixture::click(d, "Check13");
         DdlDialogFixture::click(d, "Check1");
     },
     "Grant All on SCOTT.EMP to HR"},
    {"sequence without maximum or cache", "frmCrSeq",
     [](QWidget& d) {
         DdlDialogFixture::child<QComboBox>(d, "cmbSchema").setCurrentText("SCOTT");
         DdlDialogFixture::type(d, "txtSequence", "S1");
         DdlDialogFixture::type(d, "txtStart", "1");
         DdlDialogFixture::type(d, "txtIncrement", "1");
         // Blanks alone count as no maximum, so the statement has no MAXVALUE clause. NOCACHE
         // appears because Check2 is not ticked.
         DdlDialogFixture::type(d, "txtMaxVal", "   ");
     },
     "CREATE SEQUENCE SCOTT.S1 start with 1 increment by 1 NOCACHE "},
    {"sequence with maximum, cycle and cache", "frmCrSeq",
     [](QWidget& d) {
         DdlDialogFixture::child<QComboBox>(d, "cmbSchema").setCurrentText("SCOTT");
         DdlDialogFixture::type(d, "txtSequence", "S2");
         DdlDialogFixture::type(d, "txtStart", "10");
         DdlDialogFixture::type(d, "txtIncrement", "5");
         // The trailing blank is trimmed, giving MAXVALUE 999.
         DdlDialogFixture::type(d, "txtMaxVal", "999 ");
         // In this dialog Check1 adds Cycle and Check2 adds Cache; the same control names mean
         // other things in frmGrant.
         DdlDialogFixture::click(d, "Check1");
         DdlDialogFixture::click(d, "Check2");
         DdlDialogFixture::type(d, "txtCache", "20");
     },
     "CREATE SEQUENCE SCOTT.S2 start with 10 increment by 5 MAXVALUE 999 Cycle  Cache 20"},
    {"names typed plainly are read as Oracle reads them, quoted ones kept", "frmCrSeq",
     [](QWidget& d) {
         // A plain name is folded to upper case, so scott becomes SCOTT, while the quoted sequence
         // name keeps its case, its blank and its quotes.
         DdlDialogFixture::child<QComboBox>(d, "cmbSchema").setCurrentText("scott");
         DdlDialogFixture::type(d, "txtSequence", "\"Order Seq\"");
         // Blanks around a number are dropped and a sign is allowed: " -5 " becomes start with -5.
         DdlDialogFixture::type(d, "txtStart", " -5 ");
         DdlDialogFixture::type(d, "txtIncrement", "-1");
     },
     "CREATE SEQUENCE SCOTT.\"Order Seq\" start with -5 increment by -1 NOCACHE "},
    {"a mixed-case table as the browser hands it", "frmConstrName",
     [](QWidget& d) {
         // Owner and table are quoted separately, and each part keeps its own quotes and case.
         DdlDialogFixture::type(d, "txtTabName", "\"Sales\".\"Order Lines\"");
         // Names in the list are read one by one: qty becomes QTY, the blank after the comma goes,
         // and the quoted name stays as it is.
         DdlDialogFixture::type(d, "txtColName", "qty, \"Line No\"");
         DdlDialogFixture::type(d, "txtConstrName", "ol_uk");
         DdlDialogFixture::click(d, "Option2");
     },
     "Alter table \"Sales\".\"Order Lines\" add constraint OL_UK Unique (QTY,\"Line No\")"},
    {"grant on a mixed-case table to a typed grantee", "frmGrant",
     [](QWidget& d) {
         DdlDialogFixture::type(d, "txtTableName", "SCOTT.\"Emp\"");
         DdlDialogFixture::child<QComboBox>(d, "cmbUserGrant").setCurrentText("hr");
         DdlDialogFixture::click(d, "Check8");
     },
     "Grant   Select  ON SCOTT.\"Emp\" To HR"},
    {"grant to public", "frmGrant",
     [](QWidget& d) {
         DdlDialogFixture::type(d, "txtTableName", "SCOTT.EMP");
         DdlDialogFixture::child<QComboBox>(d, "cmbUserGrant").setCurrentText("public");
         DdlDialogFixture::click(d, "Check8");
     },
     "Grant   Select  ON SCOTT.EMP To PUBLIC"},
    {"synonym", "frmCrSyn",
     [](QWidget& d) {
         DdlDialogFixture::child<QComboBox>(d, "cmbSourceSchema").setCurrentText("SCOTT");
         DdlDialogFixture::child<QComboBox>(d, "cmbSourceObject").setCurrentText("EMP");
         DdlDialogFixture::child<QComboBox>(d, "cmbSynSchema").setCurrentText("HR");
         DdlDialogFixture::type(d, "txtSyn", "EMPLOYEES");
     },
     "CREATE SYNONYM HR.EMPLOYEES FOR SCOTT.EMP"},
    {"synonym for a listed mixed-case object", "frmCrSyn",
     [](QWidget& d) {
         auto& objects = DdlDialogFixture::child<QComboBox>(d, "cmbSourceObject");
         // An entry taken from the list counts as the exact stored name, so Emp Data gains quotes.
         // The synonym below is typed text and is folded from emp_data to EMP_DATA.
         objects.addItem("Emp Data");
         objects.setCurrentText("Emp Data");
         // setCurrentText does not emit activated, the signal the fixture's choose sends to make
         // the dialog load a schema's objects.
         DdlDialogFixture::child<QComboBox>(d, "cmbSourceSchema").setCurrentText("SCOTT");
         DdlDialogFixture::child<QComboBox>(d, "cmbSynSchema").setCurrentText("HR");
         DdlDialogFixture::type(d, "txtSyn", "emp_data");
     },
     "CREATE SYNONYM HR.EMP_DATA FOR SCOTT.\"Emp Data\""},
};

TEST_F(CreateDialogs, OkRunsTheBuiltStatementAndCloses)
{
    for (const StatementCase& c : statementCases) {
        SCOPED_TRACE(c.label);
        server.clearEvents();
        ui.clear();
        const auto dialog = open(QString::fromLatin1(c.dialog));
        c.fill(*dialog);
        click(*dialog, "cmdOK");
        // Load queries and the question about pending work are recorded too, but they come
        // earlier, so the last statement is the DDL.
        EXPECT_EQ(lastStatement(), QLatin1String(c.statement));
        EXPECT_TRUE(closedWithOk(*dialog));
    }
}

TEST_F(CreateDialogs, InputsThatCannotGoIntoTheStatementAreRefusedBeforeAnythingRuns)
{
    const struct {
        const char* label;
        const char* dialog;
        Fill fill;
        // Matched as a part of the message, so a row needs to give only the telling words.
        const char* message;
    } cases[] = {
        {"a start that is no number", "frmCrSeq",
         [](QWidget& d) {
             DdlDialogFixture::child<QComboBox>(d, "cmbSchema").setCurrentText("SCOTT");
             DdlDialogFixture::type(d, "txtSequence", "S1");
             // The text starts with a number but would carry a second clause into the statement,
             // so the whole of it has to be numeric.
             DdlDialogFixture::type(d, "txtStart", "1 maxvalue 5");
             DdlDialogFixture::type(d, "txtIncrement", "1");
         },
         "Start must be a whole number."},
        {"a name holding a double quote", "frmCrSeq",
         [](QWidget& d) {
             DdlDialogFixture::child<QComboBox>(d, "cmbSchema").setCurrentText("SCOTT");
             // The quotes do not enclose the whole name, so it is neither a plain nor a quoted
             // identifier and is refused.
             DdlDialogFixture::type(d, "txtSequence", "S\" cache 5 \"");
             DdlDialogFixture::type(d, "txtStart", "1");
             DdlDialogFixture::type(d, "txtIncrement", "1");
         },
         "cannot be the sequence name"},
        {"a table of three parts", "frmConstrName",
         [](QWidget& d) {
             // At most two parts, owner and name, are accepted.
             DdlDialogFixture::type(d, "txtTabName", "A.B.C");
             DdlDialogFixture::type(d, "txtColName", "X");
             DdlDialogFixture::type(d, "txtConstrName", "PK");
             DdlDialogFixture::click(d, "Option1");
         },
         "give a name or owner.name"},
        {"an empty grantee for all privileges", "frmGrant",
         [](QWidget& d) {
             DdlDialogFixture::type(d, "txtTableName", "SCOTT.EMP");
             // With all privileges chosen, a missing grantee gives this wording; the path for
             // single privileges has a message of its own.
             DdlDialogFixture::click(d, "Check1");
         },
         "Please enter the grantee."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto dialog = open(QString::fromLatin1(c.dialog));
        c.fill(*dialog);
        // Cleared after opening and filling, so that load queries and their messages do not count
        // against the refusal.
        server.clearEvents();
        ui.clear();
        click(*dialog, "cmdOK");
        // An assertion that ends the test, because the next line takes the first element and an
        // empty list has none.
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages().first().contains(QLatin1String(c.message))) << ui.messages().first().toStdString();
        // Looks at the unfiltered statements, so even the question about pending work must not
        // have been sent.
        EXPECT_TRUE(server.statements().isEmpty());
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(CreateDialogs, UncommittedWorkOfTheSessionIsConfirmedBeforeTheDdlCommitsIt)
{
    // A transaction id in the reply means that the session has open work. Oracle commits
    // implicitly around DDL, so running the statement would make that work permanent.
    server.on("SELECT dbms_transaction.local_transaction_id FROM dual").columns({"ID"}).row({"7.12.345"});
    const auto dialog = open("frmCrSeq");
    child<QComboBox>(*dialog, "cmbSchema").setCurrentText("SCOTT");
    type(*dialog, "txtSequence", "S1");
    type(*dialog, "txtStart", "1");
    type(*dialog, "txtIncrement", "1");
    // Drops the recorded statements while the scripted reply above stays in force for both presses
    // of OK.
    server.clearEvents();

    // Queued ahead of the click, since the question is asked and answered while the click is being
    // handled.
    ui.answerNext(platform::ui::Answer::No);
    click(*dialog, "cmdOK");
    EXPECT_TRUE(sentStatements().isEmpty());
    EXPECT_TRUE(dialog->isVisible());

    // After No the inputs are still in place, so OK can be pressed again without filling them in.
    ui.answerNext(platform::ui::Answer::Yes);
    click(*dialog, "cmdOK");
    EXPECT_EQ(sentStatements(), QStringList{"CREATE SEQUENCE SCOTT.S1 start with 1 increment by 1 NOCACHE "});
    EXPECT_TRUE(closedWithOk(*dialog));
}

TEST_F(CreateDialogs, GrantShowsItsStatementBeforeRunningIt)
{
    const auto dialog = open("frmGrant");
    type(*dialog, "txtTableName", "SCOTT.EMP");
    child<QComboBox>(*dialog, "cmbUserGrant").setCurrentText("HR");
    click(*dialog, "Check8");
    ui.clear();
    click(*dialog, "cmdOK");
    // Compares the full list: the statement is the single message, with no further one after
    // success.
    EXPECT_EQ(ui.messages(), QStringList{"Grant   Select  ON SCOTT.EMP To HR"});
}

TEST_F(CreateDialogs, AServerErrorIsShownAndTheDialogKeepsItsInputsForARetry)
{
    // The anchor and the blank after DUP limit the error to this sequence, so the question about
    // pending work and the later FRESH statement get through.
    server.onRegex("^CREATE SEQUENCE SCOTT\\.DUP ").error("ORA-00955: name is already used by an existing object");
    const auto dialog = open("frmCrSeq");
    child<QComboBox>(*dialog, "cmbSchema").setCurrentText("SCOTT");
    type(*dialog, "txtSequence", "DUP");
    type(*dialog, "txtStart", "1");
    type(*dialog, "txtIncrement", "1");
    click(*dialog, "cmdOK");

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains("ORA-00955"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "txtSequence").text(), "DUP");
    EXPECT_EQ(child<QComboBox>(*dialog, "cmbSchema").currentText(), "SCOTT");

    // Only the name changes; schema, start and increment of the next statement come from the first
    // attempt.
    type(*dialog, "txtSequence", "FRESH");
    click(*dialog, "cmdOK");
    EXPECT_EQ(lastStatement(), "CREATE SEQUENCE SCOTT.FRESH start with 1 increment by 1 NOCACHE ");
    EXPECT_TRUE(closedWithOk(*dialog));
}

TEST_F(CreateDialogs, CancelRunsNothing)
{
    for (const char* name : {"frmConstrName", "frmGrant", "frmCrSeq", "frmCrSyn", "frmCrIndex", "frmTabIndex"}) {
        SCOPED_TRACE(name);
        const auto dialog = open(QString::fromLatin1(name));
        server.clearEvents();
        click(*dialog, "cmdCancel");
        EXPECT_TRUE(server.statements().isEmpty());
        EXPECT_FALSE(dialog->isVisible());
        // Rejected is also the result a QDialog has before it is closed, so the visibility check
        // above is what shows that Cancel closed it.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
}

TEST_F(CreateDialogs, ShownThroughTheModalHookTheyLoadRunAndAccept)
{
    serveColumn(allUsersOrdered, "OBJECT_NAME", {"HR", "SCOTT"});
    auto dialog = create("frmCrSeq");
    // Registered before showModal, which calls it in place of a user. The value it returns is what
    // showModal hands back to the test.
    ui.answerNextModal([](QDialog& shown) {
        // Showing loads the schema list, without which index 1 below would select nothing. With HR
        // and SCOTT served, index 1 is SCOTT.
        shown.show();
        DdlDialogFixture::child<QComboBox>(shown, "cmbSchema").setCurrentIndex(1);
        DdlDialogFixture::type(shown, "txtSequence", "S1");
        DdlDialogFixture::type(shown, "txtStart", "1");
        DdlDialogFixture::type(shown, "txtIncrement", "2");
        DdlDialogFixture::click(shown, "cmdOK");
        return shown.result();
    });
    EXPECT_EQ(platform::ui::showModal(*dialog), QDialog::Accepted);
    EXPECT_EQ(lastStatement(), "CREATE SEQUENCE SCOTT.S1 start with 1 increment by 2 NOCACHE ");
}

TEST_F(CreateDialogs, ListsAreFilledAtLoadWithNothingChosen)
{
    serveColumn(grantUsers, "USERNAME", {"HR", "SCOTT"});
    serveColumn(allUsersOrdered, "OBJECT_NAME", {"HR", "SYS"});
    serveColumn(synonymUsers, "OBJECT_NAME", {"SYS", "HR", "SCOTT"});

    const auto grant = open("frmGrant");
    EXPECT_EQ(comboItems(*grant, "cmbUserGrant"), (QStringList{"HR", "SCOTT"}));
    // A filled list must not preselect its first user, or a grant could go to HR without anyone
    // having chosen it.
    EXPECT_EQ(child<QComboBox>(*grant, "cmbUserGrant").currentText(), "");

    const auto sequence = open("frmCrSeq");
    EXPECT_EQ(comboItems(*sequence, "cmbSchema"), (QStringList{"HR", "SYS"}));

    const auto index = open("frmCrIndex");
    EXPECT_EQ(comboItems(*index, "cmbSchema"), (QStringList{"HR", "SYS"}));
    EXPECT_EQ(child<QComboBox>(*index, "cmbSchema").currentIndex(), -1);

    const auto synonym = open("frmCrSyn");
    EXPECT_EQ(comboItems(*synonym, "cmbSourceSchema"), (QStringList{"HR", "SCOTT", "SYS"}));
    EXPECT_EQ(comboItems(*synonym, "cmbSynSchema"), (QStringList{"HR", "SCOTT", "SYS"}));
    EXPECT_EQ(child<QComboBox>(*synonym, "cmbSynSchema").currentText(), "");
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(CreateDialogs, AFailingLoadQueryIsShownAndLeavesTheListEmpty)
{
    server.on(grantUsers).error("ORA-00942: table or view does not exist");
    const auto dialog = open("frmGrant");
    EXPECT_EQ(child<QComboBox>(*dialog, "cmbUserGrant").count(), 0);
    // A failed load gives one message and does not keep the dialog from opening.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains("ORA-00942"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CreateDialogs, SynonymObjectsFollowTheChosenSourceSchemaAsABind)
{
    const QString objects = "select object_name from sys.all_objects where owner = ?";
    serveColumn(synonymUsers, "OBJECT_NAME", {"EMPTY", "HR", "SCOTT"});
    const auto dialog = open("frmCrSyn");
    // The rules are used up in order: the first answers the choice of SCOTT, the second that of
    // HR, and the third, with no rows and no limit, the choice of EMPTY.
    server.onRegex("all_objects").columns({"OBJECT_NAME"}).rows({{"EMP"}, {"DEPT"}}).times(1);
    server.onRegex("all_objects").columns({"OBJECT_NAME"}).rows({{"JOBS"}}).times(1);
    server.onRegex("all_objects").columns({"OBJECT_NAME"});

    choose(*dialog, "cmbSourceSchema", "SCOTT");
    // Served as EMP, DEPT and listed in sorted order.
    EXPECT_EQ(comboItems(*dialog, "cmbSourceObject"), (QStringList{"DEPT", "EMP"}));
    ASSERT_NE(server.lastMatching("all_objects"), nullptr);
    EXPECT_EQ(server.lastMatching("all_objects")->sql, objects);
    // The schema travels as a bind and not within the SQL text, which therefore stays the same for
    // each schema.
    EXPECT_EQ(server.lastMatching("all_objects")->binds, QVariantList{"SCOTT"});

    choose(*dialog, "cmbSourceSchema", "HR");
    EXPECT_EQ(comboItems(*dialog, "cmbSourceObject"), QStringList{"JOBS"});
    EXPECT_EQ(server.lastMatching("all_objects")->binds, QVariantList{"HR"});

    choose(*dialog, "cmbSourceSchema", "EMPTY");
    // A schema without objects clears the entries of the previous one and is not treated as an
    // error.
    EXPECT_TRUE(comboItems(*dialog, "cmbSourceObject").isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(CreateDialogs, ConstraintTableFromTheOpenerStaysLocked)
{
    // The preset runs before the dialog is shown, so the table and its lock must survive loading.
    const auto dialog = open("frmConstrName",
                             [](ToolDialog& d) { d.setBoxText("txtTabName", "SCOTT.EMP", true); });
    EXPECT_TRUE(dialog->isBoxLocked("txtTabName"));
    type(*dialog, "txtColName", "EMPNO");
    type(*dialog, "txtConstrName", "PK_EMP");
    click(*dialog, "Option1");
    click(*dialog, "cmdOK");
    EXPECT_EQ(lastStatement(), "Alter table SCOTT.EMP add constraint PK_EMP Primary Key (EMPNO)");
}

TEST_F(CreateDialogs, GrantAllPrivilegesDisablesTheSingleOnesAndTheGranteeIsRequiredForThem)
{
    const auto dialog = open("frmGrant");
    click(*dialog, "Check1");
    // Check2 to Check9 are the single privileges; the grant option, Check13, is left out of this
    // check.
    for (int i = 2; i <= 9; ++i)
        EXPECT_FALSE(child<QCheckBox>(*dialog, QStringLiteral("Check%1").arg(i)).isEnabled()) << i;
    click(*dialog, "Check1");
    EXPECT_TRUE(child<QCheckBox>(*dialog, "Check5").isEnabled());

    type(*dialog, "txtTableName", "SCOTT.EMP");
    // Blanks count as no grantee.
    child<QComboBox>(*dialog, "cmbUserGrant").setCurrentText("  ");
    click(*dialog, "Check8");
    server.clearEvents();
    click(*dialog, "cmdOK");
    EXPECT_EQ(ui.messages(), QStringList{"Please specify the grantee"});
    EXPECT_TRUE(server.statements().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CreateDialogs, SequenceCacheBoxShowsOnlyWhileCacheIsTicked)
{
    const auto dialog = open("frmCrSeq");
    auto& cache = child<QLineEdit>(*dialog, "txtCache");
    // The dialog is on screen by now, so a false here means that the box itself is hidden and not
    // just its parent.
    EXPECT_FALSE(cache.isVisible());
    EXPECT_FALSE(cache.isEnabled());
    click(*dialog, "Check2");
    EXPECT_TRUE(cache.isVisible());
    EXPECT_TRUE(cache.isEnabled());
    click(*dialog, "Check2");
    EXPECT_FALSE(cache.isVisible());
}

} // namespace
} // namespace test
