#pragma once

#include <cstdint>

#include "game/main/menu/canimesprite.h"

// The place-name picture card: a picture of the "visual" folder cut into
// three horizontal bands that slide and fade in one after the other, stay,
// and fade out again, once per Open.
class CVisualSprite {
public:
    static constexpr int kNameBytes = 13; // at most 12 characters
    enum Band { kTop, kMiddle, kBottom, kBands };

    // No texture, no timer, idle (start-up).
    void Reset();
    // Loads the picture "visual/<name>.itp" (a previous one is released) and
    // starts the card at (x, y) after `wait` milliseconds. Answers 1.
    int Open(int16_t x, int16_t y, const char* name, float wait);
    // One step of `dt` milliseconds of the card's timeline and its bands.
    void Update(float dt);
    // Draws the bands unless idle or mode-2 bit 0x10000000 hides pictures.
    void Draw();
    // Releases the texture at the end of the frame.
    void Release();
    // Bands zero, texture released, idle.
    void Clear();

    CAnimeSprite m_aBand[kBands];
    int32_t m_nTex; // CTexMgr slot, -1 none
    float m_fWait;  // milliseconds
    int16_t m_x;
    int16_t m_y;
    char m_szName[kNameBytes];
    uint8_t m_btState; // 0 idle, 1 to 8 the steps of Update

private:
    // The step of the current state; true when the card goes straight on to
    // the next state in the same update.
    bool Step(float dt);
    // Counts the timer down by dt; true once it has run out.
    bool TimerDone(float dt);
};
