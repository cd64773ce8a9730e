/*
 * Checks how the texture manager turns eight-bit indexed images into device textures, and the
 * static helpers that halve an image of three bytes a pixel or expand block-coded indices. The
 * fixture tests create slots through m_texMgr, then compare the kept indices and palette, or the
 * device's texels fetched by Texels16, with values computed from the same picture. The helper
 * tests call CTexMgr directly on buffers small enough to work out by hand. Refused input is tested
 * beside accepted input, by return value and in places by what the slot still holds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/ctexmgr.h"
#include "support/core_arena.h"
#include "support/texmgr_window.h"
#include "support/texture_writer.h"
#include "system/cpu.h"

namespace {

class TexturePixels : public NullTexMgrWindowTest {
protected:
    // The 16-bit texels of a device texture.
    std::vector<uint16_t> Texels16(const CDxTexture& texture)
    {
        // The lambda fills this local by reference, so OnDevice has to run it before returning. It
        // stays empty when the lock fails, which is why the caller checks the size before
        // indexing.
        std::vector<uint16_t> out;
        OnDevice([&](HostDevice& device) {
            int pitch = 0;
            auto* texels = static_cast<uint8_t*>(device.LockTexture(texture.m_texture, &pitch));
            if (texels == nullptr) {
                return;
            }
            for (int32_t y = 0; y < texture.m_height; ++y) {
                // The pitch counts bytes and may be wider than the row, so the row start is found
                // on the byte pointer first and any padding after m_width texels is left out.
                const auto* row = reinterpret_cast<const uint16_t*>(texels + y * pitch);
                out.insert(out.end(), row, row + texture.m_width);
            }
            device.UnlockTexture(texture.m_texture);
        });
        return out;
    }
};

TEST_F(TexturePixels, SidesAbove2048FailAndLeaveTheSlotFree)
{
    // 65536 indices are enough for 4096 x 16 and 16 x 4096 alike, so neither call is given too
    // short an image.
    const std::vector<uint8_t> indices(4096 * 16, 1);
    const std::vector<uint8_t> palette(1024, 255);
    // Creating and releasing a probe reveals which slot the next creation will take; the failures
    // below must not use it up.
    const int32_t firstFree = m_texMgr.CreateTexture("probe", 2, 2, nullptr, nullptr, 0);
    m_texMgr.Release(firstFree, 1);
    EXPECT_EQ(m_texMgr.CreateTexture("big", 4096, 16, nullptr, nullptr, 0), -1);
    EXPECT_EQ(m_texMgr.CreateIndexedTexture("bigidx", 4096, 16, indices.data(), palette.data(), 0),
              -1);
    EXPECT_EQ(m_texMgr.CreateIndexedTexture("tall", 16, 4096, indices.data(), palette.data(), 0),
              -1);
    EXPECT_FALSE(m_texMgr.IsLive(firstFree));
    EXPECT_EQ(m_texMgr.FindSlot("big"), -1);
    EXPECT_EQ(m_texMgr.GetTexture(firstFree), nullptr);
    // A side of exactly 2048 is still accepted, and landing in the probe's slot shows that the
    // three failures took none.
    EXPECT_EQ(m_texMgr.CreateTexture("edge", 2048, 16, nullptr, nullptr, 0), firstFree);
}

using HalveImage = CoreArenaTest;

TEST_F(HalveImage, EachOutputByteIsTheTruncatedMeanOfItsSquare)
{
    // 4 x 2 pixels of three bytes; the 2 x 1 result replaces the first six.
    std::vector<uint8_t> plane = {
        1, 10, 255, 2, 20, 255, 9, 9, 9, 7, 7, 7, // row 0
        3, 30, 255, 4, 40, 254, 9, 9, 9, 7, 7, 8, // row 1
    };
    ASSERT_EQ(CTexMgr::HalveImage(plane.data(), 4, 2), 1);
    // First pixel: (1 + 2 + 3 + 4) / 4 = 2.5 gives 2, 100 / 4 gives 25, and 1019 / 4 = 254.75
    // gives 254. In the second, 33 / 4 gives 8, so nothing is rounded up.
    EXPECT_EQ(std::vector<uint8_t>(plane.begin(), plane.begin() + 6),
              (std::vector<uint8_t>{2, 25, 254, 8, 8, 8}));
    EXPECT_EQ(CTexMgr::HalveImage(nullptr, 4, 2), 0);
}

TEST(DecodeIndexBlock, ABlockWithoutEntriesTakesTheTransparentIndex)
{
    // 16 x 16: two blocks; header 0x10 gives block 0 two entries (7, 9)
    // and block 1 none.
    std::vector<uint8_t> palette(1024, 255);
    // Alpha is the fourth byte of a palette entry. Entries 5 and 8 are both clear, so an answer of
    // 5 shows that the lowest such index wins.
    palette[5 * 4 + 3] = 0;
    palette[8 * 4 + 3] = 0;
    std::vector<uint8_t> codes(128);
    for (size_t i = 0; i < codes.size(); ++i) {
        codes[i] = static_cast<uint8_t>(i % 3 == 0);
    }
    auto decode = [&](std::vector<uint8_t> coded, const std::vector<uint8_t>& entries) {
        // The 0xEE filling makes bytes the decoder never wrote stand out. A refusal comes back as
        // an empty vector, so one value carries both outcomes.
        std::vector<uint8_t> out(256, 0xEE);
        const bool done = CTexMgr::DecodeIndexBlock(entries.data(), coded.data(),
                                                    static_cast<int32_t>(coded.size()),
                                                    out.data(), 16, 16);
        return done ? out : std::vector<uint8_t>{};
    };
    // Header, block 0's two entries, its mode byte 1, then one code for each of its 128 pixels.
    // Block 1 adds no bytes at all, not even a mode.
    std::vector<uint8_t> coded = {0x10, 7, 9, 1};
    coded.insert(coded.end(), codes.begin(), codes.end());
    std::vector<uint8_t> out = decode(coded, palette);
    ASSERT_EQ(out.size(), 256u);
    for (size_t i = 0; i < 128; ++i) {
        ASSERT_EQ(out[i], codes[i] == 1 ? 9 : 7) << i;
        ASSERT_EQ(out[128 + i], 5) << "the first entry of alpha 0";
    }
    // Without a transparent entry the index is 0.
    const std::vector<uint8_t> opaque(1024, 255);
    out = decode(coded, opaque);
    ASSERT_EQ(out.size(), 256u);
    EXPECT_EQ(out[255], 0);

    // A code past the block's two entries, or data cut short, is refused.
    std::vector<uint8_t> bad = coded;
    // The codes start at offset 4, so this is pixel 100 of block 0. Code 2 would name a third
    // entry, but the header gives the block two.
    bad[4 + 100] = 2;
    EXPECT_TRUE(decode(bad, palette).empty());
    EXPECT_TRUE(decode(std::vector<uint8_t>(coded.begin(), coded.end() - 1), palette).empty());
}

TEST(DecodeIndexBlock, AnOddBlockCountTakesItsLastNibbleFromAFurtherHeaderByte)
{
    // 16 x 24: three blocks, so two header bytes; the third block's value
    // is the second byte's high nibble.
    const std::vector<uint8_t> palette(1024, 255);
    // The first byte's nibbles leave blocks 0 and 1 without entries, so with an opaque palette
    // they become index 0. The 1 in the second byte gives block 2, which starts at pixel 256, the
    // entries 4 and 9; codes 0 and 1 then alternate between them.
    std::vector<uint8_t> coded = {0x00, 0x10, 4, 9, 1};
    for (int32_t i = 0; i < 128; ++i) {
        coded.push_back(static_cast<uint8_t>(i % 2));
    }
    std::vector<uint8_t> out(384, 0xEE);
    ASSERT_TRUE(CTexMgr::DecodeIndexBlock(palette.data(), coded.data(),
                                          static_cast<int32_t>(coded.size()), out.data(), 16, 24));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[255], 0);
    EXPECT_EQ(out[256], 4);
    EXPECT_EQ(out[257], 9);
    // One coded byte lacks the header's second byte: refused before any read.
    const std::vector<uint8_t> one = {0x00};
    EXPECT_FALSE(CTexMgr::DecodeIndexBlock(palette.data(), one.data(), 1, out.data(), 16, 24));
}

TEST(DecodeIndexBlock, RunListsFillFromTheStartOfTheBlockForEachEntry)
{
    // 16 x 8: one block of two entries (3, 4); mode 2, block mode 1: entry
    // 0 fills 0..99; the alternation carries on, so entry 1's list starts
    // with a fill: 100..127 after a skip of 100 in the same list.
    const std::vector<uint8_t> palette(1024, 255);
    std::vector<uint8_t> coded = {0x10, 3, 4, 2, 1, 0, 100, 255, 100, 28, 255};
    coded.insert(coded.end(), 14, 255);
    std::vector<uint8_t> out(128, 0xEE);
    ASSERT_TRUE(CTexMgr::DecodeIndexBlock(palette.data(), coded.data(),
                                          static_cast<int32_t>(coded.size()), out.data(), 16, 8));
    EXPECT_EQ(out[99], 3);
    EXPECT_EQ(out[100], 4);
    EXPECT_EQ(out[127], 4);
    // A run past the block is refused.
    coded[6] = 129;
    EXPECT_FALSE(CTexMgr::DecodeIndexBlock(palette.data(), coded.data(),
                                           static_cast<int32_t>(coded.size()), out.data(), 16, 8));
}

TEST_F(TexturePixels, AnIndexedTextureKeepsItsImageAndPalette)
{
    for (bool transparent : {false, true}) {
        const TexturePicture picture = MakeTexturePicture(32, 16, 5, transparent);
        // The picture goes in row by row, but GetIndexImage hands it out in this swizzled order.
        const std::vector<uint8_t> swizzled = SwizzleBytes(picture.indices, 32, 16);
        const char* name = transparent ? "clear" : "solid";
        const int32_t slot = m_texMgr.CreateIndexedTexture(name, 32, 16, picture.indices.data(),
                                                           picture.palette.data(), 1);
        ASSERT_GE(slot, 0) << name;
        EXPECT_EQ(m_texMgr.CreateIndexedTexture(name, 32, 16, picture.indices.data(),
                                                picture.palette.data(), 1),
                  -1)
            << "a held name";
        CDxTexture* texture = m_texMgr.GetTexture(slot);
        EXPECT_EQ(texture->m_hasAlpha, transparent ? 1 : 0) << name;
        EXPECT_EQ(texture->m_format,
                  transparent ? CDxTexture::kFormat4444 : CDxTexture::kFormat565);
        EXPECT_EQ(texture->m_palette, -1);
        // The refused second creation under the same name must not have added a reference to the
        // first slot.
        EXPECT_EQ(m_texMgr.GetRefCount(slot), 1);
        EXPECT_EQ(m_texMgr.IsSwizzled(slot), 1);

        int32_t count = 0;
        std::vector<uint8_t> entries(1024);
        ASSERT_EQ(m_texMgr.GetPalette(slot, entries.data(), &count), 1);
        EXPECT_EQ(count, 256);
        EXPECT_EQ(entries, picture.palette);
        uint8_t* image = m_texMgr.GetIndexImage(slot);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(image, image + 512), swizzled);
        EXPECT_EQ(m_texMgr.PutIndexImage(slot, image), 1);

        const std::vector<uint16_t> texels = Texels16(*texture);
        ASSERT_EQ(texels.size(), 512u);
        for (size_t i = 0; i < 512; ++i) {
            const uint8_t* e = &picture.palette[picture.indices[i] * 4];
            // Channels are cut down, not rounded, and a clear picture keeps four bits of alpha on
            // top. An entry of 255, 128, 8 with alpha 255 becomes 0xFC01 in 5-6-5 and 0xFF80 in
            // 4-4-4-4.
            const uint16_t want =
                transparent
                    ? static_cast<uint16_t>((e[3] >> 4) << 12 | (e[0] >> 4) << 8 |
                                            (e[1] >> 4) << 4 | e[2] >> 4)
                    : static_cast<uint16_t>((e[0] >> 3) << 11 | (e[1] >> 2) << 5 | e[2] >> 3);
            ASSERT_EQ(texels[i], want) << name << " texel " << i;
        }
    }
    const std::vector<uint8_t> one(4, 0);
    EXPECT_EQ(m_texMgr.CreateIndexedTexture("", 2, 2, one.data(), one.data(), 0), -1);
}

TEST_F(TexturePixels, ASwizzledSlotOfPartBlocksHandsOutNoImage)
{
    // A version-1006 image of any size carries the swizzled mark; 29 x 16
    // is not whole 16 x 8 blocks, so it has no handheld layout.
    const TexturePicture picture = MakeTexturePicture(29, 16, 3, false);
    const int32_t slot = m_texMgr.CreateIndexedTexture("odd", 29, 16, picture.indices.data(),
                                                       picture.palette.data(), 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(m_texMgr.GetIndexImage(slot), nullptr);
    // A refused buffer stays with the caller, so the test frees it itself after PutIndexImage
    // returns 0.
    auto* foreign = static_cast<uint8_t*>(CPU::New(29 * 16, "test"));
    ASSERT_NE(foreign, nullptr);
    std::memset(foreign, 2, 29 * 16);
    EXPECT_EQ(m_texMgr.PutIndexImage(slot, foreign), 0);
    CPU::Del(foreign);
    // The slot's indices are still in plain row order and hold none of the 2s from the refused
    // buffer.
    EXPECT_EQ(std::memcmp(m_texMgr.GetTexture(slot)->m_idx8, picture.indices.data(), 29 * 16), 0);
}

} // namespace
