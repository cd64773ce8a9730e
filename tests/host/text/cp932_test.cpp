#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/text/cp932.h"

namespace {

std::vector<uint16_t> Convert(const char* text, size_t bytes, size_t capacity = 64)
{
    std::vector<uint16_t> units(capacity);
    units.resize(HostCp932ToUcs2(text, bytes, units.data(), capacity));
    return units;
}

TEST(Cp932, ConvertsWhateverTheLocaleAndMarksWhatItCannotMap)
{
    const struct {
        const char* name;
        const char* text;
        std::vector<uint16_t> units;
    } cases[] = {
        {"kanji, a bar and letters", "\x88\xEA\x81\x62" "A\xB1",
         {0x4E00, 0xFF5C, 0x41, 0xFF71}},
        {"an unmapped pair", "A\x85\x40" "B", {0x41, '?', 0x42}},
        {"a lead byte cut off", "A\x88", {0x41, '?'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Convert(c.text, std::strlen(c.text)), c.units) << c.name;
    }
    EXPECT_EQ(Convert("ABCD", 4, 2), (std::vector<uint16_t>{0x41, 0x42})) << "capacity";
}

} // namespace
