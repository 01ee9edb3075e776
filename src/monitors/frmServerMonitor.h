// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitors/MonitorWindow.h"

// Declares a monitoring window whose statements come from static functions, apart from the widgets
// that show their results. Opening and refreshing share one path: loadWindow calls refreshScreen,
// which picks the loaders of the current tab. The build functions create the widgets, and the
// loaders only write into them. The members are plain pointers without initial values, so
// buildControls has to finish before any loader runs.
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolBar;

// The instance's cumulative statistics: six charts with their figures, the health ratios and
// sort figures, the memory overview and the program global area detail. A tab fills when it
// is shown; the others keep the figures of their last load.
class frmServerMonitor : public monitors::MonitorWindow {
    Q_OBJECT
public:
    explicit frmServerMonitor(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    // Reloads the tab that is shown.
    void refreshScreen() override;
    // Buttons: 1 Refresh, 3 Close Window.
    void ButtonClick(int index) override;

    // The SQL functions are static and use no window state, so their text can be obtained without
    // creating the window.
    static QString physicalIoSql();
    static QString logicalIoSql();
    static QString waitEventSql();
    static QString cacheMissSql();
    static QString executionSql();
    static QString redoSql();
    static QString dataCacheHitSql();
    // The class is a v$waitstat block class such as 'undo header'.
    static QString undoWaitSql(const QString& blockClass);
    // The memory parameters, by value before release 10.2, by display value (which V$PARAMETER
    // has from 10.2 on) from it on.
    static QString memoryParametersSql(const QVersionNumber& version);
    // Six columns, count then percentage for each kind of execution; the chart version returns the
    // three percentages only.
    static QString workareaTotalsSql();
    static QString workareaChartSql();

    static const QString workareaFeatureText;

protected:
    // The first fill covers just the current tab, which is the chart tab unless another was chosen
    // before.
    void loadWindow() override { refreshScreen(); }

private:
    void buildControls();
    QWidget* buildChartTab();
    QWidget* buildHealthTab();
    QWidget* buildMemoryTab();
    QWidget* buildPgaTab();
    // Returns the new box for the caller to keep. The frame needs a QFormLayout beforehand.
    QLineEdit* addFigure(QGroupBox* frame, const char* name, const QString& label);
    void on_optFrame_clicked(int index);
    void on_tbMonitor_currentChanged();

    void loadCharts();
    void loadChart(widgets::RecordsetChart* chart, widgets::FlexGrid* grid, const QString& view, const QString& sql);
    void loadRatios();
    void loadSortStats();
    void loadMemoryStats();
    void loadPgaDetail();
    // Without widths an empty list is passed on to setColumnWidths.
    void fillWorkareaList(widgets::ListView* list, const QString& sql, QList<int> widths = {});

    QToolBar* tbr;
    QTabWidget* tbMonitor;
    QRadioButton* optFrame0;
    QRadioButton* optFrame1;
    QGroupBox* frmPhLogWait;
    QGroupBox* frmCacheExecution;
    // Each chart is paired with one of the grids below it, and loadChart fills both from one
    // result.
    widgets::RecordsetChart* chtPhysicalIO;
    widgets::RecordsetChart* chtLogicalIO;
    widgets::RecordsetChart* chtWaitEvents;
    widgets::RecordsetChart* chtCache;
    widgets::RecordsetChart* chtExec;
    widgets::RecordsetChart* chtRedo;
    widgets::FlexGrid* msphysical;
    widgets::FlexGrid* mslogical;
    widgets::FlexGrid* msWaitEvent;
    widgets::FlexGrid* msCache;
    widgets::FlexGrid* msExecution;
    widgets::FlexGrid* msRedo;

    QGroupBox* frmRatio;
    QGroupBox* frmMTSContention;
    QGroupBox* frmRBSContention;
    QGroupBox* frmSorts;
    QLineEdit* txtDictionaryMiss;
    QLineEdit* txtLibraryCache;
    QLineEdit* txtDataCache;
    QLineEdit* txtBusyRate;
    QLineEdit* txtDispatcherQueue;
    QLineEdit* txtServerQueue;
    QLineEdit* txtSystemUndoHeader;
    QLineEdit* txtSystemUndoBlock;
    QLineEdit* txtUndoHeader;
    QLineEdit* txtUndoBlock;
    QLineEdit* txtTotalWait;
    QLineEdit* txtSortAreaSize;
    QLineEdit* txtMemorySorts;
    QLineEdit* txtDiskSorts;
    QLineEdit* txtTotalRows;

    QGroupBox* frameMemory;
    QTabWidget* tbSGAStat;
    widgets::ListView* lvSGA;
    widgets::ListView* lvSGAPool;
    widgets::ListView* lvSGADetail;
    widgets::ListView* lvPGA;
    widgets::RecordsetChart* chtPGAtoSGA;
    widgets::RecordsetChart* chtPGAUsed;
    widgets::ListView* lvSGAParameter;

    QGroupBox* framePGAMemory;
    QTabWidget* tbPGAMemory;
    widgets::ListView* lvPGADetail;
    widgets::ListView* lvPGAProcess;
    widgets::ListView* lvPGAWorkArea;
    // These six boxes are filled by position from a single row.
    QLineEdit* txtOptimal;
    QLineEdit* txtOptimalPerc;
    QLineEdit* txtOnepass;
    QLineEdit* txtOnepassPerc;
    QLineEdit* txtMultipass;
    QLineEdit* txtMultipassPerc;
    widgets::RecordsetChart* chtPGAWorkarea;
    widgets::ListView* lvPGAAdvice;
};
