/*
 * Writes a paletted picture, or its palette alone, as the texture bytes that tests feed to
 * readers. The picture writers work from the same two arrays, four bytes per colour and one index
 * per pixel, and differ in how they order, reduce and pack them. WriteItp ties the helpers
 * together: by version it turns indices into 16-bit colours, reorders texels into tiles, codes
 * them in blocks or wraps the blob of WriteCcpi.
 */
#include "support/texture_writer.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "graphics/ccpidecoder.h"
#include "support/cclm_builder.h"
#include "support/lz_writer.h"

namespace {

void Put32(std::string& out, int32_t value)
{
    const size_t at = out.size();
    out.resize(at + 4);
    PutLE32(out, at, static_cast<uint32_t>(value));
}

void PutBytes(std::string& out, const void* data, size_t size)
{
    out.append(static_cast<const char*>(data), size);
}

// The packed length goes first, so a reader knows where the stream ends.
void PutPacked(std::string& out, const std::vector<uint8_t>& bytes)
{
    const std::vector<uint8_t> stream = LZPackBytes(bytes);
    Put32(out, static_cast<int32_t>(stream.size()));
    PutBytes(out, stream.data(), stream.size());
}

void Put16(std::vector<uint8_t>& out, int32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

} // namespace

// Indices form cells of 2 x 2 pixels that step by 1 to the right and by 3 downwards, wrapping at
// `colours`: with 8 colours, pixel (4, 6) gets (2 + 9) % 8 = 3. `colours` has to be from 1 to 256,
// as it is the divisor and the palette has 256 entries.
TexturePicture MakeTexturePicture(int32_t width, int32_t height, int32_t colours,
                                  bool transparent)
{
    TexturePicture picture;
    picture.width = width;
    picture.height = height;
    for (int32_t i = 0; i < colours; ++i) {
        uint8_t* e = &picture.palette[i * 4];
        // The casts wrap at 256, so entry 7 is 32, 87, 8. The steps are multiples of 8, which
        // makes the three colour bytes repeat after 32 entries.
        e[0] = static_cast<uint8_t>(i * 40 + 8);
        e[1] = static_cast<uint8_t>(255 - i * 24);
        e[2] = static_cast<uint8_t>(i * 72 + 16);
        e[3] = transparent && i == 0 ? 0 : 255;
    }
    picture.indices.resize(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            picture.indices[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>((x / 2 + (y / 2) * 3) % colours);
        }
    }
    return picture;
}

// Puts out tiles of 16 bytes by 8 rows, left to right and then down. With rows of 32 bytes, byte
// 16 of row 0 lands at 128 and byte 0 of row 8 at 256. Whole tiles are copied, so rowBytes has to
// be a multiple of 16 and height a multiple of 8; 16-bit texels pass twice their width.
std::vector<uint8_t> SwizzleBytes(const std::vector<uint8_t>& linear, int32_t rowBytes,
                                  int32_t height)
{
    std::vector<uint8_t> out;
    for (int32_t r0 = 0; r0 < height; r0 += 8) {
        for (int32_t c0 = 0; c0 < rowBytes; c0 += 16) {
            for (int32_t r = r0; r < r0 + 8; ++r) {
                const uint8_t* from = &linear[static_cast<size_t>(r) * rowBytes + c0];
                out.insert(out.end(), from, from + 16);
            }
        }
    }
    return out;
}

// Keeps the top five bits of each colour, e[0] lowest, and one bit of alpha on top: 8, 255, 16
// with alpha 255 gives 0x8BE1.
uint16_t Texel16(const uint8_t* e)
{
    return static_cast<uint16_t>((e[3] >= 128 ? 0x8000 : 0) | (e[2] >> 3) << 10 |
                                 (e[1] >> 3) << 5 | e[0] >> 3);
}

// Codes each run of 128 swizzled indices, a tile of 16 x 8 pixels, against its own list of the
// indices it uses, in order of first appearance. The output is one nibble per block for the list
// sizes, the lists, a mode byte and then the blocks' codes. A nibble reaches 15 and stands for
// size minus one, so a block may use at most 16 different indices.
std::vector<uint8_t> EncodeIndexBlocks(const std::vector<uint8_t>& swizzled, int32_t width,
                                       int32_t height, const uint8_t* palette, bool runs)
{
    // The first entry with alpha 0 counts as the transparent one; index 0 stands in when there is
    // none.
    uint8_t transparent = 0;
    for (int32_t i = 0; i < 256; ++i) {
        if (palette[i * 4 + 3] == 0) {
            transparent = static_cast<uint8_t>(i);
            break;
        }
    }
    const int32_t blocks = width * height / 128;
    std::vector<std::vector<uint8_t>> subs(static_cast<size_t>(blocks));
    for (int32_t b = 0; b < blocks; ++b) {
        for (int32_t i = 0; i < 128; ++i) {
            const uint8_t t = swizzled[static_cast<size_t>(b) * 128 + i];
            if (std::find(subs[b].begin(), subs[b].end(), t) == subs[b].end()) {
                subs[b].push_back(t);
            }
        }
        // Nibble 0 marks an empty block, for which no codes follow, so a list of one can't be told
        // from it. A block of one other index therefore lists it twice and gets nibble 1; codeOf
        // finds the first copy, so its codes are all 0.
        if (subs[b].size() == 1 && subs[b][0] == transparent) {
            subs[b].clear();
        } else if (subs[b].size() == 1) {
            subs[b].push_back(subs[b][0]);
        }
    }
    std::vector<uint8_t> out(static_cast<size_t>(std::max(1, (blocks + 1) / 2)), 0);
    for (int32_t b = 0; b < blocks; ++b) {
        const int32_t v = subs[b].empty() ? 0 : static_cast<int32_t>(subs[b].size()) - 1;
        // The even block takes the high nibble: list sizes 4 and 2 give 0x31.
        out[b / 2] |= static_cast<uint8_t>(b % 2 == 0 ? v << 4 : v);
    }
    for (const auto& sub : subs) {
        out.insert(out.end(), sub.begin(), sub.end());
    }
    out.push_back(runs ? 2 : 1);
    for (int32_t b = 0; b < blocks; ++b) {
        if (subs[b].empty()) {
            continue;
        }
        auto codeOf = [&](uint8_t t) {
            return static_cast<uint8_t>(std::find(subs[b].begin(), subs[b].end(), t) -
                                        subs[b].begin());
        };
        const uint8_t* texels = &swizzled[static_cast<size_t>(b) * 128];
        if (!runs) {
            for (int32_t i = 0; i < 128; ++i) {
                out.push_back(codeOf(texels[i]));
            }
            continue;
        }
        out.push_back(1);
        // Lists of k = 0..15: skip, fill pairs over the block; the
        // alternation carries over from list to list, so each list ends
        // after a fill.
        for (int32_t k = 0; k < 16; ++k) {
            int32_t position = 0;
            // If texels 0 to 3 have code 0, 4 to 9 code 1 and the rest code 0, list 0 is 0, 4, 6,
            // 118, 255 and list 1 is 4, 6, 255. Skips and fills stay within 128, so 255 is free to
            // end a list. A code beyond the block's list leaves just that end mark, which keeps
            // the number of lists at 16.
            while (k < static_cast<int32_t>(subs[b].size())) {
                int32_t start = position;
                while (start < 128 && codeOf(texels[start]) != k) {
                    ++start;
                }
                if (start == 128) {
                    break;
                }
                int32_t end = start;
                while (end < 128 && codeOf(texels[end]) == k) {
                    ++end;
                }
                out.push_back(static_cast<uint8_t>(start - position));
                out.push_back(static_cast<uint8_t>(end - start));
                position = end;
            }
            out.push_back(255);
        }
    }
    return out;
}

// Writes a 16-byte header, an optional zero-ended name, the palette and then the blocks, each a
// dictionary of 2 x 2 pixel quads followed by codes into it. The result is empty when a block
// needs more than 255 different quads.
std::vector<uint8_t> WriteCcpi(const TexturePicture& picture, int32_t version, int32_t level,
                               const std::string& paletteName)
{
    int32_t count = 0;
    for (int32_t i = 0; i < 256; ++i) {
        if (std::count(picture.indices.begin(), picture.indices.end(), i) > 0) {
            // The palette is cut after the highest index in use, not packed down: indices 0 and 5
            // alone still give 6 entries.
            count = i + 1;
        }
    }
    std::vector<uint8_t> blob = {'C', 'C', 'P', 'I'};
    Put16(blob, version);
    Put16(blob, count);
    blob.push_back(0);
    blob.push_back(0);
    Put16(blob, picture.width);
    Put16(blob, picture.height);
    blob.push_back(static_cast<uint8_t>(level));
    blob.push_back(paletteName.empty() ? 0 : CCpiDecoder::kFlagName);
    CCpiDecoder chooser;
    // The decoder's own class picks the block size from the header just written, so both sides cut
    // the picture alike. The header fields have to be in place before this call.
    chooser.ChooseBlockSize(blob.data(), 0, 0);
    blob.insert(blob.end(), paletteName.begin(), paletteName.end());
    if (!paletteName.empty()) {
        blob.push_back(0);
    }
    blob.insert(blob.end(), picture.palette.begin(), picture.palette.begin() + count * 4);
    const int32_t bw = chooser.m_blockWidth;
    const int32_t bh = chooser.m_blockHeight;
    auto texel = [&](int32_t x, int32_t y, int32_t x1, int32_t y1) -> uint8_t {
        // Pixels beyond the block or picture edge count as index 0, so an odd width or height
        // still yields whole quads.
        return x < x1 && y < y1 ? picture.indices[static_cast<size_t>(y) * picture.width + x] : 0;
    };
    for (int32_t by = 0; by < chooser.m_blocksDown; ++by) {
        for (int32_t bx = 0; bx < chooser.m_blocksAcross; ++bx) {
            const int32_t x0 = bx * bw;
            const int32_t y0 = by * bh;
            const int32_t x1 = std::min(x0 + bw, picture.width);
            const int32_t y1 = std::min(y0 + bh, picture.height);
            std::vector<uint32_t> dictionary;
            std::vector<uint8_t> codes;
            int32_t last = -1;
            int32_t run = 0;
            auto flush = [&] {
                if (run > 0) {
                    codes.push_back(255);
                    codes.push_back(static_cast<uint8_t>(run));
                    run = 0;
                }
            };
            for (int32_t y = y0; y < y1; y += 2) {
                for (int32_t x = x0; x < x1; x += 2) {
                    // The top left pixel is the low byte: 1, 2 over 3, 4 makes 0x04030201, which
                    // is written below as 1, 2, 3, 4.
                    const uint32_t quad = texel(x, y, x1, y1) | texel(x + 1, y, x1, y1) << 8 |
                                          texel(x, y + 1, x1, y1) << 16 |
                                          static_cast<uint32_t>(texel(x + 1, y + 1, x1, y1))
                                              << 24;
                    auto found = std::find(dictionary.begin(), dictionary.end(), quad);
                    const int32_t code = static_cast<int32_t>(found - dictionary.begin());
                    if (found == dictionary.end()) {
                        // Codes end at 254 because 255 introduces a run.
                        if (dictionary.size() == 255) {
                            return {};
                        }
                        dictionary.push_back(quad);
                    }
                    // A run counts the repeats after the first code, so six equal quads become the
                    // code, 255, 5. Its length is one byte; a repeat beyond 255 closes the run and
                    // writes the code again.
                    if (code == last && run < 255) {
                        ++run;
                        continue;
                    }
                    flush();
                    codes.push_back(static_cast<uint8_t>(code));
                    last = code;
                }
            }
            // The last run is still open here and would be lost if the codes were copied first.
            // They are gathered aside because the dictionary, known only after the scan, goes
            // before them.
            flush();
            blob.push_back(static_cast<uint8_t>(dictionary.size()));
            for (uint32_t quad : dictionary) {
                for (int k = 0; k < 4; ++k) {
                    blob.push_back(static_cast<uint8_t>(quad >> (8 * k)));
                }
            }
            blob.insert(blob.end(), codes.begin(), codes.end());
        }
    }
    return blob;
}

// Version 1006 holds a CCPI blob. Of the others, 1005 and the even versions hold 8-bit indices and
// the rest 16-bit colours, which ignore `paletteName`. With a name, the index versions write it in
// place of palette entries.
std::string WriteItp(int32_t version, const TexturePicture& picture,
                     const std::string& paletteName, int32_t ccpiVersion, bool packedCcpi)
{
    std::string out;
    Put32(out, version);
    const int32_t n = picture.width * picture.height;
    if (version == 1006) {
        std::vector<uint8_t> blob = WriteCcpi(picture, ccpiVersion, 3, paletteName);
        if (packedCcpi) {
            // Byte 15 holds the header's flags. The header itself stays unpacked, so the flag can
            // be read before the body, and the size written next is that of the blob before
            // packing.
            blob[15] |= CCpiDecoder::kFlagPacked;
        }
        Put32(out, static_cast<int32_t>(blob.size()));
        PutBytes(out, blob.data(), 16);
        const std::vector<uint8_t> body(blob.begin() + 16, blob.end());
        if (packedCcpi) {
            PutPacked(out, body);
        } else {
            PutBytes(out, body.data(), body.size());
        }
        return out;
    }
    const bool eightBit = version == 1005 || version % 2 == 0;
    const bool swizzled = version >= 1003;
    if (eightBit && !paletteName.empty()) {
        Put32(out, 0);
        // The length includes the closing zero: "abc" counts 4.
        Put32(out, static_cast<int32_t>(paletteName.size()) + 1);
        PutBytes(out, paletteName.c_str(), paletteName.size() + 1);
    }
    Put32(out, picture.width);
    Put32(out, picture.height);
    if (!eightBit) {
        std::vector<uint8_t> texels;
        for (int32_t i = 0; i < n; ++i) {
            Put16(texels, Texel16(&picture.palette[picture.indices[i] * 4]));
        }
        if (swizzled) {
            texels = SwizzleBytes(texels, picture.width * 2, picture.height);
        }
        if (version == 999) {
            PutBytes(out, texels.data(), texels.size());
        } else {
            PutPacked(out, texels);
        }
        return out;
    }
    const bool named = !paletteName.empty();
    if (version == 1000 && !named) {
        PutBytes(out, picture.palette.data(), 1024);
    } else if (version == 1002 && !named) {
        PutPacked(out, picture.palette);
    } else if (version >= 1004) {
        // These versions put an entry count before the palette, and 0 tells that no entries
        // follow.
        const int32_t count = named ? 0 : 256;
        Put32(out, count);
        if (count > 0) {
            std::vector<uint8_t> entries = picture.palette;
            if (version == 1005) {
                // Entries become 32-bit differences from the one before, with entry 0 left whole,
                // so a running sum restores them. Borrows cross the colour bytes and wrap: 5 after
                // 8 is 0xFFFFFFFD. The entry before is read from the untouched palette.
                for (int32_t i = count - 1; i >= 1; --i) {
                    uint32_t value = 0;
                    uint32_t before = 0;
                    std::memcpy(&value, &entries[i * 4], 4);
                    std::memcpy(&before, &picture.palette[(i - 1) * 4], 4);
                    value -= before;
                    std::memcpy(&entries[i * 4], &value, 4);
                }
            }
            PutPacked(out, entries);
        }
    }
    std::vector<uint8_t> texels = picture.indices;
    if (swizzled) {
        // This has to come before the block coding, which takes 128 bytes in a row as one tile.
        texels = SwizzleBytes(texels, picture.width, picture.height);
    }
    if (version == 1005) {
        const std::vector<uint8_t> coded =
            EncodeIndexBlocks(texels, picture.width, picture.height, picture.palette.data(), true);
        // Two lengths go out: the coded size here, then the packed size from PutPacked.
        Put32(out, static_cast<int32_t>(coded.size()));
        PutPacked(out, coded);
    } else if (version == 1000) {
        PutBytes(out, texels.data(), texels.size());
    } else {
        PutPacked(out, texels);
    }
    return out;
}

// The four forms tested below add strings with a length in front; among other forms, any but 0 has
// alpha. Colours are written with e[2] first, and alpha follows as a plane of its own with three
// equal bytes per pixel: two pixels give 6 colour bytes, then 6 of alpha.
std::string WriteIti(int32_t form, const TexturePicture& picture)
{
    std::string out;
    Put32(out, form);
    Put32(out, picture.width);
    Put32(out, picture.height);
    const bool newForm = form == 666 || form == 667 || form == 888 || form == 889;
    const bool withAlpha = newForm ? form == 667 || form == 889 : form != 0;
    if (newForm) {
        Put32(out, 3);
        out += "abc";
        if (withAlpha) {
            Put32(out, 1);
            out += "d";
        }
    }
    const int32_t n = picture.width * picture.height;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = &picture.palette[picture.indices[i] * 4];
        out += static_cast<char>(e[2]);
        out += static_cast<char>(e[1]);
        out += static_cast<char>(e[0]);
    }
    for (int32_t i = 0; withAlpha && i < n; ++i) {
        out.append(3, static_cast<char>(picture.palette[picture.indices[i] * 4 + 3]));
    }
    return out;
}

// Swaps the first and third byte of each entry: 8, 255, 16, 255 goes out as 16, 255, 8, 255.
// `entries` has to hold count * 4 bytes.
std::string WriteIro(const uint8_t* entries, int32_t count)
{
    std::string out;
    Put32(out, count);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* e = entries + i * 4;
        out += static_cast<char>(e[2]);
        out += static_cast<char>(e[1]);
        out += static_cast<char>(e[0]);
        out += static_cast<char>(e[3]);
    }
    return out;
}

// Expands the indices to RGBA and lets libpng encode them; an empty string means that it failed.
std::string WritePng(const TexturePicture& picture)
{
    std::vector<uint8_t> rgba;
    for (uint8_t index : picture.indices) {
        rgba.insert(rgba.end(), &picture.palette[index * 4], &picture.palette[index * 4] + 4);
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, this call just works out the size that the second one needs.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) == 0) {
        return {};
    }
    std::string out(size, '\0');
    if (png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr) == 0) {
        return {};
    }
    // The second call sets `size` to the bytes written, so any surplus is cut off.
    out.resize(size);
    return out;
}
