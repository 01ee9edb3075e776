// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "ServerWait.h"

#include "db/Types.h"
#include "db/WindowWait.h"
#include "platform/Ui.h"

#include <exception>

namespace widgets {

// Installs waitForServer as the database layer's window waiter for the lifetime of the application
// object, and stops exceptions at event dispatch.
Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    db::setWindowWaiter(&waitForServer);
}

Application::~Application()
{
    db::setWindowWaiter({});
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Declared outside the try, so it also covers the message boxes shown by the handlers below.
    const db::detail::EventScope scope;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        platform::ui::msgBox(nullptr, db::errorDescription(error), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Critical);
    } catch (...) {
        platform::ui::msgBox(nullptr, QStringLiteral("An unexpected error occurred."), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Critical);
    }
    // Reached only after an exception; false reports the event as not handled.
    return false;
}

} // namespace widgets
