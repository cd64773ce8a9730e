/*
 * Writes small effect files, starts each as a work and steps it by chosen times, then compares the
 * parts with values worked out by hand. A work holds its parts in blocks; a track's emitters start
 * further parts on other tracks or whole child works, and a block whose parts have ended is freed.
 * Pointers from First and Parts therefore hold only while that block exists, which is why tests
 * check the block pointer and not the part once a life is over. Start seeds the random generator,
 * so values drawn between a minimum and a maximum repeat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/main/effect/effect_fixture.h"
#include "host/system/crt_rand.h"
#include "support/recording_eff_sound.h"

namespace {

const CVector kZero(0.0f, 0.0f, 0.0f, 0.0f);
const CVector kOne(1.0f, 1.0f, 1.0f, 0.0f);

// A key's value is drawn between `min` and `max`; passing the same vector twice fixes it, so the
// result can be computed by hand.
EffVecKeyDesc Key(uint32_t time, std::array<float, 3> min, std::array<float, 3> max,
                  uint8_t flags = 0)
{
    EffVecKeyDesc k;
    k.time = time;
    k.min = min;
    k.max = max;
    k.flags = flags;
    return k;
}

// The emitter fires `limit` times, the first after `firstTime` ms and then every `interval` ms,
// and starts `count` parts each time. A limit of 255 has no end.
EffEmitterDesc Emitter(uint8_t track, uint8_t limit, uint8_t count, float firstTime, float interval)
{
    EffEmitterDesc e;
    e.target = track;
    e.limit = limit;
    e.count = count;
    e.firstTime = firstTime;
    e.interval = interval;
    return e;
}

// Parts of effect files written per test, started as field or battle works
// after seeding the runtime generator, and stepped through the work.
class EffectPartTest : public EffectTest {
protected:
    // Each start writes and loads a file of its own: the cache keeps
    // definitions by name.
    CBattleEffect* Start(const EffFileDesc& desc, float ground = 0.0f)
    {
        const std::string name = "t" + std::to_string(m_files++) + ".eff";
        WriteEffect(name, desc);
        m_def = LoadPlain(name);
        if (m_def == nullptr) {
            return nullptr;
        }
        // Seeded after the load and right before the start, so the draws of the start begin from
        // the same point in each test.
        CrtSrand(7);
        return m_mngr->PutEffect0(&m_handle, nullptr, nullptr, &kZero, nullptr, nullptr, &kZero,
                                  &kOne, nullptr, m_def, nullptr, 0, 0, 0, ground, 0);
    }

    // Parts in use of `track`, in slot order.
    static std::vector<EffPartWork*> Parts(CBattleEffect* work, int track)
    {
        std::vector<EffPartWork*> out;
        // Blocks are allocated when needed and freed when empty, so there can be null entries
        // among them.
        for (EffPartWork* block : work->m_apPartBlock) {
            for (int i = 0; block != nullptr && i < EffPartWork::kPerBlock; ++i) {
                if ((block[i].m_nFlags & EffPartWork::kInUse) != 0 && block[i].m_nTrack == track) {
                    out.push_back(&block[i]);
                }
            }
        }
        return out;
    }

    // The slot where a fresh work puts the part of track 0. It must not be called once that block
    // is freed.
    static EffPartWork* First(CBattleEffect* work) { return &work->m_apPartBlock[0][0]; }

    void TearDown() override
    {
        // The work still uses its definition, so it ends before the base class releases the cache.
        m_mngr->KillEffect(&m_handle);
        EffectTest::TearDown();
    }

    EffData* m_def = nullptr;
    CBattleEffect* m_handle = nullptr;
    int m_files = 0;
};

TEST_F(EffectPartTest, OneKeyHoldsItsValueAndNoKeysLeaveTheStartValue)
{
    EffFileDesc desc;
    EffTrackDesc& t = desc.tracks[0];
    t.vecKeys[0][0] = Key(0, {1, 2, 3}, {1, 2, 3});
    // The first count belongs to the position keys, the second to the rotation keys and the fifth
    // to the colour keys; a zero means that the file sets no key of that kind.
    t.keyCounts = {1, 0, 0, 0, 1, 0};
    t.colorKeys[0][0].argb = {0x80, 0x10, 0x20, 0x30};
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    EffPartWork* part = First(work);
    // 20 steps of 40 ms reach 800 ms, still inside the life; the step of 400 ms after the loop
    // passes 1,000.
    for (int i = 0; i < 20; ++i) {
        work->Calc(40.0f);
        EXPECT_FLOAT_EQ(part->m_vPos.x, 1.0f);
        EXPECT_FLOAT_EQ(part->m_vPos.y, 2.0f);
        EXPECT_FLOAT_EQ(part->m_vPos.z, 3.0f);
    }
    EXPECT_EQ(part->m_vScale, kZero);
    // The four bytes are kept in file order and read as one little-endian word, so the first,
    // 0x80, ends up lowest.
    EXPECT_EQ(part->m_dwColor, 0x30201080u);
    EXPECT_EQ(part->m_nFlags, EffPartWork::kActive | EffPartWork::kInUse);
    work->Calc(400.0f);
    EXPECT_EQ(work->m_apPartBlock[0], nullptr) << "a life of 1,000 ms is over";
}

TEST_F(EffectPartTest, TwoKeysInterpolateOverTheirTimes)
{
    EffFileDesc desc;
    EffTrackDesc& t = desc.tracks[0];
    t.vecKeys[0][0] = Key(0, {0, 0, 0}, {0, 0, 0});
    t.vecKeys[0][1] = Key(400, {4, 0, 0}, {4, 0, 0});
    t.keyCounts = {2, 0, 0, 0, 2, 0};
    t.colorKeys[0][0].argb = {0xFF, 0xFF, 0xFF, 0xFF};
    t.colorKeys[0][1] = {400, 0, {0xFF, 0x80, 0x80, 0x80}};
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    EffPartWork* part = First(work);
    // 100 of 400 ms is a quarter of the way from 0 to 4, hence 1.
    work->Calc(100.0f);
    EXPECT_NEAR(part->m_vPos.x, 1.0f, 1e-5);
    work->Calc(300.0f);
    EXPECT_FLOAT_EQ(part->m_vPos.x, 4.0f);
    EXPECT_EQ(part->m_dwColor, 0x808080FFu);
    work->Calc(300.0f);
    EXPECT_FLOAT_EQ(part->m_vPos.x, 4.0f) << "the last key holds";
}

TEST_F(EffectPartTest, LifeZeroRunsUntilTheWorkEnds)
{
    EffFileDesc desc;
    desc.tracks[0].life = 0;
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    EffPartWork* part = First(work);
    for (int i = 0; i < 100; ++i) {
        // 10,000 ms in total, far beyond an ordinary life; 0 means that time alone does not end
        // the part.
        work->Calc(100.0f);
    }
    EXPECT_EQ(part->m_nFlags & EffPartWork::kActive, EffPartWork::kActive);
    m_mngr->EndEffect(&m_handle);
    // The end request is carried out by this step, which clears the work's flags and frees its
    // block.
    work->Calc(16.0f);
    EXPECT_EQ(work->m_wFlags, 0);
    EXPECT_EQ(work->m_apPartBlock[0], nullptr);
}

TEST_F(EffectPartTest, ALoopRedrawsItsKeysKeepsItsClockAndRearmsItsEmitters)
{
    EffFileDesc desc;
    EffTrackDesc& t = desc.tracks[0];
    t.flags = 0x800;
    t.life = 100;
    // The wide range makes a redraw visible, since a new draw is very unlikely to give the same
    // vector.
    t.vecKeys[0][0] = Key(0, {0, 0, 0}, {100, 100, 100});
    t.vecKeys[0][1] = Key(100, {0, 0, 0}, {100, 100, 100});
    t.keyCounts = {2, 0, 0, 0, 1, 0};
    // Fires at 0, 40 and 80 ms, which uses up the limit before the life of 100 ms is over.
    t.emitters = {Emitter(1, 3, 1, 0, 40)};
    desc.tracks[1].life = 1000;
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    EffPartWork* part = First(work);
    const CVector first = part->m_avPosKey[1];
    work->Calc(40.0f);
    work->Calc(40.0f);
    EXPECT_EQ(Parts(work, 1).size(), 3u) << "the limit is reached";
    // Reaches 120 ms and so passes the life of 100. The keys are drawn anew and the life restarts
    // at 0, but the total time runs on to 120, and the rearmed emitter adds a fourth child.
    work->Calc(40.0f);
    EXPECT_FALSE(part->m_avPosKey[1] == first);
    EXPECT_FLOAT_EQ(part->m_fTotalTime, 120.0f);
    EXPECT_FLOAT_EQ(part->m_fLife, 0.0f);
    EXPECT_EQ(part->m_nFlags & EffPartWork::kActive, EffPartWork::kActive);
    EXPECT_EQ(Parts(work, 1).size(), 4u) << "the emitter fired again after the loop";
}

TEST_F(EffectPartTest, EmitterLimits)
{
    struct Case {
        const char* name;
        uint8_t limit;
        size_t children; // after 200 ms
    };
    const Case cases[] = {
        {"endless holds while active", 255, 3},
        {"per target without a source", 254, 0},
        {"two", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffFileDesc desc;
        desc.tracks[0].life = 250;
        // A limit of 255 fires at 0, 100 and 200 ms, a limit of 2 stops after 100 ms, and 254
        // finds no target here and starts nothing.
        desc.tracks[0].emitters = {Emitter(1, c.limit, 1, 0, 100)};
        // Long enough that no child ends while they are being counted.
        desc.tracks[1].life = 10000;
        CBattleEffect* work = Start(desc);
        ASSERT_NE(work, nullptr);
        EffPartWork* part = First(work);
        work->Calc(100.0f);
        work->Calc(100.0f);
        EXPECT_EQ(part->m_bEmitting, c.limit == 255 ? 1 : 0);
        EXPECT_EQ(Parts(work, 1).size(), c.children);
        // 300 ms is past the life of 250. An emitter without an end does not prolong its part.
        work->Calc(100.0f);
        EXPECT_TRUE(Parts(work, 0).empty()) << "nothing holds the part once its life is over";
        // The handle is shared by the cases, so each work ends before the next one starts.
        m_mngr->KillEffect(&m_handle);
    }
}

TEST_F(EffectPartTest, ATimedEmitterFiresWhenItsTimerReachesTheInterval)
{
    EffFileDesc desc;
    desc.tracks[0].life = 0;
    desc.tracks[0].emitters = {Emitter(1, 255, 1, 50, 100)};
    desc.tracks[1].life = 0;
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    // The first firing comes at 50 ms, the second step, and the next ones at 150 and 250 ms, the
    // sixth and tenth steps.
    const size_t expected[] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 3};
    for (size_t i = 0; i < std::size(expected); ++i) {
        work->Calc(25.0f);
        EXPECT_EQ(Parts(work, 1).size(), expected[i]) << "after " << (i + 1) * 25 << " ms";
    }
}

TEST_F(EffectPartTest, ATracksSoundPlaysOncePerWorkOrAtEveryStartWhenAsked)
{
    struct Case {
        const char* name;
        uint32_t flags;
        std::vector<int32_t> plays; // per work, after three emissions
    };
    const Case cases[] = {
        {"once per work", 0, {9}},
        {"every start", 0x1000000, {9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffFileDesc desc;
        desc.tracks[0].life = 0;
        desc.tracks[0].emitters = {Emitter(1, 3, 1, 50, 100)};
        desc.tracks[1].life = 0;
        desc.tracks[1].seId = 9;
        desc.tracks[1].flags = c.flags;
        RecordingEffSound sound;
        ASSERT_NE(Start(desc), nullptr);
        for (int i = 0; i < 2; ++i) {
            // Cleared for each work, so the list shows what this work played and not the sum of
            // both.
            sound.m_ids.clear();
            if (i == 1) {
                // The second work starts from the definition already loaded. Its sound plays
                // again, so the note of what has been played belongs to the work and not to the
                // definition.
                m_mngr->KillEffect(&m_handle);
                ASSERT_NE(m_mngr->PutEffect0(&m_handle, nullptr, nullptr, &kZero, nullptr, nullptr,
                                             &kZero, &kOne, nullptr, m_def, nullptr, 0, 0, 0, 0.0f,
                                             0),
                          nullptr);
            }
            // Each step of 100 ms brings one emission, the first being due at 50 ms.
            for (int step = 0; step < 3; ++step) {
                m_handle->Calc(100.0f);
            }
            EXPECT_EQ(Parts(m_handle, 1).size(), 3u);
            EXPECT_EQ(sound.m_ids, c.plays) << "work " << i << ": each work keeps its own mask";
        }
        m_mngr->KillEffect(&m_handle);
    }

    // Sound id 0 and 0xFFFF play nothing, nor does anything while effects are off.
    for (uint16_t id : {uint16_t{0}, uint16_t{0xFFFF}, uint16_t{9}}) {
        EffFileDesc desc;
        desc.tracks[0].seId = id;
        RecordingEffSound sound;
        // Sound 9 is known to play from the cases above, so its silence here is due to the switch.
        m_mngr->m_bEffectsOff = id == 9 ? 1 : 0;
        ASSERT_NE(Start(desc), nullptr);
        EXPECT_TRUE(sound.m_ids.empty()) << id;
        m_mngr->m_bEffectsOff = 0;
        m_mngr->KillEffect(&m_handle);
    }
}

TEST_F(EffectPartTest, RingKeysPlaceEachEmissionAtItsAngle)
{
    EffFileDesc desc;
    desc.tracks[0].life = 0;
    desc.tracks[0].emitters = {Emitter(1, 1, 4, 0, 0)};
    EffTrackDesc& ring = desc.tracks[1];
    ring.life = 0;
    // Flag 0x02 turns the key into a ring: 90 degrees between emissions, height 0.5 and radius 2.
    ring.vecKeys[0][0] = Key(0, {90, 0.5f, 2}, {90, 0.5f, 2}, 0x02);
    ring.keyCounts = {1, 0, 0, 0, 1, 0};
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    // Read without a step, because an emitter with a first time of 0 fires during the start.
    const std::vector<EffPartWork*> parts = Parts(work, 1);
    ASSERT_EQ(parts.size(), 4u);
    // Emission w stands at 90 * w degrees, with x = 2 * sin and z = 2 * cos: the first at (0, 2),
    // the next at (2, 0), and so on round.
    const float expected[4][2] = {{0, 2}, {2, 0}, {0, -2}, {-2, 0}};
    for (size_t w = 0; w < 4; ++w) {
        EXPECT_EQ(parts[w]->m_nEmission, w);
        EXPECT_NEAR(parts[w]->m_vPos.x, expected[w][0], 1e-4);
        EXPECT_FLOAT_EQ(parts[w]->m_vPos.y, 0.5f);
        EXPECT_NEAR(parts[w]->m_vPos.z, expected[w][1], 1e-4);
    }
}

TEST_F(EffectPartTest, BallisticSetUp)
{
    struct Case {
        const char* name;
        float gravity;
        float nextY;
        float rise;     // expected rise speed
        float lifeRate; // expected
    };
    // Gravity 10 over a life of 1,000 ms: a rise of 10 reaches 5 and lands
    // after 2 s. A key at 24 raises the apex to 24.5: up at sqrt(490), down 0.5.
    const float raised = std::sqrt(490.0f);
    const Case cases[] = {
        {"arc to the same height", 10.0f, 0.0f, 10.0f, 1.0f / 2000.0f},
        {"key above the apex", 10.0f, 24.0f, raised, 1.0f / ((raised + std::sqrt(10.0f)) * 100.0f)},
        {"no gravity keeps the key time", 0.0f, 24.0f, 10.0f, 1.0f / 1000.0f},
        {"negative gravity keeps the key time", -10.0f, 24.0f, 10.0f, 1.0f / 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffFileDesc desc;
        EffTrackDesc& t = desc.tracks[0];
        t.moveMode = 2;
        t.gravity = c.gravity;
        // Equal bounds take the random draw out of the rise speed.
        t.riseMin = 10;
        t.riseMax = 10;
        t.vecKeys[0][0] = Key(0, {0, 0, 0}, {0, 0, 0});
        t.vecKeys[0][1] = Key(500, {0, c.nextY, 0}, {0, c.nextY, 0});
        t.keyCounts = {2, 0, 0, 0, 1, 0};
        CBattleEffect* work = Start(desc);
        ASSERT_NE(work, nullptr);
        EffPartWork* part = First(work);
        EXPECT_NEAR(part->m_fRiseSpeed, c.rise, 1e-3);
        EXPECT_NEAR(part->m_fLifeRate, c.lifeRate, 1e-7);
        // With a positive gravity the position timer runs over the flight time, so the part
        // reaches its second key as it lands; without one it keeps the key time of 500 ms.
        EXPECT_NEAR(part->m_aTimer[EffPartWork::kTimerPos].m_fRate,
                    c.gravity > 0 ? c.lifeRate : 1.0f / 500.0f, 1e-7);
        // Guards against a root of a negative number or a division by zero in the cases without a
        // usable gravity.
        EXPECT_TRUE(std::isfinite(part->m_vPos.y));
        m_mngr->KillEffect(&m_handle);
    }
}

TEST_F(EffectPartTest, ABounceRestartsFromTheGroundAtTheBounceShareOfTheSpeed)
{
    EffFileDesc desc;
    EffTrackDesc& t = desc.tracks[0];
    t.moveMode = 2;
    t.gravity = 10;
    t.riseMin = 10;
    t.riseMax = 10;
    t.bounce = 0.5f;
    // Starts at height 2, above the ground at 1 that is passed to Start. The flight down to the
    // second key at 0 would take about 2.18 s, so the part meets the ground while still alive.
    t.vecKeys[0][0] = Key(0, {0, 2, 0}, {0, 2, 0});
    t.vecKeys[0][1] = Key(500, {0, 0, 0}, {0, 0, 0});
    t.keyCounts = {2, 0, 0, 0, 1, 0};
    CBattleEffect* work = Start(desc, 1.0f);
    ASSERT_NE(work, nullptr);
    EffPartWork* part = First(work);
    // The lowest height in these steps is the last: at 2.0 s it is 2 + 20 - 20 = 2.
    for (int i = 0; i < 20; ++i) {
        work->Calc(100.0f);
        ASSERT_GT(part->m_vPos.y, 1.0f) << "before the landing, step " << i;
    }
    work->Calc(100.0f); // t = 2.1 s: 10 t - 5 t^2 + 2 = 0.95 is below the ground
    // The height is set to the ground and not left at 0.95. The first key takes that height and
    // the clock returns to 0, so the next arc starts from there.
    EXPECT_FLOAT_EQ(part->m_vPos.y, 1.0f);
    EXPECT_FLOAT_EQ(part->m_avPosKey[0].y, 1.0f);
    EXPECT_FLOAT_EQ(part->m_fTotalTime, 0.0f);
    // Gravity times the 2.1 s flown gives 21, and the bounce share of 0.5 leaves 10.5.
    EXPECT_NEAR(part->m_fRiseSpeed, 10.0f * 2.1f * 0.5f, 1e-4);
    EXPECT_EQ(part->m_nFlags & EffPartWork::kActive, EffPartWork::kActive);
}

TEST_F(EffectPartTest, UvFramesRunAlongRowsAndLoop)
{
    EffFileDesc desc;
    EffTrackDesc& t = desc.tracks[0];
    t.life = 0;
    t.uvMode = 2;
    // A frame a quarter wide puts four in a row, so frame 5 is at column 1 of row 1: (0.25, 0.25).
    t.uv = {0, 0, 0.25f, 0.25f};
    t.frameTime = 100;
    t.lastFrame = 7;
    // After frame 7 the sequence goes back to frame 2 and not to 0, which is why the last expected
    // offset is (0.5, 0).
    t.loopFrame = 2;
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    EffPartWork* part = First(work);
    // The start shows frame 1; each step of one frame time the next.
    const float expected[][2] = {{0.25f, 0},     {0.5f, 0},     {0.75f, 0},     {0, 0.25f},
                                 {0.25f, 0.25f}, {0.5f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0}};
    // The offset is compared before the step, so the first round sees the state left by the start.
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_FLOAT_EQ(part->m_afUvOffset[0], expected[i][0]);
        EXPECT_FLOAT_EQ(part->m_afUvOffset[1], expected[i][1]);
        work->Calc(100.0f);
    }
}

TEST_F(EffectPartTest, FramesWiderThanTheTextureAndWildScrollsStayBounded)
{
    EffFileDesc desc;
    EffTrackDesc& frames = desc.tracks[0];
    frames.life = 0;
    frames.uvMode = 2;
    // A width of 2 would give no whole frame per row. One is used, so the offset moves down by 0.5
    // a frame and frame 3 lies at 1.5.
    frames.uv = {0, 0, 2.0f, 0.5f};
    frames.frameTime = 10;
    frames.loopFrame = 3;
    frames.emitters = {Emitter(1, 1, 1, 0, 0)};
    EffTrackDesc& scroll = desc.tracks[1];
    scroll.life = 0;
    scroll.uvMode = 1;
    // Close to the largest float, so adding up the scroll can overflow. The tiny wobble bounds
    // strain the position in a similar way, and it must still not become NaN.
    scroll.scrollU = 3e38f;
    scroll.wobbleMin = {1e-30f, 1e-30f, 1e-30f};
    scroll.wobbleMax = {1e-30f, 1e-30f, 1e-30f};
    scroll.wobbleAmp = {1, 1, 1};
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    for (int i = 0; i < 5; ++i) {
        work->Calc(10.0f);
    }
    EffPartWork* part = First(work);
    EXPECT_FLOAT_EQ(part->m_afUvOffset[0], 0.0f) << "one frame a row";
    EXPECT_FLOAT_EQ(part->m_afUvOffset[1], 1.5f);
    const std::vector<EffPartWork*> scrolled = Parts(work, 1);
    ASSERT_EQ(scrolled.size(), 1u);
    EXPECT_FALSE(std::isnan(scrolled[0]->m_vPos.x));
}

TEST_F(EffectPartTest, AChildWorkKeepsItsWorkAlive)
{
    EffFileDesc child;
    child.tracks[0].life = 500;
    WriteEffect("child.eff", child);
    EffFileDesc desc;
    desc.subEffects[0] = "child.eff";
    desc.tracks[0].life = 100;
    EffEmitterDesc e = Emitter(0, 1, 1, 0, 0);
    // With kind 1 the target is a sub-effect index and no longer a track, so target 0 starts
    // "child.eff" as a work of its own.
    e.kind = 1;
    desc.tracks[0].emitters = {e};
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    ASSERT_NE(work->m_apChild[0], nullptr);
    CBattleEffect* sub = work->m_apChild[0];
    // Stepped through the manager, which also advances the child's work. After 400 ms the parent's
    // own part is long over, but the child has 100 ms left and holds the parent.
    for (int i = 0; i < 4; ++i) {
        m_mngr->Calc(100.0f, 1);
    }
    EXPECT_EQ(work->m_apPartBlock[0], nullptr) << "its own part is done";
    EXPECT_NE(work->m_wFlags, 0);
    // 700 ms in total is past the child's life, so its work ends and the parent's link is cleared.
    for (int i = 0; i < 3; ++i) {
        m_mngr->Calc(100.0f, 1);
    }
    EXPECT_EQ(sub->m_wFlags, 0);
    EXPECT_EQ(work->m_apChild[0], nullptr);
    // The parent is checked after one more pass, when it has neither parts nor children left.
    m_mngr->Calc(100.0f, 1);
    EXPECT_EQ(work->m_wFlags, 0);
}

TEST_F(EffectPartTest, TheSixtyFifthPartSetsTheDebugWord)
{
    EffFileDesc desc;
    desc.tracks[0].life = 0;
    // 64 children are asked for in one firing, but the emitting part takes a place too: 1 + 63
    // fill the 64 places and the last child is dropped.
    desc.tracks[0].emitters = {Emitter(1, 1, 64, 10, 0)};
    desc.tracks[1].life = 0;
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    // Keeps the message about the dropped part out of the test output; its text is not checked.
    testing::internal::CaptureStderr();
    work->Calc(20.0f);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Parts(work, 1).size(), 63u);
    EXPECT_EQ(work->m_nDebug & 0x01, 0x01);
}

TEST_F(EffectPartTest, AnEmptiedBlockIsFreedAndTheNextPartTakesANewOne)
{
    EffFileDesc desc;
    desc.tracks[0].life = 100;
    WriteEffect("t.eff", desc);
    m_def = LoadPlain("t.eff");
    ASSERT_NE(m_def, nullptr);
    CBattleEffect* work = m_mngr->PutEffect3(&m_handle, nullptr, &kZero, nullptr, nullptr, kZero,
                                             kOne, nullptr, m_def, nullptr, 0, 0, 1, 0);
    ASSERT_NE(work, nullptr);
    // Counted while the part block exists, so its release shows as one less and the new block
    // brings the number back.
    const int blocks = LiveBlocks();
    work->Calc(150.0f);
    EXPECT_EQ(work->m_apPartBlock[0], nullptr);
    EXPECT_EQ(LiveBlocks(), blocks - 1);
    // Starts track 0 again on the same work, which is still usable although it has no block at
    // this point.
    work->StartTrack(nullptr, kZero, nullptr, 0, 0, nullptr, nullptr, 0);
    ASSERT_NE(work->m_apPartBlock[0], nullptr);
    EXPECT_EQ(First(work)->m_nFlags, EffPartWork::kActive | EffPartWork::kInUse);
    EXPECT_EQ(LiveBlocks(), blocks);
}

TEST_F(EffectPartTest, APartFollowingItsParentEndsWithIt)
{
    EffFileDesc desc;
    desc.tracks[0].life = 100;
    desc.tracks[0].emitters = {Emitter(1, 1, 1, 0, 0)};
    desc.tracks[1].life = 0;
    // Move mode 3 ties the child to its parent. Its life of 0 would otherwise keep it running.
    desc.tracks[1].moveMode = 3;
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    std::vector<EffPartWork*> children = Parts(work, 1);
    ASSERT_EQ(children.size(), 1u);
    EffPartWork* child = children[0];
    work->Calc(50.0f);
    EXPECT_EQ(child->m_nFlags & EffPartWork::kActive, EffPartWork::kActive);
    work->Calc(100.0f);
    // The block is freed when no part in it is in use, so a null here proves that both have ended;
    // `child` must not be read any more.
    EXPECT_EQ(work->m_apPartBlock[0], nullptr) << "the endless child ended with its parent";
}

TEST_F(EffectPartTest, ASeededStartRepeatsExactly)
{
    EffFileDesc desc;
    EffTrackDesc& t = desc.tracks[0];
    // Position, rotation and wobble each get a wide range, so a draw made out of order would show
    // in the values compared.
    t.vecKeys[0][0] = Key(0, {-5, -5, -5}, {5, 5, 5});
    t.vecKeys[0][1] = Key(300, {-5, -5, -5}, {5, 5, 5});
    t.vecKeys[1][0] = Key(0, {0, 0, 0}, {360, 360, 360});
    t.keyCounts = {2, 1, 0, 0, 1, 0};
    t.wobbleAmp = {1, 1, 1};
    t.wobbleMin = {1, 1, 1};
    t.wobbleMax = {9, 9, 9};
    t.wobblePhase = {360, 360, 360};
    CBattleEffect* work = Start(desc);
    ASSERT_NE(work, nullptr);
    work->Calc(100.0f);
    // Copied by value, because killing the work frees the part it points to.
    const EffPartWork first = *First(work);
    m_mngr->KillEffect(&m_handle);
    // Writes the same tracks to a second file and seeds again. The equality thus rests on the seed
    // and the order of the draws, not on a shared definition.
    work = Start(desc);
    ASSERT_NE(work, nullptr);
    work->Calc(100.0f);
    const EffPartWork& again = *First(work);
    EXPECT_EQ(again.m_vPos, first.m_vPos);
    EXPECT_EQ(again.m_vRot, first.m_vRot);
    EXPECT_EQ(again.m_nRandom, first.m_nRandom);
    EXPECT_EQ(again.m_anWobblePhase[2], first.m_anWobblePhase[2]);
}

} // namespace
