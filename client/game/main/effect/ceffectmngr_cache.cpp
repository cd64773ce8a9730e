/*
 * Creates, shares and loads effect definitions held in a fixed table of cache slots. Load finds a
 * definition by base name or takes a free slot, then loads it at once through LoadSync and
 * LoadEffFile or puts it in the asynchronous queue. Both ways meet in DecodeEffFile, which checks
 * the file and builds its tracks. A slot needs its name and reference count before loading starts,
 * because the lookups made during a load rely on them. Separate helpers read effect files without
 * caching them, to test what is in memory or to list sounds.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/eff_file.h"
#include "game/main/effect/eff_file_buffer.h"
#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/file_names.h"

namespace {

// Sets of kOnMem checks; Load picks one by whether the caller wants the objects loaded too.
constexpr int32_t kOnMemWithObjects = 31;
constexpr int32_t kOnMemWithoutObjects = 25;
// LoadSubEffects passes over shorter names: one of 4 characters is skipped, one of 5 is loaded.
constexpr int kShortestSubName = 5;
constexpr int kSeChecks = 200;
constexpr char kNodeNameCode = 10; // the script code character model tools leave in names

// Names already looked at by one walk over sub-effects, so that a file that
// names itself, or two that name each other, end the walk.
struct EffVisited {
    char names[CEffectMngr::kCacheSize][EffData::kPathSize];
    int count = 0;

    // False when the name was seen (or the set is full); else notes it.
    bool Enter(const char* name)
    {
        for (int i = 0; i < count; ++i) {
            // Only as much as an entry can hold is compared, so a name that was cut when stored
            // still matches itself.
            if (std::strncmp(names[i], name, EffData::kPathSize - 1) == 0) {
                return false;
            }
        }
        // A full set answers as if the name were known, which ends the walk at this point instead
        // of writing past the table.
        if (count == CEffectMngr::kCacheSize) {
            return false;
        }
        std::snprintf(names[count++], EffData::kPathSize, "%s", name);
        return true;
    }
};

std::string EffectDirPath(const char* name)
{
    return std::string(g_pGlobal->m_Window.MakeDataPath("effect/")) + name;
}

// The sound file name of a sound id, as the sound process names it.
std::string SeFileName(uint16_t id)
{
    char path[128];
    stSeEntry entry{};
    if (!g_pGlobal->m_Se.MakeFileName(id, path, sizeof(path), &entry)) {
        return {};
    }
    return path;
}

bool NameOnMemory(const std::string& name)
{
    return CSafeFile::IsOnMemory(name.c_str());
}

// Every present track of a checked file, decoded.
template <class Visit> void ForEachTrack(const EffFileBuffer& file, const EffFileLayout& layout,
                                         Visit visit)
{
    // One part is reused for the tracks in turn, so a visitor must copy what it wants to keep.
    EffPartData part{};
    for (int track = 0; track < EffFile::kTracks; ++track) {
        // Bit n of the mask stands for track n: a mask of 5 visits tracks 0 and 2.
        if ((layout.trackMask & (1u << track)) != 0) {
            ReadEffTrack(file.Bytes() + layout.trackOffset[track], &part);
            visit(part);
        }
    }
}

// True when what `flags` asks for is in memory, for this effect and, with kOnMemSubEffects, for
// those below it. The effect file itself is read whatever the flags are, since the names to look
// for come from it; a file that cannot be read or fails the scan gives false.
bool OnMemory(const char* name, int32_t flags, EffVisited& visited)
{
    // A name met before adds nothing to the answer: its first visit decides, and a false there
    // ends the whole walk.
    if (!visited.Enter(name)) {
        return true;
    }
    if ((flags & CEffectMngr::kOnMemFile) != 0 && !NameOnMemory(GetBaseName(name))) {
        return false;
    }
    const std::string path = EffectDirPath(name);
    EffFileBuffer file;
    EffFileLayout layout;
    if (!file.Read(path.c_str()) || !ScanEffFile(file.Bytes(), file.Size(), name, &layout)) {
        return false;
    }
    EffData header{};
    ReadEffHeader(file.Bytes(), &header);
    if ((flags & CEffectMngr::kOnMemTextures) != 0) {
        for (const char* texture : header.m_aszTexName) {
            const std::string base = GetBaseNameNoExt(texture);
            // A texture that the manager already holds needs no file, so it passes even when its
            // .itp is not in memory.
            if (texture[0] != '\0' && g_pGlobal->m_TexMgr.FindSlot(base.c_str()) < 0 &&
                !NameOnMemory(base + ".itp")) {
                return false;
            }
        }
    }
    // Carries the answer out of the lambda, where a return ends only the visit of one track.
    bool present = true;
    ForEachTrack(file, layout, [&](const EffPartData& part) {
        if (!part.IsStartable()) {
            return;
        }
        if ((flags & CEffectMngr::kOnMemModels) != 0 && part.polyType == EffPartData::kShapeModel &&
            part.m_szName[0] != '\0' && !NameOnMemory(std::string(part.m_szName) + ".it3")) {
            present = false;
        }
        if ((flags & CEffectMngr::kOnMemSounds) == 0 || !part.HasSound()) {
            return;
        }
        // A sound without an entry in the sound table has no file to wait for.
        const std::string sound = SeFileName(part.m_wSeId);
        if (!sound.empty() && !NameOnMemory(GetBaseNameNoExt(sound) + ".vag")) {
            present = false;
        }
    });
    if (!present) {
        return false;
    }
    if ((flags & CEffectMngr::kOnMemSubEffects) != 0) {
        for (const char* sub : header.m_aszSubName) {
            if (sub[0] != '\0' && !OnMemory(sub, flags, visited)) {
                return false;
            }
        }
    }
    return true;
}

// Writes the sound ids of an effect and of those below it to `out` and returns how many were
// written, at most `capacity`. An id used by two tracks appears twice. Without `force`, a file
// that is not in memory is left out together with its sub-effects.
int32_t SeList(const char* name, uint16_t* out, int32_t capacity, int32_t force,
               EffVisited& visited)
{
    if (!visited.Enter(name)) {
        return 0;
    }
    const std::string path = EffectDirPath(name);
    if (force == 0 && !CSafeFile::IsOnMemory(path.c_str())) {
        return 0;
    }
    EffFileBuffer file;
    EffFileLayout layout;
    if (!file.Read(path.c_str()) || !ScanEffFile(file.Bytes(), file.Size(), name, &layout)) {
        return 0;
    }
    int32_t count = 0;
    ForEachTrack(file, layout, [&](const EffPartData& part) {
        if (part.HasSound() && count < capacity) {
            out[count++] = part.m_wSeId;
        }
    });
    EffData header{};
    ReadEffHeader(file.Bytes(), &header);
    for (const char* sub : header.m_aszSubName) {
        if (sub[0] != '\0') {
            // The sub-effect gets what is left of the array: with a capacity of 8 and 3 ids
            // written, it starts at out + 3 with room for 5.
            count += SeList(sub, out + count, capacity - count, force, visited);
        }
    }
    return count;
}

} // namespace

// Compares addresses and not names, because definitions loaded with noCache can share a name with
// another entry. An entry without references is not found, so it cannot be queued either.
int CEffectMngr::CacheIndexOf(const EffData* def) const
{
    for (int i = 0; i < kCacheSize; ++i) {
        if (def != nullptr && m_apCache[i] == def && m_awRef[i] != 0) {
            return i;
        }
    }
    return -1;
}

int CEffectMngr::LoadFromEffectDir(EffData** handle, const char* name, int32_t noCache,
                                   int32_t asyncMode, int32_t withObjects)
{
    const std::string dir = g_pGlobal->m_Window.MakeDataPath("effect/");
    return Load(handle, dir.c_str(), name, noCache, asyncMode, withObjects);
}

// Attaches `handle` and returns 1 when the definition was loaded, queued or found in the cache.
// One from the cache may still be loading or may have failed, so its state has to be looked at.
// After a failed synchronous load the result is 0, but the definition keeps its slot in state
// kFailed and the handle stays attached.
int CEffectMngr::Load(EffData** handle, const char* dir, const char* name, int32_t noCache,
                      int32_t asyncMode, int32_t withObjects)
{
    DebugPrint("CEffectMngr::Load( %s %s ) ", dir, name);
    if (handle == nullptr || name == nullptr) {
        DebugPrint("\n");
        return 0;
    }
    std::string normal(std::strlen(name) + 1, '\0');
    NormalizePath(normal.data(), name);
    normal.resize(std::strlen(normal.c_str()));
    char key[kCacheNameSize];
    // The key is the base name alone, so two paths that differ only in their directory share one
    // cache entry.
    GetBaseNameNoExt(key, normal);
    if (key[0] == '\0') {
        DebugPrint("\n");
        return 0;
    }
    // m_szPath must also hold the terminator, so a path of exactly kPathSize characters is refused
    // as well.
    if (normal.size() >= static_cast<size_t>(EffData::kPathSize)) {
        DebugPrint("-path over %d characters\n", EffData::kPathSize - 1);
        *handle = nullptr;
        return 0;
    }
    // noCache skips the search only. The new definition still takes a slot under the same key, so
    // a later search can find it.
    if (noCache == 0) {
        for (int i = 0; i < kCacheSize; ++i) {
            if (m_apCache[i] == nullptr || !NameKeyEquals(key, m_aszCacheName[i], kCacheNameSize)) {
                continue;
            }
            CPU::AttachMovable(handle, m_apCache[i], 0, 0);
            ++m_awRef[i];
            EffData* def = m_apCache[i];
            // The definition is wanted again, so the release noted for the end of its load is
            // taken back, both the flag and the entry in the list.
            if ((def->m_wState & EffData::kReleasedWhileLoading) != 0) {
                def->m_wState &= static_cast<uint16_t>(~EffData::kReleasedWhileLoading);
                for (int32_t& entry : m_anReleaseAfterLoad) {
                    if (entry == i) {
                        entry = -1;
                    }
                }
            }
            DebugPrint("-Found cache\n");
            return 1;
        }
    }
    int index = 0;
    // An empty name is what marks a slot as free, which is why the name is written only after the
    // block has been obtained.
    while (index < kCacheSize && m_aszCacheName[index][0] != '\0') {
        ++index;
    }
    if (index == kCacheSize) {
        DebugPrint("----!ERR!---- effect aki nasi\n");
        *handle = nullptr;
        return 0;
    }
    char tag[16];
    std::snprintf(tag, sizeof(tag), "EFF_%s", key);
    EffData* def = CPU::NewMovable(&m_apCache[index], sizeof(EffData), tag);
    if (def == nullptr) {
        DebugPrint("-no memory for the definition\n");
        *handle = nullptr;
        return 0;
    }
    std::memcpy(m_aszCacheName[index], key, sizeof(key));
    std::memset(static_cast<void*>(def), 0, sizeof(EffData));
    std::memcpy(def->m_szPath, normal.c_str(), normal.size() + 1);
    CPU::AttachMovable(handle, def, 0, 0);
    // Set before any loading, since CacheIndexOf ignores entries without a reference, and the
    // queue and LoadSubEffects find the definition through it. With the name in place too, a file
    // that names itself as a sub-effect meets this entry and is not loaded again.
    m_awRef[index] = 1;
    for (int16_t& id : def->m_anTexId) {
        id = -1;
    }

    const bool onMemory =
        IsOnMemory(normal.c_str(), withObjects != 0 ? kOnMemWithObjects : kOnMemWithoutObjects) != 0;
    DebugPrint("%s is onmem[%s]\n", normal.c_str(), onMemory ? "同期" : "非同期");
    // Mode 1 lets a definition with its files in memory load at once; a higher mode goes to the
    // queue even then.
    if (asyncMode == 1 && onMemory) {
        asyncMode = 0;
    }
    if (g_pGlobal->m_Debug.m_bEffNotOnMemReport != 0 && !onMemory) {
        char line[64];
        std::snprintf(line, sizeof(line), "Eff [NotOnmem] %s\n", normal.c_str());
        g_pGlobal->m_Debug.AddMessage(line, 0);
    }
    if (asyncMode <= 0) {
        if (LoadSync(dir, def, withObjects) != 0) {
            return 1;
        }
        DebugPrint("-failed\n");
        return 0;
    }
    if (ASyncLoadAddCue(def) != 0) {
        // A definition requested with noCache is moved ahead of those still waiting.
        if (noCache != 0) {
            EffDataSet(def);
        }
        return 1;
    }
    // Unlike a failed load, a refused request keeps nothing: the block is freed, and the cleared
    // name and count make the slot free again.
    CPU::DelMovable(def);
    m_apCache[index] = nullptr;
    m_aszCacheName[index][0] = '\0';
    m_awRef[index] = 0;
    *handle = nullptr;
    DebugPrint("-ASyncLoad failed\n");
    return 0;
}

int CEffectMngr::IsOnMemory(const char* name, int32_t flags)
{
    EffVisited visited;
    return OnMemory(name, flags, visited) ? 1 : 0;
}

// Loads on the spot unless the work is done or under way; a definition being loaded asynchronously
// is waited for and not read a second time. On failure the tracks decoded before the error are
// freed here, because DecodeEffFile leaves them in place.
int CEffectMngr::LoadSync(const char* dir, EffData* def, int32_t withObjects)
{
    if ((def->m_wState & EffData::kLoading) != 0) {
        BlockWhileASyncLoading(def);
        return 1;
    }
    if ((def->m_wState & EffData::kLoaded) != 0) {
        return 1;
    }
    if (LoadEffFile(def, dir, withObjects) == 0) {
        DebugPrint("# !! Effect Load NG !! : \"%s\"\n", def->m_szPath);
        def->m_wState = EffData::kFailed;
        for (EffPartData*& part : def->m_apPart) {
            if (part != nullptr) {
                CPU::Del(part);
            }
            part = nullptr;
        }
        return 0;
    }
    def->m_wState = EffData::kLoaded;
    DebugPrint("#Effect Load OK : \"%s\"\n", def->m_szPath);
    return 1;
}

// Used by both ways of loading. The scan comes first, so nothing is taken from a file that fails
// it, and the track offsets come from its result. If memory runs out midway, the tracks built so
// far stay in m_apPart for the caller to free.
int CEffectMngr::DecodeEffFile(EffData* def, const uint8_t* bytes, size_t size)
{
    EffFileLayout layout;
    if (!ScanEffFile(bytes, size, def->m_szPath, &layout)) {
        return 0;
    }
    ReadEffHeader(bytes, def);
    for (int track = 0; track < EffData::kTracks; ++track) {
        def->m_apPart[track] = nullptr;
        if ((layout.trackMask & (1u << track)) == 0) {
            continue;
        }
        auto* part = static_cast<EffPartData*>(CPU::New(sizeof(EffPartData), "eff_PartData"));
        if (part == nullptr) {
            DebugPrint("EFF \"%s\": no memory for track %d\n", def->m_szPath, track);
            return 0;
        }
        def->m_apPart[track] = part;
        ConvertTrack(part, bytes + layout.trackOffset[track], def, track);
    }
    return 1;
}

int CEffectMngr::LoadEffFile(EffData* def, const char* dir, int32_t withObjects)
{
    {
        // The inner scope ends the life of the file buffer before objects and sub-effects are
        // loaded, so that nested loads do not each keep a whole file alive.
        const std::string path = std::string(dir) + def->m_szPath;
        EffFileBuffer file;
        if (!file.Read(path.c_str()) || DecodeEffFile(def, file.Bytes(), file.Size()) == 0) {
            return 0;
        }
    }
    for (int16_t& id : def->m_anTexId) {
        id = -1;
    }
    LoadEffObjects(def, withObjects);
    int32_t widths[EffData::kTextures] = {};
    for (int i = 0; i < EffData::kTextures; ++i) {
        widths[i] = def->m_anTexId[i] >= 0 ? g_pGlobal->m_TexMgr.GetWidth(def->m_anTexId[i]) : 0;
    }
    CheckUvWidths(def, widths);
    return 1;
}

void CEffectMngr::LoadEffTextures(EffData* def)
{
    g_pGlobal->m_Window.SetTexDir(g_pGlobal->m_Window.MakeDataPath("effect/texture"));
    for (int i = 0; i < EffData::kTextures; ++i) {
        const char* name = def->m_aszTexName[i];
        // A texture that already has an id is kept, so a repeated call loads only what is missing.
        if (name[0] == '\0' || def->m_anTexId[i] >= 0) {
            if (name[0] != '\0') {
                DebugPrint("CEffectMngr::ReloadObject  : TexID is still (0>=ID) (%s[%d] \"%s\")\n",
                           def->m_szPath, i, name);
            } else {
                def->m_anTexId[i] = -1;
            }
            continue;
        }
        // The extension in the definition is dropped, so the name given to the texture manager
        // ends in .itp whatever the effect file says.
        std::string file = GetBaseNameNoExt(name) + ".itp";
        std::string normal(file.size() + 1, '\0');
        NormalizePath(normal.data(), file.c_str());
        const int32_t slot = g_pGlobal->m_TexMgr.Load(normal.c_str(), 0, 0, 0, 0, 0);
        def->m_anTexId[i] = static_cast<int16_t>(slot < 0 ? -1 : slot);
    }
    g_pGlobal->m_Window.SetTexDir(g_pGlobal->m_Window.MakeDataPath(""));
}

// Stores the model in the track only after the load has succeeded; on each earlier return m_pModel
// stays null. LoadEffObjects calls this for a synchronous load, and SetUpAsyncObjects while the
// file cache holds the bytes read before.
void CEffectMngr::LoadEffModel(EffData* def, EffPartData* part, const char* modelPath)
{
    part->m_pModel = nullptr;
    const std::string file = std::string(part->m_szName) + ".it3";
    const std::string path = std::string(modelPath) + file;
    {
        // Only tests that the file opens. The scope ends the probe before LoadIt3 asks for the
        // same file by name.
        CSafeFile probe;
        if (probe.Open(path.c_str(), "rb") == 0) {
            return;
        }
    }
    CModelNode* model = NewModelNode("eff_xfile");
    if (model == nullptr) {
        DebugPrint("EFF \"%s\": no memory for the model \"%s\"\n", def->m_szPath, file.c_str());
        return;
    }
    // Any one of three flag bits is enough, and the same answer goes to LoadIt3 and to
    // PrepareMeshParts.
    const bool dupmesh = (part->m_dwFlags & 0x200) != 0 || (part->m_dwFlags & 0x40000) != 0 ||
                         (part->m_dwRenderFlags & 0x40000) != 0;
    // Kept as a string of its own, because the directory changes on the next line and is put back
    // whether or not the model loads.
    const std::string previousDir = g_pGlobal->m_Window.GetModelPath("");
    g_pGlobal->m_Window.SetModelDir(modelPath);
    const int loaded = LoadIt3(model, file.c_str(), 0, 0, 0, dupmesh ? 1 : 0, 0, 0, 0);
    g_pGlobal->m_Window.SetModelDir(previousDir.c_str());
    if (loaded == 0) {
        model->Release(1);
        DeleteModelNode(model);
        return;
    }
    CGlobal::ScpRemoveCodeFromNodeName(model, kNodeNameCode);
    model->SetupHierarchy();
    model->PrepareMeshParts(1, 0, dupmesh ? 1 : 0);
    model->BuildNodeLists(nullptr, 0, 0, 0);
    model->ClearFlags2(0x20);
    g_pGlobal->RemapMeshBlendModes(model);
    part->m_bHasBones = model->HasBones() != 0 ? 1 : 0;
    if (part->m_bHasBones != 0) {
        DebugPrint("eff obj \"%s\" ボーンあるらしい\n", part->m_szName);
    }
    if (dupmesh) {
        DebugPrint("%s (%p) : dupmesh するよ\n", def->m_szPath, static_cast<void*>(model));
    }
    part->m_nColumn &= static_cast<uint8_t>(~0x01);
    part->m_pModel = model;
}

// Checks up to 201 times with a pause in between, then logs and goes on, so that a sound which
// never arrives cannot stop the load. Any nonzero answer from IsLoaded settles a sound, and with
// m_bWaitSeLoad at 0 there is no wait.
void CEffectMngr::WaitForSounds(const EffData* def)
{
    for (int check = 0; m_bWaitSeLoad != 0; ++check) {
        bool loaded = true;
        for (const EffPartData* part : def->m_apPart) {
            if (part != nullptr && part->HasSound()) {
                const std::string name = SeFileName(part->m_wSeId);
                loaded = loaded && g_pGlobal->m_SoundArc.IsLoaded(name.c_str()) != 0;
            }
        }
        if (loaded) {
            return;
        }
        if (check == kSeChecks) {
            DebugPrint("EFF LoadSE Damepo...\n");
            return;
        }
        SleepMicro(1000);
    }
}

// The sub-effect is looked for in the directory of its parent: for a parent "boss/a.eff", the name
// "b.eff" becomes "boss/b.eff". The reference that Load takes is not given back here; it stands
// for the pointer kept in m_apSub.
void CEffectMngr::LoadSubEffect(EffData** defHandle, int slot, int32_t asyncMode,
                                int32_t withObjects)
{
    const EffData* def = *defHandle;
    const char* slash = std::strrchr(def->m_szPath, '/');
    const std::string name =
        std::string(def->m_szPath, slash != nullptr ? slash - def->m_szPath + 1 : 0) +
        def->m_aszSubName[slot];
    const std::string dir = g_pGlobal->m_Window.MakeDataPath("effect/");
    // The definition may move while its sub-effect loads; its handle follows it.
    EffData* sub = nullptr;
    Load(&sub, dir.c_str(), name.c_str(), 0, asyncMode, withObjects);
    if (sub != nullptr) {
        // The parent is reached through its handle again, since `def` may hold an old address
        // after Load.
        CPU::AttachMovable(&(*defHandle)->m_apSub[slot], sub, 0, 0);
        // The local pointer is detached before it goes out of scope, or the heap would go on
        // updating an address on a stack frame that is gone.
        CPU::DetachMovable(&sub);
    }
}

void CEffectMngr::LoadSubEffects(EffData* def, int32_t withObjects)
{
    const int index = CacheIndexOf(def);
    // The cache entry serves as the handle because loading one sub-effect can move the definition
    // before the next turn. A definition outside the cache has only the local pointer.
    EffData** handle = index >= 0 ? &m_apCache[index] : &def;
    for (int i = 0; i < EffData::kSubEffects; ++i) {
        (*handle)->m_apSub[i] = nullptr;
        if (std::strlen((*handle)->m_aszSubName[i]) >= static_cast<size_t>(kShortestSubName)) {
            LoadSubEffect(handle, i, 0, withObjects);
        }
    }
}

// Sounds are requested before the wait for them. Sub-effects come last and are loaded even without
// objects, with the same `withObjects` passed on to them.
void CEffectMngr::LoadEffObjects(EffData* def, int32_t withObjects)
{
    if (withObjects != 0) {
        LoadEffTextures(def);
        const std::string modelPath = g_pGlobal->m_Window.MakeDataPath("effect/object/");
        for (EffPartData* part : def->m_apPart) {
            if (part != nullptr && part->polyType == EffPartData::kShapeModel &&
                part->m_szName[0] != '\0') {
                LoadEffModel(def, part, modelPath.c_str());
            }
        }
        PreloadEffSe(def, 0, 1);
        WaitForSounds(def);
    }
    LoadSubEffects(def, withObjects);
}

// `recurse` reaches one level down, as the sub-effects are called with 0. Null is accepted, so
// empty sub-effect slots need no test of their own.
void CEffectMngr::PreloadEffSe(const EffData* def, int32_t recurse, int32_t mode)
{
    if (def == nullptr) {
        return;
    }
    for (const EffPartData* part : def->m_apPart) {
        if (part != nullptr && part->HasSound()) {
            g_pGlobal->m_Se.SoundEffectPlay(part->m_wSeId, 0, mode, 0, 0, 0, 0);
        }
    }
    if (recurse != 0) {
        for (const EffData* sub : def->m_apSub) {
            // An effect that names itself as a sub-effect is not handled a second time.
            if (sub != def) {
                PreloadEffSe(sub, 0, mode);
            }
        }
    }
}

// Returns the number of tracks with a sound and not of sounds that were playing: two tracks with
// the same id add 2. As in PreloadEffSe, `recurse` goes one level down.
int32_t CEffectMngr::StopEffSe(const EffData* def, int32_t recurse)
{
    if (def == nullptr) {
        return 0;
    }
    int32_t stopped = 0;
    for (const EffPartData* part : def->m_apPart) {
        if (part != nullptr && part->HasSound()) {
            g_pGlobal->m_Se.StopSe(part->m_wSeId);
            ++stopped;
        }
    }
    if (recurse != 0) {
        for (const EffData* sub : def->m_apSub) {
            if (sub != def) {
                stopped += StopEffSe(sub, 0);
            }
        }
    }
    return stopped;
}

// Stops the sounds of a running effect and, if asked, of its two direct children. These are called
// with 0, so their own children are left alone. An effect that is finished or has no definition
// gives 0 before its children are looked at.
int32_t CEffectMngr::StopEffectSounds(const CBattleEffect* work, int32_t children)
{
    if (work == nullptr || work->IsFinished() || work->m_pDef == nullptr) {
        return 0;
    }
    int32_t stopped = StopEffSe(work->m_pDef, 0);
    if (children != 0) {
        for (int i = 0; i < 2; ++i) {
            stopped += StopEffectSounds(work->m_apChild[i], 0);
        }
    }
    return stopped;
}

int32_t CEffectMngr::GetEffSeList(const char* name, uint16_t* out, int32_t capacity, int32_t force)
{
    // A new set for each query, so that names met by an earlier one do not cut this walk short.
    EffVisited visited;
    return SeList(name, out, capacity, force, visited);
}
