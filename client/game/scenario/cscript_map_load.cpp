// The map part of the map data load: the pack cache's memory plan for the
// scene's three map packs, their requests, the map model and the placement.
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "graphics/ctexmgr.h"
#include "system/ccc.h"
#include "system/debug_print.h"
#include "system/handheld_calls.h"

namespace {

// Pack kinds of a scene, keyed by its file id and sub key 0.
constexpr uint8_t kMapKind = 2;    // "mc2", slots 4-5
// The kinds are passed as they are to GetPackSize, FindSlot and PickSlot, so they have to match
// the kinds the cache files its records under.
constexpr uint8_t kMapKind2 = 3;   // "mc3", slots 6-8
constexpr uint8_t kMapChrKind = 4; // "mcc", slots 9-16
constexpr uint16_t kMapPackFlags = 18;
constexpr uint16_t kInUse = CCC::kForced;
// Whole-pack limits: a larger (or, for the first map pack, an unheld)
// pack is read file by file.
constexpr uint32_t kMapWholeLimit = 0x80000;
// Tested with >, unlike kMapWholeLimit, which is tested with >=. An mc3 pack of 0xBFFFF bytes may
// still be read whole, while an mc2 pack of exactly 0x80000 bytes is already too large.
constexpr uint32_t kMap2WholeMax = 0xBFFFF;
constexpr uint32_t kMapChrWholeMax = 604159;
// Slots whose packs the coming scene may keep.
constexpr int kKeepSlotsLast = 64;
constexpr uint32_t kSharedChrKey = 0xFFFF;
constexpr uint16_t kSharedChrFirst = 0x8000;
constexpr uint16_t kSharedChrLast = 0x801D;
// Reserves (KB) over the map's need while its packs load, and after.
constexpr uint32_t kLoadBlockExtra = 2048;
constexpr uint32_t kLoadTotalExtra = 2200;
constexpr uint32_t kSceneBlockReserve = 1200;
constexpr uint32_t kSceneTotalReserve = 2000;

// A pack kind with the slot range that PickSlot may choose from for it.
struct stMapPack {
    uint8_t kind;
    int first;
    int last;
};
// The order counts: LoadSceneMap indexes its size and slot arrays by this table and reads entry 1
// as mc3 and entry 2 as mcc.
constexpr stMapPack kMapPacks[3] = {{kMapKind, 4, 5}, {kMapKind2, 6, 8}, {kMapChrKind, 9, 16}};

// Takes a FindSlot result unchecked; a negative slot means the pack is not held and is skipped.
void ClearInUse(CCC& ccc, int slot)
{
    if (slot >= 0) {
        ccc.ClearFlags(slot, kInUse);
    }
}

// Character packs of other scenes and the event, battle and shared
// character packs stay through the map load.
void MarkKeptPacks(CCC& ccc)
{
    for (int slot = 0; slot <= kKeepSlotsLast; ++slot) {
        const CCC::stRecord& r = ccc.GetSlot(slot).record[0];
        // Kind 4 counts as kept just with a sub key other than 0, because sub key 0 marks a
        // scene's own mcc pack, which has to give way to the next scene's.
        const bool kept =
            r.kind == 5 || r.kind == 7 || r.kind == 8 || (r.kind == kMapChrKind && r.subKey != 0);
        if (r.state != CCC::kFree && kept) {
            ccc.ClearFlags(slot, CCC::kClassLast | kInUse);
            ccc.SetFlags(slot, CCC::kClassFirst);
        }
    }
    // Looks the 30 shared packs, 0x8000 to 0x801D, up by key, so they are found without relying on
    // the slot range of the loop above.
    for (uint16_t sub = kSharedChrFirst; sub <= kSharedChrLast; ++sub) {
        const int slot = ccc.FindSlot(kSharedChrKey, sub, kMapChrKind);
        if (slot >= 0) {
            ccc.ClearFlags(slot, CCC::kClassLast | kInUse);
            ccc.SetFlags(slot, CCC::kClassFirst);
        }
    }
}

// Requests map pack i whole or as an archive and waits for it.
void RequestMapPack(CCC& ccc, uint32_t id, int i, uint32_t size, int heldSlot)
{
    const stMapPack& pack = kMapPacks[i];
    if (size == 0) {
        return;
    }
    const bool held = heldSlot >= 0;
    // CheckMemory takes KB and answers nonzero when the memory is short.
    const bool memoryShort = ccc.CheckMemory(size >> 10, 0, 0) != 0;
    uint16_t flags = kMapPackFlags;
    // An unheld mc2 pack that is too big or finds memory short is not requested at all. The other
    // two kinds are still requested, with kArchive added: an unheld mc3 pack of 0xC0000 bytes
    // takes that way.
    if (pack.kind == kMapKind) {
        if (!held && (memoryShort || size >= kMapWholeLimit)) {
            return;
        }
    } else {
        const uint32_t wholeMax = pack.kind == kMapKind2 ? kMap2WholeMax : kMapChrWholeMax;
        if (!held && (memoryShort || size > wholeMax)) {
            flags |= CCC::kArchive;
        }
    }
    const int slot = ccc.PickSlot(pack.first, pack.last, id, 0, pack.kind);
    if (slot < 0) {
        return;
    }
    // A refused request is not waited for and not reported; LoadSceneMap goes on to LoadMap either
    // way.
    if (ccc.Request(slot, id, 0, size, true, flags, pack.kind) >= 0) {
        ccc.WaitSlot(slot);
    }
}

// A NUL-terminated copy of a fixed-width header text.
template <size_t N> void CopyHeaderText(char (&out)[N], const uint8_t* field)
{
    // Reads N - 1 bytes whether or not the text ends earlier, so N has to be the field's width
    // plus one.
    std::memcpy(out, field, N - 1);
    out[N - 1] = '\0';
}

} // namespace

// Leaves the cache at SetEnabled(0) whatever it was before; a caller that needs it enabled has to
// set it again, as the failure path of LoadSceneMap does.
void CScript::CompactionStep(CCC& ccc)
{
    ccc.SetEnabled(1);
    ccc.BeginCompaction(1, 1);
    ccc.SetEnabled(0);
}

void CScript::CompactAroundEffects(CCC& ccc)
{
    CEffectMngr::PreMemMove();
    ccc.BeginCompaction(1, 1);
    CEffectMngr::PostMemMove();
}

// Works in bytes; the caller turns the sum into KB. With s2 = 1000, s3 = 500 and s4 = 200 the base
// is 4700. Unheld mc3 and mcc packs add 500 and 200, and the last term adds 1200, which makes
// 6600; with both held it is 5900.
uint32_t CScript::MapPackNeed(uint32_t s2, uint32_t s3, uint32_t s4, bool held3, bool held4)
{
    uint32_t n = 3 * s2 + 3 * s3 + s4;
    if (!held3) {
        n += s3;
    }
    if (!held4) {
        n += s4;
    }
    return n + s2 * 6 / 5;
}

// Returns 1 once the map is loaded and 0 when LoadMap fails. wasBusy receives the busy state from
// before the call. On success the busy mark stays set for the caller to end; on failure it is
// cleared here, unless it was already set on entry.
int CScript::LoadSceneMap(uint32_t id, int32_t* wasBusy)
{
    CGlobal& g = *m_pGlobal;
    CCC& ccc = g.m_CCC;
    char fileName[16];
    DebugPrint("\nCScript::DataLoad(File=0x%08x) -------------------------------\n", id);
    DebugPrint("\nCScript::DataLoad %s", MakeScnFileName(id, fileName));
    *wasBusy = GetLoadBusy();
    SetLoadBusy();

    const uint8_t* header = GetHeader();
    char folder[scn::kMapModel - scn::kMapFolder + 1] = {};
    char modelPath[13] = {};
    if (header != nullptr) {
        CopyHeaderText(folder, header + scn::kMapFolder);
        CopyHeaderText(modelPath, header + scn::kMapModel);
    }
    g.m_Window.SetTexDir(g.m_Window.MakeDataPath("map/texture"));
    char key[kTexKeyBytes];
    MakeTexKey(key, modelPath);
    char* mapName = g.m_Map.m_szMapName;
    // The map's name is the texture key of the model path, cut to 15 characters. The .it3 path,
    // the .op2 path and m_szOpsName are all built from it, so it must be set before them.
    std::snprintf(mapName, CMapModel::kNameBytes, "%.15s", key);
    g.m_dwScenarioId = id;

    MarkKeptPacks(ccc);
    uint32_t size[3];
    int slot[3];
    for (int i = 0; i < 3; ++i) {
        size[i] = ccc.GetPackSize(id, 0, kMapPacks[i].kind);
        slot[i] = ccc.FindSlot(id, 0, kMapPacks[i].kind);
        ClearInUse(ccc, slot[i]);
    }
    DebugPrint("- mc2[%d] mc3[%d] mcc[%d]\n", static_cast<int>(size[0] >> 10),
               static_cast<int>(size[1] >> 10), static_cast<int>(size[2] >> 10));
    const uint32_t needKB =
        MapPackNeed(size[0], size[1], size[2], slot[1] >= 0, slot[2] >= 0) >> 10;

    CEffectMngr::PreMemMove();
    ccc.BeginCompaction(1, 1);
    // Raises the reserve to the full need before anything is read. A need of 6600 KB gives 8648
    // and 8800.
    ccc.SetReserve(needKB + kLoadBlockExtra, needKB + kLoadTotalExtra);
    // With a size of 0 this tests the reserve alone. When it cannot be met, the file pool is
    // emptied and the cache makes room and compacts again.
    if (ccc.CheckMemory(0, 0, 0) != 0) {
        g.m_FilePool.Clear();
        ClearInUse(ccc, slot[1]);
        ClearInUse(ccc, slot[2]);
        ccc.MakeRoom(0, 0, 0);
        CompactionStep(ccc);
    }
    CEffectMngr::PostMemMove();

    for (int i = 0; i < 3; ++i) {
        // Looked up again because making room and compacting may have changed what is held, and
        // RequestMapPack chooses by that.
        slot[i] = ccc.FindSlot(id, 0, kMapPacks[i].kind);
    }
    ccc.SetEnabled(0);
    // One pack after another: the wait in RequestMapPack lets the next memory check count the pack
    // before it.
    for (int i = 0; i < 3; ++i) {
        RequestMapPack(ccc, id, i, size[i], slot[i]);
    }

    // The packs are in by now, so the reserve falls to what the model load needs plus the size of
    // mcc.
    ccc.SetReserve(kLoadBlockExtra, (size[2] >> 10) + kLoadTotalExtra);
    char path[kPathBytes];
    std::snprintf(path, sizeof(path), "%s/%s/%s.it3", "map", folder, mapName);
    const int failed = g.LoadMap(&g.m_Map, path);
    ccc.ClearFlagsByKey(id, 0, kMapKind, kInUse);
    if (failed != 0) {
        if (*wasBusy == 0) {
            ClearLoadBusy();
        }
        ccc.SetEnabled(1);
        ccc.ClearFlagsByKey(id, 0, kMapKind2, kInUse);
        ccc.ClearFlagsByKey(id, 0, kMapChrKind, kInUse);
        ccc.SetReserve(kSceneBlockReserve, kSceneTotalReserve);
        return 0;
    }

    CallLoadingCallback(&g.m_Window);
    char relative[kPathBytes];
    std::snprintf(relative, sizeof(relative), "%s/%s.op2", "ops", mapName);
    g.LoadOPS2(&g.m_Map.m_OPS, g.m_Window.MakeDataPath(relative));
    std::snprintf(g.m_szOpsName, sizeof(g.m_szOpsName), "%.15s", mapName);
    g.m_Window.SetTexDir(g.m_Window.MakeDataPath(""));
    // mc2 and mc3 are released once the model is built, and MakeRoom can then reclaim them. The
    // mcc flag is not cleared here, unlike on failure.
    ccc.ClearFlagsByKey(id, 0, kMapKind, kInUse);
    ccc.ClearFlagsByKey(id, 0, kMapKind2, kInUse);
    ccc.MakeRoom(0, 0, 0);
    CompactionStep(ccc);
    return 1;
}
