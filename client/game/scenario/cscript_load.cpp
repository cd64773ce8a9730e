// Loading the scene's scenario files into slots 0-5 (reserve heap while its
// 81,920-byte budget lasts, else the general heap) and the system script into
// slot 6. Every file passes its load check before anything reads it.
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "system/ccc.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"
#include "system/pack_cache_link.h"

namespace {

constexpr uint32_t kPackModeScenarioPack = 0x08;
constexpr uint8_t kScenarioPackKind = 1;
constexpr uint16_t kScenarioPackFlags = 18;
constexpr int kScenarioPackSlots = 4;
constexpr uint32_t kSizeWarning = 0x30000;

// Waits while any pack-cache slot is requested or loading.
void WaitForPackCache(CCC& ccc)
{
    bool waited = false;
    // The search is repeated after each wait and step, so the function returns only once no slot
    // is in either state.
    while (ccc.FindSlotByState(CCC::kRequested | CCC::kLoading, -1) >= 0) {
        if (!waited) {
            DebugPrintLv(6, "  ...CCC読込待ち...\n");
            waited = true;
        }
        PackWait();
        ccc.Step(-1, 0);
    }
    if (waited) {
        DebugPrint("CCC読込待ち終わり\n");
    }
}

// The scene's scenario pack goes into one of the cache's slots 0-3 before
// the files are read from it.
void LoadScenarioPack(CCC& ccc, uint32_t id)
{
    // A size of 0 means there is no pack to request; the files are then read without one.
    const uint32_t size = ccc.GetPackSize(id, 0, kScenarioPackKind);
    if (size == 0) {
        return;
    }
    const int slot = ccc.PickSlot(0, kScenarioPackSlots - 1, id, 0, kScenarioPackKind);
    if (slot < 0) {
        DebugPrint("ScriptLoad: no cache slot for the scenario pack %08x\n", id);
        return;
    }
    for (int other = 0; other < kScenarioPackSlots; ++other) {
        if (other != slot) {
            ccc.ClearFlags(other, CCC::kForced);
        }
    }
    ccc.Request(slot, id, 0, size, true, kScenarioPackFlags, kScenarioPackKind);
    // The request is waited for here, so ScriptLoad opens its first file only after the pack's
    // slot has been dealt with.
    ccc.WaitSlot(slot);
}

} // namespace

// Gives the slot's buffer back to the heap it came from, which only its bit in m_btReserveMask
// tells: slot 3 is on the reserve heap when bit 8 is set. LoadSlot must therefore set the bit with
// each reserve buffer.
void CScript::FreeSlot(int slot)
{
    void* buffer = const_cast<uint8_t*>(m_apScript[slot]);
    if (buffer == nullptr) {
        return;
    }
    const bool reserve = (m_btReserveMask & (1u << slot)) != 0;
    DebugPrint(" -- ClearScript m_pScript[%d] (%s)\n", slot, reserve ? "ReserveDel" : "CPU::Del");
    if (reserve) {
        m_pGlobal->m_Window.FreeReserveMem(buffer);
    } else {
        CPU::Del(buffer);
    }
    m_apScript[slot] = nullptr;
    m_anScriptSize[slot] = 0;
    if (slot == 0) {
        m_bMoveDataOffsets = 0;
    }
    // The bit goes with the buffer; if it stayed, a later buffer from the general heap would be
    // handed to the reserve heap.
    m_btReserveMask = static_cast<uint8_t>(m_btReserveMask & ~(1u << slot));
}

void CScript::ClearScript()
{
    m_ScriptFaults.Close("scene");
    for (int slot = 0; slot < kScriptSlots; ++slot) {
        FreeSlot(slot);
    }
    // FreeSlot returns early for an empty slot without touching its bit, so the mask is cleared as
    // a whole.
    m_btReserveMask = 0;
}

// Slot 0 and slots 1-5 differ in their reports: a bad slot 0 is logged, a
// bad listed file raises the assertion box. Answers 1 when the slot holds
// the checked file.
int CScript::LoadSlot(int slot, uint32_t id, uint32_t* reserveUsed)
{
    char path[kPathBytes];
    GetScnFilePath(path, id);
    // A negative size is raised to 0 first; as an unsigned number it would turn into a huge one.
    uint32_t size = static_cast<uint32_t>(std::max(CSafeFile::GetFileSize(path), 0));
    if (size >= kSizeWarning) {
        DebugPrint("[%s] size over!!\n", path);
    }
    if (size == 0) {
        if (slot != 0) {
            OutputDebugWindowAl("load script No%d-%s not found!\n", slot, path);
        }
        // A missing file still gets a small zeroed buffer and goes on to the open below, where the
        // failure is reported.
        size = kMissingFileSize;
    }
    // Slot 0 takes the reserve heap whenever it has room; the others while
    // the budget lasts.
    const bool budget = slot == 0 || uint64_t{*reserveUsed} + size <= kReserveBudget;
    // The sum is made in 64 bits so that it cannot wrap. With 60,000 bytes used, a file of 20,000
    // still fits the budget of 81,920; a further one of 5,000 goes to the general heap. Slot 0
    // skips the test, but its size counts against the others. A refused reserve request also ends
    // at the general heap.
    void* buffer = budget ? m_pGlobal->m_Window.ReserveMem(static_cast<int32_t>(size)) : nullptr;
    const bool reserve = buffer != nullptr;
    if (reserve) {
        m_btReserveMask = static_cast<uint8_t>(m_btReserveMask | (1u << slot));
        *reserveUsed += size;
    } else {
        buffer = CPU::New(static_cast<int32_t>(size), "script");
        if (buffer == nullptr) {
            DebugPrint("ScriptLoad: no memory for [%s] (%u bytes)\n", path, size);
            return 0;
        }
    }
    std::memset(buffer, 0, size);
    // The slot owns the buffer before the file is read, so each failure below can leave the
    // release to FreeSlot or to the next ClearScript.
    m_apScript[slot] = static_cast<const uint8_t*>(buffer);
    m_anScriptSize[slot] = size;
    if (slot != 0) {
        CallLoadingCallback(&m_pGlobal->m_Window);
    }

    CSafeFile file;
    const bool opened = file.Open(path, "rb") != 0;
    bool read = false;
    if (opened) {
        // A short read counts as a failure, so CheckFile sees only a complete file.
        read = file.Read(buffer, 1, static_cast<int32_t>(size)) == static_cast<int32_t>(size);
        file.Close();
    }
    const bool checked = read && scn::CheckFile(m_apScript[slot], size, slot == 0, path);
    if (!checked) {
        if (slot != 0) {
            OutputDebugWindowAl("load script No%d-%s - failed!\n", slot, path);
        } else if (!opened) {
            DebugPrint("cannot open [%s]\n", path);
        }
        // Only a file that was opened is dropped here; after a failed open the slot keeps its
        // zeroed buffer until it is next cleared.
        if (opened) {
            FreeSlot(slot); // a file that fails its check is never read
        }
        return 0;
    }
    if (slot != 0) {
        DebugPrint("load script No%d-%s - success! - %s\n", slot, path,
                   reserve ? "ReserveNew" : "CPU::New");
    }
    return 1;
}

// Replaces the scene's scripts in a fixed order: wait for the pack cache, free the old slots, load
// the pack, then slot 0, whose header names the other files. A failure answers 0 and leaves the
// slots loaded so far to the next ClearScript.
int CScript::ScriptLoad(uint32_t id, int32_t entry)
{
    DebugPrint("\nCScript::ScriptLoad(File=0x%08x, Entry=%d) -----------------------------\n", id,
               entry);
    CCC& ccc = m_pGlobal->m_CCC;
    WaitForPackCache(ccc);
    std::fill(std::begin(m_anModelId), std::end(m_anModelId), -1);
    CallLoadingCallback(&m_pGlobal->m_Window);
    ClearScript();
    if ((m_pGlobal->m_dwPackMode & kPackModeScenarioPack) != 0) {
        LoadScenarioPack(ccc, id);
    }

    // One count for all slots of this load, as the budget is shared.
    uint32_t reserveUsed = 0;
    if (LoadSlot(0, id, &reserveUsed) == 0) {
        return 0;
    }
    const uint8_t* header = m_apScript[0];
    m_SaveData->SetMode(ReadLE32(header + scn::kModeBits));
    for (int i = 0; i < scn::kSubFileCount; ++i) {
        // Entry i of the table belongs to slot i + 1: entry 2 lies 8 bytes into the table and
        // fills slot 3. A kNoFile entry leaves its slot empty, as ClearScript left it.
        const uint32_t sub = ReadLE32(header + scn::kSubFiles + 4 * i);
        if (sub != scn::kNoFile && LoadSlot(1 + i, sub, &reserveUsed) == 0) {
            return 0;
        }
    }

    m_dwEntry = scn::kHeaderSize;
    // The count comes from the file, so it is capped before it indexes m_anModelId.
    const int models = std::min<int>(header[scn::kModelCount], scn::kMaxModels);
    const uint8_t* list = header + ReadLE16(header + scn::kModelList);
    for (int i = 0; i < models; ++i) {
        const auto model = static_cast<int32_t>(ReadLE32(list + 4 * i));
        // An id of 0 in the list becomes -1, the same mark the unused entries got above.
        m_anModelId[i] = model == 0 ? -1 : model;
    }
    m_pGlobal->m_PreLoader.LoadPreLoadMap(id);
    return 1;
}

int CScript::LoadSysScript(const char* path)
{
    // The old script goes first, so after any failure below the slot is empty rather than stale.
    ReleaseSysScript();
    CSafeFile file;
    // A game without menu functions ships no system script: its absence is
    // not reported.
    if (file.Open(path, "rb") == 0) {
        return 0;
    }
    const int32_t size = file.GetSize();
    // An empty or unreadable size gives no buffer, and the test below then treats it like a failed
    // read.
    void* buffer = size > 0 ? CPU::New(size, "sysscript") : nullptr;
    const bool read = buffer != nullptr && file.Read(buffer, 1, size) == size;
    file.Close();
    if (!read || !scn::CheckFile(static_cast<const uint8_t*>(buffer), static_cast<uint32_t>(size),
                                 false, path)) {
        DebugPrint("CScript::LoadSysScript: %s not read\n", path);
        if (buffer != nullptr) {
            CPU::Del(buffer);
        }
        return 0;
    }
    // Only a checked buffer reaches the slot; until here it belongs to this function, which frees
    // it itself on failure.
    m_apScript[kSysSlot] = static_cast<const uint8_t*>(buffer);
    m_anScriptSize[kSysSlot] = static_cast<uint32_t>(size);
    DebugPrint("CScript::LoadSysScript: %s (%d bytes)\n", path, size);
    return 1;
}

void CScript::ReleaseSysScript()
{
    if (m_apScript[kSysSlot] != nullptr) {
        // No look at the reserve mask is needed: LoadSysScript takes its buffer from CPU::New
        // alone.
        CPU::Del(const_cast<uint8_t*>(m_apScript[kSysSlot]));
    }
    m_apScript[kSysSlot] = nullptr;
    m_anScriptSize[kSysSlot] = 0;
}

void CScript::CallLoadingCallback(CWindow* window)
{
    if (window->m_loadingCallback != nullptr) {
        window->m_loadingCallback(nullptr, 0, 0);
    }
}
