// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class QCloseEvent;

namespace widgets {

// Keeps a window from being closed under its own feet. Each handler of the window that may
// turn a nested event loop (a wait, a script loop, a message box) holds a Busy for as long as
// it runs; a close that arrives meanwhile is held back (the close event is ignored) and done
// again once the last Busy has gone, from the event loop, when nothing of the window is left
// on the stack.
class DeferredClose {
public:
    class Busy {
    public:
        explicit Busy(DeferredClose& owner);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        DeferredClose& m_owner;
    };

    explicit DeferredClose(QWidget* window);

    [[nodiscard]] Busy busy() { return Busy(*this); }
    bool isBusy() const { return m_depth > 0; }
    // For the window's closeEvent: while it is busy the close is held (the event ignored) and
    // true comes back; the window then stops what it runs and returns.
    bool holdClose(QCloseEvent* event);
    // A close came and waits for the window's handlers to return.
    bool closeHeld() const { return m_held; }

private:
    void leave();
    // Closes the window again: through its frame when it sits in an MDI area.
    void closeAgain();

    QPointer<QWidget> m_window;
    int m_depth = 0;
    bool m_held = false;
};

} // namespace widgets
