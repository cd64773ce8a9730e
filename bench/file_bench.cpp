// Opening and reading files by name through CSafeFile, served from 32
// registered packs of 200 entries and a filled file cache, against plain
// fopen/fread of the same files on disk. The ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "system/cclm_image.h"
#include "system/cclm_writer.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"

namespace {

// Setup writes generated bytes both into packs and as loose files, adds further loose files for
// the cache, and picks one list of names. Two benchmarks then walk that list in the same order,
// one through CSafeFile and one through the C library, so their times can be set against each
// other. Setup has to run first and leaves the process inside its temporary folder, which the
// relative names depend on. The folder is left and deleted once the ratio is out.
constexpr int kPacks = 32;
constexpr int kEntries = 200;
constexpr int kNames = 1000;

std::vector<std::string> g_paths;
// Larger than the longest generated file, 8191 bytes, so a single read has room for a whole file.
std::vector<char> g_buffer(16384);

std::string Bytes(int pack, int entry)
{
    // Sizes run from 512 to 8191 bytes. Pack 0, entry 1 gives 104729 % 7680 = 4889, so 5401 bytes.
    size_t size = 512 + static_cast<size_t>((pack * 7919 + entry * 104729) % 7680);
    std::string bytes(size, '\0');
    // Entries of a pack stay below 1000, so no two pack entries share a seed, and the same pair
    // gives the same bytes on every run.
    uint32_t state = static_cast<uint32_t>(pack * 1000 + entry);
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        // The byte comes from the top of the state because the low bits of such a generator repeat
        // in short cycles; the mask keeps it within 0 to 63.
        c = static_cast<char>((state >> 24) & 0x3F);
    }
    return bytes;
}

void WriteHostFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Builds the packs and the loose copies in a temporary folder, registers the
// packs, fills the cache and picks the names.
bool SetUpFiles()
{
    char pattern[] = "/tmp/varnel-file-bench-XXXXXX";
    // mkdtemp writes the created name into the pattern itself, and after the chdir the relative
    // paths below resolve inside that folder.
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) {
        return false;
    }
    std::filesystem::create_directories("data/cclm");
    std::filesystem::create_directories("data/loose");
    if (CPU::Init() != 1) {
        return false;
    }
    FileSystemInit();
    SetDataRootWritable(true);
    for (int pack = 0; pack < kPacks; ++pack) {
        std::vector<std::string> contents;
        CCLmDirTable* table = AllocCCLmDirTable(kEntries);
        for (int entry = 0; entry < kEntries; ++entry) {
            char name[32];
            std::snprintf(name, sizeof(name), "p%02de%03d.bin", pack, entry);
            contents.push_back(Bytes(pack, entry));
            const std::string& bytes = contents.back();
            WriteHostFile(std::string("data/loose/") + name, bytes);
            // One entry in eight is packed, as resource packs mix both.
            auto size = static_cast<uint32_t>(bytes.size());
            int added = entry % 8 == 0 ? AddCCLmEntryPacked(table, entry, name, bytes.data(), size)
                                       : AddCCLmEntryRaw(table, entry, name, bytes.data(), size);
            if (added != 1) {
                return false;
            }
        }
        std::string path = "data/cclm/pack" + std::to_string(pack) + ".bcc";
        if (WriteCCLm(table, kEntries, path.c_str()) != 1) {
            return false;
        }
        CPU::Del(table);
        CCLmImage* image = CSafeFile::LoadCCLm(path.c_str(), 0, nullptr);
        if (image == nullptr || CSafeFile::SetCCLm(image, pack) != 1) {
            return false;
        }
    }
    SetDataRootWritable(false);
    for (int i = 1; i < kFileCacheSlots; ++i) {
        char name[32];
        // Pack number 99 lies outside 0 to 31, so these seeds match no pack entry's, and the c
        // names occur in no pack.
        std::snprintf(name, sizeof(name), "data/loose/c%03d.bin", i);
        WriteHostFile(name, Bytes(99, i));
        LoadToFileCache(name, 0);
    }
    // 900 names spread over the packs, 100 over the cache.
    for (int i = 0; i < kNames; ++i) {
        char name[48];
        if (i % 10 == 9) {
            // The remainder plus 1 stays within 1 to kFileCacheSlots - 1, the numbers written by
            // the loop above.
            std::snprintf(name, sizeof(name), "data/loose/c%03d.bin",
                          1 + (i * 37) % (kFileCacheSlots - 1));
        } else {
            // 6361 shares no factor with 6400, so the 900 indexes all differ. For i = 1 the index
            // is 6361, which is pack 31, entry 161. The entry leaves the same remainder by 8 as i
            // does, so 125 of these names are packed entries.
            int index = (i * 6361) % (kPacks * kEntries);
            std::snprintf(name, sizeof(name), "data/loose/p%02de%03d.bin", index / kEntries,
                          index % kEntries);
        }
        g_paths.push_back(name);
    }
    return true;
}

void BM_CSafeFileOpenRead(benchmark::State& state)
{
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& path : g_paths) {
            CSafeFile file;
            if (!file.Open(path.c_str(), "rb")) {
                state.SkipWithError("a name did not open");
                // SkipWithError does not leave the loop by itself, hence the return.
                return;
            }
            bytes += file.Read(g_buffer.data(), 1, static_cast<int32_t>(g_buffer.size()));
            file.Close();
        }
    }
    // One iteration opens the whole list, so its time covers 1000 files while the item rate counts
    // single files.
    state.SetItemsProcessed(state.iterations() * kNames);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CSafeFileOpenRead);

void BM_FopenFread(benchmark::State& state)
{
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& path : g_paths) {
            FILE* file = std::fopen(path.c_str(), "rb");
            if (file == nullptr) {
                state.SkipWithError("a file did not open");
                return;
            }
            bytes += static_cast<int64_t>(std::fread(g_buffer.data(), 1, g_buffer.size(), file));
            std::fclose(file);
        }
    }
    state.SetItemsProcessed(state.iterations() * kNames);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FopenFread);

} // namespace

int main(int argc, char** argv)
{
    // Taken before setup changes the working directory, so the process can step out of the
    // temporary folder before it is deleted.
    std::string start = std::filesystem::current_path().string();
    if (!SetUpFiles()) {
        std::fprintf(stderr, "file_bench: could not build the packs\n");
        return 1;
    }
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }

    std::printf("\n");
    reporter.PrintRatio("CSafeFile time / fopen+fread time", "BM_CSafeFileOpenRead",
                        "BM_FopenFread");
    std::string folder = std::filesystem::current_path().string();
    std::filesystem::current_path(start);
    std::filesystem::remove_all(folder);
    return 0;
}
