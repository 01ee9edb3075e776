// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace widgets {

// The application object of the programs. An exception that escapes an event handler is
// shown as an error and the program goes on; a session call made on the window thread runs
// on its connection's worker while this thread keeps turning the event loop, offering Stop
// when it takes a while.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace widgets
