// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' side of the fill benchmarks: an offscreen platform unless one is set, waiting
// for a window to finish what it does, and the last row of a grid shown.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QTableView>

namespace fillbench {

inline void useOffscreenPlatformUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

// Runs the event loop as the user's session does until the window is idle again.
template <typename Window>
void waitWhileBusy(const Window& window)
{
    while (window.isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Scrolls to the last row and paints it, as the end of a fill the user watches.
inline void showLastRow(QTableView& view)
{
    view.scrollToBottom();
    view.viewport()->repaint();
}

} // namespace fillbench
