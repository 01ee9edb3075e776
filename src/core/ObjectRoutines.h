// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

class QDialog;
class QWidget;

// The object actions the schema windows share: opening the create dialogs, drops, compiles
// and statement runs over a list of names.
namespace Module1 {

// Opens the registered dialog `name` on `conn`, preset by the caller; modal, it returns when
// the dialog closes, modeless at once. Throws when the dialog is not registered.
void openToolDialog(const QString& name, const db::ConnectionPtr& conn, QWidget* parent,
                    const std::function<void(QDialog&)>& preset = {}, bool modal = true);
// The program's one modeless instance of the dialog: while it is open it is re-targeted to
// `conn` and raised, keeping what it holds; otherwise a new one is shown.
void openSharedToolDialog(const QString& name, const db::ConnectionPtr& conn, QWidget* parent);

// A preset for openToolDialog that puts texts into the dialog's named boxes, locked or not.
std::function<void(QDialog&)> presetBoxes(QList<std::pair<QString, QString>> boxes, bool locked = false);

// The tables, indexes and partitions stored in the tablespace bound as :name, by schema and
// type, from the DBA_ or ALL_ dictionary.
QString tablespaceObjectsSql(bool dbaViews);

struct CompileResult {
    QString errors;  // the dictionary's error lines, each ending with a line break
    QString failure; // the server's message when a compile statement failed
};

// The current errors of the object compiled with ALTER `keyword` (a package's or type's
// specification and body, else the keyword's own type: a trigger and a procedure of one schema
// may share a name), as "Line l  Column  c Error:  text" lines after `linePrefix`, each ending
// with a line break, read from DBA_ERRORS or ALL_ERRORS (a specification's before its body's);
// empty when there are none.
QString unitErrorLines(const db::ConnectionPtr& conn, const QString& owner, const QString& name, const QString& keyword,
                       const QString& linePrefix, bool dbaViews);

// ALTER <keyword> owner.name COMPILE (and COMPILE BODY when `withBody`), then the object's
// errors as "Line l  Column  c Error:  text" lines after `linePrefix`, read from DBA_ERRORS
// or ALL_ERRORS. A refused compile is kept in `failure`; a compile stopped in the wait box and
// a failed error read throw.
CompileResult compileUnit(const db::ConnectionPtr& conn, const QString& keyword, const QString& owner,
                          const QString& name, const QString& linePrefix, bool withBody, bool dbaViews);
// Compiles every name in turn; the error lines of all of them, each starting
// "owner.name:  ", and for a refused compile without error lines the server's message. A long
// list shows its progress over `parent`, whose Cancel stops it after the current compile; Stop
// in the wait box stops it at once, and the text ends with where it stopped.
QString compileEach(const db::ConnectionPtr& conn, QWidget* parent, const QString& keyword, const QString& owner,
                    const QStringList& names, bool withBody, bool dbaViews);

// Runs the statement of every name in turn under the wait cursor, going on after a failure;
// returns "name: message" for each failure. Progress and Cancel as for compileEach; Stop in the
// wait box ends the run, whose last line then says where it stopped.
QStringList runEach(const db::ConnectionPtr& conn, QWidget* parent, const QStringList& names,
                    const std::function<QString(const QString&)>& statementFor);

// Brings a rollback segment ONLINE or OFFLINE (`state` as " ONLINE " or " OFFLINE "), public
// or not. Throws without sending anything when DBA_ROLLBACK_SEGS does not list the segment;
// sends nothing when pending work is not to be committed.
void setRollbackSegmentState(const db::ConnectionPtr& conn, QWidget* parent, const QString& segment,
                             const QString& state);

// Runs `steps`, which open a resource manager pending area and submit it. When a step fails the
// pending area is cleared before the failure goes on to the caller, so the next change can
// open one again.
void runInPendingArea(const db::ConnectionPtr& conn, const std::function<void()>& steps);

} // namespace Module1
