// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmLockManager.h"

#include "monitors/CurrentRow.h"
#include "platform/Ui.h"
#include "widgets/FlexGrid.h"
#include "widgets/Named.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace {

// Shows Oracle's lock views in four tabs, with the SQL text of the current row's session or
// sessions beside them, and can kill a session picked from a row. Each tab's grid, row tracker,
// view name and query sit together in m_tabs, indexed by the Tab enum. Switching tabs or pressing
// Refresh reloads just the visible tab; a move of its current row then leads through keyAt to a
// query for the statement text. Sessions are identified by sid and serial#, which the queries must
// return in adjacent columns at fixed positions.
constexpr int holdingSidColumn = 0;
// waitersSql lists six columns for the holder, 0 to 5, so the waiter's sid is column 6 and its
// serial# column 7. Adding or removing a holder column there means changing this number.
constexpr int waitingSidColumn = 6;

// Makes the read-only box used for statement text. The name matters: buildControls finds three of
// these boxes again by it.
QTextEdit* sqlBox(QWidget* parent, const char* name)
{
    auto* box = named(new QTextEdit(parent), name);
    box->setReadOnly(true);
    box->setFont(QFont(QStringLiteral("Courier New")));
    return box;
}

} // namespace

frmLockManager::frmLockManager(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmLockManager"));
    setWindowTitle(QStringLiteral("Lock Manager"));
    buildControls();
}

// Only a DML (TM) lock's first id is an object number; a transaction (TX) lock's names an undo
// segment and slot. So only DML locks are joined to their object, and the rest keep their row
// with an empty object: a row-lock wait is exactly what the tabs are opened for.
QString frmLockManager::allLocksSql()
{
    // The decode has no default, so a lock type other than 'DML' gives null, which equals no
    // object_id; the outer join then still returns the row. sid and serial# must stay columns 0
    // and 1, where the row key and keyAt look for them.
    return QStringLiteral("SELECT ses.sid, ses.serial#, ses.process, dl.lock_type, dl.mode_held, dl.mode_requested,"
                          " dl.blocking_others, ses.program, ses.osuser, ses.username, ses.schemaname, o.object_name"
                          " locked_object, ses.terminal, ses.machine from dba_lock dl, sys.v_$session ses, dba_objects o"
                          " where dl.session_id = ses.sid"
                          " and o.object_id (+) = DECODE(dl.lock_type, 'DML', dl.lock_id1)");
}

QString frmLockManager::dmlLocksSql()
{
    // This view brings the object's owner and name itself, so no join to dba_objects is needed.
    // sid and serial# lead here too, as in the other single-session tabs.
    return QStringLiteral("SELECT   ses.sid, ses.serial#, ses.program, ses.osuser, ses.schemaname session_schema,"
                          " ses.machine, dml.owner object_owner, dml.name object_name, dml.mode_held, dml.mode_requested,"
                          " dml.last_convert, dml.blocking_others from dba_dml_locks dml, sys.v_$session ses where"
                          " dml.session_id = ses.sid");
}

QString frmLockManager::ddlLocksSql()
{
    return QStringLiteral("SELECT  ses.sid, ses.serial#, ses.program, ses.osuser, ses.schemaname session_schema,"
                          " ses.machine, ddl.owner object_owner, ddl.name object_name,ddl.type, ddl.mode_held,"
                          " ddl.mode_requested from dba_ddl_locks ddl, sys.v_$session ses where ddl.session_id = ses.sid");
}

QString frmLockManager::waitersSql()
{
    // v$session is joined twice, as sh for the holder and sw for the waiter, so one row carries
    // both sessions. A session that blocks three others gives three rows, which is why a row is
    // told apart by both keys together.
    return QStringLiteral(
        "SELECT  sh.sid Holding_session, sh.serial# holding_serial#, sh.program holding_program, sh.osuser"
        " holding_osuser, sh.schemaname holding_schema, sh.machine holding_machine, sw.sid waiting_session,sw.serial#"
        " waiting_serial#, sw.program waiting_program, sw.osuser waiting_osuser, sw.schemaname waiting_schema,"
        " sw.machine waiting_machine, dw.lock_type, dw.mode_held, dw.mode_requested, dw.lock_id1, o.object_name"
        " blocked_object,  dw.lock_id2 from dba_waiters dw, sys.v_$session sh, sys.v_$session sw, sys.dba_objects o"
        " where dw.holding_session = sh.sid and dw.waiting_session = sw.sid"
        " and o.object_id (+) = DECODE(dw.lock_type, 'DML', dw.lock_id1)");
}

QString frmLockManager::sessionSqlSql(monitors::SessionKey key)
{
    // The text is stored in numbered pieces, and showSessionSql joins them in the order they
    // arrive, so the order by is essential. Matching serial# as well as sid avoids showing the
    // statement of a newer session that has been given the same sid.
    return QStringLiteral("SELECT txt.sql_text from sys.v_$sqltext txt, sys.v_$session ses where txt.address ="
                          " ses.sql_address and txt.hash_value = ses.sql_hash_value and ses.sid = ")
           + QString::number(key.sid) + QStringLiteral(" and ses.serial# = ") + QString::number(key.serial)
           + QStringLiteral(" order by piece asc");
}

void frmLockManager::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // The empty third entry counts as a button position, so Close Window is 4 in ButtonClick.
    tbrLocks = makeToolbar("tbrLocks", {QStringLiteral("Refresh"), QStringLiteral("Kill session"), QString(),
                                        QStringLiteral("Close Window")});
    layout->addWidget(tbrLocks);
    tbLock = named(new QTabWidget(this), "tbLock");
    layout->addWidget(tbLock, 1);

    // These assignments replace whole entries, grid pointer included, so they must come before
    // buildTab and the Waiters code store their grids.
    m_tabs[TabAll] = {nullptr, nullptr, QStringLiteral("dba_lock"), allLocksSql()};
    m_tabs[TabDml] = {nullptr, nullptr, QStringLiteral("dba_dml_locks"), dmlLocksSql()};
    m_tabs[TabDdl] = {nullptr, nullptr, QStringLiteral("dba_ddl_locks"), ddlLocksSql()};
    m_tabs[TabWaiters] = {nullptr, nullptr, QStringLiteral("dba_waiters"), waitersSql()};
    tbLock->addTab(buildTab(TabAll, "msfgAllLocks", "rtbAllLocks"), QStringLiteral("All Locks"));
    tbLock->addTab(buildTab(TabDml, "msfgDMLLock", "rtbDML"), QStringLiteral("DML Locks"));
    tbLock->addTab(buildTab(TabDdl, "msfgDDLLocks", "rtbDDL"), QStringLiteral("DDL Locks"));
    // buildTab returns just the page, so its text box is fetched by object name. The names must
    // match those passed above, or the pointer is null.
    rtbAllLocks = findChild<QTextEdit*>(QStringLiteral("rtbAllLocks"));
    rtbDML = findChild<QTextEdit*>(QStringLiteral("rtbDML"));
    rtbDDL = findChild<QTextEdit*>(QStringLiteral("rtbDDL"));

    auto* waiters = new QWidget(tbLock);
    auto* grid = new QGridLayout(waiters);
    // This page is laid out by hand because it needs two statement boxes, one for each session,
    // where buildTab makes one.
    m_tabs[TabWaiters].grid = makeGrid(waiters, "msfgWaiter");
    rtbHolding = sqlBox(waiters, "rtbHolding");
    rtbWaiting = sqlBox(waiters, "rtbWaiting");
    grid->addWidget(m_tabs[TabWaiters].grid, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Holding Session"), waiters), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Waiting Session"), waiters), 1, 1);
    grid->addWidget(rtbHolding, 2, 0);
    grid->addWidget(rtbWaiting, 2, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    tbLock->addTab(waiters, QStringLiteral("Waiters"));

    // Runs after all four grids exist, because each CurrentRow is constructed on a reference to
    // its grid.
    for (int tab = 0; tab < int(m_tabs.size()); ++tab) {
        // Kill acts on the current row: it stays on the same session(s) after a refill, or
        // goes, with the statement shown for them, when they are gone.
        const QList<int> keyColumns = tab == TabWaiters
            ? QList<int>{holdingSidColumn, holdingSidColumn + 1, waitingSidColumn, waitingSidColumn + 1}
            : QList<int>{0, 1};
        auto* current = new monitors::CurrentRow(*m_tabs[tab].grid, keyColumns);
        m_tabs[tab].current = current;
        connect(current, &monitors::CurrentRow::moved, this, [this, tab](int row) { on_grid_moved(tab, row); });
        connect(current, &monitors::CurrentRow::lost, this, [this, tab] {
            if (tab == TabWaiters) {
                rtbHolding->clear();
                rtbWaiting->clear();
            } else {
                // The order follows the Tab enum: TabAll 0, TabDml 1, TabDdl 2. TabWaiters, 3,
                // would be past the end and is handled in the branch above.
                const std::array<QTextEdit*, 3> boxes{rtbAllLocks, rtbDML, rtbDDL};
                boxes[tab]->clear();
            }
        });
    }
    // Connected after the tabs are added: QTabWidget emits currentChanged when its first tab goes
    // in, and that would start a load in the middle of construction.
    connect(tbLock, &QTabWidget::currentChanged, this, [this] { refreshScreen(); });
    resize(1000, 700);
}

QWidget* frmLockManager::buildTab(int tab, const char* gridName, const char* textName)
{
    auto* page = new QWidget(tbLock);
    auto* layout = new QVBoxLayout(page);
    // Stores the grid in the tab's entry, where the loop in buildControls later picks it up to
    // attach the row tracking.
    m_tabs[tab].grid = makeGrid(page, gridName);
    layout->addWidget(m_tabs[tab].grid, 1);
    layout->addWidget(new QLabel(QStringLiteral("Current SQL"), page));
    layout->addWidget(sqlBox(page, textName), 1);
    return page;
}

void frmLockManager::loadWindow()
{
    refreshScreen();
}

void frmLockManager::refreshScreen()
{
    // Reads the tab when the load starts, so a tab shown meanwhile is the one filled.
    runLoad(tbLock, [this] { loadLockTab(); });
}

void frmLockManager::loadLockTab()
{
    // currentIndex is -1 when no tab is current; the check keeps that from indexing the array.
    const int tab = tbLock->currentIndex();
    if (tab < 0 || tab >= int(m_tabs.size()))
        return;
    const LockTab& lockTab = m_tabs[tab];
    // Passes the row tracker instead of the bare grid, so the refill can restore the current row
    // or report it lost.
    refillGrid(*lockTab.current, lockTab.view, lockTab.sql);
}

std::optional<monitors::SessionKey> frmLockManager::keyAt(int tab, int row, int sidColumn) const
{
    // Data rows start at 1, so row 0 gives no key. The serial# is read from the column after the
    // sid, so that column must exist too: for the waiter's sid in column 6 the grid needs at least
    // 8 columns.
    const widgets::FlexGrid* grid = m_tabs[tab].grid;
    if (row < 1 || row >= grid->rows() || grid->cols() <= sidColumn + 1)
        return std::nullopt;
    return monitors::sessionKeyFrom(grid->textMatrix(row, sidColumn), grid->textMatrix(row, sidColumn + 1));
}

void frmLockManager::on_grid_moved(int tab, int row)
{
    // The current row's sessions, read now: a refill may come before the request runs.
    QTextEdit* boxes[] = {rtbAllLocks, rtbDML, rtbDDL};
    // Holds one entry for a single-session tab and up to two for Waiters; a side without a
    // readable key is left out and the other is still queried.
    std::vector<std::pair<QTextEdit*, monitors::SessionKey>> shown;
    if (tab != TabWaiters) {
        if (const auto key = keyAt(tab, row, 0))
            shown.emplace_back(boxes[tab], *key);
    } else {
        if (const auto holder = keyAt(tab, row, holdingSidColumn))
            shown.emplace_back(rtbHolding, *holder);
        if (const auto waiter = keyAt(tab, row, waitingSidColumn))
            shown.emplace_back(rtbWaiting, *waiter);
    }
    if (shown.empty())
        return;
    // The list is captured by value because this function has returned by the time a delayed load
    // runs.
    runLoad(m_tabs[tab].grid, [this, shown] {
        for (const auto& [box, key] : shown)
            showSessionSql(box, key);
    });
}

void frmLockManager::showSessionSql(QTextEdit* box, monitors::SessionKey key)
{
    // Emptied before the query, so the former session's statement is not shown as this one's while
    // the answer is pending.
    box->clear();
    fillPane(box, QStringLiteral("v$sqltext"), sessionSqlSql(key), {}, [box](const db::Recordset& rs) {
        QString text;
        // Pieces are joined with nothing between them, since a piece can end in the middle of a
        // word. A session with no current statement returns no rows and leaves the box empty.
        for (qsizetype row = 0; row < rs.rowCount(); ++row)
            text += Module1::valueText(rs.value(row, 0));
        box->setPlainText(text);
    });
}

void frmLockManager::ButtonClick(int index)
{
    switch (index) {
    case 1:
        refreshScreen();
        break;
    case 2:
        killSelectedSession();
        break;
    case 4:
        close();
        break;
    default:
        break;
    }
}

std::optional<int> frmLockManager::askWhichSession()
{
    using namespace platform::ui;
    // A row holds two sessions: each is named in its own question, so No never ends either.
    const QString title = QStringLiteral("Holding / Waiting");
    // The answer is returned as a sid column for keyAt to read. Anything but Yes moves on to the
    // second question, and two refusals give no column.
    if (msgBox(this, QStringLiteral("Do you want to terminate the holding session?"), Buttons::YesNo, Icon::Question,
               title)
        == Answer::Yes)
        return holdingSidColumn;
    if (msgBox(this, QStringLiteral("Do you want to terminate the waiting session?"), Buttons::YesNo, Icon::Question,
               title)
        == Answer::Yes)
        return waitingSidColumn;
    return std::nullopt;
}

std::optional<monitors::SessionKey> frmLockManager::sessionToKill()
{
    const int tab = tbLock->currentIndex();
    // Outside the Waiters tab a row has one session, with its sid in column 0, so nothing is
    // asked.
    const std::optional<int> column = tab == TabWaiters ? askWhichSession() : 0;
    // Declining both questions ends quietly; the message below is for a row without a usable key.
    if (!column)
        return std::nullopt;
    // The row is looked up after the questions are answered, so it is the one current at that
    // moment.
    const auto key = keyAt(tab, m_tabs[tab].current->row(), *column);
    if (!key)
        platform::ui::msgBox(this, monitors::selectSessionFirstText(), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information);
    return key;
}

void frmLockManager::killSelectedSession()
{
    // The key is taken once and used for the confirmation, the statement and the final message, so
    // a refill in between cannot switch the target to another session.
    const auto key = sessionToKill();
    if (!key || !monitors::confirmKill(*key, this))
        return;
    // The statement can wait on the server: it runs as a load, after any load running now.
    runLoad(nullptr, [this, key = *key] {
        // The callbacks run after the statement has finished, so the key is copied into them; a
        // server error goes to an error box, not into a pane.
        queueStatement(
            monitors::killSessionSql(key), {}, [this, key] { monitors::showKilled(key, this); },
            [this](const db::Error& error) { showErrorBox(error); });
    });
}
