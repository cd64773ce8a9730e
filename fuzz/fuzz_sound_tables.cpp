// The effect table "t_se._dt" and the music table "t_bgm._dt" come from the
// data files: every lookup must stay inside the bytes given.
#include "platform/sound_tables.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stSeEntry entry;
    SeTableFullBlocks(data, size);
    for (int n = -1; n <= kSeBlockCount * kSeBlockLength; n += 7) {
        SeTableEntry(data, size, n, &entry);
    }
    int count = BgmTableCount(data, size);
    stBgmRecord record;
    for (int i = -1; i <= count; ++i) {
        BgmTableRecord(data, size, i, &record);
    }
    return 0;
}
