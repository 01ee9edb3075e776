// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitors/MonitorWindow.h"

class QToolBar;

// The library cache's hit ratios per namespace and the use of the control file's record
// sections, as sortable grids and as charts.
class frmServerTuning : public monitors::MonitorWindow {
    Q_OBJECT
public:
    explicit frmServerTuning(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    void refreshScreen() override;
    // Buttons: 1 Refresh, 3 Close.
    void ButtonClick(int index) override;

    static QString libraryCacheSql();
    static QString controlFileSql();
    static QString getHitChartSql();
    static QString pinHitChartSql();
    static QString controlFileChartSql();
    // The section rows with " Used (%) " worked out from their used and total records: rounded
    // to one decimal, empty for a section without records.
    static std::unique_ptr<db::Recordset> controlFileRows(const db::Recordset& sections);

protected:
    void loadWindow() override { refreshScreen(); }

private:
    void buildControls();

    QToolBar* tbrServTuning;
    widgets::FlexGrid* msfgLibraryCache;
    widgets::FlexGrid* msfgControlFile;
    widgets::RecordsetChart* cht1;
    widgets::RecordsetChart* cht2;
    widgets::RecordsetChart* cht3;
};
