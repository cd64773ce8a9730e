// The bytes as "monsnote/monsnote.dt2": the records of a few ids found and
// every field and text of a found one read; the walk must stay inside the
// bytes given. A file in which a record is found is read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input_read.h"
#include "game/main/notebook/cmonsnotedata.h"
#include "system/le_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const CMonsNoteData file(bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(size));
    const uint32_t first = size >= 4 ? ReadLE32(bytes.data()) : 0;
    uint32_t sum = 0;
    for (uint32_t id : {first, 0x30000001u, 0u}) {
        const CMonsNoteData::stRecord r = file.Find(id);
        if (!r.IsValid()) {
            continue;
        }
        MarkFuzzInputRead();
        sum += r.Level() + r.MaxHp() + r.Flags() + r.Resist();
        for (int k = 0; k < 12; ++k) {
            sum += r.Status(k);
        }
        for (int k = 0; k < 7; ++k) {
            sum += r.Element(k) + r.Vyrite(k);
        }
        sum += r.DropItem(0) + r.DropItem(1);
        sum += static_cast<uint32_t>(std::strlen(r.name) + std::strlen(r.description));
    }
    static volatile uint32_t s_sink = 0;
    s_sink = sum;
    return 0;
}
