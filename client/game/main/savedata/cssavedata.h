#pragma once

#include <cstdint>

// The persistent game state. Only its first mode word and the arts lists
// are here so far; the state itself comes with the save-data layer.
class CSSaveData {
public:
    static constexpr int kCharacters = 12;
    static constexpr int kArtsPerCharacter = 80;

    // Mode bits of m_Mode.
    static constexpr uint32_t kModeNoPlayTimeCheck = 0x80;

    // The bits of mask that are set in m_Mode.
    uint32_t TestMode(uint32_t mask) const { return m_Mode & mask; }

    uint32_t m_Mode;
    // Arts (magic) ids of each character, up to the first 0.
    uint16_t m_Arts[kCharacters][kArtsPerCharacter];
};
