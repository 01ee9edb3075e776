// SPDX-License-Identifier: GPL-3.0-or-later
#include "Command.h"
#include "SqlLexer.h"

namespace db {

// Replaces named bind markers with '?' and appends one name for each '?' written, so names line up
// with the positional markers.
QString rewriteNamedMarkers(const QString& sql, QStringList* names, const std::function<bool(QStringView)>& keep)
{
    QString out;
    out.reserve(sql.size());
    qsizetype copied = 0;
    for (const BindMarker& marker : bindMarkers(sql)) {
        const QStringView name = marker.name(sql);
        // Skipping leaves copied unchanged, so a kept marker's text goes out with the next slice
        // or the tail.
        if (keep && keep(name))
            continue;
        out += QStringView(sql).sliced(copied, marker.start - copied);
        out += QLatin1Char('?');
        copied = marker.nameEnd;
        if (names)
            names->append(name.toString());
    }
    out += QStringView(sql).sliced(copied);
    return out;
}

} // namespace db
