#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/cdispobjlist.h"
#include "game/main/effect/eff_async_context.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/eps_file.h"

class CModelNode;
struct BtChrWork;
struct ChrWork;

// The scene light the effects move and darken: its colour (r, g, b and a
// fourth component) and the counter of a timed change of the owner's.
struct EffLightRecord {
    CVector* m_pColor;
    int16_t* m_pChanges;
};

// One release request that waits until no frame may still draw what it
// names: kind 1 a texture slot, 2 a model root, 3 a memory block.
struct EffReleaseNode {
    uint32_t m_dwKind; // 0 = unused
    uintptr_t m_value;
    EffReleaseNode* m_pNext;
};

// One label of the effect read-out.
struct EffInfoLabel {
    static constexpr int kTextSize = 48;
    char m_szText[kTextSize];
    uint32_t m_dwBox;
    uint32_t m_dwText;
};

// The effect manager: the cache of effect definitions read from ".eff"
// files, the system effects, the deferred releases and the display layers.
class CEffectMngr {
public:
    static constexpr int kCacheSize = 64;
    static constexpr std::array<int32_t, kCacheSize> NoCacheEntries()
    {
        std::array<int32_t, kCacheSize> entries{};
        entries.fill(-1);
        return entries;
    }
    static constexpr int kSystemSlots = 49;
    static constexpr int kCacheNameSize = 10;
    static constexpr int kDispLists = 12;
    static constexpr int kFrameDispList = 10; // the layer the frame draws among the 2D layers
    static constexpr int kWorks = 64;
    static constexpr int kScriptWorks = 10;

    // Deferred-release kinds.
    static constexpr uint32_t kReleaseTexture = 1;
    static constexpr uint32_t kReleaseModel = 2;
    static constexpr uint32_t kReleaseBlock = 3;

    // Test flags of IsOnMemory.
    static constexpr int32_t kOnMemFile = 0x01;
    static constexpr int32_t kOnMemTextures = 0x02;
    static constexpr int32_t kOnMemModels = 0x04;
    static constexpr int32_t kOnMemSounds = 0x08;
    static constexpr int32_t kOnMemSubEffects = 0x10;

    // --- Life and system effects (ceffectmngr.cpp)
    // ------------------------------------------------
    void Init();
    // Releases the 49 system slots, then loads every named one from
    // "eff/%s.eff" synchronously, with textures and models when asked.
    void LoadSystemEffects(int32_t withObjects);
    void ReleaseAll();
    // Releases the scene's system slots (0-9 and 12).
    void ReleaseFieldEffects();
    // The developer read-out of the running works (ceffectmngr_info.cpp):
    // mode 1 labels each work where it stands, mode 2 lists them in columns,
    // 0 draws nothing; then the frame's part counts.
    void DrawParticleInfo(int32_t mode);
    // The label of one work: its text and box and text colours.
    EffInfoLabel InfoLabel(const CBattleEffect& work) const;
    // Around a forced move of the pack cache's blocks: the definition
    // handles are registered with the arena, which rewrites them itself.
    static void PreMemMove() {}
    static void PostMemMove() {}
    // The sum of the reference counts of the cached definitions.
    int32_t CountReferences() const;

    // --- The cache, loading and release (ceffectmngr_cache.cpp) ----------------------------------
    // Finds `name` (relative to `dir`) in the cache by its base name or
    // makes a new entry and loads it; `*handle` receives the definition and
    // is registered with the arena. 1 when cached, loaded or queued.
    int Load(EffData** handle, const char* dir, const char* name, int32_t noCache,
             int32_t asyncMode, int32_t withObjects);
    int LoadFromEffectDir(EffData** handle, const char* name, int32_t noCache, int32_t asyncMode,
                          int32_t withObjects);
    int LoadSync(const char* dir, EffData* def, int32_t withObjects);
    // 1 when the file `name` under the effect folder and what `flags` asks
    // for (1 the file, 2 textures, 4 models, 8 sounds, 0x10 sub-effects) are
    // held in memory.
    int IsOnMemory(const char* name, int32_t flags);
    // The same, for the script engine.
    int ListEffectFiles(const char* name, int32_t flags) { return IsOnMemory(name, flags); }
    // Drops a reference or frees the definition; 1 only when the release
    // waits for a running load. `*handle` is null afterwards in every path.
    int ReleaseEffect(EffData** handle, uint8_t force, uint8_t wait);
    void ReleaseEffectAfterLoad();
    void ReleaseDefObjects(EffData* def, int32_t subEffects, int32_t wait, int32_t force);
    void AddDeferredRelease(uint32_t kind, uintptr_t value);
    void RunDeferredRelease();
    void ReleaseObjects();
    void ReloadObjects(int32_t flags);
    // The sound ids of the file's tracks and sub-effects into `out`; the
    // count written.
    int32_t GetEffSeList(const char* name, uint16_t* out, int32_t capacity, int32_t force);
    // -1 null or not loaded, 0 loaded, 1 queued, 2 being loaded.
    static int32_t GetLoadState(const EffData* def);
    int32_t GetLoadStateByName(const char* name) const;
    int32_t SetWaitSeLoad(int32_t flag);
    // Asks for (load mode) or stops the sound files of a definition's
    // tracks, with its sub-effects when `recurse`.
    void PreloadEffSe(const EffData* def, int32_t recurse, int32_t mode);
    int32_t StopEffSe(const EffData* def, int32_t recurse);
    // Stops the sound of each part of a live work's definition that has one,
    // with `children` also those of its first two child works; answers how
    // many were stopped (0 for a missing or finished work).
    int32_t StopEffectSounds(const CBattleEffect* work, int32_t children);

    // --- Asynchronous loading (ceffectmngr_async.cpp) --------------------------------------------
    // Queues a cached definition; 0 when the ring is full or it is not cached.
    int ASyncLoadAddCue(EffData* def);
    // Takes a queued definition whose load has not begun out of the ring;
    // the slot it held, or -1.
    int32_t ASyncLoadRemoveCue(const EffData* def);
    // Moves a queued definition before every other one not yet begun.
    int EffDataSet(EffData* def);
    void ASyncLoadPop();
    // One pass of the loading: answers `count` plus the definitions that
    // became loaded.
    int32_t AsyncRead(int32_t count);
    // The completion routine of the file read; `user` is the context.
    static int LoadEffObjectsAsync(int ok, int bytes, int id, void* user);
    // 1 when the definition and its whole sub-effect tree are loaded (0x08
    // cleared), else 0 (0x08 set). A failed sub-effect counts as settled.
    int CheckSubEffectsReady(EffData* def);
    // Waits until the definition is ready or failed, at most 1,000 passes;
    // 1 when it had to wait.
    int BlockWhileASyncLoading(EffData* def);
    // Queues the cached definition of `name`'s base name; 0 when there is
    // none or the ring is full.
    int RequestAsyncLoad(const char* name);

    // --- Works (ceffectmngr_works.cpp) -----------------------------------------------------------
    // Starts a battle work of `def` (see CBattleEffect::SetEffect); waits
    // for a definition still loading unless `noWait` is 1. The work, or null.
    CBattleEffect* PutEffect0(CBattleEffect** handle, BtChrWork* source, BtChrWork* attached,
                              const CVector* offset, void* user, const CVector* offset2,
                              const CVector* rotation, const CVector* scale, CModelNode* node,
                              EffData* def, CBattleEffect* parent, int32_t track, uint16_t flags,
                              int32_t persistent, float ground, int32_t noWait);
    // The same for a field work (see CBattleEffect::SetEffectField).
    CBattleEffect* PutEffect3(CBattleEffect** handle, ChrWork* owner, const CVector* offset,
                              ChrWork* target, const CVector* offset2, const CVector& rotation,
                              const CVector& scale, CModelNode* node, EffData* def,
                              CBattleEffect* parent, int32_t track, uint16_t flags,
                              int32_t persistent, int32_t noWait);
    void KillEffect(CBattleEffect** handle);
    void EndEffect(CBattleEffect** handle);
    void EndEffectsOfDef(const EffData* def, int32_t end);
    int32_t IsDefPlaying(const EffData* def) const;
    void KillAllWorks();
    void KillWorks(int32_t all);
    // The per-frame step: loading, the visibility box and every work's step.
    void Calc(float dt, int32_t calcAll);
    // Works that follow their owner take its colour.
    void UpdateAllWorks();
    void Draw(int32_t pause);
    // Stores whether `flag` is non-zero in the draw-phase byte; the second
    // argument is not read. Answers flag.
    int32_t SetDrawPhaseFlag(int32_t flag, int32_t unused);
    // The 2D pass: draws display layer 2 when it holds entries.
    void DrawEffects();
    // The twelve display layers with their capacities and indices; all of
    // them released.
    void InitDispLists();
    void ReleaseDispLists();
    // Starts `part` as a part of `track` of the work at `position` (effect
    // order): keys, emitters, matrix and sound. The part, or null without one.
    EffPartWork* InitPartWork(const CVector& position, uint8_t emission, EffPartWork* part,
                              EffPartWork* parentPart, EffPartData* def, uint8_t track,
                              CBattleEffect* work, BtChrWork* target, void* data,
                              uint8_t partFlags);

    // --- Map placement effects (ceffectmngr_eps.cpp)
    // ---------------------------------------------- Reads "effect/eps/<map>.eps" and starts the
    // placements flagged to load at once, advanced by 3,000 ms; with `reload`, queues all others.
    void LoadEPS(const char* map, int32_t reload);
    // Queues the definition of every placement without one.
    void ReloadEPS();
    // Shows (1) or hides (0) every placement, also those that start later.
    void ShowEPS(int32_t shown);
    // Kills every work, releases the placements' definitions and frees them.
    void ReleaseEPS();
    // The end of a loading pass: placements whose definitions are ready start.
    void StartReadyPlacements();
    // In the battle view, every placement's work takes `colour` as its light.
    void ApplyLightToPlacements(const float (&colour)[4]);

    // --- Scene light and darkening (ceffectmngr_light.cpp)
    // ---------------------------------------- Moves the scene light to (r, g, b, a) over
    // `duration` game-clock ms; 0 sets it at once.
    void SetSceneLight(float r, float g, float b, float a, uint32_t duration);
    void StepSceneLight();
    int32_t IsLightMoving() const { return m_dwLightDuration != 0 ? 1 : 0; }
    // Mode 0 fades the light's fourth component and hides the placements;
    // 1 and 2 darken the level to 0.5 or 0.6 at 1 / duration a ms.
    void BeginBgDarken(int32_t mode, uint32_t duration);
    void EndBgDarken(uint32_t duration);
    void UpdateBgDarken(float step);
    void ResetDarken();
    // The battle's light record while a battle runs, else the field map's.
    EffLightRecord GetLightRecord() const;

    // --- The file's track records (ceffectmngr_convert.cpp) --------------------------------------
    // Decodes a checked track record into its part definition and mends
    // settings that exclude each other: haze parts draw in layer 2, one
    // culling mode, one blend mode, no texture means not drawn; the UV
    // rectangle moves 1/256 inwards at each end when it does not animate;
    // screen parts write no depth.
    static void ConvertTrack(EffPartData* part, const uint8_t* record, const EffData* def,
                             int32_t track);
    // After the textures are in: marks parts whose quads reach over more
    // than 128 (0x04) or 64 (0x02) texels across, given the width of each
    // of the definition's textures (0 for none).
    static void CheckUvWidths(EffData* def, const int32_t (&widths)[EffData::kTextures]);

    EffReleaseNode m_ReleaseHead{};
    EffData* m_apSystem[kSystemSlots] = {};
    EffData* m_apCache[kCacheSize] = {};
    uint16_t m_awRef[kCacheSize] = {};
    char m_aszCacheName[kCacheSize][kCacheNameSize] = {};
    CBattleEffect m_aWork[kWorks] = {};
    int32_t m_bEffectsOff = 0;
    int32_t m_bSeMute = 0; // 1: works that start parts play no sound (the battle's effect skip)
    CBattleEffect* m_apScriptWork[kScriptWorks] = {};
    uint8_t m_bDrawPhase = 0;
    uint8_t m_bSecondPass = 0;
    // The battle draws its first front layer with the draw-phase flag set
    // while this is non-zero.
    uint8_t m_bFrontDrawPhase = 0;
    float m_fVisibilityScale = 1.0f;
    float m_fChrBrightness = 1.0f; // scales the field characters' lit colours
    uint32_t m_dwPartsUpdated = 0;
    uint32_t m_dwPartsLastFrame = 0;
    uint32_t m_dwWorkSteps = 0;
    uint32_t m_dwPeakParts = 0;
    uint32_t m_dwPartsDrawn = 0;
    uint8_t m_bHazeDrawn = 0; // a part with the heat-haze texture was queued this frame
    float m_afBox[4] = {};    // the visibility box: x min, second min, x max, second max
    // Cache indices; -1 is an empty entry (0 is a real index), also before Init.
    std::array<int32_t, kCacheSize> m_anReleaseAfterLoad = NoCacheEntries();
    std::array<int32_t, kCacheSize> m_anLoadQueue = NoCacheEntries();
    int32_t m_nQueueHead = 0;
    int32_t m_nQueueTail = 0;
    EffAsyncContext m_Async{};
    uint8_t m_bWaitSeLoad = 0;
    uint8_t m_nSeWaitCount = 0;
    // The display layers; the frame draws layer kFrameDispList.
    CDispObjList m_aDispList[kDispLists];
    uint32_t m_dwPrevRenderFlags =
        0xFFFFFFFFu; // the last drawn part's render flags; all ones: none
    uint32_t m_dwSphereCount = 0;
    float m_fDarkRate = 0.0f;  // level change per ms
    float m_fDarkLevel = 1.0f; // 1.0 normal
    float m_fDarkElapsed = 0.0f;
    uint8_t m_nDarkMode = 0;  // 0 off, 1 to 0.5, 2 to 0.6, 255 finished
    uint8_t m_nDarkPhase = 0; // 0 idle, 1 darkening, 2 restoring
    float m_afLightTarget[4] = {};
    float m_afLightStart[4] = {};
    uint32_t m_dwLightStart = 0;    // game clock (ms)
    uint32_t m_dwLightDuration = 0; // 0: no change runs
    EpsEntry* m_pEps = nullptr;     // the map's placements
    int32_t m_nEpsCount = 0;
    int32_t m_bEpsReserve = 0; // 1: the array came from the reserve heap

private:
    int CacheIndexOf(const EffData* def) const;
    int LoadEffFile(EffData* def, const char* dir, int32_t withObjects);
    int DecodeEffFile(EffData* def, const uint8_t* bytes, size_t size);
    void LoadEffObjects(EffData* def, int32_t withObjects);
    void LoadEffTextures(EffData* def);
    void LoadEffModel(EffData* def, EffPartData* part, const char* modelPath);
    void WaitForSounds(const EffData* def);
    void LoadSubEffects(EffData* def, int32_t withObjects);
    void FreeDefinition(int index);
    void StartRead(EffData* def);
    bool FinishRead(EffData* def);
    int32_t SettleSounds(EffData* def);
    void SetUpAsyncObjects(EffData* def);
    void StopWorksOfDef(const EffData* def);
    bool WaitUntilReady(EffData* def, int32_t noWait);
    // The first free work, reset, counted as playing `def` and stored in the
    // handle; null when every work runs.
    CBattleEffect* TakeFreeWork(EffData* def, CBattleEffect** handle);
    // Loads sub-effect `slot` of the definition reached through `defHandle`
    // from its folder, into the definition's sub-effect handle.
    void LoadSubEffect(EffData** defHandle, int slot, int32_t asyncMode, int32_t withObjects);
    void CalcBox(bool battleView);
    // A work of the placement, marked by its calc flag; null without one.
    CBattleEffect* StartPlacement(EpsEntry& entry);
    void FreeEpsArray();
    // Each placement's work takes the placement's shown flag.
    void ShowPlacementWorks();
    bool InBox(const CBattleEffect& work) const;
};

// Clear or set a work's hidden flag; nothing for a null handle or work.
void ShowEffectWork(CBattleEffect** handle);
void HideEffectWork(CBattleEffect** handle);
