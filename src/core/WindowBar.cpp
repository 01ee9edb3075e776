// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowBar.h"

#include "platform/Ui.h"

#include <algorithm>

namespace Module1 {

// Keeps the window bar's list of windows and reports changes to it through one shared events
// object. Adding and removing update windowBarHandles and windowBarCount first and emit
// afterwards, so a slot that reads the two already sees the new state. Buttons are addressed by
// position, which shifts down when an earlier button goes.
WindowBarEvents& windowBar()
{
    static WindowBarEvents events;
    return events;
}

QString windowBarFullMessage()
{
    return QStringLiteral("The window bar is full: it holds at most %1 windows. "
                          "The new window has no button there; close a window to make room.")
        .arg(maxWindowBarEntries);
}

bool addWindowButton(QWidget* window, const QString& caption, const QString& tooltip, int imageNumber)
{
    if (windowBarCount >= maxWindowBarEntries) {
        platform::ui::msgBox(window, windowBarFullMessage(), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Warning);
        return false;
    }
    // Raised before the store because entry 0 stays unused: the first window goes to entry 1, the
    // hundredth to entry 100, the array's last.
    ++windowBarCount;
    windowBarHandles[windowBarCount] = window;
    emit windowBar().buttonAdded(windowBarCount, caption, tooltip, imageNumber);
    return true;
}

void removeWindowButton(QWidget* window)
{
    const auto first = windowBarHandles.begin() + 1;
    const auto last = first + windowBarCount;
    const auto found = std::find(first, last, window);
    if (found == last)
        return;
    const int index = int(found - windowBarHandles.begin());
    // Closes the gap and keeps the button order: of A, B, C with B removed, C moves to entry 2 and
    // entry 3 is cleared.
    std::move(found + 1, last, found);
    windowBarHandles[windowBarCount] = nullptr;
    --windowBarCount;
    emit windowBar().buttonRemoved(index);
}

void setWindowButtonTooltip(QWidget* window, const QString& tooltip)
{
    const auto first = windowBarHandles.begin() + 1;
    const auto last = first + windowBarCount;
    const auto found = std::find(first, last, window);
    if (found != last)
        emit windowBar().buttonTooltipChanged(int(found - windowBarHandles.begin()), tooltip);
}

} // namespace Module1
