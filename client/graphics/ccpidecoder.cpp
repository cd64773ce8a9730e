/*
 * Unpacks a "CCPI" image into a palette of 4-byte entries and one index byte per pixel. Decode
 * walks the blob with one cursor, `at`: header, optional palette name, palette, then the blocks
 * from left to right and top to bottom. Each block brings a dictionary of 2 x 2 quads and a list
 * of codes that place them. The caller supplies output buffers of count x 4 and width x height
 * bytes. A failure can come midway, with the palette and earlier blocks already written.
 */
#include "graphics/ccpidecoder.h"

#include <algorithm>
#include <cstring>

#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Signed on purpose of the range tests: a stored 0xFFFF reads as -1, which Decode refuses as a
// count or a size.
int16_t HeaderWord(const uint8_t* blob, int32_t at)
{
    return static_cast<int16_t>(ReadLE16(blob + at));
}

// Where texel (x, y) of a swizzled image of `width` texels a row lies.
size_t SwizzledAt(int32_t x, int32_t y, int32_t width)
{
    // The image is cut into tiles of 16 x 8 texels, 128 bytes each, stored one after another. For
    // (18, 9) at width 32: 256 for the tile row, 16 for the line, 128 for the tile and 2 within
    // the line give 402.
    return static_cast<size_t>(y / 8) * width * 8 + (y % 8) * 16 + (x / 16) * 128 + x % 16;
}

} // namespace

// Takes no length, so the caller must know that the blob holds 4 bytes, or 16 when `info` is
// given.
bool CCpiDecoder::CheckHeader(uint8_t* info, const uint8_t* blob)
{
    if (blob == nullptr || std::memcmp(blob, "CCPI", 4) != 0) {
        return false;
    }
    if (info != nullptr) {
        std::memcpy(info, blob + 4, 12);
    }
    return true;
}

const char* CCpiDecoder::GetPaletteName(const uint8_t* blob)
{
    if (blob == nullptr || (blob[15] & kFlagName) == 0) {
        return nullptr;
    }
    // Points into the blob and is valid only as long as the blob is.
    return reinterpret_cast<const char*>(blob + kHeaderBytes);
}

// Appends mirrored copies of the n stored quads: first all flipped left to right, then top to
// bottom, then both. With n = 2, quad 0 returns as quads 2, 4 and 6. kMaxQuads can cut the series
// short, and the answer is the count reached.
int32_t CCpiDecoder::ExtendDictionary(uint8_t* quads, int32_t n)
{
    static constexpr int kMirror[3][4] = {{1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
    const int32_t limit = std::min(4 * n, kMaxQuads);
    int32_t count = n;
    for (int m = 0; m < 3 && count < limit; ++m) {
        for (int32_t i = 0; i < n && count < limit; ++i, ++count) {
            for (int k = 0; k < 4; ++k) {
                quads[count * 4 + k] = quads[i * 4 + kMirror[m][k]];
            }
        }
    }
    return count;
}

void CCpiDecoder::SetBlocks(int32_t width, int32_t height, int32_t widthExp, int32_t heightExp)
{
    m_blockWidth = 1 << widthExp;
    m_blockHeight = 1 << heightExp;
    // Rounds up so that a partial block counts: width 100 in blocks of 32 gives 4, the last one 4
    // wide.
    m_blocksAcross = width > 0 ? (width + m_blockWidth - 1) / m_blockWidth : 0;
    m_blocksDown = height > 0 ? (height + m_blockHeight - 1) / m_blockHeight : 0;
    m_blocks = m_blocksAcross * m_blocksDown;
}

void CCpiDecoder::ChooseBlockSize(uint8_t* header, int32_t a, int32_t b)
{
    static constexpr int kStart[7][2] = {{8, 7}, {7, 7}, {7, 6}, {6, 6}, {6, 5}, {5, 5}, {5, 5}};
    const uint8_t level = header[14];
    if (level > 6) {
        return;
    }
    const int32_t width = HeaderWord(header, 10);
    const int32_t height = HeaderWord(header, 12);
    int32_t w = a + kStart[level][0];
    int32_t h = b + kStart[level][1];
    // While half the block height still covers the image, a halving of the height is traded for a
    // doubling of the width. For 512 x 64 at level 0 with a and b 0, (8, 7) becomes (9, 6), later
    // clamped to (8, 6): two blocks of 256 x 64.
    while (h > 3 && height <= (1 << (h - 1))) {
        --h;
        ++w;
    }
    while (w > 4 && width <= (1 << (w - 1))) {
        --w;
        ++h;
    }
    // The width loop may have raised h again, so the surplus is dropped here without going back to
    // w. A 64 x 64 image at level 0 arrives with (6, 9) and ends with (6, 6).
    while (h > 3 && height <= (1 << (h - 1))) {
        --h;
    }
    w = std::clamp(w, 4, 8);
    h = std::clamp(h, 3, 7);
    header[8] = static_cast<uint8_t>(w);
    header[9] = static_cast<uint8_t>(h);
    SetBlocks(width, height, w, h);
}

bool CCpiDecoder::Decode(uint8_t* palette, uint8_t* image, const uint8_t* blob, int32_t size,
                         int32_t mode)
{
    // Cleared first, so a refused blob does not leave the name of an earlier image.
    m_name[0] = '\0';
    // The size test must come first, because CheckHeader reads without knowing the length.
    if (size < kHeaderBytes || !CheckHeader(nullptr, blob)) {
        DebugPrint("CCPI: no header\n");
        return false;
    }
    const int16_t version = HeaderWord(blob, 4);
    const int32_t count = HeaderWord(blob, 6);
    const int32_t width = HeaderWord(blob, 10);
    const int32_t height = HeaderWord(blob, 12);
    if (version != 6 && version != 7) {
        DebugPrint("CCPI: version %d refused\n", version);
        return false;
    }
    if (count < 0 || count > 256 || width <= 0 || height <= 0 || blob[8] > 15 || blob[9] > 15) {
        DebugPrint("CCPI: header refused (count %d, %d x %d, exponents %u, %u)\n", count, width,
                   height, blob[8], blob[9]);
        return false;
    }
    // Swizzled output consists of whole 16 x 8 tiles.
    if (mode == 1 && (width % 16 != 0 || height % 8 != 0)) {
        DebugPrint("CCPI: %d x %d cannot be swizzled\n", width, height);
        return false;
    }
    SetBlocks(width, height, blob[8], blob[9]);
    int32_t at = kHeaderBytes;
    if ((blob[15] & kFlagName) != 0) {
        const auto* end = static_cast<const uint8_t*>(std::memchr(blob + at, 0, size - at));
        // The terminator must fit as well, so the longest name has kNameBytes - 1 characters.
        if (end == nullptr || end - (blob + at) >= kNameBytes) {
            DebugPrint("CCPI: palette name unended or too long\n");
            return false;
        }
        std::memcpy(m_name, blob + at, static_cast<size_t>(end - (blob + at)) + 1);
        at = static_cast<int32_t>(end - blob) + 1;
    }
    if (size - at < count * 4) {
        DebugPrint("CCPI: palette cut short\n");
        return false;
    }
    std::memcpy(palette, blob + at, static_cast<size_t>(count) * 4);
    at += count * 4;

    uint8_t quads[kMaxQuads * 4];
    for (int32_t block = 0; block < m_blocks; ++block) {
        const int32_t x0 = (block % m_blocksAcross) * m_blockWidth;
        const int32_t y0 = (block / m_blocksAcross) * m_blockHeight;
        const int32_t x1 = std::min(x0 + m_blockWidth, width);
        const int32_t y1 = std::min(y0 + m_blockHeight, height);
        if (at >= size) {
            DebugPrint("CCPI: block %d cut short\n", block);
            return false;
        }
        const int32_t stored = blob[at++];
        if (size - at < stored * 4) {
            DebugPrint("CCPI: dictionary of block %d cut short\n", block);
            return false;
        }
        std::memcpy(quads, blob + at, static_cast<size_t>(stored) * 4);
        at += stored * 4;
        const int32_t quadCount = version == 7 ? ExtendDictionary(quads, stored) : stored;

        // Odd sides round up: a block of 5 x 3 pixels has 3 x 2 = 6 cells.
        const int32_t cellsAcross = (x1 - x0 + 1) / 2;
        const int32_t cells = cellsAcross * ((y1 - y0 + 1) / 2);
        int32_t cell = 0;
        // Reset for each block, so a run cannot repeat a quad of the block before.
        int32_t previous = -1;
        while (cell < cells) {
            if (at >= size) {
                DebugPrint("CCPI: codes of block %d cut short\n", block);
                return false;
            }
            int32_t code = blob[at++];
            int32_t repeat = 1;
            // 255 marks a run and is never a quad number, so 254 is the highest code that can name
            // a quad.
            if (code == 255) {
                if (previous < 0 || at >= size) {
                    DebugPrint("CCPI: run without a code in block %d\n", block);
                    return false;
                }
                // The count comes on top of the quad already placed: the bytes 7, 255, 3 give quad
                // 7 four times.
                repeat = blob[at++];
                code = previous;
                // A second run straight after this one is refused; a plain code must come between.
                previous = -1;
                // Tested before writing, since the fill loop below does not check against `cells`.
                if (repeat > cells - cell) {
                    DebugPrint("CCPI: run leaves block %d\n", block);
                    return false;
                }
            } else if (code >= quadCount) {
                DebugPrint("CCPI: code %d beyond the %d quads of block %d\n", code, quadCount,
                           block);
                return false;
            } else {
                previous = code;
            }
            const uint8_t* quad = quads + code * 4;
            for (int32_t r = 0; r < repeat; ++r, ++cell) {
                const int32_t x = x0 + (cell % cellsAcross) * 2;
                const int32_t y = y0 + (cell / cellsAcross) * 2;
                if (mode == 1) {
                    image[SwizzledAt(x, y, width)] = quad[0];
                    image[SwizzledAt(x + 1, y, width)] = quad[1];
                    image[SwizzledAt(x, y + 1, width)] = quad[2];
                    image[SwizzledAt(x + 1, y + 1, width)] = quad[3];
                    continue;
                }
                uint8_t* row = image + static_cast<size_t>(y) * width;
                row[x] = quad[0];
                // On an odd edge the last cell hangs over, and the quad's outer column or row is
                // dropped instead of spilling into the next pixels.
                if (x + 1 < x1) {
                    row[x + 1] = quad[1];
                }
                if (y + 1 < y1) {
                    row[width + x] = quad[2];
                    if (x + 1 < x1) {
                        row[width + x + 1] = quad[3];
                    }
                }
            }
        }
    }
    return true;
}
