/*
 * Hands out working memory for texture loads and reads and decodes their data. A load takes its
 * planes from the shared scratch buffers when they fit and from the heap otherwise, reads packed
 * blocks into memory and expands palette indices into separate colour and alpha planes. The
 * scratch regions are shared, so two loads must not use them at the same time.
 */
#include "graphics/texture_work.h"

#include <cstring>

#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_system.h"
#include "system/le_bytes.h"

namespace {

// "MAXPACKBUFF": the packed reader stages its input in the first 128 KB
// (larger blocks take the whole buffer, but only before planes are written).
constexpr int32_t kColourAt = 0x20000;
// The colour plane takes 0x30000 bytes from 0x20000, so the alpha plane starts exactly where it
// ends. Enlarging the planes means moving this offset too.
constexpr int32_t kAlphaAt = 0x50000;
static_assert(kAlphaAt + kScratchPlaneBytes <= kMaxPackBuffSize);
static_assert(2 * kScratchTexelBytes <= kMaxPackBuff2Size);

// Keeps null as null; adding the offset to it would give a pointer that passes the callers' null
// checks.
uint8_t* Offset(uint8_t* base, int32_t at)
{
    return base != nullptr ? base + at : nullptr;
}

} // namespace

TextureWork::~TextureWork()
{
    if (m_own != nullptr) {
        CPU::Del(m_own);
    }
}

// The object remembers one heap block, so use one object for each buffer; a second heap block
// would replace the pointer to the first. Scratch memory is not recorded and is therefore not
// freed by the destructor.
uint8_t* TextureWork::Take(uint8_t* scratch, int32_t scratchBytes, int32_t bytes, const char* tag)
{
    if (scratch != nullptr && bytes <= scratchBytes) {
        return scratch;
    }
    m_own = static_cast<uint8_t*>(CPU::NewBack(bytes, tag));
    if (m_own == nullptr) {
        DebugPrint("Texture: no room for %d bytes (%s)\n", bytes, tag);
    }
    return m_own;
}

uint8_t* ScratchColour()
{
    return Offset(GetMaxPackBuff(), kColourAt);
}

uint8_t* ScratchAlpha()
{
    return Offset(GetMaxPackBuff(), kAlphaAt);
}

uint8_t* ScratchTexels()
{
    return GetMaxPackBuff2();
}

uint8_t* ScratchLinear()
{
    return Offset(GetMaxPackBuff2(), kScratchTexelBytes);
}

bool ReadFileI32(CSafeFile& file, int32_t* value)
{
    uint8_t bytes[4];
    // A short read leaves `value` unchanged.
    if (file.Read(bytes, 1, 4) != 4) {
        return false;
    }
    *value = static_cast<int32_t>(ReadLE32(bytes));
    return true;
}

bool ReadPackedExact(CSafeFile& file, uint8_t* buffer, int32_t size)
{
    const uint32_t unpacked = file.ReadPacked(buffer, static_cast<uint32_t>(size));
    if (unpacked != static_cast<uint32_t>(size)) {
        DebugPrint("Texture \"%s\": packed block gave %u bytes of %d\n", file.GetName(), unpacked,
                   size);
        return false;
    }
    return true;
}

int64_t BytesLeft(const CSafeFile& file)
{
    // Widened to 64 bits before the subtraction.
    return static_cast<int64_t>(file.GetSize()) - file.Tell();
}

bool TakePlanes(TextureWork& colourWork, TextureWork& alphaWork, int32_t n, uint8_t** colour,
                uint8_t** alpha)
{
    *colour = colourWork.Take(ScratchColour(), kScratchPlaneBytes, n * 3, "rgb");
    *alpha = alphaWork.Take(ScratchAlpha(), kScratchPlaneBytes, n * 3, "al");
    // If one plane fails, the other needs no cleanup here, because its TextureWork frees any heap
    // block.
    return *colour != nullptr && *alpha != nullptr;
}

void DecodeIndexedTexels(const uint8_t* texels, int32_t n, const uint8_t* palette,
                         uint8_t* colour, uint8_t* alpha, bool* translucent)
{
    for (int32_t i = 0; i < n; ++i) {
        // Each entry has 4 bytes, so index 5 reads from palette + 20. The colour bytes are stored
        // in reverse order, entry bytes 2, 1, 0.
        const uint8_t* e = palette + texels[i] * 4;
        colour[i * 3] = e[2];
        colour[i * 3 + 1] = e[1];
        colour[i * 3 + 2] = e[0];
        // The alpha is repeated three times so that both planes share the 3-byte texel layout.
        // `translucent` is set but not cleared, so the caller has to initialise it.
        std::memset(alpha + i * 3, e[3], 3);
        *translucent = *translucent || e[3] != 255;
    }
}
