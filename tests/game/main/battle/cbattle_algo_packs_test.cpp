/*
 * Follows the pack files an enemy needs for a cast, from the request made while it casts to their
 * place in the pack cache. The slime is loaded first, pack mode is then switched on, and its algo
 * and scripts are stepped by hand until it reports ready. Action, art and voice packs each have
 * their own range of cache slots, which the tests check along with loading, a missing file and the
 * final unload.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/battle_root_fixture.h"
#include "support/cclm_builder.h"
#include "support/sample_battle.h"
#include "system/ccc.h"
#include "system/log_capture.h"

namespace {

constexpr int kSlime = 8;
constexpr uint32_t kPack = sample_battle::kEnemyPackId;
constexpr uint16_t kActionFunc = 7;
constexpr uint32_t kArtPack = 0x30190000;

// The sample battle with its slime loaded from the data root, then pack
// mode on with the slime's action pack "cclm/battle2/00001007.bcc", the art
// pack of art 5 "cclm/battle2/90000005.bcc" and its voice pack
// "cclm/battle1/cc00001.bcc".
class AlgoPacks : public BattleRootTest {
protected:
    // The battle loads before the pack mode bit is set, so the slime itself comes from plain data
    // files and only what is requested later goes through packs.
    void SetUp() override
    {
        BattleRootTest::SetUp();
        StartBattle({2});
        ASSERT_EQ(LoadBattle(), 1) << m_log;
        for (const char* name : {"cclm/battle2/00001007.bcc", "cclm/battle2/90000005.bcc",
                                 "cclm/battle1/cc00001.bcc"}) {
            WriteData(name, CCLmBuilder().Raw("motion.txt", std::string(64, 'm')).Build());
        }
        m_g->m_dwPackMode |= 0x2;
        m_battle->m_nStep = 20;
        BtChrWork& slime = m_battle->m_aChrWork[kSlime];
        ASSERT_EQ(slime.m_dwPackId, kPack);
        slime.m_byCastFunc = 6;
        slime.m_byActFunc = kActionFunc;
        slime.m_wActKind = 2;
    }
    // Logic steps of the slime's cast until it is ready (at most 100).
    int CastUntilReady()
    {
        BtChrWork& slime = m_battle->m_aChrWork[kSlime];
        m_battle->SetAlgo(6, &slime);
        int steps = 0;
        for (; steps < 100 && slime.m_byReady == 0; ++steps) {
            m_battle->m_fFrameTime = 33.3f;
            m_battle->RunAlgo(&slime);
            m_battle->m_fSubStepTime = 16.65f;
            for (int sub = 0; sub < 2; ++sub) {
                m_battle->RunChrScripts(&slime, kSlime);
            }
        }
        return steps;
    }
};

} // namespace

TEST_F(AlgoPacks, ACastRequestsTheActionAndArtPacksWhichLoad)
{
    m_battle->m_aChrWork[kSlime].m_wActId = 5;
    int steps = 0;
    const std::string log = Capture([&] { steps = CastUntilReady(); }).log;
    EXPECT_LT(steps, 100) << log;
    CCC& cache = m_g->m_CCC;
    const int action = cache.FindSlot(kPack, kActionFunc, 0);
    const int art = cache.FindSlot(kArtPack, 5, 0);
    // The action pack has to fall in slots 0-19 and the art pack in 20-39, so neither kind can
    // push out the other.
    EXPECT_GE(action, 0);
    EXPECT_LE(action, 19);
    EXPECT_GE(art, 20);
    EXPECT_LE(art, 39);
    // The cast only requests the packs; each slot has to be waited for before the memory check
    // means anything.
    cache.WaitSlot(action);
    cache.WaitSlot(art);
    EXPECT_TRUE(cache.IsOnMemory(kPack, kActionFunc, 0));
    EXPECT_TRUE(cache.IsOnMemory(kArtPack, 5, 0));
}

// No pack file exists for art 6. The failure is logged and the cast still goes on to step 3, so a
// missing file cannot hold up the turn.
TEST_F(AlgoPacks, AMissingPackIsLoggedAndTheCastStillEndsReady)
{
    m_battle->m_aChrWork[kSlime].m_wActId = 6;
    int steps = 0;
    const std::string log = Capture([&] { steps = CastUntilReady(); }).log;
    EXPECT_LT(steps, 100) << log;
    EXPECT_NE(log.find("pack 30190000/6 is not to be had"), std::string::npos) << log;
    EXPECT_EQ(m_battle->m_aChrWork[kSlime].m_wAlgoStep, 3);
}

TEST_F(AlgoPacks, VoicePacksLoadBeforeTheBattleAndAreUnloadedAtItsEnd)
{
    CCC& cache = m_g->m_CCC;
    Capture([&] { m_battle->PreloadVoicePack(kSlime); });
    ASSERT_TRUE(cache.IsOnMemory(kPack, 0, 13));
    const int slot = cache.FindSlot(kPack, 0, 13);
    // Voice packs sit in slots 44-64, apart from the action and art ranges.
    EXPECT_GE(slot, 44);
    EXPECT_LE(slot, 64);

    // An actor without a voice pack loads nothing.
    m_battle->m_aChrWork[kSlime + 1].m_dwPackId = 0x100002;
    Capture([&] { m_battle->PreloadVoicePack(kSlime + 1); });
    EXPECT_LT(cache.FindSlot(0x100002, 0, 13), 0);

    Capture([&] { m_battle->ReleaseVoicePacks(); });
    EXPECT_FALSE(cache.IsOnMemory(kPack, 0, 13));
}
