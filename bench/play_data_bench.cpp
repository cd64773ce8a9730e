// The sample-data tool's work: the whole sample data root written into a
// fresh folder, its font files and lettered pictures rendered from the
// host's CJK face. The tool is meant to finish well within 5 seconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "support/play_data_writer.h"

namespace {

void BM_WritePlayData(benchmark::State& state)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("varnel_play_data_bench_" + std::to_string(::getpid()));
    for (auto _ : state) {
        std::filesystem::remove_all(root);
        if (!WritePlayData(root.string())) {
            state.SkipWithError("the sample data root was not written");
            break;
        }
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_WritePlayData)->Unit(benchmark::kMillisecond);

} // namespace
