// The bytes as "text/t_quest._dt" beside a small "t_memo": every quest's
// definition, title and status read, and the police notebook's chapter and
// quest lists built; nothing may be read past the bytes given. A table that
// defines quest 0 is read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_police_reads.h"

namespace {

// Texts 0-6 (the chapters), then empty ones up to the collections' notes.
std::vector<uint8_t> MemoTable()
{
    constexpr int kTexts = 8;
    std::vector<uint8_t> table(kTexts * 2);
    for (int n = 0; n < kTexts; ++n) {
        const auto at = static_cast<uint16_t>(table.size());
        table[n * 2] = static_cast<uint8_t>(at & 0xFF);
        table[n * 2 + 1] = static_cast<uint8_t>(at >> 8);
        table.push_back(static_cast<uint8_t>('A' + n));
        table.push_back(0);
    }
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> memo = MemoTable();
    const std::vector<uint8_t> bytes(data, data + size);
    const stPoliceReads reads =
        ReadPoliceTables(bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(size),
                         memo.data(), static_cast<int32_t>(memo.size()));
    MarkFuzzInputRead(reads.questDefined);
    static volatile uint32_t s_sink = 0;
    s_sink = reads.sum;
    return 0;
}
