// The bytes as "text/t_shop._dt": every shop number the offset table can
// name, and a few past it, found and read whole; nothing may be read past
// the bytes given. A table in which a shop is found is read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input_read.h"
#include "game/main/shop/shop_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* table = bytes.empty() ? nullptr : bytes.data();
    const auto length = static_cast<int32_t>(size);
    uint32_t sum = 0;
    for (int n = -1; n <= length / 2 + 1 && n < 300; ++n) {
        sum += static_cast<uint32_t>(FindShopRecord(table, length, n));
        stShopEntry entry{};
        if (ReadShopEntry(table, length, n, entry)) {
            MarkFuzzInputRead();
            sum += static_cast<uint32_t>(std::strlen(entry.m_szName));
            for (int i = 0; i < entry.m_Record.m_bCount; ++i) {
                sum += static_cast<uint32_t>(entry.m_anItem[i]);
            }
        }
    }
    static volatile uint32_t s_sink = 0;
    s_sink = sum;
    return 0;
}
