#pragma once

#include <string>
#include <vector>

// Test programs that link this file see every fsync the code under test
// makes: the call is recorded with the path of its file or folder and then
// passed on to the C library.

// The paths synced since the last call, in order; the record is cleared.
std::vector<std::string> TakeSyncedPaths();
