#pragma once

#include <cstdint>

#include "game/main/battle/st_tween.h"
#include "game/main/battle/tweens.h"
#include "system/cvector.h"

class CBattle;
struct BtChrObj;

// A floating number over an actor (damage, recovery, EP and CP changes) or
// the banner that sweeps across the top of the screen (kind 9). The battle
// owns 32. Memory only: it points at its actor's body.
struct CBtPopup {
    static constexpr uint16_t kRunning = 0x1;
    static constexpr uint8_t kBanner = 9;
    static constexpr float kActorMs = 1200.0f;
    static constexpr float kScreenMs = 1000.0f;

    // Anchor zero, no offset, not running (when the battle is built).
    void Construct();
    // Not running, no added colour, white, no delay.
    void Reset();
    // A number of `kind` over `body`, waiting `delay` ms before it moves;
    // `shift` moves the anchor a little off another popup of the actor.
    void StartAtActor(const BtChrObj* body, int32_t value, uint8_t kind, float delay, bool shift);
    // A screen popup (the banner) at screen point (x, y).
    void StartAtScreen(float x, float y, uint8_t kind);
    void Update(float dt);
    void Draw(CBattle& battle) const;
    bool IsRunning() const { return (m_wFlags & kRunning) != 0; }

    float m_afPos[3]; // the body's position and popup offset, body order
    float m_fOffsetX;
    float m_fOffsetY; // the banner's x
    float m_fScale;
    uint32_t m_dwColor;
    uint32_t m_dwAddColor;
    int32_t m_nValue;
    float m_fDuration;
    stTween m_Move;
    stBounce m_Bounce;
    stEaseTween m_Ease;
    const BtChrObj* m_pBody;
    float m_fDelay;
    uint16_t m_wFlags;
    uint8_t m_byKind;
    uint8_t m_byStep;
    bool m_bEaseDone; // the ease and the move tween ended in this update
    bool m_bMoveDone;

private:
    void Stop() { m_wFlags = static_cast<uint16_t>(m_wFlags & ~kRunning); }
    void StepLoss();
    void StepGain();
    void StepBanner();
    void SetAlpha(uint32_t alpha) { m_dwColor = (m_dwColor & 0x00FFFFFFu) | alpha << 24; }
    // Starts an ease; a refused one (no time) ends at once at its target,
    // so the step always moves on.
    void Ease(float from, float to, float time);
};
