// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>

class QWidget;

// Quillet holds one connection and one set of login values for the whole process; the
// start-up, the login dialog and the editor window share them.
namespace Module1 {

inline db::ConnectionPtr editorConn;
inline QString editorConnStr;    // the string editorConn was opened with; New Window hands it on
inline QString editorUser;       // as typed
inline QString editorTns;        // alias or data source, as typed
inline qint32 editorRowLimit = 0;

// Upper-case user, "@", upper-case alias and " - SQL Editor" (the caption at load).
QString editorLoadCaption();
// The load caption, ": ", the first 30 characters of the trimmed editor text and "...".
QString editorCaption(const QString& editorText);

// Before the session goes (Exit, the close box, a new login), asks the question of Tavik's
// Close Connection when the session holds work not yet committed or the server cannot tell:
// Yes commits, No rolls back, Cancel (or Escape) ends nothing. False after Cancel, a stopped
// check or when the transaction could not be ended (the failure was shown): the session must
// then stay.
bool endEditorTransaction(QWidget* parent);
// Closes editorConn, ignoring a failure, and drops it.
void closeEditorConnection();

} // namespace Module1
