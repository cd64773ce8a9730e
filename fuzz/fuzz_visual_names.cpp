// The debug screens' picture table "data_3rd/visual/dt24.txt", lent in the
// file cache's lending slot and looked up for ids below, at the start of,
// at the end of, past the end of the table and one id taken from the
// input. A found name is a terminated text ending in ".itp" that fits its
// field; anything else answers -1. A table in which a name is found is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "system/file_cache.h"

namespace {

constexpr uint32_t kFirstId = 0x240000;
constexpr int kRecord = 8;

void Check(CGlobal& g, uint32_t id)
{
    char name[CGlobal::kVisualNameBytes + 8];
    std::memset(name, 0x55, sizeof(name));
    const int answer = g.LoadVisualTextureName(name, id);
    if (answer == -1) {
        return;
    }
    MarkFuzzInputRead();
    const void* end = std::memchr(name, '\0', CGlobal::kVisualNameBytes);
    if (answer != 1 || end == nullptr) {
        std::abort();
    }
    const size_t length = std::strlen(name);
    if (length < 4 || std::strcmp(name + length - 4, ".itp") != 0 ||
        static_cast<unsigned char>(name[CGlobal::kVisualNameBytes]) != 0x55) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGlobal* g = [] {
        CGlobal* global = FuzzGlobal(16 * 1024 * 1024);
        global->m_Window.SetDataRoot("./data/");
        return global;
    }();
    if (ClaimFileCacheSlot("dt24.txt", static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    const uint32_t records = static_cast<uint32_t>(size / kRecord);
    uint32_t chosen = kFirstId;
    if (size >= 4) {
        std::memcpy(&chosen, data + size - 4, sizeof(chosen));
    }
    for (uint32_t id : {kFirstId - 1, kFirstId, kFirstId + records - 1, kFirstId + records,
                        chosen}) {
        Check(*g, id);
    }
    ReleaseFileCacheSlot(0);
    return 0;
}
