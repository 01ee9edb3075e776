// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' side of the fill benchmarks: an offscreen platform unless one is set, waiting
// for a window to finish what it does, the last row of a grid shown, and a window's Execute
// then Retrieve All measured.
#pragma once

#include "FillBench.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <optional>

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

// Execute (the first rows painted in `view`), then Retrieve All until `showLast` has shown the
// last row; the heap the window holds for its rows is taken while it still has them. The caller
// sets the rows read.
template <typename Window, typename Execute, typename RetrieveAll, typename ShowLast>
FillRun executeThenRetrieveAll(Window& window, QAbstractScrollArea& view, Execute execute, RetrieveAll retrieveAll,
                               ShowLast showLast)
{
    FillRun run;
    QCoreApplication::processEvents();
    const std::size_t heapBefore = benchsupport::heapBytesInUse();

    QElapsedTimer clock;
    clock.start();
    execute();
    waitWhileBusy(window);
    view.viewport()->repaint();
    run.firstRowsMs = double(clock.nsecsElapsed()) / 1e6;

    std::optional<benchsupport::LoopWatch> watch(std::in_place);
    clock.restart();
    retrieveAll();
    waitWhileBusy(window);
    showLast();
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.longestStepMs = watch->longestStepMs();
    run.longestGapMs = watch->longestGapMs();
    watch.reset();
    run.heapBytes = double(benchsupport::heapBytesInUse() - heapBefore);
    return run;
}

// The same into a grid.
template <typename Window, typename Execute, typename RetrieveAll>
FillRun executeThenRetrieveAll(Window& window, QTableView& grid, Execute execute, RetrieveAll retrieveAll)
{
    return executeThenRetrieveAll(window, grid, execute, retrieveAll, [&grid] { showLastRow(grid); });
}

} // namespace fillbench
