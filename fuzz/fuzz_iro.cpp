// The bytes as an ".iro" palette: loaded by path from the lending cache
// slot and created from memory (a copy of their exact size), then read back
// and released. Arena blocks left over abort the run. A palette made either
// way is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_lent_bytes.h"
#include "graphics/cpalettemgr.h"
#include "system/cpu.h"
#include "system/file_cache.h"

namespace {

CPaletteMgr* g_palettes = nullptr;

bool Start()
{
    StartFileLayer(16 * 1024 * 1024);
    static CPaletteMgr palettes;
    palettes.Init();
    g_palettes = &palettes;
    return true;
}

void ReadBack(int32_t index)
{
    if (index < 0) {
        return;
    }
    MarkFuzzInputRead();
    uint8_t entries[256 * 4];
    g_palettes->GetEntries(entries, index);
    g_palettes->Release(index, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = Start();
    (void)started;
    const int32_t blocks = CPU::sm_totalcount;
    if (ClaimFileCacheSlot("fuzz.iro", static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    ReadBack(g_palettes->Load("data/tex/fuzz.iro"));
    ReleaseFileCacheSlot(0);
    const std::vector<uint8_t> copy(data, data + size);
    ReadBack(g_palettes->CreateFromMemory("fuzzmem", copy.data(), static_cast<int32_t>(size)));
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
