/*
 * Places a message window beside its speaker and keeps it on the screen. PlaceNearSpeaker projects
 * the speaker's position to the screen, takes the side from m_nPosCode or has ChooseSide pick one,
 * and sets position, side flags, tail and zoom point. The balloon and face drawing read these, so
 * placing has to come first in a frame. ClampToScreen moves a window that sticks out and shortens
 * it only when moving is not enough.
 */
#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/menu/cmessagewindow.h"
#include "system/screen_view.h"

namespace {

constexpr float kHeadRaise = 1.8f;
constexpr float kAboveRaise = 2.2f;
constexpr int32_t kSideMargin = 14;
constexpr int32_t kOverhang = -8;
constexpr float kTailAnchor = 7.0f;
constexpr float kRisingOrigin = 42.0f;

// Codes whose balloon stands above the speaker (tail on its bottom edge).
bool IsAbove(int32_t code)
{
    return code == 1 || code == 2 || code == 5 || code == 9 || code == 10 || code == 11;
}

// The side a balloon takes for a speaker at screen (sx, sy): far left or
// right, left, right or centred, above when it fits there.
int32_t ChooseSide(float sx, float sy, int32_t outerHeight)
{
    // Here 3 means centred until the returns below turn it into a real code. With an outer height
    // of 90, a speaker at x 100 gets code 1 (above) at y 200, but code 3 (below) at y 50, since 50
    // is not over 58.
    int32_t side = 3;
    if (sx < 28.0f) {
        side = 7;
    } else if (sx > 452.0f) {
        side = 8;
    } else if (sx < 226.0f) {
        side = 1;
    } else if (sx > 254.0f) {
        side = 2;
    }
    if (sy > static_cast<float>(outerHeight - 32)) {
        return side == 3 ? 5 : side == 7 ? 9 : side == 8 ? 10 : side;
    }
    return side == 3 ? 6 : side == 1 ? 3 : side == 2 ? 4 : side;
}

// Raises *pos to `floor`, then keeps the span of *size from it at or below
// `high`, at or above `low`, and no longer than high - low.
void FitSpan(int32_t* pos, int32_t* size, int32_t floor, int32_t low, int32_t high)
{
    *pos = std::max(*pos, floor);
    // In a range of 0 to 480, start 400 and size 200 become 280 and 200, while size 500 becomes
    // start 0 and size 480.
    if (*pos + *size > high) {
        *pos = high - *size;
        if (*pos < low) {
            *pos = low;
            if (*pos + *size > high) {
                *size = high - low;
            }
        }
    }
}

} // namespace

void CMessageWindow::PlaceNearSpeaker(int32_t)
{
    if (m_ == nullptr || m_pWork == nullptr || m_pWork->m_pOwner == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    CMessageWork& mw = *m_pWork;
    const float viewport[4] = {0.0f, 0.0f, static_cast<float>(kScreenWidth),
                               static_cast<float>(kScreenHeight)};
    const stScreenView view = GetScreenView();
    auto project = [&](float raise) {
        const float* p = mw.m_pOwner->m_afPos;
        const CVector point(p[0], p[1], p[2] + raise, 1.0f);
        CVector out;
        WorldToScreen(out, point, viewport, &view.projection, &view.view, nullptr, 0);
        return out;
    };
    // Chosen once by the head's place and then kept for this text, so the balloon does not change
    // sides while the speaker moves.
    if (mw.m_nPosCode == 0) {
        const CVector head = project(kHeadRaise);
        mw.m_nPosCode = ChooseSide(head.x, head.y, w.m_nOuterHeight);
    }
    if (mw.m_nPosCode > 0) {
        const int32_t code = mw.m_nPosCode;
        const bool above = IsAbove(code);
        const CVector at = project(above ? kAboveRaise : 0.0f);
        const int32_t W = w.m_nOuterWidth;
        float left = at.x - static_cast<float>(W / 2);
        const float top = above ? at.y - static_cast<float>(w.m_nInnerHeight + 36) : at.y - 4.0f;
        uint16_t flags = static_cast<uint16_t>(mw.m_wFlags & ~(kMsgTailLeft | kMsgTailRight));
        switch (code) {
        case 1:
        case 3:
            // For at.x 300 and a width of 200 this asks for 128 to 328, mostly left of the
            // speaker; codes 2 and 4 would start at 272.
            left = at.x - static_cast<float>(W) + 28.0f;
            flags |= kMsgTailLeft;
            break;
        case 2:
        case 4:
            left = at.x - 28.0f;
            flags |= kMsgTailRight;
            break;
        case 5:
        case 6:
        case 8:
        case 10:
            flags |= kMsgTailLeft;
            break;
        case 7:
        case 9:
        case 11:
        case 12:
            flags |= kMsgTailRight;
            break;
        default:
            // Not a placement: centred below, the side flags kept.
            flags = mw.m_wFlags;
            break;
        }
        mw.m_wFlags = flags;
        SetPosition(left, top);
        mw.m_fTailX = at.x - kTailAnchor;
        mw.m_wTail = 0;
        if (mw.m_wFlags & kMsgBalloon) {
            const float originY = above ? at.y + kRisingOrigin : at.y;
            mw.m_wTail = above ? 2 : 1;
            // Both corners of the zoom rectangle are one point, so the balloon opens out of it.
            w.m_afZoom[0] = w.m_afZoom[2] = at.x;
            w.m_afZoom[1] = w.m_afZoom[3] = originY;
        }
    }
    // -1 fails both tests above in later calls, so the window is no longer moved from here until a
    // new layout resets the code.
    if (mw.m_bFollow == 0) {
        mw.m_nPosCode = -1;
    }
}

void CMessageWindow::ClampToScreen()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    const uint16_t tail = m_pWork != nullptr ? m_pWork->m_wTail : 0;
    // A window with a tail may touch the side edges; others keep 14 away.
    const int32_t margin = tail != 0 ? 0 : kSideMargin;
    int32_t x = w.m_nX;
    int32_t y = w.m_nY;
    FitSpan(&x, &w.m_nOuterWidth, margin, margin, kScreenWidth - margin);
    // Without a bottom tail the window may hang up to 8 pixels below the screen; with one it must
    // end at the edge.
    const int32_t m = (tail & 2) ? 0 : kOverhang;
    FitSpan(&y, &w.m_nOuterHeight, (tail & 1) ? 0 : kOverhang, m, kScreenHeight - m);
    w.m_nX = static_cast<int16_t>(x);
    w.m_nY = static_cast<int16_t>(y);
}
