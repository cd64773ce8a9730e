#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/ccpidecoder.h"
#include "support/texture_writer.h"

namespace {

void Put16(std::vector<uint8_t>& out, int32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// A blob of one or more hand-made blocks: blocks of 2^wexp x 2^hexp, no
// palette unless given, `body` the blocks as stored.
std::vector<uint8_t> Blob(int32_t version, int32_t width, int32_t height, uint8_t wexp,
                          uint8_t hexp, const std::vector<uint8_t>& body,
                          const std::vector<uint8_t>& palette = {}, const std::string& name = "")
{
    std::vector<uint8_t> blob = {'C', 'C', 'P', 'I'};
    Put16(blob, version);
    Put16(blob, static_cast<int32_t>(palette.size() / 4));
    blob.push_back(wexp);
    blob.push_back(hexp);
    Put16(blob, width);
    Put16(blob, height);
    blob.push_back(0);
    blob.push_back(name.empty() ? 0 : CCpiDecoder::kFlagName);
    if (!name.empty()) {
        blob.insert(blob.end(), name.begin(), name.end());
        blob.push_back(0);
    }
    blob.insert(blob.end(), palette.begin(), palette.end());
    blob.insert(blob.end(), body.begin(), body.end());
    return blob;
}

// Decodes linear into a width x height image (filled with 0xEE first);
// empty when refused.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& blob, int32_t width, int32_t height,
                            int32_t mode = -1)
{
    CCpiDecoder decoder;
    std::vector<uint8_t> image(static_cast<size_t>(width) * height, 0xEE);
    uint8_t palette[1024];
    if (!decoder.Decode(palette, image.data(), blob.data(), static_cast<int32_t>(blob.size()),
                        mode)) {
        return {};
    }
    return image;
}

TEST(CcpiDecoder, OnlyVersions6And7WithTheMagicAreDecoded)
{
    const std::vector<uint8_t> body = {1, 1, 2, 3, 4, 0};
    for (int32_t version : {5, 6, 7, 8}) {
        const std::vector<uint8_t> image = Decode(Blob(version, 2, 2, 1, 1, body), 2, 2);
        if (version == 6 || version == 7) {
            EXPECT_EQ(image, (std::vector<uint8_t>{1, 2, 3, 4})) << version;
        } else {
            EXPECT_TRUE(image.empty()) << version;
        }
    }
    std::vector<uint8_t> blob = Blob(6, 2, 2, 1, 1, body);
    blob[3] = 'X';
    EXPECT_TRUE(Decode(blob, 2, 2).empty());
    uint8_t info[12];
    EXPECT_FALSE(CCpiDecoder::CheckHeader(info, blob.data()));
    EXPECT_FALSE(CCpiDecoder::CheckHeader(info, nullptr));
}

TEST(CcpiDecoder, Version7AddsTheMirrorsOfTheStoredQuadsUpTo255)
{
    const struct {
        int32_t stored;
        int32_t total;
    } cases[] = {{100, 255}, {40, 160}, {1, 4}, {0, 0}, {64, 255}};
    for (const auto& c : cases) {
        uint8_t quads[CCpiDecoder::kMaxQuads * 4] = {};
        for (int32_t i = 0; i < c.stored * 4; ++i) {
            quads[i] = static_cast<uint8_t>(i);
        }
        EXPECT_EQ(CCpiDecoder::ExtendDictionary(quads, c.stored), c.total) << c.stored;
    }
    // Entry n is the horizontal mirror of entry 0, 2n the vertical, 3n both.
    uint8_t quads[CCpiDecoder::kMaxQuads * 4] = {1, 2, 3, 4};
    ASSERT_EQ(CCpiDecoder::ExtendDictionary(quads, 1), 4);
    EXPECT_EQ(std::vector<uint8_t>(quads, quads + 16),
              (std::vector<uint8_t>{1, 2, 3, 4, 2, 1, 4, 3, 3, 4, 1, 2, 4, 3, 2, 1}));

    // Codes reach the mirrors in version 7 only; 40 stored quads take codes
    // up to 159.
    std::vector<uint8_t> body = {40};
    for (int32_t i = 0; i < 40; ++i) {
        body.insert(body.end(), {static_cast<uint8_t>(i), 0, 0, 9});
    }
    body.push_back(159);
    EXPECT_EQ(Decode(Blob(7, 2, 2, 1, 1, body), 2, 2), (std::vector<uint8_t>{9, 0, 0, 39}));
    body.back() = 160;
    EXPECT_TRUE(Decode(Blob(7, 2, 2, 1, 1, body), 2, 2).empty());
    body.back() = 40;
    EXPECT_TRUE(Decode(Blob(6, 2, 2, 1, 1, body), 2, 2).empty());
}

TEST(CcpiDecoder, ARunRepeatsThePreviousCodeInsideItsBlock)
{
    // An 8 x 2 block of four cells: quads 0 and 1, codes 1, 255, 3.
    const std::vector<uint8_t> quads = {2, 0, 0, 0, 0, 7, 8, 9, 10};
    std::vector<uint8_t> body = quads;
    body.insert(body.end(), {1, 255, 3});
    const std::vector<uint8_t> image = Decode(Blob(6, 8, 2, 3, 1, body), 8, 2);
    EXPECT_EQ(image, (std::vector<uint8_t>{7, 8, 7, 8, 7, 8, 7, 8, 9, 10, 9, 10, 9, 10, 9, 10}));

    const std::vector<std::vector<uint8_t>> refused = {
        {255, 3},            // a run without a code
        {1, 255, 4},         // a run past the block's four cells
        {1, 255, 1, 255, 1}, // a run right after a run
        {2, 255, 3},         // a code past the dictionary
        {1, 255},            // cut short
    };
    for (const std::vector<uint8_t>& codes : refused) {
        std::vector<uint8_t> bad = quads;
        bad.insert(bad.end(), codes.begin(), codes.end());
        EXPECT_TRUE(Decode(Blob(6, 8, 2, 3, 1, bad), 8, 2).empty()) << codes.size();
    }
}

TEST(CcpiDecoder, OddSidesTakeTheQuadsFirstHalves)
{
    // 17 x 3 in one block: the last column takes q0 above and q2 below, the
    // last row q0 and q1.
    const std::vector<uint8_t> body = {1, 1, 2, 3, 4, 0, 255, 17};
    const std::vector<uint8_t> image = Decode(Blob(6, 17, 3, 5, 2, body), 17, 3);
    ASSERT_EQ(image.size(), 51u);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 17; ++x) {
            EXPECT_EQ(image[y * 17 + x], 1 + (y % 2) * 2 + x % 2) << x << ", " << y;
        }
    }
    // One code fewer leaves the image short.
    std::vector<uint8_t> shortRun = body;
    shortRun.back() = 16;
    EXPECT_TRUE(Decode(Blob(6, 17, 3, 5, 2, shortRun), 17, 3).empty());
}

TEST(CcpiDecoder, BlocksAreTakenRowByRowWithCellsOfTheirOwn)
{
    // 16 x 16 with blocks of 16 x 8: two blocks of 32 cells.
    const std::vector<uint8_t> body = {1, 1, 1, 1, 1, 0, 255, 31, 1, 2, 2, 2, 2, 0, 255, 31};
    const std::vector<uint8_t> image = Decode(Blob(6, 16, 16, 4, 3, body), 16, 16);
    ASSERT_EQ(image.size(), 256u);
    EXPECT_EQ(image[127], 1);
    EXPECT_EQ(image[128], 2);
    EXPECT_EQ(image[255], 2);
    std::vector<uint8_t> across = body;
    across[7] = 32;
    EXPECT_TRUE(Decode(Blob(6, 16, 16, 4, 3, across), 16, 16).empty()) << "a run into block 1";
}

TEST(CcpiDecoder, ThePaletteFollowsTheHeaderOrTheName)
{
    const std::vector<uint8_t> palette = {10, 20, 30, 40, 50, 60, 70, 80};
    const std::vector<uint8_t> body = {1, 0, 1, 1, 0, 0};
    for (const std::string& name : {std::string(), std::string("chara")}) {
        const std::vector<uint8_t> blob = Blob(6, 2, 2, 1, 1, body, palette, name);
        const char* stored = CCpiDecoder::GetPaletteName(blob.data());
        if (name.empty()) {
            EXPECT_EQ(stored, nullptr);
        } else {
            ASSERT_NE(stored, nullptr);
            EXPECT_STREQ(stored, "chara");
        }
        CCpiDecoder decoder;
        uint8_t out[1024] = {};
        uint8_t image[4] = {};
        ASSERT_TRUE(decoder.Decode(out, image, blob.data(), static_cast<int32_t>(blob.size()), -1));
        EXPECT_EQ(std::vector<uint8_t>(out, out + 8), palette) << name;
        EXPECT_STREQ(decoder.m_name, name.c_str());
    }
    // A name that does not end inside the blob is refused.
    std::vector<uint8_t> unended = Blob(6, 2, 2, 1, 1, {}, {}, "x");
    unended.pop_back();
    EXPECT_TRUE(Decode(unended, 2, 2).empty());
}

TEST(CcpiDecoder, TheWritersPictureDecodesLinearAndSwizzled)
{
    const TexturePicture picture = MakeTexturePicture(32, 16, 7, false);
    for (int32_t version : {6, 7}) {
        for (int32_t level : {0, 3, 6}) {
            const std::vector<uint8_t> blob = WriteCcpi(picture, version, level);
            ASSERT_FALSE(blob.empty());
            EXPECT_EQ(Decode(blob, 32, 16), picture.indices) << version << " " << level;
            EXPECT_EQ(Decode(blob, 32, 16, 1), SwizzleBytes(picture.indices, 32, 16))
                << version << " " << level;
        }
    }
    // The swizzled layout needs whole 16 x 8 blocks.
    EXPECT_TRUE(Decode(WriteCcpi(MakeTexturePicture(18, 8, 3, false), 6, 3), 18, 8, 1).empty());
}

} // namespace
