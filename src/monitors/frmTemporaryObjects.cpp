// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmTemporaryObjects.h"

#include "monitors/CurrentRow.h"
#include "monitors/SessionPlanPane.h"
#include "platform/Ui.h"
#include "widgets/FlexGrid.h"
#include "widgets/Named.h"

#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace {

constexpr monitors::BoundedSplitter::Bounds tempSplit{0.1, 0.8, 0.5};
// This is the zero-based place of SQL_Text in the select list of tempSegmentsSql(), counted from
// sid at 0, so a change to that list has to be followed here.
constexpr int sqlTextColumn = 5;

} // namespace

frmTemporaryObjects::frmTemporaryObjects(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmTemporaryObjects"));
    setWindowTitle(QStringLiteral("Temporary Objects"));
    buildControls();
}

// Columns 0 and 1 have to stay sid and serial#, since selectedSession() reads them by position.
// The outer joins to v$sqlarea keep a session whose statement is not found there; its SQL_Text is
// then null. The size is blocks times the block size in megabytes: 1280 blocks of 8192 bytes give
// 10.
QString frmTemporaryObjects::tempSegmentsSql()
{
    return QStringLiteral("SELECT s.sid , s.serial# , s.username , u.TABLESPACE , u.segtype segment_Type, "
                          "substr ( a.sql_text,1,100 ) SQL_Text, round ( u.blocks * p.value/(1024*1024),2) "
                          "Object_Size_MB  FROM v$tempseg_usage u,    v$session s,    v$sqlarea a,    v$parameter p "
                          "  Where s.saddr = u.session_addr   AND a.address ( + ) = s.sql_address "
                          "  AND a.hash_value ( + ) = s.sql_hash_value   AND p.name = 'db_block_size' ");
}

void frmTemporaryObjects::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    tbr = makeToolbar("tbr", {QStringLiteral("Refresh screen"), QString(), QStringLiteral("Close window")});
    layout->addWidget(tbr);
    m_splitter = named(new monitors::BoundedSplitter(Qt::Vertical, tempSplit, this), "splitTemporaryObjects");
    msfgTempObj = makeGrid(m_splitter, "msfgTempObj");
    msfgTempObj->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbTemp = named(new QTabWidget(m_splitter), "tbTemp");
    rtbSQL = named(new QTextEdit(tbTemp), "rtbSQL");
    rtbSQL->setReadOnly(true);
    m_plan = new monitors::SessionPlanPane(tbTemp);
    // The tabs are added in the order of the Tab enum, because the slots compare tab indexes with
    // TabSql (0) and TabPlan (1).
    tbTemp->addTab(rtbSQL, QStringLiteral("SQL"));
    tbTemp->addTab(m_plan, QStringLiteral("Explain Plan"));
    m_splitter->addWidget(msfgTempObj);
    m_splitter->addWidget(tbTemp);
    layout->addWidget(m_splitter, 1);

    // The key columns are sid and serial#, the same pair that selectedSession() turns into a key.
    m_current = new monitors::CurrentRow(*msfgTempObj, {0, 1});
    connect(m_current, &monitors::CurrentRow::moved, this, &frmTemporaryObjects::on_msfgTempObj_moved);
    connect(m_current, &monitors::CurrentRow::lost, this, [this] {
        rtbSQL->clear();
        m_plan->clear();
    });
    // Connected only after both tabs exist: adding the first page to a QTabWidget emits
    // currentChanged, which would otherwise start a load during construction.
    connect(tbTemp, &QTabWidget::currentChanged, this, &frmTemporaryObjects::on_tbTemp_currentChanged);
    resize(1000, 700);
}

void frmTemporaryObjects::loadWindow()
{
    refreshScreen();
}

void frmTemporaryObjects::refreshScreen()
{
    runLoad([this] { loadTempSegments(); });
}

void frmTemporaryObjects::loadTempSegments()
{
    refillGrid(*m_current, QStringLiteral("v$tempseg_usage"), tempSegmentsSql(), {},
               [this] { msfgTempObj->setColWidth(sqlTextColumn, 2000); });
}

void frmTemporaryObjects::ButtonClick(int index)
{
    if (index == 1)
        refreshScreen();
    else if (index == 3)
        close();
}

std::optional<monitors::SessionKey> frmTemporaryObjects::selectedSession() const
{
    // A negative row means that no row is current, and a grid with fewer than two columns has no
    // sid and serial# to read.
    const int row = m_current->row();
    if (row < 0 || msfgTempObj->cols() < 2)
        return std::nullopt;
    return monitors::sessionKeyFrom(msfgTempObj->textMatrix(row, 0), msfgTempObj->textMatrix(row, 1));
}

void frmTemporaryObjects::on_msfgTempObj_moved()
{
    // On the plan tab the plan is the current row's statement's, not the one shown before.
    // The row and the tab are read as the row becomes current: a tab click made while a load
    // runs is a request of its own (keyed by its page) that runs after this one.
    runLoad(tbTemp, [this, key = selectedSession(), onPlan = tbTemp->currentIndex() == TabPlan] {
        // The plan is a step of its own because queueCurrentPlan() reads the statement out of
        // rtbSQL, which queueCurrentSql() has just cleared and its fillPane() callback fills.
        if (queueCurrentSql(key) && onPlan)
            queueStep([this] { queueCurrentPlan(); });
    });
}

void frmTemporaryObjects::on_tbTemp_currentChanged(int index)
{
    runLoad(tbTemp->widget(index), [this, index, key = selectedSession()] {
        if (index == TabSql)
            queueCurrentSql(key);
        else
            queueCurrentPlan();
    });
}

bool frmTemporaryObjects::queueCurrentSql(std::optional<monitors::SessionKey> key)
{
    if (!key) {
        platform::ui::msgBox(this, monitors::selectSessionFirstText(), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information);
        return false;
    }
    // Cleared before the query, since the callback leaves the pane alone when no rows come back
    // and the former statement would stay on show.
    rtbSQL->clear();
    fillPane(rtbSQL, QStringLiteral("V$SQLTEXT_WITH_NEWLINES"), monitors::currentSqlTextSql(*key), {}, [this](const db::Recordset& rs) {
        if (rs.rowCount() == 0)
            return;
        // The view holds a statement cut into pieces that can break inside a word, so they are
        // joined with nothing between them.
        QString text = QStringLiteral(" ");
        for (qsizetype row = 0; row < rs.rowCount(); ++row)
            text += Module1::valueText(rs.value(row, 0));
        rtbSQL->setPlainText(text);
    });
    queueSessionCursor(m_plan, *key);
    return true;
}

void frmTemporaryObjects::queueCurrentPlan()
{
    // The plan is made from the text now in the SQL tab, not from the grid's shortened SQL_Text
    // column.
    queueSessionPlan(m_plan, rtbSQL->toPlainText());
}
