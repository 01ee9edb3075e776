// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/storage/frmRBSManager.h"

#include "admin/storage/StorageSupport.h"
#include "core/DialogRegistry.h"
#include "core/ExcelExport.h"
#include "core/FillRoutines.h"
#include "core/Sorting.h"
#include "monitors/MonitorSupport.h"
#include "core/ToolDialog.h"
#include "widgets/FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lists the rollback segments of an Oracle database and drills into one of them. A click on a data
// row of the upper grid takes the name in column 0 and runs two bound queries with it, one for the
// sessions grid and one for the SQL pane; the kill button then works from the current row of that
// sessions grid. The column order of the queries is therefore a contract with the click and kill
// handlers. The load routines let exceptions pass, and the handlers that call them for a click or
// refresh show the error in a box.
constexpr double minRatio = 0.1;
constexpr double maxRatio = 0.8;
// Zero-based positions in the select list of segmentSessionsSql: segment_name 0, Session_Status 1,
// Serial_No 2, spid 3, pid 4, SID 5. A column inserted before SID shifts them, and the kill button
// would then read the wrong numbers.
constexpr int serialColumn = 2;
constexpr int sidColumn = 5;

// Must equal the :segment_name placeholder in both detail queries, without its colon.
const QString segmentBind = QStringLiteral("segment_name");

// The two sizes that give the first pane `ratio` of `total`.
QList<int> splitSizes(int total, double ratio)
{
    // The cast drops the fraction and the second pane takes the rest, so the sum stays `total`:
    // 405 at 0.5 gives 202 and 203.
    const int first = int(total * ratio);
    return {first, std::max(0, total - first)};
}

} // namespace

// Builds the widgets but runs no query; the first list is read by loadWindow.
frmRBSManager::frmRBSManager(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmRBSManager"));
    setWindowTitle(QStringLiteral("Manage Rollback Segments"));
    buildControls();
}

// NAME has to stay the first column, because segmentClicked takes the segment name from column 0.
// The ratio is the percentage of gets that did not wait: 1000 gets with 5 waits give 99.5.
QString frmRBSManager::segmentListSql()
{
    // A segment without gets yet has no hit ratio (NULL) rather than failing the whole list.
    return QStringLiteral("select NAME,  round(((GETS-WAITS)*100)/nullif(GETS,0),2) hit_ratio,"
                          " XACTS active_transactions, writes, RSSIZE \" Size \", OPTSIZE Optimal_Size,"
                          " HWMSIZE High_Water_Mark, EXTENDS \" #_Extended \" , WRAPS  \" #_wraps \" ,"
                          " SHRINKS  \" #_shrank \", AVESHRINK Avg_Freed_extent_size ,"
                          " AVEACTIVE Avg_active_segment_size, STATUS   FROM v$rollstat a , v$rollname b"
                          " where a.USN=b.USN order by NAME ASC");
}

// Finds sessions through their open transaction (taddr), so a session without one is not listed.
// The outer joins keep a session that has no current statement or no matching process row. v$sql
// can hold several child cursors at one address; distinct folds those that yield identical rows.
QString frmRBSManager::segmentSessionsSql()
{
    return QStringLiteral(
        "select  distinct  c.segment_name, s.status Session_Status, s.serial# Serial_No, p.spid, p.pid, s.SID,"
        " s.audsid, s.TYPE Type, s.username DB_USER, s.osuser OS_User, s.server Server, s.machine Machine,"
        " s.module Module, s.client_info Client_Info, s.terminal Terminal, s.program Program,"
        "  p.program OS_Program , s.logon_time , d.sql_text "
        " From     SYS.v_$session s,    SYS.v_$transaction b,    SYS.dba_rollback_segs c,    SYS.v_$sql d,"
        "    SYS.v_$process p "
        " Where     s.taddr = b.addr and s.sql_address = d.address(+) and b.xidusn = c.segment_id"
        " and s.paddr = p.addr(+) and c.segment_name = :segment_name");
}

// The inner join to v$sqltext leaves out sessions without a current statement, and distinct
// returns a statement's pieces once even when several sessions run it. Hash value and address are
// selected because loadSegmentSql detects statement changes by them, and because Oracle wants the
// sort columns of a select distinct in its list.
QString frmRBSManager::segmentSqlTextSql()
{
    // Pieces grouped by statement, so the texts of two transactions never interleave.
    return QStringLiteral(
        "Select distinct d.hash_value, d.address, d.piece, d.sql_text sql"
        " From     SYS.v_$session s,    SYS.v_$transaction b,    SYS.dba_rollback_segs c,    SYS.v_$sqltext d "
        " Where     s.taddr = b.addr and s.sql_address = d.address and b.xidusn = c.segment_id"
        " and c.segment_name = :segment_name order by d.hash_value, d.address, d.piece asc");
}

void frmRBSManager::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    tbrRBSManager = new QToolBar(this);
    tbrRBSManager->setObjectName(QStringLiteral("tbrRBSManager"));
    const QStringList tips{QStringLiteral("Refresh"), QStringLiteral("Create Rollback Segment"),
                           QStringLiteral("Export to Excel"), QString(), QStringLiteral("Close")};
    // The empty tip stands for the separator and still uses up an index, so Close is button 5 and
    // nothing sends 4. Reordering the tips means changing the switch in ButtonClick as well.
    for (int i = 0; i < tips.size(); ++i) {
        if (tips[i].isEmpty()) {
            tbrRBSManager->addSeparator();
            continue;
        }
        QAction* action = tbrRBSManager->addAction(tips[i]);
        action->setToolTip(tips[i]);
        connect(action, &QAction::triggered, this, [this, i] { ButtonClick(i + 1); });
    }
    layout->addWidget(tbrRBSManager);

    m_verticalSplitter = new QSplitter(Qt::Vertical, this);
    // Without this a drag could collapse a pane to nothing, past the limits splitterMoved
    // enforces.
    m_verticalSplitter->setChildrenCollapsible(false);
    layout->addWidget(m_verticalSplitter, 1);

    auto* top = new QWidget(m_verticalSplitter);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("List of Rollback Segments"), top);
    Label1->setObjectName(QStringLiteral("Label1"));
    msfgRBSAll = new widgets::FlexGrid(top);
    msfgRBSAll->setObjectName(QStringLiteral("msfgRBSAll"));
    topLayout->addWidget(Label1);
    topLayout->addWidget(msfgRBSAll, 1);

    Frame1 = new QGroupBox(m_verticalSplitter);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QVBoxLayout(Frame1);
    m_horizontalSplitter = new QSplitter(Qt::Horizontal, Frame1);
    m_horizontalSplitter->setChildrenCollapsible(false);
    frameLayout->addWidget(m_horizontalSplitter);

    auto* left = new QWidget(m_horizontalSplitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* leftHead = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Details of Selected  Rollback Segment"), left);
    Label2->setObjectName(QStringLiteral("Label2"));
    cmdKill = new QToolButton(left);
    cmdKill->setObjectName(QStringLiteral("cmdKill"));
    cmdKill->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    cmdKill->setToolTip(QStringLiteral("Kill Session"));
    leftHead->addWidget(Label2, 1);
    leftHead->addWidget(cmdKill);
    msfgRBSSes = new widgets::FlexGrid(left);
    msfgRBSSes->setObjectName(QStringLiteral("msfgRBSSes"));
    leftLayout->addLayout(leftHead);
    leftLayout->addWidget(msfgRBSSes, 1);

    auto* right = new QWidget(m_horizontalSplitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    Label3 = new QLabel(QStringLiteral("SQL Executed on Rollback Segment"), right);
    Label3->setObjectName(QStringLiteral("Label3"));
    rtbRBSSql = new QTextEdit(right);
    rtbRBSSql->setObjectName(QStringLiteral("rtbRBSSql"));
    rtbRBSSql->setFont(QFont(QStringLiteral("Courier")));
    rightLayout->addWidget(Label3);
    rightLayout->addWidget(rtbRBSSql, 1);

    connect(m_verticalSplitter, &QSplitter::splitterMoved, this,
            [this] { splitterMoved(m_verticalSplitter, m_verticalRatio); });
    connect(m_horizontalSplitter, &QSplitter::splitterMoved, this,
            [this] { splitterMoved(m_horizontalSplitter, m_horizontalRatio); });
    connect(msfgRBSAll, &widgets::FlexGrid::cellClicked, this, [this](int row, int) { segmentClicked(row); });
    // Sorting listens to the raw mouse press because it needs the coordinates to find the header.
    // The sort order lives in Module1, not in this window.
    connect(msfgRBSAll, &widgets::FlexGrid::mouseDown, this, [this](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
        Module1::sortGridOnHeaderClick(*msfgRBSAll, Module1::gridSortOrder, x, y);
    });
    connect(cmdKill, &QToolButton::clicked, this, &frmRBSManager::killSelectedSession);
}

// Turns a drag into a ratio and pushes the handle back when it went too far. `ratio` refers to the
// member of the splitter concerned, so the result outlasts the call.
void frmRBSManager::splitterMoved(QSplitter* splitter, double& ratio)
{
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // Without any size there is no share to compute; the old ratio stays and a division by zero is
    // avoided.
    if (total <= 0)
        return;
    const double wanted = double(sizes.value(0)) / total;
    // Handle at 900 of 1000: wanted is 0.9, the ratio becomes 0.8 and the panes are set to 800 and
    // 200.
    ratio = std::clamp(wanted, minRatio, maxRatio);
    // The exact comparison of doubles is sound here, since clamp returns an in-range value
    // unchanged.
    if (ratio != wanted)
        splitter->setSizes(splitSizes(total, ratio));
}

// Redistributes the present total of both panes by the stored ratios; the total itself does not
// change.
void frmRBSManager::applyRatios()
{
    const auto apply = [](QSplitter* splitter, double ratio) {
        const QList<int> sizes = splitter->sizes();
        splitter->setSizes(splitSizes(sizes.value(0) + sizes.value(1), ratio));
    };
    apply(m_verticalSplitter, m_verticalRatio);
    apply(m_horizontalSplitter, m_horizontalRatio);
}

void frmRBSManager::showEvent(QShowEvent* event)
{
    ToolWindow::showEvent(event);
    // Follows the base handler, so the ratios are applied to the splitters again each time the
    // window is shown.
    applyRatios();
}

void frmRBSManager::loadWindow()
{
    m_verticalRatio = 0.5;
    m_horizontalRatio = 0.5;
    loadRollbackSegments();
}

// Catches here so that a failed query ends in a message box and does not escape to the caller.
void frmRBSManager::refreshScreen()
{
    try {
        loadRollbackSegments();
    } catch (const std::exception& e) {
        admin::showErrorBox(this, e);
    }
}

// Does not catch: refreshScreen and ButtonClick do, while loadWindow passes an exception on to its
// own caller.
void frmRBSManager::loadRollbackSegments()
{
    // Kept for the Excel export, which runs this text again instead of reading the grid.
    m_listSql = segmentListSql();
    admin::WaitCursor wait;
    Module1::popGridFromSql(*msfgRBSAll, m_listSql, connection());
}

void frmRBSManager::segmentClicked(int row)
{
    // The header row sorts; it names no segment.
    if (row < msfgRBSAll->fixedRows())
        return;
    // Qt does not support exceptions leaving a slot, so a failure of either query is caught and
    // shown here.
    try {
        admin::WaitCursor wait;
        const QString name = msfgRBSAll->textMatrix(row, 0);
        loadSegmentSessions(name);
        loadSegmentSql(name);
    } catch (const std::exception& e) {
        admin::showErrorBox(this, e);
    }
}

// The name travels as a bind value, so quotes or odd characters in it cannot change the statement.
void frmRBSManager::loadSegmentSessions(const QString& name)
{
    Module1::popGridFromSql(*msfgRBSSes, segmentSessionsSql(), connection(), {{segmentBind, name}});
}

void frmRBSManager::loadSegmentSql(const QString& name)
{
    // Cleared before the query, so that a segment without SQL, or a failing query, does not leave
    // the previous segment's text on show.
    rtbRBSSql->clear();
    const auto rs = Module1::openQuery(segmentSqlTextSql(), connection(), {{segmentBind, name}});
    const int sqlField = rs->fieldIndex(QStringLiteral("sql"));
    const int hashField = rs->fieldIndex(QStringLiteral("hash_value"));
    const int addressField = rs->fieldIndex(QStringLiteral("address"));
    if (rs->rowCount() == 0 || sqlField < 0)
        return;
    QString text;
    QString previousStatement;
    for (qsizetype r = 0; r < rs->rowCount(); ++r) {
        // Hash and address together identify the statement; the hash alone could be shared by two.
        // The query's sort order keeps equal keys adjacent, which the comparison with the previous
        // row relies on.
        const QString statement = Module1::valueText(rs->value(r, hashField)) + QLatin1Char('/')
            + Module1::valueText(rs->value(r, addressField));
        // Pieces of one statement join without a gap; the next statement starts a new line.
        if (r > 0 && statement != previousStatement)
            text += QLatin1Char('\n');
        previousStatement = statement;
        text += Module1::valueText(rs->value(r, sqlField));
    }
    rtbRBSSql->setPlainText(text);
}

// Reads the serial number and SID from the current row of the sessions grid and hands them to
// monitors::killSession. Having no usable row is not an error and ends quietly.
void frmRBSManager::killSelectedSession()
{
    try {
        const int row = msfgRBSSes->row();
        // The column check covers a grid that has not been filled with the sessions query yet; row
        // 0 is the header.
        if (msfgRBSSes->cols() <= sidColumn || row <= 0 || row >= msfgRBSSes->rows())
            return;
        const QString serialText = msfgRBSSes->textMatrix(row, serialColumn).trimmed();
        const QString sidText = msfgRBSSes->textMatrix(row, sidColumn).trimmed();
        if (serialText.isEmpty() || sidText.isEmpty())
            return;
        bool sidOk = false;
        bool serialOk = false;
        const qint32 sid = sidText.toInt(&sidOk);
        const qint32 serial = serialText.toInt(&serialOk);
        // Text that is no number, or one beyond 2147483647, is reported through the catch below.
        if (!sidOk || !serialOk)
            throw std::runtime_error("Type mismatch");
        admin::WaitCursor wait;
        // SID goes first here, the reverse of the column order in the grid.
        monitors::killSession(sid, serial, connection(), this);
    } catch (const std::exception& e) {
        admin::showErrorBox(this, e);
    }
}

void frmRBSManager::openCreateDialog()
{
    // One create dialog per manager: a second click re-targets and raises it.
    if (!m_createDialog) {
        std::unique_ptr<QDialog> dialog = Module1::dialogRegistry().create(QStringLiteral("frmCrRBS"), this);
        if (!dialog)
            throw std::runtime_error("The dialog frmCrRBS is not available.");
        // Closing deletes the dialog, which resets the QPointer m_createDialog to null; the next
        // click then builds a new one.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowFlag(Qt::Window);
        // From here on the dialog's lifetime is Qt's affair; a unique_ptr still holding it would
        // delete it a second time.
        m_createDialog = dialog.release();
    }
    // Done on each call, so a dialog that is already open also gets the manager's present
    // connection.
    if (auto* toolDialog = qobject_cast<ToolDialog*>(m_createDialog.data()))
        toolDialog->setDbc(connection());
    m_createDialog->show();
    m_createDialog->raise();
    m_createDialog->activateWindow();
}

// Index 4, the separator, and unknown numbers do nothing. Exceptions from loading, exporting and
// opening the dialog all end in the same box.
void frmRBSManager::ButtonClick(int index)
{
    try {
        switch (index) {
        case 1:
            loadRollbackSegments();
            break;
        case 2:
            openCreateDialog();
            break;
        case 3:
            Module1::exportSqlToExcel(m_listSql, connection(), {}, this);
            break;
        case 5:
            close();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        admin::showErrorBox(this, e);
    }
}
