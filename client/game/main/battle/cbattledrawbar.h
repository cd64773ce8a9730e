#pragma once

#include <cstdint>

#include "system/cvector.h"

// An animated gauge of the battle screen: a value against a level size, up
// to three levels in different colours. A change slides the shown value to
// the new one over a second while the gap is drawn in a change colour; a
// gauge that is not permanent then holds half a second and shrinks away
// over 150 ms. Memory only.
struct CBattleDrawBar {
    static constexpr int kKinds = 3; // 0 HP, 1 EP, 2 CP
    static constexpr int kGroups = 9;
    static constexpr uint8_t kIdle = 0;
    static constexpr uint8_t kSliding = 1;
    static constexpr uint8_t kSettled = 2;
    static constexpr float kSlideMs = 1000.0f;
    static constexpr float kPhaseMs = 1500.0f;
    static constexpr float kFadeMs = 150.0f;

    // Corner colours (top-left, top-right, bottom-left, bottom-right) of the
    // nine groups: per kind the empty part of level 0, then the fill of
    // levels 0 and 1.
    static const uint32_t sm_aadwGroup[kGroups][4];
    static const uint32_t sm_adwRising[kKinds];
    static const uint32_t sm_adwFalling[kKinds];

    // A permanent, idle gauge showing `value`.
    void Init(uint32_t value, uint32_t maximum, uint32_t levelSize, int32_t kind);
    // Slides from `from` to `to` (restarting any slide running).
    void SetChange(uint32_t from, uint32_t to, uint32_t maximum, uint32_t levelSize, int32_t kind);
    // On: permanent and drawn (a gauge without a running change settles at
    // once); off: idle and not drawn.
    void SetVisible(uint8_t flag);
    void Stop() { m_byState = kIdle; }
    float GetValue() const { return m_fShown; }
    // Steps the animation by dt ms; 1 (nothing done) for a gauge that is not
    // permanent and idle, else 0.
    int32_t Update(float dt);
    // Draws with the top-left corner at (x, y), width x height screen units,
    // inside a one-pixel box of `border` over black.
    void Draw(float x, float y, float width, float height, uint32_t border) const;
    // Draws centred under the screen point of `world`, a body position (x,
    // height, depth): swapped into the projection's order and projected.
    void DrawAtWorld(const CVector& world, float width, float height, uint32_t border) const;
    // Stores the texture slot the bar was set up with.
    void SetTexture(int32_t slot) { m_nTex = slot; }

    float m_fPhase;  // ms: counts down while sliding, up while fading
    float m_fSlide;  // ms of slide left; the fade length once settled
    float m_fSpeed;  // value units per ms
    float m_fTarget; // the value slid to
    float m_fShown;  // the value drawn
    float m_fMax;
    float m_fLevelSize; // the value of one full bar
    float m_fSize;      // 0-1, multiplies the drawing's offsets
    int32_t m_nKind;
    int32_t m_nTex;
    uint8_t m_byState;
    uint8_t m_byPermanent;
    // Set once a level past the last has been logged: a gauge drawn every
    // frame logs it once.
    mutable uint8_t m_bLevelErrorLogged;
};
