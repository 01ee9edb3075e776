// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/UnitCompiler.h"

#include "core/ConnTable.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "db/Recordset.h"
#include "plsql/CompileSession.h"

#include <QLocale>

#include <stdexcept>

namespace plsql {
namespace {

// The compile errors of the unit's own type (a specification's without its body's, a trigger's
// without those of a procedure of the same name), in the order the server reported them.
const QString kErrorsSql =
    QStringLiteral("SELECT text, line, position FROM sys.all_errors WHERE name = :name AND owner = :owner "
                   "AND type = :type ORDER BY sequence");
// The unit's status (VALID, INVALID).
const QString kStatusSql = QStringLiteral(
    "SELECT status FROM sys.all_objects WHERE object_name = :name AND owner = :owner AND object_type = :type");

// Both kinds of body share one label. None gives an empty string, which timeText never prints
// because it leaves first for an unrecognised unit.
QString kindLabel(UnitKind kind)
{
    switch (kind) {
    case UnitKind::Body:
    case UnitKind::TypeBody:
        return QStringLiteral("PL/SQL Body");
    case UnitKind::Package:
        return QStringLiteral("Package Spec");
    case UnitKind::Function:
        return QStringLiteral("Function");
    case UnitKind::Procedure:
        return QStringLiteral("Procedure");
    case UnitKind::Trigger:
        return QStringLiteral("Trigger");
    case UnitKind::Type:
        return QStringLiteral("TYPE SPEC");
    case UnitKind::None:
        break;
    }
    return {};
}

} // namespace

CompileRequest prepareCompile(const QString& source, const QString& owner, const QString& sessionUser)
{
    CompileRequest request;
    // Line ends are unified before the run slash is cut, and the later steps work on this result.
    // The offsets in request.unit and the count in createLine therefore belong to the statement,
    // not to the source passed in.
    request.statement = withoutRunSlash(toLineFeeds(source));
    request.unit = detectUnit(request.statement);
    request.createLine = CurrentLineForCreate(request.statement);
    // An unrecognised text keeps its statement but has empty name and owner, so sessionFinished
    // looks nothing up for it.
    if (!request.recognised())
        return request;
    const FoundName& found = request.unit.name;
    request.name = dictionaryName(found.name);
    request.owner = found.owner.isEmpty() ? owner.toUpper() : dictionaryName(found.owner);
    // With owner HR and session user SCOTT, the owner and a dot go in right before the name in
    // "CREATE PROCEDURE p". The name comes after CREATE, so createLine stays right. The start and
    // end in request.unit keep their values from before the insertion.
    if (found.owner.isEmpty() && !request.owner.isEmpty() && request.owner != dictionaryName(sessionUser))
        request.statement.insert(found.start, Module1::quoteIdentifier(request.owner) + u'.');
    return request;
}

// A stop outranks the error text: a stopped compile counts as not run even when executeError is
// empty. ORA-24344 is the server's success with compilation error.
bool CompileOutcome::ran() const
{
    // Some drivers report a unit created with errors as a failure of the statement.
    return !stopped && (executeError.isEmpty() || executeError.contains(QLatin1String("ORA-24344")));
}

bool CompileOutcome::failed() const
{
    // A missing status is no failure by itself; only a status that was read and differs from VALID
    // is.
    return !executeError.isEmpty() || !errors.empty() || (status && *status != QLatin1String("VALID"));
}

QString CompileOutcome::timeText() const
{
    if (!request.recognised() || stopped)
        return {};
    // The CREATE ran, but either both lookups failed or there is neither a status nor an error, so
    // success can't be claimed. A refused CREATE passes this test and is reported as failed.
    if (ran() && (!lookedUp || (!status && executeError.isEmpty())))
        return {};
    const QString when = QLocale::system().toString(finishedAt, QLocale::ShortFormat);
    return kindLabel(request.unit.kind) + (failed() ? QStringLiteral(" Compilation Failed at ") : QStringLiteral(" Compiled at "))
        + when;
}

QString errorPaneText(const CompileError& error, int editorLine)
{
    // The server's text is filled in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("Line %1  Column  %2 Error:  %3\n").arg(editorLine).arg(error.position).arg(error.text);
}

ErrorNavigator::ErrorNavigator(std::vector<CompileError> rows, int firstLine)
    : m_rows(std::move(rows))
    , m_firstLine(firstLine)
{
}

std::optional<CompileError> ErrorNavigator::next()
{
    // The count is a signed int because the cursor can be -1, which would turn into a huge number
    // when compared with size().
    const int count = int(m_rows.size());
    if (m_rows.empty() || m_cursor >= count)
        return std::nullopt;
    // Leaves the place before the first row. With two rows, next gives rows 0 and 1 and leaves the
    // cursor at 2; previous then lowers it to 1 and gives row 1 again.
    m_cursor = std::max(m_cursor, 0);
    return m_rows[std::size_t(m_cursor++)];
}

std::optional<CompileError> ErrorNavigator::previous()
{
    const int count = int(m_rows.size());
    if (m_rows.empty() || m_cursor < 0)
        return std::nullopt;
    // Mirror of next: a cursor past the end comes back to the last row, and the step after row 0
    // leaves it at -1.
    m_cursor = std::min(m_cursor, count - 1);
    return m_rows[std::size_t(m_cursor--)];
}

std::vector<CompileError> readCompileErrors(const db::ConnectionPtr& conn, const CompileRequest& request)
{
    const auto rs = Module1::openQuery(kErrorsSql, conn,
                                       {{QStringLiteral("name"), request.name},
                                        {QStringLiteral("owner"), request.owner},
                                        {QStringLiteral("type"), objectTypeOf(request.unit.kind)}});
    std::vector<CompileError> rows;
    rows.reserve(std::size_t(rs->rowCount()));
    // The column numbers follow the select list of kErrorsSql: text, line, position. Change both
    // together.
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        rows.push_back({rs->value(row, 0).toString(), rs->value(row, 1).toInt(), rs->value(row, 2).toInt()});
    return rows;
}

std::optional<QString> readObjectStatus(const db::ConnectionPtr& conn, const CompileRequest& request)
{
    const auto rs = Module1::openQuery(kStatusSql, conn,
                                       {{QStringLiteral("name"), request.name},
                                        {QStringLiteral("owner"), request.owner},
                                        {QStringLiteral("type"), objectTypeOf(request.unit.kind)}});
    if (rs->rowCount() == 0)
        return std::nullopt;
    return rs->value(0, 0).toString();
}

UnitCompiler::UnitCompiler(QObject* parent)
    : QObject(parent)
    , m_session(new CompileSession(this))
{
    connect(m_session, &CompileSession::finished, this, &UnitCompiler::sessionFinished);
}

UnitCompiler::~UnitCompiler() = default;

QString UnitCompiler::loginOf(const ConnEntry* entry)
{
    if (!entry || entry->connStr.isEmpty())
        throw std::runtime_error("The login of this window's connection is not known: the unit cannot be compiled.");
    return entry->connStr;
}

void UnitCompiler::start(const db::ConnectionPtr& conn, const QString& loginConnectionString, CompileRequest request)
{
    // The session starts first because it throws while busy; the members set below then still
    // belong to the running compile. Its result comes from the event loop, so they are in place
    // before sessionFinished reads them.
    m_session->start(loginConnectionString, request.statement);
    m_conn = conn;
    m_request = std::move(request);
}

bool UnitCompiler::isRunning() const
{
    return m_session->isRunning();
}

void UnitCompiler::cancel()
{
    // m_conn and m_request stay as they are until sessionFinished takes them.
    m_session->cancel();
}

void UnitCompiler::sessionFinished(const QString& error, bool stopped)
{
    CompileOutcome outcome;
    outcome.request = std::move(m_request);
    outcome.executeError = error;
    outcome.stopped = stopped;
    // One Stop ends the whole compile: the unit's errors and status are not read. Nor are they
    // after a refused login or CREATE: what the dictionary holds is an earlier compile's.
    if (outcome.request.recognised() && outcome.ran()) {
        // Each lookup on its own: a failing one leaves what the other found.
        try {
            outcome.errors = readCompileErrors(m_conn, outcome.request);
            // Set only after the read returned, so it stays false if the read throws. One
            // successful lookup of the two is enough to set it.
            outcome.lookedUp = true;
        } catch (const std::exception& e) {
            outcome.lookupError = Module1::errorText(e);
        }
        try {
            outcome.status = readObjectStatus(m_conn, outcome.request);
            outcome.lookedUp = true;
        } catch (const std::exception& e) {
            // The first failure is the one kept; a second does not overwrite it.
            if (outcome.lookupError.isEmpty())
                outcome.lookupError = Module1::errorText(e);
        }
    }
    outcome.finishedAt = QDateTime::currentDateTime();
    // The connection is dropped before the signal, so a slot that starts the next compile from
    // finished() does not have its new connection cleared afterwards.
    m_conn.reset();
    emit finished(outcome);
}

} // namespace plsql
