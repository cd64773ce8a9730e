/*
 * Moves LZ-packed blocks between an open file and the caller's memory. A read checks the stated
 * length against the bytes left and the caller's limit before it touches the stream. Cache and
 * pack files are then unpacked where they lie, other kinds through a staging buffer. The calls
 * share the file position and expect it on a block's length word. Writing compresses the whole
 * input first, then puts out the length and the stream.
 */
#include <cstdint>

#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_system.h"
#include "system/le_bytes.h"
#include "system/lzcodec.h"
#include "system/packed_block.h"

// The largest limit refuses nothing, because 4 plus a 32-bit length stays far below it.
uint32_t CSafeFile::ReadPacked(void* buffer, uint32_t capacity)
{
    return ReadPackedWithin(buffer, capacity, UINT64_MAX);
}

uint32_t CSafeFile::ReadPackedWithin(void* buffer, uint32_t capacity, uint64_t limit)
{
    if (m_slot == 0 || buffer == nullptr) {
        return 0;
    }
    // A private copy is in memory too, but takes the staged path below.
    if (m_kind == CacheFile || m_kind == PackFile) {
        return ReadPackedFromMemory(buffer, capacity, limit);
    }
    uint8_t word[4];
    if (Read(word, 1, 4) != 4) {
        CPU::Print("File: \"%s\" ends before a packed block's length\n", GetName());
        return 0;
    }
    uint32_t length = ReadLE32(word);
    int64_t remaining = static_cast<int64_t>(GetSize()) - Tell();
    // Adding in 64 bits keeps a length near 2^32 from wrapping past the limit. The limit covers
    // the length word as well: with 100, a length of 96 passes and 97 is refused. Passing also
    // means the length fits an int32_t, as the casts below need.
    if (static_cast<int64_t>(length) > remaining || 4ull + length > limit) {
        CPU::Print("File: packed block of \"%s\" states %u bytes; %lld are there\n", GetName(),
                   length, static_cast<long long>(remaining));
        return 0;
    }
    // Taken before the staging buffer is fetched and held until return, so it spans both the read
    // into the buffer and the unpacking out of it.
    FileLockHold hold(1);
    uint8_t* stage = GetMaxPackBuff();
    bool temporary = false;
    if (stage == nullptr || length > static_cast<uint32_t>(kMaxPackBuffSize)) {
        stage =
            static_cast<uint8_t*>(CPU::NewFront(static_cast<int32_t>(length), nullptr, nullptr));
        temporary = true;
        if (stage == nullptr) {
            CPU::Print("File: no room to stage a packed block of \"%s\" (%u bytes)\n", GetName(),
                       length);
            return 0;
        }
    }
    // Stays 0 if the read falls short, and the temporary block is still released below.
    uint32_t result = 0;
    if (Read(stage, 1, static_cast<int32_t>(length)) == static_cast<int32_t>(length)) {
        result = UnpackStream(stage, length, static_cast<uint8_t*>(buffer), capacity, GetName());
    } else {
        CPU::Print("File: \"%s\" ended inside a packed block\n", GetName());
    }
    if (temporary) {
        CPU::Del(stage);
    }
    return result;
}

uint32_t CSafeFile::ReadPackedFromMemory(void* buffer, uint32_t capacity, uint64_t limit)
{
    int64_t available = 0;
    const uint8_t* data = MemoryData(&available);
    if (data == nullptr || m_position + 4 > available) {
        CPU::Print("File: \"%s\" ends before a packed block's length\n", GetName());
        return 0;
    }
    uint32_t length = ReadLE32(data + m_position);
    // A refused length leaves the position on the length word.
    if (m_position + 4 + static_cast<int64_t>(length) > available || 4ull + length > limit) {
        CPU::Print("File: packed block of \"%s\" states %u bytes; %lld are there\n", GetName(),
                   length, static_cast<long long>(available - m_position - 4));
        return 0;
    }
    uint32_t result = UnpackStream(data + m_position + 4, length, static_cast<uint8_t*>(buffer),
                                   capacity, GetName());
    // The position moves past the block even when unpacking answered 0, so the next block can
    // still be read.
    m_position += 4 + static_cast<int64_t>(length);
    return result;
}

int32_t CSafeFile::SkipPacked(int32_t value)
{
    uint8_t word[4];
    if (Read(word, 1, 4) == 4) {
        Seek(static_cast<int64_t>(ReadLE32(word)), 1);
    }
    return value;
}

uint32_t CSafeFile::PeekPackedSize()
{
    if (m_slot == 0) {
        return 0;
    }
    if (IsMemoryKind()) {
        int64_t available = 0;
        const uint8_t* data = MemoryData(&available);
        // The size is the stream's first word, behind the length: for a block at 100 it lies in
        // bytes 104 to 107, so 8 bytes must be there.
        return (data != nullptr && m_position + 8 <= available) ? ReadLE32(data + m_position + 4)
                                                                : 0;
    }
    int32_t at = Tell();
    uint8_t words[8];
    int32_t got = Read(words, 1, 8);
    Seek(at, 0);
    return got == 8 ? ReadLE32(words + 4) : 0;
}

int32_t CSafeFile::WritePacked(const void* buffer, int32_t size, int32_t count)
{
    if (m_slot == 0 || !m_writable || size <= 0 || count <= 0) {
        return 0;
    }
    // Multiplied in 64 bits: 70000 x 70000 would overflow an int32_t before the check could refuse
    // it.
    int64_t bytes = static_cast<int64_t>(size) * count;
    if (bytes > kLZMaxUnpacked) {
        CPU::Print("File: cannot pack %lld bytes into \"%s\"\n", static_cast<long long>(bytes),
                   GetName());
        return 0;
    }
    PackedStream packed(buffer, static_cast<uint32_t>(bytes), GetName());
    if (!packed.IsValid()) {
        return 0;
    }
    uint8_t word[4];
    WriteLE32(word, packed.GetLength());
    if (Write(word, 4, 1) != 1) {
        return 0;
    }
    return Write(packed.GetData(), 1, static_cast<int32_t>(packed.GetLength()));
}
