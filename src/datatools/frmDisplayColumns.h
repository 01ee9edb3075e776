// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// The columns the table grid shows: every column item of the table, those shown now checked.
// OK hands out the checked items as a comma list; Cancel and the close box hand out nothing.
// Items are split only at top-level commas, so a to_char(...) item stays one entry.
class frmDisplayColumns final : public QDialog {
    Q_OBJECT
public:
    explicit frmDisplayColumns(QWidget* parent = nullptr);

    // All column items and those shown now; fills and checks the list.
    void getStr(const QString& strI, const QString& strS);
    // The chosen items; empty after Cancel or with nothing checked.
    void setStr(QString& strO) const;

    QListWidget* lstColumns;
    QPushButton* cmdSelAll;
    QPushButton* cmdUnselectAll;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void fillColumnList();
    void checkShownColumns();
    QString collectChosenColumns() const;
    void setAllChecked(bool checked);
    void on_cmdOK_clicked();

    QString m_allColumns;
    QString m_shownColumns;
    QString m_chosenColumns;
};
