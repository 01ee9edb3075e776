// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordKey.h"

#include "db/Recordset.h"

namespace datatools {

namespace {

// Remembers which record a dialog loaded and finds it again before a write. RecordKey::current
// stores the record's source row and, when the recordset has a non-null ROWID field, that value
// too. locate then compares by ROWID if it can, otherwise by source row, and leaves the recordset
// on the match.
int rowidField(const db::Recordset& rs)
{
    return rs.fieldIndex(QStringLiteral("ROWID"));
}

} // namespace

std::optional<RecordKey> RecordKey::current(const db::Recordset& rs)
{
    if (!rs.isOpen() || rs.bof() || rs.eof())
        return std::nullopt;
    RecordKey key;
    key.m_source = rs.sourceRow(rs.position());
    if (const int field = rowidField(rs); field >= 0 && !rs.value(field).isNull())
        key.m_rowid = rs.value(field);
    return key;
}

bool RecordKey::locate(db::Recordset& rs) const
{
    if (!rs.isOpen())
        return false;
    // A key without a ROWID, or a recordset without that field, gives -1 and falls back to the
    // source row.
    const int field = m_rowid.isValid() ? rowidField(rs) : -1;
    const auto isKeyed = [&](qsizetype row) {
        return field >= 0 ? rs.value(row, field) == m_rowid : rs.sourceRow(row) == m_source;
    };
    // The current row is tried first, so a match there needs neither a scan nor a move.
    if (rs.position() >= 0 && rs.position() < rs.rowCount() && isKeyed(rs.position()))
        return true;
    for (qsizetype row = 0; row < rs.rowCount(); ++row) {
        if (isKeyed(row)) {
            rs.move(row);
            return true;
        }
    }
    return false;
}

QString RecordKey::goneMessage()
{
    return QStringLiteral("The record has been deleted since it was loaded; nothing was saved.");
}

QList<int> fieldsOrAll(const QList<int>& fields, const db::Recordset& rs)
{
    if (!fields.isEmpty())
        return fields;
    QList<int> all;
    for (int field = 0; field < rs.fieldCount(); ++field)
        all.append(field);
    return all;
}

} // namespace datatools
