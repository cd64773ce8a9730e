#pragma once

#include <cstdint>
#include <cstring>

// The marks one work grid got for one actor (blocked cells, the cells beside
// them and the cells other actors take), kept while an enemy decides. Nothing
// on the field moves while it thinks, so a grid that comes back holding the
// same cells for the same actor, with its radius, place and move range
// unchanged, gets the same marks: the decision's many target and route
// searches work them out once instead of once for every entry and target.
class BtBlockedMarks {
public:
    // The marks of the decision being made: the battle decides for one
    // actor at a time, on the game thread.
    static BtBlockedMarks& Current()
    {
        static BtBlockedMarks marks;
        return marks;
    }

    // Keeps Current()'s marks from its start to its end.
    class Decision {
    public:
        Decision() { Current().Open(); }
        ~Decision() { Current().Close(); }
        Decision(const Decision&) = delete;
        Decision& operator=(const Decision&) = delete;
    };

    static constexpr int kCells = 17; // the battle grid's side
    using Grid = int32_t[kCells][kCells];

    // What the marks depend on besides the grid and the other actors.
    struct Key {
        const void* actor = nullptr;
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float radius = 0.0f;
        float x = 0.0f;
        float z = 0.0f;
        bool limit = false;
        float moveSq = 0.0f;
        bool operator==(const Key&) const = default;
    };

    // From Open to Close (a decision) marks are kept; outside it nothing is.
    void Open()
    {
        m_open = true;
        m_kept = false;
    }
    void Close()
    {
        m_open = false;
        m_kept = false;
    }
    bool IsOpen() const { return m_open; }
    // Writes the kept marks over `grid` when `key` and the grid's cells are
    // those they were kept for.
    bool Recall(const Key& key, Grid& grid) const
    {
        if (!m_open || !m_kept || !(key == m_key) ||
            std::memcmp(grid, m_before, sizeof(Grid)) != 0) {
            return false;
        }
        std::memcpy(grid, m_after, sizeof(Grid));
        return true;
    }
    void Keep(const Key& key, const Grid& before, const Grid& after)
    {
        if (!m_open) {
            return;
        }
        m_key = key;
        std::memcpy(m_before, before, sizeof(Grid));
        std::memcpy(m_after, after, sizeof(Grid));
        m_kept = true;
    }

private:
    bool m_open = false;
    bool m_kept = false;
    Key m_key;
    Grid m_before = {};
    Grid m_after = {};
};
