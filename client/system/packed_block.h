#pragma once

#include <cstdint>

// LZ streams as the file layer stores them: the stream states its unpacked
// size in its first word; the codec accepts up to kLZMaxUnpacked bytes.

// Unpacks `length` bytes of stream into `out` under file lock 1. Refuses
// (0, logged, naming the file by `what`) a stream too short for its size word
// or one that states more than `capacity` bytes; else the codec's answer.
uint32_t UnpackStream(const uint8_t* stream, uint32_t length, uint8_t* out, uint32_t capacity,
                      const char* what);

// One input packed into the shared encoder buffer "MAXPACKBUFF2", or into a
// temporary block when its stream might not fit there. Valid until the next
// packing; IsValid is false (and a line logged) when the input cannot be packed.
class PackedStream {
public:
    PackedStream(const void* data, uint32_t size, const char* what);
    ~PackedStream();
    PackedStream(const PackedStream&) = delete;
    PackedStream& operator=(const PackedStream&) = delete;

    bool IsValid() const { return m_data != nullptr; }
    const uint8_t* GetData() const { return m_data; }
    uint32_t GetLength() const { return m_length; }

private:
    uint8_t* m_data = nullptr;
    uint32_t m_length = 0;
    bool m_owned = false;
};
