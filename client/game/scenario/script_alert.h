#pragma once

// The engine's assertion report: the message goes to the debug message list,
// then the "ALERT2" box shows the caller's source path and line, the
// function and the message (Retry goes on, Cancel ends the program).
void ScriptAlert(const char* function, const char* message, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE());
