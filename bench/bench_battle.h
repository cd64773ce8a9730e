#pragma once

#include <cstdlib>
#include <cstring>
#include <new>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "system/cpu.h"
#include "system/debug_print.h"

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

// The arena and the global object of the grid and AI benchmarks, made on
// first use with the stand-ins' messages muted. The magic table holds two
// records; record 1 is an art of area kind 1 reaching `reach` cells with
// `flags` in its byte 2 (0x10: an action on the other side).
inline CGlobal* StartGridGlobal(uint8_t flags, uint8_t reach)
{
    static uint8_t s_magic[4 + 2 * 32];
    static CGlobal* s_global = [flags, reach] {
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        CGlobal* global = CPU::Init(64 * 1024 * 1024) == 1 ? NewGlobal() : nullptr;
        if (global == nullptr) {
            std::abort();
        }
        s_magic[0] = 4;
        s_magic[2] = 36;
        s_magic[36 + 2] = flags;
        s_magic[36 + 5] = 1;
        s_magic[36 + 8] = reach;
        global->m_ItemProc.m_apTable[kMagicTable] = s_magic;
        global->m_ItemProc.m_aShape[kMagicTable].count = 2;
        return global;
    }();
    return s_global;
}

// Rows of a field with a walled ring ('#') around the centre, open at the
// middle of each side.
inline const char* const kRingRows[kGridCells] = {
    ".................", ".................", ".................", "...#####.#####...",
    "...#.........#...", "...#.........#...", "...#.........#...", "...#.........#...",
    ".................", "...#.........#...", "...#.........#...", "...#.........#...",
    "...#.........#...", "...#####.#####...", ".................", ".................",
    "................."};

// A fresh battle (FreshBenchBattle) over the whole 17 x 17 grid, its cells
// blocked where `rows` has a '#' (none without rows), and every actor
// numbered with a fresh body of its own.
inline CBattle& FreshGridBattle(CGlobal* global, const char* const* rows)
{
    static BtChrObj s_bodies[CBattle::kActors];
    CBattle& battle = FreshBenchBattle(global);
    const int32_t bounds[4] = {0, kGridCells, 0, kGridCells};
    std::memcpy(battle.m_anGridBounds, bounds, sizeof(bounds));
    for (int y = 0; rows != nullptr && y < kGridCells; ++y) {
        for (int x = 0; x < kGridCells; ++x) {
            battle.m_abGridFile[4 + kGridCells * y + x] = rows[y][x] == '#' ? 1 : 0;
        }
    }
    for (int n = 0; n < CBattle::kActors; ++n) {
        s_bodies[n] = BtChrObj{};
        battle.m_aChrWork[n].m_pBody = &s_bodies[n];
        battle.m_aChrWork[n].m_wNo = static_cast<uint16_t>(n);
    }
    return battle;
}

// Actors 0-15 of a grid battle stand on the field in two rows of eight
// outside the middle, on alternate columns (party on the first row, enemies
// on the last), each with a radius of 0.3 cells, a MOV of 30 and action 1
// of kind 2; actors 16-19 are empty slots. None acts now.
inline void LineUpGridActors(CBattle& battle)
{
    constexpr int kGridActors = 16;
    battle.m_nCurrentActor = -1;
    for (int n = 0; n < CBattle::kActors; ++n) {
        BtChrWork& work = battle.m_aChrWork[n];
        work.m_wFlags = n < kGridActors ? (n < 8 ? 0x4000 : 0x1000) : BtChrWork::kEmptySlot;
        work.m_wMoveTarget = 255;
        work.m_fRadius = 0.3f;
        work.m_Status.m_nMOV = 30;
        work.m_wWalkSpeed = 1;
        work.m_wActKind = 2;
        work.m_wActId = 1;
        if (n < kGridActors) {
            work.m_pBody->m_vPos = n < 8 ? CVector(1.0f + 2 * n, 0.0f, 1.0f)
                                         : CVector(2.0f + 2 * (n - 8), 0.0f, 15.0f);
        }
        work.m_vDestination = work.m_pBody->m_vPos;
    }
}

// A zero-filled battle made the started global object's current battle,
// its members initialised and every texture slot white, with the
// stand-ins' messages muted (they are not part of the work measured); all
// undone when it goes.
class ScopedBenchBattle {
public:
    ScopedBenchBattle()
    {
        m_block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
        std::memset(m_block, 0, sizeof(CBattle));
        m_battle = new (m_block) CBattle();
        m_battle->m_pGlobal = g_pGlobal;
        m_battle->m_pSaveData = &g_pGlobal->m_SaveData;
        g_pGlobal->m_pBattle = m_battle;
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        m_battle->InitMembers();
        for (int32_t& slot : m_battle->m_anTexSlot) {
            slot = g_pGlobal->m_nTexWhite;
        }
    }
    ~ScopedBenchBattle()
    {
        SetDebugPrintMute(nullptr, nullptr);
        g_pGlobal->m_pBattle = nullptr;
        m_battle->~CBattle();
        ::operator delete(m_block, std::align_val_t(alignof(CBattle)));
    }
    ScopedBenchBattle(const ScopedBenchBattle&) = delete;
    ScopedBenchBattle& operator=(const ScopedBenchBattle&) = delete;

    CBattle& operator*() const { return *m_battle; }
    CBattle* operator->() const { return m_battle; }

private:
    void* m_block = nullptr;
    CBattle* m_battle = nullptr;
};

// Actors 0-7 the party and 8-15 the enemies (the rest empty), each with its
// own body and 1000 HP, as the HUD benchmarks set them up.
inline void LineUpHudActors(CBattle& b)
{
    for (int n = 0; n < CBattle::kActors; ++n) {
        BtChrWork& actor = b.m_aChrWork[n];
        actor.m_wNo = static_cast<uint16_t>(n);
        actor.m_pBody = &b.m_aChrObj[n];
        actor.m_pBody->m_pWork = &actor;
        actor.m_wFlags = n < 8 ? 0x4000 : n < 16 ? 0x1000 : BtChrWork::kEmptySlot;
        actor.m_Status.m_dwMaxHP = actor.m_Status.m_dwHP = 1000;
    }
}

// Keeps the HUD busy: every gauge that stopped slides again and every
// number popup that ended starts again.
inline void RefillHud(CBattle& b)
{
    for (int n = 0; n < CBattle::kGauges; ++n) {
        CBattleDrawBar& gauge = b.m_aaDrawBar[0][n];
        if (gauge.m_byState != CBattleDrawBar::kSliding) {
            gauge.SetChange(1000, 300 + 40 * static_cast<uint32_t>(n), 1000, 1000, 0);
        }
    }
    for (int i = 0; i < CBattle::kPopups; ++i) {
        if (!b.m_aPopup[i].IsRunning()) {
            b.AddPopup(&b.m_aChrWork[i % CBattle::kGauges], i % 3 == 0 ? 1 : 0, 100 + i);
        }
    }
}
