/*
 * Checks a PNG writer that turns packed 8-bit RGB rows into a complete file inside a buffer
 * supplied by the caller. The fixture's Write wraps each call, trims the output to the reported
 * size and confirms that no arena block is left behind, on success and on refusal alike. One test
 * decodes the result, another walks its bytes chunk by chunk, and the rest cover buffers that are
 * too small, unusable arguments and a missing arena.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/core_arena.h"
#include "support/picture_source.h"
#include "support/png_check.h"
#include "system/cpngwriter.h"
#include "system/cpu.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Load32(const uint8_t* at)
{
    // PNG stores integers with the high byte first. The top byte is cast before shifting, because
    // a value of 128 or more would otherwise shift into the sign bit of an int.
    return static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
}

class PngWriterTest : public CoreArenaTest {
protected:
    Bytes Write(const Bytes& rgb, uint32_t width, uint32_t height, uint32_t capacity)
    {
        Bytes out(capacity);
        const int32_t blocks = CPU::sm_totalcount;
        uint32_t written = m_writer.WritePng(rgb.data(), width, height, out.data(), capacity);
        // Rows and deflate state go back to the arena on every path.
        EXPECT_EQ(CPU::sm_totalcount, blocks);
        // A refused picture reports 0 bytes and so becomes an empty vector, which is what the
        // callers test for.
        out.resize(written);
        return out;
    }

    CPngWriter m_writer;
};

TEST_F(PngWriterTest, DecodesToTheSamePixels)
{
    struct Case {
        uint32_t width;
        uint32_t height;
        Bytes rgb;
    };
    const Case cases[] = {
        {1, 1, {255, 0, 0}},
        {288, 160, GradientPicture(288, 160, 1)},
        {480, 272, GradientPicture(480, 272, 2)},
        {7, 3, GradientPicture(7, 3, 3)},
    };
    // One writer handles all the sizes in turn, so anything carried over from one picture would
    // show in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Bytes png = Write(c.rgb, c.width, c.height, 1 << 20);
        ASSERT_FALSE(png.empty());
        PngCheck check = CheckPng(png.data(), png.size());
        ASSERT_TRUE(check.ok) << check.error;
        EXPECT_EQ(check.width, c.width);
        EXPECT_EQ(check.height, c.height);
        EXPECT_EQ(check.bitDepth, 8);
        EXPECT_EQ(check.colorType, 2);
        EXPECT_TRUE(check.rgb == c.rgb);
    }
}

TEST_F(PngWriterTest, WritesOneChunkOfEachKind)
{
    const Bytes rgb = GradientPicture(288, 160, 4);
    const Bytes png = Write(rgb, 288, 160, 1 << 20);
    // 57 is the size with an empty IDAT: 8 for the signature, 25 for IHDR, 12 for the IDAT frame
    // and 12 for IEND.
    ASSERT_GT(png.size(), 57u);

    const uint8_t signature[] = {137, 80, 78, 71, 13, 10, 26, 10};
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);

    const uint8_t ihdr[] = {0,    0, 0, 13, 'I',  'H', 'D', 'R', 0, 0, 1,
                            0x20, 0, 0, 0,  0xA0, 8,   2,   0,   0, 0};
    EXPECT_EQ(std::memcmp(png.data() + 8, ihdr, sizeof(ihdr)), 0);
    // A chunk's CRC covers its type and data but not its length field, here 4 + 13 = 17 bytes.
    EXPECT_EQ(Load32(&png[29]), crc32(0, ihdr + 4, 17));

    // One IDAT holding a zlib stream of unfiltered rows: 160 x (1 + 864).
    const uint32_t length = Load32(&png[33]);
    ASSERT_EQ(png.size(), 33u + 12 + length + 12);
    EXPECT_EQ(std::memcmp(&png[37], "IDAT", 4), 0);
    EXPECT_EQ(Load32(&png[41 + length]), crc32(0, &png[37], 4 + length));
    // Each row takes 1 + 288 * 3 = 865 bytes. The spare byte lets a stream that is one byte too
    // long unpack, so the size check below can catch it.
    Bytes rows(160 * 865 + 1);
    uLongf rowBytes = rows.size();
    ASSERT_EQ(uncompress(rows.data(), &rowBytes, &png[41], length), Z_OK);
    ASSERT_EQ(rowBytes, 138400u);
    for (uint32_t y = 0; y < 160; ++y) {
        EXPECT_EQ(rows[y * 865], 0) << "filter type of row " << y;
    }
    EXPECT_EQ(png[41] & 0x0F, 8); // deflate
    // The high four bits hold the base-2 logarithm of the window size minus 8, so 7 means 2^15 =
    // 32768 bytes.
    EXPECT_EQ(png[41] >> 4, 7);   // 32 KB window

    const uint8_t iend[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_EQ(std::memcmp(&png[png.size() - 12], iend, 12), 0);
}

TEST_F(PngWriterTest, RefusesWhatDoesNotFit)
{
    const Bytes rgb = GradientPicture(288, 160, 5);
    const uint32_t total = static_cast<uint32_t>(Write(rgb, 288, 160, 1 << 20).size());
    // Makes sure that a capacity of 1000 ends inside the compressed data and not in a later chunk.
    ASSERT_GT(total, 2000u);
    // IEND takes the final 12 bytes, so this is where the IDAT chunk ends, its CRC included.
    const uint32_t idat = total - 12;
    const uint32_t capacities[] = {
        0,         7,          // no room for the signature
        32,                    // no room for IHDR
        40,                    // no room for the IDAT head
        1000,                  // the first compressed piece does not fit
        idat - 1,  idat - 4,   // the last piece fits, its CRC does not
        total - 1, total - 11, // no room for IEND
    };
    for (uint32_t capacity : capacities) {
        EXPECT_TRUE(Write(rgb, 288, 160, capacity).empty()) << capacity;
    }
    // A buffer of exactly the final size is enough; the writer needs no spare room.
    EXPECT_EQ(Write(rgb, 288, 160, total).size(), total);
}

TEST_F(PngWriterTest, RefusesEmptyAndOversizedImages)
{
    Bytes pixel = {1, 2, 3};
    Bytes out(256);
    EXPECT_EQ(m_writer.WritePng(pixel.data(), 0, 1, out.data(), 256), 0u);
    EXPECT_EQ(m_writer.WritePng(pixel.data(), 1, 0, out.data(), 256), 0u);
    EXPECT_EQ(m_writer.WritePng(nullptr, 1, 1, out.data(), 256), 0u);
    EXPECT_EQ(m_writer.WritePng(pixel.data(), 1, 1, nullptr, 256), 0u);
    // More rows than an arena block can hold: refused before any pixel is read.
    EXPECT_EQ(m_writer.WritePng(pixel.data(), 0x7FFFFFFF, 0x7FFFFFFF, out.data(), 256), 0u);
}

// Uses TEST without the fixture, so no arena is set up and the writer has to report 0 when it
// cannot get its working memory.
TEST(PngWriter, FailsCleanlyWithoutTheArena)
{
    CPngWriter writer;
    Bytes pixel = {1, 2, 3};
    Bytes out(256);
    EXPECT_EQ(writer.WritePng(pixel.data(), 1, 1, out.data(), 256), 0u);
}

} // namespace
