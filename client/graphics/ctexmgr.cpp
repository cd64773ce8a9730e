#include "graphics/ctexmgr.h"

#include "system/cpu.h"

int CTexMgr::Release(int32_t slot, int32_t force)
{
    CPU::Print("CTexMgr::Release(%d, %d): no texture manager yet, nothing released\n", slot, force);
    return 0;
}

int CTexMgr::PurgeByLevel(int32_t level)
{
    CPU::Print("CTexMgr::PurgeByLevel(%d): no texture manager yet, nothing purged\n", level);
    return 0;
}
