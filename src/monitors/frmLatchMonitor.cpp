// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmLatchMonitor.h"

#include "monitors/MonitorSupport.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace {

// Builds a three-tab window over Oracle's latch views and fills it from fixed SQL texts. A refresh
// goes through runLoad to loadAll, which requests the summary, the detail list and the contention
// panes one after another. The children grid stands apart: it is filled when a row of lvDetail is
// clicked, from the latch number in that row's first column. The SQL builders keep no state, so
// what ties a query to the code that reads it is its column order.
constexpr monitors::BoundedSplitter::Bounds latchSplit{0.05, 0.9, 0.5};
// Same wording as the nvl fallback in latchDetailSql, so a missing ratio reads alike in the
// summary and in the detail list.
const QString noValueText = QStringLiteral("No Value");

} // namespace

frmLatchMonitor::frmLatchMonitor(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmLatchMonitor"));
    setWindowTitle(QStringLiteral("Latch Monitor"));
    buildControls();
}

QString frmLatchMonitor::latchDetailSql()
{
    // latch# must stay the first column, because on_lvDetail_clicked reads it from there. Decode
    // turns zero gets into null, so the division gives null instead of an error and nvl shows 'No
    // Value'; 200 gets with 4 misses give 98. The outer join keeps latches nobody holds, with an
    // empty pid. The sort goes by position: sleeps, misses, then gets, so a column inserted before
    // them changes the order.
    return QStringLiteral("select a.latch#, c.name, a.gets, a.misses, a.sleeps, a.immediate_gets, a.immediate_misses,"
                          " nvl( to_char((a.gets - a.misses)*100 / (decode(a.gets,0,null,a.gets))),'No Value')"
                          " \" Wait Hit Ratio \", NVL( to_char((a.immediate_gets - a.immediate_misses)*100 /"
                          " (decode(a.immediate_gets,0,null,a.immediate_gets))),'No Value') \" No Wait Hit Ratio \","
                          " b.pid from v$latch a, v$latchholder b, v$latchname c where a.addr = b.laddr(+) and"
                          " a.latch# = c.latch# order by 5 desc, 4 desc, 3 desc");
}

QString frmLatchMonitor::latchChildrenSql(qint32 latch)
{
    // The latch number is appended as text; being a qint32 it can add nothing but a number to the
    // statement.
    return QStringLiteral("select LATCH#, CHILD#, LEVEL#, substr(NAME,1,15) Latch_Name From v$latch_children where LATCH# = ")
           + QString::number(latch);
}

QString frmLatchMonitor::latchFreeWaitsSql(int majorVersion)
{
    // From version 10 on most latches have their own wait event, "latch: <latch name>".
    const QString event = majorVersion < 10 ? QStringLiteral("w.event = 'latch free'")
                                            : QStringLiteral("w.event like 'latch%'");
    // The wait's p2 is matched to the latch number and p3 is shown as the sleeps. The pattern used
    // from version 10 on still matches 'latch free' as well as the named events.
    return QStringLiteral("SELECT sid waiting_sid, l.name latch, p3 sleeps from v$latchname l, v$session_wait w "
                          " where ")
           + event + QStringLiteral(" and l.latch# = w.p2 order by 2,3 ");
}

QString frmLatchMonitor::latchHoldersSql()
{
    // The inner join on the latch address leaves only latches that have a holder at this moment,
    // so an empty grid is a normal result.
    return QStringLiteral("select h.sid holding_sid, l.latch#, l.name, l.gets, l.sleeps, l.wait_time from v$latch l,"
                          " v$latchholder h  where l.ADDR = h.LADDR ");
}

QString frmLatchMonitor::topSystemEventsSql()
{
    // The sort sits in the inner query because rownum is assigned before an order by at the same
    // level; in a single query the limit would pick 20 arbitrary events and then sort them.
    return QStringLiteral("select * from (select * from v$system_event order by total_waits desc) where rownum <= 20");
}

QString frmLatchMonitor::spinEffectivenessSql()
{
    // The misses > 0 condition also protects the division. With 400 misses and 300 spin gets,
    // sleep_gets is 100 and hit_rate 75.00%; latches with the most sleep gets come first.
    return QStringLiteral("select l.name, l.spin_gets, l.misses - l.spin_gets sleep_gets, to_char(100*l.spin_gets /"
                          " l.misses,'99999990.00') || '%' hit_rate   from sys.v_$latch l where l.misses > 0 order by"
                          " l.misses - l.spin_gets desc ");
}

void frmLatchMonitor::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // The empty entry takes index 2, which is why ButtonClick knows Unload me as 3.
    Toolbar1 = makeToolbar("Toolbar1", {QStringLiteral("Refresh"), QString(), QStringLiteral("Unload me")});
    layout->addWidget(Toolbar1);
    tbLatch = named(new QTabWidget(this), "tbLatch");
    layout->addWidget(tbLatch, 1);

    msfgSummary = makeGrid(tbLatch, "msfgSummary");
    tbLatch->addTab(msfgSummary, QStringLiteral("Latch Summary"));

    Frame1 = named(new monitors::BoundedSplitter(Qt::Vertical, latchSplit, tbLatch), "Frame1");
    lvDetail = makeListView(Frame1, "lvDetail");
    msfgChildren = makeGrid(Frame1, "msfgChildren");
    Frame1->addWidget(lvDetail);
    Frame1->addWidget(msfgChildren);
    tbLatch->addTab(Frame1, QStringLiteral("Latch Details"));

    auto* contention = new QWidget(tbLatch);
    auto* grid = new QGridLayout(contention);
    Label1 = named(new QLabel(QStringLiteral("Latch free Session Wait"), contention), "Label1");
    msfgSesWait = makeGrid(contention, "msfgSesWait");
    Label2 = named(new QLabel(QStringLiteral("Latch Holder Session"), contention), "Label2");
    msfgLatchHolder = makeGrid(contention, "msfgLatchHolder");
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(msfgSesWait, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(msfgLatchHolder, 0, 3);
    Frame2 = named(new QGroupBox(QStringLiteral("Top System Events and Spin Effectiveness"), contention), "Frame2");
    auto* frameLayout = new QVBoxLayout(Frame2);
    m_eventSplitter = named(new monitors::BoundedSplitter(Qt::Vertical, latchSplit, Frame2), "splitEvents");
    lvSysEvent = makeListView(m_eventSplitter, "lvSysEvent");
    lvSpin = makeListView(m_eventSplitter, "lvSpin");
    m_eventSplitter->addWidget(lvSysEvent);
    m_eventSplitter->addWidget(lvSpin);
    frameLayout->addWidget(m_eventSplitter);
    grid->addWidget(Frame2, 1, 0, 1, 4);
    grid->setRowStretch(1, 1);
    // Columns 1 and 3 hold the two grids and share the spare width; the label columns keep their
    // own size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    tbLatch->addTab(contention, QStringLiteral("Latch Contention"));

    // Tied to clicks, not to changes of the current item, so moving through the list by keyboard
    // sends no query for children.
    connect(lvDetail, &QTreeWidget::itemClicked, this, [this] { on_lvDetail_clicked(); });
    resize(1000, 700);
}

void frmLatchMonitor::loadWindow()
{
    refreshScreen();
}

void frmLatchMonitor::refreshScreen()
{
    runLoad([this] { loadAll(); });
}

void frmLatchMonitor::ButtonClick(int index)
{
    if (index == 1)
        refreshScreen();
    else if (index == 3)
        close();
}

void frmLatchMonitor::loadAll()
{
    loadLatchSummary();
    fillListView(lvDetail, QStringLiteral("v$latch"), latchDetailSql());
    // The server's version is asked on each load, as it decides the event filter.
    fillGrid(msfgSesWait, QStringLiteral("v$session_wait"), latchFreeWaitsSql(serverMajorVersion()));
    fillListView(lvSysEvent, QStringLiteral("v$system_event"), topSystemEventsSql());
    fillListView(lvSpin, QStringLiteral("v$latch"), spinEffectivenessSql());
    fillGrid(msfgLatchHolder, QStringLiteral("v$latchholder"), latchHoldersSql());
}

void frmLatchMonitor::loadLatchSummary()
{
    // The queried totals are not shown as they come: latchSummary works out the figures, and
    // figuresResult turns them into a result the name and value grid can take.
    fillPane(msfgSummary, QStringLiteral("v$latch"), monitors::latchTotalsSql(), {}, [this](const db::Recordset& rs) {
        Module1::popNameValueGridFromResult(*msfgSummary,
                                            *monitors::figuresResult(monitors::latchSummary(rs), noValueText));
    });
}

void frmLatchMonitor::on_lvDetail_clicked()
{
    const QTreeWidgetItem* item = lvDetail->currentItem();
    // With no current item, or a first column that is not a whole number, there is no latch to ask
    // for and the children grid is left as it is.
    const auto latch = item ? monitors::wholeNumber(item->text(0)) : std::nullopt;
    if (!latch)
        return;
    // The number is captured by value, since the list may have been refilled by the time the load
    // runs.
    runLoad(msfgChildren, [this, latch] { fillGrid(msfgChildren, QStringLiteral("v$latch_children"), latchChildrenSql(*latch)); });
}
