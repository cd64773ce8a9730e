/*
 * Draws a debug display of the running effects, as labels either at their screen positions or in
 * columns, with the particle totals in the bottom right corner. DrawParticleInfo picks the works
 * and their places, InfoLabel builds the text and colours, and DrawLabel keeps the box on the
 * screen. Nothing in the effects is changed by it.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/menu/draw_text2d.h"
#include "system/cyr6calc.h"

namespace {

constexpr int32_t kLabelMode = 1; // labels at the works' screen positions
constexpr int32_t kListMode = 2;  // labels in columns
constexpr int kLabelHeight = 12;
// Glyphs count as half as wide as they are high, 6 pixels, so a label of 20 characters is 120 wide
// and just fills a list column.
constexpr int kGlyphWidth = kLabelHeight / 2;
constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 272;
constexpr float kOffScreenMargin = 80.0f;
// The last of 19 rows starts at 26 + 18 * 12 = 242 and ends at 254, just above the totals line at
// 260.
constexpr int kListRows = 19;
constexpr int kListColumnWidth = 120;
constexpr int kListLeft = 60;
constexpr int kListTop = 26;
constexpr uint16_t kRadiusAlways = 255;
constexpr uint8_t kPlacementAlwaysCalc = 2;
constexpr int16_t kManyParts = 63;
// Debug word bits: too many spheres or another overload, and the two
// heavier warnings.
constexpr int16_t kDebugOverload = 0x01 | 0x02;
constexpr int16_t kDebugSevere = 0x04 | 0x08;

constexpr uint32_t kBoxPlain = 0xAA336699u;
constexpr uint32_t kBoxPlacement = 0xAA339933u;
constexpr uint32_t kBoxIdle = 0xAA000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The totals box ends exactly at the screen corner: 332 + 148 = 480 and 260 + 12 = 272.
constexpr int kTotalsX = 332;
constexpr int kTotalsY = 260;
constexpr int kTotalsWidth = 148;

bool Ready(const EffData* def)
{
    return (def->m_wState & (EffData::kLoaded | EffData::kSubPending)) == EffData::kLoaded;
}

void DrawLabel(const EffInfoLabel& label, int x, int y)
{
    const int width = kGlyphWidth * static_cast<int>(std::strlen(label.m_szText));
    // The inner max keeps the upper limit from falling below 0 for a label wider than the screen,
    // since clamp needs ordered limits.
    x = std::clamp(x, 0, std::max(0, kScreenWidth - width));
    y = std::clamp(y, 0, kScreenHeight - kLabelHeight);
    CYr6Calc::FillRect2D(label.m_dwBox, x, y, width, kLabelHeight, 0.0f);
    DrawText2D(x, y, label.m_szText, kLabelHeight, label.m_dwText, 0, 1.0f);
}

} // namespace

EffInfoLabel CEffectMngr::InfoLabel(const CBattleEffect& work) const
{
    EffInfoLabel label{};
    const EffData* def = work.m_pDef;
    const bool placed = work.m_nPlacement != 0;
    // The star marks an effect that is always calculated, whether the placement, the definition's
    // flag or a radius of 255 asks for it.
    const bool always = (placed && work.m_nPlacement == kPlacementAlwaysCalc) ||
                        (def != nullptr && ((def->m_wFlags & EffData::kAlwaysCalc) != 0 ||
                                            def->m_wRadius == kRadiusAlways));
    const char marker = always ? '*' : ' ';
    const int index = CacheIndexOf(def);
    const char* name = index >= 0 ? m_aszCacheName[index] : "";
    // The part count is shown as 0 until the work has been calculated.
    const int parts = work.m_bCalculated != 0 ? work.m_nParts : 0;
    if (placed) {
        // Stays -1 when no entry points at this work, and is printed that way.
        int placement = -1;
        for (int i = 0; i < m_nEpsCount && m_pEps != nullptr; ++i) {
            if (m_pEps[i].m_pWork == &work) {
                placement = i;
                break;
            }
        }
        // The precision limits how much of the cache name is read, so a name that fills its whole
        // slot needs no terminator.
        std::snprintf(label.m_szText, sizeof(label.m_szText), "[%d]%c%.*s <%2d> ", placement,
                      marker, kCacheNameSize, name, parts);
    } else {
        std::snprintf(label.m_szText, sizeof(label.m_szText), "%c%.*s <%2d> ", marker,
                      kCacheNameSize, name, parts);
    }
    label.m_dwBox = placed ? kBoxPlacement : kBoxPlain;
    label.m_dwText = kWhite;
    // The checks run from mild to severe and each overrides the one before. A placement with 70
    // parts turns from green to red, and a severe debug bit then makes it red text on black.
    if (work.m_bCalculated == 0) {
        label.m_dwBox = kBoxIdle;
    }
    if ((work.m_nDebug & kDebugOverload) != 0 || parts > kManyParts) {
        label.m_dwBox = kRed;
    }
    if ((work.m_nDebug & kDebugSevere) != 0) {
        label.m_dwBox = kBlack;
        label.m_dwText = kRed;
    }
    return label;
}

void CEffectMngr::DrawParticleInfo(int32_t mode)
{
    if (mode != kLabelMode && mode != kListMode) {
        return;
    }
    const CWindow& window = g_pGlobal->m_Window;
    int shown = 0;
    for (const CBattleEffect& work : m_aWork) {
        // Works without a ready definition, without the kWaitParts flag or hidden ones get no
        // label and take up no list row.
        if (work.m_pDef == nullptr || !Ready(work.m_pDef) ||
            (work.m_wFlags & CBattleEffect::kWaitParts) == 0 ||
            (work.m_wFlags & CBattleEffect::kHidden) != 0) {
            continue;
        }
        const EffInfoLabel label = InfoLabel(work);
        const int width = kGlyphWidth * static_cast<int>(std::strlen(label.m_szText));
        if (mode == kListMode) {
            // Labels fill a column from top to bottom before the next begins: number 20, counted
            // from 0, lands in column 1, row 1, at x 180 and y 38.
            DrawLabel(label, kListColumnWidth * (shown / kListRows) + kListLeft,
                      kLabelHeight * (shown % kListRows) + kListTop);
            ++shown;
            continue;
        }
        // Screen-space definitions keep their position as the screen point.
        float x = work.m_vPos.x;
        float y = work.m_vPos.y;
        if ((work.m_pDef->m_wFlags & EffData::kAlwaysCalc) == 0) {
            CVector screen;
            CYr6Calc::ProjectToScreen(
                CVector(work.m_vPos.x, work.m_vPos.y, work.m_vPos.z, 1.0f), screen, nullptr);
            // The projected point is brought back to the 480 by 272 layout in which the labels are
            // placed.
            x = screen.x * window.m_invScaleX;
            y = screen.y * window.m_invScaleY;
        }
        // Only works that are not being calculated are dropped when more than 80 pixels off the
        // screen. A calculated one keeps its label at the edge, so its cost stays visible.
        if (work.m_bCalculated == 0 &&
            (x < -kOffScreenMargin || x > kScreenWidth + kOffScreenMargin ||
             y < -kOffScreenMargin || y > kScreenHeight + kOffScreenMargin)) {
            continue;
        }
        // Far points are pulled in before the cast; the label is clamped anyway.
        x = std::clamp(x, -kOffScreenMargin, kScreenWidth + kOffScreenMargin);
        y = std::clamp(y, -kOffScreenMargin, kScreenHeight + kOffScreenMargin);
        // Half the width and height are taken off to centre the label on the point.
        DrawLabel(label, static_cast<int>(x) - width / 2, static_cast<int>(y) - kLabelHeight / 2);
    }
    char totals[EffInfoLabel::kTextSize];
    std::snprintf(totals, sizeof(totals), "Particle:%4u, Draw:%4u", m_dwPartsUpdated,
                  m_dwPartsDrawn);
    CYr6Calc::FillRect2D(kWhite, kTotalsX, kTotalsY, kTotalsWidth, kLabelHeight, 0.0f);
    DrawText2D(kTotalsX, kTotalsY, totals, kLabelHeight, kBlack, 0, 1.0f);
}
