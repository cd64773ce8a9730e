#pragma once

#include <cstdint>

class CFog;
class CWindow;

// Render-flag bits of effect parts, trails and the presentations that set
// their states the same way.
constexpr uint32_t kEffRsBlendNormal = 0x00000002;
constexpr uint32_t kEffRsBlendAdd = 0x00000004;
constexpr uint32_t kEffRsDepthOnly = 0x00000010;
constexpr uint32_t kEffRsNoDepthTest = 0x00000020;
constexpr uint32_t kEffRsBlendMultiply = 0x00000040;
constexpr uint32_t kEffRsBlendNormal2 = 0x00000080;
constexpr uint32_t kEffRsNoDepthWrite = 0x00000400;
constexpr uint32_t kEffRsNoCull = 0x00000800;
constexpr uint32_t kEffRsNoFog = 0x00002000;
constexpr uint32_t kEffRsCullReversed = 0x00008000;
constexpr uint32_t kEffRsBlendSubtract = 0x00010000;
constexpr uint32_t kEffRsNoFog2 = 0x00080000;

// As previous flags: set every state.
constexpr uint32_t kEffRsAll = 0xFFFFFFFFu;

// What the render states are sent to.
struct EffRenderTarget {
    CWindow* m_pWindow;
    CFog* m_pFog;
    bool m_bFogMode; // the save data's fog mode bit (0x10)
};

// Sets the blend, alpha-test, depth, culling and fog states of `flags`:
// every state when `previous` is kEffRsAll, else only those that differ
// from `previous`. Fog is on only with `fogAllowed` non-zero, the fog mode
// on and no fog-off bit.
void SetEffectRenderState(const EffRenderTarget& target, uint32_t flags, int32_t fogAllowed,
                          uint32_t previous);
// The same on the global object's window, field fog and save data.
void SetEffectRenderState(uint32_t flags, int32_t fogAllowed, uint32_t previous);
