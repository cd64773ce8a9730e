#pragma once

#include "host/window/host_window.h"

// Requests that reach the game's window from outside its own events: a
// termination signal (SIGTERM, SIGINT) asks to close the window, as its
// close button does, and a second start of the game (see instance_lock.h)
// asks it to come forward. The window back ends hand them out first from
// Peek, as Close and Raise messages.

// Catches SIGTERM and SIGINT. While the game takes its messages every
// signal becomes one close request; a second signal that arrives before the
// first was taken ends the process as the signal normally does.
void HostInstallCloseSignals();

// Takes the next waiting request as a message; false when none waits.
bool HostTakeOutsideRequest(HostWindowMessage* message);
