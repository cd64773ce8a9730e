#include "game/main/effect/cshimmer.h"

#include "game/main/cglobal.h"
#include "system/debug_print.h"

void CShimmer::Flip()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CShimmer::Flip: no heat haze yet\n");
}

void CShimmer::Capture()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CShimmer::Capture: no screen capture for the heat haze yet\n");
}

void CShimmer::ReleaseTextures()
{
    for (int32_t& slot : m_anTex) {
        if (slot != -1) {
            g_pGlobal->ReleaseTextureDeferred(slot);
            slot = -1;
        }
    }
}

int32_t CShimmer::GetCurrentTex() const
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CShimmer::GetCurrentTex: no heat-haze capture yet, -1\n");
    return -1;
}
