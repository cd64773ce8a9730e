#pragma once

#include <cstring>
#include <new>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"

// A zero-filled battle block on `global`, constructed in place. The one
// handed out before is destroyed first, so that no benchmark starts from
// the actors another one moved.
inline CBattle& FreshBenchBattle(CGlobal* global)
{
    static CBattle* s_battle = nullptr;
    if (s_battle != nullptr) {
        s_battle->~CBattle();
        ::operator delete(s_battle, std::align_val_t(alignof(CBattle)));
    }
    void* block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
    std::memset(block, 0, sizeof(CBattle));
    s_battle = new (block) CBattle();
    s_battle->m_pGlobal = global;
    return *s_battle;
}
