/*
 * Turns a word of effect render flags into window states for depth, culling, blending and alpha
 * test, and switches the fog object on or off. The flags go through a short-lived sender that
 * holds the target, and one of three routes writes them: depth only, everything, or the difference
 * from the previous flags. Nothing is remembered between calls, so the caller must pass as
 * previous the flags whose states the window really holds; a wrong value leaves stale states in
 * place.
 */
#include "game/main/effect/effect_render_state.h"

#include "game/main/cglobal.h"
#include "game/main/field/cfog.h"
#include "game/main/gu_state.h"
#include "platform/cwindow.h"

namespace {

constexpr uint32_t kFogModeBit = 0x10;
constexpr uint32_t kFogOffBits = kEffRsNoFog | kEffRsNoFog2;
constexpr uint32_t kAnyBlend =
    kEffRsBlendSubtract | kEffRsBlendNormal2 | kEffRsBlendMultiply | kEffRsBlendAdd | kEffRsBlendNormal;

// Blend modes of kGuBlendMode.
constexpr int32_t kBlendAlpha = 0;
constexpr int32_t kBlendAdd = 1;
constexpr int32_t kBlendMultiply = 2;
constexpr int32_t kBlendKeep = 3;
constexpr int32_t kBlendSubtract = 15;
// kGuDepthFunc values.
constexpr int32_t kDepthLessEqual = 0;
constexpr int32_t kDepthAlways = 4;

// No-cull wins over reversed: 0x8800 gives 1, 0x8000 gives 2 and neither bit gives 0.
int32_t CullValue(uint32_t flags)
{
    if ((flags & kEffRsNoCull) != 0) {
        return 1;
    }
    return (flags & kEffRsCullReversed) != 0 ? 2 : 0;
}

// Holds the target by reference for the length of one call, so the target must outlive it. The
// window pointer is dereferenced at construction and must not be null; the fog pointer may be.
class StateSender {
public:
    StateSender(const EffRenderTarget& target, uint32_t flags)
        : m_target(target), m_window(*target.m_pWindow), m_flags(flags)
    {
    }

    bool Has(uint32_t bits) const { return (m_flags & bits) != 0; }
    void Set(int32_t kind, int32_t value, int32_t extra = 0) { m_window.SetGuState(kind, value, extra); }
    void DepthTest(bool on)
    {
        Set(kGuDepthTest, on ? 1 : 0);
        Set(kGuDepthTestAlt, on ? 1 : 0);
        Set(kGuDepthFunc, on ? kDepthLessEqual : kDepthAlways);
    }
    void Blend(int32_t mode, int32_t alphaRef)
    {
        Set(kGuBlendMode, mode);
        Set(kGuAlphaTest, 1, alphaRef);
    }
    void Fog(int32_t fogAllowed)
    {
        const bool wanted = m_target.m_bFogMode && fogAllowed != 0 && !Has(kFogOffBits);
        if (m_target.m_pFog == nullptr) {
            return;
        }
        if (wanted) {
            m_target.m_pFog->On();
        } else {
            m_target.m_pFog->Off();
        }
    }
    // Additive and multiplicative parts never take fog in fog mode.
    void FogOffInFogMode()
    {
        // With fog mode off, Fog() has already switched the fog off.
        if (m_target.m_bFogMode && m_target.m_pFog != nullptr) {
            m_target.m_pFog->Off();
        }
    }

private:
    const EffRenderTarget& m_target;
    CWindow& m_window;
    uint32_t m_flags;
};

// Leaves fog and the depth function as they are.
void SetDepthOnly(StateSender& s, uint32_t flags)
{
    s.Set(kGuCulling, CullValue(flags));
    s.Set(kGuBlendMode, kBlendKeep);
    s.Set(kGuDepthWrite, 1);
    s.Set(kGuDepthTest, 1);
    s.Set(kGuDepthTestAlt, 1);
    s.Set(kGuAlphaTest, 1, 8);
}

void SetAll(StateSender& s, uint32_t flags, int32_t fogAllowed)
{
    s.DepthTest(!s.Has(kEffRsNoDepthTest));
    s.Set(kGuDepthWrite, s.Has(kEffRsNoDepthWrite) ? 0 : 1);
    s.Set(kGuCulling, CullValue(flags));
    // Must come before the blend choice: it may switch fog on, and the additive and multiply
    // branches then switch it off again.
    s.Fog(fogAllowed);
    // The first match wins, so flags 0x6 (normal and add) blend as normal. Subtract leaves the
    // alpha test untouched.
    if (s.Has(kEffRsBlendSubtract)) {
        s.Set(kGuBlendMode, kBlendSubtract);
    } else if (s.Has(kEffRsBlendNormal)) {
        s.Blend(kBlendAlpha, 8);
    } else if (s.Has(kEffRsBlendAdd)) {
        s.FogOffInFogMode();
        s.Blend(kBlendAdd, 2);
    } else if (s.Has(kEffRsBlendMultiply)) {
        s.FogOffInFogMode();
        s.Blend(kBlendMultiply, 1);
    } else {
        s.Blend(kBlendAlpha, 8);
    }
}

void SetChanges(StateSender& s, int32_t fogAllowed, uint32_t previous)
{
    const auto had = [previous](uint32_t bits) { return (previous & bits) != 0; };
    const bool noTest = s.Has(kEffRsNoDepthTest);
    if (noTest != had(kEffRsNoDepthTest)) {
        s.DepthTest(!noTest);
    }
    const bool noWrite = s.Has(kEffRsNoDepthWrite);
    if (noWrite != had(kEffRsNoDepthWrite)) {
        s.Set(kGuDepthWrite, noWrite ? 0 : 1);
    }
    if (s.Has(kEffRsNoCull)) {
        if (!had(kEffRsNoCull)) {
            s.Set(kGuCulling, 1);
        }
    } else if (s.Has(kEffRsCullReversed)) {
        if (!had(kEffRsCullReversed)) {
            s.Set(kGuCulling, 2);
        }
    } else if (had(kEffRsNoCull | kEffRsCullReversed)) {
        s.Set(kGuCulling, 0);
    }
    // Sent on each call, because fogAllowed and the fog mode can change without any flag differing
    // from previous.
    s.Fog(fogAllowed);
    if (s.Has(kEffRsBlendSubtract)) {
        if (!had(kEffRsBlendSubtract)) {
            s.Set(kGuBlendMode, kBlendSubtract);
        }
    } else if (s.Has(kEffRsBlendNormal)) {
        if (!had(kEffRsBlendNormal)) {
            s.Blend(kBlendAlpha, 8);
        }
    } else if (s.Has(kEffRsBlendAdd)) {
        // Needed even when the blend is unchanged, since the Fog call above may just have switched
        // fog on.
        s.FogOffInFogMode();
        if (!had(kEffRsBlendAdd)) {
            s.Blend(kBlendAdd, 2);
        }
    } else if (s.Has(kEffRsBlendMultiply)) {
        s.FogOffInFogMode();
        if (!had(kEffRsBlendMultiply)) {
            s.Blend(kBlendMultiply, 1);
        }
    } else if (s.Has(kEffRsBlendNormal2)) {
        if (!had(kEffRsBlendNormal2)) {
            s.Blend(kBlendAlpha, 8);
        }
    } else if (had(kAnyBlend)) {
        // Going from 0x4 to 0 lands here and restores alpha blending with reference 8.
        s.Blend(kBlendAlpha, 8);
    }
}

} // namespace

void SetEffectRenderState(const EffRenderTarget& target, uint32_t flags, int32_t fogAllowed,
                          uint32_t previous)
{
    StateSender s(target, flags);
    if (s.Has(kEffRsDepthOnly)) {
        SetDepthOnly(s, flags);
    } else if (previous == kEffRsAll) {
        // Tested as a whole value: read as bits, kEffRsAll would claim that each state was already
        // set, and the difference route would skip them.
        SetAll(s, flags, fogAllowed);
    } else {
        SetChanges(s, fogAllowed, previous);
    }
}

void SetEffectRenderState(uint32_t flags, int32_t fogAllowed, uint32_t previous)
{
    const EffRenderTarget target{&g_pGlobal->m_Window, &g_pGlobal->m_Map.m_Fog,
                                 g_pGlobal->m_SaveData.TestMode(kFogModeBit) != 0};
    SetEffectRenderState(target, flags, fogAllowed, previous);
}
