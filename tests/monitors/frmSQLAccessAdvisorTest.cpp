// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/frmSQLAccessAdvisor.h"
#include "platform/CodeEditor.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

namespace {

// Drives the SQL access advisor window through its input boxes, tabs and buttons, and compares
// what reaches a scripted server with what a run should send. The fixture opens one window per
// test and forgets the traffic of opening it, so the recorded events belong to the action under
// test. A run first looks for an open transaction with this query; runStatements() leaves that
// query out so the tests can compare the advisor steps alone. Message box answers have to be
// queued before the action that raises the box.
const QString pendingCheck = QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual");

class frmSQLAccessAdvisorTest : public monitortest::MonitorTest {
protected:
    // Opening the window may send statements and show boxes of its own; both records are emptied
    // so that a test sees just what it caused.
    void SetUp() override
    {
        MonitorTest::SetUp();
        window = open<frmSQLAccessAdvisor>(conn);
        server.clearEvents();
        ui.clear();
    }

    void type(const char* box, const QString& text) { find<QLineEdit>(*window, box).setText(text); }
    void typeSql(const char* pane, const QString& text) { find<platform::CodeEditor>(*window, pane).setText(text); }

    // The page has to be current before the press, because the same button runs whichever advisor
    // tab is shown. It returns once the window has settled, so any answer a box needs must be
    // queued before the call.
    void execute(int page)
    {
        find<QTabWidget>(*window, "tbSQLAccess").setCurrentIndex(page);
        window->ButtonClick(1);
        settle(*window);
    }

    // What the run sent after the pending-work check.
    QList<test::FakeEvent> runStatements() const
    {
        QList<test::FakeEvent> sent;
        for (const test::FakeEvent& e : server.events()) {
            // Compares the whole text, so the check is dropped wherever it occurs, and events of
            // other kinds than statements are dropped too.
            if (e.kind == test::FakeEvent::Kind::Statement && e.sql != pendingCheck)
                sent << e;
        }
        return sent;
    }

    // A member of the derived fixture is destroyed before anything the base fixture holds, so the
    // window goes first.
    std::unique_ptr<frmSQLAccessAdvisor> window;
};

} // namespace

TEST_F(frmSQLAccessAdvisorTest, EveryInputIsCheckedBeforeAnythingRuns)
{
    // A case fills some boxes and leaves a required one empty; the message and title then tell
    // which check stopped the run.
    struct Case {
        int page;
        QList<std::pair<const char*, const char*>> filled;
        const char* message;
        const char* title;
    };
    const Case cases[] = {
        {0, {}, "Task Name is missing.  Please enter a task name.", "Tavik SQL Quick Tune Advisor Message"},
        {0, {{"txtTaskNameQuickTune", "t"}}, "Enter SQL to tune", "Tavik SQL Quick Tune Advisor Message"},
        {1, {{"txtTaskNameCachedSQL", "t"}}, "SQL Workload Name is Missing.  Please enter a workload name.",
         "Tavik Cached SQL Advisor Message"},
        {2, {{"txtSchemaTaskName", "t"}, {"txtSchemaWkldName", "w"}},
         "Schema Name is Missing.  Please enter the schema name.", "Tavik Schema SQL Advisor Message"},
        {3, {{"txtTableTaskName", "t"}, {"txtTableWkldName", "w"}, {"txtTableTableName", "n"}},
         "Schema Name is Missing.  Please enter a schema name.", "Tavik Specified Table SQL Advisor Message"},
        {3, {{"txtTableTaskName", "t"}, {"txtTableWkldName", "w"}, {"txtTableSchemaName", "s"}},
         "Table Name is Missing.  Please enter the workload table name.", "Tavik Specified Table SQL Advisor Message"},
        {4, {{"txtTuneMVTaskName", "t"}}, "Enter Materialized View SQL to tune", "Tavik Tune MV Advisor Message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The cases share one window, so text left by an earlier case would satisfy a later check.
        // The fifth case puts n in txtTableTableName, and the sixth expects that box to be
        // reported as missing.
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            box->clear();
        for (const auto& [box, text] : c.filled)
            type(box, QString::fromLatin1(text));
        server.clearEvents();
        ui.clear();
        execute(c.page);
        // Stops the test when no box came up, since the lines below read the first entry.
        ASSERT_EQ(ui.shown().size(), 1);
        EXPECT_EQ(ui.shown()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(ui.shown()[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(ui.shown()[0].icon, platform::ui::Icon::Information);
        // Looks at all statements and not at runStatements(), so incomplete input must not even
        // cause the pending-work check.
        EXPECT_TRUE(server.statements().isEmpty());
    }
}

TEST_F(frmSQLAccessAdvisorTest, SchemaRunSendsItsBlocksInOrderWithBinds)
{
    // The two counts steer the run. One existing task puts a DELETE_TASK into the expected list,
    // while a workload count of 0 means that no statement to delete the workload is expected.
    server.on("select count(*) cnt from user_advisor_tasks where task_name = ?").columns({"CNT"}).row({1});
    server.on("select count(*) cnt from user_advisor_sqlw_sum where workload_name = ?").columns({"CNT"}).row({0});
    // Removing the old link is refused here, yet ADD_SQLWKLD_REF is expected right after it, so
    // the run goes on past an error in this step.
    server.onRegex("DELETE_SQLWKLD_REF").error("ORA-13600: error encountered in Advisor");
    server.on("select DBMS_ADVISOR.GET_TASK_SCRIPT(?) script from dual").columns({"SCRIPT"}).row({"-- script"});
    type("txtSchemaTaskName", "my task");
    type("txtSchemaWkldName", "wk1");
    // Lower case with a quote: the expected bind is A'B.%, upper-cased, with .% appended and the
    // quote neither doubled nor removed.
    type("txtSchemaName", "a'b");
    // Does the work of execute() by hand, because the button has to be looked at between the press
    // and the end of the run.
    find<QTabWidget>(*window, "tbSQLAccess").setCurrentIndex(2);
    window->ButtonClick(1);
    QAction* executeButton = find<QToolBar>(*window, "Toolbar1").actions().constFirst();
    EXPECT_FALSE(executeButton->isEnabled());
    settle(*window);
    EXPECT_TRUE(executeButton->isEnabled());

    // The order matters: old objects go before new ones are created, and the workload is linked
    // and filled before the task executes. CREATE_SQLWKLD gets its name through a declared
    // variable because that parameter is IN OUT and needs somewhere to write; saved and failed
    // receive the OUT values of the import.
    const QList<std::pair<QString, QVariantList>> expected = {
        {"select count(*) cnt from user_advisor_tasks where task_name = ?", {"MY TASK"}},
        {"begin DBMS_ADVISOR.DELETE_TASK(?); end;", {"MY TASK"}},
        {"select count(*) cnt from user_advisor_sqlw_sum where workload_name = ?", {"WK1"}},
        {"begin DBMS_ADVISOR.CREATE_TASK(advisor_name => DBMS_ADVISOR.SQLACCESS_ADVISOR, task_name => ?); end;",
         {"MY TASK"}},
        {"declare wkld varchar2(30) := ?; begin DBMS_ADVISOR.CREATE_SQLWKLD(wkld); end;", {"WK1"}},
        {"begin DBMS_ADVISOR.DELETE_SQLWKLD_REF(?, ?); end;", {"MY TASK", "WK1"}},
        {"begin DBMS_ADVISOR.ADD_SQLWKLD_REF(?, ?); end;", {"MY TASK", "WK1"}},
        {"begin DBMS_ADVISOR.SET_SQLWKLD_PARAMETER(?, 'VALID_TABLE_LIST', ?); end;", {"WK1", "A'B.%"}},
        {"declare saved number; failed number; begin DBMS_ADVISOR.IMPORT_SQLWKLD_SCHEMA(?, 'REPLACE', 1, saved,"
         " failed); end;",
         {"WK1"}},
        {"begin DBMS_ADVISOR.EXECUTE_TASK(?); end;", {"MY TASK"}},
        {"select DBMS_ADVISOR.GET_TASK_SCRIPT(?) script from dual", {"MY TASK"}},
    };
    const QList<test::FakeEvent> sent = runStatements();
    // The loop indexes both lists with the same counter, so unequal lengths must end the test
    // here.
    ASSERT_EQ(sent.size(), expected.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].sql, expected[i].first) << i;
        EXPECT_EQ(sent[i].binds, expected[i].second) << i;
    }
    EXPECT_TRUE(ui.shown().isEmpty()); // the failed unlink is no failure
    EXPECT_EQ(find<platform::CodeEditor>(*window, "txtRec").text(), "-- script");
}

TEST_F(frmSQLAccessAdvisorTest, AFailedStepEndsTheRunWithOneBox)
{
    // The refusal hits the step that creates the task. That statement must then be the last one
    // sent, with neither EXECUTE_TASK nor the script query after it.
    server.onRegex("CREATE_TASK").error("ORA-13607: The specified task or object MY_TASK already exists");
    type("txtTaskNameCachedSQL", "my_task");
    type("txtWkldNameCachedSQL", "wk");
    execute(1);
    ASSERT_EQ(ui.messages(), QStringList{"ORA-13607: The specified task or object MY_TASK already exists"});
    const QList<test::FakeEvent> sent = runStatements();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.last().sql.contains("CREATE_TASK"));
    EXPECT_EQ(server.lastMatching("EXECUTE_TASK|GET_TASK_SCRIPT"), nullptr);
}

TEST_F(frmSQLAccessAdvisorTest, OpenTransactionIsConfirmedBeforeTheAdvisorCommitsIt)
{
    // A transaction id in the answer means that the session has uncommitted work; Oracle returns
    // NULL when there is none.
    server.on(pendingCheck).columns({"ID"}).row({"4.5.6"});
    type("txtTuneMVTaskName", "mv");
    // Mixes a CR LF pair with a lone CR. Both must arrive in the bind as a single LF, as the last
    // expectation shows.
    typeSql("txtTuneMV", "select a,\r\ncount(*)\rfrom t group by a");
    // Queued first, since execute() does not return until the question has been dealt with.
    ui.answerNext(platform::ui::Answer::No);
    execute(4);
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_TRUE(ui.shown()[0].text.contains("will be committed by")) << ui.shown()[0].text.toStdString();
    // After No, the check itself may have been sent but no advisor step may follow it.
    EXPECT_TRUE(runStatements().isEmpty());

    ui.clear();
    ui.answerNext(platform::ui::Answer::Yes);
    execute(4);
    const test::FakeEvent* tune = server.lastMatching("TUNE_MVIEW");
    ASSERT_NE(tune, nullptr);
    // TUNE_MVIEW takes the task name as IN OUT, hence the declared variable; the statement to tune
    // is a plain bind.
    EXPECT_EQ(tune->sql, "declare task varchar2(30) := ?; begin DBMS_ADVISOR.TUNE_MVIEW(task, ?); end;");
    EXPECT_EQ(tune->binds, (QVariantList{"MV", "select a,\ncount(*)\nfrom t group by a"}));
}

TEST_F(frmSQLAccessAdvisorTest, TheUsersOwnTasksAreListedFromTheUserView)
{
    server.on("SELECT username from all_users order by 1 asc").columns({"USERNAME"}).rows({{"HR"}, {"SYSTEM"}});
    server.on("select task_name from user_advisor_tasks order by 1 asc").columns({"TASK_NAME"}).row({"MINE"});
    // A rule that refuses the DBA view makes a wrong choice of view visible, and the
    // lastMatching() check below proves that it was not asked at all.
    server.on("select task_name from dba_advisor_tasks where owner = ? order by 1 asc")
        .error("ORA-00942: table or view does not exist");
    window->refreshScreen();
    settle(*window);
    auto& tasks = find<QComboBox>(*window, "cmbTaskName");
    ASSERT_EQ(tasks.count(), 1);
    EXPECT_EQ(tasks.itemText(0), "MINE");
    EXPECT_EQ(server.lastMatching("dba_advisor"), nullptr);
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(frmSQLAccessAdvisorTest, AnotherSchemasTaskShowsItsWholeScript)
{
    QString script;
    // Grows the script past 307200 characters. Each line carries the length reached so far, so no
    // two lines are alike and a lost, repeated or swapped piece would fail the comparison.
    while (script.size() < 300 * 1024)
        script += QStringLiteral("CREATE INDEX \"HR\".\"EMP_IDX$$_%1\" ON \"HR\".\"EMP\" (\"DEPT_ID\");\n").arg(script.size());
    server.on("select task_name from dba_advisor_tasks where owner = ? order by 1 asc").columns({"TASK_NAME"}).row({"T1"});
    server.on(monitortest::sent(frmSQLAccessAdvisor::scriptSql(true))).columns({"SCRIPT"}).row({script});
    auto& schema = find<QComboBox>(*window, "cmbSchema");
    schema.addItem("HR");
    schema.setCurrentText("HR");
    // Setting the text of a combo box does not emit activated, which Qt reserves for a choice by
    // the user, so the test emits it itself.
    emit schema.activated(schema.count() - 1);
    settle(*window);
    auto& tasks = find<QComboBox>(*window, "cmbTaskName");
    ASSERT_EQ(tasks.count(), 1);
    emit tasks.activated(0);
    settle(*window);
    const test::FakeEvent* sent = server.lastMatching("GET_TASK_SCRIPT");
    ASSERT_NE(sent, nullptr);
    // The task name alone would not tell whose task is meant, so the owner is bound after it.
    EXPECT_EQ(sent->binds, (QVariantList{"T1", "HR"}));
    EXPECT_EQ(find<platform::CodeEditor>(*window, "txtRec").text(), script);
}

TEST_F(frmSQLAccessAdvisorTest, ServersBeforeVersion10GetTheNotice)
{
    // The window from SetUp() already holds a connection, so the version changes first and a
    // second connection is then opened and handed over.
    server.setVersion("09.02.0000");
    auto old = db::Connection::create();
    old->open(QStringLiteral("DSN=TEST;Uid=system;Pwd=manager"));
    window->setDbc(old);
    window->refreshScreen();
    settle(*window);
    ASSERT_FALSE(ui.shown().isEmpty());
    EXPECT_EQ(ui.shown()[0].text, "Advisor functionality is available for Oracle 10g.");
    EXPECT_EQ(ui.shown()[0].title, "Tavik Advisor");
}
