/*
 * Draws the status panel of one party entry from live save data. Draw checks the pointers, paints
 * the plate and face and then calls DrawText, which has no checks of its own and relies on those.
 * Both look the member up again through m_nEntry and take position and colour from the window
 * work, so the whole panel moves and fades together. DrawText works from back to front: dark
 * tracks, coloured gauges, labels, then numbers.
 */
#include "game/main/camp/ccampministatuswindow.h"

#include <cstdio>

#include "game/main/camp/camp_gauges.h"
#include "game/main/camp/camp_status_colour.h"
#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"

namespace {

constexpr uint32_t kConditionTint = 0xFFAA3333;
constexpr uint32_t kConditionBit = 0x80000000u;
constexpr int32_t kGaugeWidth = 80;
constexpr int32_t kGaugeHeight = 3;
// CP is measured against a fixed 200: 100 CP gives a ratio of 0.5.
constexpr float kCpScale = 200.0f;
constexpr int32_t kNumberSize = 0;

// Rows of the labels in the camp sheet's right column: level, HP, EP, CP,
// experience.
constexpr float kLabelU0 = 0.9375f;
constexpr float kLabelU1 = 1.0f;
constexpr float kLabelRow = 0.03125f;

// The width is cut to whole pixels, so a ratio of 0.5 fills 40 of 80. The alpha is ORed into the
// four corner colours, which lets the gauge fade with the window.
void DrawGauge(int32_t tex, int32_t x, int32_t y, float ratio, uint32_t alpha,
               const uint32_t (&c)[4])
{
    const auto width = static_cast<int32_t>(static_cast<float>(kGaugeWidth) * ratio);
    CYr6Calc::DrawTexRectGradient(tex, x, y, x + width, y + kGaugeHeight, 0.0f, 0.0f, 1.0f, 1.0f,
                                  alpha | c[0], alpha | c[1], alpha | c[2], alpha | c[3], 0, 0.0f);
}

} // namespace

// Serves EP as well as HP.
float CCampMiniStatusWindow::HpRatio(uint32_t hp, uint32_t maxHp)
{
    if (maxHp == 0) {
        return 0.0f;
    }
    return static_cast<float>(hp) / static_cast<float>(maxHp);
}

// Measures progress inside the current level: 150 with levels at 100 and 300 gives 50 / 200 =
// 0.25. With 1500, 1000 and a next value of 0 the span wraps to 4294966296, and 500 over that is
// almost 0.
float CCampMiniStatusWindow::ExpRatio(uint32_t exp, uint32_t levelExp, uint32_t nextExp)
{
    const uint32_t span = nextExp - levelExp;
    if (span == 0) {
        return 0.0f;
    }
    return static_cast<float>(exp - levelExp) / static_cast<float>(span);
}

void CCampMiniStatusWindow::Draw()
{
    if (m_bShown == 0 || m_ == nullptr || m_pCamp == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const int32_t x = m_->m_nX;
    const int32_t y = m_->m_nY;
    const uint32_t colour = m_->m_dwColour;
    const uint16_t chrId = m_pCamp->GetChrIdAt(m_nEntry);
    const PartyParameter& p = *m_pGlobal->m_SaveData.GetPartyParameter(chrId);
    // The AND keeps the alpha byte and lowers the colour channels: 0x80FFFFFF becomes 0x80AA3333,
    // so a tinted plate still fades.
    const uint32_t plate = (p.m_dwValueB & kConditionBit) != 0 ? colour & kConditionTint : colour;
    CYr6Calc::DrawTexRect(m_pCamp->m_nCampTex, x, y - 122, x + 90, y + 74, 0.8203125f, 0.53125f,
                          0.99609375f, 0.9140625f, plate, 0, 0.0f);
    m_pCamp->DrawFace(m_nEntry, x - 20, y - 135, colour);
    DrawText(x + 16, y + 16);
    DrawTitle("");
}

void CCampMiniStatusWindow::DrawText(int32_t, int32_t)
{
    CGlobal& g = *m_pGlobal;
    const int32_t x = m_->m_nX;
    const int32_t y = m_->m_nY;
    const uint32_t colour = m_->m_dwColour;
    const uint32_t alpha = colour & 0xFF000000u;
    const uint16_t chrId = m_pCamp->GetChrIdAt(m_nEntry);
    const PartyParameter& p = *g.m_SaveData.GetPartyParameter(chrId);
    const int32_t white = g.m_nTexWhite;
    // Four tracks 3 pixels high and 12 apart, at y + 24, 36, 48 and 60. The colour is alpha alone,
    // which is black, and the gauges are drawn over them at the same places.
    for (int i = 0; i < 4; ++i) {
        CYr6Calc::DrawTexRect(white, x + 4, y + 24 + 12 * i, x + 4 + kGaugeWidth, y + 27 + 12 * i,
                              0.0f, 0.0f, 1.0f, 1.0f, alpha, 0, 0.0f);
    }
    const auto level = static_cast<int32_t>(p.m_wLevel);
    // The order, HP, EP, CP, experience, must match the corner colours in camp_gauges::kCorners.
    const float ratios[4] = {
        HpRatio(p.m_dwHP, p.m_dwMaxHP),
        HpRatio(p.m_wEP, p.m_wMaxEP),
        static_cast<float>(p.m_wCP) / kCpScale,
        ExpRatio(static_cast<uint32_t>(p.m_nExp),
                 static_cast<uint32_t>(CGlobal::GetLevelExp(level)),
                 static_cast<uint32_t>(CGlobal::GetLevelExp(level + 1))),
    };
    for (int i = 0; i < 4; ++i) {
        DrawGauge(white, x + 4, y + 24 + 12 * i, ratios[i], alpha, camp_gauges::kCorners[i]);
    }
    SetFontSize(1, 0);
    g.DrawShortcutLabel(x + 6, y - 6, chrId, colour);
    const int32_t tex = m_pCamp->m_nCampTex;
    CYr6Calc::DrawTexRect(tex, x + 42, y + 6, x + 74, y + 22, kLabelU0, 0.0f, kLabelU1, kLabelRow,
                          colour, 0, 0.0f);
    // Starts at 1 because the level label, sheet row 0, stands in another column above. Row 1
    // lands at y + 18 and uses v from 0.03125 to 0.0625.
    for (int i = 1; i < 5; ++i) {
        const int32_t ly = y + 6 + 12 * i;
        CYr6Calc::DrawTexRect(tex, x + 8, ly, x + 40, ly + 16, kLabelU0,
                              kLabelRow * static_cast<float>(i), kLabelU1,
                              kLabelRow * static_cast<float>(i + 1), colour, 0, 0.0f);
    }
    // The longest text is a slash and ten digits, 12 bytes with the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%3d", level);
    g.DrawNumber(x + 66, y + 8, text, kNumberSize, colour, 0);
    std::snprintf(text, sizeof(text), "%4u", p.m_dwHP);
    // Current HP, EP and CP take a colour that depends on the member's state; the maxima keep the
    // window's colour.
    g.DrawNumber(x + 36, y + 20, text, kNumberSize, CampStatusColour(kCampStatusHp, chrId, colour),
                 0);
    std::snprintf(text, sizeof(text), "/%4u", p.m_dwMaxHP);
    g.DrawNumber(x + 56, y + 20, text, kNumberSize, colour, 0);
    std::snprintf(text, sizeof(text), "%4u", static_cast<unsigned>(p.m_wEP));
    g.DrawNumber(x + 36, y + 32, text, kNumberSize, CampStatusColour(kCampStatusEp, chrId, colour),
                 0);
    std::snprintf(text, sizeof(text), "/%4u", static_cast<unsigned>(p.m_wMaxEP));
    g.DrawNumber(x + 56, y + 32, text, kNumberSize, colour, 0);
    std::snprintf(text, sizeof(text), "%3u", static_cast<unsigned>(p.m_wCP));
    g.DrawNumber(x + 66, y + 44, text, kNumberSize, CampStatusColour(kCampStatusCp, chrId, colour),
                 0);
}
