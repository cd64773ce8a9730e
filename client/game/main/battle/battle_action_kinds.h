#pragma once

#include <cstdint>

// The kinds of a unit's chosen action (its action kind word).
namespace battle_act {

inline constexpr uint16_t kActAttack = 0;
inline constexpr uint16_t kActMove = 1;
inline constexpr uint16_t kActArt = 2;
inline constexpr uint16_t kActCraft = 3;
inline constexpr uint16_t kActSCraft = 4; // an S-craft
inline constexpr uint16_t kActItem = 5;
inline constexpr uint16_t kActNone = 7;     // the AI chose nothing and waits
inline constexpr uint16_t kActTurnLost = 8; // a disabled unit loses its turn
inline constexpr uint16_t kActTeamRush = 9;
inline constexpr uint16_t kActChainCraft = 10;
inline constexpr uint16_t kActCounter = 11; // a counter-attack

} // namespace battle_act
