// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugtarget/DebugTarget.h"

#include "core/ErrorText.h"
#include "db/Recordset.h"

namespace debugtarget {
namespace {

const QString debugSession = QStringLiteral("ALTER SESSION set PLSQL_DEBUG = TRUE");
const QString initializeQuery = QStringLiteral("SELECT dbms_debug.initialize debugid FROM dual");
const QString debugOn = QStringLiteral("begin dbms_debug.debug_on; end;");
const QString noTestProgram = QStringLiteral("No Test Program code  specified");

} // namespace

QString cleanConnectionString(const QString& line)
{
    QString text = line;
    text.remove(QLatin1Char('"'));
    return text.trimmed();
}

QString targetBlock(const QString& text)
{
    QString converted = text;
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    converted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("begin execute immediate(' ") + converted + QStringLiteral(" ' ); end;");
}

bool runBkgSQLADO(db::Connection& conn, const QString& testProgram, const debugger::Handshake& handshake)
{
    conn.execute(debugSession);
    const auto rs = conn.openRecordset(initializeQuery);
    const QString debugSessionId = rs->rowCount() > 0 ? rs->value(0, 0).toString() : QString();
    handshake.write(debugger::debugIdKey, debugSessionId);
    conn.execute(debugOn);
    QString text = testProgram;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.trimmed().isEmpty())
        return false;
    conn.openRecordset(targetBlock(text));
    return true;
}

QString manualStartRefusal()
{
    return debugger::Handshake().read(debugger::testProgramKey).isEmpty() ? noTestProgram : QString();
}

int runAutomatic(const db::ConnectionPtr& conn, const QString& connectionLine, const debugger::Handshake& handshake,
                 const ErrorReport& report)
{
    // The report goes out before the flag: a debugger that sees the flag stops this program at
    // once and shows whatever reached its error output by then.
    auto fail = [&report, &handshake](const QString& message) {
        report(message);
        try {
            handshake.write(debugger::errorMsgKey, debugger::errorState);
        } catch (const std::exception&) {
            // The report above still tells what went wrong.
        }
        return 1;
    };
    try {
        const QString testProgram = handshake.read(debugger::testProgramKey);
        // Reported as a failure too, so a debugger waiting for this program hears of it.
        if (testProgram.isEmpty())
            return fail(noTestProgram);
        conn->open(cleanConnectionString(connectionLine));
        conn->beginTrans();
        if (!runBkgSQLADO(*conn, testProgram, handshake))
            return fail(QStringLiteral("Code to debug not found."));
        return 0;
    } catch (const std::exception& error) {
        return fail(Module1::errorText(error));
    }
}

} // namespace debugtarget
