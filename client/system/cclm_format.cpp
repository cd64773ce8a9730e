/*
 * Converts the header and directory of a pack between file bytes and decoded entries, word by
 * word, so that alignment and host byte order do not matter. CheckCCLmDirectory uses the same
 * readers to test a directory, and must pass before others index entries by the stated count.
 */
#include "system/cclm_format.h"

#include <cstring>

#include "system/cpu.h"
#include "system/le_bytes.h"

uint32_t ReadCCLmCount(const uint8_t* header)
{
    return ReadLE32(header);
}

void WriteCCLmHeader(uint8_t* header, uint32_t count)
{
    for (int i = 0; i < 4; ++i) {
        WriteLE32(header + 4 * i, count);
    }
}

stCCLmEntry ReadCCLmEntry(const uint8_t* entry)
{
    stCCLmEntry out;
    // Copies all 16 bytes as they stand; the name is sure to be terminated only if the directory
    // has passed CheckCCLmDirectory.
    std::memcpy(out.name, entry, kCCLmNameSize);
    out.offset = ReadLE32(entry + 16);
    out.stored = ReadLE32(entry + 20);
    out.unpacked = ReadLE32(entry + 24);
    out.reserved = ReadLE32(entry + 28);
    return out;
}

void WriteCCLmEntry(uint8_t* out, const stCCLmEntry& entry)
{
    std::memcpy(out, entry.name, kCCLmNameSize);
    WriteLE32(out + 16, entry.offset);
    WriteLE32(out + 20, entry.stored);
    WriteLE32(out + 24, entry.unpacked);
    WriteLE32(out + 28, entry.reserved);
}

bool CheckCCLmDirectory(const uint8_t* dir, uint64_t available, uint64_t packSize, const char* what)
{
    if (available < kCCLmHeaderSize || packSize < kCCLmHeaderSize) {
        CPU::Print("CCLm: \"%s\" is too short for a header (%llu bytes)\n", what,
                   static_cast<unsigned long long>(packSize));
        return false;
    }
    uint32_t count = ReadCCLmCount(dir);
    // Computed in 64 bits: a count of 0x08000000 would wrap to 16 bytes in 32 bits and seem to
    // fit.
    uint64_t dirBytes = CCLmDirectoryBytes(count);
    if (dirBytes > packSize || dirBytes > available) {
        CPU::Print("CCLm: \"%s\" states %u entries, more than its %llu bytes hold\n", what, count,
                   static_cast<unsigned long long>(packSize));
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* raw = dir + kCCLmHeaderSize + static_cast<uint64_t>(kCCLmEntrySize) * i;
        // Tested first because the messages below print the name as a string.
        if (std::memchr(raw, 0, kCCLmNameSize) == nullptr) {
            CPU::Print("CCLm: \"%s\" entry %u has a name without an end\n", what, i);
            return false;
        }
        stCCLmEntry entry = ReadCCLmEntry(raw);
        uint64_t end = static_cast<uint64_t>(entry.offset) + entry.stored;
        // Data may end exactly at the pack's end. With one entry the directory takes 48 bytes, so
        // offset 48 and size 52 pass in a pack of 100 bytes.
        if (entry.offset < dirBytes || end > packSize) {
            CPU::Print(
                "CCLm: \"%s\" entry \"%s\" lies outside the pack (offset %u, size %u, pack %llu)\n",
                what, entry.name, entry.offset, entry.stored,
                static_cast<unsigned long long>(packSize));
            return false;
        }
        if (entry.unpacked != 0 && entry.stored < 4) {
            CPU::Print("CCLm: \"%s\" packed entry \"%s\" has no length word\n", what, entry.name);
            return false;
        }
    }
    return true;
}
