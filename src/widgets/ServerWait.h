// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace db {
class WaitingCall;
}

namespace widgets {

// How the window thread waits for a session call: events go on; user input waits for the
// first half second, then an application-modal box with Stop shows what is awaited. A window
// deleted meanwhile goes once the wait's handler has returned (see platform::ui::DeleteHold).
void waitForServer(db::WaitingCall& call);

// A program with one window (quillet) speaks of the statement that runs, not of another
// window's, when a call waits behind it.
void setOneWindowProgram(bool oneWindow);

} // namespace widgets
