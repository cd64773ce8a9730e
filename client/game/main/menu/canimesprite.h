#pragma once

#include <cstdint>

#include "game/main/menu/csprite2.h"

// A sprite part with timed changes (tweens) of position, scale, rotation
// and colour, advanced by the owner with the elapsed milliseconds. Zero
// (hidden) when constructed.
class CAnimeSprite : public CSprite2 {
public:
    // Flag bits.
    static constexpr uint16_t kShown = 0x02;
    static constexpr uint16_t kRotating = 0x10;
    static constexpr uint16_t kScaling = 0x20;
    static constexpr uint16_t kFading = 0x40;
    static constexpr uint16_t kMoving = 0x80;
    static constexpr uint16_t kEased = 0x100;
    // Kinds of IsAnimating.
    static constexpr uint8_t kAnyTween = 255;

    CAnimeSprite() { Clear(); }

    // Shown, every tween and the easing dropped, then CSprite2::Set.
    void Set(int16_t left, int16_t top, int16_t right, int16_t bottom, float u0, float v0,
             float u1, float v1, uint32_t colour, uint32_t colour2);
    // Everything 0: hidden.
    void Clear();
    // A duration of 0 applies the value at once and stops that tween.
    // `eased` 1 eases every later move (cosine in and out).
    void MoveTo(float x, float y, float duration, int eased);
    void MoveBy(float dx, float dy, float duration, int eased);
    void ScaleTo(float x, float y, float duration, uint8_t eased);
    void RotateTo(float degrees, float duration);
    void FadeToRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a, float duration);
    void FadeTo(uint32_t colour, float duration);
    void FadeAlpha(uint8_t alpha, float duration);
    // 1 while the tween of `kind` runs: 0 move, 1 scale, 2 rotation,
    // 3 colour, 255 any; 0 for other kinds.
    int IsAnimating(uint8_t kind) const;
    // Advances the running tweens by `elapsed` milliseconds.
    void Update(float elapsed);
    // Draws when shown, not fully transparent and not scaled to nothing.
    void Draw(int32_t tex);
    // The same drawn additively with R, G, B scaled by factor / 255.
    void DrawTinted(int32_t tex, uint32_t r, uint32_t g, uint32_t b);
    uint32_t GetColour() const { return m_dwColor; }

    float m_fMoveFromX;
    float m_fMoveFromY;
    float m_fMoveToX;
    float m_fMoveToY;
    float m_fScaleFromX;
    float m_fScaleFromY;
    float m_fScaleToX;
    float m_fScaleToY;
    float m_fRotFrom;
    float m_fRotTo;
    // Elapsed time and duration of the rotation, scale, colour and move
    // tween, in that order.
    float m_fElapsed[4];
    float m_fDuration[4];
    uint8_t m_aColorFrom[4]; // A, R, G, B
    uint8_t m_aColorTo[4];
    uint16_t m_wFlags;

private:
    bool IsVisible() const;
    // Starts tween `index` from the current value: `flag` set, no time
    // elapsed.
    void StartTween(int index, uint16_t flag, float duration);
    // One step of a tween: its progress, clearing `flag` at the end.
    float Advance(int index, uint16_t flag, float elapsed);
};
