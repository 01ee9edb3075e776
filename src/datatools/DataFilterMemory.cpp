// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataFilterMemory.h"

namespace datatools {

// Keeps condition and order texts in a vector, with a hash from the schema and object key to the
// entry's position; save and restore both look up through it.
QString DataFilterMemory::key(const QString& schema, const QString& object)
{
    // The schema cannot hold a NUL, so the pair cannot collide with another.
    return schema + QChar(0) + object;
}

void DataFilterMemory::save(const QString& schema, const QString& object, const QString& filter, const QString& order)
{
    const QString k = key(schema, object);
    // Overwriting in place keeps the entry's position, so the index needs no change.
    if (const auto found = m_index.constFind(k); found != m_index.cend()) {
        DataFilterEntry& entry = m_entries[*found];
        entry.filterText = filter;
        entry.orderText = order;
        return;
    }
    // The size before the append is the new entry's position: with two entries stored, the third
    // gets 2.
    m_index.insert(k, m_entries.size());
    m_entries.push_back(DataFilterEntry{schema, object, filter, order});
}

void DataFilterMemory::restore(const QString& schema, const QString& object, QString& filter, QString& order) const
{
    if (const auto found = m_index.constFind(key(schema, object)); found != m_index.cend()) {
        filter = m_entries[*found].filterText;
        order = m_entries[*found].orderText;
        return;
    }
    filter.clear();
    order.clear();
}

} // namespace datatools
