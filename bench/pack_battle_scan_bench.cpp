// The pack tool's battle-script scanner over a synthetic 20 KB action
// script: 100 functions, each calling one of ten subroutines and branching
// twice (every branch's fall-through is a nested scan), scanned one
// top-level scan per function as the script step does. Counters: functions
// scanned per second and milliseconds per top-level scan.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/battle_script_asm.h"
#include "tools/pack_battle_scan.h"
#include "tools/pack_list.h"

namespace {

constexpr int kFunctions = 100;
constexpr int kSubroutines = 10;
constexpr int kFillers = 18;
constexpr size_t kScriptBytes = 20 * 1024;

std::vector<uint8_t> MakeScript()
{
    std::vector<std::string> functions;
    for (int n = 0; n < kFunctions; ++n) {
        const std::string tag = std::to_string(n);
        std::string code = "cas_wait_set 10\ncas_gosub s" + std::to_string(n % kSubroutines) +
                           "\ncas_if 0 0 0 a" + tag + "\ncas_set_chip 255 1\ncas_wait\na" + tag +
                           ":\n";
        for (int i = 0; i < kFillers; ++i) {
            code += i % 2 == 0 ? "cas_wait_set 100\n" : "cas_reg_set 1\n";
        }
        code += "cas_if 0 0 0 b" + tag + "\ncas_reg_sub 1\nb" + tag + ":\ncas_end";
        if (n == kFunctions - 1) {
            for (int k = 0; k < kSubroutines; ++k) {
                const std::string sub = std::to_string(k);
                code += "\ns" + sub + ":\ncas_wait_set 5\ncas_if 0 0 0 e" + sub +
                        "\ncas_reg_set 2\ne" + sub + ":\ncas_return";
            }
        }
        functions.push_back(code);
    }
    BattleScriptCode code = BuildBattleScript(functions);
    if (!code.error.empty() || code.bytes.size() > kScriptBytes) {
        std::abort();
    }
    // The rest of the file is data no function reaches.
    code.bytes.resize(kScriptBytes, 0);
    return code.bytes;
}

void BM_ScanBattleScript(benchmark::State& state)
{
    static const std::vector<uint8_t> s_script = MakeScript();
    static CToolBattle s_battle;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < kFunctions; ++n) {
            CPackList list(200);
            benchmark::DoNotOptimize(
                ScanBattleScript("data", static_cast<uint32_t>(n), s_script, s_battle.Get(), list));
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double scans = static_cast<double>(state.iterations()) * kFunctions;
    state.counters["functions_per_s"] = benchmark::Counter(scans / seconds);
    state.counters["ms_per_scan"] = benchmark::Counter(seconds * 1000.0 / scans);
}
BENCHMARK(BM_ScanBattleScript)->Unit(benchmark::kMillisecond);

} // namespace
