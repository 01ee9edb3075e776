// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// Search and replace in one text box of another window (setTxt: the box and its window). The
// dialog keeps no position of its own: it searches from the box's selection. Modeless; when
// the box has gone, its commands do nothing.
class frmFind : public ToolDialog {
    Q_OBJECT
public:
    explicit frmFind(QWidget* parent = nullptr);

    // Takes the box and fills the search text with the word at its caret.
    void setTxt(QWidget* control, QWidget* window) override;

    // The word at a text box's caret, as the SQL editor finds it with no key correction.
    static QString GetCurrentWord2(QWidget* box);

    void on_cmdFindFirst_clicked();
    void on_cmdFindNext_clicked();
    void on_cmdReplace_clicked();
    void on_cmdReplaceAll_clicked();
    void on_cmdFindCancel_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Selects the first match at or after `from` (0-based); false when there is none.
    bool selectMatch(qsizetype from);
    Qt::CaseSensitivity caseSensitivity() const;
    void returnFocus();

    QLineEdit* txtFind;
    QLineEdit* txtReplace;
    QCheckBox* chkCase;
    QPushButton* cmdFindFirst;
    QPushButton* cmdFindNext;
    QPushButton* cmdReplace;
    QPushButton* cmdReplaceAll;
    QPushButton* cmdFindCancel;
};
