// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ToolDialog.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QStringList>
#include <QWidget>

namespace test {

// The session a window works on: a tool window's or a tool dialog's connection, the session of a
// window with table data; nullptr for any other window.
inline db::ConnectionPtr sessionOf(const QWidget& window)
{
    db::ConnectionPtr session;
    if (const auto* tool = qobject_cast<const ToolWindow*>(&window))
        tool->setExtDbC(session);
    else if (const auto* dialog = qobject_cast<const ToolDialog*>(&window))
        session = dialog->connection();
    else if (const auto* holder = dynamic_cast<const TypedRowWindow*>(&window))
        session = holder->typedRowConnection();
    return session;
}

// The names of the shown windows that still work on a closed session: the child windows of
// `mainWindow` and the windows of their own.
inline QStringList windowsOnClosedSessions(const QWidget& mainWindow)
{
    QList<const QWidget*> windows;
    for (const QWidget* window : QApplication::topLevelWidgets())
        windows << window;
    for (const QMdiSubWindow* frame : mainWindow.findChildren<QMdiSubWindow*>())
        windows << frame->widget();
    QStringList names;
    for (const QWidget* window : windows) {
        if (!window || !window->isVisible())
            continue;
        if (const db::ConnectionPtr session = sessionOf(*window); session && !session->isOpen())
            names << window->objectName();
    }
    return names;
}

} // namespace test
