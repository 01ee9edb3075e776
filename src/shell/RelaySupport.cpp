// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelaySupport.h"

#include "MainWindowContext.h"
#include "core/ErrorText.h"
#include "core/ToolDialog.h"
#include "core/ToolWindow.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>

namespace shell::relay {

// Gathers the steps the menu relays share: finding a menu item by its object name, tying work to
// it, and opening dialogs from the context's registry. onTriggered looks the item up once, when
// the connection is made, and sends the work through guarded on a trigger, so a std::exception
// ends in a message box. A dialog passes from createDialog, optionally through toolDialog, to
// showModeless, which takes over its ownership.
QAction* menuItem(const MainWindowContext& context, const QString& name)
{
    auto* item = context.menus()->findChild<QAction*>(name);
    if (!item)
        throw std::logic_error("The main menus have no item " + name.toStdString());
    return item;
}

ToolWindow* activeWindow(const MainWindowContext& context)
{
    ToolWindow* window = context.activeToolWindow();
    return window && window->objectName() != QLatin1String("frmLogin") ? window : nullptr;
}

void guarded(const MainWindowContext& context, const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        Module1::showError(context.dialogParent(), error);
    }
}

void onTriggered(const MainWindowContext& context, QObject* receiver, const QString& name,
                 std::function<void()> work)
{
    // `context` is captured by reference and must outlive the connection, which ends with
    // `receiver`. A missing item throws here, outside guarded.
    QObject::connect(menuItem(context, name), &QAction::triggered, receiver,
                     [&context, work = std::move(work)] { guarded(context, work); });
}

QString quotedName(const QString& name)
{
    QString doubled = name;
    // The name a"b comes out as "a""b".
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

std::unique_ptr<QDialog> createDialog(const MainWindowContext& context, const QString& name)
{
    std::unique_ptr<QDialog> dialog = context.dialogs().create(name, context.dialogParent());
    if (!dialog)
        throw std::runtime_error(QStringLiteral("The dialog %1 is not available.").arg(name).toStdString());
    return dialog;
}

ToolDialog& toolDialog(QDialog& dialog)
{
    auto* tool = dynamic_cast<ToolDialog*>(&dialog);
    if (!tool)
        throw std::runtime_error(
            QStringLiteral("The dialog %1 does not take a connection.").arg(dialog.objectName()).toStdString());
    return *tool;
}

QDialog* showModeless(const MainWindowContext& context, std::unique_ptr<QDialog> dialog)
{
    // The unique_ptr gives up the dialog here. The delete-on-close attribute frees it later, so
    // the returned pointer dangles once the dialog has closed.
    QDialog* shown = dialog.release();
    if (!shown->parent())
        shown->setParent(context.dialogParent(), shown->windowFlags() | Qt::Dialog);
    // Closing then deletes the dialog instead of hiding it until the main window goes.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

void enableSqlMenu(const MainWindowContext& context)
{
    if (auto* menu = context.menus()->findChild<QMenu*>(QStringLiteral("sqlwin"))) {
        menu->setEnabled(true);
        menu->menuAction()->setEnabled(true);
    }
}

} // namespace shell::relay
