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
    OutputDebugWindowAl("%s(%u)\n%s\n\n%s\n※[キャンセル] で強制終了",
                        client != nullptr ? client : path, where.line(), function, message);
}
