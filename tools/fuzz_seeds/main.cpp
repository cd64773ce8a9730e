// Writes the fuzz harnesses' seeds that the tests' writers make into a
// corpus folder (fuzz/corpus), or checks that the folder holds them as the
// writers make them now, so a seed never drifts from its format:
//   varnel_fuzz_seeds write CORPUS_DIR
//   varnel_fuzz_seeds check CORPUS_DIR
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_seeds.h"
#include "system/cpu.h"
#include "system/file_system.h"

namespace {

std::vector<FuzzSeed> AllSeeds()
{
    std::vector<FuzzSeed> seeds = TableSeeds();
    for (std::vector<FuzzSeed> more : {BattleSeeds(), FileSeeds()}) {
        seeds.insert(seeds.end(), more.begin(), more.end());
    }
    return seeds;
}

bool ReadFile(const std::filesystem::path& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return !error && out.good();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "write" && mode != "check") {
        std::cerr << "usage: varnel_fuzz_seeds write|check CORPUS_DIR\n";
        return 2;
    }
    // The pack writer packs entries with the engine's LZ encoder.
    if (CPU::Init(16 * 1024 * 1024) == 0) {
        std::cerr << "varnel_fuzz_seeds: the core did not start\n";
        return 1;
    }
    FileSystemInit();
    const std::filesystem::path corpus(argv[2]);
    int stale = 0;
    for (const FuzzSeed& seed : AllSeeds()) {
        const std::filesystem::path path = corpus / seed.harness / seed.name;
        std::string held;
        const bool current = ReadFile(path, &held) && held == seed.bytes;
        if (mode == "write") {
            if (!current && !WriteFile(path, seed.bytes)) {
                std::cerr << "varnel_fuzz_seeds: cannot write " << path.string() << "\n";
                return 1;
            }
        } else if (!current) {
            std::cerr << "varnel_fuzz_seeds: " << path.string()
                      << " is missing or not what the writers make now\n";
            ++stale;
        }
    }
    if (stale != 0) {
        std::cerr << "varnel_fuzz_seeds: " << stale
                  << " seeds are stale; run varnel_fuzz_seeds write " << corpus.string() << "\n";
        return 1;
    }
    return 0;
}
