// The bytes as an actor data file of the battle, read into an enemy slot
// of a battle block; every read must stay inside the bytes given (asan).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "fuzz_global.h"
#include "game/main/battle/cbattle.h"
#include "system/cpu.h"
#include "system/file_path_guard.h"

namespace {

struct Fixture {
    CGlobal* g;
    CBattle* battle;
    std::string file;
};

Fixture& Get()
{
    static Fixture s = [] {
        Fixture f{};
        f.g = FuzzGlobal(64 * 1024 * 1024);
        char pattern[] = "/tmp/fuzz_actor_data-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            std::abort();
        }
        const std::string root = std::string(pattern) + "/";
        if (::mkdir((root + "battle").c_str(), 0700) != 0 ||
            ::mkdir((root + "battle/dat").c_str(), 0700) != 0) {
            std::abort();
        }
        f.g->m_Window.SetDataRoot(root.c_str());
        SetDataRootFolder(root.c_str());
        f.file = root + "battle/dat/ms00001.dat";
        void* block = CPU::NewBack(static_cast<int32_t>(sizeof(CBattle)), "CBATTLE");
        if (block == nullptr) {
            std::abort();
        }
        f.battle = new (block) CBattle();
        f.battle->m_pGlobal = f.g;
        return f;
    }();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = Get();
    FILE* out = std::fopen(f.file.c_str(), "wb");
    if (out == nullptr) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, out) != size) {
        std::abort();
    }
    std::fclose(out);
    (void)f.battle->ReadChrDataFile(1, 8);
    f.battle->ReleaseBlocks();
    return 0;
}
