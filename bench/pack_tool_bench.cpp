// The pack tool building one 512-file pack from a list text over a synthetic
// data tree: 508 small files (1 MB together) and four large models, two of
// them above the stored-model size. Counters: files and MB of pack output per
// second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_files.h"
#include "system/cpu.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "tools/pack_list.h"
#include "tools/pack_tool.h"

namespace {

constexpr int kSmallFiles = 508;
constexpr size_t kSmallBytes = 1024 * 1024 / kSmallFiles;
constexpr size_t kLargeBytes[] = {300000, 450000, 600000, 700000};
constexpr int kFiles = kSmallFiles + 4;

std::string g_root;

// Bytes with some repetition, as model and table data have.
std::string Filler(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>((i % 64 < 40) ? (i & 0x1F) : (seed >> 16));
    }
    return bytes;
}

void MakeTree()
{
    char folder[] = "/tmp/bench-pack-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        std::abort();
    }
    g_root = std::string(folder) + "/data";
    std::string list;
    for (int i = 0; i < kSmallFiles; ++i) {
        std::string name = "small/f" + std::to_string(i) + ".dat";
        WriteBenchFile(g_root, name, Filler(kSmallBytes, static_cast<unsigned>(i)));
        list += name + "\n";
    }
    for (size_t i = 0; i < std::size(kLargeBytes); ++i) {
        std::string name = "model/m" + std::to_string(i) + ".it3";
        WriteBenchFile(g_root, name, Filler(kLargeBytes[i], static_cast<unsigned>(1000 + i)));
        list += name + "\n";
    }
    WriteBenchFile(g_root, "list.txt", list);
}

void BM_MakePackFromText(benchmark::State& state)
{
    // The benchmark function runs more than once: the core and the tree are
    // made by the first run and the tree removed at exit.
    static const bool s_started = [] {
        Quietly([] {
            if (CPU::Init(64 * 1024 * 1024) == 0) {
                std::abort();
            }
            FileSystemInit();
            MakeTree();
        });
        std::atexit(
            [] { std::filesystem::remove_all(std::filesystem::path(g_root).parent_path()); });
        return true;
    }();
    (void)s_started;
    SetDataRootFolder(g_root.c_str());
    SetDataRootWritable(true);
    g_bPackToolSkipResident = false;
    const std::string pack = g_root + "/out.bcc";
    struct stat info {};
    for (auto _ : state) {
        Quietly([&] { MakePack_fromText(g_root + "/list.txt", g_root, pack); });
        if (::stat(pack.c_str(), &info) != 0) {
            state.SkipWithError("no pack written");
            break;
        }
    }
    state.counters["files_per_s"] = benchmark::Counter(
        static_cast<double>(kFiles), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["pack_MB_per_s"] =
        benchmark::Counter(static_cast<double>(info.st_size) / (1024.0 * 1024.0),
                           benchmark::Counter::kIsIterationInvariantRate);
    state.counters["pack_MB"] = static_cast<double>(info.st_size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_MakePackFromText)->Unit(benchmark::kMillisecond);

} // namespace
