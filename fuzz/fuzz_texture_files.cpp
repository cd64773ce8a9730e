// The bytes as a texture file of every kind the manager reads by name
// (".itp", ".iti", ".png") and as an ".itp" image in an open stream, served
// from the lending cache slot. The textures are made on a NullDevice, as in
// the game; the index image of one that has it is taken out and put back.
// Arena blocks left over abort the run. Bytes that make a texture are read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_input_read.h"
#include "fuzz_null_window.h"
#include "graphics/ctexmgr.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

CTexMgr* g_texMgr = nullptr;

bool Start()
{
    g_texMgr = &StartNullWindow(96 * 1024 * 1024);
    return true;
}

void Check(int32_t slot)
{
    if (slot < 0) {
        return;
    }
    MarkFuzzInputRead();
    if (uint8_t* image = g_texMgr->GetIndexImage(slot)) {
        g_texMgr->PutIndexImage(slot, image);
    }
    g_texMgr->Release(slot, 1);
}

void LoadAs(const char* name, const uint8_t* data, size_t size)
{
    if (ClaimFileCacheSlot(name, static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    Check(g_texMgr->Load(name, 0, 0, 0, 0, 0));
    ReleaseFileCacheSlot(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = Start();
    (void)started;
    const int32_t blocks = CPU::sm_totalcount;
    LoadAs("fuzz.itp", data, size);
    LoadAs("fuzz.iti", data, size);
    LoadAs("fuzz.png", data, size);

    if (ClaimFileCacheSlot("stream.itp", static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    CSafeFile stream;
    if (stream.Open("stream.itp", "rb") != 0) {
        int32_t consumed = 0;
        Check(g_texMgr->LoadFromStream("stream", 0, &stream, &consumed, 0, 0));
        stream.Close();
    }
    ReleaseFileCacheSlot(0);
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
