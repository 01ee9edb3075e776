// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CompareMembers.h"
#include "DiffReport.h"

#include "db/Connection.h"

#include <QString>

// Runs the reports of a comparison on two connections. Owners go to the server as binds.
namespace compare {

struct SideSource {
    db::ConnectionPtr connection;   // may be null or closed: its queries then fail
    QString schema;
    QString label;
};

// Runs `query` for the side's schema; a failure lands in Side::error. A statement the user
// stopped throws its db::Error, as it ends the whole comparison.
Side readSide(const SideSource& source, const OwnerQuery& query);

struct ReportBlock {
    QString text;   // the block, without the line feed that joins it to what precedes it
    bool failed = false;
};

ReportBlock runReport(Report report, const SideSource& source, const SideSource& dest);

} // namespace compare
