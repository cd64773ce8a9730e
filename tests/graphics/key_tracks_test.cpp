/*
 * Checks the two keyframe track types, the compact CKeyAnime2s and the wide CKeyAnime2, in
 * storage, editing, conversion and evaluation. Compact builds a track from a short list of keys,
 * and the evaluation test converts it so that both types must give the same answer. Kakuho or
 * Reserve makes the room before PushKey appends, while SetKey and the edit calls keep the keys
 * sorted by time. GetValue keeps its place among the keys in m_cur, and Clear gives back what a
 * track owns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/ckeyanime2.h"
#include "graphics/ckeyanime2s.h"
#include "graphics/key_tcb.h"
#include "support/core_arena.h"
#include "system/math_expect.h"

namespace {

class KeyTracks : public CoreArenaTest {};

struct stKey {
    int32_t time;
    float x;
    uint8_t flags = 0;
};

CKeyAnime2s Compact(const std::vector<stKey>& keys)
{
    CKeyAnime2s track;
    track.Kakuho(static_cast<int32_t>(keys.size()), nullptr, 0);
    for (const stKey& k : keys) {
        EXPECT_EQ(track.PushKey(k.time, CVector(k.x, 0, 0, 0), 0, k.flags), 1);
    }
    return track;
}

TEST(QuantizeTCB, PicksTheNearestTableEntries)
{
    // A code packs three table positions, tension + 32 * continuity + 1024 * bias: the first case
    // is 19 + 320 + 25600 = 25939. Values between entries go to the nearest one, and -2.0 lands on
    // entry 1. All zeros give code 0, not entry 13 in each field as values near zero would
    // suggest, and the NaN case gives 0 as well.
    struct Case {
        float t, c, b;
        uint16_t code;
    } cases[] = {
        {0.5f, -0.25f, 1.0f, 19 + 32 * 10 + 1024 * 25},
        {0.76f, -2.0f, 0.05f, 22 + 32 * 1 + 1024 * 14},
        {0.01f, -0.01f, 0.3f, 13 + 32 * 13 + 1024 * 17},
        {0.0f, 0.0f, 0.0f, 0},
        {NAN, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuantizeTCB(c.t, c.c, c.b), c.code) << c.t << " " << c.c << " " << c.b;
    }
    stTcbParams p = TcbParams(QuantizeTCB(0.5f, -0.25f, 1.0f));
    EXPECT_EQ(p.tension, 0.5f);
    EXPECT_EQ(p.continuity, -0.25f);
    EXPECT_EQ(p.bias, 1.0f);
}

TEST_F(KeyTracks, KakuhoUsesTheBufferOnlyWhenItIsLargeEnough)
{
    // Ten keys need 224 bytes: 160 for the values at 16 bytes each, then the times and the rest. A
    // buffer of 200 is left unused and returned unmoved, while one of 256 is taken over and the
    // first free byte after the keys is returned.
    alignas(16) uint8_t buffer[256];
    CKeyAnime2s small;
    EXPECT_EQ(small.Kakuho(10, buffer, 200), buffer);
    EXPECT_EQ(small.m_own, 1);
    EXPECT_NE(reinterpret_cast<uint8_t*>(small.m_value), buffer);
    EXPECT_EQ(small.m_max, 10);

    CKeyAnime2s fits;
    EXPECT_EQ(fits.Kakuho(10, buffer, 256), buffer + 224);
    EXPECT_EQ(fits.m_own, 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(fits.m_value), buffer);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(fits.m_time), buffer + 160);

    CKeyAnime2s eight;
    eight.Kakuho(8, nullptr, 0);
    eight.PushKey(3, CVector(1, 2, 3, 4), 7, 0x04);
    CVector* before = eight.m_value;
    // Room for 8 already covers 5, so neither the buffer nor the storage changes. Reserve below
    // adds to the capacity instead: 8 + 4 = 12.
    EXPECT_EQ(eight.Kakuho(5, buffer, 256), buffer);
    EXPECT_EQ(eight.m_value, before);
    // Growth keeps the keys.
    eight.Reserve(4, nullptr, 0);
    EXPECT_EQ(eight.m_max, 12);
    EXPECT_EQ(eight.m_time[0], 3);
    EXPECT_EQ(eight.m_tcb[0], 7);
    EXPECT_EQ(eight.m_flag[0], 0x04);
    ExpectVec4Near(eight.m_value[0], 1, 2, 3, 4);

    // Capacities beyond 16 bits are refused; pushing past the capacity too.
    EXPECT_EQ(eight.Reserve(40000, nullptr, 0), nullptr);
    EXPECT_EQ(eight.m_max, 12);
    CKeyAnime2s one;
    one.Kakuho(1, nullptr, 0);
    EXPECT_EQ(one.PushKey(0, CVector(), 0, 0), 1);
    EXPECT_EQ(one.PushKey(1, CVector(), 0, 0), 0);
    EXPECT_EQ(one.PushKey(40000, CVector(), 0, 0), 0);
    CKeyAnime2 wide;
    EXPECT_EQ(wide.Reserve(40000), 0);
    EXPECT_EQ(wide.m_max, 0);
    for (CKeyAnime2s* t : {&small, &fits, &eight, &one}) {
        t->Clear();
    }
}

// Takes blocks until the arena has less than 512 KB left.
std::vector<void*> FillArena()
{
    std::vector<void*> blocks;
    while (void* block = CPU::New(512 * 1024, "filler")) {
        blocks.push_back(block);
    }
    return blocks;
}

TEST_F(KeyTracks, AFailedAllocationLeavesTheTrackEmpty)
{
    CKeyAnime2s compact = Compact({{0, 1}, {5, 2}});
    CKeyAnime2 wide;
    wide.SetFrom(compact);
    std::vector<void*> filler = FillArena();
    // Room for 30002 keys is within 16 bits, so it is the arena that refuses: the values alone
    // take 480,000 bytes, and the times, codes and flags push the total past the 512 KB that might
    // be left. The two old keys are lost with it.
    EXPECT_EQ(compact.Reserve(30000, nullptr, 0), nullptr);
    EXPECT_EQ(compact.m_max, 0);
    EXPECT_EQ(compact.m_value, nullptr);
    EXPECT_EQ(wide.Reserve(30000), 0);
    EXPECT_EQ(wide.m_max, 0);
    EXPECT_EQ(wide.m_num, 0);
    for (void* block : filler) {
        CPU::Del(block);
    }
}

TEST_F(KeyTracks, CopiesKeepKeysThatFitAndTheirOrder)
{
    CKeyAnime2 wide;
    EXPECT_EQ(wide.SetKey(50, CVector(5, 0, 0, 0), 0, 0x04), 0); // the index
    EXPECT_EQ(wide.SetKey(0, CVector(0, 0, 0, 0), 0, 0), 0);
    EXPECT_EQ(wide.SetKey(40000, CVector(9, 0, 0, 0), 3, 0), 2);
    CKeyAnime2s compact;
    // Time 40000 does not fit the 16-bit times of the compact track, so SetFrom drops that key,
    // still returns 1 and keeps the other two in order.
    EXPECT_EQ(compact.SetFrom(wide), 1);
    ASSERT_EQ(compact.m_num, 2);
    EXPECT_EQ(compact.m_time[1], 50);
    EXPECT_EQ(compact.m_flag[1], 0x04);

    CKeyAnime2 back;
    back.SetFrom(compact);
    ASSERT_EQ(back.m_num, 2);
    EXPECT_EQ(back.m_flag[1], 0x04);
    CKeyAnime2s again;
    again.CopyFrom(compact);
    EXPECT_EQ(again.GetMaxTime(), 50);
    EXPECT_EQ(again.HasKeyAt(50), 1);
    EXPECT_EQ(again.HasKeyAt(49), 0);
    compact.Clear();
    again.Clear();
    wide.Clear();
    back.Clear();
}

TEST_F(KeyTracks, EditingKeepsTimeOrder)
{
    CKeyAnime2 track;
    for (int32_t t : {30, 0, 20, 10}) {
        track.SetKey(t, CVector(static_cast<float>(t), 0, 0, 0), 0, 0x10);
    }
    ASSERT_EQ(track.m_num, 4);
    // Same time: replaced. InsertKeyTCB at a held time: a second key in front.
    EXPECT_EQ(track.SetKey(20, CVector(99, 0, 0, 0), 0, 0x04), 1);
    EXPECT_EQ(track.m_value[2].x, 99.0f);
    EXPECT_EQ(track.m_flag[2], 0x04);
    EXPECT_EQ(track.InsertKeyTCB(20, CVector(7, 0, 0, 0), 0.5f, 0, 0), 2);
    EXPECT_EQ(track.m_value[2].x, 7.0f);
    EXPECT_EQ(track.m_value[3].x, 99.0f);
    EXPECT_EQ(track.RemoveAt(2), 0);

    // Key 2 of 0, 10, 20, 30 moved to 35 stops at 29, keeping its flags and
    // the values given as "keep".
    CVector keep(CKeyAnime2::kKeepValue, 4, CKeyAnime2::kKeepValue, CKeyAnime2::kKeepValue);
    // The next key at 30 limits the move to 30 - 1 = 29. Continuity is kept from the old code 0,
    // which is why the expected code has 0 there.
    EXPECT_EQ(track.EditKeyAt(2, 35, keep, 0.5f, CKeyAnime2::kKeepValue, 0), 1);
    EXPECT_EQ(track.m_time[2], 29);
    EXPECT_EQ(track.m_value[2].x, 99.0f);
    EXPECT_EQ(track.m_value[2].y, 4.0f);
    EXPECT_EQ(track.m_flag[2], 0x04);
    EXPECT_EQ(track.m_tcb[2], QuantizeTCB(0.5f, 0, 0));
    EXPECT_EQ(track.EditKeyAt(9, 1, keep, 0, 0, 0), 0);

    // Unlike EditKeyAt, this call lets the key pass its neighbour: it moves from 29 to 5, in front
    // of 10, and its flags become 0. Nothing is left at 29, so the repeat returns 0.
    EXPECT_EQ(track.EditKeyByTime(29, 5, keep, 0, 0, 0), 1);
    EXPECT_EQ(track.m_time[1], 5);
    EXPECT_EQ(track.m_flag[1], 0);
    EXPECT_EQ(track.EditKeyByTime(29, 5, keep, 0, 0, 0), 0);

    // Both searches look strictly before or after the given time; past the ends they answer with
    // the first or last key, so -4 gives 0 and 31 gives 30.
    EXPECT_EQ(track.GetPrevKeyTime(10), 5);
    EXPECT_EQ(track.GetPrevKeyTime(-4), 0);
    EXPECT_EQ(track.GetNextKeyTime(10), 30);
    EXPECT_EQ(track.GetNextKeyTime(31), 30);
    EXPECT_EQ(track.RemoveKey(5), 1);
    EXPECT_EQ(track.RemoveKey(5), 0);
    EXPECT_EQ(track.FindKey(30), 2);
    track.SetAllLinear();
    EXPECT_EQ(track.m_flag[0], 0x04);
    CKeyAnime2 copy;
    copy.CopyFrom(track);
    EXPECT_EQ(copy.m_num, 3);
    EXPECT_EQ(copy.m_flag[2], 0x04);
    track.Clear();
    copy.Clear();
    EXPECT_EQ(copy.GetNextKeyTime(3), 0);
}

struct stEvalCase {
    const char* name;
    std::vector<stKey> keys;
    float time;
    float x;
    int result;
};

TEST_F(KeyTracks, EvaluationFollowsTheKeyFlags)
{
    // Result 1 means a value between two keys, 2 a time on a key or held at an end. Step and
    // linear flags act on the segment that leads up to their key, while the loop flags sit on the
    // first key. With a period of 20, time 25 loops to 5 and ping-pongs to 20 - 5 = 15; time 40
    // gives the last value, 20, when looping and 0 after the way back. A straight line would give
    // 5 at time 5, so 6.875 shows the curve.
    const std::vector<stKey> cubic = {{0, 0}, {10, 10}, {20, 0}};
    const stEvalCase cases[] = {
        {"cubic", cubic, 5, 6.875f, 1},
        {"on a key", cubic, 10, 10, 2},
        {"after", cubic, 25, 0, 2},
        {"before", cubic, -3, 0, 2},
        {"step", {{0, 0}, {10, 10, kKeyStep}, {20, 0}}, 5, 0, 1},
        {"linear", {{0, 0}, {10, 10, kKeyLinear}, {20, 0}}, 5, 5, 1},
        {"loop", {{0, 0, kKeyLoop}, {20, 20, kKeyLinear}}, 25, 5, 1},
        {"loop period end", {{0, 0, kKeyLoop}, {20, 20, kKeyLinear}}, 40, 20, 2},
        {"ping-pong", {{0, 0, kKeyLoop | kKeyPingPong}, {20, 20, kKeyLinear}}, 25, 15, 1},
        {"ping-pong period", {{0, 0, kKeyLoop | kKeyPingPong}, {20, 20, kKeyLinear}}, 40, 0, 2},
        {"tcb", {{0, 0}, {10, 10}, {20, 0, kKeyTCB}, {30, 10}}, 15, 5, 1},
        {"step ends the cubic", {{0, 0}, {10, 10}, {20, 0, kKeyStep}}, 5, 5.625f, 1},
        {"not a number", cubic, NAN, 0, 2},
    };
    for (const stEvalCase& c : cases) {
        CKeyAnime2s compact = Compact(c.keys);
        CKeyAnime2 wide;
        wide.SetFrom(compact);
        CVector out(9, 9, 9, 9);
        EXPECT_EQ(compact.GetValue(c.time, out, 0, 0), c.result) << c.name;
        EXPECT_NEAR(out.x, c.x, 1e-4f) << c.name;
        CVector wideOut;
        EXPECT_EQ(wide.GetValue(c.time, wideOut, 0, 0), c.result) << c.name;
        EXPECT_NEAR(wideOut.x, c.x, 1e-4f) << c.name;
        // Converting NaN to an integer is undefined, so the whole-number call is left out for that
        // case.
        if (!std::isnan(c.time)) {
            EXPECT_EQ(compact.GetValueSimple(static_cast<int32_t>(c.time), out, 0), c.result)
                << c.name;
            EXPECT_NEAR(out.x, c.x, 1e-4f) << c.name;
        }
        compact.Clear();
        wide.Clear();
    }

    CKeyAnime2s empty;
    CVector out(9, 9, 9, 9);
    EXPECT_EQ(empty.GetValue(3.0f, out, 0, 0), 0);
    ExpectVec4Near(out, 0, 0, 0, 0);
    EXPECT_EQ(empty.GetValueSimple(3, out, 1), 0);
}

TEST_F(KeyTracks, QuaternionKeysBlendSphericallyWithTheSignFix)
{
    auto track = [](const CVector& a, const CVector& b) {
        CKeyAnime2s t;
        t.Kakuho(2, nullptr, 0);
        t.PushKey(0, a, 0, 0);
        t.PushKey(10, b, 0, 0);
        return t;
    };
    CVector out;
    CKeyAnime2s near = track(CVector(0, 0, 0, 1), CVector(0, 0, 0, 1.0005f));
    // Keys this close are not blended: the second one comes back exactly, where a halfway value
    // would be 1.00025.
    EXPECT_EQ(near.GetValue(5.0f, out, 1, 0), 1);
    EXPECT_EQ(out.w, 1.0005f);
    near.Clear();

    // Three of the four components change sign, and with the fix the middle of the segment is the
    // second key itself. With two changes, as in the last track of this test, the fix makes no
    // difference.
    CKeyAnime2s three = track(CVector(0.5f, 0.5f, 0.5f, 0.5f), CVector(-0.5f, -0.5f, -0.5f, 0.5f));
    three.GetValue(5.0f, out, 1, 1);
    ExpectVec4Near(out, -0.5f, -0.5f, -0.5f, 0.5f);
    CVector unfixed;
    three.GetValue(5.0f, unfixed, 1, 0);
    EXPECT_GT(std::fabs(unfixed.x - out.x), 0.1f);
    three.Clear();

    CKeyAnime2s two = track(CVector(0.5f, 0.5f, 0.5f, 0.5f), CVector(-0.5f, -0.5f, 0.5f, 0.5f));
    CVector fixed;
    two.GetValue(5.0f, fixed, 1, 1);
    two.GetValue(5.0f, unfixed, 1, 0);
    ExpectQuatNear(CQuat(fixed.x, fixed.y, fixed.z, fixed.w),
                   CQuat(unfixed.x, unfixed.y, unfixed.z, unfixed.w));
    two.Clear();
}

TEST_F(KeyTracks, KeysOutOfOrderStillEndWithinTheKeys)
{
    // The fixed seed gives the same 300 tracks in each run, so a failing round can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 16) % 100);
    };
    for (int round = 0; round < 300; ++round) {
        int32_t n = 2 + round % 9;
        CKeyAnime2s track;
        track.Kakuho(n, nullptr, 0);
        for (int32_t k = 0; k < n; ++k) {
            track.PushKey(next(), CVector(static_cast<float>(k), 0, 0, 0), 0,
                          static_cast<uint8_t>(next() % 2 == 0 ? kKeyTCB : 0));
        }
        // m_cur starts anywhere from -1 to 10 while n is 2 to 10, so evaluation must bring a stale
        // position back into 0 to n - 1.
        track.m_cur = static_cast<int16_t>(next() % 12 - 1);
        CVector out;
        int result = track.GetValue(static_cast<float>(next()) + 0.5f, out, round % 2, 1);
        EXPECT_TRUE(result == 1 || result == 2);
        EXPECT_GE(track.m_cur, 0);
        EXPECT_LT(track.m_cur, n);
        track.GetValueSimple(next(), out, 0);
        EXPECT_LT(track.m_cur, n);
        track.Clear();
    }
}

} // namespace
