/*
 * Checks the conversions from CP932 to UCS-2 and between CP932 and UTF-8. Expected results are
 * written as raw code units and bytes, so the tests depend on no locale and no source encoding.
 * They also cover input that has no counterpart, input cut off in the middle of a character, and
 * output buffers that are too small.
 */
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
    // The literals are split where a hex escape is followed by A or B, which the compiler would
    // otherwise read as more digits of the escape.
    const struct {
        const char* name;
        const char* text;
        std::vector<uint16_t> units;
    } cases[] = {
        {"kanji, a bar and letters",
         "\x88\xEA\x81\x62"
         "A\xB1",
         {0x4E00, 0xFF5C, 0x41, 0xFF71}},
        {"an unmapped pair",
         "A\x85\x40"
         "B",
         {0x41, '?', 0x42}},
        {"a lead byte cut off", "A\x88", {0x41, '?'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Convert(c.text, std::strlen(c.text)), c.units) << c.name;
    }
    EXPECT_EQ(Convert("ABCD", 4, 2), (std::vector<uint16_t>{0x41, 0x42})) << "capacity";
}

TEST(Cp932, ConvertsToAndFromUtf8AndCutsAtAWholeCharacter)
{
    const struct {
        const char* name;
        const char* cp932;
        const char* utf8;
    } pairs[] = {
        {"a full-width space and a wave dash", "A\x81\x40\x81\x60", "A\xE3\x80\x80\xEF\xBD\x9E"},
        {"kanji", "\x88\xEA", "\xE4\xB8\x80"},
        {"empty", "", ""},
    };
    char out[32];
    for (const auto& p : pairs) {
        EXPECT_EQ(HostCp932ToUtf8(p.cp932, out, sizeof(out)), std::strlen(p.utf8)) << p.name;
        EXPECT_STREQ(out, p.utf8) << p.name;
        EXPECT_EQ(HostUtf8ToCp932(p.utf8, out, sizeof(out)), std::strlen(p.cp932)) << p.name;
        EXPECT_STREQ(out, p.cp932) << p.name;
    }
    // Three bytes hold 'A' and the terminator but not the two-byte space as well, so the output
    // stops after 'A'.
    EXPECT_EQ(HostUtf8ToCp932("A\xE3\x80\x80", out, 3), 1u) << "no half of a pair";
    EXPECT_STREQ(out, "A");
    // The four-byte character becomes one '?', and so does the stray byte 0xFF: "?B?" is 3 bytes.
    EXPECT_EQ(HostUtf8ToCp932("\xF0\x9F\x98\x80"
                              "B\xFF",
                              out, sizeof(out)),
              3u);
    EXPECT_EQ(out[1], 'B') << "what CP932 cannot hold becomes '?'";
    EXPECT_EQ(out[0], '?');
    EXPECT_EQ(out[2], '?');
    EXPECT_EQ(HostCp932ToUtf8(nullptr, out, sizeof(out)), 0u);
    EXPECT_STREQ(out, "");
}

} // namespace
