/*
 * Checks the bounded reader that takes command operands out of script bytes: values in
 * little-endian order, texts up to their terminator, and a failure that lasts once a read passes
 * the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scenario/script_operands.h"

namespace {

TEST(ScriptOperands, ReadsLittleEndianAndStopsAtTheEnd)
{
    // Starting at offset 1, the two reads take 2 and 4 bytes and stop at 7, with only 0xAA left.
    // The failing U16 moves the position to the end, 8.
    const std::vector<uint8_t> code = {0x00, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAA};
    ScriptOperands in(code.data(), static_cast<uint32_t>(code.size()), 1);
    EXPECT_EQ(in.U16(), 0x1234);
    EXPECT_EQ(in.U32(), 0x12345678u);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.U16(), 0) << "one byte left: nothing read";
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(in.U8(), 0) << "a failed reader stays failed";
    EXPECT_EQ(in.Position(), code.size());

    ScriptOperands past(code.data(), static_cast<uint32_t>(code.size()), 9);
    EXPECT_FALSE(past.Ok()) << "a start past the end";
    ScriptOperands none(nullptr, 100, 0);
    EXPECT_EQ(none.U8(), 0);
    EXPECT_FALSE(none.Ok());
}

TEST(ScriptOperands, TextsAreCutToTheBufferAndSkippedToTheirTerminator)
{
    // The pieces are joined at run time because "\x55a" in one literal would be read as a single,
    // longer hex escape.
    const std::string bytes = std::string("\x55") + "a long name here" + '\0' + "\x07";
    const std::vector<uint8_t> code(bytes.begin(), bytes.end());
    ScriptOperands in(code.data(), static_cast<uint32_t>(code.size()), 1);
    char name[8];
    testing::internal::CaptureStderr();
    in.Text(name, sizeof(name));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(name, "a long ");
    EXPECT_NE(log.find("cut to 7"), std::string::npos) << log;
    EXPECT_EQ(in.U8(), 0x07) << "the reader stands past the terminator";

    const std::vector<uint8_t> open = {0x55, 'a', 'b'};
    ScriptOperands unterminated(open.data(), 3, 1);
    unterminated.Text(name, sizeof(name));
    EXPECT_STREQ(name, "ab");
    EXPECT_FALSE(unterminated.Ok()) << "a text without its terminator fails";
}

} // namespace
