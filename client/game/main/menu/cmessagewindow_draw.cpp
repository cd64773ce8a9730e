/*
 * Draws one frame of a message window: frame or balloon, face, speaker name, text and wait marker.
 * DrawMessage runs the sequence and calls DrawableOrLeave first, because the later steps use m_,
 * m_pWork and m_pGlobal. A face widens the shared CWindowWork for part of the frame, so the order
 * of drawing and undoing matters. DrawBalloon builds its triangles in the command buffer from the
 * tail bits and zoom rectangle that the placement left, and asks TailOffset where the tail goes.
 */
#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/window_quad.h"
#include "system/sintable.h"

namespace {

constexpr int32_t kGuMessageLayer = 33;
constexpr int32_t kGuAlphaTestKind = 3;
constexpr int32_t kMessageAlphaRef = 8;
constexpr int32_t kFaceWidth = 84;
constexpr int32_t kFaceColumns = 11;
constexpr int32_t kStyleMessage = 10;
constexpr int32_t kNameColour = 1;
constexpr float kNameScale = 0.875f;
constexpr float kHalfPi = 1.5707964f;

// Three bands of five quads at six vertices each give 90; the name plate adds three quads, 18
// more. DrawBalloon allocates by these counts, so they must match its PutQuad calls.
constexpr int32_t kBalloonVertices = 90;
constexpr int32_t kNamedBalloonVertices = 108;
constexpr int32_t kDrawSpace = 2176;
constexpr int32_t kCorner = 21;
constexpr int32_t kSlotWidth = 32;
constexpr int32_t kBandHeight = 30;
constexpr int32_t kTriangleList = 0;

struct stBand {
    float v0;
    float v1;
};
// The outer strips are 30 texels high, equal to kBandHeight, so only the middle one stretches with
// the window's height.
constexpr stBand kBands[3] = {{6, 36}, {48, 80}, {92, 122}};

// A balloon patch with texture coordinates in texels of a 256-wide sheet,
// scaled by r to the sheet's own width.
stVertexUVCS* PutQuad(stVertexUVCS* out, int32_t x0, int32_t y0, int32_t x1, int32_t y1, float u0,
                      float v0, float u1, float v1, float r, uint32_t colour)
{
    return PutWindowQuad(out, x0, y0, x1, y1, u0 * r, v0 * r, u1 * r, v1 * r, colour);
}

} // namespace

// False means that nothing may be drawn this frame. A closed window also lets go of its reveal and
// page pointers and is removed from m_pGlobal here, so the caller must return at once.
bool CMessageWindow::DrawableOrLeave()
{
    if (m_ == nullptr || m_pWork == nullptr || m_pGlobal == nullptr) {
        return false;
    }
    if (m_->m_wFlags & kWorkClosed) {
        m_pReveal = nullptr;
        m_pPage = nullptr;
        m_pGlobal->RemoveWindow(this);
        return false;
    }
    return true;
}

void CMessageWindow::DrawMessage()
{
    if (!DrawableOrLeave()) {
        return;
    }
    CWindowWork& w = *m_;
    CMessageWork& mw = *m_pWork;
    const bool face = mw.m_nFace != -1;
    // Makes room for the face: 84 wider and moved 42 to the left, so the window stays centred. A
    // window at x 100 and 200 wide becomes 58 and 284 before the clamp.
    if (face) {
        w.m_nX = static_cast<int16_t>(w.m_nX - kFaceWidth / 2);
        w.m_nColumns = static_cast<int16_t>(w.m_nColumns + kFaceColumns);
        w.m_nInnerWidth = static_cast<int16_t>(w.m_nInnerWidth + kFaceWidth);
        w.m_nOuterWidth += kFaceWidth;
        ClampToScreen();
    }
    // Comes after the widening, because PlaceNearSpeaker works from the outer width, face
    // included.
    if (mw.m_wFlags & kMsgBalloon) {
        PlaceNearSpeaker(0);
    }
    CWindow& window = m_pGlobal->m_Window;
    window.SetGuState(kGuMessageLayer, 1, 0);
    window.SetGuState(kGuAlphaTestKind, 1, kMessageAlphaRef);
    if (!Mode2(kMode2Plain)) {
        DrawWindowFrame();
    }
    // Must run before the widths are taken back: DrawFace measures a right-hand face from the
    // widened outer width.
    UpdateFace();
    if (face) {
        w.m_nInnerWidth = static_cast<int16_t>(w.m_nInnerWidth - kFaceWidth);
        w.m_nOuterWidth -= kFaceWidth;
    }
    window.SetGuState(kGuMessageLayer, 0, 0);

    // A face on the left pushes the text by its 84 pixels, from 16 to 100. With kMsgTailRight the
    // face stands on the right and the text keeps the plain margin.
    const int32_t textX = (face && !(mw.m_wFlags & kMsgTailRight)) ? w.m_nX + 100 : w.m_nX + 16;
    if (mw.m_szName[0] != '\0') {
        const uint32_t colour = (w.m_dwColour & 0xFF000000) | (TextColour(kNameColour) & 0xFFFFFF);
        const int32_t nameY = w.m_nY + w.m_nTitleMargin + 22;
        m_pGlobal->DrawTextShadow(textX, nameY, mw.m_szName, textX, nameY, kScreenWidth,
                                  kScreenHeight, colour, 0.0f, 1.0f, 1, kNameScale);
    }
    // The name plate moves the text down by 16, the same height that LayoutInto adds for it.
    RenderText(textX, w.m_nY + ((mw.m_wFlags & kMsgNamePlate) ? 36 : 20), 0, 1.0f, 0, 0, 1);
    if (mw.m_wFlags & kMsgWaiting) {
        DrawWaitMarker();
    }
    // Given back last, since the text and the marker above still start from the shifted m_nX.
    if (face) {
        w.m_nX = static_cast<int16_t>(w.m_nX + kFaceWidth / 2);
        w.m_nColumns = static_cast<int16_t>(w.m_nColumns - kFaceColumns);
    }
}

void CMessageWindow::DrawWindowFrame()
{
    if (m_ == nullptr || m_pWork == nullptr) {
        return;
    }
    SetDrawTexture(m_pWork->m_nFrameTex);
    DrawBalloon(static_cast<float>(m_->m_nX), static_cast<float>(m_->m_nY), m_->m_nColumns + 4,
                m_->m_nVisibleLines, 0);
}

// Gives the tail slot's left edge, counted from x + 21. In a balloon with kMsgTailLeft the slot
// ends at m_fTailX, otherwise it starts 14 to the right of it. For m_fTailX 200 and x 100 the
// difference is 79: the left case gives 47, a slot from 168 to 200, and the other gives 93, a slot
// starting at 214.
int32_t CMessageWindow::TailOffset(float x) const
{
    if (m_ == nullptr || m_pWork == nullptr) {
        return 0;
    }
    const CWindowWork& w = *m_;
    const CMessageWork& mw = *m_pWork;
    if ((mw.m_wFlags & kMsgBalloon) == 0) {
        return (w.m_nInnerWidth - 14) / 2 - 14;
    }
    int32_t e = static_cast<int32_t>(mw.m_fTailX - x - static_cast<float>(kCorner));
    e += (mw.m_wFlags & kMsgTailLeft) ? -kSlotWidth : 14;
    // The inner max keeps the upper bound from falling below 0, since std::clamp needs its bounds
    // in order.
    return std::clamp(e, 0, std::max(0, w.m_nInnerWidth - 44));
}

// widthCode is only a test: DrawWindowFrame passes the columns plus 4, so a window under 4 columns
// draws nothing. The drawn size comes from m_nOuterWidth and m_nOuterHeight.
void CMessageWindow::DrawBalloon(float fx, float fy, int32_t widthCode, int32_t, int32_t)
{
    if (widthCode - 8 < 0 || m_ == nullptr || m_pWork == nullptr || m_pGlobal == nullptr ||
        m_->m_nDrawTex < 0) {
        return;
    }
    const CWindowWork& w = *m_;
    const CMessageWork& mw = *m_pWork;
    const float t = (w.m_wFlags & kWorkZoom) ? w.m_fFade : 1.0f;
    const auto x = static_cast<int32_t>(fx);
    const auto y = static_cast<int32_t>(fy);
    const int32_t width = w.m_nOuterWidth;
    const int32_t height = w.m_nOuterHeight;

    const int32_t e = TailOffset(fx);
    const uint16_t tail = Mode2(kMode2NoTail) ? 0 : mw.m_wTail;
    const bool plate = (mw.m_wFlags & kMsgNamePlate) != 0;
    const int32_t count = plate ? kNamedBalloonVertices : kBalloonVertices;

    CWindow& window = m_pGlobal->m_Window;
    if (window.HasDrawSpace(kDrawSpace) == 0) {
        return;
    }
    auto* vertices = static_cast<stVertexUVCS*>(
        window.AllocCmdData(count * static_cast<int32_t>(sizeof(stVertexUVCS))));
    if (vertices == nullptr) {
        return;
    }
    const float r = static_cast<float>(m_pGlobal->m_TexMgr.GetWidth(w.m_nDrawTex)) / 256.0f;
    const uint32_t colour = w.m_dwColour;
    const int32_t slotLeft = x + kCorner + e;
    const int32_t xs[6] = {x,           x + kCorner, slotLeft, slotLeft + kSlotWidth,
                           x + width - kCorner, x + width};
    const int32_t ys[4] = {y, y + kBandHeight, y + height - kBandHeight, y + height};
    const float tailU0 = (mw.m_wFlags & kMsgTailLeft) ? 64.0f : 32.0f;
    stVertexUVCS* out = vertices;
    for (int band = 0; band < 3; ++band) {
        const int32_t y0 = ys[band];
        const int32_t y1 = ys[band + 1];
        const float v0 = kBands[band].v0;
        const float v1 = kBands[band].v1;
        // Bit 1 puts the tail into the top band, bit 2 into the bottom one.
        const bool tailHere = (band == 0 && (tail & 1)) || (band == 2 && (tail & 2));
        out = PutQuad(out, xs[0], y0, xs[1], y1, 0, v0, 21, v1, r, colour);
        if (tailHere) {
            out = PutQuad(out, xs[2], y0, xs[3], y1, tailU0, v0, tailU0 + 32, v1, r, colour);
        } else {
            // Without a tail, u stays at 32 from edge to edge, so one texel column is stretched
            // across the slot.
            out = PutQuad(out, xs[2], y0, xs[3], y1, 32, v0, 32, v1, r, colour);
        }
        out = PutQuad(out, xs[4], y0, xs[5], y1, 107, v0, 128, v1, r, colour);
        out = PutQuad(out, xs[1], y0, xs[2], y1, 32, v0, 32, v1, r, colour);
        out = PutQuad(out, xs[3], y0, xs[4], y1, 96, v0, 96, v1, r, colour);
    }
    if (plate) {
        const int32_t top = y + 4;
        const int32_t bottom = y + 36;
        const int32_t split0 = x + 37;
        const int32_t split1 = x + width / 2;
        const int32_t end = x + width - 16;
        out = PutQuad(out, x, top, split0, bottom, 0, 128, 32, 160, r, colour);
        out = PutQuad(out, split0, top, split1, bottom, 32, 128, 47, 160, r, colour);
        out = PutQuad(out, split1, top, end, bottom, 32, 128, 47, 160, r, colour);
        // The strip fades out to the right.
        for (int i : {1, 3, 4}) {
            out[i - 6].r = out[i - 6].g = out[i - 6].b = 0xFF;
            out[i - 6].a = 0;
        }
    }

    // The opening zoom follows a quarter sine. At t 0.5, s is about 0.707, which puts a vertex
    // with zoom point 200 and final place 300 near 270. Without a tail, or with t above 0.99, the
    // vertices keep their final places.
    float s = TableSin(t * kHalfPi);
    if (t > 0.99f || tail == 0) {
        s = 1.0f;
    }
    if (s != 1.0f) {
        const float right = static_cast<float>(x + width);
        const float bottom = static_cast<float>(y + w.m_nInnerHeight + 28);
        for (int32_t i = 0; i < count; ++i) {
            stVertexUVCS& v = vertices[i];
            // The vertex's relative place inside the window picks the matching point of the zoom
            // rectangle, where it starts at s 0.
            const float mx =
                Lerp(w.m_afZoom[0], w.m_afZoom[2], InvLerp(static_cast<float>(x), right, v.x));
            const float my =
                Lerp(w.m_afZoom[1], w.m_afZoom[3], InvLerp(static_cast<float>(y), bottom, v.y));
            v.x = static_cast<int16_t>(Lerp(mx, static_cast<float>(v.x), s));
            v.y = static_cast<int16_t>(Lerp(my, static_cast<float>(v.y), s));
        }
    }
    m_pGlobal->m_TexMgr.DrawVertices(w.m_nDrawTex, vertices, count / 3, 0, kTriangleList, 1);
}

void CMessageWindow::DrawWaitMarker()
{
    if (m_ == nullptr || m_pWork == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const CMessageWork& mw = *m_pWork;
    if (mw.m_wFlags & (kMsgNoMarker | kMsgAuto)) {
        return;
    }
    const bool face = mw.m_nFace != -1;
    float px = 0.0f;
    float py = 0.0f;
    if (w.m_bStyle == kStyleMessage) {
        px = static_cast<float>(w.m_nX + 441);
        py = static_cast<float>(w.m_nY + 79);
    } else if (Mode2(kMode2Plain)) {
        const int32_t faceShift = (face && !(mw.m_wFlags & kMsgTailRight)) ? kFaceWidth : 0;
        px = static_cast<float>(w.m_nX + mw.m_nEndX + 17 + faceShift);
        py = static_cast<float>(w.m_nY + mw.m_nEndY + 23);
    } else {
        // DrawMessage has already taken the face off m_nOuterWidth while m_nX is still shifted, so
        // the face width is added again to find the middle.
        const int32_t width = w.m_nOuterWidth + (face ? kFaceWidth : 0);
        px = static_cast<float>(w.m_nX + width / 2 - 8);
        py = static_cast<float>(w.m_nY + w.m_nOuterHeight - 24);
    }
    DrawCursorAt(px, py);
}
