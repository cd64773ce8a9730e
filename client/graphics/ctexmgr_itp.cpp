/*
 * Reads paletted and 16-bit texture images from an open file into a slot. LoadItp reads the
 * version and hands 1006 to LoadCcpi; for the others it takes size, palette and texels in file
 * order, undoes the swizzled layout, expands the texels to colour and alpha planes and creates the
 * slot's texture from them. Paletted images also leave their palette and indices in the slot so
 * that they can be recoloured later. A refusal returns -1 and leaves clearing the slot to the
 * caller.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/ccpidecoder.h"
#include "graphics/ctexmgr.h"
#include "graphics/texture_work.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr int32_t kFirstVersion = 999;
constexpr int32_t kLastVersion = 1006;
constexpr int32_t kMinSide = 16;
constexpr int32_t kPaletteNameBytes = 16;
constexpr int32_t kMaxEntries = 256;

// A size refused by every version; the text names the key.
bool SizeAllowed(const char* key, int32_t width, int32_t height)
{
    if (width < kMinSide || height < kMinSide) {
        char text[64];
        std::snprintf(text, sizeof(text), "tex size hen : %s\n", key);
        return false;
    }
    if (width > CDxTexture::kMaxImageSide || height > CDxTexture::kMaxImageSide) {
        DebugPrint("Texture \"%s\": %d x %d refused\n", key, width, height);
        return false;
    }
    return true;
}

// An ".itp" image being read: its palette (256 entries, zero past the
// stated ones) and the reference on a named palette, given back unless the
// texture keeps it.
struct ItpImage {
    // Must be set before named gets a value, because the destructor releases through it without a
    // null test.
    CPaletteMgr* palettes = nullptr;
    int32_t version = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t palette[kMaxEntries * 4] = {};
    // Stored with the slot in the end, where it caps how many entries a later palette change
    // keeps.
    int32_t count = 0;
    // A value of 0 or more is a reference owned by this object; a loader that moves it into the
    // slot sets it back to -1 so that it is not released here.
    int32_t named = -1;
    bool hasName = false;

    ~ItpImage()
    {
        if (named >= 0) {
            palettes->Release(named, 0);
        }
    }
    // True for 1000, 1002, 1004 and 1005. Versions 999, 1001 and 1003 hold 16-bit texels, and 1006
    // is left out although it is even because LoadCcpi reads it.
    bool Is8Bit() const { return version == 1005 || (version % 2 == 0 && version != 1006); }
    bool Swizzled() const { return version >= 1003; }
};

// The palette-name prefix: the width, or 0, a name length, the name and the
// width. A named palette is taken from "<name>.iro" in the texture folder.
bool ReadNamePrefix(CSafeFile& file, CWindow* window, ItpImage& image, const char* key)
{
    if (!ReadFileI32(file, &image.width)) {
        return false;
    }
    if (image.width != 0) {
        return true;
    }
    int32_t length = 0;
    // One byte longer than the longest name and zero-filled, so the bytes read end in a
    // terminator.
    char name[kPaletteNameBytes + 1] = {};
    if (!ReadFileI32(file, &length) || length < 1 || length > kPaletteNameBytes ||
        file.Read(name, 1, length) != length) {
        DebugPrint("Texture \"%s\": palette name of %d bytes refused\n", key, length);
        return false;
    }
    // The name becomes part of a file path, so separators and a leading dot are refused and it
    // stays a plain file name.
    if (std::strpbrk(name, "/\\") != nullptr || name[0] == '.') {
        DebugPrint("Texture \"%s\": palette name \"%s\" refused\n", key, name);
        return false;
    }
    // The longest case fits: 16 name bytes, 4 for the extension and the terminator make 21 of 24.
    char file_name[kPaletteNameBytes + 8];
    std::snprintf(file_name, sizeof(file_name), "%s.iro", name);
    image.hasName = true;
    image.named = image.palettes->Load(window != nullptr ? window->GetTexPath(file_name)
                                                         : file_name);
    // A palette that fails to load does not refuse the image. The entries stay zero and count
    // stays 0, while hasName still tells ReadPalette that versions 1000 and 1002 carry no inline
    // palette.
    if (image.named >= 0) {
        image.count = image.palettes->GetEntries(image.palette, image.named);
    } else {
        DebugPrint("Texture \"%s\": palette \"%s\" not loaded; its texels are black\n", key,
                   name);
    }
    return ReadFileI32(file, &image.width);
}

// Version 1005's inline palette holds differences of the 32-bit entries.
void UndoPaletteDeltas(uint8_t* palette, int32_t count)
{
    // Each entry adds the already restored one before it, so the loop has to run upwards: stored
    // 5, 3, 2 become 5, 8, 10. Carries cross the four bytes of an entry, so summing byte by byte
    // would give other colours.
    for (int32_t i = 1; i < count; ++i) {
        WriteLE32(palette + i * 4, ReadLE32(palette + i * 4) + ReadLE32(palette + (i - 1) * 4));
    }
}

// The palette part of versions 1000 to 1005 after the height.
bool ReadPalette(CSafeFile& file, ItpImage& image, const char* key)
{
    // These two versions state no count: the palette is 256 entries, raw in 1000 and packed in
    // 1002, and is absent when a palette was named.
    if (image.version == 1000 || image.version == 1002) {
        if (image.hasName) {
            return true;
        }
        image.count = kMaxEntries;
        if (image.version == 1000) {
            return file.Read(image.palette, 1, kMaxEntries * 4) == kMaxEntries * 4;
        }
        return ReadPackedExact(file, image.palette, kMaxEntries * 4);
    }
    int32_t count = 0;
    if (!ReadFileI32(file, &count) || count < 0 || count > kMaxEntries) {
        DebugPrint("Texture \"%s\": palette of %d entries refused\n", key, count);
        return false;
    }
    // A count of 0 keeps what ReadNamePrefix left: the named palette's entries, or zeros when
    // there are none.
    if (count == 0) {
        return true;
    }
    // An inline palette replaces a named one as a whole, so entries past its count must not keep
    // the named colours.
    std::memset(image.palette, 0, sizeof(image.palette));
    if (!ReadPackedExact(file, image.palette, count * 4)) {
        return false;
    }
    // A palette that follows a name is used as read; only one without a name is taken as
    // differences.
    if (image.version == 1005 && !image.hasName) {
        UndoPaletteDeltas(image.palette, count);
    }
    image.count = count;
    return true;
}

// Expands 1-5-5-5 texels to planes of three bytes per texel. Five colour bits move to the top of a
// byte, so full intensity becomes 248: 0xFC00 gives 248, 0, 0 with alpha 255. A single texel with
// a clear top bit sets *translucent, and nothing here clears it again.
void DecodeTexels16(const uint8_t* texels, int32_t n, uint8_t* colour, uint8_t* alpha,
                    bool* translucent)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint16_t t = ReadLE16(texels + i * 2);
        colour[i * 3] = static_cast<uint8_t>(((t >> 10) & 0x1F) << 3);
        colour[i * 3 + 1] = static_cast<uint8_t>(((t >> 5) & 0x1F) << 3);
        colour[i * 3 + 2] = static_cast<uint8_t>((t & 0x1F) << 3);
        const uint8_t a = (t & 0x8000) != 0 ? 255 : 0;
        std::memset(alpha + i * 3, a, 3);
        *translucent = *translucent || a != 255;
    }
}

} // namespace

// Rebuilds a version-1005 index image in blocks of 128 texels. The coded data hold a size nibble
// per block, the sub-palettes, one mode byte and then the blocks' codes, which select from each
// block's sub-palette. Codes are read at "at" and sub-palettes at "sub", and both must advance in
// block order. False means that the data ended early or broke a rule; out may then be partly
// written.
bool CTexMgr::DecodeIndexBlock(const uint8_t* palette, const uint8_t* coded, int32_t size,
                               uint8_t* out, int32_t width, int32_t height)
{
    constexpr int32_t kBlock = 128;
    // The first palette entry with alpha 0 stands for texels that no code covers; index 0 serves
    // when there is no such entry.
    uint8_t transparent = 0;
    for (int32_t i = 0; i < kMaxEntries; ++i) {
        if (palette[i * 4 + 3] == 0) {
            transparent = static_cast<uint8_t>(i);
            break;
        }
    }
    // A 16 x 24 image has 384 texels, so 3 blocks and a 2-byte header. LoadItp has already checked
    // that the width divides by 16 and the height by 8, so no texels are left over.
    const int32_t blocks = width * height / kBlock;
    // One nibble per block, so an odd block count needs its last byte too.
    const int32_t headerBytes = std::max(1, (blocks + 1) / 2);
    int32_t at = headerBytes;
    if (size < headerBytes) {
        DebugPrint("Texture: coded index data of %d bytes lacks its %d-byte header\n", size,
                   headerBytes);
        return false;
    }
    // A nibble of 1 to 15 means one entry more, 2 to 16; 0 means no sub-palette. The high nibble
    // belongs to the even block: byte 0x30 gives 4 entries to block 0 and none to block 1.
    auto entriesOf = [&](int32_t block) {
        const uint8_t byte = coded[block / 2];
        const int32_t v = block % 2 == 0 ? byte >> 4 : byte & 0x0F;
        return v == 0 ? 0 : v + 1;
    };
    // The sub-palettes follow the header in block order.
    const int32_t subAt = at;
    // Adding up the sizes finds the mode byte and, with the test that follows, shows that every
    // sub-palette lies inside the data before one is read.
    for (int32_t block = 0; block < blocks; ++block) {
        at += entriesOf(block);
    }
    if (at >= size) {
        return at == size && blocks == 0;
    }
    const uint8_t mode = coded[at++];
    int32_t sub = subAt;
    for (int32_t block = 0; block < blocks; ++block) {
        uint8_t* texels = out + block * kBlock;
        const int32_t entries = entriesOf(block);
        const uint8_t* s = coded + sub;
        sub += entries;
        // Blocks without entries write no texels and skip runs leave gaps, so each block starts
        // out filled with the transparent index.
        std::memset(texels, transparent, kBlock);
        if (entries == 0) {
            continue;
        }
        uint8_t blockMode = 0;
        // From mode 2 up, each block with entries states its own form, 0 for byte codes and 1 for
        // runs. A block without entries has no such byte, so it must be passed over before this
        // point.
        if (mode >= 2) {
            if (at >= size) {
                return false;
            }
            blockMode = coded[at++];
            if (blockMode > 1) {
                DebugPrint("Texture: block mode %u refused\n", blockMode);
                return false;
            }
        }
        if (mode == 0) {
            if (size - at < kBlock / 2) {
                return false;
            }
            // Two codes share a byte, high nibble first, so 64 bytes fill the block.
            for (int32_t i = 0; i < kBlock; ++i) {
                const uint8_t byte = coded[at + i / 2];
                const int32_t code = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
                if (code >= entries) {
                    return false;
                }
                texels[i] = s[code];
            }
            at += kBlock / 2;
        } else if (mode == 1 || blockMode == 0) {
            if (size - at < kBlock) {
                return false;
            }
            for (int32_t i = 0; i < kBlock; ++i) {
                if (coded[at + i] >= entries) {
                    return false;
                }
                texels[i] = s[coded[at + i]];
            }
            at += kBlock;
        } else {
            // The closing 255 does not reset this, so a pass with an odd number of runs flips
            // whether the next pass begins with a skip or a fill.
            bool fill = false;
            // Each pass paints one sub-palette entry over the block in alternating skip and fill
            // runs. In a pass that begins with a skip, the bytes 10, 5, 255 paint texels 10 to 14.
            // All 16 passes are read even when the block has fewer entries, so an unused pass
            // still needs its 255.
            for (int32_t k = 0; k < 16; ++k) {
                int32_t position = 0;
                for (;;) {
                    if (at >= size) {
                        return false;
                    }
                    const uint8_t run = coded[at++];
                    if (run == 255) {
                        break;
                    }
                    // A run may end exactly at the block's edge but not beyond it. Skips are
                    // accepted in passes past the last entry, while a fill there has no colour to
                    // paint.
                    if (run > kBlock - position || (fill && k >= entries)) {
                        return false;
                    }
                    if (fill) {
                        std::memset(texels + position, s[k], run);
                    }
                    position += run;
                    fill = !fill;
                }
            }
        }
    }
    return true;
}

// Expects a slot prepared by SlotForLoad and the version as the next value in the file. After -1
// the slot may be half filled, which is why FinishLoad releases it.
int32_t CTexMgr::LoadItp(const char* key, int32_t slot, int32_t kind, CSafeFile& file)
{
    m_tex[slot].m_mark = 0;
    ItpImage image;
    image.palettes = &m_paletteMgr;
    if (!ReadFileI32(file, &image.version) || image.version < kFirstVersion ||
        image.version > kLastVersion) {
        DebugPrint("Texture \"%s\": version %d refused\n", key, image.version);
        return -1;
    }
    if (image.version == 1006) {
        return LoadCcpi(key, slot, kind, file);
    }
    const bool prefixed = image.Is8Bit();
    if (prefixed ? !ReadNamePrefix(file, m_window, image, key)
                 : !ReadFileI32(file, &image.width)) {
        return -1;
    }
    if (!ReadFileI32(file, &image.height) || !SizeAllowed(key, image.width, image.height)) {
        return -1;
    }
    if (prefixed && !ReadPalette(file, image, key)) {
        return -1;
    }
    const int32_t texelBytes = prefixed ? 1 : 2;
    // Unswizzle copies whole pieces of 16 bytes by 8 rows, and another size would make it write
    // outside the image. The rule counts bytes, so a 16-bit image may be 24 texels wide: 48 bytes.
    if (image.Swizzled() && ((image.width * texelBytes) % 16 != 0 || image.height % 8 != 0)) {
        DebugPrint("Texture \"%s\": swizzled %d x %d refused\n", key, image.width, image.height);
        return -1;
    }
    const int32_t n = image.width * image.height;
    TextureWork texelWork;
    uint8_t* texels =
        texelWork.Take(ScratchTexels(), kScratchTexelBytes, n * texelBytes, "tmp");
    if (texels == nullptr) {
        return -1;
    }
    bool read = false;
    if (image.version == 999 || image.version == 1000) {
        read = file.Read(texels, 1, n * texelBytes) == n * texelBytes;
    } else if (image.version == 1005) {
        int32_t size = 0;
        // The stated size is bounded before a buffer is taken for it. Coded data may be larger
        // than the n indices they describe, up to twice as large.
        if (ReadFileI32(file, &size) && size > 0 && size <= n * 2) {
            TextureWork codedWork;
            uint8_t* coded = codedWork.Take(nullptr, 0, size, "bf");
            read = coded != nullptr && ReadPackedExact(file, coded, size) &&
                   DecodeIndexBlock(image.palette, coded, size, texels, image.width,
                                    image.height);
        }
    } else {
        read = ReadPackedExact(file, texels, n * texelBytes);
    }
    if (!read) {
        DebugPrint("Texture \"%s\": texels of version %d refused\n", key, image.version);
        return -1;
    }
    // Declared outside the branch because texels points into its buffer afterwards, down to the
    // copy made by KeepIndexImage.
    TextureWork linearWork;
    if (image.Swizzled()) {
        uint8_t* linear =
            linearWork.Take(ScratchLinear(), kScratchTexelBytes, n * texelBytes, "tmp2");
        if (linear == nullptr) {
            return -1;
        }
        Unswizzle(texels, linear, image.width, image.height, texelBytes * 8);
        texels = linear;
    }
    TextureWork colourWork;
    TextureWork alphaWork;
    uint8_t* colour = nullptr;
    uint8_t* alpha = nullptr;
    if (!TakePlanes(colourWork, alphaWork, n, &colour, &alpha)) {
        return -1;
    }
    bool translucent = false;
    if (prefixed) {
        DecodeIndexedTexels(texels, n, image.palette, colour, alpha, &translucent);
    } else {
        DecodeTexels16(texels, n, colour, alpha, &translucent);
    }
    if (!CreateSlotTexture(slot, image.width, image.height, colour,
                           translucent ? alpha : nullptr, kind)) {
        return -1;
    }
    // The name comes first because KeepIndexImage builds its block tags and its message from it.
    SetName(slot, key);
    if (prefixed && !KeepIndexImage(slot, image.palette, image.count, texels, image.width,
                                    image.height)) {
        return -1;
    }
    // The palette reference moves to the slot only now that no step can fail; the returns above
    // leave it to the destructor.
    m_tex[slot].m_palette = static_cast<int16_t>(image.named);
    image.named = -1;
    // The kept indices are linear by now. The mark makes GetIndexImage and PutIndexImage convert
    // them to and from the swizzled order.
    m_tex[slot].m_mark = image.Swizzled() ? 1 : 0;
    return slot;
}

// Continues after LoadItp has read the version. Header and body are joined again in one blob
// because the decoder takes them together, and the sizes in the header are checked before the body
// is read.
int32_t CTexMgr::LoadCcpi(const char* key, int32_t slot, int32_t kind, CSafeFile& file)
{
    int32_t total = 0;
    if (!ReadFileI32(file, &total) || total < CCpiDecoder::kHeaderBytes ||
        CCpiDecoder::kHeaderBytes > BytesLeft(file)) {
        DebugPrint("Texture \"%s\": CCPI blob of %d bytes refused\n", key, total);
        return -1;
    }
    uint8_t header[CCpiDecoder::kHeaderBytes];
    if (file.Read(header, 1, sizeof(header)) != static_cast<int32_t>(sizeof(header)) ||
        !CCpiDecoder::CheckHeader(nullptr, header)) {
        DebugPrint("Texture \"%s\": no CCPI blob\n", key);
        return -1;
    }
    // Read as signed 16-bit values, so 0x8000 and above turn negative and fail the checks below.
    const int32_t width = static_cast<int16_t>(ReadLE16(header + 10));
    const int32_t height = static_cast<int16_t>(ReadLE16(header + 12));
    const int32_t count = static_cast<int16_t>(ReadLE16(header + 6));
    if (!SizeAllowed(key, width, height) || count < 0 || count > kMaxEntries) {
        return -1;
    }
    const int32_t body = total - CCpiDecoder::kHeaderBytes;
    const bool packed = (header[15] & CCpiDecoder::kFlagPacked) != 0;
    // A raw body lies in the file; a packed one states its size.
    if (packed ? file.PeekPackedSize() != static_cast<uint32_t>(body) : body > BytesLeft(file)) {
        DebugPrint("Texture \"%s\": CCPI body of %d bytes refused\n", key, body);
        return -1;
    }
    TextureWork blobWork;
    uint8_t* blob = blobWork.Take(nullptr, 0, total, "ccpi");
    if (blob == nullptr) {
        return -1;
    }
    std::memcpy(blob, header, sizeof(header));
    if (packed ? !ReadPackedExact(file, blob + sizeof(header), body)
               : file.Read(blob + sizeof(header), 1, body) != body) {
        return -1;
    }
    const int32_t n = width * height;
    TextureWork indexWork;
    uint8_t* indices = indexWork.Take(nullptr, 0, n, "ccpiUnpack");
    uint8_t palette[kMaxEntries * 4] = {};
    CCpiDecoder decoder;
    if (indices == nullptr || !decoder.Decode(palette, indices, blob, total, -1)) {
        DebugPrint("Texture \"%s\": CCPI body refused\n", key);
        return -1;
    }
    ItpImage image;
    image.palettes = &m_paletteMgr;
    image.count = count;
    std::memcpy(image.palette, palette, sizeof(palette));
    // Unlike in ReadNamePrefix, an unusable name is passed over instead of refusing the image. The
    // decoded palette then stays in use, as it does when the named one fails to load.
    if (decoder.m_name[0] != '\0' && std::strpbrk(decoder.m_name, "/\\") == nullptr &&
        decoder.m_name[0] != '.') {
        char file_name[CCpiDecoder::kNameBytes + 8];
        std::snprintf(file_name, sizeof(file_name), "%s.iro", decoder.m_name);
        image.named = m_paletteMgr.Load(m_window != nullptr ? m_window->GetTexPath(file_name)
                                                             : file_name);
        if (image.named >= 0) {
            // Entries that the named palette does not supply must read as 0, not as the decoded
            // colours.
            std::memset(image.palette, 0, sizeof(image.palette));
            image.count = m_paletteMgr.GetEntries(image.palette, image.named);
        }
    }
    TextureWork colourWork;
    TextureWork alphaWork;
    uint8_t* colour = colourWork.Take(nullptr, 0, n * 3, "ccpiRGB");
    uint8_t* alpha = alphaWork.Take(nullptr, 0, n * 3, "ccpiAAA");
    if (colour == nullptr || alpha == nullptr) {
        return -1;
    }
    bool translucent = false;
    DecodeIndexedTexels(indices, n, image.palette, colour, alpha, &translucent);
    if (!CreateSlotTexture(slot, width, height, colour, alpha, kind)) {
        return -1;
    }
    SetName(slot, key);
    if (!KeepIndexImage(slot, image.palette, image.count, indices, width, height)) {
        return -1;
    }
    m_tex[slot].m_palette = static_cast<int16_t>(image.named);
    image.named = -1;
    m_tex[slot].m_mark = 1;
    return slot;
}
