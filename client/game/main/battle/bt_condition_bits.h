#pragma once

#include <cstdint>

// The condition bits of a battle actor, one per condition slot (slot n holds
// 1 << (n - 1) for slots 1-29; bit 0x20000000 has no slot).
constexpr uint32_t kCondPoison = 0x00000001;
constexpr uint32_t kCondFreeze = 0x00000002;
constexpr uint32_t kCondPetrify = 0x00000004;
constexpr uint32_t kCondSleep = 0x00000008;
constexpr uint32_t kCondArtsSeal = 0x00000010;
constexpr uint32_t kCondBlind = 0x00000020;
constexpr uint32_t kCondParalysis = 0x00000040;
constexpr uint32_t kCondConfusion = 0x00000080;
constexpr uint32_t kCondFaint = 0x00000100;
constexpr uint32_t kCondInstantDeath = 0x00000200;
constexpr uint32_t kCondBurn = 0x00000400;
constexpr uint32_t kCondCharm = 0x00000800;
constexpr uint32_t kCondArtsGuard = 0x00001000;
constexpr uint32_t kCondCraftGuard = 0x00002000;
constexpr uint32_t kCondMaxGuard = 0x00004000;
constexpr uint32_t kCondVanish = 0x00008000;
constexpr uint32_t kCondStrUp = 0x00010000;
constexpr uint32_t kCondDefUp = 0x00020000;
constexpr uint32_t kCondAtsUp = 0x00040000;
constexpr uint32_t kCondAdfUp = 0x00080000;
constexpr uint32_t kCondDexUp = 0x00100000;
constexpr uint32_t kCondAglUp = 0x00200000;
constexpr uint32_t kCondMovUp = 0x00400000;
constexpr uint32_t kCondSpdUp = 0x00800000;
constexpr uint32_t kCondHpRecovery = 0x01000000;
constexpr uint32_t kCondCpRecovery = 0x02000000;
constexpr uint32_t kCondStealth = 0x04000000;
constexpr uint32_t kCondArtsReflect = 0x08000000;
constexpr uint32_t kCondConditionGuard = 0x10000000;
constexpr uint32_t kCondTransform = 0x40000000;
constexpr uint32_t kCondKO = 0x80000000;

// Groups the battle rules test.
constexpr uint32_t kCondDisabling = 0x8000830E; // the actor cannot act
constexpr uint32_t kCondSBreakBlock = 0x800083CE;
constexpr uint32_t kCondStats = 0x00FF0000;

// How a condition slot counts down.
constexpr uint8_t kCondKindAmount = 0;  // by the amount of a tick of kind 0
constexpr uint8_t kCondKindTurns = 1;   // one per end of the actor's turn
constexpr uint8_t kCondKindUses = 2;    // one per absorbed hit of this guard
constexpr uint8_t kCondKindActions = 3; // one per end of any action
constexpr uint8_t kCondKindForever = 4; // never; turns 9999
constexpr uint8_t kCondKindSelf = 5;    // not counted until the next end of turn makes it kind 1
