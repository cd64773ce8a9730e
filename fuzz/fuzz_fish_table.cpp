// The bytes as "text/t_fish._dt": its faults logged, every fish, its text,
// items and baits, a range of spots and rods read, and the fishing game's
// draw over the spots; nothing may be read past the bytes given. A table
// with a fish is read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input_read.h"
#include "game/main/minigame/cfishinggame.h"
#include "game/main/notebook/fish_table.h"
#include "system/debug_print.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const CFishTable table(bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(size));
    SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
    table.LogFaults();
    SetDebugPrintMute(nullptr, nullptr);
    MarkFuzzInputRead(table.FishCount() > 0);
    uint32_t sum = 0;
    for (int n = -1; n <= table.FishCount(); ++n) {
        sum += table.FishNumber(n) + table.GetFishItem(n);
        sum += static_cast<uint32_t>(std::strlen(table.GetFishText(n)));
        for (int k = 0; k < 4; ++k) {
            sum += table.SpatItem(n, k) + table.BaitItem(n, k);
        }
        (void)table.FindFishByItem(static_cast<uint16_t>(sum));
    }
    for (int s = -1; s < 300; ++s) {
        sum += static_cast<uint32_t>(table.SpotTown(s));
        const uint8_t* rod = table.GetRod(s);
        sum += rod != nullptr ? rod[63] : 0;
        // The fishing game's draw over the spot for a few baits.
        for (const int bait : {350, 351, static_cast<int>(table.BaitItem(0, 0))}) {
            stCatchCandidate candidates[kMaxCatchCandidates];
            const int count = CollectCatchCandidates(table, table.GetSpot(s), bait, candidates);
            sum += static_cast<uint32_t>(PickCatch(candidates, count, sum & 0xFF));
        }
    }
    static volatile uint32_t s_sink = 0;
    s_sink = sum;
    return 0;
}
