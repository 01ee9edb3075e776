// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// "Set Debugger Variable": the user completes an assignment; OK keeps it, Cancel keeps nothing.
class frmDebugSetVar : public QDialog {
    Q_OBJECT
public:
    explicit frmDebugSetVar(const QString& initialText, QWidget* parent = nullptr);

    // The accepted assignment; empty when the dialog was closed without OK.
    QString strVar() const { return m_accepted; }

private:
    void on_cmdOK_clicked();

    QLineEdit* txtSetVar;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QString m_accepted;
};
