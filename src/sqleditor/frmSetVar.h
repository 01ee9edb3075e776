// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sqleditor/StatementPrep.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// Edits the values of a statement's variables in the caller's table: names are fixed,
// values are typed, and for bind variables a data type is chosen. OK writes the edits back;
// Cancel leaves the table as it was and tells the caller not to run the statement.
class VariableDialog : public QDialog {
    Q_OBJECT
public:
    void setRs(sqleditor::VarTable& table);

protected:
    VariableDialog(const char* name, const QString& caption, bool withDatatype, QWidget* parent);

private:
    void on_cmdOK_clicked();

    bool m_withDatatype;
    sqleditor::VarTable* m_table = nullptr;
    QTableWidget* dgVar;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

// The substitution variables (&name) of a statement.
class frmSetVar : public VariableDialog {
    Q_OBJECT
public:
    explicit frmSetVar(QWidget* parent = nullptr);
};

// The bind variables (:name) of a statement with their data types.
class frmSetBind : public VariableDialog {
    Q_OBJECT
public:
    explicit frmSetBind(QWidget* parent = nullptr);
};
