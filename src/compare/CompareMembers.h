// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DiffReport.h"

// The reports of a schema comparison run, in the order a run makes them.
namespace compare {

enum class Report {
    ObjectCount,
    CountByType,
    Objects,
    Columns,
    ColumnDetails,
    Constraints,
    Indexes,
    Triggers,
    Grants,
    Procedures,
    Functions,
    Packages,
};

bool isCountReport(Report report);
// The description of a difference report; only for reports that are not count reports.
const DiffMember& diffMember(Report report);

struct CountQueries {
    OwnerQuery source;
    OwnerQuery dest;
};
// The queries of a count report; only for count reports.
const CountQueries& countQueries(Report report);

} // namespace compare
