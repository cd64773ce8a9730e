/*
 * Keeps the paletted form of a texture beside its finished picture and repaints the picture when
 * palette or indices change. KeepIndexImage stores linear indices and a palette in the slot,
 * GetIndexImage and PutIndexImage lend the indices out and take them back, and ApplyPalette paints
 * the texels from both. A slot marked as swizzled lends a converted copy, which takes effect only
 * through PutIndexImage. Unswizzle and HalveImage serve the loaders, and the last group passes
 * pixel transfers on to the texture object.
 */
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "graphics/ctexmgr.h"
#include "graphics/texture_work.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// The 16-byte pieces of a swizzled image in their order, as (row, byte
// column) of the linear image.
template <class F> void ForEachSwizzledPiece(int32_t rowBytes, int32_t height, F&& piece)
{
    // Blocks run left to right and then down, each giving its 8 rows before the next begins. With
    // 32-byte rows the second piece is row 1, column 0 and the ninth is row 0, column 16. Sizes
    // that are not multiples of 16 bytes and 8 rows would yield pieces outside the image.
    for (int32_t r0 = 0; r0 < height; r0 += 8) {
        for (int32_t c0 = 0; c0 < rowBytes; c0 += 16) {
            for (int32_t r = r0; r < r0 + 8; ++r) {
                piece(r, c0);
            }
        }
    }
}

void Swizzle(const uint8_t* linear, uint8_t* out, int32_t rowBytes, int32_t height)
{
    ForEachSwizzledPiece(rowBytes, height, [&](int32_t row, int32_t column) {
        std::memcpy(out, linear + static_cast<size_t>(row) * rowBytes + column, 16);
        out += 16;
    });
}

// Whether an 8-bit image of the texture's size is whole blocks of the
// handheld layout (16 bytes x 8 rows); logged when not. A version-1006 image
// of another size carries the swizzled mark all the same.
bool FitsSwizzleBlocks(const CDxTexture& texture, const char* name)
{
    if (texture.m_imageWidth % 16 == 0 && texture.m_imageHeight % 8 == 0) {
        return true;
    }
    DebugPrint("Texture \"%s\": a %d x %d index image has no swizzled layout\n", name,
               texture.m_imageWidth, texture.m_imageHeight);
    return false;
}

// Returns a new CPU::New block that the caller owns, or null when there is no room. The format
// must take exactly one string, the name that goes into the block's tag.
uint8_t* CopyBlock(const void* from, int32_t bytes, const char* format, const char* name)
{
    char tag[CPU::kTagLength];
    std::snprintf(tag, sizeof(tag), format, name);
    auto* block = static_cast<uint8_t*>(CPU::New(bytes, tag));
    if (block != nullptr) {
        std::memcpy(block, from, static_cast<size_t>(bytes));
    }
    return block;
}

} // namespace

// The inverse of Swizzle, for any texel size, since it counts in bytes: 32 texels of 16 bits make
// 64-byte rows, or 4 pieces side by side. The buffers must not overlap, and the size must be whole
// blocks, which LoadItp and PutIndexImage check beforehand.
int Unswizzle(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height,
              int32_t bits)
{
    const int32_t rowBytes = width * bits / 8;
    ForEachSwizzledPiece(rowBytes, height, [&](int32_t row, int32_t column) {
        std::memcpy(destination + static_cast<size_t>(row) * rowBytes + column, source, 16);
        source += 16;
    });
    return 1;
}

// Averages each 2 x 2 square per channel and packs the result at the start of the plane, with rows
// of width / 2 texels. Fractions are dropped: 10, 11, 12 and 14 add up to 47 and give 11. An odd
// last row or column is ignored.
int CTexMgr::HalveImage(uint8_t* plane, int32_t width, int32_t height)
{
    if (plane == nullptr) {
        return 0;
    }
    const int32_t w = width / 2;
    const int32_t h = height / 2;
    // A side of 1 would halve to nothing, so the plane is left as it is and the call counts as a
    // success.
    if (w <= 0 || h <= 0) {
        return 1;
    }
    TextureWork work;
    uint8_t* half = work.Take(nullptr, 0, w * h * 3, "a");
    if (half == nullptr) {
        return 0;
    }
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                auto at = [&](int32_t px, int32_t py) {
                    return plane[(static_cast<size_t>(py) * width + px) * 3 + c];
                };
                const int32_t sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) +
                                    at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                half[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<uint8_t>(sum >> 2);
            }
        }
    }
    std::memcpy(plane, half, static_cast<size_t>(w) * h * 3);
    return 1;
}

// Copies 256 entries whatever count says, so palette must hold 1024 bytes, and indices must be
// linear. The slot's name has to be set already. After false one of the two blocks may be in
// place, so the callers give up the slot.
bool CTexMgr::KeepIndexImage(int32_t slot, const uint8_t* palette, int32_t count,
                             const uint8_t* indices, int32_t width, int32_t height)
{
    CDxTexture& texture = m_tex[slot];
    texture.m_pal = CopyBlock(palette, 256 * 4, "t%s_pal", m_name[slot]);
    texture.m_idx8 = CopyBlock(indices, width * height, "t%s_idx8", m_name[slot]);
    texture.m_palCount = static_cast<uint32_t>(count);
    if (texture.m_pal == nullptr || texture.m_idx8 == nullptr) {
        DebugPrint("Texture \"%s\": no room for its index image\n", m_name[slot]);
        return false;
    }
    return true;
}

// An unmarked slot lends its own buffer, which must not be freed and where edits land at once. A
// marked slot lends a swizzled copy that PutIndexImage converts back and deletes. Null means no
// index image, a size without a swizzled layout or no memory for the copy.
uint8_t* CTexMgr::GetIndexImage(int32_t slot)
{
    if (!InRange(slot) || m_tex[slot].m_pal == nullptr || m_tex[slot].m_idx8 == nullptr) {
        return nullptr;
    }
    const CDxTexture& texture = m_tex[slot];
    if (texture.m_mark == 0) {
        return texture.m_idx8;
    }
    if (!FitsSwizzleBlocks(texture, m_name[slot])) {
        return nullptr;
    }
    const int32_t bytes = texture.m_imageWidth * texture.m_imageHeight;
    auto* image = static_cast<uint8_t*>(CPU::New(bytes, "lock256"));
    if (image != nullptr) {
        Swizzle(texture.m_idx8, image, texture.m_imageWidth, texture.m_imageHeight);
    }
    return image;
}

int CTexMgr::PutIndexImage(int32_t slot, uint8_t* image)
{
    if (!InRange(slot) || m_tex[slot].m_idx8 == nullptr) {
        return 0;
    }
    CDxTexture& texture = m_tex[slot];
    // The slot's own buffer needs no conversion and must not be deleted. For an unmarked slot the
    // argument is not used, since edits were made in m_idx8 itself.
    if (texture.m_mark != 0 && image != nullptr && image != texture.m_idx8) {
        if (!FitsSwizzleBlocks(texture, m_name[slot])) {
            return 0;
        }
        Unswizzle(image, texture.m_idx8, texture.m_imageWidth, texture.m_imageHeight, 8);
        CPU::Del(image);
    }
    uint8_t entries[256 * 4] = {};
    int32_t count = 0;
    // The picture holds colours, not indices, so changed indices show only once the slot's palette
    // has been applied again.
    GetPalette(slot, entries, &count);
    return SetPalette(slot, entries, count);
}

int CTexMgr::SetPalette(int32_t slot, const void* entries, int32_t count)
{
    return ApplyPalette(slot, entries, count);
}

int CTexMgr::SetPaletteByName(const char* name, const void* entries, int32_t count)
{
    int result = 0;
    // The search goes on after a match, so every slot of that name gets the palette, and the
    // result is 1 if at least one took it.
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (name != nullptr && m_name[slot][0] != '\0' && strcasecmp(m_name[slot], name) == 0) {
            result |= SetPalette(slot, entries, count);
        }
    }
    return result;
}

// Repaints the whole picture from the kept indices and then stores the palette. The caller's array
// must hold count entries, of which no more than 256 are read.
int CTexMgr::ApplyPalette(int32_t slot, const void* entries, int32_t count)
{
    if (!InRange(slot) || entries == nullptr || m_tex[slot].m_pal == nullptr ||
        m_tex[slot].m_idx8 == nullptr) {
        return 0;
    }
    CDxTexture& texture = m_tex[slot];
    // Every index reaches an entry: past the given ones they read as 0.
    uint8_t table[256 * 4] = {};
    const int32_t given = count < 0 ? 0 : count > 256 ? 256 : count;
    std::memcpy(table, entries, static_cast<size_t>(given) * 4);
    const uint8_t format = texture.m_format;
    const int32_t width = texture.m_imageWidth;
    const int32_t height = texture.m_imageHeight;
    const uint8_t* indices = texture.m_idx8;
    const int written = texture.WritePicture([&](uint8_t* texels, int32_t pitch) {
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = texels + static_cast<size_t>(y) * pitch;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* e = table + indices[static_cast<size_t>(y) * width + x] * 4;
                uint32_t value32 = 0;
                uint16_t value16 = 0;
                switch (format) {
                case CDxTexture::kFormat8888:
                case CDxTexture::kFormatX888:
                    value32 = static_cast<uint32_t>(format == CDxTexture::kFormat8888 ? e[3] : 255)
                                  << 24 |
                              static_cast<uint32_t>(e[0]) << 16 |
                              static_cast<uint32_t>(e[1]) << 8 | e[2];
                    // Copied with memcpy, so the texel address needs no particular alignment.
                    std::memcpy(row + x * 4, &value32, 4);
                    break;
                case CDxTexture::kFormat565:
                    // The low bits of each channel are dropped: the entry 255, 128, 8 becomes
                    // 0xFC01.
                    value16 = static_cast<uint16_t>((e[0] >> 3) << 11 | (e[1] >> 2) << 5 |
                                                    e[2] >> 3);
                    std::memcpy(row + x * 2, &value16, 2);
                    break;
                case CDxTexture::kFormat4444:
                    // Alpha takes the top four bits: the entry 0x12, 0x34, 0x56 with alpha 0xF0
                    // becomes 0xF135.
                    value16 = static_cast<uint16_t>((e[3] >> 4) << 12 | (e[0] >> 4) << 8 |
                                                    (e[1] >> 4) << 4 | e[2] >> 4);
                    std::memcpy(row + x * 2, &value16, 2);
                    break;
                default:
                    return;
                }
            }
        }
    });
    // The palette is stored only after the write went through, so a refused write leaves the old
    // one in place.
    if (written == 0) {
        return 0;
    }
    // The stored palette does not grow past m_palCount: with 256 entries given and m_palCount 16,
    // all 256 are used for painting but 16 are stored. With fewer given, the later stored entries
    // stay as they were.
    const int32_t kept = given < static_cast<int32_t>(texture.m_palCount)
                             ? given
                             : static_cast<int32_t>(texture.m_palCount);
    std::memcpy(texture.m_pal, table, static_cast<size_t>(kept) * 4);
    return 1;
}

// Builds a paletted texture from memory in the first free slot. Unlike Load, it refuses a name
// already in use instead of sharing it. The caller supplies 256 entries of four bytes and width x
// height linear indices; swizzled only sets the mark that GetIndexImage obeys.
int32_t CTexMgr::CreateIndexedTexture(const char* name, int32_t width, int32_t height,
                                      const uint8_t* indices, const void* entries,
                                      uint8_t swizzled)
{
    if (name == nullptr || name[0] == '\0' || indices == nullptr || entries == nullptr ||
        std::strlen(name) >= static_cast<size_t>(kNameBytes) || FindSlot(name) >= 0) {
        return -1;
    }
    const int32_t slot = FirstFreeSlot();
    if (slot < 0 || width <= 0 || height <= 0 || width > CDxTexture::kMaxImageSide ||
        height > CDxTexture::kMaxImageSide) {
        return -1;
    }
    const auto* palette = static_cast<const uint8_t*>(entries);
    const int32_t n = width * height;
    TextureWork colourWork;
    TextureWork alphaWork;
    uint8_t* colour = nullptr;
    uint8_t* alpha = nullptr;
    if (!TakePlanes(colourWork, alphaWork, n, &colour, &alpha)) {
        return -1;
    }
    bool translucent = false;
    DecodeIndexedTexels(indices, n, palette, colour, alpha, &translucent);
    // Called directly and not through CreateSlotTexture, so m_halfsize has no effect here.
    if (m_tex[slot].CreateByKind(width, height, colour, translucent ? alpha : nullptr, 0) == 0) {
        m_tex[slot].Release();
        return -1;
    }
    SetName(slot, name);
    if (!KeepIndexImage(slot, palette, 256, indices, width, height)) {
        // The name is set by now, so the slot as a whole is given up and not just its texture as
        // above.
        FreeSlot(slot);
        return -1;
    }
    m_tex[slot].m_palette = -1;
    m_tex[slot].m_mark = swizzled;
    m_refcount[slot] = 1;
    m_loadlevel[slot] = 0;
    return slot;
}

// --- Forwarders to the texture object ------------------------------------------------------

int CTexMgr::WritePixels(int32_t slot, int32_t, int32_t, int32_t, int32_t firstRow,
                         int32_t width, int32_t endRow, int32_t sourcePitch,
                         const uint8_t* pixels)
{
    // The unnamed parameters are ignored and zeros are passed in their place, so rows always start
    // at column 0.
    CDxTexture* texture = GetTexture(slot);
    return texture == nullptr ? -1
                              : texture->UploadRows16(0, 0, 0, firstRow, width, endRow,
                                                      sourcePitch, pixels);
}

int CTexMgr::WriteMovieFrame(int32_t slot, int32_t, int32_t, int32_t, int32_t firstRow, int32_t,
                             int32_t endRow, int32_t rowBytes, const uint8_t* pixels)
{
    CDxTexture* texture = GetTexture(slot);
    return texture == nullptr ? -1
                              : texture->UploadPacked565(0, 0, 0, firstRow, 0, endRow, rowBytes,
                                                         pixels);
}

int CTexMgr::WriteIndexedPixels(int32_t slot, int32_t, int32_t, int32_t firstColumn,
                                int32_t firstRow, int32_t endColumn, int32_t endRow,
                                int32_t sourcePitch, const uint8_t* indices,
                                const uint16_t* palette)
{
    CDxTexture* texture = GetTexture(slot);
    return texture == nullptr ? -1
                              : texture->UploadIndexed(0, 0, firstColumn, firstRow, endColumn,
                                                       endRow, sourcePitch, indices, palette);
}

int CTexMgr::BeginRenderTarget(int32_t slot)
{
    CDxTexture* texture = GetTexture(slot);
    return texture == nullptr ? -1 : texture->BeginRenderTarget();
}

int CTexMgr::ReadPixels256(int32_t slot, uint8_t* colour)
{
    CDxTexture* texture = GetTexture(slot);
    // A slot without a texture gives 0 here, while the other forwarders of this group give -1.
    return texture == nullptr ? 0 : texture->ReadBack(colour);
}
