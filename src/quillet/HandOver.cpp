// SPDX-License-Identifier: GPL-3.0-or-later
#include "quillet/HandOver.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace quillet {

QByteArray readHandOverLine(int fd, std::chrono::milliseconds timeLimit)
{
    QByteArray line;
    if (fd < 0 || isatty(fd))
        return line;
    const QDeadlineTimer deadline(timeLimit);
    // Byte by byte, so nothing after the first line is taken from the input.
    while (true) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;   // time is up, or the descriptor cannot be polled
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
            break;
        line += c;
        if (deadline.hasExpired())
            break;
    }
    return line;
}

QString cleanHandOver(const QByteArray& line)
{
    QString text = QString::fromUtf8(line);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('"'));
    return text.trimmed();
}

} // namespace quillet
