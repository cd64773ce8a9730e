// The bytes as the font file: its tables read from the lending cache slot
// through the file layer, then a text of single bytes and two-byte codes
// across the ranges measured from them, and the tables freed. Arena blocks
// left over abort the run. A file whose tables are taken is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_input_read.h"
#include "fuzz_lent_bytes.h"
#include "game/main/menu/cfont.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_cache.h"

namespace {

// Zero-filled as in the global object; cell width 0 measures from the
// glyph table.
CFont g_font;

constexpr const char kName[] = "fuzz_font.dat";
constexpr const char kText[] = "A z\x81\x40\x81\x5C\x88\x9F\x88\xEA\x93\xFA\x96\x7B\xEA\xA4"
                               "\xFC\xFC\xFF\x01\x80";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = StartFileLayer(16 * 1024 * 1024);
    (void)started;
    const int32_t blocks = CPU::sm_totalcount;
    if (ClaimFileCacheSlot(kName, static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    CSafeFile file;
    if (file.Open(kName, "rb") != 0) {
        if (g_font.ReadTables(file, kName)) {
            MarkFuzzInputRead();
            int width = 0;
            int height = 0;
            g_font.GetTextWidth(kText, 1.5f, &width, &height, 0.75f);
        }
        file.Close();
    }
    ReleaseFileCacheSlot(0);
    g_font.Release();
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
