/*
 * Fades a blur in and out and lays the captured screen texture over the frame at the current
 * strength. BlurSwitch and Stop set only a mode and a speed; Update moves the level, which is
 * alpha times 100, and Draw turns it into a colour. The blur ends itself when a fade started by
 * Stop brings the level to 0 in Update.
 */
#include "game/main/effect/cmotionblur.h"

#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "system/cpu.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kScreenW = 480.0f;
constexpr float kScreenH = 272.0f;
constexpr int kPlainSlice = 64;
constexpr int kZoomStrips = 4;
constexpr float kZoomStrip = 128.0f;
constexpr int32_t kBlendAlpha = 0;
constexpr int32_t kBlendAdd = 9;
constexpr uint32_t kStopDefault = 1000;

// 25,500 over a duration, at least 1: a duration above 25,500 would give 0
// and the blur would never rise or fade.
uint32_t SpeedFor(uint32_t duration)
{
    return std::max(1u, CMotionBlur::kFullLevel / duration);
}

} // namespace

void CMotionBlur::BlurSwitch(int32_t duration, uint32_t colour, uint32_t flags, int32_t mode,
                             uint32_t zoom)
{
    // Refused before any field is written, so a blur that is already running carries on unchanged.
    if (CPU::sm_heap.m_maxfree < kMinFreeBytes) {
        g_pGlobal->m_Debug.AddMessage("*** BlurSwitch : メモリやばいのでブラーやめた", 0);
        return;
    }
    m_bActive = 1;
    m_bToggle = 0;
    m_nMode = static_cast<uint32_t>(mode) & 0xFF;
    m_nZoom = zoom;
    m_dwFlags = flags;
    m_dwColor = colour;
    if (duration == 0) {
        // Starts at the top; the next Update caps it to the colour's alpha, so alpha 0x80 brings
        // 25,500 down to 12,800.
        m_nLevel = kFullLevel;
        m_nSpeed = 1;
    } else {
        m_nLevel = 0;
        m_nSpeed = SpeedFor(static_cast<uint32_t>(duration));
    }
}

void CMotionBlur::Stop(int32_t duration)
{
    if (m_bActive == 0 || m_nMode == kModeFading) {
        return;
    }
    // The fading mode replaces the zoom mode, so a zoomed blur is drawn plain while it fades.
    m_nMode = kModeFading;
    m_nSpeed = SpeedFor(duration == 0 ? kStopDefault : static_cast<uint32_t>(duration));
}

void CMotionBlur::Update(float elapsed)
{
    if (m_bActive == 0) {
        m_bToggle = 0;
        return;
    }
    // Negative time counts as 0. With a duration of 500 the speed is 51, so an elapsed 16 moves
    // the level by 816.
    const auto d = static_cast<uint32_t>(std::max(0L, std::lround(elapsed))) * m_nSpeed;
    if (m_nMode == kModeFading) {
        // Compared before subtracting because the level is unsigned and would wrap past 0.
        if (d >= m_nLevel) {
            m_nLevel = 0;
            m_bActive = 0;
        } else {
            m_nLevel -= d;
        }
    } else {
        m_nLevel = std::min(m_nLevel + d, (m_dwColor >> 24) * 100);
    }
    if (m_bActive != 0) {
        m_bToggle ^= 1;
    }
}

void CMotionBlur::Clear()
{
    *this = CMotionBlur{};
}

void CMotionBlur::Draw()
{
    CGlobal& global = *g_pGlobal;
    if (m_bActive == 0 || global.m_Debug.m_bShimmerOff != 0) {
        return;
    }
    CWindow& window = global.m_Window;
    const bool add = (m_dwFlags & kFlagAdd) != 0;
    uint32_t colour = 0;
    if (!add) {
        colour = (m_dwColor & 0xFFFFFF) | (std::min(m_nLevel / 100, 255u) << 24);
        window.SetGuState(kGuBlendMode, kBlendAlpha, 0);
    } else {
        // Additive drawing puts the strength into the colour channels and keeps alpha full:
        // channel 255 at level 12,800 gives 255 * 128 / 256 = 127.
        const uint32_t a = m_nLevel / 100;
        colour = 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8) {
            colour |= std::min(((m_dwColor >> shift) & 0xFF) * a / 256, 255u) << shift;
        }
        window.SetGuState(kGuBlendMode, kBlendAdd, 0);
    }
    const int32_t size = window.GetOffscreenSize();
    const int32_t tex = global.m_Shimmer.GetCurrentTex();
    if (size > 0) {
        const float su = static_cast<float>(window.m_width) / static_cast<float>(size);
        const float sv = static_cast<float>(window.m_height) / static_cast<float>(size);
        if (m_nMode != kModeZoom) {
            CYr6Calc::DrawTexRectSliced(tex, 0, 0, 480, 272, 0.0f, 0.0f, su, sv, colour,
                                        kPlainSlice);
        } else {
            // A zoom of 48 gives k = 1.1, ox = 24 and oy = 13.6, so the picture spans -24 to 504
            // across. The last strip is cut at 480, its UVs with it.
            const float k = (static_cast<float>(m_nZoom) + kScreenW) / kScreenW;
            const float ox = (k - 1.0f) * kScreenW / 2.0f;
            const float oy = (k - 1.0f) * kScreenH / 2.0f;
            const float half = kScreenW / 2.0f;
            for (int i = 0; i < kZoomStrips; ++i) {
                const float x0 = kZoomStrip * static_cast<float>(i);
                const float x1 = std::min(x0 + kZoomStrip, kScreenW);
                CYr6Calc::DrawTexRectF(tex, x0 + ox * (x0 - half) / half, -oy,
                                       x1 + ox * (x1 - half) / half, kScreenH + oy,
                                       su * x0 / kScreenW, 0.0f, su * x1 / kScreenW, sv, colour, 0,
                                       0.0f);
            }
        }
    }
    if (add) {
        window.SetGuState(kGuBlendMode, kBlendAlpha, 0);
    }
}
