// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmIO.h"

#include "monitors/MonitorSupport.h"
#include "widgets/FlexGrid.h"
#include "widgets/Named.h"
#include "widgets/RecordsetChart.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace {

// Shows the database's I/O figures in grids for files, buffer waits, system events and sessions,
// and charts them for one tablespace or data file. A full refresh reads the names of both kinds
// into two lists; the option buttons decide which list fills the combo box, and the chosen name is
// bound into the statement whose rows become the charts and their grids. The order matters: the
// names must have arrived before the combo box is filled, and that before the charts are drawn.
// The toolbar's Refresh reruns the grids alone.
const QString objectBind = QStringLiteral("object_name");

// A tablespace's timing figures go by the names of its totals, in the order ioFigures gives
// them; a data file's keep its columns' names.
const QStringList tablespaceTimingNames{QStringLiteral("AvgIO"), QStringLiteral("minio"),
                                        QStringLiteral("maxreadtime"), QStringLiteral("maxwritetime")};

// Takes column 0 of each row in query order; no rows give an empty list. Keeping the names as text
// lets the combo box switch between the two kinds without another query.
QStringList firstColumnTexts(const db::Recordset& rs)
{
    QStringList texts;
    for (qsizetype row = 0; row < rs.rowCount(); ++row)
        texts.append(Module1::valueText(rs.value(row, 0)));
    return texts;
}

} // namespace

frmIO::frmIO(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmIO"));
    setWindowTitle(QStringLiteral("File and System IO"));
    buildControls();
}

QString frmIO::fileIoSql()
{
    // The view keeps its times in hundredths of a second, so multiplying by 10 gives the
    // milliseconds named in the headings: 3 becomes 30. Files join to their tablespace by ts# and
    // to their statistics by file#.
    return QStringLiteral("select a.name tablespace_name, b.name file_name, sysdate current_date, c.phyrds Physical_Reads,"
                          " c.phywrts Physical_writes, c.phyblkrd Physical_block_read, c.phyblkwrt physical_block_write,"
                          " c.avgiotim*10 Avg_I_O_Time_msec, c.miniotim*10 Min_I_O_Time_msec,"
                          " c.lstiotim*10 Last_I_O_Time_msec, c.maxiortm*10 Max_I_O_ReadTime_msec,"
                          " c.maxiowtm*10 Max_I_O_WriteTime_msec from v$tablespace a,v$datafile b,v$filestat c"
                          " where a.ts# = b.ts# and b.file# = c.file# order by a.name");
}

QString frmIO::bufferWaitsSql()
{
    // The index of the x$ table starts at 0 and file numbers at 1, hence indx+1: index 0 belongs
    // to file 1. The decode divides by 1 when there were no waits, which avoids a division by
    // zero; a time of 10 over 3 waits gives 3.333. Oracle normally lets only SYS read x$ tables,
    // so other accounts can be refused here.
    return QStringLiteral("SELECT ts.name tablespace_name ,df.name file_name ,x.count Number_of_waits ,x.time"
                          " Total_wait_time,round(x.time/(DECODE(x.count,0,1,x.count)),3) avg_wait_time FROM x$kcbfwait x,"
                          " v$datafile df, v$tablespace ts WHERE x.indx < (SELECT COUNT(*) FROM v$datafile) AND"
                          " x.indx+1=df.file# AND df.ts#=ts.ts# ");
}

QString frmIO::systemEventsSql()
{
    return QStringLiteral("SELECT * FROM v$system_event ORDER BY event");
}

QString frmIO::sessionIoSql()
{
    // The (+) marks keep a session in the list even when it has no matching process or I/O row;
    // those columns are then empty. Sorting by status puts ACTIVE ahead of INACTIVE.
    return QStringLiteral("SELECT   /*+ RULE */ si.SID, s.serial# Serial_No, s.status, si.physical_reads Physical_Reads,"
                          " si.block_gets Block_Gets, si.consistent_gets Consistent_Gets, si.block_changes Block_Changes,"
                          " si.consistent_changes Consistent_Changes, s.TYPE Type, s.username, s.osuser, s.server Server,"
                          " s.machine Machine, s.terminal Terminal, s.program Program, p.program OS_Program,"
                          " s.logon_time, lockwait, s.process Process"
                          " FROM v$session s, v$process p, SYS.v_$sess_io si "
                          " WHERE s.paddr = p.addr(+) AND si.SID(+) = s.SID ORDER BY status asc");
}

QString frmIO::fileStatSql(Kind kind)
{
    // Both kinds select the same columns in the same order, so one callback can handle either
    // result. A tablespace gives one row for each of its files, a data file a single row.
    const QString columns = QStringLiteral("select c.phyrds, c.phywrts, c.phyblkrd, c.phyblkwrt, c.avgiotim, c.miniotim,"
                                           " c.maxiortm, c.maxiowtm");
    // The placeholder is a colon followed by objectBind, and loadIoCharts binds the name under
    // that same constant. The two must agree, or the value has no placeholder to go to.
    if (kind == Kind::DataFile)
        return columns + QStringLiteral(" from v$datafile b, v$filestat c where b.file# = c.file# and b.name = :")
               + objectBind;
    return columns
           + QStringLiteral(" from v$tablespace a, v$datafile b, v$filestat c where a.ts# = b.ts# and b.file# = c.file#"
                            " and a.name = :")
           + objectBind;
}

void frmIO::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    tbrIO = makeToolbar("tbrIO", {QStringLiteral("Refresh"), QString(), QStringLiteral("Close")});
    layout->addWidget(tbrIO);
    tbIO = named(new QTabWidget(this), "tbIO");
    layout->addWidget(tbIO, 1);

    auto* files = new QWidget(tbIO);
    auto* filesLayout = new QVBoxLayout(files);
    msfgFileIO = makeGrid(files, "msfgFileIO");
    msfgFileIOX = makeGrid(files, "msfgFileIOX");
    msfgSystemEvent = makeGrid(files, "msfgSystemEvent");
    // Sections and label names are paired by position, so both arrays need three entries. The
    // names run backwards: the top section is Label3 and the last Label1.
    const std::pair<const char*, widgets::FlexGrid*> sections[] = {
        {"File IO Stat", msfgFileIO}, {"File IO Stat Contd...", msfgFileIOX}, {"System Event", msfgSystemEvent}};
    const char* labels[] = {"Label3", "Label2", "Label1"};
    for (int i = 0; i < 3; ++i) {
        filesLayout->addWidget(named(new QLabel(QLatin1String(sections[i].first), files), labels[i]));
        filesLayout->addWidget(sections[i].second, 1);
    }
    tbIO->addTab(files, QStringLiteral("File I/O"));
    msfgSessionio = makeGrid(tbIO, "msfgSessionio");
    tbIO->addTab(msfgSessionio, QStringLiteral("Session IO"));
    tbIO->addTab(buildChartTab(), QStringLiteral("Chart"));
    resize(1200, 800);
}

QWidget* frmIO::buildChartTab()
{
    auto* page = new QWidget(tbIO);
    auto* grid = new QGridLayout(page);
    auto* frame1 = named(new QGroupBox(page), "Frame1");
    auto* frameLayout = new QHBoxLayout(frame1);
    Frame2 = named(new QGroupBox(QStringLiteral("Object"), frame1), "Frame2");
    auto* options = new QVBoxLayout(Frame2);
    optTablespace = named(new QRadioButton(QStringLiteral("Tablespace"), Frame2), "optDataTbl_0");
    optDataFile = named(new QRadioButton(QStringLiteral("DataFile"), Frame2), "optDataTbl_1");
    // Radio buttons with the same parent exclude one another, so once this one is set the pair has
    // a choice for kind() to read, and the window starts with tablespaces.
    optTablespace->setChecked(true);
    options->addWidget(optTablespace);
    options->addWidget(optDataFile);
    cmbObject = named(new QComboBox(frame1), "cmbObject");
    cmbObject->setMinimumWidth(280);
    frameLayout->addWidget(Frame2);
    frameLayout->addWidget(cmbObject, 1);
    grid->addWidget(frame1, 0, 0, 1, 2);

    chtIO = named(new widgets::RecordsetChart(page), "chtIO");
    chtIO->setLegend(true, Qt::AlignRight);
    chtIO->setCategoryLabel(QStringLiteral("Input / Output"));
    chtTiming = named(new widgets::RecordsetChart(page), "chtTiming");
    chtTiming->setLegend(true, Qt::AlignRight);
    chtTiming->setCategoryLabel(QStringLiteral("Timing"));
    msIO = named(new widgets::FlexGrid(page), "msIO");
    msTiming = named(new widgets::FlexGrid(page), "msTiming");
    grid->addWidget(chtIO, 1, 0);
    grid->addWidget(chtTiming, 1, 1);
    grid->addWidget(msIO, 2, 0);
    grid->addWidget(msTiming, 2, 1);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(2, 1);

    // A click refills the combo box but leaves the charts as they are until a name is picked. The
    // clicked signal comes from the pressed button alone, whereas toggled would also come from the
    // one switched off.
    for (QRadioButton* option : {optTablespace, optDataFile})
        connect(option, &QRadioButton::clicked, this, [this] { fillObjectCombo(); });
    // Only a name picked from the list draws the charts; typed text never reaches a query.
    connect(cmbObject, &QComboBox::activated, this, [this] { runLoad(chtIO, [this] { loadIoCharts(); }); });
    return page;
}

void frmIO::loadWindow()
{
    refreshScreen();
}

void frmIO::refreshScreen()
{
    runLoad([this] {
        // A refused name list shows where the charts would be.
        fillPane(chtIO, QStringLiteral("v$tablespace"), QStringLiteral("SELECT name from v$tablespace order by 1 asc"),
                 {}, [this](const db::Recordset& rs) { m_tablespaces = firstColumnTexts(rs); });
        fillPane(chtIO, QStringLiteral("v$datafile"), QStringLiteral("SELECT name from v$datafile order by 1 asc"), {},
                 [this](const db::Recordset& rs) { m_dataFiles = firstColumnTexts(rs); });
        loadIoGrids();
        // Queued behind the two name queries so that their lists are set when it runs. Filling the
        // combo box directly would use the names of the previous refresh, or none on the first
        // load. It also puts the selection back on the first name.
        queueStep([this] {
            fillObjectCombo();
            loadIoCharts();
        });
    });
}

void frmIO::ButtonClick(int index)
{
    // Reloads the grids alone, so the chosen name and its charts stay; refreshScreen reloads the
    // names and charts as well.
    if (index == 1)
        runLoad(msfgFileIO, [this] { loadIoGrids(); });
    else if (index == 3)
        close();
}

void frmIO::loadIoGrids()
{
    fillGrid(msfgFileIO, QStringLiteral("v$filestat"), fileIoSql());
    // The widened columns are the first two of bufferWaitsSql, the tablespace and the file name,
    // so a change in that column order has to be followed here.
    fillGrid(msfgFileIOX, QStringLiteral("x$kcbfwait"), bufferWaitsSql(), {}, [this] {
        msfgFileIOX->setColWidth(0, 3000);
        msfgFileIOX->setColWidth(1, 5000);
    });
    fillGrid(msfgSystemEvent, QStringLiteral("v$system_event"), systemEventsSql(), {},
             [this] { msfgSystemEvent->setColWidth(0, 5000); });
    fillGrid(msfgSessionio, QStringLiteral("v$sess_io"), sessionIoSql());
}

frmIO::Kind frmIO::kind() const
{
    return optDataFile->isChecked() ? Kind::DataFile : Kind::Tablespace;
}

void frmIO::fillObjectCombo()
{
    cmbObject->clear();
    cmbObject->addItems(kind() == Kind::DataFile ? m_dataFiles : m_tablespaces);
    // An index of -1 marks an empty list and makes loadIoCharts return. Setting the index in code
    // does not emit activated, so refilling the box starts no load by itself.
    cmbObject->setCurrentIndex(cmbObject->count() > 0 ? 0 : -1);
}

void frmIO::loadIoCharts()
{
    if (cmbObject->currentIndex() < 0)
        return;
    const QString name = cmbObject->currentText();
    const QString view = kind() == Kind::DataFile ? QStringLiteral("v$datafile") : QStringLiteral("v$tablespace");
    // The kind is captured now because the user may switch the option before the answer arrives.
    // Reading the buttons in the callback could then put tablespace names on a data file's
    // figures.
    fillPane(chtIO, view, fileStatSql(kind()), {{objectBind, name}}, [this, kind = kind()](const db::Recordset& rs) {
        auto figures = monitors::ioFigures(rs);
        if (!figures) {
            msIO->clear();
            msTiming->clear();
            return; // an object without files: the charts keep what they showed
        }
        // Names are assigned by position, so the third timing figure becomes maxreadtime. The list
        // holds four names, and at() requires that there are no more figures than that.
        if (kind == Kind::Tablespace) {
            for (qsizetype i = 0; i < figures->timing.size(); ++i)
                figures->timing[i].name = tablespaceTimingNames.at(i);
        }
        // The chart and the grid below it are fed from the same result, so they show the same
        // names and values.
        const auto io = monitors::figuresResult(figures->io);
        const auto timing = monitors::figuresResult(figures->timing);
        chtIO->setRecordset(*io);
        chtTiming->setRecordset(*timing);
        Module1::popNameValueGridFromResult(*msIO, *io);
        Module1::popNameValueGridFromResult(*msTiming, *timing);
    });
}
