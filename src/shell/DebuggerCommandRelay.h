// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace shell {

class MainWindowContext;

// The Debug menu: each item presses one button of the active debugger window's toolbar
// tbrProfiler, so an item, its shortcut and the button do the same. With any other window
// active the items do nothing, even when a debugger window is open behind it.
class DebuggerCommandRelay : public QObject {
    Q_OBJECT
public:
    DebuggerCommandRelay(MainWindowContext& ctx, QObject* parent = nullptr);

private:
    void press(int buttonIndex);

    MainWindowContext& m_ctx;
};

} // namespace shell
