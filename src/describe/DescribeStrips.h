// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "describe/DescribeCatalogue.h"

#include <QString>

#include <array>
#include <optional>

namespace describe {

// How an object list is filled.
enum class Filler {
    Table,   // list view, partitioned picture
    Status,  // list view, status picture
    Owner,   // list view, the owner's picture (PUBLIC's or none)
    Counted, // list box of names
    Java,    // list box of the chosen Java kind
    None,
};

// One tab of an object-type strip: the detail tab set it shows and the list it fills.
struct StripEntry {
    const char* caption;
    const char* detailSet; // nullptr: no detail set is shown
    const char* list;      // nullptr: no list
    Filler filler;
    QString SqlCatalogue::*listSql; // nullptr for the Java tab and the empty tabs
};

// The 16 tabs of strip 1 (tbMain) or 2 (tbMain2), by tab number.
const std::array<StripEntry, 16>& stripEntries(int strip);

// The picture of a status list row (ImageList4 numbers); 0 for none.
int describeStatusImage(const QString& status);
// The picture of a table or index row from `partitioned`; 0 for none.
int describePartitionedImage(const QString& partitioned);

// What the opening protocol does for a dictionary type word.
struct OpenTarget {
    int tab;          // of tbMain
    const char* list; // the list searched
};
std::optional<OpenTarget> openTargetOf(const QString& typeWord);

} // namespace describe
