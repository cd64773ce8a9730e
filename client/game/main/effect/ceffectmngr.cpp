/*
 * Sets up, fills and tears down the state shared by the effect manager: definition cache, load
 * queue, system slots, works and layers. Init comes first and only overwrites the cache and slot
 * pointers, so held definitions must go through ReleaseAll before it runs again. LoadSystemEffects
 * then fills the named system slots. ReleaseFieldEffects drops just the scene's and the battle's
 * share, while ReleaseAll ends the works before it frees the definitions they play.
 */
#include "game/main/effect/ceffectmngr.h"

#include <string>

#include "game/main/battle/cbattle.h"
#include "game/main/effect/clocus2.h"
#include "game/main/effect/cparticleone.h"
#include "game/main/effect/effect_links.h"
#include "system/cpu.h"

namespace {

constexpr int kActorOwnEffectSlots = 8;
constexpr int kActorEffectSlots = 16;

// The file names of the system effect slots under "eff/"; empty slots are
// filled by the scenario script and the field.
const char* const kSystemEffectNames[CEffectMngr::kSystemSlots] = {
    "",         "",         "",         "",         "",         "",         "",
    "",         "",         "",         "damage1",  "",         "",         "encount",
    "range0",   "range1",   "range2",   "range0b",  "range1b",  "sbkopen",  "sbkopen2",
    "sbkicon",  "sbkok",    "itemget",  "itemuse",  "syscuntr", "syscan",   "sysheal0",
    "",         "",         "sysstone", "sysfreze", "sysparaz", "syspoisn", "sysblind",
    "sysdeath", "sysburn",  "sysboost", "vyrite00", "vyrite10", "vyrite20", "",
    "",         "",         "",         "",         "",         "",         "",
};

// Slots 0 to 9 and 12 have no name in the table above, so releasing them takes away no effect that
// LoadSystemEffects loaded.
constexpr int kSceneSlots = 10;
constexpr int kFieldAreaSlot = 12;

} // namespace

void CEffectMngr::Init()
{
    m_ReleaseHead = EffReleaseNode{};
    for (CBattleEffect& work : m_aWork) {
        work.Reset();
    }
    for (CBattleEffect*& handle : m_apScriptWork) {
        handle = nullptr;
    }
    for (int i = 0; i < kSystemSlots; ++i) {
        m_apSystem[i] = nullptr;
    }
    for (int i = 0; i < kCacheSize; ++i) {
        m_apCache[i] = nullptr;
        m_awRef[i] = 0;
        m_aszCacheName[i][0] = '\0';
        m_anReleaseAfterLoad[i] = -1;
        m_anLoadQueue[i] = -1;
    }
    m_nQueueHead = 0;
    m_nQueueTail = 0;
    m_Async = EffAsyncContext{};
    m_bEffectsOff = 0;
    m_bSeMute = 0;
    m_bDrawPhase = 0;
    m_bSecondPass = 0;
    m_dwPrevRenderFlags = 0xFFFFFFFFu;
    InitDispLists();
    m_dwPartsUpdated = 0;
    m_dwPartsLastFrame = 0;
    m_dwWorkSteps = 0;
    m_dwPeakParts = 0;
    m_dwPartsDrawn = 0;
    m_bWaitSeLoad = 0;
    m_nSeWaitCount = 0;
    m_fVisibilityScale = 1.0f;
    ResetDarken();
    CLocus2::InitAll();
}

void CEffectMngr::LoadSystemEffects(int32_t withObjects)
{
    // Unnamed slots are emptied too and stay null, as the loop below loads named ones alone.
    // Calling this again therefore drops whatever the script or the field had put there.
    for (EffData*& slot : m_apSystem) {
        ReleaseEffect(&slot, 0, 0);
    }
    for (int i = 0; i < kSystemSlots; ++i) {
        if (kSystemEffectNames[i][0] != '\0') {
            // Slot 10, for example, becomes "eff/damage1.eff".
            const std::string name = std::string("eff/") + kSystemEffectNames[i] + ".eff";
            LoadFromEffectDir(&m_apSystem[i], name.c_str(), 0, 0, withObjects);
        }
    }
}

void CEffectMngr::ReleaseAll()
{
    // Works and layer entries point at definitions and parts, so both go before the cache does.
    KillWorks(1);
    ReleaseDispLists();
    for (int i = 0; i < kCacheSize; ++i) {
        if (m_apCache[i] != nullptr) {
            ReleaseEffect(&m_apCache[i], 1, 1);
        }
    }
    for (int i = 0; i < kCacheSize; ++i) {
        // Frees directly whatever the forced release above has left in the cache.
        if (m_apCache[i] != nullptr) {
            FreeDefinition(i);
        }
        m_anReleaseAfterLoad[i] = -1;
        m_anLoadQueue[i] = -1;
    }
    for (EffData*& slot : m_apSystem) {
        // These handles point at definitions just freed, so they are cleared without another
        // release.
        slot = nullptr;
    }
    for (CBattleEffect*& handle : m_apScriptWork) {
        handle = nullptr;
    }
    m_nQueueHead = 0;
    m_nQueueTail = 0;
    for (int i = 0; i < EffData::kTracks; ++i) {
        if (m_Async.m_apModel[i] != nullptr) {
            CPU::Del(m_Async.m_apModel[i]);
        }
        // Nulling each pointer keeps a second ReleaseAll from deleting the buffer twice.
        m_Async.m_apModel[i] = nullptr;
        m_Async.m_anModelSize[i] = 0;
    }
    for (uint8_t*& buffer : m_Async.m_apTexture) {
        if (buffer != nullptr) {
            CPU::Del(buffer);
        }
        buffer = nullptr;
    }
    m_Async.FreeFile();
    m_Async.m_pDef = nullptr;
    m_dwPartsUpdated = 0;
    m_dwPartsLastFrame = 0;
    m_dwWorkSteps = 0;
    m_dwPeakParts = 0;
    m_dwPartsDrawn = 0;
    ReleaseEffectDrawBuffers();
    FreeEpsArray();
    CLocus2::ReleaseAll();
}

void CEffectMngr::ReleaseFieldEffects()
{
    for (int i = 0; i < kSceneSlots; ++i) {
        ReleaseEffect(&m_apSystem[i], 0, 0);
    }
    ReleaseEffect(&m_apSystem[kFieldAreaSlot], 0, 0);
    CBattle* battle = EffectBattle();
    // Without a battle there are no actor slots to visit; the scene slots above are released
    // either way.
    if (battle == nullptr) {
        return;
    }
    // The battle's own slots of every actor; 0-7 belong to the actor's data.
    for (BtChrWork& actor : battle->m_aChrWork) {
        for (int slot = kActorOwnEffectSlots; slot < kActorEffectSlots; ++slot) {
            ReleaseEffect(&actor.m_apEffect[slot], 0, 0);
        }
    }
}

int32_t CEffectMngr::CountReferences() const
{
    int32_t total = 0;
    for (int i = 0; i < kCacheSize; ++i) {
        if (m_apCache[i] != nullptr) {
            // The sum is at most 64 x 65535 = 4194240, well within int32_t. Empty entries are
            // skipped, whatever count they still hold.
            total += m_awRef[i];
        }
    }
    return total;
}
