// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <array>

class QWidget;

namespace Module1 {

constexpr int maxWindowBarEntries = 100;

// The windows behind the window bar's buttons: entry 0 is never used, entries
// 1..windowBarCount are the registered windows in button order.
inline std::array<QWidget*, maxWindowBarEntries + 1> windowBarHandles{};
inline qint32 windowBarCount = 0;

// Tells the main window's window bar (tbrwin) what to mirror. Indices count from 1.
class WindowBarEvents : public QObject {
    Q_OBJECT
signals:
    void buttonAdded(int index, const QString& caption, const QString& tooltip, int imageNumber);
    void buttonRemoved(int index);
    void buttonTooltipChanged(int index, const QString& tooltip);
};

WindowBarEvents& windowBar();

// Appends a button for `window`. A window registered twice gets two buttons. When the bar
// is full the window gets no button, the user is told, and the result is false.
bool addWindowButton(QWidget* window, const QString& caption, const QString& tooltip, int imageNumber);
// Removes the first button of `window`; nothing when it has none.
void removeWindowButton(QWidget* window);
// Gives the first button of `window` a new tooltip; nothing when it has none.
void setWindowButtonTooltip(QWidget* window, const QString& tooltip);

QString windowBarFullMessage();

} // namespace Module1
