// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace datatools {

// One remembered condition and order text of a table or view.
struct DataFilterEntry {
    QString schemaName;
    QString objectName;
    QString filterText;
    QString orderText;
};

// The conditions and orders a browser window remembers per (schema, object), both compared
// case-sensitively, for as long as the window lives. It keeps every key the user filters.
class DataFilterMemory {
public:
    // Remembers the pair for the key (also when both are empty), replacing an earlier one.
    void save(const QString& schema, const QString& object, const QString& filter, const QString& order);
    // The remembered pair, or two empty texts for a key never saved.
    void restore(const QString& schema, const QString& object, QString& filter, QString& order) const;
    qsizetype count() const { return qsizetype(m_entries.size()); }
    const DataFilterEntry& entry(qsizetype index) const { return m_entries[std::size_t(index)]; }

private:
    static QString key(const QString& schema, const QString& object);

    std::vector<DataFilterEntry> m_entries; // in the order their keys were first saved
    QHash<QString, std::size_t> m_index;
};

} // namespace datatools
