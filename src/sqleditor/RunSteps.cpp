// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/RunSteps.h"

#include "sqleditor/ResultText.h"

#include "core/SqlRoutines.h"
#include "core/StoppedAction.h"
#include "db/Recordset.h"

#include <QPointer>

namespace sqleditor {

// Builds the steps that a RunTask carries out: plain statements, script statements, bound
// commands, explain plans, and reads of compile errors and server output. Building a step sends
// nothing to the server; its start function does so when the run reaches it. Results come back
// through the done functions, which write to shared_ptr objects or call the caller's callback.
// Steps that depend on an earlier result are added from done with RunTask::insertNext, so they run
// ahead of the steps already waiting.
RunTask::Step executeStep(const QString& sql)
{
    return RunTask::Step{[sql](db::AsyncQuery& query) { query.execute(sql); }, {}, {}, {}};
}

RunTask::Step scriptStep(const ScriptStatement& statement, std::shared_ptr<int> running)
{
    // The number is written just before the statement is sent, so after a Stop or an error
    // `running` still names the last statement that was started. The caller keeps the other
    // reference to it and can pass the number to scriptStoppedText.
    return RunTask::Step{[sql = statement.text, number = statement.number, running = std::move(running)](
                             db::AsyncQuery& query) {
                             *running = number;
                             query.execute(sql);
                         },
                         {}, {}, {}};
}

QString scriptStoppedText(int number)
{
    return Module1::stoppedText(QStringLiteral("statement %1").arg(number));
}

RunTask::Step commandStep(std::shared_ptr<db::Command> command, const db::OpenOptions& options)
{
    // The step shares the command, which therefore lives until the run has used it, and a caller
    // with its own reference can read output parameters afterwards, as serverOutputStep does.
    return RunTask::Step{
        [command = std::move(command), options](db::AsyncQuery& query) { query.run(command, options); }, {}, {}, {}};
}

std::shared_ptr<db::Command> boundCommand(const db::ConnectionPtr& conn, const QString& sql, const QString& name,
                                          const QVariant& value)
{
    auto command = std::make_shared<db::Command>(conn);
    command->setCommandText(sql);
    command->addParameter(name, db::DataType::VarChar, db::Direction::Input, 0, value);
    return command;
}

std::deque<RunTask::Step> explainSteps(const db::ConnectionPtr& conn, const QString& statementId,
                                       const QString& statement)
{
    const ExplainStatements statements = explainStatements(statementId, statement);
    std::deque<RunTask::Step> steps;
    // Rows left under the same id have to go first, or the plan query would return them along with
    // the new ones. The id is bound here, but stands as a literal in the EXPLAIN step.
    steps.push_back(commandStep(boundCommand(conn, statements.deletePlan, QStringLiteral("id"), statementId)));
    steps.push_back(executeStep(statements.explain));
    steps.push_back(commandStep(boundCommand(conn, statements.planQuery, QStringLiteral("id"), statementId)));
    return steps;
}

namespace {

// The errors of the unit by owner, name and type. A Java name longer than a dictionary name is
// stored under its short name.
QString compileErrorsQuery(const CreatedUnit& unit)
{
    const QString name = unit.type.startsWith(QLatin1String("JAVA ")) ? QStringLiteral("DBMS_JAVA.SHORTNAME(:name)")
                                                                       : QStringLiteral(":name");
    // Only the name expression is put in by arg(); owner, name and type stay binds. A null owner
    // makes NVL fall back to the session's current schema, where an unqualified CREATE puts its
    // unit.
    return QStringLiteral("SELECT line, position, text FROM all_errors "
                          "WHERE owner = NVL(:owner, SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) AND name = %1 "
                          "AND type = :type ORDER BY sequence")
        .arg(name);
}

// The step that reads the errors of `unit` into `found`.
RunTask::Step compileErrorsStep(const db::ConnectionPtr& conn, const CreatedUnit& unit,
                                const std::shared_ptr<CompileErrors>& found)
{
    // The unit is known as soon as the step is built, while the errors arrive only when it has
    // run.
    found->unit = unit;
    auto command = std::make_shared<db::Command>(conn);
    command->setCommandText(compileErrorsQuery(unit));
    // An empty owner is passed as NULL to trigger the NVL in the query.
    command->addParameter(QStringLiteral("owner"), db::DataType::VarChar, db::Direction::Input, 0,
                          unit.owner.isEmpty() ? QVariant() : QVariant(unit.owner));
    command->addParameter(QStringLiteral("name"), db::DataType::VarChar, db::Direction::Input, 0, unit.name);
    command->addParameter(QStringLiteral("type"), db::DataType::VarChar, db::Direction::Input, 0, unit.type);
    RunTask::Step step = commandStep(command);
    // The lambda holds its own reference to `found`, so the target exists even if the caller has
    // dropped its pointer by then.
    step.done = [found](db::AsyncQuery& query) {
        if (query.results().empty())
            return;
        const db::Recordset& rs = *query.results().front();
        for (qsizetype row = 0; row < rs.rowCount(); ++row)
            found->errors.append(Module1::compileErrorLine(rs.value(row, 0).toString(), rs.value(row, 1).toString(),
                                                           rs.value(row, 2).toString()));
    };
    return step;
}

} // namespace

std::shared_ptr<const CompileErrors> appendCompileErrorsStep(std::deque<RunTask::Step>& steps,
                                                             const db::ConnectionPtr& conn, const QString& statement)
{
    // The result is never null. For a statement that creates no compiled unit no step is added and
    // the error list stays empty, which compileErrorsMessage turns into an empty text.
    auto found = std::make_shared<CompileErrors>();
    if (const std::optional<CreatedUnit> unit = createdCompiledUnit(statement))
        steps.push_back(compileErrorsStep(conn, *unit, found));
    return found;
}

// Changes `step` in place by wrapping its done function, so call it before the step is handed to
// the run. For a statement that creates no compiled unit, the step stays as it was.
void readCompileErrorsAfter(RunTask::Step& step, RunTask& run, const db::ConnectionPtr& conn, const QString& statement,
                            std::function<void(const QString& message)> report)
{
    const std::optional<CreatedUnit> unit = createdCompiledUnit(statement);
    if (!unit)
        return;
    auto found = std::make_shared<CompileErrors>();
    RunTask::Step read = compileErrorsStep(conn, *unit, found);
    // Wraps the done of compileErrorsStep: readRows has to go first, because it fills the list
    // from which the message is made.
    read.done = [readRows = std::move(read.done), found, report = std::move(report)](db::AsyncQuery& query) {
        readRows(query);
        if (const QString message = compileErrorsMessage(*found); !message.isEmpty())
            report(message);
    };
    // Only a CREATE that ran has errors of its own to read.
    step.done = [statementDone = std::move(step.done), run = QPointer<RunTask>(&run), read](db::AsyncQuery& query) {
        // A done function the step already had still runs, ahead of the added read.
        if (statementDone)
            statementDone(query);
        // The read goes to the front of the queue, so the errors are reported before the next
        // statement of a script starts. The QPointer is null if the run has been destroyed
        // meanwhile.
        if (run)
            run->insertNext(read);
    };
}

QString compileErrorsMessage(const CompileErrors& found)
{
    if (found.errors.isEmpty())
        return {};
    const CreatedUnit& unit = found.unit;
    const QString name = unit.owner.isEmpty() ? unit.name : unit.owner + QLatin1Char('.') + unit.name;
    // One arg() call with three values leaves any "%" sequence in the error text as it is.
    return QStringLiteral("%1 %2 was created with compilation errors.\n\n%3")
        .arg(unit.type, name, found.errors.join(QString()));
}

RunTask::Step serverOutputStep(RunTask& run, const db::ConnectionPtr& conn,
                               std::function<void(const QVariant& line)> line)
{
    // One command serves all the reads, so each read overwrites the output values of the one
    // before.
    auto getLine = std::make_shared<db::Command>(conn);
    getLine->setCommandText(QStringLiteral("BEGIN dbms_output.get_line(:lines, :status); END;"));
    getLine->addParameter(QStringLiteral("lines"), db::DataType::VarChar, db::Direction::Output, 32767);
    getLine->addParameter(QStringLiteral("status"), db::DataType::Integer, db::Direction::Output);
    // Each step reads one line and, while the server has more, puts the next read after it. A step
    // holds the reader that made it; the reader holds no step, so nothing outlives the run.
    auto reader = std::make_shared<std::function<RunTask::Step()>>();
    *reader = [run = QPointer<RunTask>(&run), getLine, line = std::move(line), weakReader = std::weak_ptr(reader)] {
        RunTask::Step step = commandStep(getLine);
        // lock() gives the step a strong reference to the reader, needed because the local
        // `reader` is gone once this function returns. Inside the reader itself the reference is
        // weak, as a strong one would make it own itself.
        step.done = [run, getLine, line, self = weakReader.lock()](db::AsyncQuery&) {
            const QVariant status = getLine->parameter(1).value;
            // get_line sets status 0 when it delivered a line and 1 when none was left. Two
            // waiting lines thus take three reads, with status 0, 0 and 1; the last one reports
            // nothing and ends the chain.
            if (!status.isValid() || status.toInt() != 0)
                return;
            // The line is passed on before the next read is queued, since that read reuses the
            // same parameter.
            line(getLine->parameter(0).value);
            if (run)
                run->insertNext((*self)());
        };
        return step;
    };
    // Only the first read is made here; the later ones come from done.
    return (*reader)();
}

} // namespace sqleditor
