#pragma once

#include <cstdint>

#include "game/main/menu/canimesprite.h"

class CBattle;

// One AT-bonus icon beside the AT bar: the turn position it stands at and
// its flip and slide animations.
struct stAtBonusSlot {
    static constexpr uint8_t kNoPosition = 255;

    // Unused: no kind, no position.
    void Clear();
    // Flips the icon open over 500 ms.
    void Show();
    // Flips it shut over 500 ms, then frees the slot.
    void Hide();
    // Slides to the bar slot of its position over 300 ms.
    void Follow();
    void Update(float dt);

    CAnimeSprite m_Sprite;
    uint8_t m_bActive;
    uint8_t m_bAnimating;
    uint8_t m_bLeaving;
    uint8_t m_byKind;
    uint8_t m_byPosition;
};

// The AT bonuses: which bonus each of the next turn positions carries, moved
// up one position per turn; the rules read the head's kind.
class CAtBonusTable {
public:
    static constexpr int kSlots = 8;
    static constexpr int kKinds = 16;
    // Bonus kinds the battle rules test.
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kCritical = 8;
    static constexpr uint8_t kRush = 12;
    static constexpr uint8_t kChain = 14;

    // `enabled` 0 makes the table do nothing; the battle kind is not used.
    void Reset(uint8_t enabled, int32_t battleKind);
    // Draws the bonuses of positions 0-7.
    void Fill();
    // Draws a bonus for `position` into the first free slot, placed at bar
    // slot 6 when `entering`, else at its own.
    void SetSlot(int position, int entering);
    // The bonus kind for turn position `position`.
    uint8_t PickBonusKind(int position);
    // One turn on: the head leaves, the rest move up, a new one comes at 6.
    void Advance();
    // The kind at position 0 (not the leaving one); 0 when none.
    uint8_t GetActiveBonus() const;
    void Update(float dt);
    bool IsBusy() const;
    stAtBonusSlot* FindByPosition(int position);
    // The bonus column and the head bonus's label.
    void Draw();

    int32_t m_bDisabled;
    int32_t m_bFilled;
    stAtBonusSlot m_aSlot[kSlots];
    CBattle* m_pBattle;
};
