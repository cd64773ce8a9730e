#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

class CGlobal;

// The place-name window: the name of the place the party enters, centred at
// the top of the screen, with the kind of shop above it. It fades in, stays
// 1.5 s of game time, fades out and leaves the window list by itself.
class CPosWindow : public CYr6Window {
public:
    // Shop kinds with a line: 1 to 16.
    static constexpr int kShopKinds = 17;

    // Shows place `place` in the global object's place-name window, taken
    // once from the top of the arena ("poswnd"). Nothing while the window is
    // listed with that place; a listed window of another place is destroyed
    // first. Answers Open's result, 0 when no block was had.
    static int ShowPlace(CGlobal& global, int32_t place);
    // Takes the global object's place-name window out of the list and frees
    // its block.
    static void FreePlaceWindow(CGlobal& global);

    // The line of shop kind `kind`; null for kind 0 and outside 1-16.
    static const char* ShopLine(int32_t kind);

    // Lays the window out for the place, lists it and starts its fade-in.
    // 0 when the place has no name (nothing is shown), else 1.
    int Open(int32_t place);
    // Fade in, the display time, fade out; no input.
    void Update() override;
    // The shop line and the name, centred; the position is the window's.
    void DrawText(int32_t x, int32_t y) override;

    int32_t m_nPlace = 0;
    float m_fTimer = 0.0f; // display time, in fade-speed units of milliseconds

private:
    // The name of a place with its shop kind in the byte after it: the town
    // table's entry.
    const char* GetPlaceName(int32_t place) const;
    // The shop kind of a name: the signed byte behind its end.
    static int32_t ShopKindOf(const char* name);
};
