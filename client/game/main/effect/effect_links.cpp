/*
 * Gives effects a message output and access to the running battle.
 */
#include "game/main/effect/effect_links.h"

#include <cstdarg>
#include <cstdio>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

void PostEffectMessage(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 255 characters.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Passed as an argument, so percent signs in the finished text are not formatted again.
    DebugPrint("%s", text);
    if (g_pGlobal != nullptr) {
        g_pGlobal->m_Debug.AddMessage(text, 0);
    }
}

CBattle* EffectBattle()
{
    if (g_pGlobal == nullptr || g_pGlobal->m_BattleState != BattleState::Running) {
        return nullptr;
    }
    return g_pGlobal->m_pBattle;
}
