// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DialogRegistry.h"

#include <QApplication>
#include <QString>

class QWidget;
class QMenuBar;
class ToolWindow;
class WindowRegistry;

namespace shell {

// What the menu relays (editor, debugger, favourites, create-object and object menus)
// need of the main window. startMDIForm implements it; tests use a small fake.
class MainWindowContext {
public:
    virtual ~MainWindowContext() = default;

    // The active MDI child's window, nullptr when there is none.
    virtual QWidget* activeChild() const = 0;
    // The active child when it is a tool window (never the login dialog), else nullptr.
    // Commands that act on the active window guard on this.
    virtual ToolWindow* activeToolWindow() const = 0;
    // The window that owns dialogs and message boxes.
    virtual QWidget* dialogParent() const = 0;
    virtual QMenuBar* menus() const = 0;
    virtual const WindowRegistry& registry() const = 0;
    // Opens a tool window on the active window's connection in the launch order of the
    // child-window protocol; caption suffix and window-bar entry as the launcher gives
    // them (empty barCaption: no entry). Returns nullptr when there is no active tool window.
    virtual ToolWindow* openToolWindowOnActive(const QString& windowName, const QString& captionSuffix,
                                               const QString& barCaption, const QString& barTooltipPrefix,
                                               int imageNumber) = 0;
    // The dialogs the menus open by name (create dialogs, find, favourites ...).
    virtual const DialogRegistry& dialogs() const { return Module1::dialogRegistry(); }
    // The control with the keyboard focus, which the Edit menu's clipboard commands act on.
    virtual QWidget* focusedControl() const { return QApplication::focusWidget(); }
};

} // namespace shell
