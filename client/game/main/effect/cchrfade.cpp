/*
 * Fades characters by moving a value between 0 and 255 and turning it into a colour. ChrFadeIn and
 * ChrFadeOut set the value's signed step, ChrFadeStep advances it, and a step of zero means the
 * fade is done. Field characters are advanced together by ChrFadeUpdateField, while a battle body
 * is stepped singly.
 */
#include "game/main/effect/cchrfade.h"

#include <algorithm>
#include <cmath>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/savedata/chrwork.h"

namespace {

// A character with either bit set keeps its fade frozen, so IsChrFadeDone stays false for it.
constexpr uint16_t kSkipped = 0x80 | 0x08;
constexpr uint8_t kModeGrey = 0x1;
constexpr uint8_t kModeRed = 0x2;
// Lifts a fade in off 0 at once; StepValue would otherwise end it on a call with zero elapsed
// time.
constexpr float kFirstStep = 0.1f;

void SetAlpha(ChrWork* chr, uint32_t alpha)
{
    chr->m_dwColor = (chr->m_dwColor & 0x00FFFFFF) | alpha << 24;
}

// Moves a fade value by its step over `elapsed`; the step ends at 0 or 255.
void StepValue(float* value, float* step, float elapsed)
{
    *value += *step * elapsed;
    if (*value >= 255.0f) {
        *value = 255.0f;
        *step = 0.0f;
    } else if (*value <= 0.0f) {
        *value = 0.0f;
        *step = 0.0f;
    }
}

// The colour a fade value gives in the fade mode: a red or grey tint, or
// the alpha.
uint32_t FadeColour(uint32_t colour, float value, uint8_t mode)
{
    const auto v = static_cast<int32_t>(std::lround(value));
    // Red wins when both mode bits are set. Green falls 1.5 times and blue twice as fast as the
    // value: 155 gives green 105 and blue 55.
    if ((mode & kModeRed) != 0) {
        const int32_t g = std::max(0, 255 - (255 - v) * 3 / 2);
        const int32_t b = std::max(0, 255 - (255 - v) * 4 / 2);
        return 0xFFFF0000u | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
    }
    // The multiplication copies the value into all three channels, 0x80 giving 0xFF808080; alpha
    // stays full.
    if ((mode & kModeGrey) != 0) {
        return 0xFF000000u | static_cast<uint32_t>(v) * 0x010101u;
    }
    return (colour & 0x00FFFFFF) | static_cast<uint32_t>(v) << 24;
}

} // namespace

void CChrFade::ChrFadeIn(ChrWork* chr, int32_t duration)
{
    // Avoids dividing by zero. Only the alpha is written here, whatever the fade mode, and the
    // saved colour is kept.
    if (duration == 0) {
        chr->m_fFadeValue = 255.0f;
        chr->m_fFadeStep = 0.0f;
        SetAlpha(chr, 255);
        return;
    }
    chr->m_fFadeValue = 0.0f;
    chr->m_fFadeStep = 255.0f / static_cast<float>(duration);
    ChrFadeStep(chr, kFirstStep);
    chr->m_dwSavedColor = chr->m_dwColor;
}

void CChrFade::ChrFadeOut(ChrWork* chr, int32_t duration)
{
    if (duration == 0) {
        chr->m_fFadeValue = 0.0f;
        chr->m_fFadeStep = 0.0f;
        SetAlpha(chr, 0);
        return;
    }
    // Starts from the current alpha, so a half-transparent character finishes in about half the
    // duration.
    chr->m_fFadeValue = static_cast<float>(chr->m_dwColor >> 24);
    chr->m_fFadeStep = -255.0f / static_cast<float>(duration);
    ChrFadeStep(chr, kFirstStep);
    chr->m_dwSavedColor = chr->m_dwColor;
}

bool CChrFade::IsChrFadeDone(const ChrWork* chr) const
{
    return chr->m_fFadeStep == 0.0f;
}

void CChrFade::ChrFadeStep(ChrWork* chr, float elapsed)
{
    // A finished fade leaves the colour alone, so a colour set elsewhere survives.
    if (chr->m_fFadeStep == 0.0f) {
        return;
    }
    StepValue(&chr->m_fFadeValue, &chr->m_fFadeStep, elapsed);
    chr->m_dwColor = FadeColour(chr->m_dwColor, chr->m_fFadeValue, chr->m_btFadeMode);
}

void CChrFade::ChrFadeUpdateField(float elapsed)
{
    CSSaveData& save = m_pGlobal->m_SaveData;
    if (save.m_ChrWork == nullptr) {
        return;
    }
    for (int32_t i = 0; i < save.m_ChrWorkNum; ++i) {
        ChrWork& chr = save.m_ChrWork[i];
        if ((chr.m_wFlags & kSkipped) == 0) {
            ChrFadeStep(&chr, elapsed);
        }
    }
}

void CChrFade::ChrFadeIn(BtChrObj* body, int32_t duration)
{
    body->m_fFadeStep = duration == 0 ? 0.0f : 255.0f / static_cast<float>(duration);
    body->m_fFade = duration == 0 ? 255.0f : 0.0f;
    // With zero duration this call moves nothing but still recomputes the colour in the body's
    // fade mode.
    ChrFadeStep(body, duration == 0 ? 0.0f : kFirstStep);
    body->m_dwSavedColor = body->m_dwColor;
}

void CChrFade::ChrFadeOut(BtChrObj* body, int32_t duration)
{
    if (duration == 0) {
        body->m_fFade = 0.0f;
        body->m_fFadeStep = 0.0f;
    } else {
        // The body's fade value is not reset, so the fade out continues from wherever it stands.
        body->m_fFadeStep = -255.0f / static_cast<float>(duration);
    }
    ChrFadeStep(body, duration == 0 ? 0.0f : kFirstStep);
    body->m_dwSavedColor = body->m_dwColor;
}

bool CChrFade::IsChrFadeDone(const BtChrObj* body) const
{
    return body->m_fFadeStep == 0.0f;
}

void CChrFade::ChrFadeStep(BtChrObj* body, float elapsed)
{
    if (body->m_fFadeStep != 0.0f) {
        StepValue(&body->m_fFade, &body->m_fFadeStep, elapsed);
    }
    // Runs even when no fade is active, so the body's colour always follows its fade value and
    // mode.
    body->m_dwColor = FadeColour(body->m_dwColor, body->m_fFade, body->m_byFadeMode);
}
