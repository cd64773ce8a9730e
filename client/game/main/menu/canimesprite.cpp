/*
 * Runs timed changes of a sprite's position, scale, rotation and colour. The starting methods save
 * the current value and the target, then StartTween arms one of four time slots. Update moves each
 * armed slot on through Advance and writes the interpolated value back into the sprite's fields.
 * One bit per tween in m_wFlags tells whether it runs, and Advance clears that bit at the end. A
 * zero duration bypasses the slots and writes the value directly.
 */
#include "game/main/menu/canimesprite.h"

#include <cmath>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"

namespace {

// Indices into m_fElapsed and m_fDuration. They differ from the kinds IsAnimating takes, where 0
// is the move and not the rotation.
enum { kRotation, kScale, kColour, kMove };

uint32_t Argb(const uint8_t (&bytes)[4])
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

} // namespace

void CAnimeSprite::Set(int16_t left, int16_t top, int16_t right, int16_t bottom, float u0,
                       float v0, float u1, float v1, uint32_t colour, uint32_t colour2)
{
    // Assigning the whole word stops running tweens. Their old times stay in the arrays, but
    // Update skips a slot whose bit is clear.
    m_wFlags = kShown;
    CSprite2::Set(left, top, right, bottom, u0, v0, u1, v1, colour, colour2);
}

void CAnimeSprite::Clear()
{
    CSprite2::Clear();
    m_fMoveFromX = m_fMoveFromY = m_fMoveToX = m_fMoveToY = 0.0f;
    m_fScaleFromX = m_fScaleFromY = m_fScaleToX = m_fScaleToY = 0.0f;
    m_fRotFrom = m_fRotTo = 0.0f;
    std::memset(m_fElapsed, 0, sizeof(m_fElapsed));
    std::memset(m_fDuration, 0, sizeof(m_fDuration));
    std::memset(m_aColorFrom, 0, sizeof(m_aColorFrom));
    std::memset(m_aColorTo, 0, sizeof(m_aColorTo));
    m_wFlags = 0;
}

void CAnimeSprite::MoveTo(float x, float y, float duration, int eased)
{
    if (duration == 0.0f) {
        m_x = static_cast<int16_t>(x);
        m_y = static_cast<int16_t>(y);
        m_wFlags &= static_cast<uint16_t>(~kMoving);
        return;
    }
    // The start is the position shown now, so a move begun during another one carries on from
    // there without a jump.
    m_fMoveFromX = m_x;
    m_fMoveFromY = m_y;
    m_fMoveToX = x;
    m_fMoveToY = y;
    StartTween(kMove, kMoving, duration);
    if (eased == 1) {
        m_wFlags |= kEased;
    }
}

void CAnimeSprite::MoveBy(float dx, float dy, float duration, int eased)
{
    // The offset counts from the current position, not from the target of a running move: at x 10
    // on the way to 50, a dx of 5 heads for 15.
    MoveTo(m_x + dx, m_y + dy, duration, eased);
}

void CAnimeSprite::ScaleTo(float x, float y, float duration, uint8_t eased)
{
    if (duration == 0.0f) {
        SetScale(x, y);
        m_wFlags &= static_cast<uint16_t>(~kScaling);
        return;
    }
    m_fScaleFromX = m_fScaleX;
    m_fScaleFromY = m_fScaleY;
    m_fScaleToX = x;
    m_fScaleToY = y;
    StartTween(kScale, kScaling, duration);
    if (eased == 1) {
        // The bit is shared with the moves and Update reads it only for them; the scale itself is
        // interpolated linearly.
        m_wFlags |= kEased;
    }
}

void CAnimeSprite::RotateTo(float degrees, float duration)
{
    if (duration == 0.0f) {
        m_fRotation = degrees;
        m_wFlags &= static_cast<uint16_t>(~kRotating);
        return;
    }
    m_fRotFrom = m_fRotation;
    m_fRotTo = degrees;
    StartTween(kRotation, kRotating, duration);
}

void CAnimeSprite::FadeToRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a, float duration)
{
    // Alpha comes first, the byte order Argb joins and m_aColorFrom and m_aColorTo hold.
    const uint8_t to[4] = {a, r, g, b};
    if (duration == 0.0f) {
        m_dwColor = Argb(to);
        m_wFlags &= static_cast<uint16_t>(~kFading);
        return;
    }
    const uint8_t from[4] = {static_cast<uint8_t>(m_dwColor >> 24),
                             static_cast<uint8_t>(m_dwColor >> 16),
                             static_cast<uint8_t>(m_dwColor >> 8), static_cast<uint8_t>(m_dwColor)};
    std::memcpy(m_aColorFrom, from, sizeof(from));
    std::memcpy(m_aColorTo, to, sizeof(to));
    StartTween(kColour, kFading, duration);
}

void CAnimeSprite::FadeTo(uint32_t colour, float duration)
{
    FadeToRGBA(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
               static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 24), duration);
}

void CAnimeSprite::FadeAlpha(uint8_t alpha, float duration)
{
    // Red, green and blue are taken as they are now, so a colour fade still running is replaced
    // and those channels stop at their present values.
    FadeToRGBA(static_cast<uint8_t>(m_dwColor >> 16), static_cast<uint8_t>(m_dwColor >> 8),
               static_cast<uint8_t>(m_dwColor), alpha, duration);
}

int CAnimeSprite::IsAnimating(uint8_t kind) const
{
    uint16_t mask = 0;
    switch (kind) {
    case 0:
        mask = kMoving;
        break;
    case 1:
        mask = kScaling;
        break;
    case 2:
        mask = kRotating;
        break;
    case 3:
        mask = kFading;
        break;
    case kAnyTween:
        // The four tween bits 0x10 to 0x80 together, without kShown and kEased.
        mask = 0xF0;
        break;
    default:
        return 0;
    }
    return (m_wFlags & mask) != 0 ? 1 : 0;
}

void CAnimeSprite::StartTween(int index, uint16_t flag, float duration)
{
    m_fDuration[index] = duration;
    m_fElapsed[index] = 0.0f;
    m_wFlags |= flag;
}

float CAnimeSprite::Advance(int index, uint16_t flag, float elapsed)
{
    // The duration must not be zero here; Update checks that before each call. An overshoot is cut
    // to 1: 190 ms plus a step of 16 in a 200 ms tween gives 1.03, so the value ends on its
    // target.
    m_fElapsed[index] += elapsed;
    float t = m_fElapsed[index] / m_fDuration[index];
    if (t >= 1.0f) {
        m_wFlags &= static_cast<uint16_t>(~flag);
        t = 1.0f;
    }
    return t;
}

void CAnimeSprite::Update(float elapsed)
{
    if ((m_wFlags & kRotating) != 0 && m_fDuration[kRotation] != 0.0f) {
        m_fRotation = Lerp(m_fRotFrom, m_fRotTo, Advance(kRotation, kRotating, elapsed));
    }
    if ((m_wFlags & kScaling) != 0 && m_fDuration[kScale] != 0.0f) {
        const float t = Advance(kScale, kScaling, elapsed);
        m_fScaleX = Lerp(m_fScaleFromX, m_fScaleToX, t);
        m_fScaleY = Lerp(m_fScaleFromY, m_fScaleToY, t);
    }
    if ((m_wFlags & kFading) != 0 && m_fDuration[kColour] != 0.0f) {
        uint8_t bytes[4];
        LerpColorBytes(bytes, m_aColorFrom, m_aColorTo, Advance(kColour, kFading, elapsed));
        m_dwColor = Argb(bytes);
    }
    if ((m_wFlags & kMoving) != 0 && m_fDuration[kMove] != 0.0f) {
        const float t = Advance(kMove, kMoving, elapsed);
        // Advance may have just cleared the bit. The last step then takes the target itself,
        // because an interpolated value a hair below it would be floored to one pixel less.
        if ((m_wFlags & kMoving) == 0) {
            m_x = static_cast<int16_t>(std::floor(m_fMoveToX));
            m_y = static_cast<int16_t>(std::floor(m_fMoveToY));
        } else {
            const bool eased = (m_wFlags & kEased) != 0;
            const float x = eased ? CosLerp(m_fMoveFromX, m_fMoveToX, t)
                                  : Lerp(m_fMoveFromX, m_fMoveToX, t);
            const float y = eased ? CosLerp(m_fMoveFromY, m_fMoveToY, t)
                                  : Lerp(m_fMoveFromY, m_fMoveToY, t);
            m_x = static_cast<int16_t>(std::floor(x));
            m_y = static_cast<int16_t>(std::floor(y));
        }
    }
}

bool CAnimeSprite::IsVisible() const
{
    // The colour comparison holds as soon as the alpha byte is not zero, whatever the other
    // channels are: 0x01000000 passes, 0x00FFFFFF does not.
    return m_dwColor > 0x00FFFFFF && m_fScaleX != 0.0f && m_fScaleY != 0.0f &&
           (m_wFlags & kShown) != 0;
}

void CAnimeSprite::Draw(int32_t tex)
{
    if (IsVisible()) {
        CSprite2::Draw(tex);
    }
}

void CAnimeSprite::DrawTinted(int32_t tex, uint32_t r, uint32_t g, uint32_t b)
{
    if (!IsVisible() || g_pGlobal == nullptr) {
        return;
    }
    CWindow& window = g_pGlobal->m_Window;
    window.SetGuState(kGuBlendMode, 1, 0);
    // The tint is put into m_dwColor only for this draw and then taken back, so it does not build
    // up from frame to frame or disturb a fade.
    const uint32_t kept = m_dwColor;
    auto tint = [](uint32_t channel, uint32_t factor) {
        // Factors above 255 brighten: channel 200 with factor 510 gives 400, cut to 255 so that it
        // cannot spill into the neighbouring channel. Factor 128 gives 100.
        const uint32_t value = channel * factor / 255;
        return value > 254 ? 255u : value;
    };
    m_dwColor = (kept & 0xFF000000u) | tint(kept >> 16 & 0xFF, r) << 16 |
                tint(kept >> 8 & 0xFF, g) << 8 | tint(kept & 0xFF, b);
    CSprite2::Draw(tex);
    m_dwColor = kept;
    window.SetGuState(kGuBlendMode, 0, 0);
}
