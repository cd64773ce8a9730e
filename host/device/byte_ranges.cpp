#include "host/device/byte_ranges.h"

#include <algorithm>

void ByteRanges::Add(size_t begin, size_t end)
{
    // The first range that ends at or after `begin` may touch the new one;
    // every range up to the last that starts at or before `end` merges in.
    auto first = std::lower_bound(m_ranges.begin(), m_ranges.end(), begin,
                                  [](const auto& range, size_t at) { return range.second < at; });
    auto last = first;
    while (last != m_ranges.end() && last->first <= end) {
        begin = std::min(begin, last->first);
        end = std::max(end, last->second);
        ++last;
    }
    first = m_ranges.erase(first, last);
    m_ranges.insert(first, {begin, end});
}
