// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "utilities/CalculatorEngine.h"

#include <QDialog>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Scientific Calculator": the keys of the window drive a CalculatorEngine; the display is an
// ordinary text box whose typed text the next computing key reads.
class frmCalculator : public QDialog {
    Q_OBJECT
public:
    explicit frmCalculator(QWidget* parent = nullptr);

    // Clears the bit buffer of "Bin".
    void Initialise();
    // Reads the display's value into the current value.
    void Assess_Readout();

    const utilities::CalculatorEngine& engine() const { return m_engine; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGridLayout* buildKeys();
    QPushButton* addKey(const char* name, const QString& caption, const QString& toolTip, utilities::CalcKey key);
    void press(utilities::CalcKey key);
    static void paintMode(QPushButton* button, bool on);

    utilities::CalculatorEngine m_engine;
    QLineEdit* txtDisplay = nullptr;
    QPushButton* cmd2ndHalf = nullptr;
    QPushButton* cmdShift = nullptr;
    QPushButton* Equal = nullptr;
    QRadioButton* optRadian = nullptr;
    QRadioButton* optDegree = nullptr;
};
