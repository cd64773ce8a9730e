#include "game/scenario/script_alert.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"

void ScriptAlert(const char* function, const char* message, const char* file, int line)
{
    if (g_pGlobal != nullptr) {
        g_pGlobal->m_Debug.AddMessage(message, 0);
    }
    const char* client = std::strstr(file, "client/");
    ShowAlertBox(client != nullptr ? client : file, line, function, message);
}
