/*
 * Draws a scrolled and zoomed town picture with place labels and an animated marker, and reads the
 * pad while doing so. CollectLabels must run before Open, because Open centres the view on the
 * marker that CollectLabels stores. After that each Draw first updates the zoom, scroll and cancel
 * state, then draws the picture, the labels, the marker and the button hints from those fresh
 * values. The centre fields hold the view point asked for and the scroll fields the clamped one,
 * so the scroll is rebuilt from the centre on every update.
 */
#include "game/main/fieldmap/cworldmap.h"

#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/gu_state.h"
#include "system/cyr6calc.h"

// Indexed by the label type, so the row order must match the type numbers in the label table. Rows
// 2 and 5 give only a colour here, since DrawLabels swaps their alpha byte for m_fLabelAlpha.
const stWorldLabelStyle kWorldLabelStyles[kWorldLabelTypes] = {
    {0xFF68EBFFu, 0xFF000000u, 16.0f, false}, {0xFFFF8080u, 0xFF000000u, 14.0f, false},
    {0xFF000000u, 0u, 12.0f, true},           {0xFFFFC0C0u, 0xFF000000u, 12.0f, false},
    {0xFFFFFFFFu, 0xFF000000u, 12.0f, false}, {0xFF000000u, 0u, 12.0f, true},
    {0xFF401818u, 0u, 12.0f, false},
};

namespace {

constexpr float kHalfWidth = 240.0f;
constexpr float kHalfHeight = 136.0f;
constexpr float kPictureTexels = 512.0f;
// Middle of the 365 texel rows the view can reach: at zoom 1 the scroll limit is 182.5 - 136 =
// 46.5, so the lowest view ends at 182.5 + 46.5 + 136 = 365.
constexpr float kCentreYHalf = 182.5f;
constexpr float kZoomSpeed = 0.002f;
constexpr uint32_t kPadZoom = 0x8;
constexpr uint32_t kPadZoomClick = kPadMouseLeft;
constexpr uint32_t kPadCancel = 0x2;
constexpr uint32_t kPadCancelClick = kPadMouseRight;
constexpr uint32_t kMenuCancelWord = kMenuCancel | kMenuMouseCancel;
constexpr uint32_t kMarkerFrameMs = 100;
constexpr int32_t kStripEdges[] = {0, 128, 256, 384, 480};

float StepMs()
{
    return g_pGlobal->m_Clock.m_fStep;
}

// The view's left and top texel for the label and marker placement.
float ViewLeft(float scrollX, float zoom)
{
    // Doubling, truncating and halving cuts the scroll to a half-texel step, towards zero: 10.3
    // becomes 20, then 10.0, and at zoom 1 the left edge is 10.0 + 0.5 + 256 - 240 = 26.5.
    return static_cast<float>(static_cast<int>(2.0f * scrollX)) / 2.0f + 0.5f +
           CWorldMap::kPictureCentreX - kHalfWidth / zoom;
}

float ViewTop(float scrollY, float zoom)
{
    return static_cast<float>(static_cast<int>(2.0f * scrollY)) / 2.0f + 0.5f + kCentreYHalf -
           kHalfHeight / zoom;
}

} // namespace

float WorldLabelHeight(int type, float zoom)
{
    if (type < 0 || type >= kWorldLabelTypes) {
        return 0.0f;
    }
    return CYr6Calc::Lerp(0.8f, 1.0f, zoom - 1.0f) * kWorldLabelStyles[type].size;
}

float WorldScrollLimitX(float zoom)
{
    return CWorldMap::kPictureCentreX - kHalfWidth / zoom;
}

float WorldScrollLimitY(float zoom)
{
    return kCentreYHalf - kHalfHeight / zoom;
}

void CWorldMap::CollectLabels()
{
    CGlobal& g = *g_pGlobal;
    m_Labels = CollectWorldLabels(static_cast<const uint8_t*>(g.m_pTWorld), g.m_nTWorldBytes,
                                  static_cast<uint32_t>(g.m_SaveData.m_MapNo), [](uint16_t flag) {
                                      return g_pGlobal->m_SaveData.TestFlag(flag) != 0;
                                  });
    m_fMarkerX = m_Labels.markerX;
    m_fMarkerY = m_Labels.markerY;
}

void CWorldMap::Open(int32_t x, int32_t y, float fadeRate, int32_t keep)
{
    CGlobal& g = *g_pGlobal;
    stWindowLayout layout;
    layout.x = x;
    layout.y = y;
    layout.visibleLines = 1;
    layout.columns = 40;
    layout.lineCount = 1;
    SetLayout(layout);
    if (m_ != nullptr) {
        m_->m_fFadeSpeed = fadeRate;
    }
    g.AddWindow(this, 1, 0);
    CYr6Window::Open(0);
    SetWorkFlags(kWorkNeverDim);
    m_bKeep = keep;
    m_nPictureTex = -1;
    SetCentre(m_fMarkerX, m_fMarkerY);
    m_fZoom = 1.0f;
    m_fZoomPhase = 0.0f;
    m_nZoomDir = 0;
    BindLineBuffer(m_szLine, 1, sizeof(m_szLine));
    SetText(this, "%s", " ");
    UpdateZoom(0);
    m_nPictureTex = g.m_TexMgr.Load("visual/c_world.itp", 0, 0, 0, 0, 0);
    m_nState = kOpening;
}

void CWorldMap::SetCentre(float x, float y)
{
    if (x == 0.0f && y == 0.0f) {
        m_fScrollX = 0.0f;
        m_fScrollY = 0.0f;
    } else {
        m_fScrollX = x - kPictureCentreX;
        m_fScrollY = y - kPictureCentreY;
    }
    m_fCentreX = x;
    m_fCentreY = y;
}

// Anything that moves the scroll fields directly has to call this before the next UpdateZoom,
// which rebuilds the scroll from the centre and would otherwise undo the move.
void CWorldMap::SyncCentre()
{
    m_fCentreX = m_fScrollX + kPictureCentreX;
    m_fCentreY = m_fScrollY + kPictureCentreY;
}

void CWorldMap::SyncScroll()
{
    m_fScrollX = m_fCentreX - kPictureCentreX;
    m_fScrollY = m_fCentreY - kPictureCentreY;
}

void CWorldMap::UpdateZoom(int allow)
{
    const CPadState& pad = g_pGlobal->m_Pad;
    if ((allow != 0 && field_pad::Pressed(pad, kPadZoom)) ||
        field_pad::Pressed(pad, kPadZoomClick)) {
        // A press only flips the direction and the phase moves on from where it stands, so a press
        // halfway through an ease turns it back without a jump.
        m_nZoomDir ^= 1;
    }
    const float step = StepMs() * kZoomSpeed;
    m_fZoomPhase = std::clamp(m_fZoomPhase + (m_nZoomDir == 1 ? step : -step), 0.0f, 1.0f);
    m_fZoom = CYr6Calc::CosLerp(1.0f, 2.0f, m_fZoomPhase);
    // The clamp below touches only the scroll and leaves the centre alone, so zooming out and in
    // again returns to the same spot. A centre x of 400 gives scroll 144, cut to 16 at zoom 1 and
    // to 136 at zoom 2.
    SyncScroll();
    const float limitX = WorldScrollLimitX(m_fZoom);
    const float limitY = WorldScrollLimitY(m_fZoom);
    m_fScrollX = std::clamp(m_fScrollX, -limitX, limitX);
    m_fScrollY = std::clamp(m_fScrollY, -limitY, limitY);
}

void CWorldMap::UpdateInput()
{
    UpdateZoom(1);
    const CGlobal& g = *g_pGlobal;
    if (field_pad::Pressed(g.m_Pad, kPadCancel) || field_pad::Pressed(g.m_Pad, kPadCancelClick) ||
        (g.m_Pad.m_dwMenuWord & kMenuCancelWord) != 0) {
        m_nState = kLeft;
    }
}

void CWorldMap::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    const CWindowWork& w = *m_;
    UpdateInput();
    DrawPicture();
    if (m_nPictureTex >= 0 && m_bKeep == 0) {
        for (int i = 0; i < m_Labels.count; ++i) {
            DrawLabels(&m_Labels.labels[i]);
        }
    }
    if (m_fMarkerX != 0.0f || m_fMarkerY != 0.0f) {
        const float m =
            (m_fMarkerX - (m_fScrollX + kPictureCentreX - kHalfWidth / m_fZoom)) * m_fZoom;
        const float o =
            (m_fMarkerY - (m_fScrollY + kCentreYHalf - kHalfHeight / m_fZoom)) * m_fZoom;
        // Four frames of 100 ms lie side by side, 32 texels apart from 128; at 250 ms frame 2
        // covers 192 to 224. The sprite's lower middle sits one pixel above the marked point.
        const uint32_t frame = (g.m_Clock.m_dwTime / kMarkerFrameMs) % 4;
        CYr6Calc::DrawTexRectF(w.m_nFrameTex, m - 16.0f, o - 31.0f, m + 16.0f, o - 1.0f,
                               static_cast<float>(32 * frame + 128) / 256.0f, 0.50390625f,
                               static_cast<float>(32 * frame + 160) / 256.0f, 0.62109375f,
                               w.m_dwColour, 0, 0.0f);
    }
    CYr6Calc::DrawTexRectF(w.m_nFrameTex, 0.0f, 0.0f, 480.0f, 28.0f, 0.78125f, 0.90625f,
                           0.90234375f, 1.0f, w.m_dwColour, 0, 0.0f);
    if (g.CanUseRegionMap()) {
        g.DrawIconText(9, 190, 0, w.m_dwColour, "   Town Map");
    }
    g.DrawIconText(8, 280, 0, w.m_dwColour, "Scroll");
    g.DrawIconText(0, 370, 0, w.m_dwColour, "Zoom");
    g.DrawIconText(1, 432, 0, w.m_dwColour, "Back");
}

void CWorldMap::DrawPicture()
{
    if (m_ == nullptr) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    CWindow& window = g.m_Window;
    window.SetGuState(kGuBlendMode, 0, 0);
    window.SetGuState(kGuAlphaTest, 0, 0);
    window.SetGuState(kGuAddressing, 1, 0);
    float cx = 0.0f;
    float cy = 0.0f;
    // At zoom 1 a texel covers one pixel, so the scroll is cut to whole texels to keep the
    // point-filtered picture sharp; at other zooms the half-texel view of the labels is used,
    // which keeps picture and labels moving together.
    if (m_fZoom == 1.0f) {
        cx = static_cast<float>(static_cast<int>(m_fScrollX)) + kPictureCentreX;
        cy = static_cast<float>(static_cast<int>(m_fScrollY)) + 183.0f;
    } else {
        cx = ViewLeft(m_fScrollX, m_fZoom) + kHalfWidth / m_fZoom;
        cy = ViewTop(m_fScrollY, m_fZoom) + kHalfHeight / m_fZoom;
    }
    window.SetGuState(kGuFilter, kGuFilterPoint, 0);
    window.SetGuState(kGuSceneLayer, 1, 0);
    const float u0 = (cx - kHalfWidth / m_fZoom) / kPictureTexels;
    const float u1 = (cx + kHalfWidth / m_fZoom) / kPictureTexels;
    const float v0 = (cy - kHalfHeight / m_fZoom) / kPictureTexels;
    const float v1 = (cy + kHalfHeight / m_fZoom) / kPictureTexels;
    for (int i = 0; i + 1 < static_cast<int>(std::size(kStripEdges)); ++i) {
        const float x0 = static_cast<float>(kStripEdges[i]);
        const float x1 = static_cast<float>(kStripEdges[i + 1]);
        // Both edges of a strip come from the same formula, so neighbours meet at one texel
        // column. At zoom 1 and scroll 0 the view runs from texel 16 to 496, and x 128 falls on
        // texel 16 + 128 = 144.
        const float su0 = u0 + (u1 - u0) * x0 / 480.0f;
        const float su1 = u0 + (u1 - u0) * x1 / 480.0f;
        CYr6Calc::DrawTexRectF(m_nPictureTex, x0, 0.0f, x1, 272.0f, su0, v0, su1, v1,
                               m_->m_dwColour, 0, 0.0f);
    }
    window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    window.SetGuState(kGuSceneLayer, 0, 0);
}

void CWorldMap::DrawLabels(const stWorldLabel* label)
{
    if (label == nullptr || m_ == nullptr || label->town == 0 || label->type >= kWorldLabelTypes) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    // Tested at each draw, so a label appears as soon as its flag is set, while the marker stays
    // as CollectLabels found it.
    if (label->flag != 0 && g.m_SaveData.TestFlag(label->flag) == 0) {
        return;
    }
    const stWorldLabelStyle& style = kWorldLabelStyles[label->type];
    uint32_t text = style.text;
    if (style.alphaFromLabel) {
        text = (static_cast<uint32_t>(std::clamp(m_fLabelAlpha, 0.0f, 255.0f)) << 24) |
               (text & 0x00FFFFFFu);
    }
    if (((m_->m_dwColour >> 24) & (text >> 24)) == 0) {
        return;
    }
    const char* name = g.m_ItemProc.GetTownName(label->town);
    if (name == nullptr) {
        return;
    }
    const float s = WorldLabelHeight(label->type, m_fZoom);
    // Each byte of the name counts as half a glyph height wide, so 10 bytes at height 16 make 80
    // pixels and the text starts 40 left of its place.
    const float w = static_cast<float>(std::strlen(name)) * s / 2.0f;
    const float t =
        (static_cast<float>(label->x) - ViewLeft(m_fScrollX, m_fZoom)) * m_fZoom - w / 2.0f;
    if (t + w + 1.0f < 0.0f || t - 1.0f >= 480.0f) {
        return;
    }
    const float a =
        (static_cast<float>(label->y + label->yOffset) - ViewTop(m_fScrollY, m_fZoom)) * m_fZoom -
        s / 2.0f;
    if (a + s + 1.0f < 0.0f || a - 1.0f >= 272.0f) {
        return;
    }
    const float scale = s / 16.0f;
    auto put = [&](float x, float y, uint32_t colour) {
        const int ix = static_cast<int>(x);
        const int iy = static_cast<int>(y);
        g.DrawTextShadow(ix, iy, name, ix, iy, ix + static_cast<int>(w), iy + static_cast<int>(s),
                         colour, 0.0f, 1.0f, 0, scale);
    };
    if (style.outline != 0) {
        put(t - 1.0f, a - 1.0f, style.outline);
        put(t + 1.0f, a - 1.0f, style.outline);
        put(t - 1.0f, a + 1.0f, style.outline);
        put(t + 1.0f, a + 1.0f, style.outline);
    }
    put(t, a, text);
}

// Clearing the handle makes a second call do nothing. With m_bKeep set the texture and its handle
// are left alone, even by Destroy.
void CWorldMap::ReleasePicture()
{
    if (m_bKeep == 0 && m_nPictureTex >= 0) {
        g_pGlobal->m_TexMgr.Release(m_nPictureTex, 0);
        m_nPictureTex = -1;
    }
}

void CWorldMap::Destroy()
{
    ReleasePicture();
    CYr6Window::Destroy();
}
