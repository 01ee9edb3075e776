// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"

#include "db/Connection.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QTreeWidget;

namespace platform {
}

// Compares two schemas, each on an open slot of the connection table, and writes the
// differences as a plain-text report into txtResult. The launching connection is only kept
// for the child-window protocol; the two sides' connections come from the slots chosen.
class frmCompareSchema : public ToolWindow {
    Q_OBJECT
public:
    explicit frmCompareSchema(QWidget* parent = nullptr);

    // Toolbar buttons by their 1-based index: 1 starts a run, 2 closes the window.
    void ButtonClick(int index);

protected:
    void loadWindow() override;

private:
    void buildControls();
    void loadConnectionCombos();
    void on_cmbSource_Click(int index);
    void on_cmbDest_Click(int index);
    void loadSourceSchemas();
    void loadDestSchemas();
    void loadSchemas(QTreeWidget* tree, const db::ConnectionPtr& connection, bool source);
    void on_chkTableAll_clicked(bool checked);
    void on_chkPLSQLAll_clicked(bool checked);
    void startCompare();

    QToolBar* tbrCompareSchema;
    QTabWidget* tbCompareSchema;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QGroupBox* Frame4;
    QGroupBox* Frame5;
    QGroupBox* Frame6;
    QCheckBox* chkDO;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QCheckBox* chkTableAll;
    QCheckBox* chkTabCol;
    QCheckBox* chkTabColDtl;
    QCheckBox* chkTabCons;
    QCheckBox* chkTabIdx;
    QCheckBox* chkTabTrig;
    QCheckBox* chkTabGrant;
    QCheckBox* chkPLSQLAll;
    QCheckBox* chkCompProcedures;
    QCheckBox* chkCompFunctions;
    QCheckBox* chkCompPackages;
    QComboBox* cmbSource;
    QComboBox* cmbDest;
    QTreeWidget* tvSource;
    QTreeWidget* tvDestination;
    QPlainTextEdit* txtResult;

    db::ConnectionPtr sourceConn;
    db::ConnectionPtr destConn;
};
