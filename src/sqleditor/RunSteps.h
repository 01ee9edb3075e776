// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Command.h"
#include "db/Connection.h"
#include "sqleditor/RunTask.h"
#include "sqleditor/StatementPrep.h"

#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>

// Steps of a RunTask that the SQL windows build the same way.
namespace sqleditor {

RunTask::Step executeStep(const QString& sql);
RunTask::Step commandStep(std::shared_ptr<db::Command> command, const db::OpenOptions& options = {});
// A command of `sql` with one VarChar input bind `name`.
std::shared_ptr<db::Command> boundCommand(const db::ConnectionPtr& conn, const QString& sql, const QString& name,
                                          const QVariant& value);

// Deletes the plan rows of the statement id, explains `statement` under it and runs the plan
// query, whose rows the run's query then holds as its first result.
std::deque<RunTask::Step> explainSteps(const db::ConnectionPtr& conn, const QString& statementId,
                                       const QString& statement);

// Reads the compilation errors of the unit a CREATE made (a CREATE that compiles with errors
// still succeeds) and hands them to `report` as lines, none when it compiled cleanly.
RunTask::Step compileErrorsStep(const db::ConnectionPtr& conn, const CreatedUnit& unit,
                                std::function<void(const QStringList& errors)> report);
// What a window says of a unit created with errors.
QString compileErrorsMessage(const CreatedUnit& unit, const QStringList& errors);

// Reads the server output line by line (dbms_output.get_line) until the server has none
// left; each line (NULL for an empty one) goes to `line`. Add it to `run` as a step.
RunTask::Step serverOutputStep(RunTask& run, const db::ConnectionPtr& conn,
                               std::function<void(const QVariant& line)> line);

} // namespace sqleditor
