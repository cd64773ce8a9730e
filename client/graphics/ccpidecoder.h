#pragma once

#include <cstdint>

// The CCPI image format of ".itp" version 1006: a 16-byte header ("CCPI",
// version 6 or 7, palette count, block exponents, width, height, block-size
// level, flags), an optional palette name, the palette (R, G, B, A) and the
// blocks, each a dictionary of 2 x 2 index quads and a stream of quad codes
// with runs (255, count). Version 7 adds the mirrored forms of each block's
// quads to its dictionary.
class CCpiDecoder {
public:
    static constexpr int32_t kHeaderBytes = 16;
    static constexpr int32_t kNameBytes = 64;
    static constexpr int32_t kMaxQuads = 255;
    static constexpr uint8_t kFlagName = 0x02;
    static constexpr uint8_t kFlagPacked = 0x80;

    // True when `blob` starts with "CCPI"; the header bytes 4 to 15 then go
    // to `info` (12 bytes).
    static bool CheckHeader(uint8_t* info, const uint8_t* blob);
    // Decodes `size` bytes of blob into the palette (4 x count bytes) and
    // the index image (width x height bytes; mode 1 the handheld's swizzled
    // layout, which needs a width of a multiple of 16 and a height of a
    // multiple of 8, else linear). False for a bad header, a version other
    // than 6 or 7, or a body that is damaged or too short.
    bool Decode(uint8_t* palette, uint8_t* image, const uint8_t* blob, int32_t size, int32_t mode);
    // The palette name stored in the blob (flag bit 1), else null.
    static const char* GetPaletteName(const uint8_t* blob);
    // Sets the header's block exponents from its level byte and its size
    // (a and b shift the starting exponents), and the object's block sizes.
    void ChooseBlockSize(uint8_t* header, int32_t a, int32_t b);

    // The dictionary of a version-7 block of n stored quads, extended with
    // their mirrors to min(4n, 255) quads; answers its quad count.
    static int32_t ExtendDictionary(uint8_t* quads, int32_t n);

    char m_name[kNameBytes] = {};
    int32_t m_blockWidth = 0;
    int32_t m_blockHeight = 0;
    int32_t m_blocks = 0;
    int32_t m_blocksAcross = 0;
    int32_t m_blocksDown = 0;

private:
    void SetBlocks(int32_t width, int32_t height, int32_t widthExp, int32_t heightExp);
};
