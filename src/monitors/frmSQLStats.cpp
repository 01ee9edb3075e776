// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmSQLStats.h"

#include "widgets/FlexGrid.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace {

// Shows statistics from the server's shared SQL area in a grid and the details of a clicked row in
// the boxes below it. A pick in the view list or the schema box goes through displaySGA to
// queueView, which gets the SELECT from viewSql, adds the schema bind where needed and fills the
// grid. m_shownView remembers which view the grid holds, because hot table rows have other columns
// and give no details. The column order of the statement query is shared knowledge: the click
// handler reads cells by position.
const QString allSql = QStringLiteral("All SQL");

// The statement query of the shared SQL area, with the schema condition.
QString statementSql(const QString& schema)
{
    // on_msfgSGA_clicked relies on this column order: the text is column 0 and the nine figures
    // from sharable_mem to Rows_Processed are columns 3 to 11. An empty schema leaves out SYS and
    // SYSTEM and has no placeholder. Any other schema adds :schema, which the caller must bind.
    return QStringLiteral(" SELECT a.SQL_Text SQL, a.First_Load_Time, b.username Schema, sharable_mem, persistent_mem,"
                          " runtime_mem,  a.Parse_Calls, a.Executions,a.Sorts,a.Disk_Reads,a.Buffer_Gets,a.Rows_Processed,"
                          " a.Address||':'||a.Hash_Value add_hash from v$sqlarea a,      sys.all_users b  Where"
                          " a.parsing_user_id = b.user_id")
           + (schema.isEmpty() ? QStringLiteral(" and b.username not in ('SYS','SYSTEM')")
                               : QStringLiteral(" and b.username = :schema"));
}

} // namespace

const QString frmSQLStats::hotTablesEntry = QStringLiteral("Hot Tables (All Users)");

frmSQLStats::frmSQLStats(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmSQLStats"));
    setWindowTitle(QStringLiteral("Analyze SQL Statistics"));
    buildControls();
}

// Ignores the schema box and takes no binds. Executions are summed as negative numbers inside and
// turned back outside: 5 and 7 become -12, then 12. ORDER BY 4 means the fourth selected column,
// DISK_READS, so moving a column changes the ranking.
QString frmSQLStats::buildHotTablesQuery()
{
    // The 100 groups with the most disk reads: ordered before the rows are counted.
    return QStringLiteral("SELECT * FROM (")
           + QStringLiteral("SELECT TABLE_OWNER Schema, TABLE_NAME Table_name, COMMAND Command_type, DISK_READS"
                            " ,BUFFER_GETS ,ROWS_PROCESSED, 0 - EXECUTIONS EXECUTIONS    From ")
           + QStringLiteral(" (SELECT DISTINCT EXECUTIONS, COMMAND,TABLE_OWNER,TABLE_NAME,BUFFER_GETS,ROWS_PROCESSED,"
                            "DISK_READS From ( SELECT DECODE (A.COMMAND_TYPE ,2, 'INSERT ' ,3,'SELECT ',6, 'UPDATE  ' ,7,"
                            " 'DELETE ' ,26,'TABLE LOCK  ') COMMAND ,C.OWNER TABLE_OWNER, ")
           + QStringLiteral("C.NAME TABLE_NAME ,SUM(A.DISK_READS) DISK_READS  ,SUM(0 - A.EXECUTIONS) EXECUTIONS"
                            " ,SUM(A.BUFFER_GETS) BUFFER_GETS  ,SUM(A.ROWS_PROCESSED) ROWS_PROCESSED FROM    SYS.V_$SQL "
                            " A ,SYS.V_$OBJECT_DEPENDENCY B , SYS.V_$DB_OBJECT_CACHE   C WHERE   A.COMMAND_TYPE IN"
                            " (2,3,6,7,26) AND ")
           + QStringLiteral("B.FROM_ADDRESS = A.ADDRESS AND B.TO_OWNER = C.OWNER AND B.TO_NAME= C.NAME AND C.TYPE ="
                            " 'TABLE' AND C.OWNER NOT IN ('SYS','SYSTEM') GROUP BY A.COMMAND_TYPE , C.OWNER  , C.NAME ) "
                            " ) ")
           + QStringLiteral(" ORDER BY 4 DESC) Where ROWNUM <= 100");
}

// Maps the text of a list entry to its query. A name it does not know gives an empty string, which
// queueView takes as nothing to load.
QString frmSQLStats::viewSql(const QString& viewName, const QString& schema)
{
    // No ordering is applied here, so these are up to 100 statements in whatever order the server
    // returns them, not a ranking.
    if (viewName == allSql)
        return QStringLiteral("SELECT * FROM (") + statementSql(schema) + QStringLiteral(") where rownum < 101");
    if (viewName == hotTablesEntry)
        return buildHotTablesQuery();
    // These names must match the entries in fillViewList letter for letter, or a click on the
    // entry loads nothing.
    const std::pair<const char*, const char*> topViews[] = {
        {"Top 20 Executions", " ORDER BY executions DESC "},
        {"Top 20 Sorts", " ORDER BY Sorts DESC "},
        {"Top 20 Disk Reads", " ORDER BY Disk_reads DESC "},
        {"Top 20 Buffer Gets", " ORDER BY Buffer_Gets DESC "},
        {"Top 20 Rows Processed", " ORDER BY Rows_Processed DESC "},
    };
    // The ORDER BY goes inside the inner select because Oracle numbers rows before it sorts at the
    // same level. Cutting at rownum < 21 outside therefore gives the true top 20.
    for (const auto& [name, order] : topViews) {
        if (viewName == QLatin1String(name))
            return QStringLiteral("SELECT * FROM (") + statementSql(schema) + QLatin1String(order)
                   + QStringLiteral(") where rownum < 21");
    }
    return {};
}

void frmSQLStats::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    tbrSqlStats = makeToolbar("tbrSqlStats", {QStringLiteral("Refresh"), QStringLiteral("Close")});
    layout->addWidget(tbrSqlStats);
    auto* grid = new QGridLayout;
    layout->addLayout(grid, 1);

    auto* left = new QVBoxLayout;
    auto* schemaRow = new QFormLayout;
    cmbSchema = named(new QComboBox(this), "cmbSchema");
    cmbSchema->setEditable(true);
    schemaRow->addRow(QStringLiteral("Schema"), cmbSchema);
    left->addLayout(schemaRow);
    lstSGA = named(new QListWidget(this), "lstSGA");
    lstSGA->setFont(QFont(QStringLiteral("Courier New"), 10));
    // The list sorts its entries by text, so their positions differ from the order in which they
    // are added. Look entries up by text, as loadWindow does.
    lstSGA->setSortingEnabled(true);
    left->addWidget(lstSGA, 1);
    grid->addLayout(left, 0, 0);

    auto* statistics = new QVBoxLayout;
    statistics->addWidget(named(new QLabel(QStringLiteral("Statistics of SQL Query"), this), "Label1"));
    msfgSGA = makeGrid(this, "msfgSGA");
    statistics->addWidget(msfgSGA, 1);
    grid->addLayout(statistics, 0, 1);
    grid->setColumnStretch(1, 1);

    auto* text = named(new QGroupBox(QStringLiteral("SQL Text"), this), "Frame1");
    auto* textLayout = new QVBoxLayout(text);
    rtbSQL = named(new QTextEdit(text), "rtbSQL");
    rtbSQL->setReadOnly(true);
    textLayout->addWidget(rtbSQL);
    auto* stats = named(new QGroupBox(QStringLiteral("Stats"), this), "Frame2");
    auto* statsLayout = new QGridLayout(stats);
    // The order here is the order on screen, with Rows Processed before Disk Reads. It differs
    // from the grid's column order, so the click handler keeps an array of its own.
    const std::pair<const char*, QLineEdit**> boxes[] = {
        {"Sharable Memory", &txtSM}, {"Persistent Memory", &txtPM}, {"Runtime Memory", &txtRM},
        {"Parsed Calls", &txtPC},    {"Executions", &txtE},         {"Sorts", &txtS},
        {"Rows Processed", &txtRP},  {"Disk Reads", &txtDR},        {"Buffer Gets", &txtBG},
    };
    // Runs parallel to the array above: entry i names box i, so both must be changed together.
    const char* names[] = {"txtSM", "txtPM", "txtRM", "txtPC", "txtE", "txtS", "txtRP", "txtDR", "txtBG"};
    for (int i = 0; i < 9; ++i) {
        *boxes[i].second = named(new QLineEdit(stats), names[i]);
        (*boxes[i].second)->setReadOnly(true);
        // Five boxes per column, each with a label cell and a box cell. Box 6, Rows Processed,
        // lands in row 1 with its label in column 2 and its field in column 3.
        statsLayout->addWidget(new QLabel(QLatin1String(boxes[i].first), stats), (i % 5), (i / 5) * 2);
        statsLayout->addWidget(*boxes[i].second, (i % 5), (i / 5) * 2 + 1);
    }
    // Row 5 lies below the five rows in use and takes the spare height, which keeps the boxes
    // together at the top.
    statsLayout->setRowStretch(5, 1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(text, 1);
    lower->addWidget(stats, 1);
    grid->addLayout(lower, 1, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);

    connect(lstSGA, &QListWidget::itemClicked, this, [this] { displaySGA(selectedView()); });
    connect(cmbSchema, &QComboBox::activated, this, [this] { displaySGA(selectedView()); });
    connect(msfgSGA, &widgets::FlexGrid::cellClicked, this, [this](int row) { on_msfgSGA_clicked(row); });
    resize(1200, 800);
}

void frmSQLStats::fillViewList()
{
    lstSGA->clear();
    lstSGA->addItems({allSql, QStringLiteral("Top 20 Executions"), QStringLiteral("Top 20 Sorts"),
                      QStringLiteral("Top 20 Disk Reads"), QStringLiteral("Top 20 Buffer Gets"),
                      QStringLiteral("Top 20 Rows Processed"), hotTablesEntry});
}

// Falls back to the All SQL view when the list has no current entry.
QString frmSQLStats::selectedView() const
{
    const QListWidgetItem* item = lstSGA->currentItem();
    return item ? item->text() : allSql;
}

void frmSQLStats::loadSchemaList()
{
    // The chosen schema is saved now, because the callback clears the box before it can be
    // restored.
    const QString kept = cmbSchema->currentText();
    queueQuery(
        QStringLiteral("SELECT username from SYS.ALL_USERS ORDER BY 1 ASC"), {},
        [this, kept](const db::Recordset& rs) {
            // The leading empty entry lets the user go back to no schema choice, which
            // statementSql handles by leaving out only SYS and SYSTEM.
            QStringList schemas{QString()};
            for (qsizetype row = 0; row < rs.rowCount(); ++row)
                schemas << Module1::valueText(rs.value(row, 0));
            cmbSchema->clear();
            cmbSchema->addItems(schemas);
            // A schema the new connection does not have would list nothing.
            cmbSchema->setCurrentText(schemas.contains(kept) ? kept : QString());
        },
        [this](const db::Error& error) { showErrorBox(error); });
}

void frmSQLStats::loadWindow()
{
    fillViewList();
    // Selecting from code does not emit itemClicked, so this starts no load; the call below does.
    lstSGA->setCurrentItem(lstSGA->findItems(allSql, Qt::MatchExactly).value(0));
    refreshAfterSwitch();
}

void frmSQLStats::refreshAfterSwitch()
{
    runLoad([this] {
        loadSchemaList();
        // Queued as a step of its own so that queueView reads the schema box after loadSchemaList
        // has restored or emptied it.
        queueStep([this] { queueView(allSql); });
    });
}

void frmSQLStats::displaySGA(const QString& viewName)
{
    runLoad(msfgSGA, [this, viewName] { queueView(viewName); });
}

// Only queues work, so it is called from inside runLoad, as displaySGA and refreshAfterSwitch do.
void frmSQLStats::queueView(const QString& viewName)
{
    const QString schema = cmbSchema->currentText();
    const QString sql = viewSql(viewName, schema);
    if (sql.isEmpty())
        return;
    Module1::BindValues binds;
    // The bind has to go with the placeholder: the hot tables query has none, and neither does a
    // statement query for an empty schema. A bind without a matching placeholder is an error in
    // Oracle.
    if (viewName != hotTablesEntry && !schema.isEmpty())
        binds.append({QStringLiteral("schema"), schema});
    const QString view = viewName == hotTablesEntry ? QStringLiteral("v$sql") : QStringLiteral("v$sqlarea");
    fillGrid(msfgSGA, view, sql, binds, [this, viewName] {
        // Set in the fill's callback rather than on request, so clicks on the old rows are still
        // judged by the view they came from.
        m_shownView = viewName;
        msfgSGA->setColWidth(0, 3000);
    });
}

void frmSQLStats::ButtonClick(int index)
{
    // Refresh reruns the selected view with the current schema; it does not reload the schema
    // list.
    if (index == 1)
        displaySGA(selectedView());
    else if (index == 2)
        close();
}

void frmSQLStats::on_msfgSGA_clicked(int row)
{
    // Clearing comes before the check below, so a click that has no details to show does not leave
    // those of an earlier row standing.
    rtbSQL->clear();
    // Follows the columns of statementSql, with disk reads and buffer gets before rows processed.
    QLineEdit* const boxes[] = {txtSM, txtPM, txtRM, txtPC, txtE, txtS, txtDR, txtBG, txtRP};
    for (QLineEdit* box : boxes)
        box->clear();
    // Row 0 is the heading row, and hot table rows hold neither a statement text nor these nine
    // figures.
    if (m_shownView == hotTablesEntry || row < 1)
        return;
    rtbSQL->setPlainText(msfgSGA->textMatrix(row, 0));
    // Box i takes column 3 + i: for i = 6 that is column 9, Disk_Reads, which goes to txtDR.
    for (int i = 0; i < 9; ++i)
        boxes[i]->setText(msfgSGA->textMatrix(row, 3 + i));
}
