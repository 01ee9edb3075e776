// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/frmServerMonitor.h"

#include "monitors/ServerFigures.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"
#include "widgets/RecordsetChart.h"

#include <QChart>
#include <QFormLayout>
#include <QLegend>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;

namespace {

// Queries Oracle's dynamic performance views and shows the results in a window of four tabs. The
// constructor builds all widgets once, and the tabs must be added in the order of these values,
// because refreshScreen compares them with the tab widget's current index. A refresh runs the
// loaders of the current tab alone. Each loader pairs a query with the widget that shows it, and
// the callbacks that receive rows or an error write into widgets made beforehand. The functions
// ending in Sql only compose text and touch no widget.
enum Tab { ChartTab = 0, HealthTab = 1, MemoryTab = 2, PgaTab = 3 };

// Handed to loadChart beside the statement to name its source; it is not spliced into the SQL
// here.
const QString sysstatView = QStringLiteral("v$sysstat");
// Shared by the PGA list of the memory tab and the detail list of the PGA tab, so a change shows
// in both. The division turns bytes into megabytes: 52428800 gives 50.
const QString pgastatSql = QStringLiteral("SELECT lower(name) name, round(value/1024/1024,3) size_MB from v$pgastat");

// The inner select of both work-area queries: the divisor is 1 when nothing ran.
const QString workareaInnerSql =
    QStringLiteral(" SELECT decode(sum(total_executions),0,1,SUM(total_executions)) total, sum(optimal_executions)"
                   " optimal_count, sum(onepass_executions) onepass_count, sum(multipasses_executions) multipass_count"
                   " from v$sql_workarea_histogram ");

} // namespace

// Put in front of the database's own error text, on a line of its own, when a work-area or advice
// query fails.
const QString frmServerMonitor::workareaFeatureText =
    QStringLiteral("Workarea Histogram and Memory Advice are 10g features.");

frmServerMonitor::frmServerMonitor(QWidget* parent)
    : MonitorWindow(parent)
{
    setObjectName(QStringLiteral("frmServerMonitor"));
    setWindowTitle(QStringLiteral("Server Monitor"));
    // The widget pointers have no value until this call assigns them, so nothing that loads or
    // shows a figure may run before it.
    buildControls();
}

QString frmServerMonitor::physicalIoSql()
{
    return monitors::sysstatColumnsSql({"Physical_reads", "Physical_writes", "Redo_writes"});
}

QString frmServerMonitor::logicalIoSql()
{
    return monitors::sysstatColumnsSql({"Block_gets", "Consistent_gets", "Block_changes", "Consistent_changes"});
}

QString frmServerMonitor::executionSql()
{
    return monitors::sysstatColumnsSql({"Execute", "Hard_parse", "Parse", "Calls", "Commit", "Rollbacks"});
}

QString frmServerMonitor::redoSql()
{
    return monitors::sysstatColumnsSql({"Redo_size", "Redo_wastage"});
}

// Waits are summed per group of events and come out as one row. Both views count time in
// hundredths of a second, so the factor 10 gives milliseconds: 250 becomes 2500. Where a group is
// picked by prefix, the SUBSTR length must equal the length of the literal ('control file' is 12
// characters), or nothing matches. 'PX Idle Wait' and 'SQL*Net message from client' match their
// prefixes too and are subtracted again, since they are time spent idle.
QString frmServerMonitor::waitEventSql()
{
    // Both inner selects are aggregates without GROUP BY, so each returns exactly one row and the
    // join without a condition returns one as well. The nvl makes CPU 0 when no statistic has the
    // name. That name is put between quotes here, whereas the statisticNameList results below go
    // into their statements without added quotes.
    return QStringLiteral(
               "select  cpu*10 CPU, parallel*10 Parallel_execution, filewrite*10 DB_File_Write,writecomplete*10"
               " Write_Complete,fileread*10 DB_File_Read,singleread*10 DB_Single_File_Read,control*10"
               " Control_File_I_O,direct*10 Direct_I_O,log*10 Log_file,  net*10 SQL_Net from (SELECT"
               " SUM(DECODE(SUBSTR(event,1,2),'PX',time_waited,0))-SUM(DECODE(event,'PX Idle Wait',time_waited,0))"
               " parallel, SUM(DECODE(event,'db file parallel write',time_waited,'db file single write',time_waited,0))"
               " filewrite, SUM(DECODE(event,'write complete waits',time_waited,0)) writecomplete,"
               " SUM(DECODE(event,'db file parallel read',time_waited,'db file sequential read',time_waited,0))"
               " fileread, SUM(DECODE(event,'db file scattered read',time_waited,0)) singleread,"
               " SUM(DECODE(SUBSTR(event,1,12),'control file',time_waited,0)) control,"
               " SUM(DECODE(SUBSTR(event,1,11),'direct path',time_waited,0)) direct,"
               " SUM(DECODE(SUBSTR(event,1,3),'log',time_waited,0)) log,"
               " SUM(DECODE(SUBSTR(event,1,7),'SQL*Net',time_waited,0))-SUM(DECODE(event,'SQL*Net message from"
               " client',time_waited,0)) net FROM v$system_event) a, (select nvl(sum(value),0) cpu from v$sysstat"
               " where name = '")
           + monitors::statisticName(QStringLiteral("CPU")) + QStringLiteral("') b");
}

// Three miss rates in percent, with the factor 100 already in each numerator. With 50 physical
// reads, 600 block gets and 400 consistent gets, the first column is 100*50/(600+400) = 5.
QString frmServerMonitor::cacheMissSql()
{
    const QStringList gets{"Block_gets", "Consistent_gets"};
    // %1 is the physical reads, %2 and %3 are the two kinds of gets, and %4 is all three for the
    // WHERE clause. A name used in a DECODE but absent from %4 would be filtered out and count as
    // 0. The single arg call fills all places in one pass, so inserted text is not searched for
    // further place markers.
    return QStringLiteral("select pread/read Data_buffer_cache, getmiss/gets Dictionary_row_cache, reloads/pins"
                          " Library_cache from (SELECT 100*SUM(DECODE(name,%1,value,0)) pread,"
                          " SUM(DECODE(name,%2,value,%3,value,0)) read FROM v$sysstat WHERE name IN (%4))"
                          " Data_buffer_cache, (SELECT 100*sum(getmisses) getmiss, sum(gets) gets FROM v$rowcache)"
                          " Dictionary_row_cache, (SELECT 100*sum(reloads) reloads, sum(pins) pins FROM"
                          " v$librarycache) Library_cache")
        .arg(monitors::statisticNameList({"Physical_reads"}), monitors::statisticNameList({gets[0]}),
             monitors::statisticNameList({gets[1]}), monitors::statisticNameList({"Physical_reads", gets[0], gets[1]}));
}

// The complement of the buffer cache column in cacheMissSql, from the same three statistics: 50
// reads against 1000 gets give (1-50/1000)*100 = 95. A change to the statistics used in one
// belongs in the other too.
QString frmServerMonitor::dataCacheHitSql()
{
    return QStringLiteral("SELECT (1-SUM(DECODE(name,%1,value,0))/SUM(DECODE(name,%2,value,%3,value,0)))*100"
                          " FROM v$sysstat WHERE name IN (%4)")
        .arg(monitors::statisticNameList({"Physical_reads"}), monitors::statisticNameList({"Block_gets"}),
             monitors::statisticNameList({"Consistent_gets"}),
             monitors::statisticNameList({"Physical_reads", "Block_gets", "Consistent_gets"}));
}

// Waits for one class of block as a percentage of all block and consistent gets: 20 waits against
// 40000 gets give 0.05. The class is inserted as text between quotes, so it must be spelled as
// v$waitstat spells it and hold no quote itself.
QString frmServerMonitor::undoWaitSql(const QString& blockClass)
{
    // MAX returns a row even when no line has the class, so an unknown class yields a null figure
    // and not an empty result.
    return QStringLiteral("SELECT count/blocks*100 FROM (SELECT MAX(count) count FROM v$waitstat WHERE class = '%1') a,"
                          " (SELECT SUM(value) blocks FROM v$sysstat WHERE name IN (%2)) b")
        .arg(blockClass, monitors::statisticNameList({"Block_gets", "Consistent_gets"}));
}

QString frmServerMonitor::memoryParametersSql(const QVersionNumber& version)
{
    return QStringLiteral("select name, %1 from v$parameter where name in ('db_cache_size','db_keep_cache_size',"
                          "'db_recycle_cache_size','large_pool_size','log_buffer','shared_pool_size','sort_area_size',"
                          "'hash_area_size','pga_aggregate_target','sga_max_size') order by name asc")
        .arg(version < QVersionNumber(10, 2) ? QStringLiteral("value") : QStringLiteral("display_value value"));
}

// Count and percentage alternate, and loadPgaDetail fills its six boxes by column position, so
// this order must stay in step with its array. With 950 optimal, 40 onepass and 10 multipass
// executions the percentages are 95, 4 and 1.
QString frmServerMonitor::workareaTotalsSql()
{
    return QStringLiteral("SELECT optimal_count optimal, round(optimal_count*100/total,2) optimal_perc, onepass_count "
                          " onepass, round(onepass_count*100/total,2) onepass_perc, multipass_count  multipass,"
                          " round(multipass_count*100/total,2) multipass_perc from ( ")
           + workareaInnerSql + QStringLiteral(") ");
}

// The same percentages without the counts, because the chart is given the whole row and the counts
// are on another scale.
QString frmServerMonitor::workareaChartSql()
{
    return QStringLiteral("SELECT round(optimal_count*100/total,2) optimal_perc, round(onepass_count*100/total,2)"
                          " onepass_perc, round(multipass_count*100/total,2) multipass_perc from ( ")
           + workareaInnerSql + QStringLiteral(") ");
}

void frmServerMonitor::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // The empty second entry holds position 2, which puts Close Window at the index 3 that
    // ButtonClick tests for.
    tbr = makeToolbar("tbr", {QStringLiteral("Refresh"), QString(), QStringLiteral("Close Window")});
    layout->addWidget(tbr);
    tbMonitor = named(new QTabWidget(this), "tbMonitor");
    layout->addWidget(tbMonitor, 1);
    tbMonitor->addTab(buildChartTab(), QStringLiteral("Chart"));
    tbMonitor->addTab(buildHealthTab(), QStringLiteral("Database Health Indicators"));
    tbMonitor->addTab(buildMemoryTab(), QStringLiteral("Memory Overview"));
    tbMonitor->addTab(buildPgaTab(), QStringLiteral("PGA Memory"));
    // Connected only after the four tabs exist. Adding the first tab to an empty QTabWidget
    // already emits currentChanged, which would start a load while the widgets of the later tabs
    // have no value yet.
    connect(tbMonitor, &QTabWidget::currentChanged, this, [this] { on_tbMonitor_currentChanged(); });
    resize(1100, 760);
}

QWidget* frmServerMonitor::buildChartTab()
{
    auto* page = new QWidget(tbMonitor);
    auto* layout = new QVBoxLayout(page);
    auto* options = new QHBoxLayout;
    optFrame0 = named(new QRadioButton(QStringLiteral("Physical and Logical I/O and Wait Events"), page), "optFrame_0");
    optFrame1 = named(new QRadioButton(QStringLiteral("Cache Misses, Execution and Redo Log"), page), "optFrame_1");
    // setChecked does not emit clicked, so this choice does not run on_optFrame_clicked. The
    // matching state of the two frames is set by the hide() at the end of this function.
    optFrame0->setChecked(true);
    options->addWidget(optFrame0);
    options->addWidget(optFrame1);
    options->addStretch();
    layout->addLayout(options);
    connect(optFrame0, &QRadioButton::clicked, this, [this] { on_optFrame_clicked(0); });
    connect(optFrame1, &QRadioButton::clicked, this, [this] { on_optFrame_clicked(1); });

    // One column of a frame. The chart and grid entries point at the window's member pointers, so
    // the lambda below can create the widgets and store them in the members.
    struct Pane {
        widgets::RecordsetChart** chart;
        const char* chartName;
        widgets::FlexGrid** grid;
        const char* gridName;
        const char* label;
        Qt::Alignment legend;
    };
    // Builds a group box with one column per pane, the chart above and its grid below, and adds
    // the box to the page. The order of the panes is the order on screen.
    auto frame = [&](const char* name, const QString& caption, std::initializer_list<Pane> panes) {
        auto* box = named(new QGroupBox(caption, page), name);
        auto* grid = new QGridLayout(box);
        int column = 0;
        for (const Pane& p : panes) {
            *p.chart = named(new widgets::RecordsetChart(box), p.chartName);
            (*p.chart)->setLegend(true, p.legend);
            (*p.chart)->setCategoryLabel(QLatin1String(p.label));
            // Three charts share a row: a smaller legend keeps every series name whole.
            QFont legendFont = (*p.chart)->chart()->legend()->font();
            legendFont.setPointSizeF(legendFont.pointSizeF() * 0.8);
            (*p.chart)->chart()->legend()->setFont(legendFont);
            (*p.chart)->chart()->setMargins(QMargins(4, 4, 4, 4));
            *p.grid = named(new widgets::FlexGrid(box), p.gridName);
            grid->addWidget(*p.chart, 0, column);
            grid->addWidget(*p.grid, 1, column);
            // The widths are shared 5:5:6. The third column is the wait events chart in the first
            // frame, whose legend stands at its right and takes width from the plot.
            grid->setColumnStretch(column, column == 2 ? 6 : 5);
            ++column;
        }
        grid->setRowStretch(0, 3);
        grid->setRowStretch(1, 2);
        layout->addWidget(box, 1);
        return box;
    };
    frmPhLogWait = frame("frmPhLogWait", QStringLiteral("Physical and Logical I/O and Wait Events"),
                         {{&chtPhysicalIO, "chtPhysicalIO", &msphysical, "msphysical", "System Physical IO", Qt::AlignBottom},
                          {&chtLogicalIO, "chtLogicalIO", &mslogical, "mslogical", "System Logical IO", Qt::AlignBottom},
                          {&chtWaitEvents, "chtWaitEvents", &msWaitEvent, "msWaitEvent", "System Wait Events",
                           Qt::AlignRight}});
    frmCacheExecution = frame("frmCacheExecution", QStringLiteral("Cache Execution Redo"),
                              {{&chtCache, "chtCache", &msCache, "msCache", "Cache Misses", Qt::AlignBottom},
                               {&chtExec, "chtExec", &msExecution, "msExecution", "Executions", Qt::AlignBottom},
                               {&chtRedo, "chtRedo", &msRedo, "msRedo", "Redo Log", Qt::AlignBottom}});
    // Both frames sit in the same layout, and one is visible at a time. The first stays shown, to
    // agree with the radio button checked above.
    frmCacheExecution->hide();
    return page;
}

// Appends a labelled read-only box to the frame. The frame must already have a QFormLayout: the
// cast is not checked, and a frame with no layout or another kind would be undefined behaviour.
QLineEdit* frmServerMonitor::addFigure(QGroupBox* frame, const char* name, const QString& label)
{
    auto* box = named(new QLineEdit(frame), name);
    box->setReadOnly(true);
    static_cast<QFormLayout*>(frame->layout())->addRow(label, box);
    return box;
}

QWidget* frmServerMonitor::buildHealthTab()
{
    auto* page = new QWidget(tbMonitor);
    auto* grid = new QGridLayout(page);
    auto frame = [page](const char* name, const QString& caption) {
        auto* box = named(new QGroupBox(caption, page), name);
        // The layout installs itself on the box and belongs to it from then on. It has to exist
        // before the first addFigure call for this frame.
        new QFormLayout(box);
        return box;
    };
    frmRatio = frame("frmRatio", QStringLiteral("Ratios"));
    txtDictionaryMiss = addFigure(frmRatio, "txtDictionaryMiss", QStringLiteral("Data Dictionary Rowcache Miss (%)"));
    txtLibraryCache = addFigure(frmRatio, "txtLibraryCache", QStringLiteral("Library Cache Miss (%)"));
    txtDataCache = addFigure(frmRatio, "txtDataCache", QStringLiteral("Data Buffer Cache Hit (%)"));
    frmMTSContention = frame("frmMTSContention", QStringLiteral("MTS Contention"));
    txtBusyRate = addFigure(frmMTSContention, "txtBusyRate", QStringLiteral("Busy Rate for Dispatchers (%)"));
    txtDispatcherQueue = addFigure(frmMTSContention, "txtDispatcherQueue",
                                   QStringLiteral("Dispatcher Resposne Queue Waits (0.01 sec)"));
    txtServerQueue = addFigure(frmMTSContention, "txtServerQueue", QStringLiteral("Server Request Queue Waits (0.01 sec)"));
    frmRBSContention = frame("frmRBSContention", QStringLiteral("RBS Contention"));
    txtSystemUndoHeader = addFigure(frmRBSContention, "txtSystemUndoHeader", QStringLiteral("System Undo Header Waits (%)"));
    txtSystemUndoBlock = addFigure(frmRBSContention, "txtSystemUndoBlock", QStringLiteral("System Undo Block Waits (%)"));
    txtUndoHeader = addFigure(frmRBSContention, "txtUndoHeader", QStringLiteral("Undo Header Waits (%)"));
    txtUndoBlock = addFigure(frmRBSContention, "txtUndoBlock", QStringLiteral("Undo Block Waits (%)"));
    txtTotalWait = addFigure(frmRBSContention, "txtTotalWait", QStringLiteral("Total RBS Wait (%)"));
    frmSorts = frame("frmSorts", QStringLiteral("Sorts"));
    txtSortAreaSize = addFigure(frmSorts, "txtSortAreaSize", QStringLiteral("Sort Area Size (MB)"));
    txtMemorySorts = addFigure(frmSorts, "txtMemorySorts", QStringLiteral("Memory Sorts"));
    txtDiskSorts = addFigure(frmSorts, "txtDiskSorts", QStringLiteral("Disk Sorts"));
    txtTotalRows = addFigure(frmSorts, "txtTotalRows", QStringLiteral("Total Rows"));
    grid->addWidget(frmRatio, 0, 0);
    grid->addWidget(frmMTSContention, 1, 0);
    grid->addWidget(frmRBSContention, 2, 0);
    grid->addWidget(frmSorts, 0, 1);
    // The empty row 3 and column 2 take up the spare space, so the groups stay together at the top
    // left and do not stretch with the window.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* frmServerMonitor::buildMemoryTab()
{
    // The group box is itself the page of the tab, so no widget lies between it and the tab
    // widget.
    frameMemory = named(new QGroupBox(tbMonitor), "frameMemory");
    auto* grid = new QGridLayout(frameMemory);
    grid->addWidget(new QLabel(QStringLiteral("SGA Stats"), frameMemory), 0, 0);
    tbSGAStat = named(new QTabWidget(frameMemory), "tbSGAStat");
    lvSGA = makeListView(tbSGAStat, "lvSGA");
    lvSGAPool = makeListView(tbSGAStat, "lvSGAPool");
    lvSGADetail = makeListView(tbSGAStat, "lvSGADetail");
    tbSGAStat->addTab(lvSGA, QStringLiteral("Summary"));
    tbSGAStat->addTab(lvSGAPool, QStringLiteral("Pools"));
    tbSGAStat->addTab(lvSGADetail, QStringLiteral("Detail"));
    grid->addWidget(tbSGAStat, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("PGA Stats"), frameMemory), 2, 0);
    lvPGA = makeListView(frameMemory, "lvPGA");
    grid->addWidget(lvPGA, 3, 0);

    auto* charts = new QHBoxLayout;
    chtPGAtoSGA = named(new widgets::RecordsetChart(frameMemory), "chtPGAtoSGA");
    chtPGAtoSGA->setLegend(true, Qt::AlignBottom);
    chtPGAtoSGA->setCategoryLabel(QStringLiteral("PGA to SGA Ratio"));
    chtPGAUsed = named(new widgets::RecordsetChart(frameMemory), "chtPGAUsed");
    chtPGAUsed->setLegend(true, Qt::AlignBottom);
    chtPGAUsed->setCategoryLabel(QStringLiteral("PGA USED"));
    charts->addWidget(chtPGAtoSGA);
    charts->addWidget(chtPGAUsed);
    // The charts span rows 0 and 1, level with the SGA label and its tabs. Only rows 1 and 3
    // stretch, so the rows holding labels keep their natural height.
    grid->addLayout(charts, 0, 1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Key Memory Parameters"), frameMemory), 2, 1);
    lvSGAParameter = makeListView(frameMemory, "lvSGAParameter");
    grid->addWidget(lvSGAParameter, 3, 1);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(3, 1);
    return frameMemory;
}

QWidget* frmServerMonitor::buildPgaTab()
{
    framePGAMemory = named(new QGroupBox(tbMonitor), "framePGAMemory");
    auto* layout = new QVBoxLayout(framePGAMemory);
    tbPGAMemory = named(new QTabWidget(framePGAMemory), "tbPGAMemory");
    layout->addWidget(tbPGAMemory);
    // Makes a page holding a single list in a group box and stores the list through the pointer
    // passed in, so the member is set by the time the page is added.
    auto framed = [this](const char* frameName, widgets::ListView** list, const char* listName) {
        auto* frame = named(new QGroupBox(tbPGAMemory), frameName);
        auto* frameLayout = new QVBoxLayout(frame);
        *list = makeListView(frame, listName);
        frameLayout->addWidget(*list);
        return frame;
    };
    tbPGAMemory->addTab(framed("framePGAMemoryDetail", &lvPGADetail, "lvPGADetail"), QStringLiteral("Detail"));
    tbPGAMemory->addTab(framed("framePGAProcess", &lvPGAProcess, "lvPGAProcess"), QStringLiteral("PGA Process"));

    auto* histogram = new QWidget(tbPGAMemory);
    auto* row = new QHBoxLayout(histogram);
    lvPGAWorkArea = makeListView(histogram, "lvPGAWorkArea");
    row->addWidget(lvPGAWorkArea, 3);
    auto* right = new QVBoxLayout;
    auto* totals = named(new QGroupBox(histogram), "frameWorkareaTotals");
    // This box is not made by the lambda above, so it needs its form layout here before addFigure
    // can add rows to it.
    new QFormLayout(totals);
    txtOptimal = addFigure(totals, "txtOptimal", QStringLiteral("Total Optimal Executions"));
    txtOptimalPerc = addFigure(totals, "txtOptimalPerc", QStringLiteral("Optimal Executions Percent"));
    txtOnepass = addFigure(totals, "txtOnepass", QStringLiteral("Total Onepass Executions"));
    txtOnepassPerc = addFigure(totals, "txtOnepassPerc", QStringLiteral("Onepass Executions Percent"));
    txtMultipass = addFigure(totals, "txtMultipass", QStringLiteral("Total Multipass Executions"));
    txtMultipassPerc = addFigure(totals, "txtMultipassPerc", QStringLiteral("Multipass Executions Percent"));
    right->addWidget(totals);
    chtPGAWorkarea = named(new widgets::RecordsetChart(histogram), "chtPGAWorkarea");
    chtPGAWorkarea->setLegend(true, Qt::AlignRight);
    chtPGAWorkarea->setCategoryLabel(QStringLiteral("Workarea Executions"));
    right->addWidget(chtPGAWorkarea, 1);
    row->addLayout(right, 2);
    tbPGAMemory->addTab(histogram, QStringLiteral("Workarea Histogram"));
    tbPGAMemory->addTab(framed("framePGAAdvice", &lvPGAAdvice, "lvPGAAdvice"), QStringLiteral("Memory Advice"));
    return framePGAMemory;
}

void frmServerMonitor::refreshScreen()
{
    runLoad([this] {
        // The index is read inside the callback, so the tab that is current when the load runs
        // decides what is fetched.
        switch (tbMonitor->currentIndex()) {
        case ChartTab:
            // Loads the charts of both frames, the hidden one included, which is why switching
            // between them needs no query.
            loadCharts();
            break;
        case HealthTab:
            loadRatios();
            loadSortStats();
            break;
        case MemoryTab:
            loadMemoryStats();
            break;
        case PgaTab:
            loadPgaDetail();
            break;
        default:
            break;
        }
    });
}

void frmServerMonitor::ButtonClick(int index)
{
    // Index 2 is the empty toolbar entry; it and unknown values do nothing.
    if (index == 1)
        refreshScreen();
    else if (index == 3)
        close();
}

void frmServerMonitor::on_tbMonitor_currentChanged()
{
    refreshScreen();
}

// Changes visibility only. Both frames were filled by the same load, so their figures belong to
// the same refresh.
void frmServerMonitor::on_optFrame_clicked(int index)
{
    frmPhLogWait->setVisible(index == 0);
    frmCacheExecution->setVisible(index == 1);
}

void frmServerMonitor::loadCharts()
{
    loadChart(chtPhysicalIO, msphysical, sysstatView, physicalIoSql());
    loadChart(chtLogicalIO, mslogical, sysstatView, logicalIoSql());
    loadChart(chtWaitEvents, msWaitEvent, QStringLiteral("v$system_event"), waitEventSql());
    loadChart(chtCache, msCache, QStringLiteral("v$sysstat, v$rowcache, v$librarycache"), cacheMissSql());
    loadChart(chtExec, msExecution, sysstatView, executionSql());
    loadChart(chtRedo, msRedo, sysstatView, redoSql());
}

// The chart and its grid show the same fetched row; no row keeps what both showed.
void frmServerMonitor::loadChart(widgets::RecordsetChart* chart, widgets::FlexGrid* grid, const QString& view,
                                 const QString& sql)
{
    // The lambda copies both pointers and so does not depend on this function's parameters. The
    // empty braces mean that the statement has no bind values.
    fillPane(chart, view, sql, {}, [chart, grid](const db::Recordset& rs) {
        // The chart decides whether the result can be shown. When it declines, the grid is left
        // alone too, so the two cannot show different loads.
        if (!chart->setRecordset(rs))
            return;
        Module1::popNameValueGridFromResult(*grid, rs);
    });
}

void frmServerMonitor::loadRatios()
{
    // One query per box. For the busy rate, the NVL turns the null sums of an instance without
    // dispatcher rows into 0. The two queue queries test for a zero count before dividing and
    // return words in that case.
    const std::pair<QLineEdit*, QString> figures[] = {
        {txtDictionaryMiss, QStringLiteral("select sum(getmisses)/sum(gets)*100 from v$rowcache")},
        {txtLibraryCache, QStringLiteral("select sum(reloads)/sum(pins)*100 from v$librarycache")},
        {txtDataCache, dataCacheHitSql()},
        {txtBusyRate, QStringLiteral("SELECT NVL(SUM(busy)/(SUM(busy)+SUM(idle)),0)*100 FROM v$dispatcher")},
        {txtDispatcherQueue, QStringLiteral("SELECT DECODE(NVL(SUM(totalq),0),0, 'No responses',"
                                            " ROUND(SUM(wait)/SUM(totalq),3)) FROM v$queue WHERE type='DISPATCHER'")},
        {txtServerQueue, QStringLiteral("SELECT DECODE (NVL(SUM(totalq),0),0, 'No requests',"
                                        " ROUND(SUM(wait)/SUM(totalq),3)) FROM v$queue WHERE type='COMMON'")},
        {txtSystemUndoHeader, undoWaitSql(QStringLiteral("system undo header"))},
        {txtSystemUndoBlock, undoWaitSql(QStringLiteral("system undo block"))},
        {txtUndoHeader, undoWaitSql(QStringLiteral("undo header"))},
        {txtUndoBlock, undoWaitSql(QStringLiteral("undo block"))},
        {txtTotalWait, QStringLiteral("select sum(waits)/sum(gets)*100 from v$rollstat")},
    };
    for (const auto& [box, sql] : figures) {
        // The queue figures must not be treated as percentages: they may be the words 'No
        // responses' or 'No requests', and the SQL has already rounded their numbers, so 45 waited
        // over 4 requests arrives as 11.25. DECODE takes its type from its first result, here a
        // string, so even the number comes back as text.
        const bool asIs = box == txtDispatcherQueue || box == txtServerQueue;
        fillFigure(box, sql, asIs ? -1 : 2);
    }
}

void frmServerMonitor::loadSortStats()
{
    // The parameter is in bytes and the box in megabytes: 65536 shows as 0.0625 before any
    // rounding. The three sort statistics that follow are plain counts and are read without
    // conversion.
    fillFigure(txtSortAreaSize, QStringLiteral("select value/1024/1024 from v$parameter where name = 'sort_area_size'"));
    fillFigure(txtMemorySorts, QStringLiteral("select value from v$sysstat where name = 'sorts (memory)'"));
    fillFigure(txtDiskSorts, QStringLiteral("select value from v$sysstat where name = 'sorts (disk)'"));
    fillFigure(txtTotalRows, QStringLiteral("select value from v$sysstat where name = 'sorts (rows)'"));
}

void frmServerMonitor::loadMemoryStats()
{
    fillListView(lvSGA, QStringLiteral("v$sga"),
                 QStringLiteral("SELECT lower(name) name, round(value/1024/1024,3) size_MB from v$sga"), {}, {3000, 1500});
    fillListView(lvPGA, QStringLiteral("v$pgastat"), pgastatSql, {}, {3000, 1500});
    // The shared pool has many entries, so it is reduced to one 'Total' row while the other pools
    // keep theirs. Rows without a pool name are in neither half, because a comparison with null is
    // not true; they appear in the detail list.
    fillListView(lvSGAPool, QStringLiteral("v$sgastat"),
                 QStringLiteral("SELECT pool, name, round(bytes/1024/1024,2) MB from v$sgastat where pool <> 'shared pool'"
                                " UNION ALL select pool, 'Total' name, round(sum(bytes)/1024/1024,2) MB from v$sgastat"
                                " where pool = 'shared pool' group by pool"),
                 {}, {2000, 1500});
    // Oracle sorts nulls first in descending order, so the entries that belong to no pool head
    // this list.
    fillListView(lvSGADetail, QStringLiteral("v$sgastat"),
                 QStringLiteral("SELECT pool, name, round(bytes/1024/1024,2) MB from v$sgastat order by pool desc, name"),
                 {}, {2000, 1500});
    const QVersionNumber version = serverVersion();
    // A null version has major number 0. Without a version the column to read cannot be chosen, so
    // the query is not sent.
    if (version.majorVersion() > 0) {
        fillListView(lvSGAParameter, QStringLiteral("v$parameter"), memoryParametersSql(version), {}, {3000, 1500});
    } else {
        // Earlier rows are removed so that they do not stand beside the message as if they were
        // current.
        lvSGAParameter->clearItems();
        setPaneMessage(lvSGAParameter, QStringLiteral("The server's version could not be read."));
    }
    // Measures the allocated PGA against the 'Variable Size' row of v$sga, not against the whole
    // SGA. With 100 MB and 400 MB the two slices are 25 and 75. Both names are compared in lower
    // case, and if either is missing the join returns no row.
    fillChart(chtPGAtoSGA, QStringLiteral("v$sga, v$pgastat"),
              QStringLiteral("select p.value/s.value * 100 PGA_to_SGA, (1 - p.value/s.value) * 100 REST  from (select *"
                             " from v$sga where lower(name) = 'variable size') s, (select * from v$pgastat where"
                             " lower(name) = 'total pga allocated' )p"));
    // The two columns add up to 100: 60 MB in use of 80 MB allocated gives 75 used and 25 unused.
    fillChart(chtPGAUsed, QStringLiteral("v$pgastat"),
              QStringLiteral("select pu.value/pt.value * 100 PGA_USED, (1 - pu.value/pt.value) * 100 PGA_UNUSED  from"
                             " (select value from v$pgastat where lower(name) = 'total pga inuse') pu, (select value"
                             " from v$pgastat where lower(name) = 'total pga allocated' ) pt"));
}

// A list of the work-area tab: a refusal says which server release has the view.
void frmServerMonitor::fillWorkareaList(widgets::ListView* list, const QString& sql, QList<int> widths)
{
    // Queues its own pair of callbacks so that the failure text can carry workareaFeatureText.
    // Both capture by value, because the parameters are gone once this function has returned.
    queueQuery(
        sql, {},
        [list, widths](const db::Recordset& rs) {
            // Takes away the message of an earlier failure before the rows go in.
            setPaneMessage(list, {});
            Module1::popListViewFromResult(*list, rs);
            setColumnWidths(list, widths);
        },
        [list](const db::Error& error) {
            list->clearItems();
            setPaneMessage(list, workareaFeatureText + QLatin1Char('\n') + error.description());
        });
}

void frmServerMonitor::loadPgaDetail()
{
    fillListView(lvPGADetail, QStringLiteral("v$pgastat"), pgastatSql, {}, {3000, 1500});
    fillListView(lvPGAProcess, QStringLiteral("v$process"),
                 QStringLiteral("SELECT program, round(pga_used_mem/1024/1024,2) PGA_USED_MB, round(pga_alloc_mem/1024/1024,2)"
                                " PGA_ALLOC_MB, round(pga_max_mem/1024/1024,2) PGA_MAX_MB from v$process order by program asc"),
                 {}, {3000, 1500});
    // The upper bound of a bucket is inclusive, hence the +1: the bucket from 2048 to 4095 bytes
    // shows as 2 to 4 KB. Buckets in which nothing ran are left out.
    fillWorkareaList(lvPGAWorkArea,
                     QStringLiteral("SELECT low_optimal_size/1024 Low_KB, (high_optimal_size+1)/1024 High_KB,"
                                    " optimal_executions , onepass_executions , multipasses_executions  from"
                                    " v$sql_workarea_histogram where total_executions <> 0"));
    // In the column order of workareaTotalsSql, since box i takes column i. The lambdas capture
    // this array by value, so they hold their own copy of the six pointers after this function
    // ends.
    QLineEdit* const totals[] = {txtOptimal, txtOptimalPerc, txtOnepass, txtOnepassPerc, txtMultipass, txtMultipassPerc};
    queueQuery(
        workareaTotalsSql(), {},
        [totals](const db::Recordset& rs) {
            for (int i = 0; i < 6; ++i) {
                // Checked for each box, so a missing row or a short result leaves a box empty with
                // an explanation and no value is read outside the result.
                const bool has = rs.rowCount() > 0 && i < rs.fieldCount();
                showFigure(totals[i], has ? Module1::valueText(rs.value(0, i)) : QString(),
                           has ? QString() : QStringLiteral("The query returned no row."));
            }
        },
        [totals](const db::Error& error) {
            // One query feeds six boxes, so its failure has to be shown in each of them.
            for (QLineEdit* box : totals)
                showFigure(box, {}, workareaFeatureText + QLatin1Char('\n') + error.description());
        });
    // Separate from the totals because the chart takes a whole result, and that one mixes counts
    // with percentages.
    queueQuery(
        workareaChartSql(), {},
        [this](const db::Recordset& rs) {
            setPaneMessage(chtPGAWorkarea, {});
            chtPGAWorkarea->setRecordset(rs);
        },
        [this](const db::Error& error) {
            setPaneMessage(chtPGAWorkarea, workareaFeatureText + QLatin1Char('\n') + error.description());
        });
    // The target is converted from bytes to megabytes: 209715200 shows as 200. The three widths go
    // with the three selected columns.
    fillWorkareaList(lvPGAAdvice,
                     QStringLiteral("SELECT ROUND(pga_target_for_estimate /(1024*1024)) Target_M,"
                                    " estd_pga_cache_hit_percentage Est_Cache_Hit_perc,    estd_overalloc_count"
                                    " Est_Over_Alloc  FROM V$PGA_TARGET_ADVICE"),
                     {3000, 4000, 4000});
}
