#pragma once

#include <source_location>

// The engine's assertion report: the message goes to the debug message list,
// then the "ALERT2" box shows the source path and line, the function and the
// message (Retry goes on, Cancel ends the program).
void ScriptAlert(const char* function, const char* message,
                 std::source_location where = std::source_location::current());
