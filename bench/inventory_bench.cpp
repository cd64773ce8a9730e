// A full inventory of 1,656 entries, half of them quartz, on the started
// global object (null device) with item tables read from a data root of its
// own. Times taking every quartz out (RemoveAllQuartz: one compaction pass)
// beside the naive peer that walks the inventory 1,656 times taking out each
// quartz entry it meets, checks that both leave the same inventory, and
// times sorting the full inventory. Each iteration first restores the full
// inventory (one 6.6 KB copy, the same in every benchmark). Prints the
// microseconds, the ratio and the share of the 33.3 ms frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "null_global_start.h"
#include "ratio_reporter.h"
#include "support/fake_frame_clock.h"
#include "support/item_table_writers.h"
#include "support/temp_root.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

constexpr int32_t kArenaSize = 96 * 1024 * 1024;
constexpr int kEntries = CSSaveData::kInventoryEntries;
constexpr int kQuartzEntries = kEntries / 2;
constexpr double kFrameUs = 33333.3;

ItemData Item(uint16_t id, uint8_t type, uint8_t key)
{
    ItemData item{};
    item.id = id;
    item.type = type;
    item.stackLimit = 99;
    item.sortKey = key;
    item.level = key;
    item.str = key;
    return item;
}

// The started global object with 828 quartz (ids 100-927) and 828 other
// items (ids 1-28 and 1000-1799) of mixed types, and the inventory holding
// one of each in a shuffled order.
class ItemGlobal {
public:
    bool Start()
    {
        if (!m_temp.Enter() || CPU::Init(kArenaSize) != 1) {
            return false;
        }
        FileSystemInit();
        ItemTableWriter first(10, 0);
        ItemTableWriter second(8, 1000);
        int n = 0;
        for (int id = 1; id < 1800; ++id) {
            const bool quartz = id >= 100 && id < 100 + kQuartzEntries;
            const bool other = (id >= 1 && id < 29) || id >= 1000;
            if (!quartz && !other) {
                continue;
            }
            const uint8_t type = quartz ? 18 : static_cast<uint8_t>(1 + id % 17);
            const ItemData item =
                Item(static_cast<uint16_t>(id), type, static_cast<uint8_t>(id * 7));
            (id < 1000 ? first : second).Set(item);
            m_ids[n++] = static_cast<uint16_t>(id);
        }
        // A fixed shuffle, so that quartz and other items alternate unevenly.
        for (int i = kEntries - 1; i > 0; --i) {
            std::swap(m_ids[i], m_ids[(i * 7919 + 13) % (i + 1)]);
        }
        m_temp.WriteFile("data/text/t_item._dt", first.Bytes());
        m_temp.WriteFile("data/text/t_item2._dt", second.Bytes());
        m_g = NewGlobal();
        if (StartOnNullDevice(*m_g, m_clock) != 1) {
            return false;
        }
        m_g->m_Window.SetDataRoot("./data/");
        m_g->m_ItemProc.Init(m_g->m_Window);
        m_g->m_SaveData.Init(nullptr, nullptr);
        return true;
    }

    ~ItemGlobal()
    {
        if (m_g != nullptr) {
            m_g->m_ItemProc.Release();
            m_g->m_Window.Release();
            DeleteGlobal();
        }
        ClearFileCache();
        CPU::End();
        m_temp.Leave();
    }

    void Fill()
    {
        for (int i = 0; i < kEntries; ++i) {
            m_g->m_SaveData.m_Inventory[i] = {m_ids[i], 1};
        }
    }

    // The walk the item rules describe: 1,656 times over the used entries,
    // taking out each quartz entry met (the entry after a removal moves into
    // the walked place and is passed over until the next walk); then the
    // character steps on the emptied inventory.
    void RemoveByRepeatedWalks()
    {
        CItemProc& proc = m_g->m_ItemProc;
        stItemEntry* inventory = m_g->m_SaveData.m_Inventory;
        for (int walk = 0; walk < kEntries; ++walk) {
            const int used = proc.CountInventory();
            for (int i = 0; i < used && inventory[i].m_wId != 0; ++i) {
                if (proc.GetItemType(inventory[i].m_wId) == CItemProc::kQuartzType) {
                    proc.RemoveAt(i, inventory[i].m_wCount);
                }
            }
        }
        proc.RemoveAllQuartz();
    }

    CGlobal* m_g = nullptr;
    uint16_t m_ids[kEntries] = {};

private:
    TempRoot m_temp;
    FakeFrameClock m_clock;
};

ItemGlobal* g_items = nullptr;

void BM_RemoveAllQuartz(benchmark::State& state)
{
    for (auto _ : state) {
        g_items->Fill();
        g_items->m_g->m_ItemProc.RemoveAllQuartz();
        benchmark::DoNotOptimize(g_items->m_g->m_SaveData.m_Inventory[0]);
    }
}
BENCHMARK(BM_RemoveAllQuartz)->Unit(benchmark::kMicrosecond);

void BM_RemoveQuartzByRepeatedWalks(benchmark::State& state)
{
    for (auto _ : state) {
        g_items->Fill();
        g_items->RemoveByRepeatedWalks();
        benchmark::DoNotOptimize(g_items->m_g->m_SaveData.m_Inventory[0]);
    }
}
BENCHMARK(BM_RemoveQuartzByRepeatedWalks)->Unit(benchmark::kMicrosecond);

void BM_SortInventory(benchmark::State& state)
{
    for (auto _ : state) {
        g_items->Fill();
        g_items->m_g->m_ItemProc.SortInventory();
        benchmark::DoNotOptimize(g_items->m_g->m_SaveData.m_Inventory[0]);
    }
}
BENCHMARK(BM_SortInventory)->Unit(benchmark::kMicrosecond);

// Both removals leave the same inventory: the other items in their order.
bool SameResult()
{
    stItemEntry compacted[kEntries];
    g_items->Fill();
    g_items->m_g->m_ItemProc.RemoveAllQuartz();
    std::memcpy(compacted, g_items->m_g->m_SaveData.m_Inventory, sizeof(compacted));
    g_items->Fill();
    g_items->RemoveByRepeatedWalks();
    return std::memcmp(compacted, g_items->m_g->m_SaveData.m_Inventory, sizeof(compacted)) == 0 &&
           g_items->m_g->m_ItemProc.CountInventory() == kEntries - kQuartzEntries;
}

void PrintShare(const RatioReporter& reporter, const char* label, const char* name)
{
    const double us = reporter.Time(name) * 1e6;
    if (us > 0.0) {
        std::printf("%-40s %10.1f us, %5.2f %% of the 33.3 ms frame\n", label, us,
                    100.0 * us / kFrameUs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ItemGlobal items;
    if (!items.Start()) {
        std::fprintf(stderr, "inventory_bench: the global object did not start\n");
        return 1;
    }
    g_items = &items;
    if (!SameResult()) {
        std::fprintf(stderr, "inventory_bench: the two removals disagree\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nA full inventory of %d entries, %d of them quartz:\n", kEntries, kQuartzEntries);
    PrintShare(reporter, "RemoveAllQuartz (one pass)", "BM_RemoveAllQuartz");
    PrintShare(reporter, "repeated walks (naive peer)", "BM_RemoveQuartzByRepeatedWalks");
    PrintShare(reporter, "SortInventory", "BM_SortInventory");
    reporter.PrintRatio("one pass vs repeated walks", "BM_RemoveQuartzByRepeatedWalks",
                        "BM_RemoveAllQuartz");
    g_items = nullptr;
    benchmark::Shutdown();
    return 0;
}
