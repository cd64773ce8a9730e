/*
 * Runs whole scene entries on small test scenes and checks what survives and what is reset. Enter
 * brings up a scene at an entry record, and Frame then lets the trigger test and the threads run.
 * An exit only leaves a request in the save data's mode, map and entry numbers, which
 * FollowSceneChange turns into the next Enter. The failure cases remove a file first and expect
 * the loader's marks back at rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/scene_fixture.h"
#include "system/handheld_calls.h"

namespace {

using namespace scene_fixture;

class SceneEntry : public SceneFixtureTest {
protected:
    CScript& Script() { return m_g->m_Script; }
    CSSaveData& Save() { return m_g->m_SaveData; }
    const ObjectWork& Object(int i) { return Save().m_ObjectWork[i]; }
    const ChrWork& Chr(int i) { return Save().m_ChrWork[i]; }
    // One field logic step: the trigger test and the threads.
    void Frame()
    {
        m_g->m_Clock.m_fStep = 33.0f;
        Script().RunThreads();
    }
    // What the field's post hook does once a map change is pending.
    int FollowSceneChange()
    {
        // EXPECT and not ASSERT, because gtest's fatal checks need a void function. The request
        // bit is cleared after the entry, whatever Enter answers.
        EXPECT_NE(Save().TestMode(0x1000), 0u);
        const int result = Enter(static_cast<uint32_t>(Save().m_MapNo), Save().m_EntryNo, 0);
        Save().ClearMode(0x1000);
        return result;
    }
};

TEST_F(SceneEntry, FullEntryPlacesTheSceneAndRunsItsInitFunctions)
{
    ASSERT_EQ(Enter(kSceneA, 1, 1), 1) << m_log;
    EXPECT_EQ(Save().m_ChrWorkNum, kCharacters);
    EXPECT_EQ(Save().m_ObjectWorkNum, kCharacters);
    // Works 0 to 7 belong to the party, so the NPCs start at 8.
    for (int npc = 8; npc < 8 + kNpcs; ++npc) {
        EXPECT_NE(Object(npc).m_aThread[0].m_bActive, 0) << "NPC " << npc << " runs its function";
    }
    EXPECT_TRUE(Flag(kPreInitFlag));
    EXPECT_TRUE(Flag(kInitFlag));
    EXPECT_TRUE(Flag(kReinitFlag));
    EXPECT_FLOAT_EQ(Chr(0).m_afPos[0], 1.0f) << "the party stands at entry record 1";
    EXPECT_FLOAT_EQ(Chr(0).m_afPos[1], 2.0f);
    EXPECT_FLOAT_EQ(Chr(0).m_fFacing, 90.0f);
    EXPECT_EQ(Script().m_nLastFileId, static_cast<int32_t>(kSceneA));
    EXPECT_EQ(Script().m_btScriptsLoaded, 1);
    EXPECT_EQ(GetLoadBusy(), 0);
    EXPECT_EQ(GetVolatileMode(), 2);
    EXPECT_EQ(m_g->m_abSectionMark[0] | m_g->m_abSectionMark[1], 0);
    EXPECT_NE(m_log.find("CScript::Entry() Success!"), std::string::npos);
}

TEST_F(SceneEntry, LeaderInATriggerStartsItOnce)
{
    ASSERT_EQ(Enter(kSceneA, 0, 1), 1) << m_log;
    PutLeader(kTriggerX[0], 0.0f, 0.0f);
    Frame();
    Frame();
    EXPECT_TRUE(Flag(kTriggerFlag[0]));
    // With the flag cleared, a second start of the function would set it again and be seen.
    Save().ClearFlag(kTriggerFlag[0]);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_FALSE(Flag(kTriggerFlag[0])) << "standing in the trigger does not start it again";
    EXPECT_FALSE(Flag(kTriggerFlag[1]));
}

TEST_F(SceneEntry, ExitChangesTheSceneAndThePostHookEntersTheTarget)
{
    ASSERT_EQ(Enter(kSceneA, 0, 1), 1) << m_log;
    PutLeader(kExitX[0], kExitY, 0.0f);
    Frame();
    ASSERT_NE(Save().TestMode(0x1000), 0u) << "the exit asked for a scene change";
    EXPECT_NE(Save().TestMode(0x1000000), 0u);
    ASSERT_EQ(FollowSceneChange(), 1) << m_log;
    EXPECT_EQ(Script().m_nLastFileId, static_cast<int32_t>(kSceneB));
    EXPECT_EQ(Save().m_ChrWorkNum, 8) << "scene B has no NPCs or monsters";
    EXPECT_NE(m_log.find("SaveChrTex ListNum"), std::string::npos) << m_log;
}

TEST_F(SceneEntry, ReentryThroughAKeepingExitKeepsTheCharacters)
{
    ASSERT_EQ(Enter(kSceneA, 0, 1), 1) << m_log;
    ChrWork& npc = Save().m_ChrWork[8];
    // 7.5 is a mark: it stays only if the NPC section, which puts this character at x -3, does not
    // run. Clearing the init flag does the reverse for the init section, which must set it again.
    npc.m_afPos[0] = 7.5f;
    Save().ClearFlag(kInitFlag);
    PutLeader(kExitX[1], kExitY, 0.0f);
    Frame();
    ASSERT_EQ(FollowSceneChange(), 1) << m_log;
    EXPECT_EQ(Script().m_btScriptsLoaded, 0) << "the same scene keeps its files";
    EXPECT_FLOAT_EQ(Save().m_ChrWork[8].m_afPos[0], 7.5f) << "the NPC section did not run";
    EXPECT_TRUE(Flag(kInitFlag)) << "the init section runs on every entry";

    // The same mark again, now entering by record 0 and not through the keeping exit; -3
    // afterwards shows that the NPCs were placed anew.
    Save().m_ChrWork[8].m_afPos[0] = 7.5f;
    ASSERT_EQ(Enter(kSceneA, 0, 0), 1) << m_log;
    EXPECT_FLOAT_EQ(Save().m_ChrWork[8].m_afPos[0], -3.0f) << "another record places the NPCs";
}

TEST_F(SceneEntry, EveryEntryResetsThePlacedObjectsFadesAndTheTouchGrace)
{
    for (const uint32_t next : {kSceneA, kSceneB}) {
        ASSERT_EQ(Enter(kSceneA, 0, 1), 1) << m_log;
        OPSInfo& ops = m_g->m_Map.m_OPS;
        ASSERT_GT(ops.m_nObject, 0);
        for (int i = 0; i < ops.m_nObject; ++i) {
            stObject& object = ops.m_pObject[i];
            // Leaves each object off screen and in the middle of a fade, 120 of 500 at alpha 0.25,
            // so that no value checked later already equals its reset value.
            object.m_dwFlags |= stObject::kOffScreen;
            object.m_nFadeDuration = 500;
            object.m_nFadeElapsed = 120;
            object.m_fAlpha = 0.25f;
        }
        m_g->m_nFieldGraceTime = 2000;

        ASSERT_EQ(Enter(next, 0, 0), 1) << m_log;
        const char* what = next == kSceneA ? "the same scene" : "another scene";
        // The count and the object pointer are read again through ops, since the entry may have
        // loaded another map; the assert keeps the loop below from passing on an empty list.
        ASSERT_GT(ops.m_nObject, 0) << what;
        for (int i = 0; i < ops.m_nObject; ++i) {
            const stObject& object = ops.m_pObject[i];
            EXPECT_EQ(object.m_dwFlags & stObject::kOffScreen, 0u) << what << ", object " << i;
            EXPECT_EQ(object.m_nFadeDuration, 0) << what << ", object " << i;
            EXPECT_EQ(object.m_nFadeElapsed, 0) << what << ", object " << i;
            EXPECT_FLOAT_EQ(object.m_fAlpha, 1.0f) << what << ", object " << i;
        }
        EXPECT_EQ(m_g->m_nFieldGraceTime, 0) << what << ": no touch battle in its first second";
    }
}

TEST_F(SceneEntry, TheEffectRangeFactorIsOneAgainAtEveryEntry)
{
    ASSERT_EQ(Enter(kSceneA, 0, 1), 1) << m_log;
    // Set in one scene and checked after entering another, as the factor is kept in the effect
    // manager and would otherwise carry over.
    m_g->m_EffectMngr.m_fVisibilityScale = 3.0f;
    ASSERT_EQ(Enter(kSceneB, 0, 0), 1) << m_log;
    EXPECT_FLOAT_EQ(m_g->m_EffectMngr.m_fVisibilityScale, 1.0f);
}

TEST_F(SceneEntry, FailedLoadAnswersZeroWithTheLoaderMarksRestored)
{
    struct Case {
        const char* what;
        const char* remove; // the file taken away
        bool rebuild;       // LoadEntry over an entered scene, else Entry
    } cases[] = {{"scenario", "data/scena/m1000.bin", false},
                 {"map model", "data/map/test/test.it3", false},
                 {"map model, rebuild", "data/map/test/test.it3", true}};
    for (const Case& c : cases) {
        // The rebuild case needs a scene entered with all its files present, so the file is
        // removed only afterwards and LoadEntry fails over live data.
        if (c.rebuild) {
            ASSERT_EQ(Enter(kSceneA, 0, 1), 1) << m_log;
        }
        std::remove((m_folder.m_root + "/" + c.remove).c_str());
        const int result = c.rebuild ? Script().LoadEntry(kSceneA) : Enter(kSceneA, 0, 1);
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(GetLoadBusy(), 0) << c.what;
        EXPECT_EQ(GetVolatileMode(), 2) << c.what;
        EXPECT_EQ(Script().GetHeader(), nullptr) << c.what << ": no view into a freed slot";
        EXPECT_EQ(Script().m_nLastFileId, -1) << c.what << ": the next entry loads afresh";
        EXPECT_EQ(m_g->m_Clock.IsPaused(), 0) << c.what;
        // Puts the removed file back; without it the next case could fail because of the wrong
        // file, and the rebuild case could not enter its scene.
        WriteScene();
    }
}

} // namespace
