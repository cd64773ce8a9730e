// The pack cache's work in a logic step (Step(-1, 1) over 96 slots with 27
// packs registered and a full file pool) against the 33 ms step, and a forced
// compaction that moves 20 packs of 1 MB against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench_files.h"
#include "system/ccc.h"
#include "system/cclm_format.h"
#include "system/cfilepool.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "system/pack_cache_link.h"

namespace {

// Start builds a fresh cache, file pool and temporary data root, LoadPacks fills slots through
// real files, and Stop takes it all down again, once per benchmark run. The cache, pool, clock
// value and path buffer are globals because the link's captureless lambdas and the helpers share
// them. The counters come from steady_clock readings around the measured call alone, so loading
// and teardown stay out of them.
constexpr uint8_t kBattlePack = 9;
constexpr double kStepMs = 33.0;
// Controller slots whose groups cover the pack slots 5-31 once each.
constexpr int kRegisteredSlots[] = {0,  4,  6,  9,  10, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                    26, 27, 28, 29, 30, 31, 32, 33, 49, 53, 57, 61, 65};

CCC* g_ccc = nullptr;
CFilePool* g_pool = nullptr;
uint32_t g_now = 1;
std::string g_root;
char g_pathBuffer[CCC::kPathSize];

// Builds a one-entry pack in memory: the string gets its full length of fill first, then the
// header and directory entry overwrite its front. The entry's offset equals the directory size, so
// the data begins straight after the directory. Fill 'A' gives the name eA.dat.
std::string PackBytes(size_t dataSize, char fill)
{
    std::string bytes(CCLmDirectoryBytes(1) + dataSize, fill);
    auto* out = reinterpret_cast<uint8_t*>(bytes.data());
    WriteCCLmHeader(out, 1);
    stCCLmEntry entry{};
    std::snprintf(entry.name, sizeof(entry.name), "e%c.dat", fill);
    entry.offset = static_cast<uint32_t>(CCLmDirectoryBytes(1));
    entry.stored = static_cast<uint32_t>(dataSize);
    WriteCCLmEntry(out + kCCLmHeaderSize, entry);
    return bytes;
}

void Start()
{
    CPU::Init(160 * 1024 * 1024);
    FileSystemInit();
    // mkdtemp rewrites the X's in place, so this has to be a writable array.
    char root[] = "/tmp/pack-bench-XXXXXX";
    g_root = ::mkdtemp(root);
    SetDataRootFolder(g_root.c_str());
    g_ccc = new CCC();
    g_pool = new CFilePool();
    stPackCacheLink link;
    link.packCache = g_ccc;
    link.filePool = g_pool;
    link.packMode = [] { return 0xF0Au; };
    link.now = [] { return g_now; };
    // Every call returns the same global buffer, so a path holds only until the next call.
    link.makeDataPath = [](const char* name) {
        std::snprintf(g_pathBuffer, sizeof(g_pathBuffer), "data/%s", name);
        return static_cast<const char*>(g_pathBuffer);
    };
    SetPackCacheLink(link);
    g_pool->Init();
    g_ccc->Init();
}

void Stop()
{
    g_ccc->ClearBlocking();
    g_pool->Clear();
    ClearFileCache();
    // An empty link goes in before the deletes, so the link no longer points at the objects being
    // freed.
    SetPackCacheLink(stPackCacheLink{});
    delete g_ccc;
    delete g_pool;
    FileBuffersRelease();
    CPU::End();
    std::string command = "rm -rf '" + g_root + "'";
    if (std::system(command.c_str()) != 0) {
        std::perror("rm");
    }
}

std::string PackRelative(uint32_t key)
{
    char path[CCC::kPathSize] = {};
    CCC::MakePackPath(path, key, 0, kBattlePack);
    return std::string(path).substr(5); // past "data/"
}

// Each file is written before its size is asked for and its slot requested, and the wait comes
// before the next request. Keys count up from 0x100: the 27th pack gets 0x11A, while its fill
// letter wraps back to 'A'. g_now moves on after each pack, so successive requests see different
// times.
void LoadPacks(const int* slots, int count, size_t bytes)
{
    for (int i = 0; i < count; ++i) {
        uint32_t key = 0x100 + static_cast<uint32_t>(i);
        WriteBenchFile(g_root, PackRelative(key),
                       PackBytes(bytes, static_cast<char>('A' + i % 26)));
        g_ccc->Request(slots[i], key, 0, g_ccc->GetPackSize(key, 0, kBattlePack), true, 0,
                       kBattlePack);
        g_ccc->WaitSlot(slots[i]);
        ++g_now;
    }
}

void BM_LogicStepPackWork(benchmark::State& state)
{
    Start();
    LoadPacks(kRegisteredSlots, static_cast<int>(std::size(kRegisteredSlots)), 4096);
    for (int i = 0; i < CFilePool::kEntries; ++i) {
        std::string name = "face/f" + std::to_string(i) + ".itp";
        WriteBenchFile(g_root, name, std::string(2048, 'f'));
        g_pool->Load(("data/" + name).c_str(), 0, 0);
    }
    double stepUs = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g_ccc->Step(-1, 1);
        stepUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                      .count();
        // Advanced after the stopwatch is read, so each Step sees a time 33 later than the one
        // before.
        g_now += 33;
    }
    Stop();
    const double perStep = stepUs / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = perStep;
    // At 330 us per step this is 330 / 33000 = 0.01, one percent of the step.
    state.counters["share_of_33ms_step"] = perStep / (kStepMs * 1000.0);
}
BENCHMARK(BM_LogicStepPackWork)->Unit(benchmark::kMicrosecond);

void BM_ForcedCompaction(benchmark::State& state)
{
    constexpr int kPacks = 20;
    constexpr size_t kPackBytes = 1024 * 1024;
    Start();
    int slots[kPacks];
    for (int i = 0; i < kPacks; ++i) {
        slots[i] = 20 + i;
    }
    LoadPacks(slots, kPacks, kPackBytes);
    std::vector<char> from(kPacks * kPackBytes, 'x');
    // Both buffers are filled before the loop, so first-touch page faults are not charged to the
    // memcpy.
    std::vector<char> to(kPacks * kPackBytes);
    double compactUs = 0.0;
    double copyUs = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g_ccc->BeginCompaction(1, 1);
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), to.size());
        // Without this the compiler could drop the copy, since nothing reads the result.
        benchmark::DoNotOptimize(to.data());
        auto t2 = std::chrono::steady_clock::now();
        compactUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
        copyUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    Stop();
    const double n = static_cast<double>(state.iterations());
    state.counters["compaction_us"] = compactUs / n;
    state.counters["memcpy_us"] = copyUs / n;
    state.counters["ratio_to_memcpy"] = copyUs > 0.0 ? compactUs / copyUs : 0.0;
}
BENCHMARK(BM_ForcedCompaction)->Unit(benchmark::kMillisecond);

} // namespace
