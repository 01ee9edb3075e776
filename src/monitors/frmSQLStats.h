// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WindowInterfaces.h"
#include "monitors/MonitorWindow.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QTextEdit;
class QToolBar;

// The statements of the shared SQL area with their memory and execution figures (all, or the
// top 20 by one figure, for one schema or all but SYS and SYSTEM), and the tables the cached
// statements touch most. A statement row shows its text and figures below the grid.
class frmSQLStats : public monitors::MonitorWindow, public ConnectionSwitchWindow {
    Q_OBJECT
public:
    explicit frmSQLStats(QWidget* parent = nullptr);

    // Buttons: 1 Refresh, 2 Close.
    void ButtonClick(int index) override;
    // Fills the grid with the named view for the schema in cmbSchema; an unknown name does nothing.
    void displaySGA(const QString& viewName);

    // The switch refills the schema list from the new connection, then shows "All SQL".
    void setSchemaComboText(const QString&) override {}
    void refreshAfterSwitch() override;

    // The query of a view entry; the schema, when not empty, is bound as :schema. Empty for an
    // unknown entry.
    static QString viewSql(const QString& viewName, const QString& schema);
    static QString buildHotTablesQuery();
    static const QString hotTablesEntry;

protected:
    void loadWindow() override;

private:
    void buildControls();
    // Queues the fill of displaySGA into the running load.
    void queueView(const QString& viewName);
    void fillViewList();
    void loadSchemaList();
    QString selectedView() const;
    void on_msfgSGA_clicked(int row);

    QToolBar* tbrSqlStats;
    QComboBox* cmbSchema;
    QListWidget* lstSGA;
    widgets::FlexGrid* msfgSGA;
    QTextEdit* rtbSQL;
    QLineEdit* txtSM;
    QLineEdit* txtPM;
    QLineEdit* txtRM;
    QLineEdit* txtPC;
    QLineEdit* txtE;
    QLineEdit* txtS;
    QLineEdit* txtRP;
    QLineEdit* txtDR;
    QLineEdit* txtBG;
    QString m_shownView;
};
