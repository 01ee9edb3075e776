// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Connection.h"
#include "RowBlock.h"
#include "Types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace db {

struct SortKey {
    int field = 0;
    bool ascending = true;
};

// How an editable recordset writes its rows.
struct WriteOptions {
    // An UPDATE also requires each changed column to still hold the value it was read with
    // (LOBs excepted), so a row another user changed meanwhile is reported, never overwritten.
    bool checkChangedColumns = false;
    // An INSERT reads back the new row's ROWID into the ROWID field, so the row can be
    // edited or deleted at once.
    bool readInsertedRowId = false;
};

// A client-side result held in memory. Rows arrive incrementally: the opener fetches the
// first ones, a timer calls fetchMore until isComplete. Sorting and filtering reorder a
// view of the rows without copying them. A recordset can also be built in memory
// (appendField, open, addNew) with no connection behind it.
class Recordset {
public:
    Recordset();
    // A recordset over an executed statement's result; takes the cursor's fields.
    // The cursor is shared with a Command that may move it on to the next result set.
    Recordset(std::shared_ptr<Connection> connection, std::shared_ptr<Cursor> cursor,
              qsizetype maxRecords = 0);
    ~Recordset();

    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // The connection edits are written through; nullptr for a recordset built in memory.
    const std::shared_ptr<Connection>& connection() const;

    // --- fields
    int fieldCount() const;
    const FieldInfo& field(int index) const;
    const QList<FieldInfo>& fields() const;
    int fieldIndex(const QString& name) const;   // case-insensitive; -1 when absent

    // In-memory recordsets: declare fields, then open.
    void appendField(const FieldInfo& field);
    void open();
    bool isOpen() const;
    void close();

    // --- fetching
    // Fetches up to n further rows; returns how many arrived. Stops at the row limit.
    // Once a fetch failed, every further one throws that error again.
    qsizetype fetchMore(qsizetype n);
    void fetchAll();
    bool isComplete() const;           // every row is here (or the row limit was reached)
    // The row limit ended the rows: the result may have more.
    bool limitReached() const;
    // The error that ended the rows early (a lost connection, a cancel); the rows that
    // arrived before it stay, and isComplete() stays false.
    const std::optional<Error>& fetchError() const;
    qsizetype maxRecords() const;
    // Lets go of the rows fetched so far and keeps the fields and the rest of the result, so a
    // reader that streams a large result holds one block at a time. Row numbers start again at
    // 0; the rows let go still count against maxRecords. Throws when sorted, filtered or edited.
    void discardFetchedRows();

    // --- rows, in view order (after sort and filter). Rows are held packed: value() makes
    // the value, cell() reads it in place (valid until the rows change), for readers of
    // many values that need no QVariant (painting, export, sorting).
    qsizetype rowCount() const;
    QVariant value(qsizetype row, int field) const;
    CellView cell(qsizetype row, int field) const;
    QVariant value(qsizetype row, const QString& fieldName) const;

    // --- rows in fetch order, deleted ones included (for filters and models)
    qsizetype sourceRowCount() const;
    qsizetype sourceRow(qsizetype row) const;      // the fetch-order index of a view row
    QVariant sourceValue(qsizetype sourceRow, int field) const;

    // --- current-row cursor. Moves away from a row with pending edits write them first.
    // Moving past EOF or BOF throws, as does reading the current row while there is none.
    qsizetype position() const;        // -1 before the first row (and when there are no rows)
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();                   // fetches everything first
    void moveNext();                   // fetches the next block when needed
    void movePrevious();
    void move(qsizetype row);
    QVariant value(int field) const;        // of the current row, pending edits included
    QVariant value(const QString& fieldName) const;

    // --- sort and filter; both move to the first row.
    // Sorting fetches every remaining row first and is stable; NULL sorts as the smallest
    // value (first ascending, last descending); see compareValues. Empty keys restore
    // fetch order.
    void setSort(std::vector<SortKey> keys);
    // Rows fetched later pass through the filter as they arrive.
    void setFilter(std::function<bool(const Recordset&, qsizetype sourceRow)> accept);
    void clearFilter();

    // --- edits, written back through the connection
    // Rows are found by a ROWID field when the query selected one, else by the key fields.
    // A write that reaches no row fails, so a row changed or deleted by someone else is
    // never overwritten silently. A recordset built in memory changes only itself.
    void setUpdateTarget(const QString& table, const QStringList& keyFields = {});
    void setWriteOptions(const WriteOptions& options);
    void addNew();
    // A recordset built in memory: appends a row of values (one per field, in order) and makes
    // it the current row, as addNew, setValue and update would, without a row of edits between.
    void appendRow(std::span<const QVariant> values);
    // A recordset built in memory takes the first rows of another one's fetched rows (as
    // wide, without sort, filter or edits): blocks move over whole, a part of one is copied,
    // and the source lets them go as discardFetchedRows would. The last row taken becomes
    // the current row. With NullsAs::EmptyText a NULL arrives as the empty text.
    enum class NullsAs { Null, EmptyText };
    void takeRows(Recordset& source, qsizetype rows, NullsAs nulls = NullsAs::Null);
    void setValue(int field, const QVariant& value);
    void setValue(const QString& fieldName, const QVariant& value);
    // Writes the current row's pending values; on failure throws the server's Error
    // and keeps the pending values so the user can mend and retry.
    void update();
    void cancelUpdate();
    bool hasPendingChanges() const;
    // The pending value of a field of the current row, when it has one.
    bool isFieldChanged(int field) const;
    // Deletes the current row on the server, then here; the position then stands on the
    // row that followed it (EOF when it was the last).
    void deleteRow();
    // Whose rows these are, as the session calls made for them name it (detail::ForRowsOf):
    // a write waiting behind this recordset's own fill is told so.
    const void* reader() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

using RecordsetPtr = std::unique_ptr<Recordset>;

} // namespace db
