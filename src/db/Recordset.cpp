// SPDX-License-Identifier: GPL-3.0-or-later
#include "Recordset.h"

#include "Command.h"
#include "TypedText.h"
#include "ValueOrder.h"
#include "WindowWait.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace db {

namespace {

// Rows a move past the last fetched row asks for, as the background fetch does.
constexpr qsizetype blockRows = 100;

const QString noCurrentRecordMessage = QStringLiteral(
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.");
const QString itemNotFoundMessage = QStringLiteral(
    "Item cannot be found in the collection corresponding to the requested name or ordinal.");
// Also thrown by appendRow() and takeRows() on a recordset that has a connection, and by
// takeRows() when the field counts differ.
const QString insufficientKeyMessage =
    QStringLiteral("Insufficient key column information for updating or refreshing.");
const QString rowNotFoundMessage = QStringLiteral(
    "Row cannot be located for updating. Some values may have been changed since it was last read.");
const QString closedMessage = QStringLiteral("Operation is not allowed when the object is closed.");
const QString openMessage = QStringLiteral("Operation is not allowed when the object is open.");

// Doubles the quotes inside a name before wrapping it, so A"B becomes "A""B" and stays one
// identifier. Oracle matches a quoted name with its case, which is why the callers pass the name
// the result reported (FieldInfo::name) and not the spelling they were given.
QString quoteColumn(QString name)
{
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Rows in blocks as they came, each block packed (RowBlock): a block the worker read is
// taken whole, and a million-row result grows without moving earlier rows.
class RowStore {
public:
    void reset(int width)
    {
        m_width = width;
        m_blocks.clear();
        m_starts.clear();
        m_rows = 0;
    }

    qsizetype rowCount() const { return m_rows; }

    // The row must lie between 0 and rowCount() - 1; the callers check the range before they come
    // here.
    CellView at(qsizetype row, int field) const
    {
        const std::size_t block = blockOf(row);
        return m_blocks[block].at(row - m_starts[block], field);
    }

    void set(qsizetype row, int field, const QVariant& value)
    {
        const std::size_t block = blockOf(row);
        m_blocks[block].set(row - m_starts[block], field, value);
    }

    // Where each row lies, for a pass that reads every row many times (a sort).
    struct Place {
        const RowBlock* block;
        qsizetype row;
        CellView cell(int field) const { return block->at(row, field); }
    };
    // The places point into m_blocks, so they hold until a block is added, moved or replaced. The
    // index in the list is the source row.
    std::vector<Place> places() const
    {
        std::vector<Place> all;
        all.reserve(std::size_t(m_rows));
        for (const RowBlock& block : m_blocks) {
            for (qsizetype row = 0; row < block.rowCount(); ++row)
                all.push_back({&block, row});
        }
        return all;
    }

    // One field of every row, in order.
    std::vector<CellView> column(int field) const
    {
        std::vector<CellView> values;
        values.reserve(std::size_t(m_rows));
        for (const RowBlock& block : m_blocks) {
            for (qsizetype row = 0; row < block.rowCount(); ++row)
                values.push_back(block.at(row, field));
        }
        return values;
    }

    // Appends up to maxRows rows from the cursor; returns how many arrived, 0 at its end.
    qsizetype fetch(Cursor& cursor, qsizetype maxRows)
    {
        if (m_width == 0)
            return 0;
        qsizetype total = 0;
        // A short answer does not end the loop, since a cursor may hand over a small block that
        // was waiting: asked for 10000 rows and given 1000, this goes on to ask for 4096 more.
        // Zero rows mean the end. So a total below maxRows tells Impl::fetch() that the cursor is
        // finished. The blockRows used here is the class's own 4096, not the 100 above.
        while (total < maxRows) {
            RowBlock block(m_width);
            if (!m_blocks.empty())
                m_blocks.back().passOpenSlabTo(block);
            qsizetype got = 0;
            try {
                got = cursor.fetch(std::min(maxRows - total, blockRows), block, nullptr);
            } catch (...) {
                // Keep the whole rows that arrived before the failure.
                block.dropUnfinishedRow();
                keep(std::move(block));
                throw;
            }
            keep(std::move(block));
            total += got;
            if (got == 0)
                break;
        }
        return total;
    }

    // A row of values, as many as the row has fields; missing ones are NULL.
    void append(std::span<const QVariant> values)
    {
        // Must come before m_rows is raised, because a new block takes m_rows as the number of its
        // first row.
        RowBlock& block = writableBlock();
        const std::size_t given = std::min(values.size(), std::size_t(m_width));
        for (std::size_t field = 0; field < given; ++field)
            block.append(values[field]);
        for (std::size_t field = given; field < std::size_t(m_width); ++field)
            block.appendNull();
        ++m_rows;
    }

    // Moves the first rows into another store: whole blocks as they are, a part of one copied.
    void moveFront(qsizetype rows, RowStore& into)
    {
        // With two blocks of 4096 rows and rows = 5000, the first block goes whole; the second is
        // split into a head of 904 rows that goes and a rest of 3192 that stays. Asked for more
        // rows than there are, the store gives what it has, and m_rows falls by the rows really
        // moved.
        std::size_t whole = 0;
        qsizetype moved = 0;
        while (whole < m_blocks.size() && moved + m_blocks[whole].rowCount() <= rows)
            moved += m_blocks[whole++].rowCount();
        for (std::size_t block = 0; block < whole; ++block)
            into.keep(std::move(m_blocks[block]));
        m_blocks.erase(m_blocks.begin(), m_blocks.begin() + std::ptrdiff_t(whole));
        if (moved < rows && !m_blocks.empty()) {
            RowBlock& front = m_blocks.front();
            const qsizetype part = rows - moved;
            RowBlock head(m_width);
            head.appendRows(front, 0, part);
            RowBlock rest(m_width);
            rest.appendRows(front, part, front.rowCount() - part);
            into.keep(std::move(head));
            front = std::move(rest);
            moved = rows;
        }
        m_rows -= moved;
        // The blocks left now begin at lower row numbers; with the old starts blockOf() would pick
        // the wrong block.
        restart();
    }

    void nullsToEmptyText(qsizetype fromRow)
    {
        // Works on whole blocks, so fromRow has to be the first row of one. takeRows() meets this
        // because keep() adds moved rows as new blocks instead of filling up the last one.
        for (std::size_t block = blockOf(fromRow); block < m_blocks.size(); ++block)
            m_blocks[block].nullsToEmptyText();
    }

private:
    // A block the cursor handed over, or rows read here; an empty one is let go.
    void keep(RowBlock block)
    {
        if (block.isEmpty())
            return;
        block.squeeze();
        m_starts.push_back(m_rows);
        m_rows += block.rowCount();
        m_blocks.push_back(std::move(block));
    }

    void restart()
    {
        m_starts.clear();
        qsizetype start = 0;
        for (const RowBlock& block : m_blocks) {
            m_starts.push_back(start);
            start += block.rowCount();
        }
    }

    std::size_t blockOf(qsizetype row) const
    {
        // Finds the first block that starts after the row and steps back one. With starts 0, 4096
        // and 8192, row 5000 finds index 2 and so lies in block 1, as its row 904. The store must
        // hold rows, or there is no entry to step back to.
        const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), row);
        return std::size_t(after - m_starts.begin()) - 1;
    }

    RowBlock& writableBlock()
    {
        // The last block may be one that the cursor filled: appended rows go on in it while it
        // holds fewer than 4096.
        if (m_blocks.empty() || m_blocks.back().rowCount() >= blockRows) {
            RowBlock next(m_width);
            if (!m_blocks.empty()) {
                m_blocks.back().passOpenSlabTo(next);
                m_blocks.back().squeeze();   // full: the room it grew into and did not use goes back
            }
            m_starts.push_back(m_rows);
            m_blocks.push_back(std::move(next));
        }
        return m_blocks.back();
    }

    // Rows a block holds at most when this store reads or appends them itself.
    static constexpr qsizetype blockRows = 4096;

    int m_width = 0;
    qsizetype m_rows = 0;
    std::vector<RowBlock> m_blocks;
    std::vector<qsizetype> m_starts;   // the first row of each block
};

// Edit changes the current row; AddNew describes a row that gets its place in the store when
// update() runs. In both modes the new values wait in Impl::pending.
enum class EditMode { None, Edit, AddNew };

} // namespace

struct Recordset::Impl {
    explicit Impl(Recordset& owner)
        : q(owner)
    {
    }

    Recordset& q;
    // Null for a recordset built by hand with appendField() and open(): its edits then change the
    // store without any SQL.
    std::shared_ptr<Connection> connection;
    std::shared_ptr<Cursor> cursor;
    QList<FieldInfo> fields;
    RowStore store;
    qsizetype maxRecords = 0;
    bool open = false;
    // No further rows will come. ensureRow() and fetchAll() loop until this is set or a fetch
    // throws, so it may be false only while there is a cursor to ask.
    bool complete = true;
    qsizetype discarded = 0;           // rows a streaming reader let go; they count against maxRecords
    std::optional<Error> fetchError;   // what ended the rows early; they stay incomplete

    // The view: source rows in display order. Empty optional: every source row, in order.
    std::optional<std::vector<qsizetype>> view;
    // Indexed by source row. It can be shorter than the store when rows arrived after a deletion,
    // and isDeleted() takes the missing entries as not deleted. A deleted row keeps its place in
    // the store, so the numbers of the other source rows do not shift.
    std::vector<bool> deleted;
    std::vector<SortKey> sortKeys;
    std::function<bool(const Recordset&, qsizetype)> filter;
    // Index into the view; 0 also when no row has arrived yet, so the first row is current
    // as soon as it comes.
    qsizetype position = 0;

    EditMode editMode = EditMode::None;
    // One slot per field. An empty slot means the field was not touched, while a slot with a null
    // QVariant means it was set to NULL, which is written like other values.
    std::vector<std::optional<QVariant>> pending;
    QString updateTable;
    QStringList keyFields;
    WriteOptions writeOptions;

    // With a connection the error goes through it first; the throw below ends the call if that
    // returns.
    [[noreturn]] void fail(const Error& error) const
    {
        if (connection)
            connection->fail(error);
        throw error;
    }
    [[noreturn]] void fail(const QString& message) const { fail(Error(message)); }

    void requireOpen() const
    {
        if (!open)
            fail(closedMessage);
    }
    void requireField(int field) const
    {
        if (field < 0 || field >= fields.size())
            fail(itemNotFoundMessage);
    }
    int requireFieldIndex(const QString& name) const
    {
        const int index = q.fieldIndex(name);
        if (index < 0)
            fail(itemNotFoundMessage);
        return index;
    }

    qsizetype viewCount() const { return view ? qsizetype(view->size()) : store.rowCount(); }
    qsizetype toSource(qsizetype row) const { return view ? (*view)[std::size_t(row)] : row; }
    bool isDeleted(qsizetype source) const
    {
        return std::size_t(source) < deleted.size() && deleted[std::size_t(source)];
    }
    bool hasCurrentRow() const { return position >= 0 && position < viewCount(); }
    qsizetype currentSource() const
    {
        if (!hasCurrentRow())
            fail(noCurrentRecordMessage);
        return toSource(position);
    }

    // One deletion keeps a view necessary until close(), because the flags are not taken back
    // before then. Such a recordset can no longer let rows go through discardFetchedRows() or
    // takeRows().
    bool needsView() const { return !sortKeys.empty() || filter || !deleted.empty(); }

    // The filter is given a source row, to be read with sourceValue(). While rebuildView() runs,
    // the previous view is still in place, so value(row, field) could map the same number to a
    // different row.
    bool accepts(qsizetype source) const
    {
        return !isDeleted(source) && (!filter || filter(q, source));
    }

    void rebuildView()
    {
        if (!needsView()) {
            view.reset();
            return;
        }
        // The new order is built aside and moved in at the end, so a filter that throws leaves the
        // previous view as it was.
        std::vector<qsizetype> rows;
        rows.reserve(std::size_t(store.rowCount()));
        for (qsizetype source = 0; source < store.rowCount(); ++source) {
            if (accepts(source))
                rows.push_back(source);
        }
        if (!sortKeys.empty()) {
            // The first key's values read once, side by side, and each row's block found once:
            // not at every comparison.
            const std::vector<CellView> firstKey = store.column(sortKeys.front().field);
            const std::vector<RowStore::Place> places = sortKeys.size() > 1 ? store.places() : std::vector<RowStore::Place>{};
            // The rows are source numbers, which index firstKey and places directly. Descending
            // turns the test round instead of reversing the result, so ties keep their source
            // order in both directions. For a full tie the comparison must answer false, as
            // std::stable_sort requires.
            std::stable_sort(rows.begin(), rows.end(), [this, &firstKey, &places](qsizetype a, qsizetype b) {
                for (std::size_t k = 0; k < sortKeys.size(); ++k) {
                    const SortKey& key = sortKeys[k];
                    const int order = k == 0
                        ? compareValues(firstKey[std::size_t(a)], firstKey[std::size_t(b)], fields[key.field].type)
                        : compareValues(places[std::size_t(a)].cell(key.field), places[std::size_t(b)].cell(key.field),
                                        fields[key.field].type);
                    if (order != 0)
                        return key.ascending ? order < 0 : order > 0;
                }
                return false;
            });
        }
        view = std::move(rows);
    }

    // Puts rows that arrived after the view was built into it.
    void extendView(qsizetype firstNew)
    {
        // New rows go behind the others without being sorted in. For rows from the cursor this
        // cannot disturb a sort, because setSort() reads the result to its end first.
        if (!view)
            return;
        for (qsizetype source = firstNew; source < store.rowCount(); ++source) {
            if (accepts(source))
                view->push_back(source);
        }
    }

    qsizetype fetch(qsizetype n)
    {
        // After a failure each later call fails with the same error and does not ask the cursor
        // again, so rows that were cut short cannot pass for a whole result.
        if (fetchError)
            fail(*fetchError);
        if (!open || complete || !cursor || n <= 0)
            return 0;
        // Rows already let go count too: with maxRecords 500, 300 discarded and 150 in the store,
        // a request for 100 becomes 50.
        if (maxRecords > 0)
            n = std::min(n, maxRecords - discarded - store.rowCount());
        const qsizetype before = store.rowCount();
        qsizetype got = 0;
        try {
            got = n > 0 ? store.fetch(*cursor, n) : 0;
        } catch (const Error& error) {
            // The rows that arrived stay, but a lost or cancelled fetch is never complete.
            fetchError = error;
            // The view has to learn of the rows that arrived before the error, and fail() does not
            // return.
            extendView(before);
            fail(error);
        }
        // Compared with the reduced n: store.fetch() comes back short at the cursor's end, not
        // merely because a block was small. The second test completes a result that has just met
        // its limit, without another call to the cursor.
        if (got < n || (maxRecords > 0 && discarded + store.rowCount() >= maxRecords))
            complete = true;
        extendView(before);
        return got;
    }

    // Fetches until the view has the given row or every row is here.
    bool ensureRow(qsizetype row)
    {
        // With 100 rows in the view and row 250 wanted, this asks for 151; for a nearer row it
        // asks for at least 100. A filter may reject what arrives, so the loop asks again, and a
        // filter that accepts nothing reads the result to its end.
        while (row >= viewCount() && !complete)
            fetch(std::max(blockRows, row - viewCount() + 1));
        return row < viewCount();
    }

    void fetchAll()
    {
        // A failed fetch leaves complete false; it is the exception that ends this loop.
        while (!complete)
            fetch(qsizetype(1) << 20);
    }

    void beginEdit()
    {
        if (editMode == EditMode::None) {
            // Called for its check: without a current row it throws before editMode changes, so a
            // refused setValue() starts no edit.
            currentSource();
            editMode = EditMode::Edit;
        }
        pending.resize(std::size_t(fields.size()));
    }

    void clearPending()
    {
        editMode = EditMode::None;
        pending.clear();
    }

    // ADO writes a row's edits when the cursor leaves it.
    void flushPending()
    {
        // update() may throw. The moves flush before they change position, so a row whose edits
        // were refused stays current with its edits pending.
        if (editMode != EditMode::None)
            q.update();
    }

    // Gives -1 when the result has no such column, and then isWritable() holds for every field.
    int rowidField() const { return q.fieldIndex(QStringLiteral("ROWID")); }

    bool isWritable(int field) const { return field != rowidField(); }

    // "WHERE ..." locating a source row, with its binds appended to the command.
    QString whereClause(qsizetype source, Command& command) const
    {
        // Markers are matched to parameters by order, so the addParameter() calls must follow the
        // order of the ? in the text. writeEdit() adds its SET values before it calls this, and
        // the values of unchangedConditions() after it.
        if (updateTable.isEmpty())
            fail(insufficientKeyMessage);
        if (const int rowid = rowidField(); rowid >= 0) {
            command.addParameter(QString(), bindType(rowid), Direction::Input, 0, store.at(source, rowid).toVariant());
            return QStringLiteral(" WHERE ROWID = ?");
        }
        if (keyFields.isEmpty())
            fail(insufficientKeyMessage);
        QStringList conditions;
        for (const QString& key : keyFields) {
            const int field = q.fieldIndex(key);
            if (field < 0)
                fail(insufficientKeyMessage);
            // The value as it was read, not the pending one: the store changes after the write has
            // succeeded. A key changed from 7 to 8 is thus set to 8 where it equals 7.
            const QVariant value = store.at(source, field).toVariant();
            // In SQL a comparison = NULL is not true for any row, so a null key needs IS NULL and
            // adds no parameter.
            if (isNull(value)) {
                conditions << quoteColumn(fields[field].name) + QLatin1String(" IS NULL");
            } else {
                conditions << quoteColumn(fields[field].name) + QLatin1String(" = ?");
                command.addParameter(QString(), bindType(field), Direction::Input, 0, value);
            }
        }
        return QLatin1String(" WHERE ") + conditions.join(QLatin1String(" AND "));
    }

    DataType bindType(int field) const
    {
        const DataType type = fields[field].type;
        return type == DataType::Empty ? DataType::VarChar : type;
    }

    // Runs a write and makes sure it reached a row.
    void runWrite(Command& command) const
    {
        command.execute(OpenOptions{0, 0});
        // To the server an UPDATE or DELETE that matches no row is a success. The count is what
        // shows that the row has gone or that a checked column no longer has the value read.
        if (command.rowsAffected() == 0)
            fail(rowNotFoundMessage);
    }

    // A text typed for a NUMBER, date or BOOLEAN field becomes the value it stands for before
    // anything is sent; a text that is none stops the write, naming its field.
    void typePendingTexts()
    {
        for (int field = 0; field < fields.size(); ++field) {
            // The typed value replaces the text in pending, so the bind and the later copy into
            // the store use the same value.
            if (std::optional<QVariant>& value = pending[std::size_t(field)]) {
                const FieldInfo& info = fields[field];
                *value = typedValue(info.type, *value, info.name);
            }
        }
    }

    void writeEdit(qsizetype source)
    {
        typePendingTexts();
        QStringList assignments;
        Command command(connection);
        for (int field = 0; field < fields.size(); ++field) {
            if (pending[std::size_t(field)] && isWritable(field)) {
                assignments << quoteColumn(fields[field].name) + QLatin1String(" = ?");
                command.addParameter(QString(), bindType(field), Direction::Input, 0, *pending[std::size_t(field)]);
            }
        }
        // Reached when nothing writable was changed, for example when just ROWID was set. No
        // statement is sent, and update() ends the edit normally.
        if (assignments.isEmpty())
            return;
        QString where = whereClause(source, command);
        if (writeOptions.checkChangedColumns)
            where += unchangedConditions(source, command);
        command.setCommandText(QLatin1String("UPDATE ") + updateTable + QLatin1String(" SET ")
                               + assignments.join(QLatin1String(", ")) + where);
        runWrite(command);
    }

    // " AND col = ?" (or IS NULL) for each changed column, with the value it was read with.
    QString unchangedConditions(qsizetype source, Command& command) const
    {
        // A price read as 10 and changed to 12 adds the condition that the column still equals 10.
        // If another session has made it 11 meanwhile, no row matches and runWrite() fails instead
        // of overwriting it. Fields of a long type are left out, so a change to them elsewhere
        // does not stop the write.
        QString conditions;
        for (int field = 0; field < fields.size(); ++field) {
            if (!pending[std::size_t(field)] || !isWritable(field) || isLongType(fields[field].type))
                continue;
            const QVariant read = store.at(source, field).toVariant();
            if (isNull(read)) {
                conditions += QLatin1String(" AND ") + quoteColumn(fields[field].name) + QLatin1String(" IS NULL");
            } else {
                conditions += QLatin1String(" AND ") + quoteColumn(fields[field].name) + QLatin1String(" = ?");
                command.addParameter(QString(), bindType(field), Direction::Input, 0, read);
            }
        }
        return conditions;
    }

    void writeInsert()
    {
        if (updateTable.isEmpty())
            fail(insufficientKeyMessage);
        typePendingTexts();
        QStringList columns;
        QStringList markers;
        Command command(connection);
        // Untouched fields are not named in the INSERT, so the server's column defaults apply to
        // them. The row kept here holds an empty value in those fields until the data is read
        // anew.
        for (int field = 0; field < fields.size(); ++field) {
            if (pending[std::size_t(field)] && isWritable(field)) {
                columns << quoteColumn(fields[field].name);
                markers << QStringLiteral("?");
                command.addParameter(QString(), bindType(field), Direction::Input, 0, *pending[std::size_t(field)]);
            }
        }
        const QString insert = QLatin1String("INSERT INTO ") + updateTable + QLatin1String(" (")
                               + columns.join(QLatin1Char(',')) + QLatin1String(") VALUES (")
                               + markers.join(QLatin1Char(',')) + QLatin1Char(')');
        const int rowid = rowidField();
        if (!writeOptions.readInsertedRowId || rowid < 0) {
            command.setCommandText(insert);
            runWrite(command);
            return;
        }
        // Put into pending so that appendPendingRow() stores it with the row; whereClause() needs
        // it there to find the new row for a later edit or deletion.
        pending[std::size_t(rowid)] = insertReturningRowId(insert, command);
    }

    // Oracle hands a new ROWID out only inside PL/SQL.
    QVariant insertReturningRowId(const QString& insert, Command& command) const
    {
        if (connection->property(QStringLiteral("DBMS Name")).toString().contains(QLatin1String("Oracle"),
                                                                                  Qt::CaseInsensitive)) {
            command.setCommandText(QLatin1String("BEGIN ") + insert + QLatin1String(" RETURNING ROWID INTO ?; END;"));
            // Added after the values of the INSERT, because its marker is the last one in the
            // text.
            Parameter& out = command.addParameter(QString(), DataType::VarChar, Direction::Output, 64);
            command.execute(OpenOptions{0, 0});
            return out.value;
        }
        // The other server the layer meets is SQLite, whose ROWID is the last one inserted.
        command.setCommandText(insert);
        runWrite(command);
        // SQLite keeps this number per connection, so the query has to use the connection that ran
        // the insert, before another insert happens on it.
        const auto inserted = connection->openRecordset(QStringLiteral("SELECT last_insert_rowid()"));
        if (inserted->rowCount() == 0)
            fail(rowNotFoundMessage);
        return inserted->value(0, 0);
    }

    void appendPendingRow()
    {
        std::vector<QVariant> row(std::size_t(fields.size()));
        for (std::size_t field = 0; field < row.size(); ++field) {
            if (pending[field])
                row[field] = *pending[field];
        }
        store.append(row);
        // The new row goes to the end of the view whatever the sort or filter says, so that it can
        // become the current row. The next rebuildView() puts it where it belongs or leaves it
        // out.
        if (view)
            view->push_back(store.rowCount() - 1);
        position = viewCount() - 1;
    }

    bool anyPending() const
    {
        return std::any_of(pending.begin(), pending.end(), [](const auto& value) { return value.has_value(); });
    }
};

Recordset::Recordset()
    : d(std::make_unique<Impl>(*this))
{
}

Recordset::Recordset(std::shared_ptr<Connection> connection, std::shared_ptr<Cursor> cursor, qsizetype maxRecords)
    : d(std::make_unique<Impl>(*this))
{
    d->connection = std::move(connection);
    d->cursor = std::move(cursor);
    d->maxRecords = std::max<qsizetype>(maxRecords, 0);
    if (d->cursor)
        d->fields = d->cursor->fields();
    d->store.reset(int(d->fields.size()));
    d->open = true;
    // A statement without result columns has no rows to wait for. Otherwise nothing has been read
    // yet: rows come with fetchMore(), fetchAll() or a move.
    d->complete = d->fields.isEmpty();
}

Recordset::~Recordset() = default;

const std::shared_ptr<Connection>& Recordset::connection() const
{
    return d->connection;
}

int Recordset::fieldCount() const
{
    return int(d->fields.size());
}

const FieldInfo& Recordset::field(int index) const
{
    d->requireField(index);
    return d->fields[index];
}

const QList<FieldInfo>& Recordset::fields() const
{
    return d->fields;
}

int Recordset::fieldIndex(const QString& name) const
{
    for (int index = 0; index < d->fields.size(); ++index) {
        if (d->fields[index].name.compare(name, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

void Recordset::appendField(const FieldInfo& field)
{
    // open() fixes the width of the store from the fields, so none can be added afterwards.
    if (d->open)
        d->fail(openMessage);
    d->fields.append(field);
}

void Recordset::open()
{
    if (d->open)
        d->fail(openMessage);
    d->store.reset(int(d->fields.size()));
    d->open = true;
    // There is no cursor behind a recordset opened this way; rows come through addNew(),
    // appendRow() or takeRows().
    d->complete = true;
    d->position = 0;
}

bool Recordset::isOpen() const
{
    return d->open;
}

void Recordset::close()
{
    d->requireOpen();
    // Pending edits are dropped here, not written: call update() first to keep them.
    d->clearPending();
    d->cursor.reset();
    d->store.reset(0);
    d->view.reset();
    d->deleted.clear();
    d->sortKeys.clear();
    d->filter = nullptr;
    d->position = 0;
    d->open = false;
    d->complete = true;
    d->fetchError.reset();
}

qsizetype Recordset::fetchMore(qsizetype n)
{
    return d->fetch(n);
}

void Recordset::fetchAll()
{
    d->fetchAll();
}

bool Recordset::isComplete() const
{
    return d->complete;
}

const std::optional<Error>& Recordset::fetchError() const
{
    return d->fetchError;
}

const void* Recordset::reader() const
{
    // An identity, not something to read through. It is the address of the Cursor base, the same
    // one PrefetchCursor::onCursor() passes on by its cast to const Cursor*. Null without a
    // cursor, so also after close().
    return d->cursor.get();
}

bool Recordset::limitReached() const
{
    // Tells that the limit was met, not that rows were cut off: a result of exactly maxRecords
    // rows gives true as well.
    return d->complete && d->maxRecords > 0 && d->discarded + d->store.rowCount() >= d->maxRecords;
}

qsizetype Recordset::maxRecords() const
{
    return d->maxRecords;
}

qsizetype Recordset::rowCount() const
{
    return d->open ? d->viewCount() : 0;
}

QVariant Recordset::value(qsizetype row, int field) const
{
    return cell(row, field).toVariant();
}

CellView Recordset::cell(qsizetype row, int field) const
{
    // Reads the store through the view, so an edit still pending does not show here; value(int
    // field) shows it for the current row.
    d->requireOpen();
    d->requireField(field);
    if (row < 0 || row >= d->viewCount())
        d->fail(noCurrentRecordMessage);
    return d->store.at(d->toSource(row), field);
}

QVariant Recordset::value(qsizetype row, const QString& fieldName) const
{
    return value(row, d->requireFieldIndex(fieldName));
}

void Recordset::discardFetchedRows()
{
    d->requireOpen();
    // A view and the deletion flags hold source row numbers, which would point at other rows once
    // the store starts again from 0.
    if (d->editMode != EditMode::None || d->needsView())
        d->fail(QStringLiteral("Only a recordset without sort, filter or edits can let its rows go."));
    d->discarded += d->store.rowCount();
    d->store.reset(int(d->fields.size()));
    d->position = 0;
}

qsizetype Recordset::sourceRowCount() const
{
    return d->open ? d->store.rowCount() : 0;
}

qsizetype Recordset::sourceRow(qsizetype row) const
{
    d->requireOpen();
    if (row < 0 || row >= d->viewCount())
        d->fail(noCurrentRecordMessage);
    return d->toSource(row);
}

QVariant Recordset::sourceValue(qsizetype sourceRow, int field) const
{
    d->requireOpen();
    d->requireField(field);
    if (sourceRow < 0 || sourceRow >= d->store.rowCount())
        d->fail(noCurrentRecordMessage);
    return d->store.at(sourceRow, field).toVariant();
}

qsizetype Recordset::position() const
{
    // An empty recordset keeps position 0 inside, ready for the first row to arrive, but reports
    // -1.
    return rowCount() == 0 ? -1 : d->position;
}

bool Recordset::bof() const
{
    return rowCount() == 0 || d->position < 0;
}

bool Recordset::eof() const
{
    return rowCount() == 0 || d->position >= d->viewCount();
}

void Recordset::moveFirst()
{
    d->requireOpen();
    d->flushPending();
    d->position = 0;
    d->ensureRow(0);
}

void Recordset::moveLast()
{
    d->requireOpen();
    d->flushPending();
    d->fetchAll();
    d->position = std::max<qsizetype>(d->viewCount() - 1, 0);
}

void Recordset::moveNext()
{
    d->requireOpen();
    if (eof())
        d->fail(noCurrentRecordMessage);
    d->flushPending();
    // This may step past the last fetched row, and ensureRow() then asks for more. If none comes,
    // position equals viewCount(), which is what eof() tests.
    ++d->position;
    d->ensureRow(d->position);
}

void Recordset::movePrevious()
{
    d->requireOpen();
    if (bof())
        d->fail(noCurrentRecordMessage);
    d->flushPending();
    // From the first row this gives -1, the state bof() reports; from past the end it gives the
    // last row. No fetch is needed, as earlier rows are already here.
    --d->position;
}

void Recordset::move(qsizetype row)
{
    d->requireOpen();
    d->flushPending();
    if (row < 0) {
        d->position = -1;
        return;
    }
    // Fetched before position changes, so a failing fetch leaves the current row as it was. Past
    // the end the move stops at viewCount(): with 10 rows in all, move(50) gives position 10 and
    // eof().
    d->ensureRow(row);
    d->position = std::min(row, d->viewCount());
}

QVariant Recordset::value(int field) const
{
    d->requireOpen();
    d->requireField(field);
    // A pending value comes first. An untouched field of a new row is empty, because that row has
    // no place in the store yet and position still means the earlier row.
    if (d->editMode != EditMode::None && d->pending[std::size_t(field)])
        return *d->pending[std::size_t(field)];
    if (d->editMode == EditMode::AddNew)
        return {};
    return d->store.at(d->currentSource(), field).toVariant();
}

QVariant Recordset::value(const QString& fieldName) const
{
    return value(d->requireFieldIndex(fieldName));
}

void Recordset::setSort(std::vector<SortKey> keys)
{
    d->requireOpen();
    for (const SortKey& key : keys)
        d->requireField(key.field);
    d->flushPending();
    // A sort needs the whole result, since extendView() would put later rows behind the sorted
    // ones. After a failed fetch this throws that error again, and the old sort stays.
    d->fetchAll();
    d->sortKeys = std::move(keys);
    d->rebuildView();
    d->position = 0;
}

void Recordset::setFilter(std::function<bool(const Recordset&, qsizetype)> accept)
{
    d->requireOpen();
    d->flushPending();
    d->filter = std::move(accept);
    d->rebuildView();
    d->position = 0;
    // Unlike a sort, a filter does not need the whole result: extendView() tests rows as they
    // arrive. This reads on until one is accepted or the rows end.
    d->ensureRow(0);
}

void Recordset::clearFilter()
{
    // Sort keys and deletions stay in force, as rebuildView() applies them again.
    setFilter(nullptr);
}

void Recordset::setUpdateTarget(const QString& table, const QStringList& keyFields)
{
    d->updateTable = table;
    d->keyFields = keyFields;
}

void Recordset::setWriteOptions(const WriteOptions& options)
{
    d->writeOptions = options;
}

void Recordset::addNew()
{
    d->requireOpen();
    d->flushPending();
    // position is left alone, so cancelUpdate() leads back to the row that was current before.
    d->editMode = EditMode::AddNew;
    d->pending.assign(std::size_t(d->fields.size()), std::nullopt);
}

void Recordset::appendRow(std::span<const QVariant> values)
{
    d->requireOpen();
    // With a connection, a new row has to go through addNew() and update(), which also insert it
    // on the server.
    if (d->connection)
        d->fail(insufficientKeyMessage);
    d->flushPending();
    d->store.append(values);
    if (d->view)
        d->view->push_back(d->store.rowCount() - 1);
    d->position = d->viewCount() - 1;
}

void Recordset::takeRows(Recordset& source, qsizetype rows, NullsAs nulls)
{
    d->requireOpen();
    source.d->requireOpen();
    if (d->connection || source.fieldCount() != fieldCount())
        d->fail(insufficientKeyMessage);
    if (source.d->editMode != EditMode::None || source.d->needsView())
        d->fail(QStringLiteral("Only a recordset without sort, filter or edits can let its rows go."));
    d->flushPending();
    rows = std::clamp<qsizetype>(rows, 0, source.d->store.rowCount());
    // Counted after flushPending(), which may append a row itself; counted earlier, that row would
    // enter the view twice.
    const qsizetype first = d->store.rowCount();
    source.d->store.moveFront(rows, d->store);
    // The moved rows still count against the source's maxRecords, though its store no longer holds
    // them.
    source.d->discarded += rows;
    source.d->position = 0;
    // Without moved rows, first lies past the end and blockOf() would give the last block,
    // changing nulls in rows that were here before.
    if (nulls == NullsAs::EmptyText && rows > 0)
        d->store.nullsToEmptyText(first);
    d->extendView(first);
    d->position = std::max<qsizetype>(d->viewCount() - 1, 0);
}

void Recordset::setValue(int field, const QVariant& value)
{
    d->requireOpen();
    d->requireField(field);
    d->beginEdit();
    d->pending[std::size_t(field)] = value;
}

void Recordset::setValue(const QString& fieldName, const QVariant& value)
{
    setValue(d->requireFieldIndex(fieldName), value);
}

void Recordset::update()
{
    d->requireOpen();
    const detail::ForRowsOf forRows(reader());
    // The server is written first and the store follows once that has succeeded. If the write
    // throws, clearPending() is not reached: the values stay pending, to be corrected and sent
    // again or dropped with cancelUpdate().
    switch (d->editMode) {
    case EditMode::None:
        return;
    case EditMode::AddNew:
        // Without a connection, a new row with nothing typed into it is still appended, as a row
        // of empty values.
        if (d->connection) {
            // Nothing typed into the new row: there is nothing to insert.
            if (!d->anyPending()) {
                d->clearPending();
                return;
            }
            d->writeInsert();
        }
        d->appendPendingRow();
        break;
    case EditMode::Edit: {
        const qsizetype source = d->currentSource();
        if (d->connection)
            d->writeEdit(source);
        for (int field = 0; field < d->fields.size(); ++field) {
            // With a connection, a value set for ROWID was not sent to the server, so it is not
            // stored here either.
            if (d->pending[std::size_t(field)] && (!d->connection || d->isWritable(field)))
                d->store.set(source, field, *d->pending[std::size_t(field)]);
        }
        break;
    }
    }
    d->clearPending();
}

void Recordset::cancelUpdate()
{
    d->clearPending();
}

bool Recordset::hasPendingChanges() const
{
    return d->editMode != EditMode::None;
}

bool Recordset::isFieldChanged(int field) const
{
    return d->editMode != EditMode::None && field >= 0 && std::size_t(field) < d->pending.size()
           && d->pending[std::size_t(field)].has_value();
}

void Recordset::deleteRow()
{
    d->requireOpen();
    const detail::ForRowsOf forRows(reader());
    const qsizetype source = d->currentSource();
    // The server goes first: if the row cannot be deleted there, the exception leaves the store,
    // the view and pending edits unchanged.
    if (d->connection) {
        Command command(d->connection);
        const QString where = d->whereClause(source, command);
        command.setCommandText(QLatin1String("DELETE FROM ") + d->updateTable + where);
        d->runWrite(command);
    }
    d->clearPending();
    // The store cannot drop a single row, so hiding one takes a view. Until now every source row
    // was shown in order, so the view starts as 0, 1, 2 and so on.
    if (!d->view) {
        std::vector<qsizetype> all(std::size_t(d->store.rowCount()));
        std::iota(all.begin(), all.end(), qsizetype(0));
        d->view = std::move(all);
    }
    if (d->deleted.size() < std::size_t(d->store.rowCount()))
        d->deleted.resize(std::size_t(d->store.rowCount()));
    d->deleted[std::size_t(source)] = true;
    // position stays and so falls on the following row: with source rows 0, 1, 2 in view and
    // position 1, the view becomes 0, 2 and source row 2 is current.
    d->view->erase(d->view->begin() + d->position);
    // When the last fetched row was deleted, the next one has to be read to become current; if
    // none comes, the recordset is at eof().
    d->ensureRow(d->position);
}

} // namespace db
