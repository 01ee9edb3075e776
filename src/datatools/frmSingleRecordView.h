// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordKey.h"

#include "core/ToolDialog.h"
#include "core/WindowInterfaces.h"

#include <QList>
#include <QSet>
#include <QStringList>

class QLabel;
class QLineEdit;
class QScrollBar;
class QToolBar;

// The current record of a table grid as a form: one label and one text box per field. The
// user steps through the records, edits values and writes the record back with a commit.
// Moving here moves the grid's recordset, which it shares.
class frmSingleRecordView final : public ToolDialog, public RecordsetViewer {
    Q_OBJECT
public:
    explicit frmSingleRecordView(QWidget* parent = nullptr);

    void setRs(db::Recordset& rs) override;
    // Only these fields get a row, in this order (a grid's shown columns); set after setRs.
    void setFields(QList<int> fields);
    // Fields shown but never written (a grid's row number and to_char columns); after setRs.
    void setReadOnlyFields(QSet<int> fields);
    void tbrSRV_ButtonClick(int index);

    void buildFieldRows();
    void showRecord();
    void moveNextRecord();
    void movePreviousRecord();
    // Writes the edited fields and commits; false (after telling why) when something failed,
    // in which case nothing is committed.
    bool updateRecord();
    void scrollRows(int position);

    QToolBar* tbrSRV;
    QScrollBar* VScroll1;
    QLabel* lbl(int row) const { return m_labels.value(row - 1); }
    QLineEdit* txt(int row) const { return m_boxes.value(row - 1); }
    int rowCount() const { return int(m_boxes.size()); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void open();
    void clearRows();
    int heightLimit() const;
    int toolbarHeight() const;
    void placeScrollBar();

    db::Recordset* m_rs = nullptr;
    QWidget* m_rowArea = nullptr;
    QList<QLabel*> m_labels;
    QList<QLineEdit*> m_boxes;
    QList<int> m_fields;      // empty: every field
    QSet<int> m_readOnly;
    QList<int> m_rowFields;   // the field each row shows
    QStringList m_shownTexts; // what each box held when the record was shown
    std::optional<datatools::RecordKey> m_shown; // the record the boxes show
    int m_lastScroll = 0;     // pixels
};
