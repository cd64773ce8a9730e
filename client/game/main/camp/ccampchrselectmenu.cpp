/*
 * Shows party members as a column of rows with face, gauges and numbers, used to pick a target.
 * Setup sizes the list from the owner's party and registers the window. Draw then walks the
 * visible rows, and DrawRow reads each member's record afresh from the save data, so changed
 * values show on the next draw. RowGlow decides which rows are shifted and lit, from the focus
 * flag, the cursor and m_nWholeParty.
 */
#include "game/main/camp/ccampchrselectmenu.h"

#include <algorithm>
#include <cstdio>

#include "game/main/camp/camp_gauges.h"
#include "game/main/camp/camp_status_colour.h"
#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"

namespace {

constexpr int32_t kX = 8;
constexpr int32_t kY = 22;
constexpr int32_t kInner = 16;
constexpr int32_t kStyle = 2;
constexpr uint32_t kAllButDecide = ~0x2u;
constexpr int32_t kRowWidth = 120;
constexpr int32_t kGlowOffset = 8;
constexpr float kGlowLevel = 60.0f;
constexpr uint32_t kKnockedOutTint = 0xFFAA3333;
constexpr int32_t kGaugeWidth = 67;
constexpr uint32_t kCpScale = 200;
constexpr float kLabelRow = 1.0f / 32.0f;
} // namespace

void CCampChrSelectMenu::Setup(CCampMenu* owner)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    m_pCamp = owner;
    // Init runs only while there is no work block; later openings reuse the one that exists.
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    // Without an owner the count is 0, which leaves a list with no rows.
    const int32_t count = owner != nullptr ? std::clamp<int32_t>(owner->m_nEntryCount, 0, 6) : 0;
    const int32_t visible = std::min(count, kMaxVisible);
    SetWindow(kX, kY, kInner, kInner, kStyle, visible, 0);
    CWindowWork& w = *m_;
    w.m_nLineCount = static_cast<int16_t>(count);
    w.m_nVisibleLines = static_cast<int16_t>(visible);
    // Focus starts cleared, so no row glows as the active one until the flag is set elsewhere.
    w.m_wFlags = static_cast<uint16_t>((w.m_wFlags & ~kWorkFocus) | kWorkNeverDim);
    w.m_dwSoundFlags = kAllButDecide;
    // Reset on every Setup, so a caller that wants all rows lit has to set it afterwards.
    m_nWholeParty = 0;
    for (int32_t i = 0; i < visible; ++i) {
        m_aLineRect[i][0] = g.m_Window.ScaleX(0);
        // Row 0 covers y 40 to 88 and row 3 covers 184 to 232, the same bands DrawRow uses, so
        // pointer and picture agree.
        m_aLineRect[i][1] = g.m_Window.ScaleY(kRowTop + kRowPitch * i);
        m_aLineRect[i][2] = g.m_Window.ScaleX(kRowWidth);
        m_aLineRect[i][3] = g.m_Window.ScaleY(kRowTop + kRowPitch * (i + 1));
    }
    Open(0);
    g.AddWindow(this, 0, 1);
}

void CCampChrSelectMenu::RowGlow(int32_t r, float wave, int32_t* offset, uint32_t* glow) const
{
    // r and m_nCursor both count visible rows, not party entries; the top line plays no part here.
    const bool active = m_ != nullptr && (m_->m_wFlags & kWorkFocus) != 0 && r == m_->m_nCursor;
    if (m_nWholeParty == 0 && !active) {
        *offset = 0;
        *glow = 0;
        return;
    }
    *offset = kGlowOffset;
    // A wave of -1, 0 or 1 gives 0, 30 or 60. The multiplication copies the level into all four
    // bytes, so 30 becomes 0x1E1E1E1E; it relies on the level fitting in one byte.
    const auto level = static_cast<uint32_t>(kGlowLevel * (wave + 1.0f) / 2.0f);
    *glow = level * 0x01010101u;
}

void CCampChrSelectMenu::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pCamp == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const float wave = m_pGlobal->m_Clock.m_fWave;
    for (int32_t r = 0; r < w.m_nVisibleLines && w.m_nTopLine + r < w.m_nLineCount; ++r) {
        DrawRow(r, w.m_nTopLine + r, wave);
    }
    if (w.m_nLineCount > kMaxVisible) {
        // The offset is added to the upper arrow and taken from the lower one, so they move in
        // opposite directions: at wave 1 they sit at y 33 and 221.
        const auto t = static_cast<int32_t>(3.0f * wave);
        CYr6Calc::DrawTexRect(w.m_nIconTex, 54, 30 + t, 70, 46 + t, 0.0f, 0.4375f, 0.0625f, 0.5f,
                              w.m_dwColour, 0, 0.0f);
        CYr6Calc::DrawTexRect(w.m_nIconTex, 54, 224 - t, 70, 240 - t, 0.0625f, 0.4375f, 0.125f,
                              0.5f, w.m_dwColour, 0, 0.0f);
    }
    // The hand sits 8 pixels above its row's top: cursor 2 gives y 128, where the row starts at
    // 136.
    DrawCursor(static_cast<float>(w.m_nX - 18), static_cast<float>(32 + kRowPitch * w.m_nCursor),
               1.0f);
}

void CCampChrSelectMenu::DrawRow(int32_t r, int32_t entry, float wave)
{
    CGlobal& g = *m_pGlobal;
    const uint16_t chr = m_pCamp->GetChrIdAt(entry);
    // Also catches kEmpty (255), and must come before the record pointer below is dereferenced.
    if (chr >= CCampBase::kCharacters) {
        return;
    }
    const PartyParameter& p = *g.m_SaveData.GetPartyParameter(chr);
    const uint32_t colour = m_->m_dwColour;
    // Alpha without colour is black, used for the empty gauge bars; ORed into the corner colours
    // it makes the fill fade with the window.
    const uint32_t alpha = colour & 0xFF000000u;
    const int32_t y = kRowTop + kRowPitch * r;
    int32_t off = 0;
    uint32_t glow = 0;
    RowGlow(r, wave, &off, &glow);
    const bool out = (p.m_dwValueB & PartyParameter::kKnockedOut) != 0;
    // At the glow offset of 8 the plate runs from x 0 to 120, exactly the width of the pointer
    // area.
    CYr6Calc::DrawTexRect(m_pCamp->m_nCampTex, off - 8, y, off + 112, y + 48, 0.015625f, 0.90625f,
                          0.25f, 1.0f, out ? colour & kKnockedOutTint : colour, glow, 0.0f);
    // The qualified name selects the base class's version, whatever CCampMenu itself may declare.
    m_pCamp->CCampBase::DrawFace(chr, off, y + 12, colour);
    SetFontSize(1, 0);
    g.DrawShortcutLabel(off + 4, y, chr, colour);
    const int32_t white = g.m_nTexWhite;
    // Current value and full scale of each bar. CP has no maximum in the record here, so it is
    // measured against 200: CP 100 counts as half.
    const uint32_t values[3][2] = {
        {p.m_dwHP, p.m_dwMaxHP}, {p.m_wEP, p.m_wMaxEP}, {p.m_wCP, kCpScale}};
    for (int i = 0; i < 3; ++i) {
        const int32_t gy = y + 19 + 10 * i;
        CYr6Calc::DrawTexRect(white, off + 34, gy, off + 34 + kGaugeWidth, gy + 2, 0.0f, 0.0f, 1.0f,
                              1.0f, alpha, 0, 0.0f);
        const int32_t width = camp_gauges::FilledWidth(kGaugeWidth, values[i][0], values[i][1]);
        if (width > 0) {
            const uint32_t(&c)[4] = camp_gauges::kCorners[i];
            CYr6Calc::DrawTexRectGradient(white, off + 34, gy, off + 34 + width, gy + 2, 0.0f, 0.0f,
                                          1.0f, 1.0f, alpha | c[0], alpha | c[1], alpha | c[2],
                                          alpha | c[3], 0, 0.0f);
        }
        const int32_t ly = y + 12 + 10 * i;
        CYr6Calc::DrawTexRect(m_pCamp->m_nCampTex, off + 34, ly, off + 66, ly + 16, 0.9375f,
                              kLabelRow * static_cast<float>(i + 1), 1.0f,
                              kLabelRow * static_cast<float>(i + 2), colour, 0, 0.0f);
    }
    char text[16];
    std::snprintf(text, sizeof(text), "%4u", p.m_dwHP);
    // Only the current value takes the status colour; the maximum beside it keeps the window
    // colour.
    g.DrawNumber(off + 54, y + 13, text, 0, CampStatusColour(kCampStatusHp, chr, colour), 0);
    std::snprintf(text, sizeof(text), "/%4u", p.m_dwMaxHP);
    g.DrawNumber(off + 74, y + 13, text, 0, colour, 0);
    std::snprintf(text, sizeof(text), "%4u", static_cast<unsigned>(p.m_wEP));
    g.DrawNumber(off + 54, y + 23, text, 0, CampStatusColour(kCampStatusEp, chr, colour), 0);
    std::snprintf(text, sizeof(text), "/%4u", static_cast<unsigned>(p.m_wMaxEP));
    g.DrawNumber(off + 74, y + 23, text, 0, colour, 0);
    std::snprintf(text, sizeof(text), "%3u", static_cast<unsigned>(p.m_wCP));
    g.DrawNumber(off + 84, y + 33, text, 0, CampStatusColour(kCampStatusCp, chr, colour), 0);
}
