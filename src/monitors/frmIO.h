// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitors/MonitorWindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QToolBar;

// Physical I/O of the data files, buffer waits per file, system waits and the I/O of every
// session, with two charts for one data file or tablespace.
class frmIO : public monitors::MonitorWindow {
    Q_OBJECT
public:
    enum class Kind { Tablespace, DataFile };

    explicit frmIO(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    void refreshScreen() override;
    // Buttons: 1 Refresh (the four grids), 3 Close.
    void ButtonClick(int index) override;

    static QString fileIoSql();
    static QString bufferWaitsSql();
    static QString systemEventsSql();
    static QString sessionIoSql();
    // The v$filestat rows of one data file, or of the files of one tablespace; the name is bound.
    static QString fileStatSql(Kind kind);

protected:
    void loadWindow() override;

private:
    void buildControls();
    QWidget* buildChartTab();
    void loadIoGrids();
    void fillObjectCombo();
    void loadIoCharts();
    Kind kind() const;

    QToolBar* tbrIO;
    QTabWidget* tbIO;
    widgets::FlexGrid* msfgFileIO;
    widgets::FlexGrid* msfgFileIOX;
    widgets::FlexGrid* msfgSystemEvent;
    widgets::FlexGrid* msfgSessionio;
    QGroupBox* Frame2;
    QRadioButton* optTablespace;
    QRadioButton* optDataFile;
    QComboBox* cmbObject;
    widgets::RecordsetChart* chtIO;
    widgets::FlexGrid* msIO;
    widgets::RecordsetChart* chtTiming;
    widgets::FlexGrid* msTiming;
    QStringList m_tablespaces;
    QStringList m_dataFiles;
};
