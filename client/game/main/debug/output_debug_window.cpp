/*
 * Raises the "ALERT2" box for failed checks and ends the program when the answer is Cancel.
 * OutputDebugWindowAl formats its message and passes it to ShowAlertBox with a fixed location,
 * while ShowAlertBoxOnce passes on the caller's location and lets a gate decide whether the box
 * shows at all.
 */
#include "game/main/debug/output_debug_window.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "game/main/cglobal.h"
#include "platform/cwindow.h"
#include "system/debug_print.h"
#include "system/fault_line_gate.h"

namespace {

constexpr int kBoxBytes = 256;
// The location every box names, whoever raised it.
constexpr const char* kBoxSource = "client/game/main/debug";
constexpr int kBoxLine = 3366;
constexpr const char* kBoxFunction = "OutputDebugWindowAl";

} // namespace

void ShowAlertBox(const char* source, int line, const char* function, const char* message)
{
    char text[kBoxBytes];
    // A long message is cut to the box's 255 characters.
    const int composed = std::snprintf(text, sizeof(text), "%s(%d)\n%s\n\n%s\n※[キャンセル] で強制終了",
                                       source, line, function, message);
    // snprintf returns the length the whole text needed, so 255 still fits beside the terminator
    // and 256 or more means the text was cut.
    DebugPrint("ALERT2: %s%s", message, composed >= kBoxBytes ? " (cut in the box)\n" : "");
    int answer =
        CWindow::MessageBox("ALERT2", text, HostMessageBoxButtons::RetryCancel, kHostIdRetry);
    if (answer == kHostIdCancel) {
        // _Exit runs no destructors or atexit handlers, so nothing is saved or flushed on this
        // path.
        std::_Exit(EXIT_FAILURE);
    }
}

void ShowAlertBoxOnce(FaultLineGate& gate, const char* source, int line, const char* function,
                      const char* message)
{
    // The gate is asked by function name, so two different messages from one function share a
    // single box.
    if (gate.First(FaultLineGate::kNoOwner, function)) {
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_Debug.AddMessage(message, 0);
        }
        ShowAlertBox(source, line, function, message);
        return;
    }
    // The repeat's line is one of each check's (its message's) own.
    char text[kBoxBytes];
    std::snprintf(text, sizeof(text), "%s: %s(it fails again; later failures are not shown)\n",
                  function, message);
    gate.PrintText(message, text);
}

void OutputDebugWindowAl(const char* format, ...)
{
    char message[kBoxBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    if (g_pGlobal != nullptr) {
        g_pGlobal->m_Debug.AddMessage(message, 0);
    }
    ShowAlertBox(kBoxSource, kBoxLine, kBoxFunction, message);
}
