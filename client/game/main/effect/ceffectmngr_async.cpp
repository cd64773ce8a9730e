/*
 * Loads effect definitions step by step from a ring of cache indices, so that the caller can go on
 * while a file is read. AsyncRead takes the entry at the head through its states: StartRead begins
 * the file read, the callback LoadEffObjectsAsync decodes it and fetches texture and model files
 * into buffers, FinishRead turns those into objects, and SettleSounds waits for sounds and then
 * pops the entry. The steps share one context, m_Async, so one definition is in progress at a
 * time. Loading advances only through further calls of AsyncRead, which BlockWhileASyncLoading
 * makes in a loop.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/eff_file.h"
#include "system/async_read.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/file_names.h"

namespace {

// The ring has as many slots as the cache. Its entries are cache indices and not pointers, so a
// definition that moves in the heap is still found.
constexpr int kRing = CEffectMngr::kCacheSize;
constexpr int kReadTries = 100;
constexpr int kBlockPasses = 1000;
constexpr int kSeChecks = 200;
constexpr int kWalkStack = 16;
constexpr int kWalkPending = 14;
// Values of m_abTrackLoad: kModelRead means that the file bytes of the track wait in m_Async,
// kModelSetUp that SetUpAsyncObjects has used them up.
constexpr uint8_t kModelRead = 0x02;
constexpr uint8_t kModelSetUp = 0x10;
constexpr char kModelMarker[] = "(^-^)(-_-)(__)/~";

int Next(int slot)
{
    return slot >= kRing - 1 ? 0 : slot + 1;
}

// Reads a whole file into a new block from the top of the heap, up to 100
// times until `good` accepts the start of what was read; the last read is
// kept either way. Null (nothing kept) when the file does not open or the
// block cannot be had.
template <class Prepare, class Good>
uint8_t* ReadChecked(const std::string& path, const char* tag, int32_t* size, Prepare prepare,
                     Good good)
{
    CSafeFile file;
    if (file.Open(path.c_str(), "rb") == 0) {
        return nullptr;
    }
    const int32_t length = CSafeFile::GetFileSize(path.c_str());
    // An empty file still asks for one byte, so that null is left to mean a failed allocation.
    auto* buffer = static_cast<uint8_t*>(CPU::NewBack(length > 0 ? length : 1, tag));
    if (buffer == nullptr) {
        DebugPrint("Effect ASync Load: no memory for \"%s\"\n", path.c_str());
        return nullptr;
    }
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        // The start is overwritten with a pattern before each read, so that `good` can tell bytes
        // that arrived from a read that changed nothing, and from what the previous try left
        // there.
        prepare(buffer, length < 16 ? length : 16);
        file.Read(buffer, 1, length);
        if (good(buffer, length)) {
            break;
        }
        // Back to the start, or the next try would read on from where this one stopped.
        file.Seek(0, 0);
        SleepMicro(1000);
    }
    *size = length;
    return buffer;
}

} // namespace

// The null matters as much as the release: StartRead allocates only when m_pFile is null, and the
// callback does nothing without a buffer.
void EffAsyncContext::FreeFile()
{
    if (m_pFile != nullptr) {
        CPU::Del(m_pFile);
    }
    m_pFile = nullptr;
    m_nFileSize = 0;
}

// Appends the cache index behind the tail and returns 1, or 0 when the definition is not in the
// cache or the ring is full. The tail moves before the write, so an emptied ring keeps a spent
// slot at its head: with head and tail both at 4, the new entry goes to 5 and AsyncRead steps over
// the -1 in slot 4.
int CEffectMngr::ASyncLoadAddCue(EffData* def)
{
    const int index = CacheIndexOf(def);
    // Full when the slot after the tail is the head; the second test covers a tail in the last
    // slot, whose next slot is 0.
    if (index < 0 || m_nQueueHead == m_nQueueTail + 1 ||
        (m_nQueueHead == 0 && m_nQueueTail == kRing - 1)) {
        return 0;
    }
    m_nQueueTail = Next(m_nQueueTail);
    m_anLoadQueue[m_nQueueTail] = index;
    def->m_wState |= EffData::kQueued;
    DebugPrint("-ASyncLoad request(%s)\n", def->m_szPath);
    return 1;
}

// Leaves -1 in the slot, which AsyncRead steps over later; head and tail stay where they are.
// Returns the slot, or -1 when the definition is not queued or its read has begun, since m_Async
// refers to it from then on.
int32_t CEffectMngr::ASyncLoadRemoveCue(const EffData* def)
{
    const int index = CacheIndexOf(def);
    if (index < 0 || (def->m_wState & (EffData::kReading | EffData::kWaitSe)) != 0) {
        return -1;
    }
    for (int slot = 0; slot < kRing; ++slot) {
        if (m_anLoadQueue[slot] == index) {
            m_anLoadQueue[slot] = -1;
            return slot;
        }
    }
    return -1;
}

// Moves a queued definition ahead of those not yet started. With the first waiting entry in slot 2
// and this one in slot 5, the entries of 4, 3 and 2 move to 5, 4 and 3 and this one takes 2, so
// the others keep their order. Returns 1 also when the load is already under way, and 0 when the
// definition is not in the queue.
int CEffectMngr::EffDataSet(EffData* def)
{
    if ((def->m_wState & (EffData::kReading | EffData::kWaitSe)) != 0) {
        return 1;
    }
    const int index = CacheIndexOf(def);
    int held = -1;
    for (int slot = 0; index >= 0 && slot < kRing; ++slot) {
        if (m_anLoadQueue[slot] == index) {
            held = slot;
        }
    }
    if (held < 0) {
        DebugPrint("EffDataSet 0x%p not found\n", static_cast<void*>(def));
        return 0;
    }
    int first = -1;
    for (int slot = m_nQueueHead; slot != Next(m_nQueueTail); slot = Next(slot)) {
        const int entry = m_anLoadQueue[slot];
        // An entry whose read has begun is passed over, because m_Async belongs to the definition
        // at the head until that is popped.
        if (entry >= 0 && m_apCache[entry] != nullptr &&
            (m_apCache[entry]->m_wState & EffData::kNotReady) == EffData::kQueued) {
            first = slot;
            break;
        }
    }
    if (first < 0) {
        return 1;
    }
    for (int slot = held; slot != first;) {
        // Goes backwards round the ring, from slot 0 to the last one, so that each entry is copied
        // before its own slot is overwritten.
        const int previous = slot == 0 ? kRing - 1 : slot - 1;
        m_anLoadQueue[slot] = m_anLoadQueue[previous];
        slot = previous;
    }
    m_anLoadQueue[first] = index;
    return 1;
}

// Clears the head entry and moves on. When the head has reached the tail it stays there, so it
// cannot pass it, and the -1 marks the ring as empty.
void CEffectMngr::ASyncLoadPop()
{
    m_anLoadQueue[m_nQueueHead] = -1;
    if (m_nQueueHead != m_nQueueTail) {
        m_nQueueHead = Next(m_nQueueHead);
    }
}

// Queues a definition that is already in the cache, matched by base name without extension. It
// does not create one, so an unknown name gives 0.
int CEffectMngr::RequestAsyncLoad(const char* name)
{
    const std::string key = GetBaseNameNoExt(name);
    for (int i = 0; i < kCacheSize; ++i) {
        if (m_apCache[i] != nullptr && NameKeyEquals(key, m_aszCacheName[i], kCacheNameSize)) {
            return ASyncLoadAddCue(m_apCache[i]);
        }
    }
    return 0;
}

// Begins the read of a queued definition. A file over the size limit fails for good and leaves the
// queue, while a missing buffer or a refused read leaves the definition in kQueued at the head, so
// that the next AsyncRead tries again.
void CEffectMngr::StartRead(EffData* def)
{
    const std::string path = std::string(g_pGlobal->m_Window.MakeDataPath("effect/")) + def->m_szPath;
    const int32_t size = CSafeFile::GetFileSize(path.c_str());
    if (size > static_cast<int32_t>(EffFile::kMaxSize)) {
        DebugPrint("EFF \"%s\" refused: %d bytes, over %zu\n", def->m_szPath, size, EffFile::kMaxSize);
        ASyncLoadPop();
        def->m_wState = EffData::kFailed;
        DebugPrint("# !!! Effect ASyncLoad NG !!! : %s\n", def->m_szPath);
        return;
    }
    if (m_Async.m_pFile == nullptr) {
        m_Async.m_pFile = static_cast<uint8_t*>(
            CPU::NewBack(static_cast<int32_t>(EffFile::kMaxSize), "eff_ASyncBuf1"));
        if (m_Async.m_pFile == nullptr) {
            DebugPrint("EFF \"%s\": no memory for the read buffer, tried again\n", def->m_szPath);
            return;
        }
    }
    m_Async.m_nFileSize = static_cast<int32_t>(EffFile::kMaxSize);
    def->m_apSub[0] = nullptr;
    def->m_apSub[1] = nullptr;
    def->m_wState = static_cast<uint16_t>((def->m_wState & ~EffData::kQueued) | EffData::kReading);
    m_nSeWaitCount = 0;
    // The context is filled in before the read is issued, because the callback works from it and
    // because FinishRead would otherwise act on results left by the previous definition.
    m_Async.m_nStatus = 0;
    m_Async.m_pMngr = this;
    m_Async.m_bDone = 0;
    m_Async.m_bRefused = 0;
    // Attached and not just assigned, so that the pointer follows the definition if the heap moves
    // it during the read.
    CPU::AttachMovable(&m_Async.m_pDef, def, 0, 0);
    if (::AsyncRead(path.c_str(), m_Async.m_pFile, m_Async.m_nFileSize, &m_Async.m_nStatus,
                    &CEffectMngr::LoadEffObjectsAsync, &m_Async) < 0) {
        CPU::DetachMovable(&m_Async.m_pDef);
        def->m_wState = static_cast<uint16_t>((def->m_wState & ~EffData::kReading) | EffData::kQueued);
        return;
    }
    DebugPrint("AsyncRead(%s)\n", def->m_szPath);
}

// Receives the outcome of the read, decodes the file and then reads its texture and model files
// into buffers held by the context; making objects of them is left to FinishRead. A file that
// cannot be decoded sets m_bRefused. On success m_bDone is set last, when the buffer pointers are
// final.
int CEffectMngr::LoadEffObjectsAsync(int ok, int bytes, int id, void* user)
{
    (void)id;
    auto* context = static_cast<EffAsyncContext*>(user);
    if (ok == 0 || context->m_pFile == nullptr || context->m_pDef == nullptr) {
        return 0;
    }
    CEffectMngr& mngr = *context->m_pMngr;
    EffData* def = context->m_pDef;
    if (mngr.DecodeEffFile(def, context->m_pFile, static_cast<size_t>(bytes > 0 ? bytes : 0)) == 0) {
        context->m_bRefused = 1;
        context->m_bDone = 1;
        return 0;
    }
    // -1 stands for no texture, since 0 is a valid slot.
    for (int16_t& texture : def->m_anTexId) {
        texture = -1;
    }
    const std::string root = g_pGlobal->m_Window.MakeDataPath("");
    for (int i = 0; i < EffData::kTextures; ++i) {
        context->m_aszTexture[i][0] = '\0';
        context->m_apTexture[i] = nullptr;
        if (def->m_aszTexName[i][0] == '\0') {
            continue;
        }
        const std::string base = GetBaseNameNoExt(def->m_aszTexName[i]);
        if (g_pGlobal->m_TexMgr.FindSlot(base.c_str()) >= 0) {
            DebugPrint(" Effect ASync Load : %s.itp re-read\n", base.c_str());
        }
        // The fill gives a version of 0xEEEEEEEE, which is negative as a signed number and so
        // outside 999 to 1006; a read that delivered nothing is therefore tried again. A file
        // under 4 bytes cannot pass and uses up the tries.
        context->m_apTexture[i] = ReadChecked(
            root + "effect/texture/" + base + ".itp", "effAsItp", &context->m_anTextureSize[i],
            [](uint8_t* p, int32_t n) { std::memset(p, 0xEE, static_cast<size_t>(n)); },
            [](const uint8_t* p, int32_t n) {
                if (n < 4) {
                    return false;
                }
                int32_t version;
                std::memcpy(&version, p, sizeof(version));
                return version >= 999 && version <= 1006;
            });
        if (context->m_apTexture[i] != nullptr) {
            std::snprintf(context->m_aszTexture[i], EffAsyncContext::kNameSize, "%s.itp",
                          base.c_str());
        }
    }
    for (int track = 0; track < EffData::kTracks; ++track) {
        EffPartData* part = def->m_apPart[track];
        context->m_aszModel[track][0] = '\0';
        context->m_apModel[track] = nullptr;
        def->m_abTrackLoad[track] = 0;
        if (part == nullptr || part->polyType != EffPartData::kShapeModel ||
            part->m_szName[0] == '\0') {
            continue;
        }
        // Any start other than the marker is accepted here; the marker still in place means that
        // the read wrote nothing.
        context->m_apModel[track] = ReadChecked(
            root + "effect/object/" + part->m_szName + ".it3", "effAsIt3",
            &context->m_anModelSize[track],
            [](uint8_t* p, int32_t n) { std::memcpy(p, kModelMarker, static_cast<size_t>(n)); },
            [](const uint8_t* p, int32_t n) { return std::memcmp(p, kModelMarker, static_cast<size_t>(n < 16 ? n : 16)) != 0; });
        if (context->m_apModel[track] != nullptr) {
            std::snprintf(context->m_aszModel[track], EffAsyncContext::kNameSize, "%s.it3",
                          part->m_szName);
            def->m_abTrackLoad[track] = kModelRead;
        }
    }
    context->m_bDone = 1;
    return 1;
}

// Makes models and textures from the buffers with the same loaders that work from files. Each
// buffer is given to file cache slot 0 under its file name while the loader for that name runs,
// and the slot is released before the buffer is deleted. If the slot cannot be claimed, the object
// is left out but its buffer is still freed.
void CEffectMngr::SetUpAsyncObjects(EffData* def)
{
    PreloadEffSe(def, 0, 1);
    const std::string modelPath = g_pGlobal->m_Window.MakeDataPath("effect/object/");
    for (int track = 0; track < EffData::kTracks; ++track) {
        if ((def->m_abTrackLoad[track] & kModelRead) == 0) {
            continue;
        }
        // A reference to the pointer in the context, so that the reset below clears it there and
        // no freed address stays behind.
        uint8_t*& buffer = m_Async.m_apModel[track];
        if (ClaimFileCacheSlot(m_Async.m_aszModel[track],
                               static_cast<uint32_t>(m_Async.m_anModelSize[track]), buffer, 0) == 0) {
            LoadEffModel(def, def->m_apPart[track], modelPath.c_str());
            ReleaseFileCacheSlot(0);
        }
        CPU::Del(buffer);
        buffer = nullptr;
        def->m_abTrackLoad[track] = kModelSetUp;
    }
    g_pGlobal->m_Window.SetTexDir(g_pGlobal->m_Window.MakeDataPath("effect/texture"));
    for (int i = 0; i < EffData::kTextures; ++i) {
        uint8_t*& buffer = m_Async.m_apTexture[i];
        if (buffer == nullptr) {
            continue;
        }
        if (ClaimFileCacheSlot(m_Async.m_aszTexture[i],
                               static_cast<uint32_t>(m_Async.m_anTextureSize[i]), buffer, 0) == 0) {
            const int32_t slot = g_pGlobal->m_TexMgr.Load(m_Async.m_aszTexture[i], 0, 0, 0, 0, 0);
            def->m_anTexId[i] = static_cast<int16_t>(slot < 0 ? -1 : slot);
            ReleaseFileCacheSlot(0);
        }
        CPU::Del(buffer);
        buffer = nullptr;
    }
    // The texture directory is a setting of the shared window object, so it goes back to the data
    // root for whoever loads next.
    g_pGlobal->m_Window.SetTexDir(g_pGlobal->m_Window.MakeDataPath(""));
    int32_t widths[EffData::kTextures] = {};
    for (int i = 0; i < EffData::kTextures; ++i) {
        // A texture that did not load is passed on to CheckUvWidths with width 0.
        widths[i] = def->m_anTexId[i] >= 0 ? g_pGlobal->m_TexMgr.GetWidth(def->m_anTexId[i]) : 0;
    }
    CheckUvWidths(def, widths);
}

// True when the definition has moved on to kWaitSe; false while the read is pending and also when
// it failed. Failure frees the context buffer and the tracks decoded so far and pops the queue, so
// that the next entry can start.
bool CEffectMngr::FinishRead(EffData* def)
{
    if (m_Async.m_nStatus == 1 && m_Async.m_bDone != 0 && m_Async.m_bRefused == 0) {
        SetUpAsyncObjects(def);
        for (int i = 0; i < EffData::kSubEffects; ++i) {
            // Sub-effects may have to queue behind this definition, which holds the head, so
            // waiting for them here would never end. kSubPending records that they are still owed,
            // and AsyncRead checks it after the queue step.
            if (m_Async.m_pDef->m_aszSubName[i][0] != '\0') {
                LoadSubEffect(&m_Async.m_pDef, i, 1, 1);
                m_Async.m_pDef->m_wState |= EffData::kSubPending;
            }
        }
        // Loading sub-effects allocates movable blocks, so the definition may have moved.
        // m_Async.m_pDef followed it, and `def` is taken from there again.
        def = m_Async.m_pDef;
        def->m_wState = static_cast<uint16_t>((def->m_wState & ~EffData::kReading) | EffData::kWaitSe);
        return true;
    }
    if (m_Async.m_nStatus == -1 || m_Async.m_bRefused != 0) {
        CPU::DetachMovable(&m_Async.m_pDef);
        m_Async.m_pDef = nullptr;
        m_Async.FreeFile();
        ASyncLoadPop();
        for (EffPartData*& part : def->m_apPart) {
            if (part != nullptr) {
                CPU::Del(part);
            }
            part = nullptr;
        }
        def->m_wState = EffData::kFailed;
        DebugPrint("# !!! Effect ASyncLoad NG !!! : %s\n", def->m_szPath);
    }
    return false;
}

// Returns 1 once the definition is loaded and popped, 0 while a sound is awaited. Each call stops
// at the first unsettled sound, requests it and counts one check. The count covers the whole
// definition, StartRead resets it, and the 201st check gives up and lets the effect finish without
// the sound.
int32_t CEffectMngr::SettleSounds(EffData* def)
{
    if (m_bWaitSeLoad != 0) {
        for (const EffPartData* part : def->m_apPart) {
            if (part == nullptr || !part->HasSound()) {
                continue;
            }
            char name[128];
            stSeEntry entry{};
            if (!g_pGlobal->m_Se.MakeFileName(part->m_wSeId, name, sizeof(name), &entry)) {
                continue;
            }
            const int loaded = g_pGlobal->m_SoundArc.IsLoaded(name);
            // An answer of -1 ends the wait just as 1 does, so such a sound is not requested
            // again.
            if (loaded == 1 || loaded == -1) {
                continue;
            }
            g_pGlobal->m_SoundArc.LoadData(name, 1);
            if (++m_nSeWaitCount <= kSeChecks) {
                return 0;
            }
            DebugPrint("EFF LoadSE Damepo...\n");
            break;
        }
    }
    def->m_wState = static_cast<uint16_t>((def->m_wState & ~EffData::kWaitSe) | EffData::kLoaded);
    CPU::DetachMovable(&m_Async.m_pDef);
    m_Async.m_pDef = nullptr;
    m_Async.FreeFile();
    ASyncLoadPop();
    // With sub-effects still owed, the success is logged by AsyncRead when they are ready.
    if ((def->m_wState & EffData::kSubPending) == 0) {
        DebugPrint("# Effect ASyncLoad OK : %s\n", def->m_szPath);
    }
    return 1;
}

// Advances the entry at the head and returns `count`, plus 1 if a definition finished loading in
// this call. The loop repeats only to drop entries that are gone, loaded or failed. One call can
// pass through several states when the read completes quickly.
int32_t CEffectMngr::AsyncRead(int32_t count)
{
    int32_t result = count;
    for (;;) {
        // Steps over a slot emptied by ASyncLoadRemoveCue or left by the last pop, one for each
        // turn of the loop. The tail slot is not skipped, so the head cannot run past it.
        if (m_nQueueHead != m_nQueueTail && m_anLoadQueue[m_nQueueHead] == -1) {
            m_nQueueHead = Next(m_nQueueHead);
        }
        const int index = m_anLoadQueue[m_nQueueHead];
        if (index == -1) {
            break;
        }
        EffData* def = m_apCache[index];
        if (def == nullptr || (def->m_wState & (EffData::kLoaded | EffData::kFailed)) != 0) {
            ASyncLoadPop();
            continue;
        }
        if ((def->m_wState & EffData::kQueued) != 0) {
            StartRead(def);
        }
        // The cache entry follows a definition that has moved and the local pointer does not, so
        // it is read again after the steps that allocate.
        def = m_apCache[index];
        if ((def->m_wState & EffData::kReading) != 0 && FinishRead(def)) {
            def = m_apCache[index];
        }
        if ((def->m_wState & EffData::kWaitSe) != 0) {
            result += SettleSounds(def);
        }
        break;
    }
    // Comes after the queue step, so that a sub-effect finished in this very call can complete its
    // parent at once.
    for (EffData* def : m_apCache) {
        if (def != nullptr && (def->m_wState & EffData::kSubPending) != 0 &&
            CheckSubEffectsReady(def) != 0) {
            DebugPrint("# Effect ASyncLoad OK : %s (with SubEffect)\n", def->m_szPath);
        }
    }
    ReleaseEffectAfterLoad();
    StartReadyPlacements();
    return result;
}

// Tells whether the whole tree of sub-effects below a loaded definition is loaded, and sets or
// clears kSubPending to match. A failed sub-effect counts as settled, so one bad file cannot hold
// back its parent for ever.
int CEffectMngr::CheckSubEffectsReady(EffData* def)
{
    if ((def->m_wState & EffData::kLoaded) == 0) {
        return 0;
    }
    const EffData* stack[kWalkStack];
    const EffData* seen[kCacheSize];
    int pending = 0;
    int seenCount = 0;
    stack[pending++] = def;
    seen[seenCount++] = def;
    bool ready = true;
    while (pending > 0 && ready) {
        const EffData* current = stack[--pending];
        for (const EffData* sub : current->m_apSub) {
            if (sub == nullptr || (sub->m_wState & EffData::kFailed) != 0) {
                continue;
            }
            if ((sub->m_wState & EffData::kLoaded) == 0) {
                ready = false;
                break;
            }
            // Definitions already met are skipped; without this, two effects that name each other
            // would be walked without end.
            bool known = false;
            for (int i = 0; i < seenCount; ++i) {
                known = known || seen[i] == sub;
            }
            if (known) {
                continue;
            }
            // Stops with 15 definitions waiting, inside the stack of 16, or when `seen` is full.
            // kSubPending is then left as it was.
            if (pending > kWalkPending || seenCount == kCacheSize) {
                return 0;
            }
            seen[seenCount++] = sub;
            stack[pending++] = sub;
        }
    }
    if (ready) {
        def->m_wState &= static_cast<uint16_t>(~EffData::kSubPending);
        return 1;
    }
    def->m_wState |= EffData::kSubPending;
    return 0;
}

// Waits for one definition by calling AsyncRead itself, since that is what moves the queue. It
// ends when the definition is ready, failed or gone, or after 1000 passes. The result tells
// whether it had to wait, not whether the load succeeded.
int CEffectMngr::BlockWhileASyncLoading(EffData* def)
{
    const int index = CacheIndexOf(def);
    // Looked up by index each time, because AsyncRead may move or release the definition while
    // `def` keeps the old address.
    auto current = [&] { return index >= 0 ? m_apCache[index] : def; };
    CheckSubEffectsReady(def);
    bool waited = false;
    for (int pass = 0; current() != nullptr && (current()->m_wState & EffData::kNotReady) != 0;
         ++pass) {
        if (pass == kBlockPasses) {
            DebugPrint("CEffectMngr::BlockWhileASyncLoading: \"%s\" still loading after %d "
                       "passes\n",
                       current()->m_szPath, kBlockPasses);
            break;
        }
        if (!waited) {
            DebugPrint("  ....CEffectMngr::BlockWhileASyncLoading Blocking... : %s\n",
                       current()->m_szPath);
            waited = true;
        }
        AsyncRead(0);
        if (current() == nullptr || (current()->m_wState & EffData::kFailed) != 0) {
            break;
        }
        if ((current()->m_wState & EffData::kNotReady) != 0) {
            SleepMicro(1000);
        }
    }
    return waited ? 1 : 0;
}
