/*
 * Checks a fixed table of requests, each a kind and a data pointer, that are queued now and handed
 * to a callback by a later pass. Kind 0 marks a free entry, and the queue is the run of entries
 * before the first one. The callback may itself add requests or start a nested pass, so entries
 * keep their places until the outer pass ends.
 */
#include "game/main/deferred_requests.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Request = std::pair<int32_t, void*>;

// Makes distinct pointer values for comparison; they point at nothing and must not be
// dereferenced.
void* Data(intptr_t n)
{
    return reinterpret_cast<void*>(n);
}

TEST(DeferredRequests, ThirtyThirdIsRefusedAndThirtyTwoRunInOrder)
{
    CDeferredRequests table;
    std::vector<Request> added;
    for (int i = 0; i < CDeferredRequests::kEntries; ++i) {
        int32_t kind = 1 + i % 5;
        EXPECT_EQ(table.Add(kind, Data(i + 1)), i);
        added.emplace_back(kind, Data(i + 1));
    }
    // Add answers the index it used, so the table size, one past the last index, means refused.
    EXPECT_EQ(table.Add(4, Data(99)), CDeferredRequests::kEntries);

    std::vector<Request> ran;
    table.Run([&](int32_t kind, void* data) { ran.emplace_back(kind, data); });
    EXPECT_EQ(ran, added);
    for (int i = 0; i < CDeferredRequests::kEntries; ++i) {
        EXPECT_EQ(table.m_anDeferredKind[i], 0) << i;
    }
    EXPECT_EQ(table.Add(3, Data(7)), 0) << "the table is free again";
}

TEST(DeferredRequests, UnknownKindsAreClearedWithoutAction)
{
    CDeferredRequests table;
    // Kinds 6 and -2 take entries like others but never reach the callback, and they do not stop
    // the pass before kind 4.
    table.Add(6, Data(1));
    table.Add(-2, Data(2));
    table.Add(4, Data(3));
    std::vector<Request> ran;
    table.Run([&](int32_t kind, void* data) { ran.emplace_back(kind, data); });
    EXPECT_EQ(ran, std::vector<Request>{Request(4, Data(3))});
    EXPECT_EQ(table.m_anDeferredKind[0], 0);
    EXPECT_EQ(table.m_anDeferredKind[1], 0);
}

TEST(DeferredRequests, PassStopsAtTheFirstFreeEntry)
{
    CDeferredRequests table;
    table.Add(3, Data(1));
    table.m_anDeferredKind[2] = 4; // stale entry behind the prefix
    table.m_apDeferredData[2] = Data(2);
    int ran = 0;
    table.Run([&](int32_t, void*) { ++ran; });
    EXPECT_EQ(ran, 1);
    // These fill entries 0 and 1, right up to the stale kind 4. Were it not cleared, the next pass
    // would run it.
    EXPECT_EQ(table.Add(5, nullptr), 0);
    EXPECT_EQ(table.Add(5, nullptr), 1);
    EXPECT_EQ(table.m_anDeferredKind[2], 0) << "adding ends the prefix behind the new entry";
}

TEST(DeferredRequests, RequestsAddedDuringThePassRunInThatPass)
{
    CDeferredRequests table;
    table.Add(2, Data(1));
    table.Add(3, Data(2));
    std::vector<Request> ran;
    table.Run([&](int32_t kind, void* data) {
        ran.emplace_back(kind, data);
        if (kind == 2) {
            EXPECT_EQ(table.Add(4, Data(3)), 2) << "behind the entries still queued";
        }
    });
    EXPECT_EQ(ran, (std::vector<Request>{{2, Data(1)}, {3, Data(2)}, {4, Data(3)}}));
}

TEST(DeferredRequests, NestedPassSkipsWhatTheOuterPassHasTakenOn)
{
    CDeferredRequests table;
    table.Add(1, Data(1));
    table.Add(4, Data(2));
    std::vector<Request> ran;
    // A std::function, because the callback has to hand itself to the nested pass.
    std::function<void(int32_t, void*)> carryOut = [&](int32_t kind, void* data) {
        ran.emplace_back(kind, data);
        if (kind == 1) {
            table.Add(3, Data(3));
            // The nested pass starts behind entry 0 and runs kinds 4 and 3, leaving the outer pass
            // nothing to repeat.
            table.Run(carryOut);
            EXPECT_EQ(table.m_anDeferredKind[0], 1) << "the outer pass still holds the table";
        }
    };
    table.Run(carryOut);
    EXPECT_EQ(ran, (std::vector<Request>{{1, Data(1)}, {4, Data(2)}, {3, Data(3)}}));
    EXPECT_EQ(table.m_anDeferredKind[0], 0);
    EXPECT_EQ(table.Add(4, nullptr), 0);
}

} // namespace
