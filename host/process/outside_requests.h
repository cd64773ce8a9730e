#pragma once

#include "host/window/host_window.h"

// Requests that reach the game's window from outside its own events: a
// termination signal (SIGTERM, SIGINT, SIGHUP: a `kill`, Ctrl+C, the end of
// the session) ends the game through its ordinary shutdown without asking,
// and a second start of the game (see instance_lock.h) asks it to come
// forward. The window back ends hand them out first from Peek, as Quit and
// Raise messages. (The window's close button asks first; that is the window
// procedure's Close message, not one of these.)

// Catches SIGTERM, SIGINT and SIGHUP. While the game takes its messages
// every signal becomes one quit request; a second signal that arrives before
// the first was taken ends the process as the signal normally does.
void HostInstallEndSignals();

// Whether a request to end the game waits, without taking it: what a modal
// wait (a message box) looks at to end early.
bool HostOutsideQuitPending();

// Takes the next waiting request as a message; false when none waits.
bool HostTakeOutsideRequest(HostWindowMessage* message);
