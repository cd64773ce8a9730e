/*
 * Checks key containers used in animation: CBlendKeys with two keys, CKeyAnimeFixed with 128 and
 * the CKeyAnime2 track the table copies to and from, then the value cache in front of tracks and
 * the index linked lists. Each test is one running script: later expectations depend on the edits
 * above them, so moving a line changes the numbers below it. Values are mostly chosen equal to
 * their time or index, so that a wrong key or a stale result shows directly in x.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/cblendkeys.h"
#include "graphics/ckeyanime2.h"
#include "graphics/ckeyanimefixed.h"
#include "graphics/index_list.h"
#include "graphics/key_cache.h"
#include "graphics/key_tcb.h"
#include "support/core_arena.h"

namespace {

TEST(CBlendKeys, HoldsTwoKeysAndBlendsByTheCubic)
{
    CBlendKeys keys;
    keys.Init();
    EXPECT_EQ(keys.PushKey(0, CVector(0, 0, 0, 0), 0), 1);
    EXPECT_EQ(keys.PushKey(10, CVector(10, 0, 0, 0), 0), 1);
    // Both places are taken: PushKey answers 0 and InsertKey -1.
    EXPECT_EQ(keys.PushKey(20, CVector(), 0), 0);
    EXPECT_EQ(keys.InsertKey(5, CVector()), -1);
    CVector out;
    EXPECT_EQ(keys.GetValue(5, out, 0), 1);
    // Half way along a straight line would be 5, so 5.625 proves that the curve is used while the
    // flags are 0.
    EXPECT_FLOAT_EQ(out.x, 5.625f);
    EXPECT_EQ(keys.GetValue(10, out, 0), 1);
    EXPECT_EQ(out.x, 10.0f);
    EXPECT_EQ(keys.GetValueSpline(0.0f, out, 0), 1);
    EXPECT_EQ(out.x, 0.0f);
    // The flag of the later key governs the stretch that leads up to it, so time 2.5 now gives
    // 2.5.
    keys.m_flag[1] = kKeyLinear;
    keys.GetValueSpline(2.5f, out, 0);
    EXPECT_FLOAT_EQ(out.x, 2.5f);

    keys.Clear();
    EXPECT_EQ(keys.InsertKey(10, CVector(1, 0, 0, 0)), 0);
    // A key inserted at an equal time goes in front of the earlier one, which moves to index 1.
    EXPECT_EQ(keys.InsertKey(10, CVector(2, 0, 0, 0)), 0);
    EXPECT_EQ(keys.m_value[0].x, 2.0f);
    EXPECT_EQ(keys.m_value[1].x, 1.0f);

    CBlendKeys empty;
    empty.Init();
    // With no keys the call still answers 1 and overwrites the 2.5 left in out with zero.
    EXPECT_EQ(empty.GetValue(3, out, 1), 1);
    EXPECT_EQ(out.x, 0.0f);
}

class KeyTable : public CoreArenaTest {};

TEST_F(KeyTable, FixedTableEditsAndEvaluatesInline)
{
    CKeyAnimeFixed table;
    CVector out(9, 9, 9, 9);
    EXPECT_EQ(table.GetValue(4.0f, out, 0), 1); // key 0 of the cleared table
    EXPECT_EQ(out.x, 0.0f);
    for (int32_t k = 0; k < CKeyAnimeFixed::kMaxKeys; ++k) {
        ASSERT_EQ(table.SetKey(k * 10, CVector(static_cast<float>(k), 0, 0, 0), 0, kKeyLinear), k);
    }
    // A full table answers 0 here, which is also the index of the first key, so the count is
    // checked as well.
    EXPECT_EQ(table.SetKey(5, CVector(), 0, 0), 0);
    EXPECT_EQ(table.InsertKeyTCB(5, CVector(), 0, 0, 0, 0), -1);
    EXPECT_EQ(table.m_num, 128);
    EXPECT_EQ(table.SetKey(10, CVector(7, 0, 0, 0), 0, kKeyLinear), 1); // overwrite still works

    // Half way between 7 at time 10 and 2 at time 20: (7 + 2) / 2 = 4.5.
    EXPECT_EQ(table.GetValue(15.0f, out, 0), 1);
    EXPECT_FLOAT_EQ(out.x, 4.5f);
    EXPECT_EQ(table.GetValue(99999.0f, out, 0), 1);
    EXPECT_EQ(table.GetValueSimple(99999, out, 0), 2);

    // RemoveKey takes a time, not an index. The key at 40 now follows the one at 20, which limits
    // the move below.
    EXPECT_EQ(table.RemoveKey(30), 1);
    const float keep = static_cast<float>(CKeyAnimeFixed::kKeep);
    // Components equal to kKeep stay as they are: only the time, y and the first TCB value change.
    EXPECT_EQ(table.EditKeyByTime(20, 25, CVector(keep, 3, keep, keep), CKeyAnimeFixed::kKeep, 0.5f,
                                  keep, keep),
              1);
    EXPECT_EQ(table.m_time[2], 25);
    EXPECT_EQ(table.m_value[2].x, 2.0f);
    EXPECT_EQ(table.m_value[2].y, 3.0f);
    EXPECT_EQ(table.m_flag[2], kKeyLinear);
    EXPECT_EQ(table.m_tcb[2], QuantizeTCB(0.5f, 0, 0));
    EXPECT_EQ(table.MoveKeyAt(2, 100, CVector(keep, keep, keep, keep), -1000000, keep, keep, keep),
              1);
    EXPECT_EQ(table.m_time[2], 39); // stays before the next key at 40

    CKeyAnime2 track;
    table.CopyTo(track);
    EXPECT_EQ(track.m_num, table.m_num);
    EXPECT_EQ(track.m_time[2], 39);
    CKeyAnimeFixed back;
    track.CopyToFixed(back);
    EXPECT_EQ(back.m_num, 127);
    EXPECT_EQ(back.m_flag[2], kKeyLinear);
    EXPECT_EQ(back.m_time[126], track.m_time[126]);
    track.Clear();
}

class KeyCache : public CoreArenaTest {
protected:
    void TearDown() override
    {
        // The cache is not a member of the fixture, so it is freed here, ahead of the base
        // teardown.
        FreeKeyCache();
        CoreArenaTest::TearDown();
    }
};

TEST_F(KeyCache, TimesShareSlotsInPairsForThirtyTwoTracks)
{
    CVector out;
    // One track more than the cache has slots.
    CKeyAnime2 tracks[33];
    for (CKeyAnime2& t : tracks) {
        t.InitCached();
        t.SetKey(0, CVector(0, 0, 0, 0), 0, 0);
        t.SetKey(20, CVector(20, 0, 0, 0), 0, kKeyLinear);
    }
    // Without a block every call evaluates.
    EXPECT_EQ(GetKeyValueCached(tracks[0], 6, out, 0), 1);
    EXPECT_EQ(tracks[0].m_cacheSlot, -1);

    ASSERT_EQ(CreateKeyCache(), 1);
    EXPECT_EQ(GetKeyValueCached(tracks[0], 6, out, 0), 1);
    EXPECT_EQ(out.x, 6.0f);
    // Times 6 and 7 share an entry, so 7 returns the value stored for 6 and not its own 7.
    EXPECT_EQ(GetKeyValueCached(tracks[0], 7, out, 0), 1);
    EXPECT_EQ(out.x, 6.0f);
    EXPECT_EQ(GetKeyValueCached(tracks[0], 64, out, 0), 2);
    EXPECT_EQ(out.x, 20.0f);

    for (int k = 1; k < 33; ++k) {
        GetKeyValueCached(tracks[k], 6, out, 0);
    }
    // Tracks 0 to 31 hold all the slots. Track 32 gets none and is evaluated each time, hence the
    // exact 7 below.
    EXPECT_EQ(tracks[31].m_cacheSlot, 31);
    EXPECT_EQ(tracks[32].m_cacheSlot, -1);
    GetKeyValueCached(tracks[32], 7, out, 0);
    EXPECT_EQ(out.x, 7.0f);

    // A new cache forgets values and numbers.
    CreateKeyCache();
    tracks[5].ClearCached();
    tracks[5].SetKey(0, CVector(1, 0, 0, 0), 0, 0);
    GetKeyValueCached(tracks[5], 7, out, 0);
    // Numbering starts again: track 5 had slot 5 and is now the first to ask. The old cache would
    // have answered 6 for this pair of times.
    EXPECT_EQ(tracks[5].m_cacheSlot, 0);
    EXPECT_EQ(out.x, 1.0f);
    for (CKeyAnime2& t : tracks) {
        t.FreeCached();
    }
}

TEST(IndexLists, LinkAndUnlinkKeepHeadsAndTails)
{
    IndexListNode* heads[4];
    IndexListNode* tails[4];
    EXPECT_EQ(InitIndexLists(4, heads, tails), 4);
    IndexListNode a;
    IndexListNode b;
    IndexListNode c;
    a.Link(3, heads, tails, 5);
    EXPECT_EQ(heads[3], &a);
    a.Unlink(heads, tails);
    EXPECT_EQ(heads[3], nullptr);
    EXPECT_EQ(tails[3], nullptr);
    EXPECT_EQ(a.list, -1);

    // A value of -1 keeps the node's earlier one, here the 5 from its first link.
    a.Link(1, heads, tails, -1);
    b.Link(1, heads, tails, 7);
    c.Link(1, heads, tails, 9);
    EXPECT_EQ(a.value, 5);
    EXPECT_EQ(a.NextValue(), 7);
    // Taking out the middle node must join a and c in both directions; taking out the last one
    // moves the tail back to a.
    b.Unlink(heads, tails);
    EXPECT_EQ(a.NextValue(), 9);
    EXPECT_EQ(c.prev, &a);
    c.Unlink(heads, tails);
    EXPECT_EQ(tails[1], &a);
    EXPECT_EQ(a.NextValue(), -1);
}

} // namespace
