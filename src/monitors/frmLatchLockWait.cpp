// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmLatchLockWait.h"

#include "monitors/CurrentRow.h"
#include "monitors/MonitorSupport.h"
#include "widgets/FlexGrid.h"
#include "widgets/Named.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace {

// Shows waits, latches, locks, instance and SGA statistics, and a list of sessions with the
// statistics of the current one beside it. Loading fills the grids in one pass, and a CurrentRow
// object keeps track of the session row. When that row moves, its SID is read from the grid and
// the session's statistics are queried; when the row is lost, they are cleared. These two
// constants are the positions of SID and serial number in sessionsSql, counted from 0, so a column
// added ahead of them there must be matched here.
constexpr int sessionSidColumn = 5;
constexpr int sessionSerialColumn = 6;

QLabel* boldLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(text, parent), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

frmLatchLockWait::frmLatchLockWait(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmLatchLockWait"));
    setWindowTitle(QStringLiteral("Latch, Lock, Wait"));
    buildControls();
}

QString frmLatchLockWait::systemWaitsSql()
{
    // The view's times are in hundredths of a second, so 250 is shown as 2.5 seconds. In decode a
    // null matches a null, so both a missing time and 0 come out as 0.
    return QStringLiteral(" select event \" System Event \" , total_waits \" Total Waits \" ,  total_timeouts"
                          " \" Timeouts \" , decode(time_waited, null, 0, 0, 0, time_waited/100) \" Time Waited \""
                          " from sys.v_$system_event order by upper(event) ");
}

QString frmLatchLockWait::lockedObjectsSql()
{
    // A session that waits for no lock has a null lockwait and shows ACTIVE; otherwise the lock's
    // address appears. Modes other than 2 to 6 read UNKNOWN. The sort is by object name, then by
    // column 5, the wait. The join with ALL_OBJECTS leaves out objects the connected user may not
    // see.
    return QStringLiteral("SELECT OWNER||'.'||OBJECT_NAME Object, OS_USER_NAME Terminal, ORACLE_USERNAME Locker,"
                          " PROGRAM Program, NVL(lockwait,'ACTIVE') Wait, DECODE(LOCKED_MODE,2, 'ROW SHARE',3,"
                          " 'ROW EXCLUSIVE', 4, 'SHARE', 5, 'SHARE ROW EXCLUSIVE',6, 'EXCLUSIVE',  'UNKNOWN') Lockmode,"
                          " OBJECT_TYPE Object_Type, SESSION_ID Session_ID, SERIAL# Serial, C.SID"
                          " FROM SYS.V_$LOCKED_OBJECT A, SYS.ALL_OBJECTS B, SYS.V_$SESSION c"
                          " WHERE A.OBJECT_ID = B.OBJECT_ID AND C.SID = A.SESSION_ID ORDER BY 1 ASC, 5 DESC");
}

QString frmLatchLockWait::instanceStatsSql()
{
    return QStringLiteral(" select name,value  from sys.v_$sysstat order by 1 asc ");
}

QString frmLatchLockWait::sgaStatsSql()
{
    // The pool is not selected, so a name used in several pools, such as free memory, can appear
    // more than once.
    return QStringLiteral(" select name, bytes  from sys.v_$sgastat sga order by 1 asc ");
}

QString frmLatchLockWait::sessionsSql()
{
    // Both joins are outer, so a session without a process or an I/O row is still listed. As the
    // SID comes from the I/O view, it would be blank in the second case, and loadSessionStats
    // skips such a row.
    return QStringLiteral("SELECT   /*+ RULE */ s.program, p.program o_s_program, s.username, s.osuser, s.status Status,"
                          " si.SID, s.serial# Serial_No, p.spid, p.pid, s.audsid, s.TYPE Type, s.server Server,"
                          " s.machine Machine, s.module Module, s.client_info Client_Info, s.terminal Terminal,"
                          " s.logon_time, lockwait, si.physical_reads Physical_Reads, si.block_gets Block_Gets,"
                          " si.consistent_gets Consistent_Gets, si.block_changes Block_Changes,"
                          " si.consistent_changes Consistent_Changes, s.process Process"
                          " FROM v$session s, v$process p, SYS.v_$sess_io si "
                          " WHERE s.paddr = p.addr(+) AND si.SID(+) = s.SID ORDER BY status asc");
}

QString frmLatchLockWait::sessionStatsSql(qint32 sid)
{
    // The SID is written into the statement as a number, which the qint32 parameter ensures. The
    // join by statistic# supplies the names, as v$sesstat holds only their numbers.
    return QStringLiteral(" select st.name, ses.value  from sys.v_$sesstat ses, sys.v_$statname st where st.statistic# = "
                          " ses.statistic# and ses.sid = ")
           + QString::number(sid) + QStringLiteral("  order by 1 asc ");
}

void frmLatchLockWait::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    tbrLatchLockWait = makeToolbar("tbrLatchLockWait", {QStringLiteral("Refresh"), QStringLiteral("Close")});
    layout->addWidget(tbrLatchLockWait);

    auto* upper = new QHBoxLayout;
    tbWLL = named(new QTabWidget(this), "tbWLL");
    msfgWait = makeGrid(tbWLL, "msfgWait");
    msfgLatch = makeGrid(tbWLL, "msfgLatch");
    msfgLock = makeGrid(tbWLL, "msfgLock");
    tbWLL->addTab(msfgWait, QStringLiteral("Wait"));
    tbWLL->addTab(msfgLatch, QStringLiteral("Latches"));
    tbWLL->addTab(msfgLock, QStringLiteral("Locks"));
    upper->addWidget(tbWLL, 4);
    auto* inst = new QVBoxLayout;
    Label4 = boldLabel(QStringLiteral("Instance Statistics"), this, "Label4");
    msfgInststat = makeGrid(this, "msfgInststat");
    inst->addWidget(Label4);
    inst->addWidget(msfgInststat, 1);
    upper->addLayout(inst, 3);
    auto* sga = new QVBoxLayout;
    Label5 = boldLabel(QStringLiteral("SGA Statistics"), this, "Label5");
    msfgSGAStat = makeGrid(this, "msfgSGAStat");
    sga->addWidget(Label5);
    sga->addWidget(msfgSGAStat, 1);
    upper->addLayout(sga, 3);
    layout->addLayout(upper, 55);

    Frame1 = named(new QGroupBox(QStringLiteral("Session Statistics"), this), "Frame1");
    QFont bold = Frame1->font();
    bold.setBold(true);
    Frame1->setFont(bold);
    auto* frameLayout = new QHBoxLayout(Frame1);
    msfgSession = makeGrid(Frame1, "msfgSession");
    msfgSession->setSelectionBehavior(QAbstractItemView::SelectRows);
    msfgSesStat = makeGrid(Frame1, "msfgSesStat");
    // The bold font of the group box is meant for its title but passes on to child widgets, so
    // both grids are given the window's own font again.
    for (widgets::FlexGrid* grid : {msfgSession, msfgSesStat})
        grid->setFont(font());
    frameLayout->addWidget(msfgSession, 7);
    frameLayout->addWidget(msfgSesStat, 3);
    layout->addWidget(Frame1, 39);

    // Oracle can give the SID of an ended session to a new one with a different serial number, so
    // it takes both columns to identify a session.
    m_current = new monitors::CurrentRow(*msfgSession, {sessionSidColumn, sessionSerialColumn});
    connect(m_current, &monitors::CurrentRow::moved, this, &frmLatchLockWait::loadSessionStats);
    // Without this, the statistics of a session that has gone would stay beside the new list.
    connect(m_current, &monitors::CurrentRow::lost, msfgSesStat, &widgets::FlexGrid::clear);
    resize(1200, 800);
}

void frmLatchLockWait::loadWindow()
{
    runLoad([this] {
        // The step that picks a row is queued after these loads because the session grid must have
        // its rows first.
        loadAllStats();
        // The first session until one is picked.
        queueStep([this] {
            // A negative row means none is current, so a row picked during the load is kept. Row 1
            // is the first session, as row 0 holds the headings; setting it brings the statistics
            // in through the moved signal.
            if (m_current->row() < 0)
                m_current->setRow(1);
        });
    });
}

void frmLatchLockWait::refreshScreen()
{
    // Unlike loadWindow, this does not fall back to the first session.
    runLoad([this] { loadAllStats(); });
}

void frmLatchLockWait::ButtonClick(int index)
{
    // The toolbar has no empty position here, so Close is button 2.
    if (index == 1)
        refreshScreen();
    else if (index == 2)
        close();
}

void frmLatchLockWait::loadAllStats()
{
    fillGrid(msfgWait, QStringLiteral("v$system_event"), systemWaitsSql());
    fillGrid(msfgLock, QStringLiteral("v$locked_object"), lockedObjectsSql());
    fillNameValueGrid(msfgLatch, QStringLiteral("v$latch"), monitors::latchTotalsSql());
    fillGrid(msfgInststat, QStringLiteral("v$sysstat"), instanceStatsSql(), {},
             [this] { msfgInststat->setColWidth(0, 3000); });
    fillGrid(msfgSGAStat, QStringLiteral("v$sgastat"), sgaStatsSql(), {}, [this] { msfgSGAStat->setColWidth(0, 3000); });
    // Sessions are refilled through m_current and not through the grid directly, so the tracked
    // row is handled along with the new rows.
    refillGrid(*m_current, QStringLiteral("v$session"), sessionsSql());
}

void frmLatchLockWait::loadSessionStats(int row)
{
    // Accepts data rows only: with rows() at 11, rows 1 to 10 pass. The column check covers a grid
    // too narrow to have a SID column.
    if (row < 1 || row >= msfgSession->rows() || msfgSession->cols() <= sessionSidColumn)
        return;
    // The row's session as clicked: the grid may be refilled before the request runs.
    const auto sid = monitors::wholeNumber(msfgSession->textMatrix(row, sessionSidColumn));
    // A blank or non-numeric SID ends here, and the statistics grid keeps what it showed.
    if (!sid)
        return;
    runLoad(msfgSesStat, [this, sid = *sid] {
        fillGrid(msfgSesStat, QStringLiteral("v$sesstat"), sessionStatsSql(sid), {},
                 [this] { msfgSesStat->setColWidth(0, 3000); });
    });
}
