// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>

class QWidget;
class SchemaBrowserWindow;

// What the shared code asks of the main window: the login registers its connection in
// the connection combo and toolbar and hands its first window over to the MDI area.
// The main window implements this and installs itself with Module1::setMainWindow.
class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // Appends an item to the connection combo cmbConnection.
    virtual void addConnectionItem(const QString& text) = 0;
    // Adds button `slot` to the connection toolbar tbrMain; its Tag is the slot number.
    virtual void addConnectionButton(int slot, const QString& caption, const QString& tooltip,
                                     int imageNumber) = 0;
    // The click on connection button `slot`: brings the slot's window forward.
    virtual void tbrMain_ButtonClick(int slot) = 0;
    // Adopts a new child window into the MDI area, not yet shown; the main window owns it.
    virtual void addChildWindow(QWidget* window) = 0;
    // Shows a child window modeless and activates it.
    virtual void showChildWindow(QWidget* window) = 0;
    // Enables the main toolbar again (the options dialog disables it while it has no connection).
    virtual void enableToolbar() = 0;
    // Pops up one of the main window's hidden object menus ("mnuTable", "viewmenu", ...)
    // over the active child window, which the menu's items then act on.
    virtual void popupObjectMenu(const QString& menuName, const QPoint& globalPosition)
    {
        Q_UNUSED(menuName);
        Q_UNUSED(globalPosition);
    }
    // Pops up the table menu mnuTable for `target`'s selected table (a window outside the
    // MDI area); its items act on that window, not on the active child window.
    virtual void popupTableMenu(SchemaBrowserWindow& target, const QPoint& globalPosition)
    {
        Q_UNUSED(target);
        Q_UNUSED(globalPosition);
    }
    // Enables or disables the top menu "SQL and PL/SQL" (sqlwin).
    virtual void setSqlMenuEnabled(bool enabled) { Q_UNUSED(enabled); }
};

namespace Module1 {

// The installed main window; nullptr when none runs (tests without one, the quillet program).
MainWindowServices* mainWindow();
void setMainWindow(MainWindowServices* window);

} // namespace Module1
