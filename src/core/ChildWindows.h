// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>

class ToolWindow;
class WindowRegistry;

namespace Module1 {

// A new editor window `name` bound to a login: user name (also as the password argument,
// the password is read from the slot), alias, connection and Tag; its caption gains
// ": " + `title` when one is given. Not shown yet. Throws std::runtime_error when the
// registry has no such window.
ToolWindow* newEditorWindow(const WindowRegistry* registry, const QString& name, const db::ConnectionPtr& conn,
                            const QString& user, const QString& alias, const QString& tag, const QString& title);

// Hands a new window to the main window's MDI area and shows it; shown on its own when no
// main window runs.
void showChildWindow(ToolWindow& window);

// The slot of `conn` in the connection table as Tag text; empty when no slot holds it.
QString slotTagOf(const db::ConnectionPtr& conn);

} // namespace Module1
