#pragma once

#include <cstdint>

// The shared line buffers the windows take their text lines from: one of
// 128 bytes, two of 640 and one of 4,096, made once per game ("strbuf").
// Buffer i is in use while bit i + 1 of the bit map is set.
class CMenuStringPool {
public:
    static constexpr int kBuffers = 4;
    static constexpr int kTable = 32;

    // Frees the buffers a previous call made, then makes the four.
    void CreateCommonStringsBuffer();
    // Frees the buffers and clears the table.
    void FreeMenuStringPool();
    // The first free buffer of at least `need` bytes, marked in use; -1
    // when none is free.
    int Take(int32_t need);
    // Marks buffer `index` free.
    void Give(int index);
    char* Buffer(int index) const { return m_apBuffer[index]; }
    static int32_t Size(int index) { return kSize[index]; }
    // 32 characters "0" or "1" for bits 1 to 32, and a terminator.
    void DumpStringPoolBits(char* out) const;

    static constexpr int32_t kSize[kBuffers] = {128, 640, 640, 4096};

    char* m_apBuffer[kTable] = {};
    uint32_t m_dwInUse = 0;
};
