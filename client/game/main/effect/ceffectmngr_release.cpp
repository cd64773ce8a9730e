/*
 * Releases effect definitions by reference count and puts off freeing their textures and models
 * until RunDeferredRelease. ReleaseEffect drops one handle; the last one stops the works and frees
 * the definition, or notes its index for ReleaseEffectAfterLoad if it is still being read.
 * ReleaseObjects and ReloadObjects drop and restore the graphics while the definitions stay
 * cached. The cache pointer, name and count of a slot belong together and are cleared together by
 * FreeDefinition.
 */
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "graphics/cmodelnode.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/file_names.h"

namespace {

constexpr uint16_t kReadingOrWaitingSe = EffData::kReading | EffData::kWaitSe;

void CarryOut(uint32_t kind, uintptr_t value)
{
    switch (kind) {
    case CEffectMngr::kReleaseTexture:
        g_pGlobal->m_TexMgr.Release(static_cast<int32_t>(value), 0);
        break;
    case CEffectMngr::kReleaseModel: {
        auto* model = reinterpret_cast<CModelNode*>(value);
        model->Release(1);
        DeleteModelNode(model);
        break;
    }
    case CEffectMngr::kReleaseBlock:
        CPU::Del(reinterpret_cast<void*>(value));
        break;
    // Covers the empty head node, whose kind of 0 asks for nothing.
    default:
        break;
    }
}

} // namespace

void CEffectMngr::AddDeferredRelease(uint32_t kind, uintptr_t value)
{
    // The head is part of the manager, so the first request needs no memory. Further ones are
    // added at the end and are carried out in the order they came.
    EffReleaseNode* last = &m_ReleaseHead;
    while (last->m_pNext != nullptr) {
        last = last->m_pNext;
    }
    // A kind of 0 on the last node means the head is still free and can be filled directly.
    if (last->m_dwKind != 0) {
        auto* node = static_cast<EffReleaseNode*>(CPU::NewBack(sizeof(EffReleaseNode), "eff_atode"));
        if (node == nullptr) {
            DebugPrint("CEffectMngr: no memory for a deferred release, kind %u carried out at once\n",
                       kind);
            // Without a node the request would be lost, so it is carried out now.
            CarryOut(kind, value);
            return;
        }
        last->m_pNext = node;
        last = node;
    }
    last->m_dwKind = kind;
    last->m_value = value;
    last->m_pNext = nullptr;
}

void CEffectMngr::RunDeferredRelease()
{
    EffReleaseNode* node = &m_ReleaseHead;
    while (node != nullptr) {
        CarryOut(node->m_dwKind, node->m_value);
        // The link is read before the node is deleted. The head is not deleted, as it was not
        // allocated.
        EffReleaseNode* next = node->m_pNext;
        if (node != &m_ReleaseHead) {
            CPU::Del(node);
        }
        node = next;
    }
    // Clearing the head makes the list empty again, so nothing is released twice.
    m_ReleaseHead = EffReleaseNode{};
}

void CEffectMngr::FreeDefinition(int index)
{
    EffData* def = m_apCache[index];
    // The parts hang only on the definition, so they are freed before it.
    for (EffPartData*& part : def->m_apPart) {
        if (part != nullptr) {
            CPU::Del(part);
        }
        part = nullptr;
    }
    CPU::DelMovable(def);
    m_apCache[index] = nullptr;
    m_aszCacheName[index][0] = '\0';
    m_awRef[index] = 0;
}

int CEffectMngr::ReleaseEffect(EffData** handle, uint8_t force, uint8_t wait)
{
    if (handle == nullptr) {
        return 0;
    }
    const int index = CacheIndexOf(*handle);
    // The caller may pass the cache slot itself as the handle. Clearing it early would lose the
    // definition that the steps below still reach through the slot, so dropHandle leaves it to
    // FreeDefinition.
    const bool ownSlot = index >= 0 && handle == &m_apCache[index];
    auto dropHandle = [&] {
        if (!ownSlot) {
            CPU::DetachMovable(handle);
            *handle = nullptr;
        }
    };
    if (index < 0) {
        dropHandle();
        return 0;
    }
    // Other holders remain, so only this handle and its count go. With a count of 3, two calls
    // leave 1 and the third goes on to the real release. Force skips this.
    if (force == 0 && m_awRef[index] > 1) {
        dropHandle();
        --m_awRef[index];
        return 0;
    }
    if (m_aszCacheName[index][0] == '\0') {
        dropHandle();
        return 0;
    }
    if (force != 0 || wait != 0) {
        BlockWhileASyncLoading(m_apCache[index]);
    }
    // Works still using the definition are stopped before its objects or memory go.
    StopWorksOfDef(m_apCache[index]);
    m_awRef[index] = force != 0 ? 0 : static_cast<uint16_t>(m_awRef[index] - 1);
    // A load still waiting in the queue is taken out, so it cannot start on a released definition.
    if ((m_apCache[index]->m_wState & EffData::kQueued) != 0) {
        ASyncLoadRemoveCue(m_apCache[index]);
    }
    dropHandle();
    EffData* def = m_apCache[index];
    // The loader still needs this memory, so the release is put off and 1 is returned. Callers
    // that force or wait have already blocked until the loading ended.
    if ((def->m_wState & kReadingOrWaitingSe) != 0 && force == 0 && wait == 0) {
        for (int32_t& entry : m_anReleaseAfterLoad) {
            if (entry == -1) {
                entry = index;
                break;
            }
        }
        def->m_wState |= EffData::kReleasedWhileLoading;
        return 1;
    }
    m_aszCacheName[index][0] = '\0';
    DebugPrint("ReleaseEffect : \"%s\"\n", def->m_szPath);
    ReleaseDefObjects(def, 1, wait, force);
    FreeDefinition(index);
    return 0;
}

void CEffectMngr::ReleaseEffectAfterLoad()
{
    for (int32_t& entry : m_anReleaseAfterLoad) {
        // Free entries and definitions still being read are passed over and looked at again on the
        // next call.
        if (entry < 0 || m_apCache[entry] == nullptr ||
            (m_apCache[entry]->m_wState & kReadingOrWaitingSe) != 0) {
            continue;
        }
        EffData* def = m_apCache[entry];
        DebugPrint("ReleaseEffectAfterLoad : \"%s\"\n", def->m_szPath);
        ReleaseDefObjects(def, 1, 0, 0);
        FreeDefinition(entry);
        // Frees the entry for another index; left in place, it could release whatever is later
        // loaded into that slot.
        entry = -1;
    }
}

void CEffectMngr::ReleaseDefObjects(EffData* def, int32_t subEffects, int32_t wait, int32_t force)
{
    if (def == nullptr) {
        return;
    }
    if (wait != 0 && (def->m_wState & kReadingOrWaitingSe) != 0) {
        BlockWhileASyncLoading(def);
    }
    // A definition that is not loaded has no objects to hand over yet.
    if ((def->m_wState & EffData::kLoaded) == 0) {
        return;
    }
    for (int16_t& id : def->m_anTexId) {
        if (id >= 0) {
            AddDeferredRelease(kReleaseTexture, static_cast<uintptr_t>(id));
            // Ids and model pointers are reset as they are handed over, so a second call for the
            // same definition does not queue them again.
            id = -1;
        }
    }
    for (EffPartData* part : def->m_apPart) {
        if (part != nullptr && part->m_pModel != nullptr) {
            AddDeferredRelease(kReleaseModel, reinterpret_cast<uintptr_t>(part->m_pModel));
            part->m_pModel = nullptr;
        }
    }
    if (subEffects != 0) {
        for (EffData*& sub : def->m_apSub) {
            // Sub-effects are cached definitions with counts of their own, so this goes back
            // through ReleaseEffect and may reach further levels.
            ReleaseEffect(&sub, static_cast<uint8_t>(force), static_cast<uint8_t>(wait));
        }
    }
}

void CEffectMngr::ReleaseObjects()
{
    for (int i = 0; i < kCacheSize; ++i) {
        if (m_apCache[i] == nullptr) {
            continue;
        }
        if ((m_apCache[i]->m_wState & EffData::kNotReady) != 0) {
            BlockWhileASyncLoading(m_apCache[i]);
        }
        // The slot is checked again because its state may have changed during the wait. Passing 0
        // for the sub-effects is enough, as they have their own slots in this loop.
        if (m_apCache[i] != nullptr && (m_apCache[i]->m_wState & EffData::kLoaded) != 0) {
            ReleaseDefObjects(m_apCache[i], 0, 0, 0);
        }
    }
}

void CEffectMngr::ReloadObjects(int32_t flags)
{
    DebugPrint("CEffectMngr::ReloadObjects(%d) -start\n", flags);
    for (EffData* def : m_apCache) {
        if (def == nullptr || (def->m_wState & EffData::kLoaded) == 0) {
            continue;
        }
        // The flags are bits: 1 restores textures and models, 2 sounds, and 3 both.
        if ((flags & 1) != 0) {
            LoadEffTextures(def);
            const std::string modelPath = g_pGlobal->m_Window.MakeDataPath("effect/object/");
            for (EffPartData* part : def->m_apPart) {
                // Only models without a pointer are loaded, so one that was never released is not
                // loaded over.
                if (part != nullptr && part->polyType == EffPartData::kShapeModel &&
                    part->m_szName[0] != '\0' && part->m_pModel == nullptr) {
                    LoadEffModel(def, part, modelPath.c_str());
                }
            }
        }
        if ((flags & 2) != 0) {
            PreloadEffSe(def, 1, 2);
        }
    }
    m_dwPartsUpdated = 0;
    m_dwPeakParts = 0;
    m_dwWorkSteps = 0;
    DebugPrint("CEffectMngr::ReloadObjects( ) -end\n");
}

int32_t CEffectMngr::GetLoadState(const EffData* def)
{
    if (def == nullptr) {
        return -1;
    }
    // The states are tested from earliest to latest, so a definition with several bits set reports
    // the earliest: 1 queued, 2 loading, 0 loaded and -1 none of these.
    if ((def->m_wState & EffData::kQueued) != 0) {
        return 1;
    }
    if ((def->m_wState & EffData::kLoading) != 0) {
        return 2;
    }
    return (def->m_wState & EffData::kLoaded) != 0 ? 0 : -1;
}

int32_t CEffectMngr::GetLoadStateByName(const char* name) const
{
    // The name is cut to its base without folder or extension, the form compared with the cache
    // names. No match gives -1, the same as a definition that is not loaded.
    const std::string key = GetBaseNameNoExt(name);
    for (int i = 0; i < kCacheSize; ++i) {
        if (m_apCache[i] != nullptr && NameKeyEquals(key, m_aszCacheName[i], kCacheNameSize)) {
            return GetLoadState(m_apCache[i]);
        }
    }
    return -1;
}

int32_t CEffectMngr::SetWaitSeLoad(int32_t flag)
{
    // Any value but 0 is stored and returned as 1.
    m_bWaitSeLoad = flag != 0 ? 1 : 0;
    return m_bWaitSeLoad;
}
