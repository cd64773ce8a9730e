#include "game/scenario/script_alert.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "system/fault_line_gate.h"

void ScriptAlert(const char* function, const char* message, const char* file, int line)
{
    const char* client = std::strstr(file, "client/");
    const char* source = client != nullptr ? client : file;
    // A check fails once a scope for the player to see: that of the script
    // running (the scene's, a battle's), else the scene's.
    FaultLineGate* gate = FaultLineGate::Active();
    if (gate == nullptr && g_pGlobal != nullptr) {
        gate = &g_pGlobal->m_Script.m_ScriptFaults;
    }
    if (gate != nullptr) {
        ShowAlertBoxOnce(*gate, source, line, function, message);
        return;
    }
    ShowAlertBox(source, line, function, message);
}
