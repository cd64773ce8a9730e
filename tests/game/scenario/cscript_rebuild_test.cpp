/*
 * Changes a scene, rebuilds it and checks that the characters and their script threads come out as
 * they went in. The first test follows a loaded game: enter the scene, disturb it, build a record,
 * clear the scene, restore the record through a back block and load the entry again. The second
 * leaves the works in place and compares a rebuild during a battle return with one outside a
 * battle. Both go through Rebuild, which leaves the log of that one load in m_log for the checks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_records.h"
#include "support/scene_fixture.h"
#include "system/cpu.h"
#include "system/handheld_calls.h"

namespace {

using namespace scene_fixture;

// The rebuild of scene A from the save data, after a saved game is loaded
// and after a battle.
class SceneRebuild : public SceneFixtureTest {
protected:
    CScript& Script() { return m_g->m_Script; }
    CSSaveData& Save() { return m_g->m_SaveData; }
    ChrWork& Chr(int i) { return Save().m_ChrWork[i]; }
    ScriptThread& Thread(int i, int t) { return Save().m_ObjectWork[i].m_aThread[t]; }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_g->m_Clock.m_fStep = 33.0f;
            Script().RunThreads();
        }
    }
    int Rebuild()
    {
        // Stderr is captured around this single call, so m_log then holds the rebuild's own
        // messages and not those from entering the scene.
        testing::internal::CaptureStderr();
        const int result = Script().LoadEntry(kSceneA);
        m_log = testing::internal::GetCapturedStderr();
        return result;
    }
};

struct ChrState {
    float pos[3];
    float facing;
    uint32_t color;
    uint8_t active[ObjectWork::kThreads];
    uint32_t start[ObjectWork::kThreads];
    uint32_t pc[ObjectWork::kThreads];
    uint32_t waitLeft[ObjectWork::kThreads];
};

// Copies plain values out of the works instead of keeping pointers, so the snapshot stays valid
// when the rebuild replaces the arrays it was taken from.
ChrState StateOf(CSSaveData& save, int i)
{
    ChrState s{};
    const ChrWork& chr = save.m_ChrWork[i];
    std::memcpy(s.pos, chr.m_afPos, sizeof(s.pos));
    s.facing = chr.m_fFacing;
    s.color = chr.m_dwColor;
    for (int t = 0; t < ObjectWork::kThreads; ++t) {
        const ScriptThread& thread = save.m_ObjectWork[i].m_aThread[t];
        s.active[t] = thread.m_bActive;
        s.start[t] = thread.m_dwStart;
        s.pc[t] = thread.m_dwPc;
        s.waitLeft[t] = thread.m_dwDuration;
    }
    return s;
}

TEST_F(SceneRebuild, ASaveMidEventLoadsBackTheSameScene)
{
    ASSERT_EQ(Enter(kSceneA, 0, 1), 1) << m_log;
    // An event under way: NPC 9 runs a second function, the others sleep in
    // their loops; the characters stand, face and are coloured apart from
    // where the scenario put them.
    Script().EventStart(&Thread(9, 1), 0, 6, 9, 0);
    Frames(3);
    for (int i = 0; i < kCharacters; ++i) {
        // The x position, facing and colour depend on the index, so a state put back on the wrong
        // character shows up: character 3 gets x -0.5, facing 45 and colour 0x80000003.
        Chr(i).m_afPos[0] = 0.5f * static_cast<float>(i) - 2.0f;
        Chr(i).m_afPos[1] = 1.25f;
        Chr(i).m_fFacing = 15.0f * static_cast<float>(i);
        Chr(i).m_dwColor = 0x80000000u + static_cast<uint32_t>(i);
    }
    ASSERT_EQ(Thread(9, 1).m_bActive, ScriptThread::kStateTimedWait) << "mid-way through its sleep";
    ChrState before[kCharacters];
    for (int i = 0; i < kCharacters; ++i) {
        before[i] = StateOf(Save(), i);
    }
    auto record = std::make_unique<stGameRecord>();
    // The record has to be built before EntryInit, while the works still hold the half-finished
    // event.
    Save().BuildGameRecord(record.get());

    Script().EntryInit(nullptr, nullptr, 0);
    // RestoreGame takes no argument: the record is handed over in the block behind m_pSD2, sized
    // for one stGameRecord.
    m_g->m_pSD2 = CPU::NewBack(static_cast<int32_t>(sizeof(*record)), "lpSD2");
    ASSERT_NE(m_g->m_pSD2, nullptr);
    std::memcpy(m_g->m_pSD2, record.get(), sizeof(*record));
    Save().RestoreGame();
    ASSERT_EQ(Rebuild(), 1) << m_log;

    ASSERT_EQ(Save().m_ChrWorkNum, kCharacters);
    for (int i = 0; i < kCharacters; ++i) {
        SCOPED_TRACE(i);
        const ChrState after = StateOf(Save(), i);
        EXPECT_FLOAT_EQ(after.pos[0], before[i].pos[0]);
        EXPECT_FLOAT_EQ(after.pos[1], before[i].pos[1]);
        EXPECT_FLOAT_EQ(after.facing, before[i].facing);
        EXPECT_EQ(after.color, before[i].color);
        for (int t = 0; t < ObjectWork::kThreads; ++t) {
            EXPECT_EQ(after.active[t], before[i].active[t]) << "thread " << t;
            EXPECT_EQ(after.start[t], before[i].start[t]) << "thread " << t;
            EXPECT_EQ(after.pc[t], before[i].pc[t]) << "thread " << t;
            EXPECT_EQ(after.waitLeft[t], before[i].waitLeft[t]) << "thread " << t;
        }
    }
    // PutBackSavedChrs ends its warning about differing character counts with this phrase, so it
    // must be absent when the saved characters are kept.
    EXPECT_EQ(m_log.find("初期化します"), std::string::npos) << m_log;
    EXPECT_EQ(Script().m_nLastFileId, static_cast<int32_t>(kSceneA));
    EXPECT_EQ(GetLoadBusy(), 0);
    EXPECT_EQ(GetVolatileMode(), 2);
}

TEST_F(SceneRebuild, BattleReturnKeepsMusicAndMonstersAndRunsNoNpcSection)
{
    ASSERT_EQ(Enter(kSceneA, 0, 1), 1) << m_log;
    // NPCs start at character 8 and the monsters follow them, so this is the first monster.
    constexpr int kMonster = 8 + kNpcs;
    Chr(8).m_afPos[0] = 7.5f;
    Chr(kMonster).m_afPos[0] = 6.0f;
    Chr(kMonster).m_afPos[1] = -4.0f;
    const int music = m_g->m_Bgm.GetCurrentId();
    // The same scene is rebuilt twice and this state is the difference between the two calls, so
    // it must be set before the first and put back to None before the second.
    m_g->m_BattleState = BattleState::Returning;
    ASSERT_EQ(Rebuild(), 1) << m_log;
    EXPECT_EQ(m_g->m_Bgm.GetCurrentId(), music) << "the field music is not forgotten";
    EXPECT_FLOAT_EQ(Chr(8).m_afPos[0], 7.5f) << "the NPC section did not run";
    EXPECT_FLOAT_EQ(Chr(kMonster).m_afPos[0], 6.0f);
    EXPECT_FLOAT_EQ(Chr(kMonster).m_afPos[1], -4.0f);
    m_g->m_BattleState = BattleState::None;

    ASSERT_EQ(Rebuild(), 1) << m_log;
    EXPECT_EQ(m_g->m_Bgm.GetCurrentId(), -1)
        << "a rebuild outside a battle starts its music afresh";
}

} // namespace
