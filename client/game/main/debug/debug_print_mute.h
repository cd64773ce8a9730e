#pragma once

class HostInputSource;

// Hands the debug prints the Right Shift mute: the key is read from the
// keyboard table of `keys` (start-up passes the host's own source; tests
// their fake one, handing the host's back when done), and a muted text
// goes to the debug object's message sink.
void InstallDebugPrintMute(HostInputSource& keys);
