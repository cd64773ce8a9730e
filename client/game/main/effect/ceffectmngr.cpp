#include "game/main/effect/ceffectmngr.h"

#include "game/main/debug/debug_print.h"

void CEffectMngr::RunDeferredRelease()
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        DebugPrint("CEffectMngr::RunDeferredRelease: no effect manager yet\n");
    }
}
