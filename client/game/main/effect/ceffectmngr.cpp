#include "game/main/effect/ceffectmngr.h"

#include "system/debug_print.h"

void CEffectMngr::Init()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CEffectMngr::Init: no effect manager yet\n");
}

void CEffectMngr::LoadSystemEffects(int32_t a, int32_t b)
{
    (void)a;
    (void)b;
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CEffectMngr::LoadSystemEffects: no effect manager yet, nothing loaded\n");
}

void CEffectMngr::ReleaseAll()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CEffectMngr::ReleaseAll: no effect manager yet\n");
}

void CEffectMngr::RunDeferredRelease()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CEffectMngr::RunDeferredRelease: no effect manager yet\n");
}

void CEffectMngr::AsyncRead(int32_t wait)
{
    (void)wait;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CEffectMngr::AsyncRead: no effect manager yet\n");
}

void CEffectMngr::DrawParticleInfo(int32_t on)
{
    if (on == 0) {
        return;
    }
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CEffectMngr::DrawParticleInfo: no effect manager yet\n");
}
