#include "game/main/effect/cchrafterimage.h"

#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/savedata/chrwork.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/saturate.h"

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr uint16_t kFlagOff = 0x80;
constexpr uint16_t kFlagFixedPattern = 0x02;

} // namespace

void CChrAfterImage::Init(CGlobal* global)
{
    for (Work& work : m_aWork) {
        work = Work{};
    }
    m_pGlobal = global;
    m_pClock = &global->m_Clock;
    m_pView = &global->m_Camera.m_mView;
    m_pProjection = &global->m_Camera.m_mProjection;
}

void CChrAfterImage::SetChr(ChrWork* chr, uint16_t interval, uint16_t divisor)
{
    chr->m_fAfterCountdown = 0.0f;
    chr->m_wAfterInterval = interval;
    chr->m_wAfterDivisor = divisor;
    chr->m_nAfterDepth = 0;
}

void CChrAfterImage::ClearChr(ChrWork* chr)
{
    chr->m_wAfterInterval = 0;
    chr->m_wAfterDivisor = 0;
}

void CChrAfterImage::Update(float elapsed)
{
    m_fCameraYaw = m_pGlobal->m_Camera.m_fViewAngle * kRadToDeg;
    Spawn(elapsed);
    Age(elapsed);
}

void CChrAfterImage::Spawn(float elapsed)
{
    if (m_pGlobal->m_pBattle != nullptr) {
        static bool s_reported = false;
        DebugPrintOnce(s_reported,
                       "CChrAfterImage::Spawn: no battle bodies' after-images yet, none taken\n");
        return;
    }
    CSSaveData& save = m_pGlobal->m_SaveData;
    if (save.m_ChrWork == nullptr) {
        return;
    }
    for (int32_t i = 0; i < save.m_ChrWorkNum; ++i) {
        ChrWork& chr = save.m_ChrWork[i];
        if ((chr.m_wFlags & kFlagOff) == 0 && chr.m_wAfterInterval != 0) {
            SpawnFor(&chr, elapsed);
        }
    }
}

void CChrAfterImage::SpawnFor(ChrWork* chr, float elapsed)
{
    chr->m_fAfterCountdown = std::max(0.0f, chr->m_fAfterCountdown - elapsed);
    if ((chr->m_dwSavedColor >> 24) == 0) {
        return;
    }
    CVector screen;
    CYr6Calc::ProjectToScreen(chr->Position(), screen, nullptr);
    // Near the eye plane the projected y is huge: it saturates.
    const int32_t screenY = SaturateToInt32(screen.y);
    const Work* oldest = nullptr;
    Work* newest = nullptr;
    for (Work& work : m_aWork) {
        if (work.m_pOwner != chr) {
            continue;
        }
        if (oldest == nullptr || work.m_dwTime < oldest->m_dwTime) {
            oldest = &work;
        }
        if (newest == nullptr || work.m_dwTime > newest->m_dwTime) {
            newest = &work;
        }
    }
    chr->m_nAfterDepth = oldest != nullptr && int64_t{screenY} + 4 < oldest->m_nScreenY ? 2 : 1;
    if (chr->m_fAfterCountdown > 0.0f) {
        return;
    }
    Work* work = std::find_if(std::begin(m_aWork), std::end(m_aWork),
                              [](const Work& w) { return w.m_pOwner == nullptr; });
    if (work == std::end(m_aWork)) {
        work = newest;
    }
    if (work == nullptr) {
        DebugPrint("ChrAfterImageWork tarin\n");
    } else {
        work->m_mWorld = chr->m_mWorld;
        work->m_vPos = chr->Position();
        work->m_pOwner = chr;
        work->m_dwColor = chr->m_dwSavedColor & 0x00FFFFFF;
        work->m_fLife = static_cast<float>(chr->m_dwSavedColor >> 24) / 255.0f;
        work->m_dwColor2 = chr->m_dwColor2;
        work->m_nSheet = chr->m_nChipKind;
        work->m_dwTexId = chr->m_dwChipId;
        work->m_nScreenY = screenY;
        work->m_dwTime = m_pClock->m_dwTime;
        if ((chr->m_wFlags & kFlagFixedPattern) != 0) {
            work->m_wDirection = chr->m_wFrame & 7;
            work->m_wFrame = chr->m_wFrame >> 3;
        } else {
            const float turn = (chr->m_fFacing - m_fCameraYaw + 360.0f) / 45.0f + 0.5f;
            const auto octant = static_cast<uint32_t>(SaturateToInt32(turn));
            work->m_wDirection = static_cast<uint16_t>((octant + 2u) & 7u);
            work->m_wFrame = chr->m_wFrame;
        }
    }
    chr->m_fAfterCountdown = chr->m_wAfterInterval;
}

void CChrAfterImage::Age(float elapsed)
{
    for (Work& work : m_aWork) {
        if (work.m_pOwner == nullptr) {
            continue;
        }
        // A character switched off (divisor 0) lets its snapshots go at once.
        const uint16_t divisor = work.m_pOwner->m_wAfterDivisor;
        if (divisor == 0) {
            work.m_pOwner = nullptr;
            continue;
        }
        work.m_fLife -= elapsed / static_cast<float>(divisor);
        if (work.m_fLife <= 0.0f) {
            work.m_pOwner = nullptr;
        }
    }
}

void CChrAfterImage::Draw(int32_t depthClass)
{
    Work* drawn[kWorks];
    int count = 0;
    for (Work& work : m_aWork) {
        if (work.m_pOwner != nullptr && work.m_pOwner->m_nAfterDepth == depthClass) {
            drawn[count++] = &work;
        }
    }
    std::stable_sort(drawn, drawn + count,
                     [](const Work* a, const Work* b) { return a->m_dwTime < b->m_dwTime; });
    for (int i = 0; i < count; ++i) {
        const Work& work = *drawn[i];
        const int16_t tex = m_pGlobal->GetChrTex(static_cast<int>(work.m_dwTexId), work.m_nSheet,
                                                 work.m_wDirection, work.m_wFrame, nullptr);
        const auto alpha =
            static_cast<uint32_t>(std::min(255L, std::lround(work.m_fLife * 255.0f)));
        m_pGlobal->DrawChrTexColor(tex, work.m_mWorld, *m_pView, *m_pProjection,
                                   alpha << 24 | work.m_dwColor, work.m_dwColor2, 1, 1, 0, 0.3f, 1);
    }
}
