#pragma once

#include <cstdint>

class CSafeFile;

// The header of a character texture container (".itc", little-endian): an
// optional tag "V101" or "V102" (no tag: version 100), a table of 160
// frames (file offset of the frame's ".itp" image, 0 = absent, and its
// size), from version 101 four planes of 128 floats (uOffset, vOffset,
// uScale, vScale by frame), and in version 102 a palette (a 32-bit count m
// and m entries R, G, B, A). The frames' images follow the header.
struct ItcHeader {
    static constexpr int32_t kFrames = 160;
    static constexpr int32_t kPlaneFrames = 128;
    static constexpr int32_t kTableBytes = kFrames * 8;
    static constexpr int32_t kPlaneBytes = 4 * kPlaneFrames * 4;
    // The palettes the palette manager keeps have at most this many entries.
    static constexpr uint32_t kMaxPaletteEntries = 256;

    int32_t version;     // 100, 101 or 102
    int32_t headerBytes; // where the frame data begin
    int32_t frameCount;  // 1 + the highest frame with an offset
    uint32_t offset[kFrames];
    uint32_t size[kFrames];
    float plane[4][kPlaneFrames];
    // Version 102: the entry count and the palette as the palette manager
    // takes it (the count word, then the entries); paletteBytes 0 when the
    // file has no palette or one too large to keep.
    uint32_t paletteCount;
    int32_t paletteBytes;
    uint8_t palette[4 + 4 * kMaxPaletteEntries];

    // A frame's uOffset, vOffset, uScale, vScale: from the planes, or
    // 0, 0, -1, -1 for a version-100 file and frames past the planes.
    void FrameParams(int32_t frame, float out[4]) const;
};

// Reads the header of an open ".itc" file of `fileBytes` bytes at its start
// and checks it: a tag other than V101 and V102, a short header, a palette
// count the file cannot hold and a frame that lies outside the data area or
// is empty are refused (false, logged with `path`).
bool ReadItcHeader(CSafeFile& file, int32_t fileBytes, const char* path, ItcHeader* out);
