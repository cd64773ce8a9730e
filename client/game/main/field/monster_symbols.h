#pragma once

#include <cstdint>

#include "system/cvector.h"

class CGlobal;
struct ChrWork;
struct ObjectWork;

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

// What the symbols ask of the character movement besides its step length
// and animation start: the free-way test of one candidate, the ground update
// and the animation step. Until they are linked to the character movement,
// the free-way test checks the map's hit meshes and the script walls only
// and the ground update does nothing (each says so once).
bool SymbolWayFree(CGlobal& global, ChrWork& chr, const CVector& to);
void SymbolUpdateGround(CGlobal& global, ChrWork& chr);
// One step of a monster character's animation from the scene's entry.
void SymbolStepAnime(CGlobal& global, ChrWork& chr, float stepMs);
// The camera shake of an encounter mark.
void SymbolEncountShake(CGlobal& global);
