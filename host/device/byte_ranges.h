#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Which bytes of a buffer a copy already holds: sorted, disjoint, merged
// ranges [begin, end).
class ByteRanges {
public:
    void Clear() { m_ranges.clear(); }

    // Calls `fill(begin, end)` for each part of [begin, end) not held yet,
    // in order, and holds all of [begin, end) afterwards.
    template <class Filler>
    void Fill(size_t begin, size_t end, Filler&& fill)
    {
        if (begin >= end) {
            return;
        }
        size_t at = begin;
        for (const auto& range : m_ranges) {
            if (range.second <= at) {
                continue;
            }
            if (range.first >= end) {
                break;
            }
            if (range.first > at) {
                fill(at, range.first);
            }
            at = range.second;
            if (at >= end) {
                break;
            }
        }
        if (at < end) {
            fill(at, end);
        }
        Add(begin, end);
    }

    const std::vector<std::pair<size_t, size_t>>& Ranges() const { return m_ranges; }

private:
    void Add(size_t begin, size_t end);

    std::vector<std::pair<size_t, size_t>> m_ranges;
};
