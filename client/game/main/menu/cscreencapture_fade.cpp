// The screen fade of CScreenCapture: one fade at a time, stepped once per
// logic step and drawn by its transition type.
#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/cscreencapture.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr float kOpaque = 255.0f;
// Steps spent at the end value before a fade changes its mode.
constexpr int16_t kSettleSteps = 2;
constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr float kCrossFadeFramesPerSecond = 30.0f;

// Script times reach the fades unchecked and FadeOut scales them by the
// distance still to go: a length past the int32 range is held at its limit
// (and one that is not a number gives 0) instead of overflowing the cast.
int32_t Milliseconds(float seconds)
{
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    const float ms = seconds * 1000.0f;
    if (std::isnan(ms)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(ms, -kLimit, kLimit));
}

template <class T> void FreeShardBlock(T*& block)
{
    if (block != nullptr) {
        CPU::Del(block);
        block = nullptr;
    }
}

} // namespace

void CScreenCapture::FadeIn(float seconds, uint32_t rgb)
{
    m_nMode = kFalling;
    m_nGoal = 0;
    m_nCounter = 0;
    m_nType = kTypePlain;
    m_dwColour = rgb & kRgbMask;
    const int32_t ms = Milliseconds(seconds);
    m_fSpeed = ms != 0 ? (0.0f - m_fAlpha) / static_cast<float>(ms) : -kOpaque;
}

void CScreenCapture::FadeOut(float seconds, int32_t goal, uint32_t rgb)
{
    m_nMode = kRising;
    m_nGoal = goal;
    m_nCounter = 0;
    m_nType = kTypePlain;
    m_dwColour = rgb & kRgbMask;
    // The time is scaled by the distance still to go.
    const float t = goal != 0 ? seconds * (1.0f - m_fAlpha / static_cast<float>(goal)) : 0.0f;
    const int32_t ms = Milliseconds(t);
    if (ms != 0) {
        m_fSpeed = (static_cast<float>(goal) - m_fAlpha) / static_cast<float>(ms);
    } else {
        m_fSpeed = static_cast<float>(goal);
        m_fAlpha = static_cast<float>(goal);
    }
}

void CScreenCapture::FadeOutFull(float seconds)
{
    FadeOut(seconds, 255, 0);
    m_nType = kTypeWave;
}

void CScreenCapture::CrossFade(float seconds)
{
    m_nMode = kFalling;
    m_fAlpha = kOpaque;
    m_nCounter = 0;
    m_nType = kTypeCrossFade;
    const int32_t ms = Milliseconds(seconds);
    m_fSpeed = ms != 0 ? -kOpaque / static_cast<float>(ms) : -kOpaque;
    if (g_pGlobal != nullptr) {
        g_pGlobal->m_Window.StartCrossFade(
            static_cast<int32_t>(seconds * kCrossFadeFramesPerSecond));
    }
}

void CScreenCapture::UpdateFade(float ms)
{
    if (m_nMode == kRising) {
        m_fAlpha += m_fSpeed * ms;
        if (static_cast<int32_t>(m_fAlpha) >= m_nGoal) {
            m_fAlpha = static_cast<float>(m_nGoal);
            if (++m_nCounter > kSettleSteps) {
                m_nCounter = 0;
                m_nMode = kReached;
            }
        }
    }
    if (m_nMode == kFalling) {
        if (m_fAlpha == kOpaque && ms > 0.0f && m_nType >= kTypeQuietFirst &&
            m_nType <= kTypeQuietLast) {
            ReleaseTextures(0);
            DebugPrint("キャプチャ消したよ\n");
        }
        m_fAlpha += m_fSpeed * ms;
        if (static_cast<int32_t>(m_fAlpha) <= 0) {
            m_fAlpha = 0.0f;
            if (++m_nCounter > kSettleSteps) {
                m_nType = kTypeNone;
                m_nMode = kIdle;
                m_nCounter = 0;
                ReleaseFade();
            }
        }
    }
}

namespace {

// The chained-battle banner goes over the shatter phases.
void DrawChainBannerOver()
{
    if (g_pGlobal != nullptr) {
        g_pGlobal->DrawChainBanner();
    }
}

} // namespace

void CScreenCapture::Draw(int32_t layer)
{
    const auto alpha = static_cast<int32_t>(m_fAlpha);
    if (layer == 0) {
        switch (m_nType) {
        case kTypePlain:
            DrawFadeRect(alpha);
            break;
        case kTypeShatterOut:
        case kTypeShatterOutAlt:
            DrawShatterOut(alpha);
            DrawChainBannerOver();
            break;
        case kTypeVortex:
            DrawVortex(m_fAlpha);
            break;
        case kTypeWave:
            DrawWave(m_fAlpha);
            break;
        default:
            break;
        }
    } else if (layer == 1) {
        switch (m_nType) {
        case kTypeShatterIn:
            DrawShatterIn(alpha);
            DrawChainBannerOver();
            break;
        case kTypePlainIn:
        case kTypeRetreat:
            DrawFadeRect(alpha);
            break;
        default:
            break;
        }
    }
}

void CScreenCapture::DrawFadeRect(int32_t alpha)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr) {
        return;
    }
    CFade::SetOverlayState(global->m_Window);
    if (alpha != 0) {
        global->m_TexMgr.DrawSprite(
            global->m_nTexWhite, 0.0f, 0.0f, static_cast<float>(CWindow::kVirtualWidth),
            static_cast<float>(CWindow::kVirtualHeight), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
            static_cast<float>(alpha) / kOpaque, 0.0f, 0xFF000000u | m_dwColour, 0, 0);
    }
}

void CScreenCapture::ReleaseFade()
{
    FreeShardBlock(m_pShardVertices);
    FreeShardBlock(m_pShardMatrices);
    FreeShardBlock(m_pShardDelays);
}
