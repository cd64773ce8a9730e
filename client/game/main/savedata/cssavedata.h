#pragma once

#include <cstdint>

#include "game/scenario/script_thread.h"

// The persistent game state. Only its first mode word and the arts lists
// are here so far; the state itself comes with the save-data layer.
class CSSaveData {
public:
    static constexpr int kCharacters = 12;
    static constexpr int kArtsPerCharacter = 80;
    static constexpr int kChrPackNumbers = 64;
    static constexpr uint16_t kNoChrPack = 255;

    // Mode bits of m_Mode.
    static constexpr uint32_t kModeNoPlayTimeCheck = 0x80; // also: an event runs

    // The bits of mask that are set in m_Mode.
    uint32_t TestMode(uint32_t mask) const { return m_Mode & mask; }
    // The same on the second mode word.
    uint32_t TestMode2(uint32_t mask) const { return m_Mode2 & mask; }
    void SetMode2(uint32_t mask) { m_Mode2 |= mask; }
    void ClearMode2(uint32_t mask) { m_Mode2 &= ~mask; }
    // Character work n; null (logged) for an index at or above the count.
    ChrWork* GetChrWork(int32_t n);

    uint32_t m_Mode;
    uint32_t m_Mode2;
    ChrWork* m_ChrWork; // the scene's character works, m_ChrWorkNum of them
    int32_t m_ChrWorkNum;
    uint32_t m_dwMapKey; // the current map's key
    ScriptThread m_SceneThread;
    // Character-pack numbers (255 none): entry k for event character bit
    // k of 16-47, entry 32 + i for a scene character of pack index i.
    uint16_t m_awChrPackNo[kChrPackNumbers];
    uint8_t m_btFirstNpc; // the first non-party entry of the character work
    // Arts (magic) ids of each character, up to the first 0.
    uint16_t m_Arts[kCharacters][kArtsPerCharacter];
};
