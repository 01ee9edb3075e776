// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitors/MonitorWindow.h"

class QLabel;
class QTabWidget;
class QToolBar;

// The redo log history, the latest backup of every data file with the verdict on how the
// last backup was taken, and the backup operations running now.
class frmBackUp : public monitors::MonitorWindow {
    Q_OBJECT
public:
    explicit frmBackUp(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    void refreshScreen() override;
    // Buttons: 1 Refresh, 3 Close.
    void ButtonClick(int index) override;

    static QString logHistorySql();
    static QString lastBackupSql();
    static QString verdictSql();
    static QString rmanProgressSql();

protected:
    void loadWindow() override { refreshScreen(); }

private:
    void buildControls();
    void loadBackupHistory();
    void loadRmanProgress();

    QToolBar* tbrBackup;
    QTabWidget* tbBackup;
    widgets::FlexGrid* msfgBackUpLog;
    QLabel* lblCold;
    widgets::FlexGrid* msfgLastBackup;
    widgets::FlexGrid* msfgCurrentBackup;
};
