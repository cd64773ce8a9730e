#include "game/main/effect/clocus2.h"

#include "system/debug_print.h"

CLocus2* CLocus2::FindFree()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CLocus2::FindFree: no trails yet, the part runs without one\n");
    return nullptr;
}

void CLocus2::Init(int16_t texture)
{
    (void)texture;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CLocus2::Init: no trails yet, nothing set up\n");
}

void CLocus2::Start(int16_t texture, const CVector& a, const CVector& b, float u0, float v0,
                    float u1, float v1, uint32_t colour, float life)
{
    (void)texture, (void)a, (void)b, (void)u0, (void)v0, (void)u1, (void)v1, (void)colour,
        (void)life;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CLocus2::Start: no trails yet, no segment added\n");
}

void CLocus2::Release()
{
    m_wState = 0;
}
