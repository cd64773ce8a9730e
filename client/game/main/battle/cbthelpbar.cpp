/*
 * Shows a strip of key hints whose label slides in from the right edge and out again. Open picks
 * the type and starts the slide, Update moves it by the frame time, and Draw paints the band and
 * label from the stored state. One timer counts up on the way in and down on the way out, so
 * closing halfway turns the label back from where it is.
 */
#include "game/main/battle/cbthelpbar.h"

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kCosSpanMs = 500.0f;
constexpr int32_t kBandLeft = 320;
constexpr int32_t kBandHeight = 18;
constexpr uint32_t kBandClear = 0x00101030u;
constexpr uint32_t kBandHalf = 0x80101030u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kSecondLabel = 32;

// "　Skip" and "＋" (CP932).
constexpr char kSkip[] = "\x81\x40Skip";
constexpr char kPlus[] = "\x81\x7B";

struct stLabel {
    int32_t icon;
    const char* text;
};

// The labels of types 1-5; type 4 has a second one.
constexpr stLabel kLabels[6] = {
    {-1, nullptr}, {9, kSkip}, {3, "Details"}, {1, "Cancel"}, {2, kPlus}, {0, "Close"},
};

} // namespace

void CBtHelpBar::Clear()
{
    m_nState = kHidden;
    m_nWidth = 0;
    m_fTimer = 0.0f;
    m_nX = 0;
    m_nY = 0;
    m_nType = 0;
}

void CBtHelpBar::Open(int32_t type)
{
    m_nY = 0;
    m_nX = kRightEdge;
    m_nState = kSlidingIn;
    m_fTimer = 0.0f;
    m_nType = type;
    switch (type) {
    case 0:
    case kTypeDetails:
        m_nWidth = 80;
        break;
    case 1:
    case 3:
        m_nWidth = 96;
        break;
    case 4:
        m_nWidth = 128;
        break;
    // A type without a case keeps the width of the previous Open, or 0 after Clear.
    default:
        break;
    }
}

void CBtHelpBar::Close()
{
    // The timer is left alone, since Update counts it down from its current value.
    if (m_nState == kSlidingIn || m_nState == kShown) {
        m_nState = kSlidingOut;
    }
}

void CBtHelpBar::Hide()
{
    m_nState = kHidden;
    m_fTimer = 0.0f;
    m_nX = kRightEdge;
}

void CBtHelpBar::Update(float dt)
{
    const auto slide = [this] {
        // Adding 0.5 uses only the second half of the cosine, so the label starts fast and slows
        // to a stop. At 0 ms the midpoint is the right edge itself; at 250 ms the fraction is 1,
        // the edge minus the width.
        return static_cast<int32_t>(CYr6Calc::CosLerp(static_cast<float>(kRightEdge + m_nWidth),
                                                      static_cast<float>(kRightEdge - m_nWidth),
                                                      m_fTimer / kCosSpanMs + 0.5f));
    };
    if (m_nState == kSlidingIn) {
        m_fTimer += dt;
        m_nX = slide();
        if (m_fTimer >= kSlideMs) {
            // Snaps to the exact end, as a long frame can overshoot.
            m_nX = kRightEdge - m_nWidth;
            m_fTimer = kSlideMs;
            m_nState = kShown;
        }
    } else if (m_nState == kSlidingOut) {
        m_fTimer -= dt;
        m_nX = slide();
        if (m_fTimer <= 0.0f) {
            m_nX = kRightEdge;
            m_fTimer = 0.0f;
            m_nState = kHidden;
        }
    }
}

void CBtHelpBar::Draw(const CBattle& battle) const
{
    CGlobal* g = battle.m_pGlobal;
    if (m_nState == kHidden || g == nullptr) {
        return;
    }
    if (m_nType == kTypeDetails && battle.GetDetailTarget() < 0) {
        return;
    }
    // The band ignores m_nX and stays in place while the label slides over it.
    CYr6Calc::DrawTexRectGradient(g->m_nTexWhite, kBandLeft, m_nY, kRightEdge, m_nY + kBandHeight,
                                  0.0f, 0.0f, 1.0f, 1.0f, kBandClear, kBandHalf, kBandClear,
                                  kBandHalf, 0, 0.0f);
    // Keeps the index inside the table. Type 0 has no text and shows the band alone.
    if (m_nType <= 0 || m_nType > 5) {
        return;
    }
    const stLabel& label = kLabels[m_nType];
    g->DrawIconText(label.icon, m_nX, m_nY, kWhite, label.text);
    if (m_nType == 4) {
        g->DrawIconText(8, m_nX + kSecondLabel, m_nY, kWhite, "S-Break");
    }
}
