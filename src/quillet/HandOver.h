// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// The connection string another program hands to a starting Quillet: one line on its
// standard input, never an argument, so no password shows in a process list.
namespace quillet {

// How long the start-up waits for that line on a pipe that stays silent.
constexpr std::chrono::milliseconds handOverTimeLimit{3000};

// The first line of `fd` (without its line end) when it is no terminal; what arrived when
// the time runs out or the input ends first. Empty for a terminal or a closed descriptor.
QByteArray readHandOverLine(int fd, std::chrono::milliseconds timeLimit = handOverTimeLimit);
// Line breaks and every double quote removed, blanks trimmed; empty means no string.
QString cleanHandOver(const QByteArray& line);

} // namespace quillet
