// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmSessions.h"

#include "core/ExcelExport.h"
#include "monitors/CurrentRow.h"
#include "monitors/SessionPlanPane.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"
#include "widgets/RecordsetChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

using widgets::named;

namespace {

// Shows the database sessions in a list and, below it, tabs with details of the selected one.
// displaySessions builds the list query from the filter controls and refills the list. When the
// current row moves, its SID and serial number go into m_session, and loadDetailTab starts a load
// in which queueDetailTab queues the queries of the open tab. The session loaders read m_session
// without checking it, so they must be reached through queueDetailTab, which does. The static
// functions ending in Sql only build query text and take the SID as an integer.
constexpr monitors::BoundedSplitter::Bounds sessionSplit{0.05, 0.825, 0.5};
// These are positions in the select list of sessionQuery, counted from 0: status 0, serial# 1,
// spid 2, pid 3, SID 4. Reordering that list means changing them too, since the kill statement
// gets its target from these cells.
constexpr int sidColumn = 4;
constexpr int serialColumn = 1;
const QString filterBind = QStringLiteral("filter_value");
const QString executingText = QStringLiteral("Executing query ...");

// Widens one SID to all sessions that share its audit session id, the given one included, so that
// work done by its parallel query processes is counted with it. The text starts with the bare
// column name so that a caller can put a table alias in front, as the CPU subquery below does.
QString sessionSet(qint32 sid)
{
    return QStringLiteral("sid in (select b.sid from v$session a,v$session b where a.sid = ") + QString::number(sid)
           + QStringLiteral("  and a.audsid = b.audsid)");
}

// The per-class wait sums of the session set, in hundredths of a second.
QString waitClassSums(qint32 sid)
{
    // Each class is picked by event name or name prefix. The PX and SQL*Net prefixes also catch an
    // idle event, which is subtracted again: 540 of PX waits with 500 of PX Idle Wait leaves 40.
    // The total leaves out the same two idle events, so that the classes can be taken from it.
    // Both subqueries are aggregates without grouping and return one row each, even when no event
    // matches, so joining them without a condition still gives one row.
    return QStringLiteral(
               "  from (select SUM(DECODE(SUBSTR(event,1,2),'PX',time_waited,0))-SUM(DECODE(event,'PX Idle Wait',time_waited,0)) parallel, "
               "                SUM(DECODE(event,'db file parallel write',time_waited,'db file single write',time_waited,0)) filewrite, "
               "               SUM(DECODE(event,'write complete waits',time_waited,NULL)) writecomplete, "
               "               SUM(DECODE(event,'db file parallel read',time_waited,'db file sequential read',time_waited,0)) fileread, "
               "                SUM(DECODE(event,'db file scattered read',time_waited,0)) singleread, "
               "                SUM(DECODE(SUBSTR(event,1,12),'control file',time_waited,0)) control, "
               "               SUM(DECODE(SUBSTR(event,1,11),'direct path',time_waited,0)) direct, "
               "                SUM(DECODE(SUBSTR(event,1,3),'log',time_waited,0)) log, "
               "                SUM(DECODE(SUBSTR(event,1,7),'SQL*Net',time_waited,0))-SUM(DECODE(event,'SQL*Net message from client',time_waited,0)) net, "
               "             SUM(DECODE(event,'PX Idle Wait',0,'SQL*Net message from client',0,time_waited)) total "
               "           from v$session_event where ")
           + sessionSet(sid)
           + QStringLiteral("), "
                            "        (select sum(a.value) cpu from v$sesstat a, v$statname n "
                            "          where a.statistic# = n.statistic# and n.name = 'CPU used by this session' and a.")
           + sessionSet(sid) + QStringLiteral(") ");
}

} // namespace

frmSessions::frmSessions(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmSessions"));
    setWindowTitle(QStringLiteral("Session Details"));
    buildControls();
}

QStringList frmSessions::filterColumns()
{
    return {QStringLiteral("Osuser"), QStringLiteral("Program"), QStringLiteral("sid"), QStringLiteral("Status"),
            QStringLiteral("Terminal"), QStringLiteral("Type"), QStringLiteral("username")};
}

// Builds the list query in layers: the joined views, an optional filter on one column, and an
// optional outer select that drops background processes. The filter applies only when both column
// and value are given, and it compares whole values. Column status with value active gives WHERE
// upper("STATUS") = upper(:filter_value), with active as the bind. Throws when the column is not
// one of filterColumns.
frmSessions::Query frmSessions::sessionQuery(const QString& column, const QString& value, bool hideBackground)
{
    Query query;
    query.sql = QStringLiteral(" SELECT * FROM ( "
                               "SELECT   /*+ RULE */ "
                               " s.status Status, s.serial# Serial_No, p.spid, p.pid, si.SID, s.audsid, s.TYPE Type, "
                               " s.username , s.osuser , s.server Server, "
                               " s.machine Machine, s.module Module, s.client_info Client_Info, "
                               " s.terminal Terminal, s.program Program, "
                               " p.program OS_Program , s.logon_time , "
                               " lockwait , si.physical_reads Physical_Reads , "
                               " si.block_gets Block_Gets, si.consistent_gets Consistent_Gets, "
                               " si.block_changes Block_Changes, "
                               " si.consistent_changes Consistent_Changes, s.process Process "
                               " FROM v$session s, v$process p, SYS.v_$sess_io si "
                               " WHERE s.paddr = p.addr(+) AND si.SID(+) = s.SID ORDER BY status asc"
                               " ) ");
    if (!column.isEmpty() && !value.isEmpty()) {
        const QStringList columns = filterColumns();
        const auto entry = std::find_if(columns.begin(), columns.end(), [&column](const QString& c) {
            return c.compare(column, Qt::CaseInsensitive) == 0;
        });
        // A column name cannot be a bind variable, so it has to go into the SQL text. Only the
        // entry found in the list is used there, never the typed text. It is upper-cased because
        // Oracle stores unquoted aliases that way and the quoted name must match exactly.
        if (entry == columns.end())
            throw std::invalid_argument("Pick the filter column from the list.");
        // Both sides upper-cased, so a value typed in lower case still matches.
        query.sql += QStringLiteral("WHERE upper(\"") + entry->toUpper() + QStringLiteral("\") = upper(:") + filterBind
                     + QLatin1Char(')');
        query.binds.append({filterBind, value});
    }
    // Wrapping the whole query again lets this condition stand alone, whether or not the filter
    // has already added a WHERE.
    if (hideBackground)
        query.sql = QStringLiteral(" SELECT * FROM ( ") + query.sql + QStringLiteral(" ) Where upper(Type) <> 'BACKGROUND' ");
    return query;
}

QString frmSessions::longOpsSql(qint32 sid)
{
    // The decode turns a total of zero into null, which makes the percentage null instead of
    // raising a division error. With 50 of 200 units done the result is 25.
    return QStringLiteral("select round((sofar/decode(totalwork,0,null,totalwork))*100,2) perc_comp, vl.message, vl.target,"
                          " vl.target_desc from v$session_longops vl where vl.sid = ")
           + QString::number(sid) + QStringLiteral(" order by perc_comp asc ");
}

QString frmSessions::openCursorsSql(qint32 sid)
{
    return QStringLiteral("SELECT sql_text from v$open_cursor where sid = ") + QString::number(sid);
}

QString frmSessions::currentWaitSql(qint32 sid)
{
    // Gives no row while the session is not waiting; loadCurrentWait then leaves its two fields
    // blank.
    return QStringLiteral("SELECT Event,seconds_in_wait wait_time_sec from v$session_wait where trim(state) = 'WAITING'"
                          " and sid = ")
           + QString::number(sid);
}

QString frmSessions::waitClassGridSql(qint32 sid)
{
    // Multiplying by 10 turns hundredths of a second into milliseconds. Other is what the named
    // classes leave of the total: 900 in all with 40 parallel, 60 net and nothing else gives 800,
    // shown as 8000. The nvl calls keep one null class from making the whole difference null. CPU
    // is not subtracted because the total holds waits only.
    return QStringLiteral(" select sysdate, cpu*10 CPU, parallel*10 Parallel_Execution, filewrite*10 DB_File_Write,"
                          " writecomplete*10 Write_Complete, "
                          "  fileread*10 DB_File_Read,  singleread*10 DB_Single_File_Read, control*10 Control_File_IO, "
                          "  direct*10 Direct_IO, log*10 Log_file, net*10 SQL_Net, "
                          " (total - nvl(parallel,0) - nvl(filewrite,0) - nvl(writecomplete,0) - nvl(fileread,0)"
                          " - nvl(singleread,0) - nvl(control,0) - nvl(direct,0) - nvl(log,0) - nvl(net,0))*10 Other ")
           + waitClassSums(sid);
}

QString frmSessions::waitClassChartSql(qint32 sid)
{
    // Takes the same sums as the grid but without the date and Other, and turns nulls into zeros
    // so that each slice has a number.
    return QStringLiteral(" select nvl(cpu,0)*10 CPU, nvl(parallel,0)*10 Parallel_Execution, nvl(filewrite,0)*10 DB_File_Write,"
                          " nvl(writecomplete,0)*10 Write_Complete, "
                          "  nvl(fileread,0)*10 DB_File_Read,  nvl(singleread,0)*10 DB_Single_File_Read,"
                          " nvl(control,0)*10 Control_File_IO, "
                          "  nvl(direct,0)*10 Direct_IO, nvl(log,0)*10 Log_file, nvl(net,0)*10 SQL_Net ")
           + waitClassSums(sid);
}

QString frmSessions::sessionIoGridSql(qint32 sid)
{
    // The sums run over the whole session set and not just the selected session. The date column
    // gives the time of the reading and is left out of the chart's version.
    return QStringLiteral(" select sysdate, sum(block_gets) Block_gets,  sum(consistent_gets) Consistent_gets,"
                          " sum(physical_reads) Physical_reads, sum(block_changes) Block_changes,"
                          " sum(consistent_changes) Consistent_changes from v$sess_io where ")
           + sessionSet(sid) + QLatin1Char(' ');
}

QString frmSessions::sessionIoChartSql(qint32 sid)
{
    return QStringLiteral(" select sum(block_gets) Block_gets,  sum(consistent_gets) Consistent_gets,"
                          " sum(physical_reads) Physical_reads, sum(block_changes) Block_changes,"
                          " sum(consistent_changes) Consistent_changes from v$sess_io where ")
           + sessionSet(sid) + QLatin1Char(' ');
}

QString frmSessions::sessionStatsSql(qint32 sid)
{
    return QStringLiteral(" SELECT b.Name,a.Statistic#,a.Value FROM V$SesStat a,V$StatName b WHERE a.SID = ")
           + QString::number(sid) + QStringLiteral(" AND a.statistic# = b.statistic# ");
}

// Lists who holds the locks this session is asking for. Alias e is the session's own pending
// request, with request not 0, and a is a held lock, with lmode not 0, on the same id1 and id2.
// The joined object comes from the holder's locked objects, and the exists clause demands that
// another session with the same lock has that object locked too. CTIME is in seconds, so dividing
// by 3600 and 24 gives days to take from SYSDATE: 43200 gives the time half a day ago.
QString frmSessions::sessionLocksSql(qint32 sid)
{
    return QStringLiteral(
               "select /*+ RULE */ b.sid, b.schemaname,b.osuser,b.program,decode(a.type,'MR', 'Media Recovery','RT',"
               " 'Redo Thread', 'UN', 'User Name','TX', 'Transaction', "
               " 'TM', 'DML', 'UL', 'PL/SQL User Lock', 'DX', 'Distributed Xaction', 'CF', 'Control File', 'IS',"
               " 'Instance State', 'FS', 'File Set', 'IR', 'Instance Recovery', "
               " 'ST', 'Disk Space Transaction','TS', 'Temp Segment','IV', 'Library Cache Invalidation','LS',"
               " 'Log Start or Switch','RW', 'Row Wait','SQ', 'Sequence Number', "
               " 'TE', 'Extend Table','TT', 'Temp Table','Internal ('||a.type||')') Lock_Type, "
               " DECODE(a.lmode,0,'None',1,'Null',2,'Row-S',3,'Row-X',4,'Share',5,'S/Row-X',6,'Exclusive',"
               "TO_CHAR(a.lmode)) lock_mode, "
               " DECODE(e.request,0,'None',1,'Null',2,'Row-S',3,'Row-X',4,'Share',5,'S/Row-X',6,'Exclusive',"
               "TO_CHAR(e.request)) request, "
               " d.object_name, TO_CHAR(SYSDATE-a.CTIME/3600/24) lock_time_days  from v$lock a, v$session b,"
               "v$locked_object c,sys.all_objects d,v$lock e "
               " Where A.sid = b.sid and a.lmode != 0  and c.session_id = a.sid  and c.object_id = d.object_id and"
               " exists (select 'X' from v$locked_object bb, v$lock cc Where bb.session_id = cc.sid "
               " and cc.sid != a.sid and cc.id1 = a.id1 and cc.id2 = a.id2 and bb.object_id = c.object_id) "
               " and a.id1 = e.id1 and a.id2 = e.id2 and e.sid = ")
           + QString::number(sid) + QStringLiteral("  and e.lmode != e.request  and e.request != 0 ");
}

QString frmSessions::statusChartSql()
{
    // The overview queries take no argument: they count across the whole database, whatever the
    // list's filter says.
    return QStringLiteral("SELECT   /*+ RULE */  s.status, count(*) cnt FROM v$session s, v$process p, SYS.v_$sess_io si "
                          " WHERE s.paddr = p.addr(+) AND si.SID(+) = s.SID group by s.status order by s.status");
}

QString frmSessions::userChartSql()
{
    // Sessions without a user name, such as background processes, are left out, so these bars can
    // add up to less than the status chart.
    return QStringLiteral("SELECT   /*+ RULE */  lower(s.username) username, count(*) cnt FROM v$session s, v$process p,"
                          " SYS.v_$sess_io si "
                          " WHERE s.paddr = p.addr(+) AND si.SID(+) = s.SID and s.username is not null group by"
                          " s.username order by s.username");
}

QString frmSessions::osUserChartSql()
{
    return QStringLiteral("SELECT   /*+ RULE */  lower(s.osuser) osuser, count(*) cnt FROM v$session s, v$process p,"
                          " SYS.v_$sess_io si "
                          " WHERE s.paddr = p.addr(+) AND si.SID(+) = s.SID and s.osuser is not null group by s.osuser"
                          " order by s.osuser");
}

void frmSessions::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // The position in this list, counted from 1 with the blank entry included, is the index that
    // ButtonClick switches on: Export to Excel is 5 and Close is 7.
    tbrSessions = makeToolbar("tbrSessions", {QStringLiteral("Refresh"), QStringLiteral("Kill the selected session"),
                                              QStringLiteral("Full screen"), QStringLiteral("Split screen"),
                                              QStringLiteral("Export to Excel"), QString(), QStringLiteral("Close")});
    // The toolbar keeps all its buttons in view, Stop and Close included.
    tbrSessions->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    top->addWidget(tbrSessions);
    Label2 = named(new QLabel(QStringLiteral("Filter"), this), "Label2");
    cmbFilter = named(new QComboBox(this), "cmbFilter");
    cmbFilter->setEditable(true);
    cmbFilter->addItems(filterColumns());
    // Adding items to an empty combo box selects the first one. Clearing both the index and the
    // text makes the window start with no filter column, so the first load lists sessions
    // unfiltered.
    cmbFilter->setCurrentIndex(-1);
    cmbFilter->setEditText({});
    Label1 = named(new QLabel(QStringLiteral("="), this), "Label1");
    txtValue = named(new QLineEdit(this), "txtValue");
    chkBKGProcess = named(new QCheckBox(QStringLiteral("Hide Background Processes"), this), "chkBKGProcess");
    chkBKGProcess->setChecked(true);
    lblExec = named(new QLabel(this), "lblExec");
    lblExec->setStyleSheet(QStringLiteral("color: red;"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, cmbFilter, Label1, txtValue, chkBKGProcess, lblExec})
        top->addWidget(w);
    top->addStretch(1);
    layout->addLayout(top);

    m_splitter = named(new monitors::BoundedSplitter(Qt::Vertical, sessionSplit, this), "splitSessions");
    msfgSession = makeGrid(m_splitter, "msfgSession");
    msfgSession->setSelectionBehavior(QAbstractItemView::SelectRows); // a row is a session
    tbDetail = named(new QTabWidget(m_splitter), "tbDetail");
    m_splitter->addWidget(msfgSession);
    m_splitter->addWidget(tbDetail);
    layout->addWidget(m_splitter, 1);

    msfgSessionDetail = makeGrid(tbDetail, "msfgSessionDetail");
    // queueDetailTab and loadDetailTab compare the current tab index with the Tab constants, so
    // the order of the addTab calls from here on must agree with them.
    tbDetail->addTab(msfgSessionDetail, QStringLiteral("Session Details"));
    txtCurrSql = named(new platform::CodeEditor(tbDetail), "txtCurrSql");
    txtCurrSql->setReadOnly(true);
    tbDetail->addTab(txtCurrSql, QStringLiteral("SQL"));
    m_plan = new monitors::SessionPlanPane(tbDetail);
    tbDetail->addTab(m_plan, QStringLiteral("Explain Plan"));

    auto* graphics = new QWidget(tbDetail);
    auto* graphicsLayout = new QGridLayout(graphics);
    const std::pair<const char*, const char*> overview[] = {
        {"chtActiveSes", "Session Status"}, {"chtUserSes", "Oracle User Sessions"}, {"chtOSSes", "OS User Sessions"}};
    // Pairs with the overview table by index; each entry is the address of the member that
    // receives the new chart.
    widgets::RecordsetChart** charts[] = {&chtActiveSes, &chtUserSes, &chtOSSes};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(QLatin1String(overview[i].second), graphics);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        caption->setAlignment(Qt::AlignCenter);
        *charts[i] = named(new widgets::RecordsetChart(graphics), overview[i].first);
        (*charts[i])->setLegend(false);
        (*charts[i])->hide();
        graphicsLayout->addWidget(caption, 0, i);
        graphicsLayout->addWidget(*charts[i], 1, i);
        graphicsLayout->setColumnStretch(i, i == 0 ? 3 : 5);
    }
    graphicsLayout->setRowStretch(1, 1);
    tbDetail->addTab(graphics, QStringLiteral("Graphics"));

    msfgOpenCursor = makeGrid(tbDetail, "msfgOpenCursor");
    tbDetail->addTab(msfgOpenCursor, QStringLiteral("Open Cursors"));
    tbDetail->addTab(buildWaitTab(), QStringLiteral("Wait Event"));

    auto* ioTab = new QWidget(tbDetail);
    auto* ioLayout = new QHBoxLayout(ioTab);
    msfgIO = makeGrid(ioTab, "msfgIO");
    chtIO = named(new widgets::RecordsetChart(ioTab), "chtIO");
    chtIO->setLegend(true, Qt::AlignRight);
    chtIO->setCategoryLabel(QStringLiteral("Session I/O Stats"));
    chtIO->hide();
    ioLayout->addWidget(msfgIO, 1);
    ioLayout->addWidget(chtIO, 1);
    tbDetail->addTab(ioTab, QStringLiteral("I/O Stats"));

    lvSesStat = makeListView(tbDetail, "lvSesStat");
    tbDetail->addTab(lvSesStat, QStringLiteral("Session Stat"));
    lvSesLock = makeListView(tbDetail, "lvSesLock");
    tbDetail->addTab(lvSesLock, QStringLiteral("Locks"));

    // A session is identified by SID and serial number together, because Oracle gives the SID of
    // an ended session to new ones.
    m_current = new monitors::CurrentRow(*msfgSession, {sidColumn, serialColumn});
    connect(m_current, &monitors::CurrentRow::moved, this, &frmSessions::on_msfgSession_moved);
    connect(m_current, &monitors::CurrentRow::lost, this, [this] {
        m_session.reset();
        clearDetails();
    });
    // Connected after the tabs are in place: adding the first tab already changes the current
    // index and would start a detail load while the window is still being built.
    connect(tbDetail, &QTabWidget::currentChanged, this, &frmSessions::on_tbDetail_currentChanged);
    // Uses clicked, which only a user's action emits, so setting the box from code does not reload
    // the list.
    connect(chkBKGProcess, &QCheckBox::clicked, this, [this] { displaySessions(); });
    connect(txtValue, &QLineEdit::returnPressed, this, [this] { displaySessions(); });
    resize(1000, 700);
    // Opens maximised inside the main window (the frame that shows it reads this state); set
    // after the size, as resizing takes the state back.
    setWindowState(Qt::WindowMaximized);
}

QWidget* frmSessions::buildWaitTab()
{
    // This box is both the tab's page and the pane that loadCurrentWait passes for its query.
    frameSesWait = named(new QGroupBox(tbDetail), "frameSesWait");
    auto* grid = new QGridLayout(frameSesWait);
    txtWaitEvent = named(new QLineEdit(frameSesWait), "txtWaitEvent");
    txtWaitTime = named(new QLineEdit(frameSesWait), "txtWaitTime");
    txtWaitEvent->setReadOnly(true);
    txtWaitTime->setReadOnly(true);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Current Wait Event"), frameSesWait));
    line->addWidget(txtWaitEvent, 3);
    line->addWidget(new QLabel(QStringLiteral("Wait Time"), frameSesWait));
    line->addWidget(txtWaitTime, 1);
    msfgSesWait = makeGrid(frameSesWait, "msfgSesWait");
    chtWaitEvent = named(new widgets::RecordsetChart(frameSesWait), "chtWaitEvent");
    chtWaitEvent->setChartType(widgets::RecordsetChart::Type::Pie);
    chtWaitEvent->setLegend(true, Qt::AlignRight);
    chtWaitEvent->setCategoryLabel(QStringLiteral("Session Wait Event"));
    chtWaitEvent->hide();
    grid->addLayout(line, 0, 0);
    grid->addWidget(msfgSesWait, 1, 0);
    grid->addWidget(chtWaitEvent, 0, 1, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return frameSesWait;
}

void frmSessions::loadWindow()
{
    displaySessions();
}

void frmSessions::displaySessions()
{
    runLoad(msfgSession, [this] { queueSessions(); });
}

// Kept apart from displaySessions so that killSelectedSession can queue the list's reload inside
// its own load, behind the kill statement.
void frmSessions::queueSessions()
{
    try {
        // The column name is trimmed because it must match a list entry, while the value is used
        // as typed. If sessionQuery throws, the assignment does not happen and m_query still
        // describes the last accepted list.
        m_query = sessionQuery(cmbFilter->currentText().trimmed(), txtValue->text(), chkBKGProcess->isChecked());
    } catch (const std::exception& e) {
        showErrorBox(e);
        return;
    }
    // The refilled list may hold the sessions in other rows: the current row stays on the
    // session whose details show, and goes with them when that session is gone.
    refillGrid(*m_current, QStringLiteral("v$session"), m_query.sql, m_query.binds);
}

std::optional<monitors::SessionKey> frmSessions::sessionKeyAt(int row) const
{
    return monitors::sessionKeyFrom(msfgSession->textMatrix(row, sidColumn), msfgSession->textMatrix(row, serialColumn));
}

void frmSessions::refreshAfterSwitch()
{
    // A session of the old connection is no row of the new one.
    m_current->clear();
    // The old session is dropped before the reload, since queueSessions tries to keep the current
    // row on it, and a session in the new database could have the same SID and serial number.
    m_session.reset();
    clearDetails();
    displaySessions();
}

// Empties the panes that describe a single session. Clearing the SQL text matters beyond its own
// tab, because showCurrentPlan hands that text on to the plan.
void frmSessions::clearDetails()
{
    for (widgets::FlexGrid* grid : {msfgSessionDetail, msfgOpenCursor, msfgSesWait, msfgIO})
        grid->clear();
    txtCurrSql->setText({});
    m_plan->clear();
    txtWaitEvent->clear();
    txtWaitTime->clear();
    lvSesStat->clearItems();
    lvSesLock->clearItems();
}

void frmSessions::ButtonClick(int index)
{
    switch (index) {
    case 1:
        displaySessions();
        // The tab is fixed at the click, while m_session is read when the load's function runs.
        // Passing false for tabClick refreshes Details and SQL together if either is open; on the
        // plan tab nothing is queued.
        runLoad(tbDetail, [this, tab = tbDetail->currentIndex()] { queueDetailTab(tab, false); });
        break;
    case 2:
        killSelectedSession();
        break;
    case 3:
        toggleFullScreen();
        break;
    case 4:
        msfgSession->show();
        tbDetail->show();
        break;
    case 5:
        // Exports the query last accepted for the list, with its binds, so filter text typed since
        // then has no effect until the list is reloaded.
        Module1::exportSqlToExcel(m_query.sql, connection(), m_query.binds, this);
        break;
    case 7:
        close();
        break;
    default:
        break;
    }
}

// Shows one pane at a time. From the split view the list is visible, so the first press hides it
// and leaves the details; the next press finds it hidden and swaps them, and so on. Button 4
// brings both back.
void frmSessions::toggleFullScreen()
{
    const bool showDetails = msfgSession->isVisible();
    tbDetail->setVisible(showDetails);
    msfgSession->setVisible(!showDetails);
}

void frmSessions::on_msfgSession_moved(int row)
{
    // Set before loadDetailTab, because the loaders build their queries from it.
    m_session = sessionKeyAt(row);
    if (m_session)
        loadDetailTab(false);
    else
        clearDetails(); // a row without a session (the blank row of an empty list)
}

void frmSessions::on_tbDetail_currentChanged(int)
{
    loadDetailTab(true);
}

// The tab is the one shown at the click: a row click and a tab click made while a load runs
// are two requests (the tab's keyed by its page), each loading what its click asked for.
void frmSessions::loadDetailTab(bool tabClick)
{
    const int tab = tbDetail->currentIndex();
    // The plan has a load of its own, started only by a click on its tab, with m_plan as the pane.
    if (tab == TabPlan) {
        if (tabClick)
            showCurrentPlan();
        return;
    }
    const QObject* pane = tabClick ? tbDetail->widget(tab) : tbDetail;
    runLoad(pane, [this, tab, tabClick] { queueDetailTab(tab, tabClick); });
}

void frmSessions::queueDetailTab(int tab, bool tabClick)
{
    // This test is what allows the session loaders to use m_session unchecked. Graphics passes
    // without a session because its queries count all of them. Returning before the label is set
    // also keeps the executing text from staying up when no step is queued to clear it.
    if (tab == TabPlan || (!m_session && tab != TabGraphics))
        return;
    lblExec->setText(executingText);
    switch (tab) {
    case TabDetails:
    case TabSql:
        // A row move with Details or SQL open loads both, so the two tabs describe the same
        // session. A click on one of the tabs loads only that one.
        if (!tabClick || tab == TabDetails)
            loadLongOps();
        if (!tabClick || tab == TabSql)
            loadCurrentSql();
        break;
    case TabGraphics:
        loadOverviewCharts();
        break;
    case TabCursors:
        loadOpenCursors();
        break;
    case TabWait:
        loadCurrentWait();
        loadWaitEventChart();
        break;
    case TabIo:
        loadSessionIoChart();
        break;
    case TabStat:
        loadSessionStats();
        break;
    case TabLocks:
        loadSessionLocks();
        break;
    default:
        break;
    }
    // Runs after the tab's queries, whether they filled or failed.
    queueStep([this] { lblExec->clear(); });
}

void frmSessions::loadLongOps()
{
    // Column 1, counted from 0, is the message in longOpsSql and is given extra width.
    fillGrid(msfgSessionDetail, QStringLiteral("v$session_longops"), longOpsSql(m_session->sid), {},
             [this] { msfgSessionDetail->setColWidth(1, 6000); });
}

void frmSessions::loadCurrentSql()
{
    // Emptied before the query is queued, so the previous session's statement does not show as
    // this one's while the query runs or if it fails.
    txtCurrSql->setText({});
    fillPane(txtCurrSql, QStringLiteral("V$SQLTEXT_WITH_NEWLINES"), monitors::currentSqlTextSql(*m_session), {},
             [this](const db::Recordset& rs) {
                 // The view stores a statement in short pieces that can break in the middle of a
                 // word, so they are joined with nothing between them. The result depends on the
                 // rows arriving in piece order.
                 QString text;
                 for (qsizetype row = 0; row < rs.rowCount(); ++row)
                     text += Module1::valueText(rs.value(row, 0));
                 txtCurrSql->setText(text);
             });
    // Queued in the same load and with the same key, so the plan pane is given the session whose
    // SQL text was just requested.
    queueSessionCursor(m_plan, *m_session);
}

// The one loader that does not touch m_session, which is why it can run with no row selected.
void frmSessions::loadOverviewCharts()
{
    fillChart(chtActiveSes, QStringLiteral("v$session"), statusChartSql());
    fillChart(chtUserSes, QStringLiteral("v$session"), userChartSql());
    fillChart(chtOSSes, QStringLiteral("v$session"), osUserChartSql());
}

void frmSessions::loadOpenCursors()
{
    fillGrid(msfgOpenCursor, QStringLiteral("v$open_cursor"), openCursorsSql(m_session->sid), {},
             [this] { msfgOpenCursor->setColWidth(0, 15000); });
}

void frmSessions::loadCurrentWait()
{
    txtWaitEvent->clear();
    txtWaitTime->clear();
    fillPane(frameSesWait, QStringLiteral("v$session_wait"), currentWaitSql(m_session->sid), {},
             [this](const db::Recordset& rs) {
                 // No row means that the session is not waiting; the fields were cleared above and
                 // stay blank. The column check covers the read of column 1 below.
                 if (rs.rowCount() == 0 || rs.fieldCount() < 2)
                     return;
                 txtWaitEvent->setText(Module1::valueText(rs.value(0, 0)));
                 txtWaitTime->setText(Module1::valueText(rs.value(0, 1)));
             });
}

void frmSessions::loadWaitEventChart()
{
    const qint32 sid = m_session->sid;
    // The grid and the chart each run their own query, so for a busy session their figures can
    // differ slightly.
    fillNameValueGrid(msfgSesWait, QStringLiteral("v$session_event"), waitClassGridSql(sid));
    fillChart(chtWaitEvent, QStringLiteral("v$session_event"), waitClassChartSql(sid));
}

void frmSessions::loadSessionIoChart()
{
    const qint32 sid = m_session->sid;
    fillNameValueGrid(msfgIO, QStringLiteral("v$sess_io"), sessionIoGridSql(sid));
    fillChart(chtIO, QStringLiteral("v$sess_io"), sessionIoChartSql(sid));
}

void frmSessions::loadSessionStats()
{
    fillListView(lvSesStat, QStringLiteral("V$SesStat"), sessionStatsSql(m_session->sid));
}

void frmSessions::loadSessionLocks()
{
    fillListView(lvSesLock, QStringLiteral("v$lock"), sessionLocksSql(m_session->sid));
}

void frmSessions::showCurrentPlan()
{
    // The text passed on is whatever txtCurrSql holds when this function runs, not at the click.
    // Only loadCurrentSql puts a statement there, so the plan depends on that having run for the
    // session.
    runLoad(m_plan, [this] { queueSessionPlan(m_plan, txtCurrSql->text()); });
}

void frmSessions::killSelectedSession()
{
    using namespace platform::ui;
    // The current row's session: the one highlighted and whose details show.
    if (!m_session) {
        msgBox(this, monitors::selectSessionFirstText(), Buttons::Ok, Icon::Information);
        return;
    }
    // Copied, so that the session named in the question is the one killed even if the current row
    // moves before the statement runs.
    const monitors::SessionKey key = *m_session;
    const QString question = QStringLiteral("Kill session SID = %1 and Serial# = %2").arg(key.sid).arg(key.serial);
    // Only Yes goes on; No and Cancel both leave the session alone.
    if (msgBox(this, question, Buttons::YesNoCancel, Icon::Question, QStringLiteral("Kill Selected Session"))
        != Answer::Yes)
        return;
    // The list's reload is queued behind the kill in the same load, so it reads the sessions after
    // the statement. A failed kill is reported in an error box.
    runLoad(nullptr, [this, key] {
        queueStatement(monitors::killSessionSql(key), {}, {}, [this](const db::Error& error) { showErrorBox(error); });
        queueSessions();
    });
}
