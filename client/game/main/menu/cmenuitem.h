#pragma once

#include <cstdint>

#include "game/main/menu/canimesprite.h"

// An animated menu item: the sprite is the item's icon with its tweens; the
// item adds its state, the time spent in it, a resting scale and its flag
// word. Derived items override the six operations.
class CMenuItem : public CAnimeSprite {
public:
    // Item flags.
    static constexpr uint16_t kItemShown = 0x01;
    static constexpr uint16_t kItemDisabled = 0x02;
    static constexpr uint16_t kItemReady = 0x04; // set when the appearing state ends
    // States.
    static constexpr uint16_t kStateIdle = 0;
    static constexpr uint16_t kStateAppearing = 1;
    static constexpr uint16_t kStateShown = 2;
    static constexpr uint16_t kStateFocused = 3;
    static constexpr uint16_t kStateReleased = 5; // back to 0 at the next update
    static constexpr uint32_t kDisabledColour = 0xFF888888;
    // Sound effects.
    static constexpr int kSoundCursor = 558;
    static constexpr int kSoundDecide = 1;
    static constexpr int kSoundRefused = 3;

    virtual ~CMenuItem() = default;

    // Shown, appearing, resting scale 1.
    virtual void Open();
    // The cursor arrives: the cursor sound unless the item is released,
    // appearing or focused already; a selectable item becomes focused.
    virtual void Decide();
    // The cursor leaves: a ready item that is not released or appearing is
    // shown again at scale 1.
    virtual void Select();
    // The phase time and the tweens advance; appearing ends in shown (ready
    // unless disabled), released ends in idle with every flag clear.
    virtual void Update(float dt);
    virtual void Draw(int32_t tex);
    // Sound 1 for a selectable item, else 3.
    virtual void PlayCursorSound();

    // Ready and not disabled.
    bool IsSelectable() const
    {
        return (m_wItemFlags & (kItemReady | kItemDisabled)) == kItemReady;
    }
    // Flags, state, phase time and scale zero; the sprite stays.
    void Clear();
    // When shown: the sprite in `colour`, or grey when disabled.
    void DrawWithColour(int32_t tex, uint32_t colour);

    float m_fPhaseTime = 0.0f; // ms in the current state
    float m_fScale = 0.0f;     // the resting scale
    uint16_t m_wState = 0;
    uint16_t m_wItemFlags = 0;
};
