// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {
class ProgramStarter;
}

// The About box: logo, product name, version, and a button that starts the desktop's
// system-information program through `starter`.
class frmAboutNew : public QDialog {
    Q_OBJECT
public:
    explicit frmAboutNew(shell::ProgramStarter& starter, QWidget* parent = nullptr);

    void StartSysInfo();

private:
    void on_cmdOK_clicked();
    void on_cmdSysInfo_clicked();

    QLabel* imgLogo;
    QLabel* lblProduct;
    QLabel* lblDescription;
    QLabel* lblVersion;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
    shell::ProgramStarter& m_starter;
};
