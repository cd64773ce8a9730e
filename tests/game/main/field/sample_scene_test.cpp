/*
 * Enters the sample's new game scene and checks what it leaves in the save data: where the party
 * stands, which sprites are loaded, that walkers move and that a talk starts. Each test writes the
 * sample's data files first and enters the scene after that, because the scene is built from them.
 * An Enter result other than 1 ends the test at once, with the fixture's log as the message where
 * one is given, since the works read afterwards would mean nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/main/cglobal.h"
#include "support/sample_scene.h"
#include "support/sample_shops.h"
#include "support/scene_fixture.h"

namespace {

class SampleScene : public SceneFixtureTest {};

TEST_F(SampleScene, TheNewGameSceneStandsThePartyOnTheSampleField)
{
    for (const auto& [name, bytes] : sample_scene::Files()) {
        WriteData(name, bytes);
    }
    m_g->InitGameData(); // the text tables as start-up reads them
    ASSERT_EQ(Enter(sample_scene::kNewGameScene, 0, 1), 1) << m_log;
    EXPECT_GT(m_g->m_Map.m_nHitMesh, 0) << "the sample map with its wall";
    const ChrWork& leader = m_g->m_SaveData.m_ChrWork[0];
    EXPECT_NEAR(leader.m_afPos[0], sample_scene::kStartX, 1e-3f);
    EXPECT_NEAR(leader.m_afPos[1], sample_scene::kStartY, 1e-3f);
    EXPECT_EQ(m_g->m_SaveData.TestMode(0x80), 0u) << "the party is free to walk";
    EXPECT_EQ(m_g->IsChrTexLoaded(sample_scene::kPartyChipId, 7), 1) << "the leader's sprites";
}

} // namespace

namespace {

TEST_F(SampleScene, WalkersRoamTheFloor)
{
    // The same count goes to Files and to ChainCompanionChr, because the walkers shift the index
    // of every character placed after them. The two must agree or the work count below is wrong.
    constexpr int kWalkers = 22;
    for (const auto& [name, bytes] : sample_scene::Files(kWalkers)) {
        WriteData(name, bytes);
    }
    ASSERT_EQ(Enter(sample_scene::kNewGameScene, 0, 1), 1) << m_log;
    ASSERT_EQ(m_g->m_SaveData.m_ChrWorkNum, sample_scene::ChainCompanionChr(1, kWalkers) + 1)
        << "the party, the villager, the walkers, the two monsters and the chain's three";
    // The villager is character 8, so the walkers take 9 to 30 and 8 + 22 is the last of them. The
    // reference stays on the live work, while x and y keep its starting place for the comparison
    // after the loop.
    const ChrWork& last = m_g->m_SaveData.m_ChrWork[8 + kWalkers];
    const float x = last.m_afPos[0];
    const float y = last.m_afPos[1];
    m_g->m_Clock.m_bPaused = 0;
    // Sixty rounds of 33 ms give the scripts 1980 ms of game time. Both the float and the integer
    // step are set in each round, and the scene's threads run before the two groups of processes.
    for (int i = 0; i < 60; ++i) {
        m_g->m_Clock.m_fStep = 33.0f;
        m_g->m_Clock.m_wStep = 33;
        m_g->m_Script.RunThreads();
        m_g->m_Script.RunProcesses(0);
        m_g->m_Script.RunProcesses(1);
    }
    EXPECT_TRUE(last.m_afPos[0] != x || last.m_afPos[1] != y) << "the last walker moved";
}

} // namespace

namespace {

TEST_F(SampleScene, TalkingToTheVillagerStartsItsTalkOnTheSceneThread)
{
    for (const auto& [name, bytes] : sample_scene::Files()) {
        WriteData(name, bytes);
    }
    ASSERT_EQ(Enter(sample_scene::kNewGameScene, 0, 1), 1) << m_log;
    constexpr int kVillager = 8;
    ObjectWork& villager = m_g->m_SaveData.m_ObjectWork[kVillager];
    ASSERT_EQ(villager.m_btTalkFunc, 1);
    ScriptThread& scene = m_g->m_SaveData.m_SceneThread;
    ASSERT_EQ(scene.m_bActive, ScriptThread::kStateIdle);

    // The copy holds the same contents as the villager, so it can be told apart by its address
    // alone. It is tried first, while the scene thread is idle, so that a talk started by mistake
    // would show in the state.
    ObjectWork outside = villager; // a copy that is no scene object
    m_g->m_Script.StartTalk(&outside);
    EXPECT_EQ(scene.m_bActive, ScriptThread::kStateIdle);
    m_g->m_Script.StartTalk(&villager);
    EXPECT_NE(scene.m_bActive, ScriptThread::kStateIdle);
    EXPECT_EQ(scene.m_wActor, kVillager) << "the villager is the talk's actor";
}

} // namespace

namespace {

TEST_F(SampleScene, ThePeopleStandInChipsOfTheirOwnAwayFromTheMonsters)
{
    for (const auto& [name, bytes] : sample_scene::Files()) {
        WriteData(name, bytes);
    }
    ASSERT_EQ(Enter(sample_scene::kNewGameScene, 0, 1), 1) << m_log;
    const CSSaveData& save = m_g->m_SaveData;
    const struct {
        int chr;
        uint32_t chip;
    } people[] = {
        {sample_scene::kVillagerChr, sample_scene::kVillagerChipId},
        {sample_scene::GameTableChr(), sample_scene::kHostChipId},
        {sample_shops::GoodsChr(), sample_shops::kKeeperChipId[0]},
        {sample_shops::InnChr(), sample_shops::kKeeperChipId[1]},
        {sample_shops::WorkshopChr(), sample_shops::kKeeperChipId[2]},
    };
    const ChrWork& monster = save.m_ChrWork[sample_scene::MonsterChr()];
    ASSERT_EQ(monster.m_adwSpriteTex[0], sample_scene::kMonsterChipId);
    for (const auto& person : people) {
        SCOPED_TRACE(person.chr);
        const ChrWork& chr = save.m_ChrWork[person.chr];
        EXPECT_EQ(chr.m_adwSpriteTex[0], person.chip);
        EXPECT_EQ(m_g->IsChrTexLoaded(static_cast<int>(person.chip), 7), 1) << "its sprites";
    }
    // A monster within four units of the leader stops a talk: the villager
    // stands far enough from each that the leader, a step beside it on any
    // side, is still further away.
    const ChrWork& villager = save.m_ChrWork[sample_scene::kVillagerChr];
    // The range takes in both monsters and the chain's three characters, ends included. The limit
    // of 5 is the talk-stopping distance of 4 plus a step of 1 beside the villager. Height is left
    // out, which can only make the measured distance smaller, so passing here also holds in space.
    for (int i = sample_scene::MonsterChr(); i <= sample_scene::ChainCompanionChr(1); ++i) {
        const ChrWork& symbol = save.m_ChrWork[i];
        const float dx = symbol.m_afPos[0] - villager.m_afPos[0];
        const float dy = symbol.m_afPos[1] - villager.m_afPos[1];
        EXPECT_GT(std::sqrt(dx * dx + dy * dy), 5.0f) << "monster " << i;
    }
}

} // namespace
