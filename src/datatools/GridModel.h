// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/RecordsetModel.h"

#include <QSet>

namespace db {
class Recordset;
}

namespace datatools {

// The cells of a grid recordset, each shown as its display text; in a grid that shows dates by
// day, date-time fields show DD-MMM-YYYY and edit with their time. The row with edits not yet
// written is tinted, and tinted red while its last write failed. Editing is off unless the grid
// writes; a row added with addRow stands last until it is written.
class GridModel final : public widgets::RecordsetModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // Shows `rs` (nullptr: nothing); edits go to it when `editable`. Fields in `readOnly`
    // never take edits.
    void bind(db::Recordset* rs, bool editable, QSet<int> readOnly);
    db::Recordset* editableRecordset() const { return m_editable ? m_rs : nullptr; }
    // Date-time fields show their day alone (DD-MMM-YYYY) from the next bind on.
    void setDatesByDay(bool byDay) { m_datesByDay = byDay; }

    // Brings the row count up to the recordset's (rows fetched, written or deleted meanwhile)
    // and repaints every row: after writes, whose values may have changed.
    void resync();
    // Brings the row count up as resync does and repaints `row` only: open editors of other
    // rows keep what the user typed.
    void resyncRow(int row);
    // Shows the rows fetched since the last call, touching no row already shown: an open
    // editor keeps what the user typed.
    void showFetchedRows();
    // An empty row at the end for the recordset's AddNew.
    void beginAddedRow();
    void setFailedRow(int row) { m_failedRow = row; }
    // The row whose edits are not yet written: the added row, else the recordset's current one.
    int pendingRow() const;
    // The column holds dates (and edits them as dates, also where it is NULL).
    bool isDateField(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // "DD-MMM-YYYY" in English month names, whatever the locale.
    static QString dateText(const QVariant& value);
    // What the recordset should take for the text or value typed into a field of that type:
    // an empty text is NULL (as Oracle keeps it).
    static QVariant fieldValue(const QVariant& typed);

signals:
    // An edit could not be put into the recordset (the row before it failed to write, ...).
    void editFailed(const QString& description);

private:
    bool isAddedRow(int row) const;
    bool isPendingRow(int row) const;
    int recordsetRows() const;
    void matchRowCount();

    db::Recordset* m_rs = nullptr;
    bool m_editable = false;
    bool m_adding = false;
    bool m_datesByDay = false;
    QSet<int> m_readOnly;
    int m_shown = 0;
    int m_failedRow = -1;
};

} // namespace datatools
