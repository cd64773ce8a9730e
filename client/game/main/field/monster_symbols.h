#pragma once

#include <cstdint>

class CGlobal;

// Bits of a symbol's flags word (ObjectWork::m_wSymbolFlags).
namespace SymbolFlags {
constexpr uint16_t kChase = 0x02;
constexpr uint16_t kShortWander = 0x04; // next wander 1 unit from home; fully opaque
constexpr uint16_t kNoticed = 0x08;
constexpr uint16_t kForcedNotice = 0x10;
constexpr uint16_t kFlee = 0x20; // set with kChase
constexpr uint16_t kEncounter = 0x40;
constexpr uint16_t kHalfSpeed = 0x80; // on the next chase
} // namespace SymbolFlags

// A symbol's state byte (ObjectWork::m_btSymbolState).
enum SymbolState : uint8_t {
    kSymbolWait = 0,
    kSymbolWander = 1,
    kSymbolChase = 3,
    kSymbolDecide = 8,
    kSymbolRecover = 9,
    kSymbolStunned = 10,
    kSymbolAttacking = 11, // the leader's work during a field attack
    kSymbolNew = 100,
};

// The camera shake of an encounter mark.
void SymbolEncountShake(CGlobal& global);
