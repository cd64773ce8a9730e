#pragma once

#include <cstdint>

class CSafeFile;

// Working memory of one texture load: a piece of the file system's shared
// scratch buffers for images of at most 65,536 texels, else a block of its
// own from the top of the heap, freed with the object.
class TextureWork {
public:
    static constexpr int32_t kScratchTexels = 65536;

    TextureWork() = default;
    ~TextureWork();
    TextureWork(const TextureWork&) = delete;
    TextureWork& operator=(const TextureWork&) = delete;

    // `bytes` bytes at `scratch` (null, or too small a region: a block of
    // its own tagged `tag`). Null when there is no room.
    uint8_t* Take(uint8_t* scratch, int32_t scratchBytes, int32_t bytes, const char* tag);

private:
    uint8_t* m_own = nullptr;
};

// Scratch regions of a load: the colour and alpha planes in "MAXPACKBUFF"
// past the packed reader's staging area, texels in "MAXPACKBUFF2" and their
// unswizzled copy after them. Null when the file system is not started.
uint8_t* ScratchColour();
uint8_t* ScratchAlpha();
uint8_t* ScratchTexels();
uint8_t* ScratchLinear();
constexpr int32_t kScratchPlaneBytes = TextureWork::kScratchTexels * 3;
constexpr int32_t kScratchTexelBytes = TextureWork::kScratchTexels * 2;

// Both planes of n texels (3 bytes each) in the scratch area or blocks of
// their own ("rgb", "al"). False when there is no room.
bool TakePlanes(TextureWork& colourWork, TextureWork& alphaWork, int32_t n, uint8_t** colour,
                uint8_t** alpha);
// Decodes n 8-bit texels through 256 entries (R, G, B, A) into the planes;
// `translucent` is set when an alpha is below 255.
void DecodeIndexedTexels(const uint8_t* texels, int32_t n, const uint8_t* palette,
                         uint8_t* colour, uint8_t* alpha, bool* translucent);

// Little-endian reads from a file; false at its end.
bool ReadFileI32(CSafeFile& file, int32_t* value);
// One packed block that must unpack to exactly `size` bytes.
bool ReadPackedExact(CSafeFile& file, uint8_t* buffer, int32_t size);
// Bytes left between the position and the end of the file.
int64_t BytesLeft(const CSafeFile& file);
