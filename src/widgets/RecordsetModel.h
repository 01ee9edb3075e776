// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace db {
class Recordset;
}

namespace widgets {

// A read-only table over a recordset that the caller owns and keeps alive while it is shown.
// Rows fetched into the recordset later appear after rowsArrived(), without a reset, so a
// view keeps its place while a result grows. A cell's display role is its text, so the view
// paints that and not its own rendering of the value; the edit role is the value itself.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The text a cell shows for a value that is not NULL.
    using CellText = QString (*)(const QVariant& value);

    explicit RecordsetModel(CellText cellText, QObject* parent = nullptr);

    // Shows `rs` (nullptr: nothing). Column titles are the field names, a repeated name made
    // unique by "_1" suffixes (ID, ID_1, ID_1_1), compared case-sensitively.
    void setRecordset(const db::Recordset* rs);
    const db::Recordset* recordset() const { return m_rs; }
    // Announces the rows the recordset gained since the last call.
    void rowsArrived();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Field names made unique the way the column titles are.
    static QStringList uniqueNames(const QStringList& names);

protected:
    // The display role of a value: nothing for NULL, a count for bytes, else its text.
    QVariant shownValue(const QVariant& value) const;

private:
    CellText m_cellText;
    const db::Recordset* m_rs = nullptr;
    QStringList m_titles;
    int m_rows = 0;
};

} // namespace widgets
