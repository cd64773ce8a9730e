// The first byte picks one of the eleven item tables; the rest is that table,
// read from the lending cache slot through the file layer and checked as the
// game loads it. A table that passes is moved into a buffer of its exact size
// (so that a read past its end is caught) and every lookup runs over the id
// ranges the game uses and a little past them. Arena blocks left over abort
// the run. A table that passes its check is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_lent_bytes.h"
#include "game/main/item/citemproc.h"
#include "system/cpu.h"
#include "system/file_cache.h"

namespace {

// Zero-filled as in the global object.
CItemProc g_proc;

constexpr const char kName[] = "fuzz_item_table._dt";

// Keeps a returned text honest: it must end inside readable memory.
size_t g_sink = 0;

void Text(const char* text)
{
    if (text != nullptr) {
        g_sink += std::strlen(text);
    }
}

void Record(const uint8_t* record, size_t bytes)
{
    if (record != nullptr) {
        g_sink += record[0] + record[bytes - 1];
    }
}

void RunLookups()
{
    CItemProc& p = g_proc;
    for (int32_t id = -1; id <= 1801; ++id) {
        Record(p.GetItemRecord(id), kItemRecordBytes);
        g_sink += p.GetItemData(id)->price + p.GetItemPrice(id);
        ItemData item;
        p.CopyItemData(&item, id);
        g_sink += static_cast<size_t>(p.GetItemType(id) + p.GetItemIcon(id));
        const uint8_t* base = nullptr;
        Record(p.GetItemTextRecord(id, &base), kItemTextRecordBytes);
        Text(p.GetItemName(id));
        Text(p.GetItemHelp(id));
    }
    for (int32_t id : {0, 7, 999, 1000, 1799, 1800}) {
        Record(p.FindItemRecord(id), kItemRecordBytes);
    }
    for (int32_t n = -1; n <= 2400; ++n) {
        Record(p.GetQuartzRecord(n), kQuartzRecordBytes);
        g_sink += p.GetQuartzData(n)->element;
        Record(p.GetMagicData(n), kMagicRecordBytes);
        MagicData magic;
        p.CopyMagicData(&magic, n);
        Text(p.GetMagicName(n));
        Text(p.GetMagicHelp(n));
    }
    for (int32_t n = -1; n <= 152; ++n) {
        Record(p.GetMagqrtRecord(n), kMagqrtRecordBytes);
        Text(p.GetTownName(n));
        Record(p.GetRecipeData(n), kRecipeBytes);
        Text(p.GetRecipeName(n));
        Text(p.GetRecipeText(n));
    }
    for (int32_t character = -1; character <= 12; ++character) {
        Record(p.GetCraftGet(character), kCraftGetBlockBytes);
    }
    for (int32_t goods : {0, 1, 7, 999, 1000, 1799, 0xFFFF}) {
        Record(p.FindTradeEntry1(goods), kTradeEntryBytes);
        Record(p.FindTradeEntry2(goods), kTradeEntryBytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = StartFileLayer(16 * 1024 * 1024);
    (void)started;
    if (size == 0) {
        return 0;
    }
    const int32_t blocks = CPU::sm_totalcount;
    const int table = data[0] % CItemProc::kTables;
    if (ClaimFileCacheSlot(kName, static_cast<uint32_t>(size - 1), data + 1, 0) != 0) {
        std::abort();
    }
    bool kept = g_proc.LoadTable(table, kName);
    ReleaseFileCacheSlot(0);
    MarkFuzzInputRead(kept);
    if (kept) {
        uint8_t* block = g_proc.m_apTable[table];
        std::vector<uint8_t> exact(block, block + g_proc.m_anTableBytes[table]);
        g_proc.m_apTable[table] = exact.data();
        RunLookups();
        g_proc.m_apTable[table] = block;
    } else {
        RunLookups();
    }
    g_proc.Release();
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
