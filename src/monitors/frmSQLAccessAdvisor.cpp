// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmSQLAccessAdvisor.h"

#include "core/PendingWork.h"
#include "monitors/ServerFigures.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "widgets/Named.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;
using Step = frmSQLAccessAdvisor::Step;

namespace {

// Turns the names and SQL typed on a tab into an ordered list of DBMS_ADVISOR calls and runs them
// one at a time against the server. runFor builds that list without touching the database, execute
// checks the inputs and asks about pending work, and runSteps walks the list, each step queuing
// the next from its own result callback. A run ends by fetching the task's script into the
// read-only pane below the tabs. The last tab starts no run: picking a schema loads its tasks, and
// picking a task shows its script in the same pane.
constexpr monitors::BoundedSplitter::Bounds advisorSplit{0.1, 0.8, 0.4};
// The values are tab positions: execute passes the current tab index to runFor and compares it
// with Recommendations. Keep them in step with the order of the addTab calls in buildControls, or
// a tab would start another tab's run.
enum Page { QuickTune = 0, CachedSql = 1, SchemaSql = 2, UserTable = 3, TuneMView = 4, Recommendations = 5 };

const QString taskMissing = QStringLiteral("Task Name is missing.  Please enter a task name.");
const QString workloadMissing = QStringLiteral("SQL Workload Name is Missing.  Please enter a workload name.");

// Pairs the value with the placeholder name, so a statement that uses this bind has to spell it
// :task_name.
Module1::BindValue task(const QString& name)
{
    return {QStringLiteral("task_name"), name};
}

Module1::BindValue workload(const QString& name)
{
    return {QStringLiteral("workload_name"), name};
}

// Kind stays Statement and ignoreFailure stays false, so a failure of such a step ends the run
// unless the caller changes the flag, as createAndLink does.
Step statement(const QString& sql, const Module1::BindValues& binds)
{
    Step step;
    step.sql = sql;
    step.binds = binds;
    return step;
}

// The user's own tasks and workloads are in the USER_ views, which need no DBA privilege.
Step dropTaskIfExists(const QString& t)
{
    // A task name can be used only once per user, so the old task has to go before the create
    // call. The count comes first because deleting a task that does not exist is an error, which
    // would end a first run under a new name.
    Step step;
    step.kind = Step::Kind::DropIfCounted;
    step.sql = QStringLiteral("select count(*) cnt from user_advisor_tasks where task_name = :task_name");
    step.binds = {task(t)};
    step.dropSql = QStringLiteral("begin DBMS_ADVISOR.DELETE_TASK(:task_name); end;");
    // The count and the delete are sent as two separate statements, so each carries its own bind
    // list.
    step.dropBinds = {task(t)};
    return step;
}

Step dropWorkloadIfExists(const QString& w)
{
    // Same pattern as for the task: a count of 0 skips the delete, a count of 1 runs it.
    Step step;
    step.kind = Step::Kind::DropIfCounted;
    step.sql = QStringLiteral("select count(*) cnt from user_advisor_sqlw_sum where workload_name = :workload_name");
    step.binds = {workload(w)};
    step.dropSql = QStringLiteral("declare wkld varchar2(30) := :workload_name; begin DBMS_ADVISOR.DELETE_SQLWKLD(wkld); end;");
    step.dropBinds = {workload(w)};
    return step;
}

// Task and workload made afresh and linked; a missing old link is no failure.
QList<Step> createAndLink(const QString& t, const QString& w)
{
    // Queued after both objects are created, so a failure here is normally just the absence of a
    // link.
    Step unlink = statement(QStringLiteral("begin DBMS_ADVISOR.DELETE_SQLWKLD_REF(:task_name, :workload_name); end;"),
                            {task(t), workload(w)});
    unlink.ignoreFailure = true;
    // The order is fixed: the link names both the task and the workload, so both must exist before
    // ADD_SQLWKLD_REF. CREATE_SQLWKLD takes its name as an IN OUT argument, hence the local
    // variable in the block. That variable holds 30 bytes, so a longer workload name fails at the
    // declaration and ends the run there.
    return {statement(QStringLiteral("begin DBMS_ADVISOR.CREATE_TASK(advisor_name => DBMS_ADVISOR.SQLACCESS_ADVISOR,"
                                     " task_name => :task_name); end;"),
                      {task(t)}),
            statement(QStringLiteral("declare wkld varchar2(30) := :workload_name; begin DBMS_ADVISOR.CREATE_SQLWKLD(wkld); end;"),
                      {workload(w)}),
            unlink,
            statement(QStringLiteral("begin DBMS_ADVISOR.ADD_SQLWKLD_REF(:task_name, :workload_name); end;"),
                      {task(t), workload(w)})};
}

// Switches the table filter of the workload off, so statements are imported whatever tables they
// touch. The Schema SQL run sets the same parameter to a pattern instead.
Step tableListUnused(const QString& w)
{
    return statement(QStringLiteral("begin DBMS_ADVISOR.SET_SQLWKLD_PARAMETER(:workload_name, 'VALID_TABLE_LIST',"
                                    " DBMS_ADVISOR.ADVISOR_UNUSED); end;"),
                     {workload(w)});
}

// Needed only by the runs that build a workload. QUICK_TUNE and TUNE_MVIEW create and execute
// their task in one call, so those runs go straight to the script.
Step executeTask(const QString& t)
{
    return statement(QStringLiteral("begin DBMS_ADVISOR.EXECUTE_TASK(:task_name); end;"), {task(t)});
}

// Has to be the last step of a run, because runSteps queues nothing after a script. The form
// without an owner is enough here, since the task was just created by the connected user.
Step script(const QString& t)
{
    Step step;
    step.kind = Step::Kind::Script;
    step.sql = frmSQLAccessAdvisor::scriptSql(false);
    step.binds = {task(t)};
    return step;
}

// Oracle compares these names as stored, so upper case lets the counts in the USER_ views find
// what an earlier run created: "mytask" is looked up as "MYTASK".
QString textOf(const QLineEdit* box)
{
    return box->text().toUpper();
}

} // namespace

const QString frmSQLAccessAdvisor::versionNotice = QStringLiteral("Advisor functionality is available for Oracle 10g.");

// The controls are built before the two handlers are connected, since both of them use m_execute.
frmSQLAccessAdvisor::frmSQLAccessAdvisor(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmSQLAccessAdvisor"));
    setWindowTitle(QStringLiteral("SQL Access Advisor"));
    buildControls();
    // A run is started only from an idle window; Stop ends a run.
    connect(this, &MonitorWindow::loadStarted, this, [this] { m_execute->setEnabled(false); });
    connect(this, &MonitorWindow::loadFinished, this, [this] { m_execute->setEnabled(true); });
}

QString frmSQLAccessAdvisor::scriptSql(bool ofOwner)
{
    // A task picked from another schema's list is that schema's task, not the user's own.
    if (ofOwner)
        return QStringLiteral("select DBMS_ADVISOR.GET_TASK_SCRIPT(:task_name, 'IMPLEMENTATION', NULL, NULL,"
                              " :owner_name) script from dual");
    // With only the name given, the package falls back to its defaults: the implementation script
    // of a task owned by the current user.
    return QStringLiteral("select DBMS_ADVISOR.GET_TASK_SCRIPT(:task_name) script from dual");
}

// Only reads the text boxes and returns a plan, so calling it has no effect on the server. The
// inputs are listed in the order in which execute reports missing ones. The steps are listed in
// the order in which they must run.
frmSQLAccessAdvisor::Run frmSQLAccessAdvisor::runFor(int page) const
{
    Run run;
    switch (page) {
    case QuickTune: {
        // The name is read once, so the delete, the create and the script step of this run are
        // sure to use the same value.
        const QString t = textOf(txtTaskNameQuickTune);
        run.title = QStringLiteral("Tavik SQL Quick Tune Advisor Message");
        run.inputs = {{t, taskMissing}, {txtQuickTuneSQL->text(), QStringLiteral("Enter SQL to tune")}};
        // Three steps: drop the old task, tune, fetch the script. The input check looks at the
        // text as typed, while the bind carries it with its line ends converted.
        run.steps = {dropTaskIfExists(t),
                     statement(QStringLiteral("begin DBMS_ADVISOR.QUICK_TUNE(advisor_name =>"
                                              " DBMS_ADVISOR.SQLACCESS_ADVISOR, task_name => :task_name, attr1 =>"
                                              " :sql_text); end;"),
                               {task(t), {QStringLiteral("sql_text"), monitors::toLfLineEnds(txtQuickTuneSQL->text())}}),
                     script(t)};
        break;
    }
    case CachedSql: {
        const QString t = textOf(txtTaskNameCachedSQL);
        const QString w = textOf(txtWkldNameCachedSQL);
        run.title = QStringLiteral("Tavik Cached SQL Advisor Message");
        run.inputs = {{t, taskMissing}, {w, workloadMissing}};
        // The drops stand first so that createAndLink meets neither name in use. With its four
        // steps and the four below, this run has ten.
        run.steps = {dropTaskIfExists(t), dropWorkloadIfExists(w)};
        run.steps += createAndLink(t, w);
        // The filter is set before the import so that it is in force while statements are
        // collected. The saved and failed variables are there because the procedure returns its
        // row counts through OUT arguments; the block does not pass them back.
        run.steps += {tableListUnused(w),
                      statement(QStringLiteral("declare saved number; failed number; begin"
                                               " DBMS_ADVISOR.IMPORT_SQLWKLD_SQLCACHE(:workload_name, 'REPLACE', 1,"
                                               " saved, failed); end;"),
                                {workload(w)}),
                      executeTask(t), script(t)};
        break;
    }
    case SchemaSql: {
        const QString t = textOf(txtSchemaTaskName);
        const QString w = textOf(txtSchemaWkldName);
        const QString s = textOf(txtSchemaName);
        run.title = QStringLiteral("Tavik Schema SQL Advisor Message");
        run.inputs = {{t, taskMissing},
                      {w, workloadMissing},
                      {s, QStringLiteral("Schema Name is Missing.  Please enter the schema name.")}};
        run.steps = {dropTaskIfExists(t), dropWorkloadIfExists(w)};
        run.steps += createAndLink(t, w);
        // The filter limits the workload to tables of one schema: typing scott gives SCOTT.% as
        // the bound value. It has to be set before the import that follows.
        run.steps += {statement(QStringLiteral("begin DBMS_ADVISOR.SET_SQLWKLD_PARAMETER(:workload_name,"
                                               " 'VALID_TABLE_LIST', :table_list); end;"),
                                {workload(w), {QStringLiteral("table_list"), s + QStringLiteral(".%")}}),
                      statement(QStringLiteral("declare saved number; failed number; begin"
                                               " DBMS_ADVISOR.IMPORT_SQLWKLD_SCHEMA(:workload_name, 'REPLACE', 1,"
                                               " saved, failed); end;"),
                                {workload(w)}),
                      executeTask(t), script(t)};
        break;
    }
    case UserTable: {
        const QString t = textOf(txtTableTaskName);
        const QString w = textOf(txtTableWkldName);
        const QString s = textOf(txtTableSchemaName);
        const QString n = textOf(txtTableTableName);
        run.title = QStringLiteral("Tavik Specified Table SQL Advisor Message");
        run.inputs = {{t, taskMissing},
                      {w, workloadMissing},
                      {s, QStringLiteral("Schema Name is Missing.  Please enter a schema name.")},
                      {n, QStringLiteral("Table Name is Missing.  Please enter the workload table name.")}};
        run.steps = {dropTaskIfExists(t), dropWorkloadIfExists(w)};
        run.steps += createAndLink(t, w);
        // Here the schema and table name the place the workload statements are read from. They are
        // not a filter on the tables those statements use, which is why the table list is still
        // marked unused.
        run.steps += {tableListUnused(w),
                      statement(QStringLiteral("declare saved number; failed number; begin"
                                               " DBMS_ADVISOR.IMPORT_SQLWKLD_USER(:workload_name, 'REPLACE',"
                                               " :owner_name, :table_name, saved, failed); end;"),
                                {workload(w), {QStringLiteral("owner_name"), s}, {QStringLiteral("table_name"), n}}),
                      executeTask(t), script(t)};
        break;
    }
    case TuneMView: {
        const QString t = textOf(txtTuneMVTaskName);
        run.title = QStringLiteral("Tavik Tune MV Advisor Message");
        run.inputs = {{t, taskMissing}, {txtTuneMV->text(), QStringLiteral("Enter Materialized View SQL to tune")}};
        // TUNE_MVIEW takes the task name as an IN OUT argument, so the bind is first copied into a
        // local variable. That variable holds 30 bytes, so a longer name makes the block fail
        // before the call.
        run.steps = {dropTaskIfExists(t),
                     statement(QStringLiteral("declare task varchar2(30) := :task_name; begin"
                                              " DBMS_ADVISOR.TUNE_MVIEW(task, :mv_definition); end;"),
                               {task(t), {QStringLiteral("mv_definition"), monitors::toLfLineEnds(txtTuneMV->text())}}),
                     script(t)};
        break;
    }
    // The recommendations tab has no run of its own. It yields a Run with no inputs and no steps,
    // which runSteps would finish at once.
    default:
        break;
    }
    return run;
}

void frmSQLAccessAdvisor::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // The empty entry takes place 2, which is why ButtonClick knows Execute as 1 and Close as 3.
    Toolbar1 = makeToolbar("Toolbar1", {QStringLiteral("Execute"), QString(), QStringLiteral("Close")});
    m_execute = Toolbar1->actions().constFirst();
    layout->addWidget(Toolbar1);
    m_split = new monitors::BoundedSplitter(Qt::Vertical, advisorSplit, this);
    layout->addWidget(m_split, 1);
    tbSQLAccess = named(new QTabWidget(m_split), "tbSQLAccess");
    // buildPage stores each new box in the member whose address is passed here. runFor depends on
    // those members, so a box has to be listed on its page before runFor may read it.
    tbSQLAccess->addTab(buildPage("frameQuickTune", {{"txtTaskNameQuickTune", &txtTaskNameQuickTune}}, &txtQuickTuneSQL,
                                  "txtQuickTuneSQL", QStringLiteral("Tune SQL")),
                        QStringLiteral("Quick Tune"));
    tbSQLAccess->addTab(buildPage("frameCachedSQL", {{"txtTaskNameCachedSQL", &txtTaskNameCachedSQL},
                                                     {"txtWkldNameCachedSQL", &txtWkldNameCachedSQL}}),
                        QStringLiteral("Cached SQL"));
    tbSQLAccess->addTab(buildPage("frameSchemaSQL", {{"txtSchemaTaskName", &txtSchemaTaskName},
                                                     {"txtSchemaWkldName", &txtSchemaWkldName},
                                                     {"txtSchemaName", &txtSchemaName}}),
                        QStringLiteral("Schema SQL"));
    tbSQLAccess->addTab(buildPage("frameTableSQL", {{"txtTableTaskName", &txtTableTaskName},
                                                    {"txtTableWkldName", &txtTableWkldName},
                                                    {"txtTableSchemaName", &txtTableSchemaName},
                                                    {"txtTableTableName", &txtTableTableName}}),
                        QStringLiteral("User Specified Table"));
    tbSQLAccess->addTab(buildPage("frameTuneMV", {{"txtTuneMVTaskName", &txtTuneMVTaskName}}, &txtTuneMV, "txtTuneMV",
                                  QStringLiteral("MV Definition")),
                        QStringLiteral("Tune Materialized View"));

    auto* recommendations = new QWidget(tbSQLAccess);
    auto* form = new QFormLayout(recommendations);
    cmbSchema = named(new QComboBox(recommendations), "cmbSchema");
    // An editable box accepts text that is not in its list, so refreshScreen can set the user's
    // own schema even when the schema query failed.
    cmbSchema->setEditable(true);
    cmbTaskName = named(new QComboBox(recommendations), "cmbTaskName");
    form->addRow(QStringLiteral("Select Schema"), cmbSchema);
    form->addRow(QStringLiteral("Select Task"), cmbTaskName);
    tbSQLAccess->addTab(recommendations, QStringLiteral("Display Recommendations"));
    // Only an item picked from a list reloads; typed text waits for a pick.
    connect(cmbSchema, &QComboBox::activated, this, [this] { on_cmbSchema_activated(); });
    // Qt emits activated for a user's choice only, so clearing and refilling the boxes from code
    // starts no further load.
    connect(cmbTaskName, &QComboBox::activated, this, [this] { on_cmbTaskName_activated(); });

    frameAdvisor = named(new QGroupBox(QStringLiteral("Advisor Recommendations"), m_split), "frameAdvisor");
    auto* frameLayout = new QVBoxLayout(frameAdvisor);
    txtRec = named(new platform::CodeEditor(frameAdvisor), "txtRec");
    txtRec->setReadOnly(true);
    frameLayout->addWidget(txtRec);
    // The order of these two calls puts the tabs above the script pane.
    m_split->addWidget(tbSQLAccess);
    m_split->addWidget(frameAdvisor);
    resize(1000, 760);
}

// Builds one tab from a list of box names and member addresses, plus an optional SQL pane. The
// caller must pass one to four boxes, because their number selects the row of captions. The
// returned frame is handed to the tab widget.
QWidget* frmSQLAccessAdvisor::buildPage(const char* frameName, const QList<std::pair<const char*, QLineEdit**>>& boxes,
                                        platform::CodeEditor** pane, const char* paneName, const QString& paneLabel)
{
    static const QStringList labels[] = {
        {QStringLiteral("Task Name")},
        {QStringLiteral("Task Name"), QStringLiteral("Workload Name")},
        {QStringLiteral("Task Name"), QStringLiteral("Workload Name"), QStringLiteral("Schema Name")},
        {QStringLiteral("Task Name"), QStringLiteral("Workload Name"), QStringLiteral("Schema Name"),
         QStringLiteral("Table Name")},
    };
    auto* frame = named(new QGroupBox(tbSQLAccess), frameName);
    auto* form = new QFormLayout(frame);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        *boxes[i].second = named(new QLineEdit(frame), boxes[i].first);
        // Captions follow the number of boxes: two boxes use labels[1], which gives Task Name and
        // Workload Name. The boxes must therefore be listed in the order task, workload, schema,
        // table.
        form->addRow(labels[boxes.size() - 1][i], *boxes[i].second);
    }
    if (pane) {
        *pane = named(new platform::CodeEditor(frame), paneName);
        form->addRow(paneLabel, *pane);
    }
    return frame;
}

void frmSQLAccessAdvisor::refreshScreen()
{
    // A missing connection gives the same notice as major version 9 or lower; version 10 gives
    // none. The notice does not end the method, and the load below is still requested.
    if (!connection() || connection()->majorVersion() <= 9)
        platform::ui::msgBox(this, versionNotice, platform::ui::Buttons::Ok, platform::ui::Icon::Information,
                             QStringLiteral("Tavik Advisor"));
    runLoad([this] {
        loadSchemaList();
        // Queued behind the schema query, because that query's callback clears the box and would
        // wipe a name set earlier. loadTaskList then reads the schema from the box, so the name
        // must be set before it is called.
        queueStep([this] {
            cmbSchema->setCurrentText(userName().toUpper());
            loadTaskList();
        });
    });
}

void frmSQLAccessAdvisor::ButtonClick(int index)
{
    if (index == 1)
        execute();
    else if (index == 3)
        close();
}

void frmSQLAccessAdvisor::execute()
{
    // The recommendations tab has nothing to execute, and a second run must not start while a load
    // is under way.
    if (tbSQLAccess->currentIndex() == Recommendations || isLoading())
        return;
    // The plan is a snapshot of the boxes, so typing during the run does not change the statements
    // still to come.
    const Run run = runFor(tbSQLAccess->currentIndex());
    // Every input is checked before anything is dropped.
    for (const auto& [text, message] : run.inputs) {
        // Stops at the first empty input, so the user sees one message at a time. With both names
        // empty on the Cached SQL tab, only the task message appears.
        if (text.isEmpty()) {
            platform::ui::msgBox(this, message, platform::ui::Buttons::Ok, platform::ui::Icon::Information, run.title);
            return;
        }
    }
    // The advisor's procedures commit the session's transaction.
    if (!Module1::confirmPendingWork(connection(), QStringLiteral("the advisor run"), this))
        return;
    // The steps run from callbacks after this method has returned, when the local run is gone. The
    // shared list is kept alive by the callbacks that hold it.
    auto steps = std::make_shared<const QList<Step>>(run.steps);
    runLoad(m_execute, [this, steps] { runSteps(steps, 0); });
}

// Runs the steps one after the other; the first failure (an ignored one aside) ends the run.
void frmSQLAccessAdvisor::runSteps(std::shared_ptr<const QList<Step>> steps, qsizetype index)
{
    // Ends a list whose last step is not a script, and an empty list at index 0.
    if (index >= steps->size())
        return;
    // A reference into the shared list. It stays valid in the callbacks below because next and
    // fail each hold a copy of the shared pointer; without those copies it would dangle.
    const Step& step = (*steps)[index];
    auto next = [this, steps, index] { runSteps(steps, index + 1); };
    // An ignored failure goes on exactly as a success would. Any other failure shows the error and
    // queues nothing more. What earlier steps created stays on the server until a later run with
    // the same names drops it.
    auto fail = [this, steps, index](const db::Error& error) {
        if ((*steps)[index].ignoreFailure)
            runSteps(steps, index + 1);
        else
            showErrorBox(error);
    };
    switch (step.kind) {
    case Step::Kind::Statement:
        queueStatement(step.sql, step.binds, next, fail);
        break;
    case Step::Kind::DropIfCounted:
        queueQuery(
            step.sql, step.binds,
            [this, &step, next, fail](const db::Recordset& rs) {
                // A count of 0 goes straight to the next step. A higher count queues the delete
                // first, and the next step then waits for the delete to succeed.
                if (rs.rowCount() > 0 && rs.value(0, 0).toLongLong() > 0)
                    queueStatement(step.dropSql, step.dropBinds, next, fail);
                else
                    next();
            },
            fail);
        break;
    // The chain stops here, as neither next nor a further index is used. A step placed after a
    // script would not run.
    case Step::Kind::Script:
        queueQuery(
            step.sql, step.binds,
            [this](const db::Recordset& rs) {
                if (rs.rowCount() > 0)
                    txtRec->setText(Module1::valueText(rs.value(0, 0)));
            },
            fail);
        break;
    }
}

void frmSQLAccessAdvisor::loadSchemaList()
{
    queueQuery(
        QStringLiteral("SELECT username from all_users order by 1 asc"), {},
        [this](const db::Recordset& rs) {
            // The list is cleared only once the new rows have arrived, so a failed query leaves
            // the old entries in place.
            cmbSchema->clear();
            for (qsizetype row = 0; row < rs.rowCount(); ++row)
                cmbSchema->addItem(Module1::valueText(rs.value(row, 0)));
        },
        [this](const db::Error& error) { showErrorBox(error); });
}

void frmSQLAccessAdvisor::loadTaskList()
{
    const QString owner = cmbSchema->currentText();
    // An exact comparison with the upper-case user name. The user's own tasks come from a view
    // open to any user, while another schema's tasks need access to the DBA_ view.
    const bool own = owner == userName().toUpper();
    queueQuery(
        own ? QStringLiteral("select task_name from user_advisor_tasks order by 1 asc")
            : QStringLiteral("select task_name from dba_advisor_tasks where owner = :owner order by 1 asc"),
        own ? Module1::BindValues{} : Module1::BindValues{{QStringLiteral("owner"), owner}},
        [this](const db::Recordset& rs) {
            // Filling an empty box selects its first task but does not emit activated, so no
            // script is fetched until the user picks one.
            cmbTaskName->clear();
            for (qsizetype row = 0; row < rs.rowCount(); ++row)
                cmbTaskName->addItem(Module1::valueText(rs.value(row, 0)));
        },
        [this](const db::Error& error) { showErrorBox(error); });
}

// Passes the owner even for the user's own tasks, so one statement serves both cases.
void frmSQLAccessAdvisor::showTaskScript(const QString& taskName, const QString& owner)
{
    queueQuery(
        scriptSql(true), {task(taskName), {QStringLiteral("owner_name"), owner}},
        [this](const db::Recordset& rs) {
            if (rs.rowCount() > 0)
                txtRec->setText(Module1::valueText(rs.value(0, 0)));
        },
        [this](const db::Error& error) { showErrorBox(error); });
}

void frmSQLAccessAdvisor::on_cmbSchema_activated()
{
    runLoad(cmbTaskName, [this] { loadTaskList(); });
}

void frmSQLAccessAdvisor::on_cmbTaskName_activated()
{
    // Both values are copied at the moment of the pick, so a later change in the boxes cannot pair
    // the task with another owner.
    const QString taskName = cmbTaskName->currentText();
    const QString owner = cmbSchema->currentText();
    runLoad(txtRec, [this, taskName, owner] { showTaskScript(taskName, owner); });
}
