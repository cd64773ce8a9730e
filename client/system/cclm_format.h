#pragma once

#include <cstddef>
#include <cstdint>

// The CCLm pack file: a 16-byte header holding the entry count N four times
// (readers use the first), N directory entries of 32 bytes, then the entries'
// data in directory order. All words are 32-bit little-endian.
//
// A raw entry's data is the file itself. A packed entry's data is a 32-bit
// length L and L bytes of LZ stream, so its stored size is L + 4, and its
// unpacked size is the file's size (0 marks a raw entry).

constexpr uint32_t kCCLmHeaderSize = 16;
constexpr uint32_t kCCLmEntrySize = 32;
constexpr uint32_t kCCLmNameSize = 16;

// One directory entry as it stands in the file (decoded; never overlaid on
// the file's bytes).
struct stCCLmEntry {
    char name[kCCLmNameSize]; // name key, at most 15 characters, zero-filled
    uint32_t offset;          // data offset from the start of the pack
    uint32_t stored;          // bytes of data in the pack
    uint32_t unpacked;        // 0 raw, else the size after unpacking
    uint32_t reserved;        // 0
};
static_assert(sizeof(stCCLmEntry) == kCCLmEntrySize);
static_assert(offsetof(stCCLmEntry, offset) == 16);
static_assert(offsetof(stCCLmEntry, stored) == 20);
static_assert(offsetof(stCCLmEntry, unpacked) == 24);

uint32_t ReadCCLmCount(const uint8_t* header);
void WriteCCLmHeader(uint8_t* header, uint32_t count);
stCCLmEntry ReadCCLmEntry(const uint8_t* entry);
void WriteCCLmEntry(uint8_t* out, const stCCLmEntry& entry);

// Bytes of header and directory for `count` entries.
inline uint64_t CCLmDirectoryBytes(uint64_t count)
{
    return kCCLmHeaderSize + kCCLmEntrySize * count;
}

// Checks a pack's header and directory, which lie at `dir` with `available`
// bytes readable there, for a pack of `packSize` bytes: the directory fits,
// every name is terminated within its 16 bytes, every entry's data lies after
// the directory and inside the pack, and packed entries hold their length word.
// Logs what is wrong (naming the pack by `what`) and answers false.
bool CheckCCLmDirectory(const uint8_t* dir, uint64_t available, uint64_t packSize,
                        const char* what);
