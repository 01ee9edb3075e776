// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"
#include "core/WindowInterfaces.h"
#include "core/formatClass.h"
#include "plsql/execClass.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

// Lists a procedure, or the members of a package; a click shows the generated call block,
// which the user may edit; Execute runs the box's text once on the caller's connection
// (inside its open transaction) and closes.
class frmExecProc : public ToolDialog, public ExecuteProcedureDialog {
    Q_OBJECT
public:
    explicit frmExecProc(QWidget* parent = nullptr);

    void setProcType(const QString& pType) override;
    void setVar(const QString& pname, const QString& uname) override;

    // Fills the list from the kind, name and owner. Runs once, when the dialog is first shown;
    // a failure reaches the caller.
    void loadProcList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void on_lstProc_itemClicked();
    void on_cmdExec_clicked();

    bool isPackage() const { return m_kind == QLatin1String("PACKAGE"); }

    QLabel* lblPkg;
    QLabel* Label1;
    QListWidget* lstProc;
    QLabel* Label2;
    QTextEdit* rtbProcExec;
    QPushButton* cmdExec;
    QPushButton* cmdCancel;

    QString m_kind;
    QString m_name;
    QString m_owner;
    bool m_loaded = false;
    execClass m_generator;
    formatClass m_format;
};
