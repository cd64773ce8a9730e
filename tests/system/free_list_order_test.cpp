#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/core_arena.h"
#include "system/cpu.h"

namespace {

using FreeListOrder = CoreArenaTest;

struct Lcg {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

uint8_t* Bytes(const void* p)
{
    return static_cast<uint8_t*>(const_cast<void*>(p));
}

// The free list as the placement rules build it, step by step, with plain
// walks: each free block's header address and span, in list order, and the
// largest-payload figure kept by the same rules.
class ListModel {
public:
    struct Free {
        uint8_t* at;
        uint32_t span;
    };

    explicit ListModel(const CHeapArena& heap) : m_maxfree(heap.m_maxfree)
    {
        for (const stMemBlock* b = heap.m_freelist; b != nullptr;
             b = heap.Block(PeekHeader(b).fnext)) {
            m_list.push_back({Bytes(b), PeekHeader(b).size});
        }
    }

    // Where a request lands and how the list changes; null when it fails.
    uint8_t* New(int32_t placement, int32_t size, bool preferFront, const void* limit)
    {
        uint32_t rounded = (static_cast<uint32_t>(size) + 15) & ~15u;
        uint32_t need = rounded + 32;
        size_t lowest = Lowest();
        if (placement == 1) {
            size_t pick = m_list.size();
            for (size_t i = 0; i < m_list.size(); ++i) {
                if (m_list[i].span >= need &&
                    (pick == m_list.size() || m_list[i].at > m_list[pick].at)) {
                    pick = i;
                }
            }
            if (pick == m_list.size()) {
                return nullptr;
            }
            if (m_list[pick].span > rounded + 64) {
                bool largest = m_list[pick].span == static_cast<uint32_t>(m_maxfree) + 32;
                m_list[pick].span -= rounded + 32;
                uint8_t* taken = m_list[pick].at + m_list[pick].span;
                if (largest) {
                    m_maxfree -= static_cast<int32_t>(rounded + 32);
                    if (pick + 1 < m_list.size()) {
                        RaiseFrom(pick + 1);
                    } else if (pick > 0) {
                        RaiseFrom(pick - 1);
                    }
                }
                return taken + 32;
            }
            return Take(pick, rounded, true);
        }
        if (placement == 2 ||
            (preferFront && lowest != 0 && lowest < m_list.size() && m_list[lowest].span >= need)) {
            std::vector<size_t> order(m_list.size());
            for (size_t i = 0; i < order.size(); ++i) {
                order[i] = i;
            }
            std::sort(order.begin(), order.end(),
                      [&](size_t a, size_t b) { return m_list[a].at < m_list[b].at; });
            for (size_t i : order) {
                if (limit != nullptr && m_list[i].at > Bytes(limit)) {
                    return nullptr;
                }
                if (m_list[i].span >= need) {
                    return Take(i, rounded, true);
                }
            }
            return nullptr;
        }
        for (size_t i = 0; i < m_list.size(); ++i) {
            if (m_list[i].span >= need) {
                return Take(i, rounded, false);
            }
        }
        return nullptr;
    }

    // `header` (in use, `span` bytes) is freed; `below` and `above` are its
    // neighbours' headers.
    void Del(uint8_t* header, uint32_t span, uint8_t* below, uint8_t* above)
    {
        m_list.insert(m_list.begin(), {header, span});
        size_t at = 0;
        size_t lower = Find(below);
        if (lower < m_list.size()) {
            m_list[lower].span += span;
            m_list.erase(m_list.begin());
            at = lower - 1;
        }
        size_t upper = Find(above);
        if (upper < m_list.size()) {
            m_list[at].span += m_list[upper].span;
            m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(upper));
            if (upper < at) {
                --at;
            }
        }
        if (static_cast<int32_t>(m_list[at].span) - 32 > m_maxfree) {
            m_maxfree = static_cast<int32_t>(m_list[at].span) - 32;
        }
        Free moving = m_list[at];
        size_t to = at + 1;
        while (to < m_list.size() && m_list[to].span < moving.span) {
            ++to;
        }
        m_list.insert(m_list.begin() + static_cast<std::ptrdiff_t>(to), moving);
        m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // Whether the arena's list and figure are the model's; logs the first
    // difference.
    bool Matches(const CHeapArena& heap) const
    {
        size_t i = 0;
        for (const stMemBlock* b = heap.m_freelist; b != nullptr;
             b = heap.Block(PeekHeader(b).fnext), ++i) {
            if (i == m_list.size() || Bytes(b) != m_list[i].at ||
                PeekHeader(b).size != m_list[i].span) {
                ADD_FAILURE() << "free list differs at entry " << i;
                return false;
            }
        }
        if (i != m_list.size()) {
            ADD_FAILURE() << "free list ends at entry " << i << " of " << m_list.size();
            return false;
        }
        if (heap.m_maxfree != m_maxfree) {
            ADD_FAILURE() << "m_maxfree " << heap.m_maxfree << ", by the rules " << m_maxfree;
            return false;
        }
        return true;
    }

private:
    size_t Find(const uint8_t* at) const
    {
        for (size_t i = 0; i < m_list.size(); ++i) {
            if (m_list[i].at == at) {
                return i;
            }
        }
        return m_list.size();
    }

    // The entry of the lowest free block; 0 when that is the head.
    size_t Lowest() const
    {
        size_t lowest = 0;
        for (size_t i = 1; i < m_list.size(); ++i) {
            if (m_list[i].at < m_list[lowest].at) {
                lowest = i;
            }
        }
        return lowest;
    }

    // Hands out entry `i` (moved to the head first with `toHead`), split
    // when it is large enough, and keeps the largest-payload figure.
    uint8_t* Take(size_t i, uint32_t rounded, bool toHead)
    {
        if (toHead && i != 0) {
            Free block = m_list[i];
            m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(i));
            m_list.insert(m_list.begin(), block);
            i = 0;
        }
        Free block = m_list[i];
        bool largest = block.span == static_cast<uint32_t>(m_maxfree) + 32;
        bool successor = i + 1 < m_list.size();
        bool split = block.span > rounded + 64;
        uint32_t payload = split ? rounded : block.span - 32;
        if (split) {
            m_list[i] = {block.at + 32 + rounded, block.span - rounded - 32};
        } else if (m_list.size() == 1) {
            return nullptr;
        } else {
            m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (largest) {
            m_maxfree -= static_cast<int32_t>(payload + 32);
            // From the former successor, else from the former predecessor.
            if (successor) {
                RaiseFrom(split ? i + 1 : i);
            } else if (i > 0) {
                RaiseFrom(i - 1);
            }
        }
        return block.at + 32;
    }

    void RaiseFrom(size_t from)
    {
        for (size_t k = from; k < m_list.size(); ++k) {
            m_maxfree = std::max(m_maxfree, static_cast<int32_t>(m_list[k].span) - 32);
        }
    }

    std::vector<Free> m_list;
    int32_t m_maxfree;
};

// Runs a mix of requests of every placement and frees against the model,
// checking the free list's order, its spans and the largest-payload figure
// after every step.
void RunAgainstModel(uint32_t seed, int steps, uint32_t smallSpan, uint32_t largeSpan)
{
    Lcg rng{seed};
    std::vector<void*> live;
    for (int step = 0; step < steps; ++step) {
        ListModel model(CPU::sm_heap);
        if (live.empty() || (live.size() < 300 && rng.Next() % 2 == 0)) {
            uint32_t cap = rng.Next() % 6 == 0 ? largeSpan : smallSpan;
            int32_t size = 1 + static_cast<int32_t>(rng.Next() % cap);
            uint32_t kind = rng.Next() % 8;
            int32_t placement = kind == 0 ? 1 : kind == 1 ? 2 : 0;
            bool preferFront = kind != 2;
            void* limit = kind == 1 && !live.empty() ? live[rng.Next() % live.size()] : nullptr;
            uint8_t* expected = model.New(placement, size, preferFront, limit);
            void* p = CPU::New(size, "order", placement, limit, preferFront ? 1 : 0, nullptr);
            ASSERT_EQ(Bytes(p), expected) << "step " << step << " kind " << kind;
            if (p != nullptr) {
                live.push_back(p);
            }
        } else {
            size_t at = rng.Next() % live.size();
            const stMemBlock* header = CHeapArena::HeaderOf(live[at]);
            stMemBlock words = PeekHeader(header);
            model.Del(Bytes(header), words.size + 32, Bytes(CPU::sm_heap.Block(words.prev)),
                      Bytes(CPU::sm_heap.Block(words.next)));
            CPU::Del(live[at]);
            live[at] = live.back();
            live.pop_back();
        }
        ASSERT_TRUE(model.Matches(CPU::sm_heap)) << "after step " << step;
        ASSERT_TRUE(CPU::sm_heap.CheckConsistency()) << "after step " << step;
    }
}

TEST_F(FreeListOrder, SmallBlocksFollowTheRulesStepByStep)
{
    // Many holes of near spans: remainders left in the place of larger
    // blocks and at the head put smaller blocks behind larger ones.
    RunAgainstModel(21, 4000, 200, 3000);
}

TEST_F(FreeListOrder, MixedBlocksFollowTheRulesStepByStep)
{
    // Spans over several powers of two, with large requests that split the
    // top of the arena and frees that merge across them.
    RunAgainstModel(33, 3000, 2000, 200000);
}

} // namespace
