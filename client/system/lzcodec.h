#pragma once

#include <cstdint>

// The game's LZ stream: an 8-byte header (unpacked size, block count, both
// little-endian) and blocks of at most 32,752 input bytes. Each block holds
// literals, copies with 8- or 13-bit distances and byte runs, steered by flag
// bits in 16-bit words interleaved with the data bytes.

constexpr uint32_t kLZMaxUnpacked = 4120832; // largest unpacked size a stream may declare
constexpr uint32_t kLZBlockInput = 32752;    // input bytes per encoder block
constexpr uint32_t kLZBlockOutput = 262128;  // most output one block may produce
constexpr uint32_t kLZWindow = 8191;         // farthest distance a copy reaches
constexpr uint32_t kLZWorkSize = 2097224;    // bytes of the shared codec work block

// The encoder's work area. The file system keeps one inside its shared
// codec block, so nothing is allocated while packing. Chains of earlier
// positions of the current block, keyed by the two bytes found there, newest
// first; kLZNone ends a chain.
struct LZWork {
    static constexpr uint16_t kLZNone = 0xFFFF;
    uint16_t newest[65536]; // newest position of each 2-byte key
    uint16_t older[32768];  // the next older position with the same key
};
static_assert(sizeof(LZWork) <= kLZWorkSize, "the encoder must fit the shared codec block");

// Unpacks `stream` (`streamLength` bytes) into `output`, which holds
// `outputSize` bytes. Answers the unpacked size, or 0 (logged) when the
// stream is short, corrupt or larger than the output.
uint32_t LZUnpack(const void* stream, void* output, uint32_t streamLength, uint32_t outputSize);

// The most bytes LZPack can write for `size` input bytes (at most
// kLZMaxUnpacked): per block of n bytes, n + 7 + 2 * ceil((n - 1) / 16),
// plus the header.
uint32_t LZPackBound(uint32_t size);

// Packs `size` bytes of `input` into `output` (`outputSize` bytes). Answers
// the stream bytes written, or 0 (logged) when `size` exceeds kLZMaxUnpacked
// or the output is smaller than LZPackBound(size). A size of 0 gives an
// 8-byte header and no blocks.
uint32_t LZPack(LZWork& work, const void* input, uint32_t size, void* output, uint32_t outputSize);
