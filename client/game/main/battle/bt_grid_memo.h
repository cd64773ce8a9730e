#pragma once

#include <cstdint>
#include <cstring>

// The values one search of the battle grid reads besides its grids, as
// 32-bit words in the order they were added: two keys are equal when every
// value read was the same, bit for bit.
class BtGridKey {
public:
    void Add(uint32_t word)
    {
        if (m_count < kWords) {
            m_words[m_count] = word;
        }
        ++m_count;
    }
    void Add(int32_t value) { Add(static_cast<uint32_t>(value)); }
    void Add(bool value) { Add(static_cast<uint32_t>(value ? 1 : 0)); }
    void Add(float value)
    {
        uint32_t word = 0;
        std::memcpy(&word, &value, sizeof(word));
        Add(word);
    }
    void Add(const void* pointer)
    {
        const auto value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
        Add(static_cast<uint32_t>(value));
        Add(static_cast<uint32_t>(value >> 32));
    }
    // Four bytes a word, the last one padded with zeros.
    void AddBytes(const uint8_t* bytes, uint32_t count)
    {
        for (uint32_t i = 0; i < count; i += 4) {
            uint32_t word = 0;
            std::memcpy(&word, bytes + i, count - i < 4 ? count - i : 4);
            Add(word);
        }
    }
    // A key with more words than it holds matches nothing.
    bool operator==(const BtGridKey& other) const
    {
        return m_count <= kWords && m_count == other.m_count &&
               std::memcmp(m_words, other.m_words, sizeof(uint32_t) * m_count) == 0;
    }

private:
    // A move grid's key runs to some 270 words: the grid file's cells and
    // eleven words for each of the actor and the 16 grid actors.
    static constexpr uint32_t kWords = 512;
    uint32_t m_words[kWords];
    uint32_t m_count = 0;
};

// The last search of one kind on the battle grid: what it read (its key and
// the grid it started from) and what it left (the grid it wrote and its
// `Result`). The same search asked again with nothing it reads changed is
// answered from here: a broken action script that jumps back to a search
// which cannot reach its target asks for the very same one thousands of
// times in one sub-step, and each repeat then costs a comparison instead of
// a flood fill and its route searches.
template <class Result>
class BtGridMemo {
public:
    static constexpr int kCells = 17; // the battle grid's side
    using Grid = int32_t[kCells][kCells];

    // Whether `key` and `in` are those of the kept search; then `out` and
    // `result` become what it left.
    bool Recall(const BtGridKey& key, const Grid& in, Grid& out, Result* result) const
    {
        if (!m_kept || !(key == m_key) || std::memcmp(in, m_in, sizeof(Grid)) != 0) {
            return false;
        }
        std::memcpy(out, m_out, sizeof(Grid));
        *result = m_result;
        return true;
    }
    void Keep(const BtGridKey& key, const Grid& in, const Grid& out, const Result& result)
    {
        m_key = key;
        std::memcpy(m_in, in, sizeof(Grid));
        std::memcpy(m_out, out, sizeof(Grid));
        m_result = result;
        m_kept = true;
    }

private:
    bool m_kept = false;
    BtGridKey m_key;
    Grid m_in = {};
    Grid m_out = {};
    Result m_result = {};
};
