#include "game/main/effect/cchrfade.h"

#include <algorithm>
#include <cmath>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/savedata/chrwork.h"

namespace {

constexpr uint16_t kSkipped = 0x80 | 0x08;
constexpr uint8_t kModeGrey = 0x1;
constexpr uint8_t kModeRed = 0x2;
constexpr float kFirstStep = 0.1f;

// The fade fields of a field character or a battle body.
struct FadeView {
    float& value;
    float& step;
    uint32_t& color;
    uint32_t& saved;
    uint8_t mode;
};

FadeView ViewOf(ChrWork* chr)
{
    return {chr->m_fFadeValue, chr->m_fFadeStep, chr->m_dwColor, chr->m_dwSavedColor,
            chr->m_btFadeMode};
}

FadeView ViewOf(BtChrObj* body)
{
    return {body->m_fFade, body->m_fFadeStep, body->m_dwColor, body->m_dwSavedColor,
            body->m_byFadeMode};
}

void SetAlpha(FadeView f, uint32_t alpha)
{
    f.color = (f.color & 0x00FFFFFF) | alpha << 24;
}

void Step(FadeView f, float elapsed)
{
    if (f.step == 0.0f) {
        return;
    }
    f.value += f.step * elapsed;
    if (f.value >= 255.0f) {
        f.value = 255.0f;
        f.step = 0.0f;
    } else if (f.value <= 0.0f) {
        f.value = 0.0f;
        f.step = 0.0f;
    }
    const auto v = static_cast<int32_t>(std::lround(f.value));
    if ((f.mode & kModeRed) != 0) {
        const int32_t g = std::max(0, 255 - (255 - v) * 3 / 2);
        const int32_t b = std::max(0, 255 - (255 - v) * 4 / 2);
        f.color = 0xFFFF0000u | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
    } else if ((f.mode & kModeGrey) != 0) {
        f.color = 0xFF000000u | static_cast<uint32_t>(v) * 0x010101u;
    } else {
        SetAlpha(f, static_cast<uint32_t>(v));
    }
}

void FadeIn(FadeView f, int32_t duration)
{
    if (duration == 0) {
        f.value = 255.0f;
        f.step = 0.0f;
        SetAlpha(f, 255);
        return;
    }
    f.value = 0.0f;
    f.step = 255.0f / static_cast<float>(duration);
    Step(f, kFirstStep);
    f.saved = f.color;
}

void FadeOut(FadeView f, int32_t duration)
{
    if (duration == 0) {
        f.value = 0.0f;
        f.step = 0.0f;
        SetAlpha(f, 0);
        return;
    }
    f.value = static_cast<float>(f.color >> 24);
    f.step = -255.0f / static_cast<float>(duration);
    Step(f, kFirstStep);
    f.saved = f.color;
}

} // namespace

void CChrFade::ChrFadeIn(ChrWork* chr, int32_t duration)
{
    FadeIn(ViewOf(chr), duration);
}

void CChrFade::ChrFadeOut(ChrWork* chr, int32_t duration)
{
    FadeOut(ViewOf(chr), duration);
}

bool CChrFade::IsChrFadeDone(const ChrWork* chr) const
{
    return chr->m_fFadeStep == 0.0f;
}

void CChrFade::ChrFadeStep(ChrWork* chr, float elapsed)
{
    Step(ViewOf(chr), elapsed);
}

void CChrFade::ChrFadeIn(BtChrObj* body, int32_t duration)
{
    FadeIn(ViewOf(body), duration);
}

void CChrFade::ChrFadeOut(BtChrObj* body, int32_t duration)
{
    FadeOut(ViewOf(body), duration);
}

bool CChrFade::IsChrFadeDone(const BtChrObj* body) const
{
    return body->m_fFadeStep == 0.0f;
}

void CChrFade::ChrFadeStep(BtChrObj* body, float elapsed)
{
    Step(ViewOf(body), elapsed);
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
