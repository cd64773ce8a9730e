// Saving the settings file: every key set in memory, one atomic write.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "system/cconfig.h"

namespace {

void BM_ConfigSave(benchmark::State& state)
{
    // mkdtemp writes the final name over the X's, so this must be a writable array, not a pointer
    // to a literal.
    char folder[] = "/tmp/varnel_config_bench_XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/config.ini";
    CConfig config;
    std::memset(&config, 0, sizeof(config));
    config.LoadFrom(path);
    bool ok = true;
    for (auto _ : state) {
        // SaveTo stands left of && so that it still runs, and is timed, after an earlier save has
        // failed; one failure keeps ok false.
        ok = config.SaveTo(path) && ok;
    }
    std::filesystem::remove_all(folder);
    if (!ok) {
        state.SkipWithError("the settings were not saved");
    }
}
BENCHMARK(BM_ConfigSave)->Unit(benchmark::kMillisecond);

} // namespace
