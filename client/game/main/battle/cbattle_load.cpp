// Loading a battle's data: the map pack, the map model, the blocked-cell
// grid, the placement and light, the fixed polygon models, the actors and the
// system textures; and the battle's own effect definition handles.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/item/citemproc.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "graphics/ctexmgr.h"
#include "graphics/it3_reader.h"
#include "graphics/model_new_textures.h"
#include "host/system/host_time.h"
#include "system/async_read.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/file_names.h"
#include "system/le_bytes.h"
#include "system/pack_cache_link.h"

namespace {

constexpr int32_t kMapPreBytes = 0x8000;
constexpr int kMapPackFileSlot = 4;
// The map pack's wait: 5,000 waits of 1 ms.
constexpr int kMapPackWaits = 5000;
constexpr uint32_t kModeBattleLoad = 0x10;
constexpr uint32_t kBattleAuto = 0x20;
constexpr uint32_t kBattleNoEscape = 0x4;
constexpr uint16_t kSetNoEscape = 0x2;
constexpr uint32_t kSetupOrdinary = 0x25;
constexpr uint32_t kSetupAuto = 8;
constexpr uint16_t kObjectExtra = 0x2000;
constexpr uint32_t kPolyPartyId = 0x30015700;
constexpr uint32_t kPolyEnemyA = 0x30089900;
constexpr uint32_t kPolyEnemyB = 0x30089800;
constexpr uint16_t kBodyPolygon = 0x40;

bool PackMode()
{
    return (PackModeWord() & 0x2) != 0;
}

// Loads `file` of the data root's folder `dir` into `node`, the model
// folder set there for the load and restored after it.
int LoadDataModel(CModelNode* node, const char* dir, const char* file)
{
    CWindow& window = g_pGlobal->m_Window;
    const std::string previous = window.GetModelPath("");
    window.SetModelDir(window.MakeDataPath(dir));
    const int loaded = LoadIt3(node, file, 0, 0, 0, 1, 0, 0, 0);
    window.SetModelDir(previous.c_str());
    return loaded;
}

// A row is closed when each of its 17 cells is nonzero. The cells follow a 4-byte header, row by
// row: x 3, z 2 sits at 4 + 17 * 2 + 3 = 41.
bool IsClosedRow(const uint8_t* grid, int z)
{
    for (int x = 0; x < kGridCells; ++x) {
        if (grid[4 + kGridCells * z + x] == 0) {
            return false;
        }
    }
    return true;
}

bool IsClosedColumn(const uint8_t* grid, int x)
{
    for (int z = 0; z < kGridCells; ++z) {
        if (grid[4 + kGridCells * z + x] == 0) {
            return false;
        }
    }
    return true;
}

// First and one past the last open line of 17, by the closed test.
template <typename Closed> void OpenSpan(Closed closed, int32_t* first, int32_t* end)
{
    int lead = 0;
    while (lead < kGridCells && closed(lead)) {
        ++lead;
    }
    int trail = 0;
    while (trail < kGridCells && closed(kGridCells - 1 - trail)) {
        ++trail;
    }
    *first = lead;
    *end = kGridCells - trail;
}

} // namespace

// Starts the read once: state 0 means not requested, 1 under way and kMapPackReady finished. A
// read that cannot be started puts the state back to 0, so a later call can try again.
void CBattle::RequestMapPack()
{
    if (m_nMapPackState != 0) {
        return;
    }
    // Set before the read starts, because the callback moves the state on to kMapPackReady and
    // writing 1 after that would undo it.
    m_nMapPackState = 1;
    if (m_pMapPre == nullptr) {
        DebugPrint("CBattle::RequestMapPack: no pre-read buffer; the pack is read directly\n");
        OnBcmLoaded(0, 0, -1, this);
        return;
    }
    char name[64];
    std::snprintf(name, sizeof(name), "cclm/battle0/%s.bcm", m_szMapName);
    if (AsyncRead(m_pGlobal->m_Window.MakeDataPath(name), m_pMapPre, kMapPreBytes, nullptr,
                  OnBcmLoaded, this) < 0) {
        m_nMapPackState = 0;
    }
}

// Completes the request, whether called by the reader or directly by RequestMapPack. The bytes
// read in advance are not used here: their buffer is freed and, in pack mode, the pack is loaded
// by its path. The state becomes ready even when there is no image, so WaitMapPack is not held up
// by an absent pack.
int CBattle::OnBcmLoaded(int ok, int bytes, int id, void* record)
{
    (void)ok;
    (void)bytes;
    (void)id;
    CBattle& battle = *static_cast<CBattle*>(record);
    if (battle.m_pMapPre != nullptr) {
        CPU::Del(battle.m_pMapPre);
        battle.m_pMapPre = nullptr;
    }
    char name[64];
    std::snprintf(name, sizeof(name), "cclm/battle0/%s.bcm", battle.m_szMapName);
    const char* path = battle.m_pGlobal->m_Window.MakeDataPath(name);
    CCLmImage* image = nullptr;
    if (PackMode()) {
        if (CSafeFile::GetFileSize(path) != 0) {
            image = CSafeFile::LoadCCLm(path, CPU::kPlaceGeneral, "bcm");
            DebugPrint("BCM(%p) : %s\n", static_cast<void*>(image), path);
        }
        // In pack mode the slot is set even when the file is absent or empty, then to null, so an
        // older image does not stay registered.
        CSafeFile::SetCCLm(image, kMapPackFileSlot);
    }
    battle.m_nMapPackState = kMapPackReady;
    battle.m_pMapPackImage = image;
    return 0;
}

bool CBattle::WaitMapPack()
{
    for (int waits = 0; m_nMapPackState != kMapPackReady; ++waits) {
        if (waits == kMapPackWaits) {
            DebugPrint("CBattle: the map pack \"%s\" did not arrive within 5 s; the battle goes "
                       "on without it\n",
                       m_szMapName);
            return false;
        }
        PackWait();
    }
    // A second pointer to the pack: LoadBattleData clears m_pMapPackImage once the map is loaded
    // and frees the pack through this one.
    m_pMapPackKeep = m_pMapPackImage;
    return true;
}

// Builds the battle in stages: the map first, then what is placed on it, then the actors and
// system textures. The map pack is dropped and memory compacted before the actors are set up.
// Returns 0 when the map or actor step reports failure, leaving in place what was loaded so far.
int32_t CBattle::LoadBattleData()
{
    CGlobal& g = *m_pGlobal;
    const auto sinceEntry = [this] { return static_cast<int>(HostTickMs() - m_dwEntryStart); };
    DebugPrint("CBattle::Entry() btmap load %d ---------------------------------\n", sinceEntry());
    const char* setupName = GetSetupMapName();
    // One byte longer than the setup's field and zeroed, so the name is terminated even when it
    // fills the field.
    char mapName[BattleSetupArea::kMapNameBytes + 1] = {};
    if (setupName != nullptr) {
        std::memcpy(mapName, setupName, BattleSetupArea::kMapNameBytes);
    }
    char normalized[64];
    NormalizePath(normalized, mapName);
    std::string base = GetBaseNameNoExt(normalized);
    for (char& c : base) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }

    g.m_SaveData.ClearMode(kModeBattleLoad);
    g.m_Map.m_Fog.Off();
    g.m_EffectMngr.ReloadObjects(1);
    if (LoadBattleMap(normalized) == 0) {
        return 0;
    }
    LoadBattleMapHit(base.c_str());

    g.ResetOPSInfo(&m_BattleMap.m_OPS);
    g.SetMapLight(&m_BattleShadow, CVector(-0.5f, -1.0f, -0.5f, 0.0f), 128, 0.0f);
    char ops[64];
    std::snprintf(ops, sizeof(ops), "ops/%s.op2", base.c_str());
    g.LoadOPS2(&m_BattleMap.m_OPS, g.m_Window.MakeDataPath(ops));
    std::snprintf(m_szOpsName, sizeof(m_szOpsName), "%.31s", base.c_str());
    g.m_Window.SetTexDir(g.m_Window.MakeDataPath(""));

    if ((m_dwFlags & kBattleAuto) == 0) {
        // Counts the flagged members, with or without the polygon model, so the index depends on
        // how many flagged ones come earlier in the party.
        int flagged = 0;
        for (int i = 0; i < 6; ++i) {
            const uint16_t chr = g.m_SaveData.m_Party[i];
            if (chr == CSSaveData::kNoMember) {
                break;
            }
            const ObjectWork* object = g.m_SaveData.GetObjectWork(static_cast<uint16_t>(i));
            if (object == nullptr || (object->m_wFlags & kObjectExtra) == 0) {
                continue;
            }
            if (GetChrDataId(chr, nullptr) == kPolyPartyId) {
                LoadPolyChr(kFirstSymbolTex + flagged, 0, "map/objects/e0000.it3");
            }
            ++flagged;
        }
        const uint8_t* variant = GetSetupVariant();
        for (int e = 0; variant != nullptr && e < 8; ++e) {
            // The variant starts with eight little-endian 32-bit ids, one per enemy: entry 2 is at
            // byte 8 and belongs to actor 10.
            const uint32_t id = ReadLE32(variant + 4 * e);
            if (id == kPolyEnemyA) {
                LoadPolyChr(8 + e, 0, "monster/ch89900/ch89950.it3");
            } else if (id == kPolyEnemyB) {
                LoadPolyChr(8 + e, 0, "monster/ch89800/ch89850.it3");
            }
        }
    }
    g.ApplyOPSAnime(&m_BattleMap);

    // The image pointer and the file slot are cleared before the pack is freed, so neither is left
    // pointing at released memory.
    m_pMapPackImage = nullptr;
    ClearFileCache();
    CSafeFile::SetCCLm(nullptr, kMapPackFileSlot);
    if (m_pMapPackKeep != nullptr) {
        CSafeFile::DeleteCCLm(static_cast<CCLmImage*>(m_pMapPackKeep));
        m_pMapPackKeep = nullptr;
    }
    // Compaction can move memory blocks, so the effect manager gets a call before and after it;
    // the three calls have to stay in this order.
    CEffectMngr::PreMemMove();
    g.m_CCC.BeginCompaction(1, 1);
    CEffectMngr::PostMemMove();

    uint16_t setFlags = 0;
    if (m_bAutoSet == 0) {
        m_pItemProc->SortInventory();
        const uint8_t* row = GetSetupRow();
        setFlags = row != nullptr ? ReadLE16(row) : 0;
        if (SetupBattleChrs(kSetupOrdinary) == 0) {
            return 0;
        }
    } else {
        m_nDifficultyRev = 0;
        setFlags = m_pSetup != nullptr ? m_pSetup->m_Auto.m_wFlags : 0;
        if (SetupBattleChrs(kSetupAuto) == 0) {
            return 0;
        }
    }
    if ((setFlags & kSetNoEscape) != 0) {
        // Bit 0x2 of the set becomes bit 0x4 of the battle flags. It is added here but not cleared
        // when the set lacks it.
        m_dwFlags |= kBattleNoEscape;
    }
    LoadSystemData();
    if (m_pMapPackImage != nullptr) {
        ReleaseFileCacheSlot(0);
        CPU::DelMovable(m_pMapPackImage);
        m_pMapPackImage = nullptr;
    }
    ClearFileCache();
    if (m_bAutoSet == 0) {
        LinkMonsNote();
    }
    return 1;
}

// Returns 1 even when no model was loaded; a null m_pRoot is the sign of that, and
// ReleaseBattleMap relies on it.
int32_t CBattle::LoadBattleMap(const char* name)
{
    CGlobal& g = *m_pGlobal;
    char key[CMapModel::kNameBytes * 4] = {};
    MakeTexKey(key, name);
    std::snprintf(m_BattleMap.m_szMapName, sizeof(m_BattleMap.m_szMapName), "%.15s", key);
    ReleaseBattleMap();
    if (std::strlen(key) < 3) {
        m_BattleMap.m_pRoot = nullptr;
        m_BattleMap.m_nMapTex = 0;
        return 1;
    }
    m_BattleMap.Init();
    m_BattleMap.m_nMapTex = 0;
    // Starts the record of new textures afresh, so the list read after the load covers this map.
    ResetNewTextures();
    char file[sizeof(key) + 8];
    std::snprintf(file, sizeof(file), "%s.it3", key);
    if (LoadDataModel(&m_BattleMap, "map/battle", file) < 1) {
        m_BattleMap.m_pRoot = nullptr;
        DebugPrint("Load is Failed\n");
    } else {
        m_BattleMap.m_pRoot = &m_BattleMap;
        m_BattleMap.SetupHierarchy();
        m_BattleMap.PrepareMeshParts(1, 0, 0);
        m_BattleMap.BuildNodeLists(nullptr, 0, 0, 0);
        DebugPrint("Load is Succseed\n");
    }
    m_vMapColor = m_BattleMap.m_vColor;

    const int16_t* taken = GetNewTextures();
    int dropped = 0;
    for (int32_t i = 0; i < kNewTextureSlots; ++i) {
        const int16_t slot = taken[i];
        const int16_t* kept = m_BattleMap.m_awMapTex;
        if (slot < 0 ||
            std::find(kept, kept + m_BattleMap.m_nMapTex, slot) != kept + m_BattleMap.m_nMapTex) {
            continue;
        }
        if (m_BattleMap.m_nMapTex < CMapModel::kMapTextures) {
            m_BattleMap.m_awMapTex[m_BattleMap.m_nMapTex++] = slot;
        } else {
            // With the list full, the texture is released at once, since the map has no entry left
            // to remember it by.
            g.m_TexMgr.Release(slot, 0);
            ++dropped;
        }
    }
    if (dropped != 0) {
        DebugPrint("LoadBattleMap: the map uses more than %d textures; %d released\n",
                   CMapModel::kMapTextures, dropped);
    }
    DebugPrint("map texture count (LoadBattleMap): %d\n", m_BattleMap.m_nMapTex);
    return 1;
}

// m_pRoot points at m_BattleMap itself while a map is loaded and serves as the loaded mark, so a
// second call does nothing. The OPS data is released first, before the model that holds it.
void CBattle::ReleaseBattleMap()
{
    if (m_BattleMap.m_pRoot == nullptr) {
        return;
    }
    if (m_pGlobal != nullptr) {
        m_pGlobal->ReleaseOPS(&m_BattleMap.m_OPS);
    }
    m_BattleMap.Release(1);
    m_BattleMap.m_pRoot = nullptr;
    m_BattleMap.m_nMapTex = 0;
}

int32_t CBattle::LoadBattleMapHit(const char* name)
{
    char normalized[64];
    NormalizePath(normalized, name);
    char relative[96];
    std::snprintf(relative, sizeof(relative), "map/battle/%s.bmh", normalized);
    const char* path = m_pGlobal->m_Window.MakeDataPath(relative);
    DebugPrint("LoadBattleMapHit( %s )\n", path);
    // Zero means open, so with a short name or a missing file each cell is open and the bounds
    // come out as 0 to 17 on both axes.
    std::memset(m_abGridFile, 0, sizeof(m_abGridFile));
    if (std::strlen(normalized) > 3) {
        CSafeFile file;
        if (file.Open(path, "rb") != 0) {
            file.Read(m_abGridFile, 1, kGridFileBytes);
        }
    }
    CalcGridBounds();
    return 1;
}

// Stores the open part of the field, x in entries 0 and 1, z in entries 2 and 3; each second entry
// is one past the last open line.
void CBattle::CalcGridBounds()
{
    const uint8_t* grid = m_abGridFile;
    OpenSpan([grid](int x) { return IsClosedColumn(grid, x); }, &m_anGridBounds[0],
             &m_anGridBounds[1]);
    OpenSpan([grid](int z) { return IsClosedRow(grid, z); }, &m_anGridBounds[2],
             &m_anGridBounds[3]);
}

void CBattle::LoadSystemData()
{
    CGlobal& g = *m_pGlobal;
    const int now = static_cast<int>(HostTickMs() - m_dwEntryStart);
    DebugPrint("CBattle::Entry() now %d ---------------------------------\n", now);
    DebugPrint("CBattle::LoadSystemData\n");
    g.m_Window.SetTexDir(g.m_Window.MakeDataPath("battle/itp"));
    m_anTexSlot[0] = g.m_TexMgr.Load("battle.itp", 0, 0, 0, 0, 0);
    // Slot and file numbers are crossed: battle1 goes to slot 2 and battle2 to slot 1.
    m_anTexSlot[2] = g.m_TexMgr.Load("battle1.itp", 0, 0, 0, 0, 0);
    m_anTexSlot[1] = g.m_TexMgr.Load("battle2.itp", 0, 0, 0, 0, 0);
    m_anTexSlot[3] = g.m_TexMgr.Load("tile.itp", 0, 0, 0, 0, 0);
    m_nTexNumbers = g.m_TexMgr.Load("number.itp", 0, 0, 0, 0, 0);
    m_MainMenu.Setup();
    DebugPrint("CBattle::Entry() now %d ---------------------------------\n", now);
}

// Gives a body a polygon model. The body is not touched until the load has succeeded, so on
// failure it keeps the model it had; on success it holds the new node.
bool CBattle::LoadPolyChr(int32_t actor, int32_t ignored, const char* path)
{
    (void)ignored;
    if (actor < 0 || actor >= kActors) {
        return false;
    }
    CGlobal& g = *m_pGlobal;
    CModelNode* node = NewModelNode("bt_XFileChr");
    if (node == nullptr) {
        DebugPrint("LoadPolyChr(%d): no memory for \"%s\"\n", actor, path);
        return false;
    }
    const char* slash = std::strrchr(path, '/');
    // Splits the path at its last slash: monster/ch89900/ch89950.it3 becomes the folder
    // monster/ch89900 and the file ch89950.it3. Without a slash the folder is empty.
    const std::string dir(path, slash != nullptr ? static_cast<size_t>(slash - path) : 0);
    if (LoadDataModel(node, dir.c_str(), slash != nullptr ? slash + 1 : path) < 1) {
        node->Release(1);
        DeleteModelNode(node);
        return false;
    }
    node->SetupHierarchy();
    node->PrepareMeshParts(1, 0, 0);
    node->BuildNodeLists(nullptr, 0, 0, 0);
    g.RemapMeshBlendModes(node);
    node->ClearFlags2(0x20 | 0x40);
    BtChrObj& body = m_aChrObj[actor];
    body.m_bHasBones = node->HasBones() != 0 ? 1 : 0;
    if (body.m_bHasBones != 0) {
        DebugPrint("LoadPolyChr(%d) -BONE- : \"%s\"\n", actor, path);
    } else {
        DebugPrint("LoadPolyChr(%d): \"%s\"\n", actor, path);
    }
    node->Update(g.m_mIdentity, nullptr, nullptr, 0, nullptr, 0);
    if (body.m_pModelRoot != nullptr && m_pEffectMngr != nullptr) {
        // The old model is handed to the effect manager for a later release instead of being
        // deleted on the spot.
        m_pEffectMngr->AddDeferredRelease(2, reinterpret_cast<uintptr_t>(body.m_pModelRoot));
    }
    body.m_pModelRoot = node;
    body.m_wFlags2 |= kBodyPolygon;
    body.m_vRotate = g.m_vZero;
    return true;
}

// Ties enemies to their notebook entries. Those in slots 8 to 15 are added to the notebook first;
// slots 20 and 21 are looked up but not added. Slot 21 is the summon template, and
// JoinPreparedSummons adds a summon when it joins.
void CBattle::LinkMonsNote()
{
    for (int a = 8; a < 16; ++a) {
        BtChrWork& work = m_aChrWork[a];
        if (work.IsEmptySlot()) {
            continue;
        }
        AddMonsNoteItem(work.m_dwDataId, 0, -1);
        CMonsNoteEntry* entry = FindMonsNoteEntry(work.m_dwDataId);
        work.m_pNoteEntry = entry;
        // The lookup can fail, so m_pNoteEntry may stay null and has to be tested before use.
        if (entry == nullptr) {
            DebugPrint("%s は戦闘手帳の魔獣数オーバー、もしくは載ってない。\n",
                       m_aChrObj[a].m_szName);
            continue;
        }
        if ((work.m_abFileBytes[1] & 1) != 0) {
            // The bits are OR-ed in, so marks already in the entry stay.
            entry->m_byInfo |= 0x80;
        }
        if (work.m_abDropRate[0] != 0) {
            entry->m_byItems |= 0x10;
        }
        if (work.m_abDropRate[1] != 0) {
            entry->m_byItems |= 0x20;
        }
    }
    for (int a = 20; a < 22; ++a) {
        BtChrWork& work = m_aChrWork[a];
        if (work.IsEmptySlot()) {
            continue;
        }
        work.m_pNoteEntry = FindMonsNoteEntry(work.m_dwDataId);
        if (work.m_pNoteEntry == nullptr) {
            DebugPrint("%s は戦闘手帳の魔獣数オーバー、もしくは載ってない。\n",
                       m_aChrObj[a].m_szName);
        }
    }
}

// Forgets the handles without releasing them, so it suits a table that holds nothing; handles in
// use go through ReleaseEffectHandles.
void CBattle::ClearEffectHandles()
{
    for (int i = 0; i < kBattleEffectDefs; ++i) {
        m_apEffectDef[i] = nullptr;
    }
}

void CBattle::ReleaseEffectHandles()
{
    CEffectMngr* effects = m_pEffectMngr;
    // Without a manager nothing can be given back, and the handles are left as they are.
    if (effects == nullptr) {
        return;
    }
    if (m_pStageDef != nullptr) {
        // The stage effect is killed before its definition is released.
        effects->KillEffect(&m_pStageEffect);
        effects->ReleaseEffect(&m_pStageDef, 0, 1);
    }
    for (EffData*& def : m_apStageDef) {
        if (def != nullptr) {
            effects->ReleaseEffect(&def, 0, 1);
        }
    }
    m_pStageDef = nullptr;
    m_apStageDef[0] = nullptr;
    m_apStageDef[1] = nullptr;
    for (int i = 0; i < kBattleEffectDefs; ++i) {
        if (m_apEffectDef[i] != nullptr) {
            effects->ReleaseEffect(&m_apEffectDef[i], 0, 1);
        }
        // Cleared so that a second call does not release the same definition again.
        m_apEffectDef[i] = nullptr;
    }
}
