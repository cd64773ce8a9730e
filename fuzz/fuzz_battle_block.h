#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "fuzz_global.h"
#include "game/main/battle/cbattle.h"
#include "game/main/item/item_table_check.h"
#include "system/debug_print.h"

// A zero-filled battle block, made again in the same place for each input,
// on the harness's global object (its clock running) with the stand-ins'
// messages muted. The item rules' magic table is `magic`, of `records`
// records; every actor is an empty slot, numbered, with a fresh body of its
// own and no move target.
inline CBattle* NewFuzzBattle(uint8_t* magic, int32_t records)
{
    static void* s_block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
    static BtChrObj s_bodies[CBattle::kActors];
    static const bool s_muted = [] {
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        return true;
    }();
    (void)s_muted;
    std::memset(s_block, 0, sizeof(CBattle));
    auto* battle = new (s_block) CBattle();
    CGlobal* g = StartFuzzGlobal();
    g->m_ItemProc.m_apTable[kMagicTable] = magic;
    g->m_ItemProc.m_aShape[kMagicTable].count = records;
    battle->m_pGlobal = g;
    for (int n = 0; n < CBattle::kActors; ++n) {
        s_bodies[n] = BtChrObj{};
        BtChrWork& work = battle->m_aChrWork[n];
        work.m_pBody = &s_bodies[n];
        work.m_wNo = static_cast<uint16_t>(n);
        work.m_wMoveTarget = 255;
        work.m_wFlags = BtChrWork::kEmptySlot;
    }
    return battle;
}
