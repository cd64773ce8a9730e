// The effect table "t_se._dt" and the music table "t_bgm._dt" come from the
// data files: every lookup must stay inside the bytes given. Bytes in
// which an effect or a music record is found are read.
#include "platform/sound_tables.h"

#include <cstddef>
#include <cstdint>

#include "fuzz_input_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stSeEntry entry;
    SeTableFullBlocks(data, size);
    for (int n = -1; n <= kSeBlockCount * kSeBlockLength; n += 7) {
        MarkFuzzInputRead(SeTableEntry(data, size, n, &entry));
    }
    int count = BgmTableCount(data, size);
    stBgmRecord record;
    for (int i = -1; i <= count; ++i) {
        MarkFuzzInputRead(BgmTableRecord(data, size, i, &record));
    }
    return 0;
}
