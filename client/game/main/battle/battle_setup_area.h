#pragma once

#include <cstdint>

// The row a scenario battle command fills when it names no battle set: head
// flags, music, four party and eight enemy data ids.
struct BattleAutoRow {
    uint16_t m_wFlags;
    uint16_t m_wBgm;
    uint32_t m_adwParty[4];
    uint32_t m_adwEnemy[8];
};

// The battle set-up rows of the global object: up to three chained battle
// sets copied out of the scenario before the battle block exists, and the
// automatic row. Each row holds, at these offsets, the battle set's head,
// its AT-bonus weights, the chosen placement table, the chosen variant and
// the battle map's name.
struct BattleSetupArea {
    static constexpr int kRows = 3;
    static constexpr uint32_t kRowBytes = 128;
    static constexpr uint32_t kHead = 0;
    static constexpr uint32_t kHeadBytes = 24;
    static constexpr uint32_t kWeights = 24;
    static constexpr uint32_t kWeightBytes = 16;
    static constexpr uint32_t kPlacement = 40;
    static constexpr uint32_t kPlacementBytes = 32;
    static constexpr uint32_t kVariant = 72;
    static constexpr uint32_t kVariantBytes = 44;
    static constexpr uint32_t kMapName = 116;
    static constexpr uint32_t kMapNameBytes = 12; // 11 characters and the zero

    uint8_t m_aabRow[kRows][kRowBytes];
    BattleAutoRow m_Auto;
};
