/*
 * Keeps a bit set in three levels of 64-bit words, where a bit in an upper level says that the
 * word below it is not empty. Searches climb while the nearby words are empty, then come down
 * through the summary bits to the exact position. This works only while the summaries agree with
 * the words below them.
 */
#include "system/cbitlevels.h"

#include <bit>
#include <cstdlib>

namespace {

constexpr uint64_t kAll = ~uint64_t{0};

} // namespace

bool CBitLevels::Init(uint32_t count)
{
    Release();
    uint32_t bits = count;
    // Each level has one bit per word of the level below. For 100000 positions that gives 1563, 25
    // and 1 words.
    for (int level = 0; level < kLevels; ++level) {
        uint32_t words = (bits + 63) / 64;
        // A count of 0 still gets one word per level.
        if (words == 0) {
            words = 1;
        }
        m_words[level] = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
        if (m_words[level] == nullptr) {
            Release();
            return false;
        }
        m_wordCount[level] = words;
        bits = words;
    }
    m_count = count;
    return true;
}

void CBitLevels::Release()
{
    for (int level = 0; level < kLevels; ++level) {
        std::free(m_words[level]);
        m_words[level] = nullptr;
        m_wordCount[level] = 0;
    }
    m_count = 0;
}

// With only 130 set and a start at 5, word 0 has nothing, so level 1 is searched from bit 1 and
// finds bit 2; word 2 then gives 2 * 64 + 2 = 130.
int64_t CBitLevels::NextFrom(uint32_t index) const
{
    if (index >= m_count) {
        return -1;
    }
    // Climb until a word holds a set bit at or after the position, then
    // descend taking the lowest set bit of each word.
    uint64_t at = index;
    int level = 0;
    uint64_t found = 0;
    while (true) {
        uint64_t word = at >> 6;
        // After climbing from the last word of a level, the position can lie past the end of the
        // next one.
        if (word < m_wordCount[level]) {
            found = m_words[level][word] & (kAll << (at & 63));
            if (found != 0) {
                at = word * 64 + static_cast<uint64_t>(std::countr_zero(found));
                break;
            }
        }
        if (level + 1 == kLevels) {
            // The top level is short: scan its remaining words.
            for (++word; word < m_wordCount[level]; ++word) {
                if (m_words[level][word] != 0) {
                    at = word * 64 + static_cast<uint64_t>(std::countr_zero(m_words[level][word]));
                    break;
                }
            }
            if (word >= m_wordCount[level]) {
                return -1;
            }
            break;
        }
        at = word + 1;
        ++level;
    }
    while (level > 0) {
        --level;
        // The summary bit promises a non-empty word, so the zero count stays below 64.
        at = at * 64 + static_cast<uint64_t>(std::countr_zero(m_words[level][at]));
    }
    return static_cast<int64_t>(at);
}

int64_t CBitLevels::PrevFrom(uint32_t index) const
{
    if (m_count == 0) {
        return -1;
    }
    int64_t at = index < m_count ? index : m_count - 1;
    int level = 0;
    while (true) {
        int64_t word = at >> 6;
        // Keeps the bits up to the position: for bit 5 the shift is 58, leaving bits 0 to 5.
        uint64_t found = m_words[level][word] & (kAll >> (63 - (at & 63)));
        if (found != 0) {
            at = word * 64 + 63 - std::countl_zero(found);
            break;
        }
        if (level + 1 == kLevels) {
            for (--word; word >= 0; --word) {
                if (m_words[level][word] != 0) {
                    at = word * 64 + 63 - std::countl_zero(m_words[level][word]);
                    break;
                }
            }
            if (word < 0) {
                return -1;
            }
            break;
        }
        // Nothing lies below word 0, so climbing further cannot help.
        if (word == 0) {
            return -1;
        }
        at = word - 1;
        ++level;
    }
    while (level > 0) {
        --level;
        at = at * 64 + 63 - std::countl_zero(m_words[level][at]);
    }
    return at;
}
