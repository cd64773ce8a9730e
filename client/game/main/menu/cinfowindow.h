#pragma once

#include <cstddef>
#include <cstdint>

#include "game/main/menu/cartsnamewindow.h"

// The help window under the menus' lists. Its help mode and value (of the
// work block) say what it describes: an item (mode 0, or 6 where quartz can
// be taken off), an art (1), a craft (2), a quartz slot (3), an equipment
// slot (5), or its own text lines (4). Quartz, arts and slots get a line
// built from the game data, with element icons drawn by the window's own
// coded-text renderer.
class CInfoWindow : public CArtsNameWindow {
public:
    static constexpr int kTextBytes = 256;
    static constexpr int kColumns = 64; // a line reaching this many ends the text

    enum : uint8_t {
        kModeItem = 0,
        kModeArt = 1,
        kModeCraft = 2,
        kModeSlot = 3,
        kModeText = 4,
        kModeEquipSlot = 5,
        kModeQuartzItem = 6,
    };

    // Whether the window is shown or fading in, and not closing.
    bool IsUp() const;
    // Lays the window out at (x, y) with the inner size and opens it, help
    // mode `helpMode` and value -1 (nothing). A window shown and not closing
    // is only brought to the top and keeps its place.
    void SetWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t helpMode,
                   int32_t sizeClass, int32_t sizeDelta) override;
    // The fade in and out: 2.4 alpha units a millisecond of the clock step.
    void Update() override;
    // The contents by help mode.
    void DrawLines() override;
    // Mode 4: the line buffer's visible lines.
    void DrawTextLines();
    // Draws a text with icon codes ("#nI") from (x, y) of the text area in
    // palette colour `colour`; answers the lines drawn.
    int32_t PutCodedText(int32_t x, int32_t y, const char* text, int32_t colour);
    // The text of mode 4 (cut to kTextBytes - 1 bytes); null empties it.
    void SetText(const char* text);
    const char* GetText() const { return m_szText; }
    // The line the window shows for its mode and value, into `out`; empty
    // when it shows nothing (and for mode 4).
    void BuildLine(char* out, size_t size) const;

private:
    static constexpr int kOwnLines = 4;
    static constexpr int kOwnStride = 128;
    char m_szText[kTextBytes] = {};
    // The lines of mode 4 while no shared buffer is bound.
    char m_aOwnLines[kOwnLines * kOwnStride] = {};
};
