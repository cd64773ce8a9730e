/*
 * Moves LZ streams between callers and the codec, holding file lock 1 while the codec runs.
 * Unpacking checks the stated size against the caller's room first. Packing picks an output buffer
 * large enough for the worst case, and the object frees it later only if it allocated it.
 */
#include "system/packed_block.h"

#include "system/cpu.h"
#include "system/file_system.h"
#include "system/le_bytes.h"
#include "system/lzcodec.h"

uint32_t UnpackStream(const uint8_t* stream, uint32_t length, uint8_t* out, uint32_t capacity,
                      const char* what)
{
    if (length < 4) {
        CPU::Print("File: packed block of \"%s\" is too short (%u bytes)\n", what, length);
        return 0;
    }
    uint32_t stated = ReadLE32(stream);
    if (stated > capacity) {
        CPU::Print("File: packed block of \"%s\" unpacks to %u bytes; room for %u\n", what, stated,
                   capacity);
        return 0;
    }
    FileLockHold hold(1);
    uint32_t size = LZUnpack(stream, out, length, capacity);
    if (size == 0) {
        CPU::Print("File: packed block of \"%s\" is damaged\n", what);
    }
    return size;
}

PackedStream::PackedStream(const void* data, uint32_t size, const char* what)
{
    if (data == nullptr || size == 0 || size > kLZMaxUnpacked) {
        CPU::Print("File: cannot pack \"%s\" (%u bytes; 1 to %u can be packed)\n", what, size,
                   kLZMaxUnpacked);
        return;
    }
    if (GetLZWork() == nullptr) {
        CPU::Print("File: cannot pack \"%s\" before the file system has started\n", what);
        return;
    }
    // LZPack refuses an output below this bound, however well the data packs. For 17 bytes it is
    // 17 + 7 + 2 + 8 = 34.
    uint32_t bound = LZPackBound(size);
    uint8_t* out = GetMaxPackBuff2();
    if (out == nullptr || bound > static_cast<uint32_t>(kMaxPackBuff2Size)) {
        out = static_cast<uint8_t*>(CPU::NewFront(static_cast<int32_t>(bound), nullptr, nullptr));
        if (out == nullptr) {
            CPU::Print("File: no room to pack \"%s\" (%u bytes)\n", what, bound);
            return;
        }
        m_owned = true;
    }
    FileLockHold hold(1);
    m_length = LZPack(*GetLZWork(), data, size, out, bound);
    if (m_length == 0) {
        if (m_owned) {
            CPU::Del(out);
            // Cleared so that the destructor does not free the block again.
            m_owned = false;
        }
        return;
    }
    // Set only after packing succeeds, so every earlier return leaves IsValid false.
    m_data = out;
}

PackedStream::~PackedStream()
{
    if (m_owned) {
        CPU::Del(m_data);
    }
}
