// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Command.h"
#include "db/Connection.h"
#include "sqleditor/RunTask.h"
#include "sqleditor/ScriptSplitter.h"
#include "sqleditor/StatementPrep.h"

#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>

// Steps of a RunTask that the SQL windows build the same way.
namespace sqleditor {

RunTask::Step executeStep(const QString& sql);
// The step of one statement of a script; while it runs, `running` holds the statement's number.
RunTask::Step scriptStep(const ScriptStatement& statement, std::shared_ptr<int> running);
// What a window says, once, of a script that a Stop ended while statement `number` ran.
QString scriptStoppedText(int number);
RunTask::Step commandStep(std::shared_ptr<db::Command> command, const db::OpenOptions& options = {});
// A command of `sql` with one VarChar input bind `name`.
std::shared_ptr<db::Command> boundCommand(const db::ConnectionPtr& conn, const QString& sql, const QString& name,
                                          const QVariant& value);

// Deletes the plan rows of the statement id, explains `statement` under it and runs the plan
// query, whose rows the run's query then holds as its first result.
std::deque<RunTask::Step> explainSteps(const db::ConnectionPtr& conn, const QString& statementId,
                                       const QString& statement);

// The compilation errors of the unit a CREATE made, as lines; none when it compiled cleanly.
struct CompileErrors {
    CreatedUnit unit;   // named from the dictionary when the statement gave no name
    QStringList errors;
};
// When `statement` creates a compiled unit, appends the step that reads its errors (a CREATE that
// compiles with errors still succeeds); the result fills in when that step has run.
std::shared_ptr<const CompileErrors> appendCompileErrorsStep(std::deque<RunTask::Step>& steps,
                                                             const db::ConnectionPtr& conn, const QString& statement);
// When `statement` creates a compiled unit, `step` (the statement's own, in `run`) goes on, once
// it succeeded, with the read of the unit's errors; `report` gets what a window says of them
// when there are any (a script's way).
void readCompileErrorsAfter(RunTask::Step& step, RunTask& run, const db::ConnectionPtr& conn, const QString& statement,
                            std::function<void(const QString& message)> report);
// What a window says of a unit created with errors; empty when there were none.
QString compileErrorsMessage(const CompileErrors& found);

// Reads the server output line by line (dbms_output.get_line) until the server has none
// left; each line (NULL for an empty one) goes to `line`. Add it to `run` as a step.
RunTask::Step serverOutputStep(RunTask& run, const db::ConnectionPtr& conn,
                               std::function<void(const QVariant& line)> line);

} // namespace sqleditor
