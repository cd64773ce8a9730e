#pragma once

#include <cstddef>
#include <cstdint>

// One ".eff" file read whole into a transient arena block of the loaders'
// buffer size plus one byte, so that a longer file is seen as too long.
class EffFileBuffer {
public:
    EffFileBuffer();
    ~EffFileBuffer();
    EffFileBuffer(const EffFileBuffer&) = delete;
    EffFileBuffer& operator=(const EffFileBuffer&) = delete;

    // Reads `path`; false (logged) when the buffer cannot be had or the file
    // does not open.
    bool Read(const char* path);

    const uint8_t* Bytes() const { return m_bytes; }
    size_t Size() const { return m_size; }

private:
    uint8_t* m_bytes = nullptr;
    size_t m_size = 0;
};
