#include "game/main/effect/cchrfade.h"

#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/savedata/chrwork.h"

namespace {

constexpr uint16_t kSkipped = 0x80 | 0x08;
constexpr uint8_t kModeGrey = 0x1;
constexpr uint8_t kModeRed = 0x2;
constexpr float kFirstStep = 0.1f;

void SetAlpha(ChrWork* chr, uint32_t alpha)
{
    chr->m_dwColor = (chr->m_dwColor & 0x00FFFFFF) | alpha << 24;
}

} // namespace

void CChrFade::ChrFadeIn(ChrWork* chr, int32_t duration)
{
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
    if (chr->m_fFadeStep == 0.0f) {
        return;
    }
    chr->m_fFadeValue += chr->m_fFadeStep * elapsed;
    if (chr->m_fFadeValue >= 255.0f) {
        chr->m_fFadeValue = 255.0f;
        chr->m_fFadeStep = 0.0f;
    } else if (chr->m_fFadeValue <= 0.0f) {
        chr->m_fFadeValue = 0.0f;
        chr->m_fFadeStep = 0.0f;
    }
    const auto v = static_cast<int32_t>(std::lround(chr->m_fFadeValue));
    if ((chr->m_btFadeMode & kModeRed) != 0) {
        const int32_t g = std::max(0, 255 - (255 - v) * 3 / 2);
        const int32_t b = std::max(0, 255 - (255 - v) * 4 / 2);
        chr->m_dwColor = 0xFFFF0000u | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
    } else if ((chr->m_btFadeMode & kModeGrey) != 0) {
        chr->m_dwColor = 0xFF000000u | static_cast<uint32_t>(v) * 0x010101u;
    } else {
        SetAlpha(chr, static_cast<uint32_t>(v));
    }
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
