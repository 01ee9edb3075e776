// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Runs one ANALYZE statement on one table. The opener hands over its connection (setDbc),
// writes "SCHEMA.TABLE" into analzFrmtxt and shows the dialog modally.
class frmAnalyze : public ToolDialog {
    Q_OBJECT
public:
    explicit frmAnalyze(QWidget* parent = nullptr);

    void on_OKButton_clicked();

private:
    QLabel* Label1;
    QLineEdit* analzFrmtxt;
    QGroupBox* frameAnalyze;
    std::array<QRadioButton*, 4> Option1{};
    QPushButton* OKButton;
    QPushButton* CancelButton;
};
