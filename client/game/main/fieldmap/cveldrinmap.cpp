/*
 * Fills and draws the district list of the region map. Setup turns the listed records of the
 * region table into menu lines and keeps, for each line, its record index, since unlisted records
 * leave gaps. Draw uses that index to place the marker of the selected district on the picture.
 * Setup loads the picture texture, and Destroy releases it before the base menu is torn down.
 */
#include "game/main/fieldmap/cveldrinmap.h"

#include <cstring>

#include "game/main/cglobal.h"

namespace {

constexpr int32_t kPictureSlotRelease = 0;
constexpr int32_t kLineTop = 16;
constexpr int32_t kLineStep = 15;
constexpr int32_t kLineLeft = 6;
constexpr int32_t kGlyphColumn = 6; // pixels a byte of a name takes
constexpr int32_t kBarHeight = 16;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDisabledColour = 0xFF888888u;
constexpr uint32_t kBarColour = 0x88FFFFFFu;
constexpr float kBarU = 192.0f;
constexpr float kCursorBarV = 16.0f;
constexpr uint32_t kMarkerFrameMs = 100;
constexpr int32_t kMarkerSize = 32;
constexpr int kFontClass = 2;
constexpr uint8_t kFrameStyle = 20;
constexpr int16_t kWindowX = 4;
constexpr int16_t kWindowY = 8;

// Replaces a missing name with an empty one, because BarWidth measures the result with strlen.
const char* TownName(int32_t n)
{
    const char* name = g_pGlobal->m_ItemProc.GetTownName(n);
    return name != nullptr ? name : "";
}

// Counts bytes, not characters: a 5-byte name gives 5 * 6 + 12 = 42 pixels.
int32_t BarWidth(const char* name)
{
    return static_cast<int32_t>(std::strlen(name)) * kGlyphColumn + 12;
}

} // namespace

bool CVeldrinMap::Setup()
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    // The menu is sized for the whole region table, so the loop below cannot add more lines than
    // the arrays hold.
    if (!CYr6Menu::Setup(kRegionCount, kLineBytes, kRegionCount, &m_aszLine[0][0], m_adwValue,
                         m_abEnable)) {
        return false;
    }
    m_nPictureTex = g.m_TexMgr.Load("etc/veldrin.itp", 0, 0, 0, 0, 0);
    ClearItems();
    m_nLines = 0;
    m_nCurrentLine = -1;
    const uint32_t here = static_cast<uint32_t>(g.m_SaveData.m_MapNo);
    for (int r = 0; r < kRegionCount; ++r) {
        const stRegionEntry& region = kRegionTable[r];
        if (g.m_SaveData.TestFlag(region.listedFlag) == 0) {
            continue;
        }
        const int i = m_nLines;
        const char* name = TownName(region.town);
        int32_t* rect = m_aLineRect[i];
        rect[0] = g.m_Window.ScaleX(kLineLeft);
        rect[1] = g.m_Window.ScaleY(kLineTop + kLineStep * i);
        rect[2] = g.m_Window.ScaleX(kLineLeft + BarWidth(name));
        rect[3] = g.m_Window.ScaleY(kLineTop + kLineStep * i + 14);
        uint8_t enable = 0;
        // The district the player is in stays listed but disabled, whatever its enabled flag says.
        if (here == region.sceneA || here == region.sceneB) {
            m_nCurrentLine = i;
        } else {
            enable = g.m_SaveData.TestFlag(region.enabledFlag) != 0 ? 1 : 0;
        }
        // The value is the first scene even when the player is in a second one; WarpToMapEntry
        // finds the district by it and picks the scene itself.
        AddItem(name, region.sceneA, enable);
        m_anRecord[i] = r;
        ++m_nLines;
    }
    m_->m_nX = kWindowX;
    m_->m_nY = kWindowY;
    SetFontSize(kFontClass, 0);
    m_->m_bStyle = kFrameStyle;
    g.AddWindow(this, 0, 0);
    return true;
}

int CVeldrinMap::RecordOfLine(int line) const
{
    // A line outside the filled range, such as -1 for no current line, gives -1.
    return line >= 0 && line < m_nLines ? m_anRecord[line] : -1;
}

void CVeldrinMap::ReleaseResources()
{
    if (m_nPictureTex >= 0 && m_pGlobal != nullptr) {
        m_pGlobal->m_TexMgr.Release(m_nPictureTex, kPictureSlotRelease);
    }
    // Clearing the handle makes a repeated call harmless, so the texture is not released twice.
    m_nPictureTex = -1;
}

void CVeldrinMap::Destroy()
{
    ReleaseResources();
    CYr6Menu::Destroy();
}

void CVeldrinMap::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    g.DrawFullScreenPicture(m_nPictureTex, 0, 0, kWhite);
    g.DrawIconText(9, 330, 3, kWhite, "   Region Map");
    g.DrawIconText(1, 432, 3, kWhite, "Back");
    DrawWindowFrame();
    // Four animation frames of 100 ms each: at time 350 the frame is 3, and at 400 it is 0 again.
    const uint32_t frame = (g.m_Clock.m_dwTime / kMarkerFrameMs) % 4;
    // The cursor counts from the top visible line, so both are added to get the line index.
    const int32_t cursor = w.m_nTopLine + w.m_nCursor;
    int32_t cursorX = 0;
    int32_t cursorY = -1;
    int32_t cursorWidth = 0;
    int marked = -1;
    for (int i = 0; i < m_nLines; ++i) {
        const char* name = m_aszLine[i];
        const int32_t y = kLineTop + kLineStep * i;
        const int32_t width = BarWidth(name);
        g.DrawStretchBar(w.m_nFrameTex, kLineLeft, y, width, kBarHeight, kBarU, 0.0f, kBarColour);
        const uint32_t colour = m_abEnable[i] != 0 ? kWhite : kDisabledColour;
        g.DrawTextBold(12, y + 1, name, 0, 0, 256, 256, colour, 65535.0f, 1.0f, 0.75f);
        if (i == cursor) {
            marked = m_anRecord[i];
            cursorX = kLineLeft;
            cursorY = y;
            cursorWidth = width;
        }
    }
    // Stays -1 when the cursor is on no listed line, and then no marker is drawn.
    if (marked >= 0) {
        const stRegionEntry& region = kRegionTable[marked];
        // The frames lie side by side, 32 texels wide, from texel 128 of 256: frame 2 spans 192 to
        // 224, or 0.75 to 0.875.
        const float u0 = static_cast<float>(32 * frame + 128) / 256.0f;
        const float u1 = static_cast<float>(32 * frame + 160) / 256.0f;
        SetDrawTexture(w.m_nFrameTex);
        DrawTexRect(region.x, region.y, region.x + kMarkerSize, region.y + kMarkerSize, u0, 0.5f,
                    u1, 0.625f, w.m_dwColour, 0, 0);
    }
    if (cursorY >= 0) {
        // The left edge moves in by this amount and the width shrinks by twice as much, so the bar
        // pulses about its centre. At 0 it overhangs the line by 2 pixels on each side; at 2 it
        // matches it.
        const int32_t breathe = static_cast<int32_t>(2.0f * g.m_Clock.m_fWave);
        g.DrawStretchBar(w.m_nFrameTex, cursorX - 2 + breathe, cursorY,
                         cursorWidth + 4 - 2 * breathe, kBarHeight, kBarU, kCursorBarV, kWhite);
    }
}
