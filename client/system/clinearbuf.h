#pragma once

#include <cstdint>

// A bump buffer over one block: hands out consecutive pieces and is rewound
// as a whole. No lock: it belongs to one owner.
class CLinearBuf {
public:
    // Uses `memory` when given, else takes `size` bytes from the arena
    // ("MallocVData"). Nothing when already set up. Answers 0.
    int Init(int32_t size, void* memory = nullptr);
    // The next `n` bytes, or null when n <= 0 or fewer than n bytes are left.
    // No alignment is added.
    void* Take(int32_t n);
    // Starts again from the beginning; m_lastrest keeps what the last cycle
    // left unused.
    void Rewind();
    // Frees the memory unless it was given. Answers 0.
    int Release();

    int32_t m_size = 0;
    int32_t m_rest = 0;
    int32_t m_extern = 0;
    void* m_mem = nullptr;
    uint8_t* m_base = nullptr; // m_mem rounded up to 16
    uint8_t* m_cur = nullptr;
    int32_t m_lastrest = 0;
};
