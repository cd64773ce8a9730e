#pragma once

#include <bit>
#include <cstdint>

// Scans over tables of bits kept in 64-bit words (bit i of the table is bit
// i % 64 of word i / 64). `count` is the number of bits; bits at and beyond
// it in the last word must stay clear.

inline void BitSet(uint64_t* words, int32_t index)
{
    words[index >> 6] |= uint64_t{1} << (index & 63);
}

inline void BitClear(uint64_t* words, int32_t index)
{
    words[index >> 6] &= ~(uint64_t{1} << (index & 63));
}

// The first clear bit from `from` upward, wrapping to 0; -1 when none.
inline int32_t BitFirstClearFrom(const uint64_t* words, int32_t count, int32_t from)
{
    int32_t wordCount = (count + 63) >> 6;
    int32_t word = from >> 6;
    uint64_t clear = ~words[word] & (~uint64_t{0} << (from & 63));
    for (int32_t step = 0; step <= wordCount; ++step) {
        if (clear != 0) {
            int32_t index = word * 64 + std::countr_zero(clear);
            if (index < count) {
                return index;
            }
        }
        word = word + 1 == wordCount ? 0 : word + 1;
        clear = ~words[word];
    }
    return -1;
}

// The first set bit at or above `from`; -1 when none.
inline int32_t BitNextSet(const uint64_t* words, int32_t count, int32_t from)
{
    if (from < 0) {
        from = 0;
    }
    if (from >= count) {
        return -1;
    }
    int32_t wordCount = (count + 63) >> 6;
    int32_t word = from >> 6;
    uint64_t set = words[word] & (~uint64_t{0} << (from & 63));
    while (set == 0) {
        if (++word == wordCount) {
            return -1;
        }
        set = words[word];
    }
    return word * 64 + std::countr_zero(set);
}

// The last set bit at or below `from`; -1 when none.
inline int32_t BitPrevSet(const uint64_t* words, int32_t count, int32_t from)
{
    if (from >= count) {
        from = count - 1;
    }
    if (from < 0) {
        return -1;
    }
    int32_t word = from >> 6;
    uint64_t set = words[word] & (~uint64_t{0} >> (63 - (from & 63)));
    while (set == 0) {
        if (--word < 0) {
            return -1;
        }
        set = words[word];
    }
    return word * 64 + 63 - std::countl_zero(set);
}
