/*
 * Keeps a window beside the party leader, or turns it into a one-line name label. Draw recomputes
 * the position from the current screen view before handing over to CYr6Window, so the window
 * follows both leader and camera. ShowLabel sizes the window, fills in its text, lists it and
 * opens it, in that order, since centring needs the finished width. Update then jumps straight
 * between hidden and shown without fade steps.
 */
#include "game/main/menu/cpositionwindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr float kScreenW = 480.0f;
constexpr float kScreenH = 272.0f;
// The point projected lies this far at most from the leader towards the
// origin, at this height.
constexpr float kMaxPull = 20.0f;
constexpr float kHeight = 2.0f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr int32_t kLabelCentreX = 240;

} // namespace

void CPositionWindow::Update()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    if (!(w.m_wFlags & kWorkOpen)) {
        w.m_fAlpha = 255.0f;
        w.m_wFlags |= kWorkOpen;
        w.m_dwColour = 0xFFFFFFFF;
        w.m_fFade = w.m_fAlpha / 256.0f;
    } else if (w.m_wFlags & kWorkClosing) {
        // Assigned rather than ORed, so the open and closing state does not linger beside
        // kWorkClosed.
        w.m_wFlags = kWorkClosed;
        w.m_fAlpha = 0.0f;
        w.m_dwColour = 0x00FFFFFF;
        w.m_fFade = 0.0f;
    }
}

void CPositionWindow::Draw()
{
    PlaceNearChr(GetScreenView());
    CYr6Window::Draw();
}

void CPositionWindow::PlaceNearChr(const stScreenView& view)
{
    if (m_ == nullptr) {
        return;
    }
    if (m_pSaveData == nullptr || m_pSaveData->m_ChrWork == nullptr ||
        m_pSaveData->m_ChrWorkNum < 1) {
        static bool s_reported = false;
        DebugPrintOnce(s_reported,
                       "CPositionWindow::PlaceNearChr: no character works, the window stays\n");
        return;
    }
    const CVector p = m_pSaveData->m_ChrWork[0].Position();
    const CVector origin;
    const float theta = AngleDegTo(origin, p) * kDegToRad;
    // The cap by Length(p) keeps the point from passing the origin: a leader 50 away is pulled 20
    // towards it, a leader 12 away is pulled 12 and lands on it.
    const float d = std::min(Length(p), kMaxPull);
    const CVector q(p.x - std::sin(theta) * d, p.y - std::cos(theta) * d, kHeight);
    const float rect[4] = {0.0f, 0.0f, kScreenW, kScreenH};
    CVector screen;
    WorldToScreen(screen, q, rect, &view.projection, &view.view, nullptr, 0);
    // A NaN would pass through std::clamp, and converting it to int16_t is undefined, so the
    // window keeps its last position.
    if (std::isnan(screen.x) || std::isnan(screen.y)) {
        return;
    }
    CWindowWork& w = *m_;
    const float width = static_cast<float>(w.m_nOuterWidth);
    const float height = static_cast<float>(w.m_nOuterHeight);
    // The inner max keeps the upper bound from dropping below 0, which std::clamp does not allow;
    // a window wider than the screen sits at 0. With width 100, a leader at x 470 gives 420,
    // clamped to 380.
    const float x = std::clamp(screen.x - width / 2.0f, 0.0f, std::max(kScreenW - width, 0.0f));
    const float y = std::clamp(screen.y, 0.0f, std::max(kScreenH - height, 0.0f));
    w.m_nX = static_cast<int16_t>(x);
    w.m_nY = static_cast<int16_t>(y);
}

void CPositionWindow::ShowLabel(int16_t marker, const char* name)
{
    if (name == nullptr || !EnsureWork()) {
        return;
    }
    if (m_pGlobal != nullptr && m_pGlobal->IsWindowListed(this)) {
        return;
    }
    const size_t length = std::strlen(name);
    m_->m_nTallLines = 0;
    SetWindowByChars(0, 0, static_cast<int32_t>(length), 1);
    // The extra byte is the terminator.
    if (length + 1 > static_cast<size_t>(INT16_MAX) ||
        !AllocLineBuffer(1, static_cast<uint16_t>(length + 1))) {
        DebugPrint("CPositionWindow::ShowLabel: no free shared buffer holds a name of %zu bytes\n",
                   length);
        return;
    }
    // The name goes through "%s" so that a percent sign in it is not read as a format.
    SetText(this, "%s", name);
    CWindowWork& w = *m_;
    w.m_nX = static_cast<int16_t>(kLabelCentreX - w.m_nOuterWidth / 2);
    w.m_nY = 0;
    w.m_dwColour = 0xFFFFFFFF;
    m_nMarker = marker;
    if (m_pGlobal != nullptr) {
        m_pGlobal->AddWindow(this, 1, 0);
    }
    Open(0);
}
