// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

class QWidget;

// The main window's Debug menu as the debugger window drives it. Without a main window
// (tests, other programs) these do nothing.
namespace debugger {

// The top menu "mnudebug".
void setDebugMenuEnabled(bool enabled);
// Its ten command items, Set Breakpoint to Set Value.
void setDebugMenuItemsEnabled(bool enabled);
void popupDebugMenu(const QPoint& globalPosition);
// A debugger window going away: the menu is disabled unless another window of its kind is
// still open, which keeps its own state.
void releaseDebugMenu(const QWidget& closing);

} // namespace debugger
