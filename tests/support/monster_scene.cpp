/*
 * Lays out monster behaviour and animation records byte by byte, low byte first, and detaches a
 * test's scene from the global state.
 */
#include "support/monster_scene.h"

#include <cstddef>

#include "game/main/cglobal.h"

std::vector<uint8_t> MonsterBehaviourBytes(const MonsterBehaviourSpec& spec)
{
    // Bytes not assigned below, such as 3, 4 and 12 to 15, stay zero.
    std::vector<uint8_t> b(24, 0);
    b[0] = static_cast<uint8_t>(spec.flags);
    b[1] = static_cast<uint8_t>(spec.flags >> 8);
    b[2] = spec.level;
    b[5] = spec.halfAngle;
    b[6] = spec.wanderRadius;
    b[7] = spec.aiType;
    b[8] = static_cast<uint8_t>(spec.speed);
    // Going through an unsigned type gives the plain high byte: a speed of 300 (0x012C) is stored
    // as 2C 01.
    b[9] = static_cast<uint8_t>(static_cast<uint16_t>(spec.speed) >> 8);
    b[10] = static_cast<uint8_t>(spec.battleField);
    b[11] = static_cast<uint8_t>(spec.battleField >> 8);
    const auto drop = static_cast<uint32_t>(spec.dropTable);
    for (int k = 0; k < 4; ++k) {
        b[16 + k] = static_cast<uint8_t>(drop >> (8 * k));
    }
    return b;
}

std::array<uint8_t, 12> MonsterAnimeBytes(uint16_t speed, uint8_t count,
                                          const std::vector<uint8_t>& frames)
{
    std::array<uint8_t, 12> e{};
    e[0] = static_cast<uint8_t>(speed);
    e[1] = static_cast<uint8_t>(speed >> 8);
    e[3] = count;
    // Eight frames fill the record; further ones are dropped and absent ones stay 0. The count
    // byte is the caller's and isn't checked against the list.
    for (std::size_t k = 0; k < frames.size() && k < 8; ++k) {
        e[4 + k] = frames[k];
    }
    return e;
}

void ReturnSymbolScene(CGlobal& g)
{
    CSSaveData& save = g.m_SaveData;
    // Pointers and counts are only cleared, nothing is freed here, so the memory remains its
    // owner's to release.
    save.m_ChrWork = nullptr;
    save.m_ObjectWork = nullptr;
    save.m_ChrWorkNum = 0;
    save.m_ObjectWorkNum = 0;
    g.m_Script.m_apScript[0] = nullptr;
    g.m_Script.m_anScriptSize[0] = 0;
}
