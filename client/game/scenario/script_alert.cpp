#include "game/scenario/script_alert.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"

void ScriptAlert(const char* function, const char* message, std::source_location where)
{
    if (g_pGlobal != nullptr) {
        g_pGlobal->m_Debug.AddMessage(message, 0);
    }
    const char* path = where.file_name();
    const char* client = std::strstr(path, "client/");
    ShowAlertBox(client != nullptr ? client : path, static_cast<int>(where.line()), function,
                 message);
}
