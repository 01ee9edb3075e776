// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/ScriptSplitter.h"

#include "db/ScriptUnits.h"

namespace sqleditor {

std::vector<ScriptStatement> splitScript(const QString& script)
{
    std::vector<ScriptStatement> statements;
    for (const db::ScriptUnit& unit : db::scriptUnits(script)) {
        // SQL*Plus settings are the client's business: none goes to the server.
        if (unit.kind == db::ScriptUnit::Kind::SetCommand)
            continue;
        statements.push_back({int(statements.size()) + 1, unit.text(script).trimmed().toString()});
    }
    return statements;
}

} // namespace sqleditor
