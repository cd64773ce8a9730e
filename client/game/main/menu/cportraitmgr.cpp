#include "game/main/menu/cportraitmgr.h"

#include "system/debug_print.h"

void CPortraitMgr::Draw(int32_t layer)
{
    (void)layer;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CPortraitMgr::Draw: no portraits yet, nothing drawn\n");
}

void CPortraitMgr::Update(float ms)
{
    (void)ms;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CPortraitMgr::Update: no portraits yet\n");
}

void CPortraitMgr::Release(int32_t n)
{
    (void)n;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CPortraitMgr::Release: no portraits yet, nothing released\n");
}
