/*
 * Queues the battle bodies and effect parts of one layer under a key that grows with distance from
 * the camera, then sorts and draws them. An add first asks Full, then works out the key, and
 * Append takes the entry block on first use. Sort belongs after the adds and before Draw. Draw
 * leaves the entries in place, so Release is what empties the list.
 */
#include "game/main/effect/cdispobjlist.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/cparticleone.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effect_links.h"
#include "game/main/effect/effpartwork.h"
#include "game/main/gu_state.h"
#include "platform/cwindow.h"
#include "system/cpu.h"

namespace {

constexpr uint32_t kBattleViewMode = 0x40000;
constexpr uint32_t kNoEffectDrawMode2 = 0x10000000;

constexpr const char* kLayerNames[CEffectMngr::kDispLists] = {
    "NORMAL", "LAST",    "GRADATE", "BACKSCREEN",   "FRONTSCREEN1", "FRONTSCREEN2",
    "MAPTIMING", "CHRONLY", "NOW",  "POLYCHR", "FRONTSCREEN3", "REFLECT",
};

} // namespace

const char* CDispObjList::LayerName(int32_t layer)
{
    return layer >= 0 && layer < CEffectMngr::kDispLists ? kLayerNames[layer] : "?";
}

void CDispObjList::Init(int32_t capacity, int32_t layer)
{
    // Only forgets the pointer; a block still held has to go through Free first.
    m_pEntries = nullptr;
    m_nCapacity = capacity;
    m_nCount = 0;
    m_nLayer = layer;
}

void CDispObjList::Alloc()
{
    if (m_pEntries == nullptr && m_nCapacity > 0) {
        m_pEntries = static_cast<DispObjEntry*>(CPU::NewBack(
            m_nCapacity * static_cast<int32_t>(sizeof(DispObjEntry)), "CDispObjList"));
    }
}

void CDispObjList::Free()
{
    if (m_pEntries != nullptr) {
        CPU::Del(m_pEntries);
        m_pEntries = nullptr;
    }
}

void CDispObjList::Release()
{
    // The count drops with the block; left standing, it would make the next Append write behind
    // slots of a new block that were never filled.
    m_nCount = 0;
    Free();
}

int32_t CDispObjList::GetDepthKey(const CVector& position)
{
    const CVector& eye = g_pGlobal->m_Camera.m_vEye;
    const double dx = eye.x - position.x;
    const double dy = eye.y - position.y;
    const double dz = eye.z - position.z;
    const double key = (dx * dx + dy * dy + dz * dz) * 1000.0;
    // Bodies parked far off the field would overflow the key.
    if (!(key < static_cast<double>(INT32_MAX))) {
        // The negated test also sends NaN here. Saturation starts about 1465 units from the eye;
        // nearer, an offset of (3, 4, 0) gives 25 x 1000 = 25000.
        return INT32_MAX;
    }
    return static_cast<int32_t>(key);
}

bool CDispObjList::Full(const char* what) const
{
    if (m_nCount < m_nCapacity) {
        return false;
    }
    PostEffectMessage("%s Z-Sort buff tarin.[%s]\n", LayerName(m_nLayer), what);
    return true;
}

// Does no bounds check of its own, so callers must have had false from Full.
void CDispObjList::Append(int32_t key, int32_t kind, void* object, uint8_t priority)
{
    Alloc();
    if (m_pEntries == nullptr) {
        PostEffectMessage("%s Z-Sort buff tarin.[no block]\n", LayerName(m_nLayer));
        return;
    }
    m_pEntries[m_nCount] = DispObjEntry{key, kind, object, priority};
    ++m_nCount;
}

void CDispObjList::AddBtChr(BtChrObj* body)
{
    if (body == nullptr || Full("BtChr")) {
        return;
    }
    const CVector& p = body->m_vPos;
    Append(GetDepthKey(CVector(p.x, p.z, p.y)), kKindBtChr, body, 0);
}

void CDispObjList::AddOne(EffPartWork* part)
{
    if (part == nullptr || part->m_pDef == nullptr || Full("One")) {
        return;
    }
    Append(GetDepthKey(part->m_mWorld.GetTranslation()), kKindPart, part,
           part->m_pDef->m_nPriority);
}

bool CDispObjList::CompareEntries(const DispObjEntry& a, const DispObjEntry& b)
{
    if (a.m_nDepthKey != b.m_nDepthKey) {
        // Keys 25000 and 9000 draw in that order; with both at 9000, priority 0 goes before 2. Two
        // equal entries answer false both ways, as stable_sort requires.
        return a.m_nDepthKey > b.m_nDepthKey;
    }
    return a.m_nPriority < b.m_nPriority;
}

void CDispObjList::Sort()
{
    if (m_pEntries == nullptr || m_nCount <= 1 ||
        g_pGlobal->m_SaveData.TestMode(kBattleViewMode) == 0 || EffectBattle() == nullptr) {
        return;
    }
    std::stable_sort(m_pEntries, m_pEntries + m_nCount, CompareEntries);
}

void CDispObjList::Draw()
{
    CGlobal& global = *g_pGlobal;
    CEffectMngr& mngr = global.m_EffectMngr;
    // All ones stands for no previous part, so the first part drawn here is not matched against
    // one from an earlier list.
    mngr.m_dwPrevRenderFlags = 0xFFFFFFFFu;
    if (global.m_SaveData.TestMode2(kNoEffectDrawMode2) != 0) {
        return;
    }
    CWindow& window = global.m_Window;
    // Count and block are read again on each pass, so a release during drawing ends the loop.
    for (int32_t i = 0; i < m_nCount && m_pEntries != nullptr; ++i) {
        if (window.HasDrawSpace(kEntrySpace) == 0) {
            PostEffectMessage("描画キュー足りないのでエフェクト描画を分割した\n");
        }
        DispObjEntry& entry = m_pEntries[i];
        if (entry.m_nKind == kKindBtChr) {
            CBattle* battle = EffectBattle();
            // With bit 0 of m_bSecondPass set, bodies are passed over and parts alone are drawn.
            if ((mngr.m_bSecondPass & 1) == 0 && battle != nullptr) {
                battle->DrawChr(static_cast<BtChrObj*>(entry.m_pObject));
            }
        } else if (entry.m_nKind == kKindPart) {
            CParticleOne::Draw(static_cast<EffPartWork*>(entry.m_pObject));
        }
    }
    // An empty list has changed no draw state, so there is nothing to put back.
    if (m_nCount <= 0) {
        return;
    }
    window.SetGuState(kGuDepthTest, 1, 0);
    window.SetGuState(kGuDepthTestAlt, 1, 0);
    window.SetGuState(kGuDepthWrite, 1, 0);
    window.SetGuState(kGuDepthFunc, 0, 0);
    window.SetGuState(kGuCulling, 0, 0);
    window.SetGuState(kGuBlendMode, 0, 0);
    window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    if (window.HasDrawSpace(kListSpace) == 0) {
        PostEffectMessage("描画キュー足りないので描画を分割した\n");
    }
}
