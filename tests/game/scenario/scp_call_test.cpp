/*
 * Runs the script command call_C on a real thread and checks what each native function number does
 * to the result register, save data, characters and capture. Run loads a script with one call,
 * steps a single frame and returns the register, so a test can set up state, call and compare
 * several times. A query writes the register, an undefined number leaves it alone, and in both
 * cases the thread must go on to the next command.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/script_scene_fixture.h"

namespace {

constexpr int32_t kUntouched = 12345;

// The native call command on character 1's thread 0 of the scene fixture.
class CallCommand : public ScriptSceneTest {
protected:
    // Runs `code` then `set_work 5 [1]` for one frame; expects the thread to
    // have gone on past it; answers the result register (kUntouched when
    // the command left it).
    int32_t Run(const std::string& code)
    {
        // Work 5 is cleared first so that the marker from an earlier Run can't pass for this one.
        // The set_work after the call is reached only if the command stepped over exactly its own
        // operands.
        m_g->m_SaveData.SetWork(5, 0);
        Script().m_nResult = kUntouched;
        Load(0, {code + "\nset_work 5 [1]\nidle"});
        Start(1, 0, 0);
        Frame();
        EXPECT_EQ(Work(5), 1) << code << " did not go on";
        return Script().m_nResult;
    }
    // "call_C f p1 p2 0 0 0 0 0 0".
    static std::string Call(int func, int32_t p1 = 0, int32_t p2 = 0)
    {
        return "call_C " + std::to_string(func) + " " + std::to_string(p1) + " " +
               std::to_string(p2) + " 0 0 0 0 0 0";
    }
    CSSaveData& Save() { return m_g->m_SaveData; }
};

TEST_F(CallCommand, DistanceBetweenActorsInThousandths)
{
    Place(1, 0.0f, 0.0f, 0.0f);
    Place(2, 1.0f, 1.0f, 0.0f);
    Place(3, 3.5f, 1.0f, 0.0f);
    Place(4, 1.0f, 4.0f, 4.0f);
    struct Case {
        int32_t a, b, result;
    };
    // Results are the distance times 1,000 with the fraction cut off. From character 1 to 3 it is
    // the root of 3.5 * 3.5 + 1 = 13.25, about 3.64005, giving 3640. A number past the characters
    // still writes the register, with 0.
    const Case cases[] = {
        {2, 3, 2500},   // 2.5 apart
        {3, 2, 2500},   //
        {2, 4, 5000},   // height counts
        {254, 3, 3640}, // "this" is character 1: 3.64 truncated toward zero
        {2, 12, 0},     // past the 12 characters
        {200, 2, 0},    //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(Call(36, c.a, c.b)), c.result) << c.a << " to " << c.b;
    }
    // 4,000 km apart: 4,000,000,000 thousandths, held to the 32-bit range.
    Place(5, 4000000.0f, 0.0f, 0.0f);
    EXPECT_EQ(Run(Call(36, 2, 5)), 2147483647);
}

TEST_F(CallCommand, QueriesAnswerThroughTheRegister)
{
    // Learnt recipes are note flags 1-31: 0 and 32 up are not counted.
    for (uint16_t flag : {0, 1, 5, 31, 32, 40}) {
        Save().SetNoteFlag(flag);
    }
    EXPECT_EQ(Run(Call(37)), 3);

    // The counts of one kind are added up: 9000 + 2000 = 11000, held at 9999. Kinds run from 0 to
    // 29, so 30 and -1 both give 0.
    Save().m_Fish[3].m_awCount[0] = 9000;
    Save().m_Fish[3].m_awCount[7] = 2000;
    Save().m_Fish[29].m_awCount[1] = 4;
    EXPECT_EQ(Run(Call(21, 3)), 9999) << "capped";
    EXPECT_EQ(Run(Call(21, 29)), 4);
    EXPECT_EQ(Run(Call(21, 30)), 0) << "no record past kind 29";
    EXPECT_EQ(Run(Call(21, -1)), 0);

    // The saved bit alone must not count as a cleared game, so the function has to test one bit
    // and not the whole word.
    m_g->m_dwSystemStatus = CGlobal::kSystemSaved;
    EXPECT_EQ(Run(Call(44)), 0);
    m_g->m_dwSystemStatus |= CGlobal::kSystemClearedGame;
    EXPECT_EQ(Run(Call(44)), 1);
}

TEST_F(CallCommand, UndefinedFunctionsChangeNothing)
{
    Place(2, 1.0f, 2.0f, 3.0f).m_wFlags = 0x40;
    // Hit points well below the maximum and a flag already set would show a heal or a flag change
    // made by mistake.
    PartyParameter& p = Save().m_PartyParam[0];
    p.m_dwMaxHP = 500;
    p.m_dwHP = 10;
    // The operands are non-zero so that a number wrongly treated as defined would have something
    // to work on.
    for (int func : {0, 2, 5, 10, 19, 22, 34, 39, 41, 45, 255}) {
        EXPECT_EQ(Run("call_C " + std::to_string(func) + " 2 1 1 1 1 1 1 1"), kUntouched) << func;
    }
    EXPECT_EQ(p.m_dwHP, 10u);
    EXPECT_EQ(m_chrWork[2].m_wFlags, 0x40);
}

TEST_F(CallCommand, PartyResetAndCharacterFlags)
{
    for (int c = 0; c < CSSaveData::kCharacters; ++c) {
        PartyParameter& p = Save().m_PartyParam[c];
        // The maximum differs for each character, 100, 101 and so on, so a value restored from the
        // wrong character would be noticed.
        p.m_dwMaxHP = 100 + c;
        p.m_dwHP = 1;
        p.m_wMaxEP = 50;
        p.m_wEP = 0;
        p.m_dwValueB = PartyParameter::kKnockedOut | 3;
    }
    Run(Call(24));
    for (int c = 0; c < CSSaveData::kCharacters; ++c) {
        const PartyParameter& p = Save().m_PartyParam[c];
        EXPECT_EQ(p.m_dwValueB, 0u) << c;
        EXPECT_EQ(p.m_dwHP, 100u + c) << c;
        EXPECT_EQ(p.m_wEP, 50) << c;
    }

    Place(4, 0.0f, 0.0f);
    Run(Call(35, 4, 0x12345));
    EXPECT_EQ(m_chrWork[4].m_wFlags, 0x2345) << "16 bits";
    Run(Call(35, 12, 0x1));
    // Exactly one box in total, so the valid call before it raised none.
    EXPECT_EQ(s_boxes.size(), 1u) << "a character past the count is refused";
}

TEST_F(CallCommand, TakeOverOfAClearedGame)
{
    CSSaveData& save = Save();
    save.m_Inventory2[0] = {40, 3};
    save.m_Money2 = 700;
    PartyParameter& low = save.m_PartyParam[2];
    PartyParameter& high = save.m_PartyParam[3];
    low.m_wLevel = 5;
    high.m_wLevel = 40;
    // Character 2 inherits more than the current level (20 over 5) and character 3 less (10 under
    // 40), so the two cover both sides of the maximum that function 42 takes.
    save.m_InheritLevel[2] = 20;
    save.m_InheritLevel[3] = 10;
    save.m_InheritSlotLevel[2][6] = 3;
    save.m_InheritItemList[2][0] = 12;
    // Entries 1 to 3 are not filled in, so a gap must not end the walk over the list.
    save.m_InheritItemList[2][4] = 14;
    save.m_InheritItemList2[2][1] = 16;

    Run(Call(42));

    EXPECT_EQ(save.m_Inventory[0].m_wId, 40);
    EXPECT_EQ(save.m_Money, 700);
    EXPECT_EQ(low.m_wLevel, 20);
    // Experience is set to match the final level, also for character 3, whose level did not
    // change.
    EXPECT_EQ(low.m_nExp, CGlobal::GetLevelExp(20));
    EXPECT_EQ(high.m_wLevel, 40) << "a level is never lowered";
    EXPECT_EQ(high.m_nExp, CGlobal::GetLevelExp(40));
    EXPECT_EQ(save.m_Quartz[2][6].m_wLevel, 3);
    EXPECT_GT(low.m_dwMaxHP, 0u);
    // Points are filled up to the maximum that belongs to the new level, so that maximum has to be
    // worked out first.
    EXPECT_EQ(low.m_dwHP, low.m_dwMaxHP);
    EXPECT_EQ(low.m_wEP, low.m_wMaxEP);
    // 12 and 14 come from the first list, 16 from the second; both are learnt.
    for (uint16_t id : {12, 14, 16}) {
        EXPECT_NE(CItemProc::FindChrCraft(2, id), nullptr) << id;
    }
}

TEST_F(CallCommand, CaptureThenReleaseLeavesNoTexture)
{
    ASSERT_EQ(NullGlobalTest::Start(), 1) << m_startLog;
    // Operand 0 makes the capture texture and 1 releases it, so the second call needs the first.
    Run(Call(43, 0));
    EXPECT_TRUE(m_g->m_Capture.HasTexture(1));
    Run(Call(43, 1));
    EXPECT_FALSE(m_g->m_Capture.HasTexture(1));
}

TEST_F(CallCommand, FadeOutClosesTheWindowsFirst)
{
    Run(Call(23, 500));
    EXPECT_TRUE(m_g->m_Capture.IsFadingOut());
}

TEST_F(CallCommand, ScanOnlyStepsOverTheOperands)
{
    // Both functions would leave a trace if they ran: 24 would clear this value, and 37 would
    // answer 1 for the note flag set below. The scan must still find its way past both calls to
    // reach idle.
    Save().m_PartyParam[0].m_dwValueB = 3;
    Script().m_nResult = kUntouched;
    Load(0, {Call(24) + "\n" + Call(37) + "\nidle"});
    Save().SetNoteFlag(1);
    EXPECT_TRUE(ScanToIdle(1));
    EXPECT_EQ(Script().m_nResult, kUntouched);
    EXPECT_EQ(Save().m_PartyParam[0].m_dwValueB, 3u);
}

} // namespace
