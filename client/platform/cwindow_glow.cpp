#include <cmath>

#include "platform/ctexmgr_link.h"
#include "platform/cwindow.h"

int32_t CWindow::sm_glowRan = 0;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The grey of an intensity: n = ceil(x * 15) held to 0..15, each channel
// n * 16 + 15 (0.255 gives 0x4F).
uint32_t GlowGrey(float intensity)
{
    float steps = std::ceil(intensity * 15.0f);
    int32_t n = steps > 15.0f ? 15 : steps > 0.0f ? static_cast<int32_t>(steps) : 0;
    uint32_t channel = static_cast<uint32_t>(n * 16 + 15);
    return channel << 16 | channel << 8 | channel;
}

// The states each glow sub target is drawn with: cleared to opaque black,
// no depth, additive blending, no alpha test, clamped addressing.
void BeginGlowTarget(CWindow& window)
{
    window.SetGuState(40, 0, 0);
    window.SetGuState(9, 0, 0);
    window.SetGuState(12, 0, 0);
    window.SetGuState(19, 0, 0);
    window.SetGuState(0, 1, 0);
    window.SetGuState(3, 0, 0);
    window.SetGuState(2, 1, 0);
}

} // namespace

void CWindow::DrawBlurGlow(float strength)
{
    if (m_texMgr == nullptr) {
        return;
    }
    for (int32_t slot : m_glowSlot) {
        if (m_texMgr->GetTexture(slot) == nullptr) {
            return;
        }
    }
    const int32_t sources = m_glowSlot[0];
    const int32_t small = m_glowSlot[1];
    const int32_t blurred = m_glowSlot[2];
    auto sprite = [this](int32_t slot, float x0, float y0, float x1, float y1, float u1, float v1,
                         uint32_t colour, float alpha) {
        m_texMgr->DrawSprite(slot, x0, y0, x1, y1, 0.0f, 0.0f, u1, v1, 0.0f, alpha, 0.0f, colour, 0,
                             1);
    };

    // The sub-target square in virtual-screen units.
    const float q = static_cast<float>(m_subSize) * kVirtualWidth / static_cast<float>(m_width);
    const float r = static_cast<float>(m_subSize) * kVirtualHeight / static_cast<float>(m_height);

    // Sub target 2: the last result faded (feedback), then the sources
    // taken down to its size.
    SetRenderTarget(2, nullptr);
    BeginGlowTarget(*this);
    if (sm_glowRan != 0 && m_glowFeedback > 0.0f) {
        sprite(blurred, 0.0f, 0.0f, q, r, 1.0f, 1.0f, GlowGrey(m_glowFeedback), 1.0f);
    }
    sprite(sources, 0.0f, 0.0f, q, r, static_cast<float>(m_width) / m_renderSize,
           static_cast<float>(m_height) / m_renderSize, kWhite, 1.0f);

    // Sub target 3: the centre and its four neighbours, each scaled.
    SetRenderTarget(3, nullptr);
    BeginGlowTarget(*this);
    const uint32_t tap = GlowGrey(m_glowTapIntensity);
    const float l = m_glowTapOffset;
    const float offsets[5][2] = {{0.0f, 0.0f}, {-l, 0.0f}, {0.0f, l}, {l, 0.0f}, {0.0f, -l}};
    for (const auto& offset : offsets) {
        sprite(small, offset[0], offset[1], q + offset[0], r + offset[1], 1.0f, 1.0f, tap, 1.0f);
    }

    // Added over the whole frame.
    SetRenderTarget(kTargetFrame, nullptr);
    SetGuState(2, 1, 0);
    SetGuState(0, 1, 0);
    sprite(blurred, 0.0f, 0.0f, static_cast<float>(kVirtualWidth),
           static_cast<float>(kVirtualHeight), 1.0f, 1.0f, kWhite, strength);
    SetGuState(0, 0, 0);
    SetGuState(2, 0, 0);
    sm_glowRan = 1;
}
