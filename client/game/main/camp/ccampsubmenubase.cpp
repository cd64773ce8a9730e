/*
 * Runs a column of picture entries as a small state machine on the window's work flags: shown,
 * open, closing, closed. A derived menu points m_pIcons at its array, sets the line count and
 * places each entry; Update then moves and fades them by the clock step, and Draw paints with the
 * positions and alphas Update left. Each entry has one timer, m_fTimer, that serves the rise, the
 * sideways slide and the fade-out in turn, so a change of phase has to restart it.
 */
#include "game/main/camp/ccampsubmenubase.h"

#include <algorithm>

#include "game/main/camp/ccampbase.h"
#include "game/main/cglobal.h"

namespace {

constexpr float kFullAlpha = 255.0f;
constexpr uint32_t kEnabledColour = 0xFFFFFF;
constexpr uint32_t kRefusedColour = 0x666666;
constexpr uint32_t kCursorGlow = 0x305030;
// An entry counts as enabled when at least one of its value's top four bits is set.
constexpr uint32_t kEnabledBits = 0xF0000000;

float Progress(float timer, float length)
{
    return std::min(timer / length, 1.0f);
}

} // namespace

int CCampSubMenuBase::IconCount() const
{
    // The line count must not exceed the derived menu's array. Without a work block or an array,
    // or with a negative count, the answer is 0 and the loops over the entries do nothing.
    return m_ != nullptr && m_pIcons != nullptr ? std::max<int>(m_->m_nLineCount, 0) : 0;
}

void CCampSubMenuBase::PlaceIcon(int i, uint16_t cell, float rise)
{
    const auto x = static_cast<float>(m_->m_nX);
    const auto y = static_cast<float>(m_->m_nY + kEntryHeight * i);
    CMenuIcon& icon = m_pIcons[i];
    icon.m_wCell = cell;
    icon.m_fTimer2 = kSlideMs * static_cast<float>(i);
    icon.m_fTimer = 0.0f;
    icon.m_nAlpha = 0;
    icon.m_fX = x;
    icon.m_fY = y + rise;
    icon.m_fSlideStartX = x;
    icon.m_fSlideEndX = x;
    icon.m_fSlideStartY = y + rise;
    icon.m_fSlideEndY = y;
}

void CCampSubMenuBase::SlideIcon(int i, float goal)
{
    if (i < 0 || i >= IconCount()) {
        return;
    }
    CMenuIcon& icon = m_pIcons[i];
    icon.m_fSlideStartX = icon.m_fX;
    // A call that repeats the current goal leaves the timer alone, so an entry already at rest
    // there stays put instead of starting over.
    if (icon.m_fSlideEndX != goal) {
        icon.m_fTimer = 0.0f;
    }
    icon.m_fSlideEndX = goal;
}

void CCampSubMenuBase::SetIconLit(int i)
{
    if (m_ != nullptr) {
        SlideIcon(i, static_cast<float>(m_->m_nX) + kLitShift);
    }
}

void CCampSubMenuBase::SetIconUnlit(int i)
{
    if (m_ != nullptr) {
        SlideIcon(i, static_cast<float>(m_->m_nX));
    }
}

void CCampSubMenuBase::Update()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    if (w.m_wFlags & kWorkClosed) {
        return;
    }
    const auto s = static_cast<float>(m_pGlobal->m_Clock.m_wStep);
    const int count = IconCount();
    // Tested before open and shown, so that closing wins when several flags are set together.
    if (w.m_wFlags & kWorkClosing) {
        w.m_fAlpha = std::max(w.m_fAlpha - w.m_fFadeSpeed * s, 0.0f);
        bool done = true;
        for (int i = 0; i < count; ++i) {
            CMenuIcon& icon = m_pIcons[i];
            const float t = Progress(icon.m_fTimer, kSlideMs);
            done = done && t >= 1.0f;
            // Halfway, at 80 of the 160 ms, t is 0.5 and the alpha 127.
            icon.m_nAlpha = static_cast<int16_t>(kFullAlpha - kFullAlpha * t);
            icon.m_fTimer += s;
        }
        if (done && w.m_fAlpha <= 0.0f) {
            w.m_wFlags = kWorkClosed;
            return;
        }
    } else if (w.m_wFlags & kWorkOpen) {
        for (int i = 0; i < count; ++i) {
            CMenuIcon& icon = m_pIcons[i];
            icon.m_fX =
                CosLerp(icon.m_fSlideStartX, icon.m_fSlideEndX, Progress(icon.m_fTimer, kSlideMs));
            icon.m_fTimer += s;
        }
    } else if (w.m_wFlags & kWorkShown) {
        w.m_fAlpha = std::min(w.m_fAlpha + w.m_fFadeSpeed * s, kFullAlpha);
        bool done = true;
        for (int i = 0; i < count; ++i) {
            CMenuIcon& icon = m_pIcons[i];
            const float t = Progress(icon.m_fTimer, kRiseMs);
            done = done && t >= 1.0f;
            icon.m_fY = CosLerp(icon.m_fSlideStartY, icon.m_fSlideEndY, t);
            icon.m_nAlpha = static_cast<int16_t>(kFullAlpha * t);
            icon.m_fTimer += s;
        }
        if (done && w.m_fAlpha >= kFullAlpha) {
            // Restarted so that a sideways slide asked for during the rise plays from its
            // beginning; with the old time, 260 ms or more, the 160 ms slide would count as over
            // and the entry would jump.
            for (int i = 0; i < count; ++i) {
                m_pIcons[i].m_fTimer = 0.0f;
            }
            w.m_wFlags |= kWorkOpen;
        }
    }
    w.m_dwColour = (w.m_dwColour & 0x00FFFFFF) | (static_cast<uint32_t>(w.m_fAlpha) << 24);
    m_fProgress += s;
}

void CCampSubMenuBase::Draw()
{
    if (m_ == nullptr || m_pOwner == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const bool open = (w.m_wFlags & kWorkOpen) != 0 && (w.m_wFlags & kWorkClosing) == 0;
    for (int i = 0; i < IconCount(); ++i) {
        const bool refused = w.m_pdwValues != nullptr && (w.m_pdwValues[i] & kEnabledBits) == 0;
        const uint32_t glow = open && i == w.m_nTopLine + w.m_nCursor ? kCursorGlow : 0;
        // The cell picks the picture: cell 3 gives row 72, cut from 344 to 368 down the 512-pixel
        // sheet.
        const auto row = static_cast<float>(m_pIcons[i].m_wCell * kEntryHeight);
        m_pIcons[i].Draw(m_pOwner->m_nCampTex, kEntryWidth, kEntryHeight, 224.0f / 512.0f,
                         (row + 272.0f) / 512.0f, 328.0f / 512.0f, (row + 296.0f) / 512.0f,
                         refused ? kRefusedColour : kEnabledColour, glow);
    }
    DrawCursor(static_cast<float>(w.m_nX - 8),
               static_cast<float>(w.m_nY + kEntryHeight * w.m_nCursor - 16), 1.0f);
}

void CCampSubMenuBase::Close()
{
    CYr6Window::Close();
    if (m_ == nullptr) {
        return;
    }
    m_fProgress = 0.0f;
    for (int i = 0; i < IconCount(); ++i) {
        CMenuIcon& icon = m_pIcons[i];
        // The fade-out is measured from this timer; one already past 160 ms would drop the entry's
        // alpha to 0 in the first frame.
        icon.m_fTimer = 0.0f;
        icon.m_fSlideStartX = icon.m_fX;
        icon.m_fSlideEndX = icon.m_fX;
        icon.m_fSlideStartY = icon.m_fY;
        icon.m_fSlideEndY = icon.m_fY;
    }
}
