// The pack tool's analysis of one synthetic scenario: a scene file and five
// sub-scripts, 200 functions in all, every function waiting, showing a face,
// calling another inside an if, switching between loading and music, some
// starting others. Reports ms per AnalyzeScenario (both
// timing passes, the event packs, the substitute list and the map packs) and
// the bytes allocated per FindScriptCommand call. A second scenario of N
// functions that each call the next two times the analysis of calls that
// branch at every function: its ms per AnalyzeScenario for N = 26 and 62.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "bare_global.h"
#include "bench_files.h"
#include "game/scenario/cscript.h"
#include "support/scenario_asm.h"
#include "support/scn_file_builder.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "tools/pack_scan.h"
#include "tools/pack_scenario.h"
#include "tools/pack_tool.h"

namespace {

std::atomic<uint64_t> g_allocated{0};

constexpr int kSlots = 6;
// 200 functions in all: 34 in each sub-script, the rest in the scene file.
constexpr int kAllFunctions = 200;
constexpr int kSubFunctions = 34;
constexpr int kChain = 4;
constexpr int kStartEvery = 8;
constexpr uint32_t kFirstCode = 0x2000;
constexpr uint32_t kCodeStride = 0x100;
constexpr uint32_t kSubScriptId = 0x201000; // "t0100"; + n names "t0100_n"

std::string g_root;

int FunctionCount(int slot)
{
    return slot == 0 ? kAllFunctions - (kSlots - 1) * kSubFunctions : kSubFunctions;
}

// Function `i` of `slot`: a wait and a face, a call of the next function in
// an if (chains of four), a switch whose cases load or play, and for every
// eighth a start of a function further on.
std::string FunctionText(int slot, int i)
{
    const int count = FunctionCount(slot);
    const std::string call = i % kChain != kChain - 1 ? "call " + std::to_string(slot) + " " +
                                                            std::to_string((i + 1) % count) + "\n"
                                                      : std::string();
    const std::string start = i % kStartEvery == 0 ? "event " + std::to_string(slot) + " " +
                                                         std::to_string((i + 7) % count) + "\n"
                                                   : std::string();
    return "sleep 10\n"
           "text 0 #" +
           std::to_string(i % 50) +
           "F\n"
           "if [w1 1 ==] a\n" +
           call +
           "a:\n"
           "switch [w2] 1:c1 2:c2 d\n"
           "c1:\n"
           "load_chr 5 0\n"
           "if [w3] d\n"
           "load_effect 0 e1.eff\n"
           "goto d\n"
           "c2:\n"
           "play_bgm 3 0\n"
           "d:\n" +
           start +
           "wait_text_key\n"
           "end";
}

std::string ScenarioFile(int slot)
{
    ScnFileBuilder builder;
    for (int n = 1; n <= 5; ++n) {
        builder.subFiles[n - 1] = kSubScriptId + static_cast<uint32_t>(n);
    }
    for (int i = 0; i < FunctionCount(slot); ++i) {
        const uint32_t at = kFirstCode + kCodeStride * static_cast<uint32_t>(i);
        ScenarioCode code = AssembleScenario(FunctionText(slot, i), at);
        if (!code.error.empty() || code.bytes.size() > kCodeStride) {
            std::abort();
        }
        builder.functions.push_back({code.bytes, at});
    }
    const std::vector<uint8_t> bytes = builder.Build();
    return std::string(bytes.begin(), bytes.end());
}

// The call chain of `count` functions: each waits and calls the next two.
std::string CallChainFile(int count)
{
    ScnFileBuilder builder;
    for (int i = 0; i < count; ++i) {
        std::string text = "sleep 10\n";
        for (int next = i + 1; next <= i + 2 && next < count; ++next) {
            text += "call 0 " + std::to_string(next) + "\n";
        }
        ScenarioCode code = AssembleScenario(text + "end", 0);
        if (!code.error.empty()) {
            std::abort();
        }
        builder.Function(code.bytes);
    }
    const std::vector<uint8_t> bytes = builder.Build();
    return std::string(bytes.begin(), bytes.end());
}

std::string CallChainName(int count)
{
    char name[16];
    std::snprintf(name, sizeof(name), "c%04d.bin", count);
    return name;
}

constexpr int kCallChains[] = {26, 62};

void MakeTree()
{
    char folder[] = "/tmp/bench-scn-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        std::abort();
    }
    g_root = std::string(folder) + "/data";
    WriteBenchFile(g_root, "scena/t0100.bin", ScenarioFile(0));
    for (int n = 1; n < kSlots; ++n) {
        WriteBenchFile(g_root, "scena/t0100_" + std::to_string(n) + ".bin", ScenarioFile(n));
    }
    for (int count : kCallChains) {
        WriteBenchFile(g_root, "scena/" + CallChainName(count), CallChainFile(count));
    }
    WriteBenchFile(g_root, "chr/ch00005.itc", "chr");
    WriteBenchFile(g_root, "effect/e1.eff", "eff");
    WriteBenchFile(g_root, "cclm/map4/keep", "");
}

void Start()
{
    static const bool s_started = [] {
        Quietly([] {
            CGlobal& g = BareGlobal();
            FileSystemInit();
            g.m_Script.BindGlobal();
            g.m_MainMessage.CRedraw::Init(&g.m_Window);
            MakeTree();
        });
        std::atexit(
            [] { std::filesystem::remove_all(std::filesystem::path(g_root).parent_path()); });
        return true;
    }();
    (void)s_started;
    std::snprintf(g_aszToolArg[0], kToolArgLength, "%s", g_root.c_str());
    SetDataRootFolder(g_root.c_str());
    SetDataRootWritable(true);
    g_bPackToolSkipResident = false;
}

void BM_AnalyzeScenario(benchmark::State& state)
{
    Start();
    for (auto _ : state) {
        bool ok = false;
        Quietly([&] { ok = AnalyzeScenario("t0100.bin"); });
        if (!ok) {
            state.SkipWithError("the analysis failed");
            break;
        }
    }
    state.counters["functions"] = kAllFunctions;
}
BENCHMARK(BM_AnalyzeScenario)->Unit(benchmark::kMillisecond);

void BM_AnalyzeCallChain(benchmark::State& state)
{
    Start();
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bool ok = false;
        Quietly([&] { ok = AnalyzeScenario(CallChainName(count)); });
        if (!ok) {
            state.SkipWithError("the analysis failed");
            break;
        }
    }
    state.counters["functions"] = count;
}
BENCHMARK(BM_AnalyzeCallChain)
    ->Arg(kCallChains[0])
    ->Arg(kCallChains[1])
    ->Unit(benchmark::kMillisecond);

void BM_FindScriptCommand(benchmark::State& state)
{
    Start();
    std::array<std::vector<uint8_t>, kScanSlots> buffers;
    {
        const std::string file = ScenarioFile(0);
        buffers[0].assign(file.begin(), file.end());
    }
    std::array<const std::vector<uint8_t>*, kScanSlots> slots{};
    for (int slot = 0; slot < kScanSlots; ++slot) {
        slots[slot] = &buffers[slot];
    }
    uint64_t calls = 0;
    uint64_t bytes = 0;
    Quietly([&] {
        CAnalysisRun run(slots);
        FindScriptCommand(1, 0, 0, &CScript::scp_load_anime_chip);
        for (auto _ : state) {
            const uint64_t before = g_allocated.load();
            for (int f = 0; f < FunctionCount(0); ++f) {
                benchmark::DoNotOptimize(FindScriptCommand(1, 0, f, &CScript::scp_load_anime_chip));
            }
            bytes += g_allocated.load() - before;
            calls += static_cast<uint64_t>(FunctionCount(0));
        }
    });
    state.counters["bytes_per_call"] =
        calls != 0 ? static_cast<double>(bytes) / static_cast<double>(calls) : 0.0;
    state.counters["calls_per_s"] = benchmark::Counter(
        static_cast<double>(FunctionCount(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FindScriptCommand)->Unit(benchmark::kMillisecond);

} // namespace

// Every allocation of this program is counted, for the bytes per call.
void* operator new(size_t size)
{
    g_allocated += size;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
