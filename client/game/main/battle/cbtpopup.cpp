/*
 * Animates the numbers that float over units and the banner that crosses the screen. A Start
 * method fills in the kind and step 0 and runs a first short Update. Each Update steps the shared
 * tweens once and hands over to the step method of the kind, which reads the done flags, reloads a
 * tween and moves m_byStep on until it stops the popup. Draw changes nothing; it turns the
 * resulting offset, scale and colour into pixels.
 */
#include "game/main/battle/cbtpopup.h"

#include <algorithm>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kTexBattle2 = 1; // "battle2.itp"
constexpr float kPi = 3.14159265f;
constexpr float kBannerCentre = 240.0f;
constexpr float kGainRise = 64.0f;
constexpr float kLossSink = 2.5f;

// The number colours by kind; kinds 3-5 are never started.
uint32_t KindColour(uint8_t kind)
{
    // Callers take the red, green and blue from here and keep the alpha of m_dwColor, which the
    // steps animate on their own.
    switch (kind) {
    case 0:
        return 0xFFFF4400u;
    case 1:
        return 0xFFFFA000u;
    case 2:
        return 0xFF8080FFu;
    case 6:
        return 0xFF80FF80u;
    case 7:
        return 0xFF006400u;
    case 8:
        return 0xFF5A2D8Cu;
    default:
        return kWhite;
    }
}

} // namespace

void CBtPopup::Construct()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Leaves position, kind and step as they were. StartAtScreen does not set the delay or the added
// colour, so for a reused slot they come from here.
void CBtPopup::Reset()
{
    m_wFlags = static_cast<uint16_t>(m_wFlags & ~kRunning);
    m_dwAddColor = 0;
    m_dwColor = kWhite;
    m_fDelay = 0.0f;
}

void CBtPopup::StartAtActor(const BtChrObj* body, int32_t value, uint8_t kind, float delay,
                            bool shift)
{
    m_fOffsetX = 0.0f;
    m_fOffsetY = 0.0f;
    // The anchor is copied once, so the number stays where the unit stood at the start even if the
    // unit moves on.
    const CVector anchor = body->m_vPos + body->m_vPopupOffset;
    m_afPos[0] = anchor.x;
    m_afPos[1] = anchor.y;
    m_afPos[2] = anchor.z;
    if (shift) {
        for (float& axis : m_afPos) {
            // Adds between -0.5 and 0.5 to each axis, with a random draw of its own: a low byte of
            // 0 gives -0.5 and 255 gives 0.5.
            axis += static_cast<float>(CrtRand() & 0xFF) / 255.0f - 0.5f;
        }
    }
    m_wFlags = static_cast<uint16_t>(m_wFlags | kRunning);
    m_byKind = kind;
    m_byStep = 0;
    m_nValue = value;
    m_pBody = body;
    m_fDelay = delay;
    // Draw only tests that the duration is above 0. The popup's end comes from its last step, not
    // from this time.
    m_fDuration = kActorMs;
    // Without a delay this runs step 0 at once, so the first Draw finds values of this popup. With
    // a delay it merely takes 0.1 ms off the wait.
    Update(0.1f);
}

// Draw reads m_afPos as a screen point for kBanner only; other kinds are projected from the battle
// scene. The banner uses x, while its height on the screen is fixed.
void CBtPopup::StartAtScreen(float x, float y, uint8_t kind)
{
    m_afPos[0] = x;
    m_afPos[1] = y;
    m_afPos[2] = 0.0f;
    m_pBody = nullptr;
    m_wFlags = static_cast<uint16_t>(m_wFlags | kRunning);
    m_fDuration = kScreenMs;
    m_Move.Set(0.0f, 16.0f, kScreenMs);
    m_Ease.Set(255.0f, 0.0f, kScreenMs);
    std::memset(&m_Bounce, 0, sizeof(m_Bounce));
    m_byKind = kind;
    m_byStep = 0;
    Update(0.1f);
}

void CBtPopup::Ease(float from, float to, float time)
{
    if (!m_Ease.Set(from, to, time)) {
        m_Ease.m_fValue = to;
        m_Ease.m_fTarget = to;
        m_Ease.m_fRemain = 0.0f;
        m_Ease.m_fTotal = 0.0f;
        m_Ease.m_fVelocity = 0.0f;
    }
}

void CBtPopup::Update(float dt)
{
    if (!IsRunning()) {
        return;
    }
    // The call that uses up the delay still returns, and what is left of dt is dropped: with 10 ms
    // to go and a dt of 16, the motion starts on the next call.
    if (m_fDelay > 0.0f) {
        m_fDelay -= dt;
        return;
    }
    m_fDelay = 0.0f;
    // The tweens are stepped here, before the switch, so the step methods must not step them
    // again. A tween set inside a step method first moves on the next Update.
    m_bEaseDone = m_Ease.Step(dt);
    m_bMoveDone = m_Move.Step(dt);
    m_Bounce.Step();
    switch (m_byKind) {
    case 0:
    case 7:
    case 8:
        StepLoss();
        break;
    case 1:
    case 2:
    case 6:
        StepGain();
        break;
    case kBanner:
        StepBanner();
        break;
    default:
        Stop();
        break;
    }
}

// Fades in over 100 ms, holds for 700 and fades out over 200, with the bounce driving the height
// until the fade-out begins.
void CBtPopup::StepLoss()
{
    m_dwColor = (KindColour(m_byKind) & 0x00FFFFFFu) | (m_dwColor & 0xFF000000u);
    m_fScale = 1.0f;
    switch (m_byStep) {
    case 0:
        m_Bounce.Set(0.0f, 40.0f, 20.0f, m_fOffsetY);
        Ease(0.0f, 1.0f, 100.0f);
        SetAlpha(0);
        m_byStep = 1;
        break;
    case 1:
        m_fOffsetY = m_Bounce.Value();
        SetAlpha(static_cast<uint32_t>(std::clamp(m_Ease.Value(), 0.0f, 1.0f) * 255.0f));
        if (m_bEaseDone) {
            Ease(0.0f, 1.0f, 700.0f);
            m_byStep = 2;
        }
        break;
    case 2:
        m_fOffsetY = m_Bounce.Value();
        if (m_bEaseDone) {
            Ease(0.0f, 1.0f, 200.0f);
            m_byStep = 3;
        }
        break;
    default:
        // The sink is per update, not per millisecond: 12 updates during the fade-out lower the
        // number by 30.
        m_fOffsetY += kLossSink;
        SetAlpha(static_cast<uint32_t>(255.0f - std::clamp(m_Ease.Value(), 0.0f, 1.0f) * 255.0f));
        if (m_bEaseDone) {
            Stop();
        }
        break;
    }
}

// Grows to 2.5 times the size in 100 ms, shrinks to normal in 300, holds for 200, then fades and
// shrinks for 200. The alpha is not set before the last step, so the colour has to be opaque at
// the start, as Reset leaves it.
void CBtPopup::StepGain()
{
    m_dwColor = (KindColour(m_byKind) & 0x00FFFFFFu) | (m_dwColor & 0xFF000000u);
    switch (m_byStep) {
    case 0:
        m_fScale = 0.0f;
        // The rise is timed for 1600 ms but the steps take about 800, so the number is gone before
        // it has climbed the full 64.
        m_Move.Set(m_fOffsetY, m_fOffsetY - kGainRise, 1600.0f);
        Ease(0.0f, 2.5f, 100.0f);
        m_byStep = 1;
        break;
    case 1:
        m_fScale = m_Ease.Value();
        if (m_bEaseDone) {
            Ease(2.5f, 1.0f, 300.0f);
            m_byStep = 2;
        }
        break;
    case 2:
        m_fScale = m_Ease.Value();
        if (m_bEaseDone) {
            Ease(0.0f, 1.0f, 200.0f);
            m_byStep = 3;
        }
        break;
    case 3:
        m_fScale = 1.0f;
        if (m_bEaseDone) {
            Ease(0.0f, 1.0f, 200.0f);
            m_byStep = 4;
        }
        break;
    default: {
        const float e = std::clamp(m_Ease.Value(), 0.0f, 1.0f);
        // Halfway through, with e at 0.5, the alpha is 127 and the scale 0.75.
        SetAlpha(static_cast<uint32_t>(255.0f - e * 255.0f));
        m_fScale = 1.0f - e * 0.5f;
        if (m_bEaseDone) {
            Stop();
        }
        break;
    }
    }
    m_fOffsetY = m_Move.Value();
}

void CBtPopup::StepBanner()
{
    // Progress of the current step, capped at 1. It is read before the switch, so a step that
    // reloads m_Move still works with the old value.
    const float e = std::min(1.0f, m_Move.Value());
    switch (m_byStep) {
    case 0:
        m_Move.Set(0.0f, 1.0f, 200.0f);
        m_dwColor = kWhite;
        m_byStep = 1;
        break;
    case 1:
        m_fOffsetY = kBannerCentre * e;
        if (m_bMoveDone) {
            m_Move.Set(0.0f, 1.0f, 800.0f);
            m_byStep = 2;
        }
        break;
    case 2: {
        // The added grey swells and fades: 0 at the start, 0xA0 in each channel at e 0.5, 0 again
        // at the end. The lower limit keeps a sine slightly below zero out of the unsigned cast.
        const auto g = static_cast<uint32_t>(std::max(0.0f, TableSin(kPi * e) * 160.0f));
        m_dwAddColor = g << 16 | g << 8 | g;
        if (m_bMoveDone) {
            m_Move.Set(0.0f, 1.0f, 500.0f);
            m_byStep = 3;
        }
        break;
    }
    case 3:
        if (m_bMoveDone) {
            m_Move.Set(0.0f, 1.0f, 200.0f);
            m_byStep = 4;
        }
        break;
    default:
        // Slides from 240 on to 480 while fading: at e 0.5 the offset is 360 and the alpha 127.
        m_fOffsetY = kBannerCentre + kBannerCentre * e;
        m_dwColor = kWhite;
        SetAlpha(static_cast<uint32_t>((1.0f - e) * 255.0f));
        if (m_bMoveDone) {
            Stop();
        }
        break;
    }
}

void CBtPopup::Draw(CBattle& battle) const
{
    if (!IsRunning() || m_fDuration <= 0.0f || m_fDelay > 0.0f || battle.m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *battle.m_pGlobal;
    if (m_byKind == kBanner) {
        // m_fOffsetY is a horizontal offset for the banner. With a start x of 0 the resting banner
        // covers 176 to 304.
        const int x = static_cast<int>(m_afPos[0] + m_fOffsetY);
        CYr6Calc::DrawTexRect(battle.m_anTexSlot[kTexBattle2], x - 64, 24, x + 64, 56, 0.5f, 0.875f,
                              1.0f, 1.0f, m_dwColor, m_dwAddColor, 0.0f);
        return;
    }
    CVector point(m_afPos[0], m_afPos[1], m_afPos[2], 1.0f);
    // The anchor is in the body's axis order; the projection takes y and z exchanged.
    SwapYZ(point);
    CVector screen;
    CYr6Calc::ProjectToScreen(point, screen, nullptr);
    // The offset is added after the projection, so the rise or bounce has the same size on the
    // screen however far away the unit is.
    const float x = screen.x * g.m_Window.m_invScaleX + m_fOffsetX;
    const float y = screen.y * g.m_Window.m_invScaleY + m_fOffsetY;
    // A digit cell is 16 by 32 at scale 1 and 40 by 80 at the 2.5 peak of a gain.
    battle.DrawNumber(m_nValue, static_cast<int32_t>(x), static_cast<int32_t>(y),
                      static_cast<int32_t>(16.0f * m_fScale),
                      static_cast<int32_t>(32.0f * m_fScale), 0, 0.3f, 1, m_dwColor, m_dwColor);
}
