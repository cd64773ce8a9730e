/*
 * Drives the script commands that load, play, stop, wait for and release effects, and checks the
 * effect manager's tables afterwards. The fixture puts one definition in a slot; a play turns it
 * into a live work, which a script handle or a placement entry may track by pointer. Later
 * commands reach the work through that pointer, so many checks ask whether the pointer is cleared
 * at the same moment as the work ends. Run executes a script on a thread and answers whether it
 * got past its commands, so a false result means that a command is still waiting.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/cscript.h"
#include "support/effect_script_fixture.h"
#include "support/eps_writer.h"
#include "support/sample_field.h"

namespace {

constexpr int kSlot = 3;

// The effect commands on the started global object in a temp data root:
// "eff/fire.eff", an endless one-quad effect, sits in definition slot 3,
// and "eps/test.eps" places "map/fire.eff" twice.
class EffectCommands : public EffectScriptTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone; the wrapper stops
        // this one too, before it uses a half-built scene.
        ASSERT_NO_FATAL_FAILURE(EffectScriptTest::SetUp());
        WriteEndlessEffect("data/effect/eff/fire.eff");
        WriteEndlessEffect("data/effect/map/fire.eff");
        m_temp.WriteFile("data/effect/eps/test.eps",
                         WriteEps({{"fire.eff", {1, 2, 3}},
                                   {"fire.eff", {4, 5, 6}, {0, 0, 0}, {1, 1, 1}, 0x4}}));
        ASSERT_EQ(m_fx->LoadFromEffectDir(&m_fx->m_apSystem[kSlot], "eff/fire.eff", 0, 0, 1), 1);
        // Zero flags make the characters count as in use; a test that needs a refused character
        // sets kFlagOff itself.
        for (int i = 0; i < kCharacters; ++i) {
            m_chrWork[i].m_wFlags = 0;
        }
    }

    // A world play of `effect` on character `chr` into handle `work`.
    static std::string Play(int effect, int work, int chr, uint32_t warp = 0, int x = 0, int z = 0)
    {
        // The operands are positional: effect, handle and character come first, x and z are the
        // fifth and sixth, and the warp time is the last.
        return "play_effect " + std::to_string(effect) + " " + std::to_string(work) + " " +
               std::to_string(chr) + " 0 " + std::to_string(x) + " " + std::to_string(z) +
               " 0 0 0 0 1000 1000 1000 255 0 0 0 " + std::to_string(warp);
    }
    // A work is live while its flags are nonzero, so this also counts works that no handle tracks.
    int LiveWorks() const
    {
        int live = 0;
        for (const CBattleEffect& work : m_fx->m_aWork) {
            live += work.m_wFlags != 0 ? 1 : 0;
        }
        return live;
    }
};

TEST_F(EffectCommands, HandlesAreReplacedKilledOrKeptAsTheCommandSays)
{
    // A reference to the table entry, not a copy of the pointer, so each check below sees what the
    // latest command stored.
    CBattleEffect*& handle = m_fx->m_apScriptWork[2];
    ASSERT_TRUE(Run(Play(kSlot, 2, 1)));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->m_pOwner, &m_chrWork[1]);
    EXPECT_EQ(LiveWorks(), 1);

    ASSERT_TRUE(Run(Play(kSlot, 2, 1)));
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(LiveWorks(), 1) << "the old work was killed at once";

    // The first 255 is the handle and the second the character. The loop below shows that no other
    // handle picked up the untracked work.
    ASSERT_TRUE(Run(Play(kSlot, 255, 255)));
    EXPECT_EQ(LiveWorks(), 2) << "255 plays untracked";
    for (int i = 0; i < CEffectMngr::kScriptWorks; ++i) {
        EXPECT_EQ(m_fx->m_apScriptWork[i] != nullptr, i == 2) << i;
    }

    // Two works are live before this. The one in handle 2 dies and the untracked one stays, which
    // leaves 1.
    ASSERT_TRUE(Run(Play(60, 2, 1)));
    EXPECT_EQ(handle, nullptr) << "effect 60 kills the handle's work";
    EXPECT_EQ(LiveWorks(), 1) << "and plays nothing";

    ASSERT_TRUE(Run(Play(kSlot, 2, 1)));
    CBattleEffect* kept = handle;
    // The character has to be tested before the old work is killed; in the other order the refused
    // play would still empty the handle.
    m_chrWork[1].m_wFlags = ChrWork::kFlagOff;
    ASSERT_TRUE(Run(Play(kSlot, 2, 1)));
    EXPECT_EQ(handle, kept) << "a character not in use leaves the old work running";
    EXPECT_NE(kept->m_wFlags, 0);
}

TEST_F(EffectCommands, WarpsStepTheNewWorkIn66MsSteps)
{
    // Whole steps are counted and the rest is dropped: 65 gives 0, 66 gives 1, and 200 gives 3
    // with 2 ms left over.
    for (const auto& [warp, steps] :
         {std::pair<uint32_t, uint32_t>{0, 0}, {65, 0}, {66, 1}, {200, 3}}) {
        // Cleared before each play, so that the count belongs to this warp alone.
        m_fx->m_dwWorkSteps = 0;
        ASSERT_TRUE(Run(Play(kSlot, 0, 1, warp)));
        EXPECT_EQ(m_fx->m_dwWorkSteps, steps) << warp;
    }
}

TEST_F(EffectCommands, TheScreenFormReadsSignedPositionsAndStopsAtItsSlots)
{
    CBattleEffect*& handle = m_fx->m_apScriptWork[1];
    // Effect numbers from 200 choose the screen form, here with definition slot 203 - 200 = 3. The
    // x of -200 is scaled by 0.75 to -150; read as unsigned it would become a large positive
    // position.
    ASSERT_TRUE(Run(Play(200 + kSlot, 1, 255, 0, -200, 100)));
    ASSERT_NE(handle, nullptr);
    EXPECT_FLOAT_EQ(handle->m_vOffset.x, -150.0f);
    EXPECT_FLOAT_EQ(handle->m_vOffset.y, -106.0f);
    EXPECT_FLOAT_EQ(handle->m_vOffset.z, 0.85f);
    EXPECT_FLOAT_EQ(handle->m_vScale.x, 0.75f);
    EXPECT_FLOAT_EQ(handle->m_vScale.y, 0.567f);

    // 249-255 would be slots 49-55 of 49: the old work is killed, nothing plays.
    m_fx->m_apSystem[48] = m_fx->m_apSystem[kSlot];
    // The definition is moved rather than shared, so it sits in one slot at a time; the end of the
    // test moves it back the same way.
    m_fx->m_apSystem[kSlot] = nullptr;
    // 248 - 200 = 48 is the last slot and 249 - 200 = 49 the first number past it.
    ASSERT_TRUE(Run(Play(248, 1, 255)));
    EXPECT_NE(handle, nullptr) << "slot 48 is the last";
    ASSERT_TRUE(Run(Play(249, 1, 255)));
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(LiveWorks(), 0);
    m_fx->m_apSystem[kSlot] = m_fx->m_apSystem[48];
    m_fx->m_apSystem[48] = nullptr;
}

TEST_F(EffectCommands, PlacementsStartStopAndMarkTheirBytes)
{
    m_fx->LoadEPS("test", 0);
    ASSERT_EQ(m_fx->m_nEpsCount, 2);
    EpsEntry& first = m_fx->m_pEps[0];
    EpsEntry& second = m_fx->m_pEps[1];

    // Numbers from 128 name placements: 128 is entry 0, 129 entry 1, and 130 would be entry 2 of a
    // list of two.
    ASSERT_TRUE(Run("stop_effect 130 0"));
    EXPECT_EQ(first.m_bStopped + second.m_bStopped, 0) << "130 is past the two placements";
    ASSERT_TRUE(Run("stop_effect 129 0"));
    EXPECT_EQ(second.m_bStopped, 1) << "an idle placement is only marked";
    EXPECT_EQ(second.m_pWork, nullptr);

    ASSERT_TRUE(Run(Play(129, 255, 255)));
    ASSERT_NE(second.m_pWork, nullptr) << "its definition was reloaded first";
    EXPECT_EQ(second.m_bStarted, 1);
    // The play also takes back the stop mark that the command above left on the idle entry.
    EXPECT_EQ(second.m_bStopped, 0);
    EXPECT_EQ(second.m_pWork->m_nPlacement, 2) << "flag 0x04";
    EXPECT_FLOAT_EQ(second.m_pWork->m_vOffset.x, 4.0f);

    // A second play lets the old work go and tracks the new one.
    CBattleEffect* old = second.m_pWork;
    ASSERT_TRUE(Run(Play(129, 255, 255)));
    ASSERT_NE(second.m_pWork, nullptr);
    EXPECT_NE(second.m_pWork, old);
    // Releasing a tracked work clears its entry's pointer. The replaced work therefore has to be
    // cut off first, or its later end would wipe the pointer to the new one.
    EXPECT_EQ(old->m_nPlacement, 0);
    old->Release();
    EXPECT_NE(second.m_pWork, nullptr) << "the old work no longer clears the entry";

    // The entry forgets a work that ended, so no later stop reaches a reused work.
    CBattleEffect* work = second.m_pWork;
    work->Release();
    EXPECT_EQ(second.m_pWork, nullptr);

    ASSERT_TRUE(Run(Play(128, 255, 255)));
    ASSERT_NE(first.m_pWork, nullptr);
    // This placement has no 0x04 flag and its work gets 1, where the flagged one got 2; 0 is left
    // for a work that its entry let go.
    EXPECT_EQ(first.m_pWork->m_nPlacement, 1);
    // Kept aside because the stop clears the entry's pointer, and the work's flags are read after
    // that.
    work = first.m_pWork;
    ASSERT_TRUE(Run("stop_effect 128 2"));
    EXPECT_EQ(first.m_pWork, nullptr);
    EXPECT_NE(work->m_wFlags, 0) << "2 lets the parts finish";
    ASSERT_TRUE(Run(Play(128, 255, 255)));
    work = first.m_pWork;
    ASSERT_TRUE(Run("stop_effect 128 0"));
    EXPECT_EQ(work->m_wFlags, 0) << "any other value ends it at once";
}

TEST_F(EffectCommands, StopWaitAndReleaseOnScriptHandles)
{
    CBattleEffect*& handle = m_fx->m_apScriptWork[4];
    ASSERT_TRUE(Run(Play(kSlot, 4, 1)));
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(Run("wait_effect 4 0")) << "a live work's flags are not 0";
    EXPECT_TRUE(Run("wait_effect 4 7")) << "other modes go on";

    // Mode 2 waits while the work still emits.
    handle->m_wFlags |= CBattleEffect::kWaitEmit;
    EXPECT_FALSE(Run("wait_effect 4 2"));
    EXPECT_EQ(Thread(1, 0).m_dwPc, Script().GetFunctionAddr(0, 0)) << "pc stays";

    testing::internal::CaptureStderr();
    EXPECT_TRUE(Run("wait_effect 10 2\nwait_effect 255 0")) << "past the handles: goes on";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not waited for"), std::string::npos);

    CBattleEffect* work = handle;
    ASSERT_TRUE(Run("stop_effect 4 0"));
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(work->m_wFlags, 0);

    // Three works share one definition: two sit in handles 4 and 6 and one is untracked. Releasing
    // the definition has to find both handles.
    ASSERT_TRUE(Run(Play(kSlot, 4, 1) + "\n" + Play(kSlot, 6, 2) + "\n" + Play(kSlot, 255, 3)));
    EXPECT_EQ(LiveWorks(), 3);
    testing::internal::CaptureStderr();
    // 49 is the first number past the definition slots, so both commands must leave the three
    // works alone.
    ASSERT_TRUE(Run("release_effect 49\nrelease_effect 255"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nothing released"), std::string::npos);
    EXPECT_EQ(LiveWorks(), 3);
    ASSERT_TRUE(Run("release_effect 3"));
    EXPECT_EQ(m_fx->m_apScriptWork[4], nullptr);
    EXPECT_EQ(m_fx->m_apScriptWork[6], nullptr);
    EXPECT_EQ(m_fx->m_apSystem[kSlot], nullptr);
}

TEST_F(EffectCommands, LoadFillsOnlyTheScriptSlotsAndReadsLongNamesWhole)
{
    // 9 and 12 are accepted while 11 and 15 are refused. The script slots are thus not one
    // unbroken run, and a single upper limit would not do as the check.
    ASSERT_TRUE(Run("load_effect 11 eff/fire.eff\nload_effect 15 eff/fire.eff\n"
                    "load_effect 12 eff/fire.eff\nload_effect 9 eff/fire.eff"));
    EXPECT_EQ(m_fx->m_apSystem[11], nullptr);
    EXPECT_EQ(m_fx->m_apSystem[15], nullptr);
    EXPECT_NE(m_fx->m_apSystem[12], nullptr);
    EXPECT_NE(m_fx->m_apSystem[9], nullptr);

    // No such file exists; the point is the operand's length. If the reader stopped inside the
    // name, the remaining characters would run as commands.
    EXPECT_TRUE(Run("load_effect 5 eff/" + std::string(300, 'x'))) << "pc past the whole name";
}

TEST_F(EffectCommands, ANodePlayTakesTheLinkedCharacterOnlyInsideTheWorks)
{
    ASSERT_TRUE(sample_field::Load(*m_g));
    stObject& door = m_g->m_Map.m_OPS.m_pObject[0];
    EXPECT_EQ(door.m_wLinkChr, 0xFFFF) << "a loaded object has no character linked";
    ASSERT_NE(door.m_pModel, nullptr);
    // The map load released the scene's effect slots.
    ASSERT_EQ(m_fx->LoadFromEffectDir(&m_fx->m_apSystem[kSlot], "eff/fire.eff", 0, 0, 1), 1);
    CBattleEffect*& handle = m_fx->m_apScriptWork[0];
    // The operands are definition slot 3, handle 0, object 0 and the node name. After one more
    // value comes the position in thousandths, so 2000 becomes 2.0.
    const std::string play = "play_effectF 3 0 0 leaf 0 1000 2000 3000 0 0 0 1000 1000 1000 0";
    // Links are stored as 16 unsigned bits: -1 is 0xFFFF and -32768 is 0x8000. Read as signed,
    // these would index before the character array, and kCharacters is the first index past it. In
    // those cases the effect still plays, but without an owner.
    for (const auto& [link, owner] :
         {std::pair<int16_t, int>{-1, -1}, {5, 5}, {kCharacters, -1}, {-32768, -1}}) {
        door.m_wLinkChr = static_cast<uint16_t>(link);
        ASSERT_TRUE(Run(play)) << link;
        ASSERT_NE(handle, nullptr) << link;
        EXPECT_EQ(handle->m_pOwner, owner < 0 ? nullptr : &m_chrWork[owner]) << link;
        EXPECT_NE(handle->m_pNode, nullptr);
        EXPECT_FLOAT_EQ(handle->m_vOffset.y, 2.0f) << "operands x, y, z";
    }
    // Handle 0 still holds the last work of the loop, so the null below shows that the old work is
    // let go even though nothing replaces it.
    ASSERT_TRUE(Run("play_effectF 3 0 0 nonode 0 0 0 0 0 0 0 1000 1000 1000 0\n"
                    "play_effectF 3 1 9 leaf 0 0 0 0 0 0 0 1000 1000 1000 0"));
    EXPECT_EQ(handle, nullptr) << "a missing node plays nothing";
    EXPECT_EQ(m_fx->m_apScriptWork[1], nullptr) << "object 9 is not placed";
}

TEST_F(EffectCommands, ScanModeOnlyStepsOverTheOperands)
{
    Load(0, {Play(kSlot, 2, 1) + "\nload_effect 4 eff/fire.eff\nwait_effect 2 2\n"
                                 "stop_effect 2 0\nrelease_effect 3\n"
                                 "play_effectF 3 0 0 leaf 0 0 0 0 0 0 0 1000 1000 1000 0\nidle"});
    // Reaching idle proves the operand sizes: a command that skipped too few or too many bytes
    // would leave the pc inside an operand.
    ASSERT_TRUE(ScanToIdle(1));
    EXPECT_EQ(LiveWorks(), 0);
    EXPECT_EQ(m_fx->m_apSystem[4], nullptr);
    // The script's release_effect 3 was stepped over as well, so the definition is still loaded.
    EXPECT_NE(m_fx->m_apSystem[kSlot], nullptr);
}

} // namespace
