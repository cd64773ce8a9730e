// The bytes as "text/t_mons._dt": counted, every record read and a few ids
// looked up; nothing may be read past the bytes given. A table with a
// record is read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input_read.h"
#include "game/main/notebook/cmonsdef.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const CMonsDef def(bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(size));
    MarkFuzzInputRead(def.Count() > 0);
    uint32_t sum = 0;
    for (int n = 0; n <= def.Count(); ++n) {
        const CMonsDef::stRecord r = def.Record(n);
        sum += r.id + r.kind + r.place + r.order;
    }
    for (uint32_t id : {0u, 0x30000001u, sum}) {
        (void)def.Contains(id);
    }
    return 0;
}
