#pragma once

#include <cstdint>

#include "game/main/battle/cbattledrawbar.h"
#include "game/main/menu/csprite2.h"

class CBattle;
struct BtChrWork;

// The status panel of one party slot: a large panel (portrait, HP, EP and
// CP gauges with their numbers, the S-Break mark) along the bottom edge for
// slots 0-3, or a small one (symbol and HP gauge) at the right edge. Memory
// only: it points at its actor.
struct CBtStatusPanel {
    static constexpr uint16_t kLarge = 0x1;
    static constexpr uint16_t kSmall = 0x2;
    static constexpr uint16_t kShown = 0x4;

    // Stores actor, slot and flags; a shown panel with an actor sets its
    // gauges up from the actor's values.
    void Set(CBattle* battle, BtChrWork* actor, int32_t slot, uint16_t flags);
    void SetPos(int16_t x, int16_t y)
    {
        m_nX = x;
        m_nY = y;
    }
    // The HP gauge moves from `from` to `to` (HP loss).
    void SetHpGauge(uint32_t from, uint32_t to, uint32_t max, uint32_t levelSize, int32_t kind);
    // Steps the three gauges of a shown panel.
    void Update(float dt);
    // The large or the small drawing of a shown panel.
    void Draw(CBattle& battle);

    int16_t m_nX;
    int16_t m_nY;
    CBattleDrawBar m_HP;
    CBattleDrawBar m_EP;
    CBattleDrawBar m_CP;
    BtChrWork* m_pActor;
    int32_t m_nSlot;
    uint16_t m_wFlags;
    CSprite2 m_Mark;

private:
    void DrawLarge(CBattle& battle);
    void DrawSmall(CBattle& battle);
};
