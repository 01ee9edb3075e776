// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QString>

class QWidget;

namespace sqleditor {

// The editor a name is described from: its connection and login.
struct DescribeSource {
    db::ConnectionPtr connection;
    QString userName; // the owner of an unqualified name
    QString alias;
    int slot = -1;
};

// Whether the describe window has an object-type tab for a dictionary type ("TABLE", ...).
bool hasDescribeTab(const QString& objectType);

// Of the types the dictionary lists for one name (the first column of `types`, in any order),
// the one a person means by the
// name: a materialized view before the table that holds it, a table, view, synonym, sequence,
// unit or type before an index, trigger, body or partition of the same name, any object before a
// tablespace, a tablespace before a user. Ties keep the list's order; empty for an empty list.
QString describedType(const db::Recordset& types);

// Works out in the dictionary what `word` (name or owner.name) names and opens the describe
// window on it: a schema object of the owner, a tablespace, a user, or the target of a PUBLIC
// synonym. Shows "Unable to identify the object" when nothing with a describe tab is found,
// and a failing lookup's error.
void describeName(const QString& word, const DescribeSource& source, QWidget* parent);

} // namespace sqleditor
