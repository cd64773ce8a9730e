#include "game/main/effect/ceffectmngr.h"

namespace {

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
