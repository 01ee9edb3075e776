// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QVariant>

#include <optional>

namespace db {
class Recordset;
}

namespace datatools {

// The record a dialog loaded, by its ROWID (or, without one, by its place in fetch order), so
// rows added or deleted in the grid meanwhile never move the dialog's write to another record.
class RecordKey {
public:
    // The recordset's current record; nullopt when there is none.
    static std::optional<RecordKey> current(const db::Recordset& rs);

    // Moves `rs` to the keyed record; false when it is no longer among the rows.
    bool locate(db::Recordset& rs) const;

    // Told to the user when locate() fails.
    static QString goneMessage();

private:
    QVariant m_rowid;
    qsizetype m_source = -1;
};

// The fields a record dialog shows: `fields` (a grid's shown columns), or every field of `rs`
// when it is empty.
QList<int> fieldsOrAll(const QList<int>& fields, const db::Recordset& rs);

} // namespace datatools
