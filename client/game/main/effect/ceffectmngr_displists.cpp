/*
 * Sets up, frees and draws the manager's display lists. DrawEffects draws just the 2D layer, and
 * sets the blend mode and linear filter first so that the list is drawn under them.
 */
#include "game/main/effect/ceffectmngr.h"

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"

namespace {

// The layer of the 2D pass ("GRADATE"); heat-haze parts land here too.
constexpr int32_t kGradateLayer = 2;

// Indexed by list number, so the order matters: the 2D layer, number 2, gets 32.
constexpr int32_t kDispCapacity[CEffectMngr::kDispLists] = {
    256, 128, 32, 96, 256, 96, 96, 32, 8, 8, 96, 8,
};

} // namespace

void CEffectMngr::InitDispLists()
{
    for (int32_t i = 0; i < kDispLists; ++i) {
        m_aDispList[i].Init(kDispCapacity[i], i);
    }
}

void CEffectMngr::ReleaseDispLists()
{
    for (CDispObjList& list : m_aDispList) {
        list.Release();
    }
}

void CEffectMngr::DrawEffects()
{
    CDispObjList& list = m_aDispList[kGradateLayer];
    if (list.m_nCount <= 0) {
        return;
    }
    CWindow& window = g_pGlobal->m_Window;
    window.SetGuState(kGuBlendMode, 0, 0);
    window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    list.Draw();
}
