/*
 * Tests the script instructions that load, play, wait for, warp and end effects, against a real
 * effect manager and files in a temporary folder. A load puts a counted reference to a definition
 * into a slot of the actor; a play makes a work from that slot and may store it in one of the
 * actor's handles, through which later instructions wait for it or end it. The scripts end with a
 * marker that tells whether the instructions under test let the thread go on. Works are killed
 * before the definitions they play are released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "support/battle_script_fixture.h"
#include "support/cclm_builder.h"
#include "support/eff_writer.h"
#include "support/sound_table_writers.h"
#include "support/temp_root.h"
#include "system/cclm_image.h"
#include "system/csafefile.h"
#include "system/log_capture.h"

namespace {

// The battle of BattleScriptTest on a started global object in a temp root,
// with the real file layer and effect manager. "eff/a.eff" and "eff/b.eff"
// are one-track effects; actor 4 is self.
class ScriptEffectOps : public BattleScriptTest {
protected:
    void SetUp() override
    {
        // The temporary folder is entered before the global object starts, so that relative paths
        // lead into it.
        ASSERT_TRUE(m_temp.Enter());
        BattleScriptTest::SetUp();
        ASSERT_EQ(Start(), 1) << m_startLog;
        // Script names are looked up below the effect folder of this root, so "eff/a.eff" is the
        // file data/effect/eff/a.eff.
        m_g->m_Window.SetDataRoot("./data/");
        m_mngr = &m_g->m_EffectMngr;
        m_mngr->ReleaseAll();
        m_mngr->Init();
        WriteEffect("a.eff", Plain());
        WriteEffect("b.eff", Plain());
    }
    void TearDown() override
    {
        // Works go first, then the references held by the actors' slots, then the manager's own
        // release. The deferred releases are run last so that none is left for the next test.
        m_mngr->KillAllWorks();
        for (BtChrWork& work : m_battle->m_aChrWork) {
            for (EffData*& def : work.m_apEffect) {
                m_mngr->ReleaseEffect(&def, 0, 1);
            }
        }
        m_mngr->ReleaseAll();
        m_mngr->RunDeferredRelease();
        if (m_image != nullptr) {
            // The file layer is detached from the image before the image is deleted, or it would
            // keep a pointer to freed memory.
            CSafeFile::SetCCLm(nullptr, 0);
            CSafeFile::DeleteCCLm(m_image);
        }
        BattleScriptTest::TearDown();
        m_temp.Leave();
    }

    static EffFileDesc Plain()
    {
        EffFileDesc desc;
        desc.tracks[0].life = 0; // plays until it is ended
        return desc;
    }
    void WriteEffect(const std::string& name, const EffFileDesc& desc)
    {
        m_temp.WriteFile("data/effect/eff/" + name, WriteEff(desc));
    }
    // Runs `text` on thread 0 of actor 4 from its start; answers the log.
    std::string Run(const std::string& text)
    {
        // The added cas_keep_positions 1 is the marker read by Went(). An instruction that holds
        // or yields leaves it unreached.
        const BattleScriptCode code = Load(4, {text + "\ncas_keep_positions 1\ncas_end"});
        // The marker of the run before is cleared, or Went() would answer true for a script that
        // is still held.
        m_battle->m_wKeepPositions = 0;
        return Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    }
    std::string Step()
    {
        // Gives the threads of actor 4 one more run without loading anything, so an instruction
        // that held or yielded gets its next turn.
        return Capture([&] { m_battle->RunChrScripts(Actor(4), 4); }).log;
    }
    bool Went() const { return m_battle->m_wKeepPositions == 1; }
    // Loads "eff/a.eff" into self's own slot 0 (256).
    void LoadA() { Run("cas_effect_load 256 \"eff/a.eff\""); }

    TempRoot m_temp;
    CEffectMngr* m_mngr = nullptr;
    CCLmImage* m_image = nullptr;
};

// The play operands in script order after the owner, place and slot.
std::string PlayArgs(const std::string& offset, const std::string& angles, const std::string& scale,
                     int work)
{
    // The first operand is fixed at 0 for all tests. A work of 2 with offset "1000 2000 3000",
    // angles "10 20 30" and scale "-1 -1 -1" gives " 0 1000 2000 3000 10 20 30 -1 -1 -1 2".
    return " 0 " + offset + " " + angles + " " + scale + " " + std::to_string(work);
}

} // namespace

TEST_F(ScriptEffectOps, LoadFillsAnOwnSlotAndAReloadReleasesTheOldReference)
{
    LoadA();
    EffData* a = Actor(4)->m_apEffect[0];
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_wState, EffData::kLoaded);
    EXPECT_EQ(m_mngr->CountReferences(), 1);

    // The same slot is loaded with another file. The count staying at 1 means that b's reference
    // came and a's went.
    Run("cas_effect_load 256 \"eff/b.eff\"");
    ASSERT_NE(Actor(4)->m_apEffect[0], nullptr);
    EXPECT_STREQ(Actor(4)->m_apEffect[0]->m_szPath, "eff/b.eff");
    EXPECT_EQ(m_mngr->CountReferences(), 1) << "a's reference is gone";

    // 49 lies outside the actor's own slots, which start at 256. It is reported, and neither the
    // count nor the system slots change.
    const std::string log = Run("cas_effect_load 49 \"eff/a.eff\"");
    EXPECT_NE(log.find("49 names no effect slot"), std::string::npos) << log;
    EXPECT_EQ(m_mngr->CountReferences(), 1);
    for (EffData* def : m_mngr->m_apSystem) {
        EXPECT_EQ(def, nullptr);
    }
}

TEST_F(ScriptEffectOps, BadEffectFilesAndNamesAreRefusedAndTheScriptGoesOn)
{
    const std::string whole = WriteEff(Plain());
    // Half of a valid file stands for a file that exists but cannot be read to its end.
    m_temp.WriteFile("data/effect/eff/cut.eff", whole.substr(0, whole.size() / 2));
    // A valid effect lies just outside the effect folder, where "../a.eff" and "eff/../../a.eff"
    // lead. Their refusal is thus due to the path and not to a missing file.
    m_temp.WriteFile("data/a.eff", whole);
    struct Case {
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"eff/cut.eff", "\"eff/cut.eff\" could not be loaded"},
        {"eff/none.eff", "\"eff/none.eff\" could not be loaded"},
        {"../a.eff", "leaves the effect folder"},
        {"eff/../../a.eff", "leaves the effect folder"},
        {"/a.eff", "leaves the effect folder"},
        {"c:a.eff", "leaves the effect folder"},
    };
    for (const Case& c : cases) {
        // Each name in a battle of its own: a line is said once a battle.
        m_battle->m_ScriptFaults.Close("battle");
        const std::string log = Run(std::string("cas_effect_load 257 \"") + c.name + "\"");
        EXPECT_NE(log.find(c.line), std::string::npos) << c.name << "\n" << log;
        EXPECT_TRUE(Went()) << c.name;
        EXPECT_EQ(Actor(4)->m_apEffect[1], nullptr) << c.name;
        EXPECT_EQ(m_mngr->CountReferences(), 0) << c.name;
    }
}

TEST_F(ScriptEffectOps, AnEffectThatFailedToLoadIsNotLookedForAgainThisBattle)
{
    const std::string log = Run("cas_effect_load 257 \"eff/late.eff\"");
    EXPECT_NE(log.find("\"eff/late.eff\" could not be loaded"), std::string::npos) << log;
    // The file that was missing comes: the battle does not open it again.
    WriteEffect("late.eff", Plain());
    // The file is valid by now, so the slot staying empty shows that the failure is remembered by
    // name. The load of another effect below shows that nothing else is held back.
    Run("cas_effect_load 257 \"eff/late.eff\"");
    EXPECT_EQ(Actor(4)->m_apEffect[1], nullptr);
    EXPECT_EQ(m_mngr->CountReferences(), 0);
    LoadA();
    EXPECT_NE(Actor(4)->m_apEffect[0], nullptr) << "other effects load as before";
}

TEST_F(ScriptEffectOps, InstantRunWaitsForTheEffectsSoundsAtMost1000Rounds)
{
    EffFileDesc loud = Plain();
    loud.tracks[0].seId = 5;
    CCLmBuilder pack;
    // loud.eff is put into the image alone and never written to the folder, so its loads have to
    // be served from the image.
    pack.Raw("loud.eff", WriteEff(loud)).Raw("a.eff", WriteEff(Plain()));
    m_temp.WriteFile("data/eff.bcc", pack.Build());
    m_image = CSafeFile::LoadCCLm("data/eff.bcc", 0, nullptr);
    ASSERT_NE(m_image, nullptr);
    ASSERT_EQ(CSafeFile::SetCCLm(m_image, 0), 1);
    // Under this flag a load does not return until the sounds of the effect are ready or the
    // rounds run out.
    m_battle->m_bInstantRun = 1;

    // No sound to wait for: no round sleeps.
    LoadA();
    EXPECT_EQ(m_clock.m_sleeps, 0u);
    EXPECT_EQ(m_battle->m_nLoadedSounds, 0);

    // Without a sound process the sound never answers loaded.
    Run("cas_effect_load 257 \"eff/loud.eff\"");
    EXPECT_TRUE(Went());
    // A round sleeps 1 ms, so the 1000 rounds come to 1000 ms, after which the load gives up
    // waiting and still fills the slot.
    EXPECT_EQ(m_clock.m_sleeps, 1000u);
    EXPECT_EQ(m_clock.m_slept, 1000u);
    ASSERT_EQ(m_battle->m_nLoadedSounds, 1);
    EXPECT_EQ(m_battle->m_anLoadedSound[0], 5);
    ASSERT_NE(Actor(4)->m_apEffect[1], nullptr);

    // Once the sound process answers loaded the load returns at once.
    SeTableWriter table;
    m_temp.WriteFile("data/text/t_se._dt", table.Bytes());
    m_g->m_Se.Init(&m_g->m_SoundArc, &m_g->m_SoundWords, "./data", "se/", 0);
    Run("cas_effect_load 258 \"eff/loud.eff\"");
    m_g->m_Se.Release();
    // The total is unchanged from the earlier wait, so this load did not sleep at all.
    EXPECT_EQ(m_clock.m_sleeps, 1000u);
    // Sound 5 was already in the list from the load into slot 257, and a second load does not add
    // it again.
    EXPECT_EQ(m_battle->m_nLoadedSounds, 1) << "listed once";
}

TEST_F(ScriptEffectOps, ReleaseEmptiesTheSlotAndTheLoadCueEntryOfTheSameDefinition)
{
    LoadA();
    // The wait queue takes a second reference to the definition that the actor's slot already
    // holds, as a load cue would. Releasing the slot has to find this entry as well, or the count
    // would stay at 1.
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&m_battle->m_aWaitQueue[3].m_pEffect, "eff/a.eff", 0, 0, 1), 1);
    m_battle->m_aWaitQueue[3].m_wKind = BtWaitLoad::kEffect;
    EXPECT_EQ(m_mngr->CountReferences(), 2);
    // The second release names 300, where nothing was loaded; the script has to go on past it.
    Run("cas_effect_release 256\ncas_effect_release 300");
    EXPECT_EQ(Actor(4)->m_apEffect[0], nullptr);
    EXPECT_EQ(m_battle->m_aWaitQueue[3].m_pEffect, nullptr);
    EXPECT_EQ(m_battle->m_aWaitQueue[3].m_wKind, BtWaitLoad::kFree);
    EXPECT_EQ(m_mngr->CountReferences(), 0);
    EXPECT_TRUE(Went());
}

TEST_F(ScriptEffectOps, PlayTurnsScalesAndPlacesTheWork)
{
    LoadA();
    m_bodies[4].m_vScale = CVector(1.5f, 1.5f, 1.5f);
    // The scale -1 stands for the body's own scale on that axis, here 1.5. Offsets are in
    // thousandths, so 2000 becomes 2.
    Run("cas_effect_play 255 255 256" + PlayArgs("1000 2000 3000", "10 20 30", "-1 -1 -1", 2));
    CBattleEffect* work = Actor(4)->m_apAttached[2];
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(m_battle->m_pLastEffect, work);
    // The first two angles change places: 10 20 30 in the script becomes (20, 10, 30) in the work.
    EXPECT_EQ(work->m_vRot, CVector(20.0f, 10.0f, 30.0f));
    EXPECT_EQ(work->m_vScale, CVector(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(work->m_vOffset, CVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(work->m_pSource, Actor(4));
    EXPECT_EQ(work->m_pAttached, Actor(4));

    // TRANSFORM form 2 halves the body's scale and the offset along it.
    Actor(4)->Conditions() = kCondTransform;
    // The form is read from the value of a condition entry, so the bit in Conditions() needs an
    // entry with the same mask beside it.
    Actor(4)->m_aCondition[0].m_dwMask = kCondTransform;
    Actor(4)->m_aCondition[0].m_nValue = 2;
    Run("cas_effect_play 255 255 256" + PlayArgs("1000 2000 3000", "0 0 0", "-1 2000 -1", 2));
    work = Actor(4)->m_apAttached[2];
    ASSERT_NE(work, nullptr);
    // Axes given as -1 take half of 1.5, which is 0.75, and their offsets are halved too: 1 to 0.5
    // and 3 to 1.5. The axis with an explicit 2000 keeps its scale of 2 and its offset of 2.
    EXPECT_EQ(work->m_vScale, CVector(0.75f, 2.0f, 0.75f));
    EXPECT_EQ(work->m_vOffset, CVector(0.5f, 2.0f, 1.5f));

    // Place 246 maps a 640 x 480 offset onto the 480 x 272 screen, on self.
    Run("cas_effect_play 253 246 256" +
        PlayArgs("640000 480000 0", "0 0 0", "1000 1000 1000", 255));
    ASSERT_NE(m_battle->m_pLastEffect, nullptr);
    // The offset 640 becomes 640 * 480 / 640 = 480, and 480 becomes 480 * 272 / 480 = 272.
    EXPECT_EQ(m_battle->m_pLastEffect->m_vOffset, CVector(480.0f, 272.0f, 0.0f));
    EXPECT_EQ(m_battle->m_pLastEffect->m_pAttached, Actor(4));
    // Owner 253 leaves the work without a source, although the place still attaches it to self.
    EXPECT_EQ(m_battle->m_pLastEffect->m_pSource, nullptr);
}

TEST_F(ScriptEffectOps, PlayHandlesTheAttachedAndSharedSlots)
{
    LoadA();
    Run("cas_effect_play 255 255 256" + PlayArgs("0 0 0", "0 0 0", "1000 1000 1000", 5));
    CBattleEffect* first = Actor(4)->m_apAttached[5];
    ASSERT_NE(first, nullptr);
    // An empty slot plays nothing but still ends self's effect in the work.
    Run("cas_effect_play 255 255 257" + PlayArgs("0 0 0", "0 0 0", "1000 1000 1000", 5));
    EXPECT_EQ(Actor(4)->m_apAttached[5], nullptr);
    EXPECT_TRUE(Went());

    // Slots above 15 name no handle: the owner's 16 end, the new work is
    // kept by none of them.
    Run("cas_effect_play 255 255 256" + PlayArgs("0 0 0", "0 0 0", "1000 1000 1000", 0));
    Run("cas_effect_play 255 255 256" + PlayArgs("0 0 0", "0 0 0", "1000 1000 1000", 200));
    EXPECT_NE(m_battle->m_pLastEffect, nullptr);
    for (CBattleEffect* handle : Actor(4)->m_apAttached) {
        EXPECT_EQ(handle, nullptr);
    }

    // Without an owner, 128 kills the shared work and fills it anew.
    Run("cas_effect_play 253 253 256" + PlayArgs("0 0 0", "0 0 0", "1000 1000 1000", 128));
    CBattleEffect* shared = m_battle->m_pSharedEffect;
    ASSERT_NE(shared, nullptr);
    Run("cas_effect_play 253 253 256" + PlayArgs("0 0 0", "0 0 0", "1000 1000 1000", 128));
    ASSERT_NE(m_battle->m_pSharedEffect, nullptr);
    EXPECT_EQ(m_battle->m_pLastEffect, m_battle->m_pSharedEffect);
    // Comparing the old and new pointers would prove nothing if the new work took the entry of the
    // killed one. Counting the live works with neither source nor attached actor does: the earlier
    // plays have actor 4 as source and are left out.
    int live = 0;
    for (const CBattleEffect& w : m_mngr->m_aWork) {
        live += w.m_wFlags != 0 && w.m_pSource == nullptr && w.m_pAttached == nullptr ? 1 : 0;
    }
    EXPECT_EQ(live, 1) << "the first shared work was killed";
}

TEST_F(ScriptEffectOps, WaitsAndEndsOfAttachedEffects)
{
    LoadA();
    // Two works play the same definition. The one in slot 3 is waited for and ended, and the one
    // in slot 7 is left playing so that the wait on the definition still has something to hold it.
    for (int slot : {3, 7}) {
        Run("cas_effect_play 255 255 256" + PlayArgs("0 0 0", "0 0 0", "1000 1000 1000", slot));
        ASSERT_NE(Actor(4)->m_apAttached[slot], nullptr);
    }
    // effect_wait holds while the work plays; once it has finished it is
    // killed and the script goes on.
    Run("effect_wait 255 3");
    EXPECT_FALSE(Went());
    CBattleEffect* waited = Actor(4)->m_apAttached[3];
    // Clearing the flags stands for a work that has played to its end, since no test step advances
    // the effects here.
    waited->m_wFlags = 0;
    Step();
    EXPECT_TRUE(Went());
    EXPECT_EQ(Actor(4)->m_apAttached[3], nullptr);

    // cas_effect_def_wait holds while any work plays the definition.
    Run("cas_effect_def_wait 256");
    EXPECT_FALSE(Went());
    // If either of these waits held, the marker behind them would not be reached.
    Run("cas_effect_def_wait 257\ncas_effect_def_wait 100");
    EXPECT_TRUE(Went()) << "an empty slot and no slot go on";

    const std::string log = Run("effect_wait 255 17");
    // The line names actor 4, not 255, so self is resolved before the error is written. The script
    // goes on after it.
    EXPECT_NE(log.find("effect_wait 4, 17  がエラーです。"), std::string::npos) << log;
    EXPECT_TRUE(Went());

    // The handle in slot 7 is given up at once, but the work lives on, so the wait on its
    // definition still holds.
    Run("cas_effect_finish 255 255");
    EXPECT_EQ(Actor(4)->m_apAttached[7], nullptr);
    Run("cas_effect_def_wait 256");
    EXPECT_FALSE(Went()) << "a finishing work still plays its parts";
}

TEST_F(ScriptEffectOps, TimeWarpStepsIn66MsSteps)
{
    LoadA();
    Run("cas_effect_play 255 255 256" + PlayArgs("0 0 0", "0 0 0", "1000 1000 1000", 4));
    ASSERT_NE(Actor(4)->m_apAttached[4], nullptr);
    struct Case {
        int ms;
        uint32_t steps;
    };
    // The time is divided by 66 and the rest dropped: 200 gives 3 steps, 65 gives none and 66
    // gives 1.
    for (const Case c : {Case{200, 3}, Case{65, 0}, Case{66, 1}}) {
        const uint32_t before = m_mngr->m_dwWorkSteps;
        Run("effect_time_warp 255 4 " + std::to_string(c.ms));
        EXPECT_EQ(m_mngr->m_dwWorkSteps - before, c.steps) << c.ms;
        // The thread gives up its turn even when no step was made, as with 65 ms. The marker is
        // reached on the next run.
        EXPECT_FALSE(Went()) << "the warp yields";
        Step();
        EXPECT_TRUE(Went());
    }
    // Slot 9 was never played, so there is no work to warp and the instruction reports it.
    const std::string log = Run("effect_time_warp 255 9 200");
    EXPECT_NE(log.find("effect_time_warp : chr(4) EW_7"), std::string::npos) << log;
}

TEST_F(ScriptEffectOps, PlayAtAFrameNeedsAModel)
{
    LoadA();
    // No model is set up for the body of actor 4, so there is no frame "hand" to attach to. The
    // script goes on without a work.
    std::string log = Run("effect_playF 255 255 \"hand\" 256" +
                          PlayArgs("0 0 0", "65446 0 0", "1000 1000 1000", 255));
    EXPECT_TRUE(Went());
    EXPECT_EQ(m_battle->m_pLastEffect, nullptr);
    log = Run("effect_playF 255 239 \"hand\" 256" +
              PlayArgs("0 0 0", "0 0 0", "1000 1000 1000", 255));
    EXPECT_NE(log.find("effect_playF (_XFW0) : it3 is not"), std::string::npos) << log;
    // m_pLastEffect alone would not show a work that was made but not recorded, so the manager's
    // whole table is searched.
    int live = 0;
    for (const CBattleEffect& w : m_mngr->m_aWork) {
        live += w.m_wFlags != 0 ? 1 : 0;
    }
    EXPECT_EQ(live, 0);
}

TEST_F(ScriptEffectOps, OnlyDecodingStepsOverEveryEffectOp)
{
    m_battle->m_bDecodeOnly = 1;
    Run("cas_effect_load 256 \"eff/a.eff\"\ncas_effect_release 256\ncas_effect_def_wait 256\n"
        "effect_wait 255 0\ncas_effect_kill 255 0\ncas_effect_finish 255 0\n"
        "cas_effect_play 255 255 256" +
        PlayArgs("0 0 0", "0 0 0", "1000 1000 1000", 0) + "\neffect_playF 255 255 \"hand\" 256" +
        PlayArgs("0 0 0", "0 0 0", "1000 1000 1000", 0) + "\neffect_time_warp 255 0 200");
    // When carried out, effect_time_warp gives up the thread's turn. Here the thread reaches its
    // end within a single start, so the instruction was stepped over.
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    EXPECT_EQ(Actor(4)->m_apEffect[0], nullptr);
    // A count of 0 shows that the load took no reference, not merely that the later release gave
    // it back unseen by the slot.
    EXPECT_EQ(m_mngr->CountReferences(), 0);
}
