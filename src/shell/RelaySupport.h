// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/WaitCursor.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QWidget;
class ToolDialog;
class ToolWindow;

namespace shell {

class MainWindowContext;

// Shared pieces of the menu relays.
namespace relay {

// The menu item named `name`; throws std::logic_error when the menus lack it.
QAction* menuItem(const MainWindowContext& context, const QString& name);

// The active tool window the commands act on: nullptr when there is no active window or
// the login dialog is active.
ToolWindow* activeWindow(const MainWindowContext& context);

// Runs `work`, showing what it throws in a message box over the main window.
void guarded(const MainWindowContext& context, const std::function<void()>& work);

// Connects the item `name` to `work`, run guarded on every trigger.
void onTriggered(const MainWindowContext& context, QObject* receiver, const QString& name,
                 std::function<void()> work);

// A name as a quoted identifier: in double quotes, embedded double quotes doubled.
QString quotedName(const QString& name);

// A new dialog from the context's registry; throws when the name is not registered.
std::unique_ptr<QDialog> createDialog(const MainWindowContext& context, const QString& name);
// The dialog's protocol side; throws when the dialog offers none.
ToolDialog& toolDialog(QDialog& dialog);
// Shows a new dialog modeless, owned by the main window and deleted when it closes.
QDialog* showModeless(const MainWindowContext& context, std::unique_ptr<QDialog> dialog);

// Enables the SQL and PL/SQL menu, as every opener of an editor window does.
void enableSqlMenu(const MainWindowContext& context);

using WaitCursor = widgets::WaitCursor;

} // namespace relay
} // namespace shell
