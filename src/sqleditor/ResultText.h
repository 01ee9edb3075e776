// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Types.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

namespace db {
class Recordset;
}

// Fixed-width text of query rows and plans, and the statements of an explain plan.
namespace sqleditor {

// A value of the text output: its text, blank-padded and cut to exactly 20 characters (NULL: blanks).
QString textOutputCell(const QVariant& value);
// The header block of a text-output page: field names in 20-character columns, then an
// underline of 20 "_" per field; each line ends with LF.
QString textOutputHeader(const QList<db::FieldInfo>& fields);
// One row of the text output, ending with LF.
QString textOutputRow(const db::Recordset& rs, qsizetype row);

// Plan text for the clipboard: a header line and one line per plan row, each 190 characters
// and an LF. Reads the fields parent_id, id, level, query_plan, object_name, cardinality,
// bytes and cost by name; a field the plan lacks is empty.
QString planText(const db::Recordset& plan);

// The explain-plan statements for one statement id. The id is made by the program from the
// clock (letters and digits only), so it may stand as a literal where SQL allows no bind.
struct ExplainStatements {
    QString statementId;
    QString deletePlan;    // binds :id
    QString explain;       // the user's statement, as written, after FOR
    QString planQuery;     // binds :id
};
QString explainStatementId(const QDateTime& now);
ExplainStatements explainStatements(const QString& statementId, const QString& statement);

// The elapsed-time text of the status bar: "250 msec" below one second, "2.5 sec" from one on.
QString elapsedText(qint64 milliseconds);

} // namespace sqleditor
