// The script command that takes every item (0x40 with item 9999) on a full
// inventory of 1,656 entries, on the started global object (null device).
// Times the command as it runs, one rule call pair per item id 1 to 1799
// (the inventory count, then the removal: 1,799 of each), beside one pass
// over the inventory that compacts away every entry the command removes,
// and checks that both end in the same state: the inventory, the party's
// equipment and quartz, the last item and the result register. Each
// iteration first restores the full inventory (one 6.6 KB copy, the same in
// both). Prints the microseconds, the ratio and the share of the 33.3 ms
// field step.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "null_global_start.h"
#include "ratio_reporter.h"
#include "support/fake_frame_clock.h"
#include "support/scenario_asm.h"
#include "support/temp_root.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

constexpr int32_t kArenaSize = 96 * 1024 * 1024;
constexpr int kEntries = CSSaveData::kInventoryEntries;
constexpr int kLastId = 1799;
constexpr double kStepUs = 33333.3;

// The started global object, the inventory full of 1,656 distinct ids
// spread over 1-1798 in a shuffled order with counts 1-99, the party 0-3
// wearing some of them, and the command in script slot 0.
class ItemGlobal {
public:
    bool Start()
    {
        if (!m_temp.Enter() || CPU::Init(kArenaSize) != 1) {
            return false;
        }
        FileSystemInit();
        m_g = NewGlobal();
        if (StartOnNullDevice(*m_g, m_clock) != 1) {
            return false;
        }
        CSSaveData& save = m_g->m_SaveData;
        save.Init(nullptr, nullptr);
        for (int k = 0; k < kEntries; ++k) {
            const auto id = static_cast<uint16_t>(1 + k * kLastId / kEntries);
            m_full[k] = {id, static_cast<uint16_t>(1 + k % 99)};
        }
        for (int i = kEntries - 1; i > 0; --i) {
            std::swap(m_full[i], m_full[(i * 7919 + 13) % (i + 1)]);
        }
        for (int chr = 0; chr < 4; ++chr) {
            save.m_Equip[chr][0] = m_full[chr].m_wId;
            save.m_Quartz[chr][1].m_wId = m_full[10 + chr].m_wId;
        }
        m_code = BuildScenarioFile({"remove_item 9999 0\nidle"});
        CScript& script = m_g->m_Script;
        script.m_apScript[0] = m_code.data();
        script.m_anScriptSize[0] = static_cast<uint32_t>(m_code.size());
        return !m_code.empty();
    }

    ~ItemGlobal()
    {
        if (m_g != nullptr) {
            m_g->m_Script.m_apScript[0] = nullptr;
            m_g->m_Script.m_anScriptSize[0] = 0;
            m_g->m_Window.Release();
            DeleteGlobal();
        }
        ClearFileCache();
        CPU::End();
        m_temp.Leave();
    }

    void Fill()
    {
        std::memcpy(m_g->m_SaveData.m_Inventory, m_full, sizeof(m_full));
        m_g->m_SaveData.m_LastItem = 0;
        m_g->m_Script.m_nResult = -7;
    }

    // The command on a thread of its own.
    void RunCommand()
    {
        CScript& script = m_g->m_Script;
        script.ClearThread(&m_thread);
        script.EventStart(&m_thread, 0, 0, 0, 0);
        script.RunThread(&m_thread);
    }

    // One pass: every entry the command's calls remove (an id 1-1799 with a
    // count) goes, the rest move up in order; the last item is the highest
    // id removed and the register the answer of the call for id 1799.
    void RemoveInOnePass()
    {
        CSSaveData& save = m_g->m_SaveData;
        stItemEntry* inventory = save.m_Inventory;
        int kept = 0;
        int used = 0;
        int32_t highest = 0;
        for (; used < kEntries && inventory[used].m_wId != 0; ++used) {
            const stItemEntry entry = inventory[used];
            if (entry.m_wId <= kLastId && entry.m_wCount != 0) {
                highest = std::max<int32_t>(highest, entry.m_wId);
                continue;
            }
            inventory[kept++] = entry;
        }
        std::fill(inventory + kept, inventory + used, stItemEntry{});
        if (highest != 0) {
            save.m_LastItem = highest;
        }
        m_g->m_Script.m_nResult = highest == kLastId ? 1 : 0;
    }

    CGlobal* m_g = nullptr;

private:
    TempRoot m_temp;
    FakeFrameClock m_clock;
    stItemEntry m_full[kEntries] = {};
    std::vector<uint8_t> m_code;
    ScriptThread m_thread = {};
};

ItemGlobal* g_items = nullptr;

void BM_RemoveEveryItemCommand(benchmark::State& state)
{
    for (auto _ : state) {
        g_items->Fill();
        g_items->RunCommand();
        benchmark::DoNotOptimize(g_items->m_g->m_SaveData.m_Inventory[0]);
    }
}
BENCHMARK(BM_RemoveEveryItemCommand)->Unit(benchmark::kMicrosecond);

void BM_RemoveEveryItemOnePass(benchmark::State& state)
{
    for (auto _ : state) {
        g_items->Fill();
        g_items->RemoveInOnePass();
        benchmark::DoNotOptimize(g_items->m_g->m_SaveData.m_Inventory[0]);
    }
}
BENCHMARK(BM_RemoveEveryItemOnePass)->Unit(benchmark::kMicrosecond);

// The state both ways leave.
struct EndState {
    stItemEntry inventory[kEntries];
    uint16_t equip[CSSaveData::kCharacters][CSSaveData::kEquipSlots];
    stQuartzSlot quartz[CSSaveData::kCharacters][CSSaveData::kQuartzSlots];
    int32_t lastItem;
    int32_t result;
};

void Capture(EndState* out)
{
    const CSSaveData& save = g_items->m_g->m_SaveData;
    std::memcpy(out->inventory, save.m_Inventory, sizeof(out->inventory));
    std::memcpy(out->equip, save.m_Equip, sizeof(out->equip));
    std::memcpy(out->quartz, save.m_Quartz, sizeof(out->quartz));
    out->lastItem = save.m_LastItem;
    out->result = g_items->m_g->m_Script.m_nResult;
}

bool SameResult()
{
    static EndState command;
    static EndState pass;
    g_items->Fill();
    g_items->RunCommand();
    Capture(&command);
    g_items->Fill();
    g_items->RemoveInOnePass();
    Capture(&pass);
    return std::memcmp(&command, &pass, sizeof(command)) == 0 &&
           g_items->m_g->m_ItemProc.CountInventory() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    ItemGlobal items;
    if (!items.Start()) {
        std::fprintf(stderr, "remove_every_item_bench: the global object did not start\n");
        return 1;
    }
    g_items = &items;
    if (!SameResult()) {
        std::fprintf(stderr, "remove_every_item_bench: the command and the one pass disagree\n");
        return 1;
    }
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nA full inventory of %d entries, item 9999 taken:\n", kEntries);
    reporter.PrintShare("the command (1,799 count and remove calls)", "BM_RemoveEveryItemCommand",
                        kStepUs, "33.3 ms step");
    reporter.PrintShare("one pass over the inventory", "BM_RemoveEveryItemOnePass", kStepUs,
                        "33.3 ms step");
    reporter.PrintRatio("command vs one pass", "BM_RemoveEveryItemCommand",
                        "BM_RemoveEveryItemOnePass");
    g_items = nullptr;
    return 0;
}
