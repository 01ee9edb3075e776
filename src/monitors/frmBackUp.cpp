// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmBackUp.h"

#include "monitors/ServerFigures.h"
#include "widgets/FlexGrid.h"
#include "widgets/Named.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace {

// The latest backup of every existing data file, matched by the file's creation change number.
const QString latestBackupSources =
    QStringLiteral(" FROM V$BACKUP_DATAFILE VBD, V$DATAFILE VDF, (SELECT CREATION_CHANGE#, MAX(COMPLETION_TIME)"
                   " COMPLETION_TIME FROM V$BACKUP_DATAFILE WHERE CREATION_CHANGE# IN (SELECT CREATION_CHANGE# FROM"
                   " V$DATAFILE) GROUP BY CREATION_CHANGE#) Q1 WHERE VBD.CREATION_CHANGE# = VDF.CREATION_CHANGE#"
                   " AND VBD.CREATION_CHANGE# = Q1.CREATION_CHANGE# AND VBD.COMPLETION_TIME = Q1.COMPLETION_TIME");

} // namespace

// Shows the server's backup state on three tabs: the log history, the latest backup of each data
// file under a verdict line, and the progress of running RMAN work. The constructor only builds
// the controls; refreshScreen queues the queries as one load of the base window, which delivers
// their results in queue order. The file list and the verdict share the same FROM and WHERE text,
// so both judge the same set of backups.
frmBackUp::frmBackUp(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmBackUp"));
    setWindowTitle(QStringLiteral("Backup Statistics"));
    buildControls();
}

QString frmBackUp::logHistorySql()
{
    return QStringLiteral(" SELECT    THREAD#,SEQUENCE# ,FIRST_TIME Time_First_Entered,   FIRST_CHANGE# Lowest_SCN,  "
                          " NEXT_CHANGE# Highest_SCN,   RECID Controlfile_RecID,   STAMP Controlfile_stamp FROM"
                          " V$LOG_HISTORY ORDER BY SEQUENCE# DESC");
}

// The first half lists files that have a backup, the second those that have none, dated by their
// creation. UNION pairs columns by position, so a column added to one half needs a partner in the
// other; TO_NUMBER(NULL) and TO_DATE(NULL) give the empty ones a matching type. The ORDER BY
// numbers are positions too: time, bytes written, incremental level.
QString frmBackUp::lastBackupSql()
{
    // A file changed without redo after its latest backup cannot be recovered from it.
    return QStringLiteral("SELECT VDF.NAME, VBD.COMPLETION_TIME, CASE WHEN VDF.UNRECOVERABLE_TIME >"
                          " VBD.COMPLETION_TIME THEN 'Unrecoverable Change' ELSE 'Backed up' END Type,"
                          " VBD.DATAFILE_BLOCKS*VBD.BLOCK_SIZE File_size, VBD.BLOCKS*VBD.BLOCK_SIZE Bytes_Written,"
                          " VBD.INCREMENTAL_LEVEL Incremental_Level, VBD.CHECKPOINT_CHANGE# Ckpt_change#,"
                          " VBD.CHECKPOINT_TIME Checkpoint_time, VBD.MARKED_CORRUPT, VBD.MEDIA_CORRUPT,"
                          " VBD.LOGICALLY_CORRUPT")
           + latestBackupSources
           + QStringLiteral(" UNION SELECT NAME Filename, CREATION_TIME, 'Added since last backup', Bytes, 0, 0,"
                            " TO_NUMBER(NULL), TO_DATE(NULL), 0, 0, 0 FROM V$DATAFILE WHERE CREATION_CHANGE# NOT IN"
                            " (SELECT DISTINCT CREATION_CHANGE# FROM V$BACKUP_DATAFILE) ORDER BY 2 DESC, 5 DESC, 6 DESC");
}

// Yields one row even without backups, its value then NULL. Change numbers 500 and 500 give 0,
// while 500 and 520 give -20, which backupVerdict reads as a hot backup.
QString frmBackUp::verdictSql()
{
    return QStringLiteral("SELECT MIN(VBD.CHECKPOINT_CHANGE#)-MAX(VBD.CHECKPOINT_CHANGE#)") + latestBackupSources;
}

// Leaving out rows with no total work keeps the percentage from dividing by zero, and finished
// work drops out because SOFAR then equals TOTALWORK. 50 of 200 blocks shows as 25.
QString frmBackUp::rmanProgressSql()
{
    return QStringLiteral(" SELECT SID , SERIAL# ,CONTEXT , SOFAR So_far,TOTALWORK ,ROUND(SOFAR/TOTALWORK*100,2)"
                          " Percent_Complete    FROM V$SESSION_LONGOPS   WHERE OPNAME LIKE 'RMAN%'     AND OPNAME NOT"
                          " LIKE '%aggregate%'     AND TOTALWORK != 0     AND SOFAR <> TOTALWORK ");
}

void frmBackUp::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // The empty tip is a separator that still takes index 2, so Close is button 3 in ButtonClick.
    // Adding or moving a tip means changing the indexes there.
    tbrBackup = makeToolbar("tbrBackup", {QStringLiteral("Refresh"), QString(), QStringLiteral("Close")});
    layout->addWidget(tbrBackup);
    tbBackup = named(new QTabWidget(this), "tbBackup");
    layout->addWidget(tbBackup, 1);
    msfgBackUpLog = makeGrid(tbBackup, "msfgBackUpLog");
    tbBackup->addTab(msfgBackUpLog, QStringLiteral("Backup Logs"));
    auto* last = new QWidget(tbBackup);
    auto* lastLayout = new QVBoxLayout(last);
    lblCold = named(new QLabel(last), "lblCold");
    QFont bold = lblCold->font();
    bold.setBold(true);
    lblCold->setFont(bold);
    lastLayout->addWidget(lblCold);
    msfgLastBackup = makeGrid(last, "msfgLastBackup");
    lastLayout->addWidget(msfgLastBackup, 1);
    tbBackup->addTab(last, QStringLiteral("Last Backup"));
    msfgCurrentBackup = makeGrid(tbBackup, "msfgCurrentBackup");
    tbBackup->addTab(msfgCurrentBackup, QStringLiteral("Current Backup Progress"));
    resize(1100, 700);
}

// Both parts go into a single request, so a refresh asked for during a load waits as a whole and a
// newer one replaces it.
void frmBackUp::refreshScreen()
{
    runLoad([this] {
        loadBackupHistory();
        loadRmanProgress();
    });
}

void frmBackUp::ButtonClick(int index)
{
    if (index == 1)
        refreshScreen();
    else if (index == 3)
        close();
}

void frmBackUp::loadBackupHistory()
{
    fillGrid(msfgBackUpLog, QStringLiteral("v$log_history"), logHistorySql());
    fillGrid(msfgLastBackup, QStringLiteral("v$backup_datafile"), lastBackupSql());
    // The verdict has its own query and failure handler, so an error here replaces only the
    // label's text and leaves the grids alone. A result without rows is passed on as an empty
    // QVariant.
    queueQuery(
        verdictSql(), {},
        [this](const db::Recordset& rs) {
            lblCold->setText(monitors::backupVerdict(rs.rowCount() > 0 ? rs.value(0, 0) : QVariant()));
        },
        [this](const db::Error& error) { lblCold->setText(QStringLiteral("v$backup_datafile: ") + error.description()); });
}

void frmBackUp::loadRmanProgress()
{
    fillGrid(msfgCurrentBackup, QStringLiteral("v$session_longops"), rmanProgressSql());
}
