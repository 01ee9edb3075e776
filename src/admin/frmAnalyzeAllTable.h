// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolWindow.h"

#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class ToolTipClass;

namespace widgets {
class FlexGrid;
}

// Gathers or deletes optimizer statistics of the tables or indexes of one schema with
// ANALYZE, for the selected row or every row, and counts the rows of the selected table.
class frmAnalyzeAllTable : public ToolWindow {
    Q_OBJECT
public:
    explicit frmAnalyzeAllTable(QWidget* parent = nullptr);

    bool hasRefreshScreen() const override { return true; }
    // Reloads the schema list, starts on the user's schema and lists its objects again.
    void refreshScreen() override;

protected:
    void loadWindow() override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Table, Index };

    void buildControls();
    void loadSchemas();
    void loadAnalyzeGrid();
    Kind kind() const;
    QString schemaText() const;
    // The statement's tail for the chosen analyze option; empty while none is chosen.
    QString optionClause() const;
    QString analyzeStatement(const QString& objectName, const QString& clause) const;
    void checkSchema() const;

    void on_cmdExecute_clicked();
    void on_Image1_clicked();
    void on_optTabInd_toggled(bool checked);
    void cmdExecute_MouseMove();

    QLabel* Label1;
    QComboBox* cmbSchema;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 2> optTabInd{};
    QLabel* Label4;
    QComboBox* cmbAnalyzeOption;
    QCheckBox* chkAll;
    QLabel* Label2;
    QLineEdit* txtSample;
    QLabel* Label3;
    QPushButton* cmdExecute;
    QToolButton* Image1;
    widgets::FlexGrid* msfgAnalyze;

    // Set once the Execute tip was shown; cleared when the pointer crosses the window itself.
    bool m_tipShown = false;
    QPointer<ToolTipClass> m_tip;
};
