/*
 * Checks how placement records are read from raw bytes and what the effect manager does with them
 * afterwards. Two tests hand bytes in memory straight to EpsFile; the rest write test.eps and
 * fire.eff through a fixture, load with LoadEPS and step time with Calc. They then read the
 * outcome from the manager's entries: whether a definition was loaded, a work started, and the
 * start recorded. A start can happen inside LoadEPS or in a later pass, so several tests depend on
 * what is done between the two.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/main/effect/clocus2.h"
#include "game/main/effect/effect_fixture.h"
#include "game/main/effect/effpartwork.h"
#include "host/system/crt_rand.h"
#include "support/eps_writer.h"
#include "support/log_lines.h"
#include "system/vertex2d.h"

namespace {

const CVector kZero(0.0f, 0.0f, 0.0f, 0.0f);
const CVector kOne(1.0f, 1.0f, 1.0f, 0.0f);

struct CountCase {
    const char* what;
    std::string bytes;
    int32_t expected;
};

TEST(EpsFileTest, RecordCountHoldsToSixteenAndToWholeRecords)
{
    const EpsRecordDesc r{"fire.eff"};
    std::string partial = WriteEps({r, r, r});
    // Losing one byte spoils the third record, so only two whole ones remain to be counted.
    partial.resize(partial.size() - 1);
    const std::vector<CountCase> cases = {
        {"20 records", WriteEps(std::vector<EpsRecordDesc>(20, r)), 16},
        {"count 20 over 2 records", WriteEps({r, r}, 20), 2},
        {"3 records, the last cut short", partial, 2},
        {"count 0", WriteEps({r}, 0), 0},
        {"negative count", WriteEps({r}, -8), 0},
        {"no header", std::string(3, '\x05'), 0},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(
            EpsFile::RecordCount(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
            c.expected)
            << c.what;
    }
}

TEST(EpsFileTest, AnEntryTakesItsRecordWithABoundedName)
{
    // The second name fills all 16 characters; the entry keeps 15, "sixteencharname", so the
    // terminator fits. Reading index 1 also checks the step from one record to the next.
    const std::string bytes =
        WriteEps({{"a"}, {"sixteencharname!", {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 0x8004}});
    EpsEntry entry{};
    EpsFile::ReadEntry(reinterpret_cast<const uint8_t*>(bytes.data()), 1, entry);
    EXPECT_STREQ(entry.m_szName, "sixteencharname");
    EXPECT_EQ(entry.m_vPos, CVector(1, 2, 3, 1));
    EXPECT_EQ(entry.m_vRot, CVector(4, 5, 6, 1));
    EXPECT_EQ(entry.m_vScale, CVector(7, 8, 9, 1));
    EXPECT_EQ(entry.m_wFlags, 0x8004);
    // The entry was zeroed above, so this 1 has to be written by ReadEntry.
    EXPECT_EQ(entry.m_bShown, 1);
    EXPECT_EQ(entry.m_bStarted, 0);
    EXPECT_EQ(entry.m_pWork, nullptr);
}

// Placement files of a test map and their effects under "map/".
class PlacementTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        EffFileDesc fire;
        EffTrackDesc& t = fire.tracks[0];
        t.life = 0;
        t.flags = 0x40;
        t.trailLife = 500;
        // Minimum and maximum differ, so the positions depend on the random sequence, and two runs
        // match only from the same seed.
        t.vecKeys[0][0] = {0, 0, {-5, -5, -5}, {5, 5, 5}};
        t.vecKeys[0][1] = {0, 1000, {-5, -5, -5}, {5, 5, 5}};
        t.keyCounts = {2, 0, 0, 0, 1, 0};
        t.loopEnd = 0;
        m_fire = fire;
        m_temp.WriteFile("data/effect/map/fire.eff", WriteEff(fire));
    }
    void WriteMap(const std::vector<EpsRecordDesc>& records,
                  std::optional<int32_t> count = std::nullopt)
    {
        m_temp.WriteFile("data/effect/eps/test.eps", WriteEps(records, count));
    }
    // Loading passes until `entry` starts; false when it never does.
    bool PassUntilStarted(const EpsEntry& entry)
    {
        // The limit of 50 passes makes a load that never finishes fail the test instead of hanging
        // it. An entry already started costs no pass.
        for (int pass = 0; pass < 50 && entry.m_bStarted == 0; ++pass) {
            m_mngr->Calc(16.0f, 1);
        }
        return entry.m_bStarted != 0;
    }

    EffFileDesc m_fire;
};

TEST_F(PlacementTest, TwentyRecordsGiveSixteenAndReleaseFreesThemWhereTheyCameFrom)
{
    // Counted before the load, so an equal count after ReleaseEPS means the entries' memory went
    // back.
    const int blocks = LiveBlocks();
    WriteMap(std::vector<EpsRecordDesc>(20, EpsRecordDesc{"fire.eff"}));
    m_mngr->LoadEPS("test", 0);
    EXPECT_EQ(m_mngr->m_nEpsCount, 16);
    EXPECT_EQ(m_mngr->m_bEpsReserve, 1);
    EXPECT_EQ(m_mngr->m_pEps[15].m_pDef, nullptr) << "not flagged to load at once";
    m_mngr->ReleaseEPS();
    EXPECT_EQ(m_mngr->m_pEps, nullptr);
    EXPECT_EQ(m_mngr->m_nEpsCount, 0);
    EXPECT_EQ(LiveBlocks(), blocks);

    testing::internal::CaptureStderr();
    m_mngr->LoadEPS("nomap", 0);
    EXPECT_EQ(CountOf(testing::internal::GetCapturedStderr(), ": Failed!"), 1u);
    EXPECT_EQ(m_mngr->m_nEpsCount, 0);
}

TEST_F(PlacementTest, AFileShorterThanItsCountReadsOnlyWholeRecords)
{
    // The header claims 9 records where the bytes hold 2, so the file's size has to decide.
    WriteMap({{"fire.eff"}, {"spark.eff"}}, 9);
    m_mngr->LoadEPS("test", 0);
    ASSERT_EQ(m_mngr->m_nEpsCount, 2);
    EXPECT_STREQ(m_mngr->m_pEps[1].m_szName, "spark.eff");
}

TEST_F(PlacementTest, AScriptOnlyPlacementIsLoadedByReloadButNeverStarted)
{
    // 0x8000 alone loads and starts a placement inside LoadEPS; with 0x0002 added, m_pDef is still
    // null after it.
    WriteMap({{"fire.eff", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0x8002}});
    m_mngr->LoadEPS("test", 0);
    EpsEntry& entry = m_mngr->m_pEps[0];
    EXPECT_EQ(entry.m_pDef, nullptr);
    m_mngr->ReloadEPS();
    ASSERT_NE(entry.m_pDef, nullptr);
    for (int pass = 0; pass < 20; ++pass) {
        m_mngr->Calc(16.0f, 1);
    }
    // The definition did finish loading, so the missing start below is not just a load still
    // pending.
    EXPECT_EQ(entry.m_pDef->m_wState, EffData::kLoaded);
    EXPECT_EQ(entry.m_bStarted, 0);
    EXPECT_EQ(entry.m_pWork, nullptr);
}

TEST_F(PlacementTest, APlacementLoadedAtOnceIsAdvancedByThreeSecondsWithItsTrail)
{
    WriteMap({{"fire.eff", {1, 2, 3}, {0, 45, 0}, {2, 2, 2}, 0x8000}});
    // Seeded right before LoadEPS because the work starts and is advanced inside that call.
    CrtSrand(11);
    m_mngr->LoadEPS("test", 0);
    const EpsEntry& entry = m_mngr->m_pEps[0];
    ASSERT_NE(entry.m_pWork, nullptr);
    EXPECT_EQ(entry.m_bStarted, 1);
    EXPECT_EQ(entry.m_pWork->m_nPlacement, 1);
    EXPECT_EQ(entry.m_pWork->m_bCalculated, 1);
    // The part is copied because KillWorks ends its work below. The copy still points at the live
    // trail, so the points and their count are saved separately.
    const EffPartWork placed = entry.m_pWork->m_apPartBlock[0][0];
    ASSERT_NE(placed.m_pTrail, nullptr);
    ASSERT_GT(placed.m_pTrail->m_nPoints, 4);
    const std::vector<stVertexUVCP> trail(placed.m_pTrail->m_pPoints,
                                          placed.m_pTrail->m_pPoints + CLocus2::kPoints);
    const int16_t points = placed.m_pTrail->m_nPoints;
    EffData* def = entry.m_pDef;
    m_mngr->KillWorks(1);

    // The same seed again, so the second work draws the same random values as the placed one.
    CrtSrand(11);
    CBattleEffect* handle = nullptr;
    const CVector at(1, 2, 3, 1);
    CBattleEffect* work =
        m_mngr->PutEffect3(&handle, nullptr, &at, nullptr, nullptr, CVector(0, 45, 0, 1),
                           CVector(2, 2, 2, 1), nullptr, def, nullptr, 0, 0, 0, 1);
    ASSERT_NE(work, nullptr);
    // 15 steps of 200 ms make the 3,000 ms. Part and trail advance in turn, and the exact float
    // comparisons below need the same step size and order as the load used.
    for (int step = 0; step < 15; ++step) {
        work->Calc(200.0f);
        CLocus2::UpdateAll(200.0f);
    }
    const EffPartWork& fresh = work->m_apPartBlock[0][0];
    EXPECT_EQ(fresh.m_mWorld.m[3][0], placed.m_mWorld.m[3][0]);
    EXPECT_EQ(fresh.m_mWorld.m[3][1], placed.m_mWorld.m[3][1]);
    EXPECT_EQ(fresh.m_mWorld.m[3][2], placed.m_mWorld.m[3][2]);
    EXPECT_EQ(fresh.m_dwFinalColor, placed.m_dwFinalColor);
    ASSERT_NE(fresh.m_pTrail, nullptr);
    EXPECT_EQ(fresh.m_pTrail->m_nPoints, points);
    for (int i = 0; i < points; ++i) {
        const stVertexUVCP& a = fresh.m_pTrail->m_pPoints[i];
        EXPECT_EQ(a.x, trail[i].x) << i;
        EXPECT_EQ(a.z, trail[i].z) << i;
        EXPECT_EQ(a.r, trail[i].r) << i;
        EXPECT_EQ(a.a, trail[i].a) << i;
    }
    m_mngr->KillEffect(&handle);
}

TEST_F(PlacementTest, HiddenPlacementsStayHiddenWhenTheyStartLaterUntilShown)
{
    WriteMap({{"fire.eff", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0x0004}});
    m_mngr->LoadEPS("test", 1);
    const EpsEntry& entry = m_mngr->m_pEps[0];
    ASSERT_NE(entry.m_pDef, nullptr) << "queued by the reload";
    // No work exists yet, so the hidden state has to be remembered until the start and applied
    // then.
    m_mngr->ShowEPS(0);
    ASSERT_TRUE(PassUntilStarted(entry));
    ASSERT_NE(entry.m_pWork, nullptr);
    EXPECT_EQ(entry.m_pWork->m_nPlacement, 2);
    EXPECT_NE(entry.m_pWork->m_wFlags & CBattleEffect::kHidden, 0);
    // One more pass shows that an ordinary update does not bring the work back into view.
    m_mngr->Calc(16.0f, 1);
    EXPECT_NE(entry.m_pWork->m_wFlags & CBattleEffect::kHidden, 0);
    m_mngr->ShowEPS(1);
    m_mngr->Calc(16.0f, 1);
    EXPECT_EQ(entry.m_pWork->m_wFlags & CBattleEffect::kHidden, 0);
}

TEST_F(PlacementTest, APlacementOfTheLoadingPassWithNoFreeWorkCountsAsStarted)
{
    WriteMap({{"fire.eff"}});
    m_mngr->LoadEPS("test", 1);
    EffFileDesc plain;
    plain.tracks[0].renderFlags = 0x1;
    WriteEffect("plain.eff", plain);
    EffData* def = LoadPlain("plain.eff");
    ASSERT_NE(def, nullptr);
    // One handle per work uses up the pool before the placement gets to start. The vector is sized
    // up front because PutEffect3 receives the addresses of its elements.
    std::vector<CBattleEffect*> handles(CEffectMngr::kWorks, nullptr);
    for (CBattleEffect*& handle : handles) {
        ASSERT_NE(m_mngr->PutEffect3(&handle, nullptr, &kZero, nullptr, nullptr, kZero, kOne,
                                     nullptr, def, nullptr, 0, 0, 1, 0),
                  nullptr);
    }
    const EpsEntry& entry = m_mngr->m_pEps[0];
    testing::internal::CaptureStderr();
    ASSERT_TRUE(PassUntilStarted(entry));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(entry.m_pWork, nullptr);
    // Frees one work, so the next pass would have room for the placement if it were tried again.
    m_mngr->KillEffect(&handles[0]);
    m_mngr->Calc(16.0f, 1);
    EXPECT_EQ(entry.m_pWork, nullptr) << "never started again";
    m_mngr->KillWorks(1);
}

} // namespace
