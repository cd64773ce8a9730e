// The bytes as "text/t_world._dt": every label record walked with a few
// scenes and flags; nothing may be read past the bytes given. A table that
// labels a scene is read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input_read.h"
#include "game/main/fieldmap/world_labels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* table = bytes.empty() ? nullptr : bytes.data();
    uint32_t sum = 0;
    for (uint32_t scene : {0u, 1u, 0x21301000u, 0xFFFFFFFFu}) {
        const stWorldLabels labels =
            CollectWorldLabels(table, static_cast<int32_t>(size), scene,
                               [](uint16_t flag) { return (flag & 1) != 0; });
        sum += labels.markerX + labels.markerY + static_cast<uint32_t>(labels.count);
        MarkFuzzInputRead(labels.count > 0);
        for (int i = 0; i < labels.count; ++i) {
            sum += labels.labels[i].town + labels.labels[i].type;
        }
    }
    static volatile uint32_t s_sink = 0;
    s_sink = sum;
    return 0;
}
