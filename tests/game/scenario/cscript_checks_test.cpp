/*
 * Calls CScript's range checks, party and partner lookups, work access and instant turns directly,
 * and compares the answers with global state the tests write by hand. Tests that need character
 * works ask MakeWorks for a count first, and that count matters: several of these calls answer
 * differently or do nothing beyond it. Failing range checks leave message boxes in s_boxes, in the
 * order in which the checks failed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/main/cglobal.h"
#include "support/log_lines.h"
#include "support/scn_load_fixture.h"
#include "system/log_capture.h"

namespace {

using ScriptChecks = ScnLoadTest;

TEST_F(ScriptChecks, RangeChecksPassTheLastValidNumberAndReportTheFirstInvalid)
{
    MakeWorks(8);
    CScript& script = m_g->m_Script;
    struct Case {
        bool valid;
        bool invalid;
        const char* function;
        const char* message;
    };
    // Braced initialisers are evaluated left to right, so the failing calls add their boxes in
    // table order and s_boxes[i] belongs to cases[i]. A check that passes must add no box, or both
    // the count of four and this pairing break.
    const Case cases[] = {
        {script.__CHR_THREAD_NO_OK_AL(3), script.__CHR_THREAD_NO_OK_AL(4),
         "CScript::__CHR_THREAD_NO_OK_AL", "chr thread no hen!!"},
        {script.__SCP_CHR_NO_OK_AL(7), script.__SCP_CHR_NO_OK_AL(8), "CScript::__SCP_CHR_NO_OK_AL",
         "chr no hen!!"},
        {script.__SCP_MAIN_PARTY_CHR_NO_OK_AL(11), script.__SCP_MAIN_PARTY_CHR_NO_OK_AL(12),
         "CScript::__SCP_MAIN_PARTY_CHR_NO_OK_AL", "main party chr no hen!!"},
        {script.__SCP_QUEST_NO_OK_AL(199), script.__SCP_QUEST_NO_OK_AL(200),
         "CScript::__SCP_QUEST_NO_OK_AL", "quest no hen!!"},
    };
    ASSERT_EQ(s_boxes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        EXPECT_TRUE(c.valid) << c.function;
        EXPECT_FALSE(c.invalid) << c.function;
        const std::string& box = s_boxes[i];
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; it stops at the bracket to leave the source line number free.
        EXPECT_EQ(box.rfind("ALERT2: client/game/scenario/cscript_checks.cpp(", 0), 0u) << box;
        EXPECT_NE(box.find(std::string("\n") + c.function + "\n\n" + c.message), std::string::npos)
            << box;
        EXPECT_NE(box.find("※[キャンセル] で強制終了"), std::string::npos);
    }
}

TEST_F(ScriptChecks, AFailingCheckShowsItsBoxOnceAScene)
{
    MakeWorks(8);
    CScript& script = m_g->m_Script;
    // As a script loop meets them: each check fails three times.
    for (int pass = 0; pass < 3; ++pass) {
        script.__CHR_THREAD_NO_OK_AL(4);
        script.__SCP_CHR_NO_OK_AL(8);
        script.__SCP_MAIN_PARTY_CHR_NO_OK_AL(12);
        script.__SCP_QUEST_NO_OK_AL(200);
    }
    ASSERT_EQ(s_boxes.size(), 4u) << "one box a check";
    const std::string log = Capture([&] { script.m_ScriptFaults.Close("scene"); }).log;
    for (const char* check : {"CHR_THREAD", "SCP_CHR", "SCP_MAIN_PARTY_CHR", "SCP_QUEST"}) {
        const std::string name = std::string("CScript::__") + check + "_NO_OK_AL";
        // Three failures leave two summary lines for each check: the one that ends right after the
        // name counts 2 repeats, the one that goes on with a colon counts 1. The character after
        // the name keeps the two searches apart.
        EXPECT_EQ(CountOf(log, "repeated 2 more times: " + name + "\n"), 1u) << name << log;
        EXPECT_EQ(CountOf(log, "repeated 1 more times: " + name + ": "), 1u) << name << log;
    }
    script.__SCP_QUEST_NO_OK_AL(200);
    EXPECT_EQ(s_boxes.size(), 5u) << "the next scene shows the box again";
}

TEST_F(ScriptChecks, PartyLookups)
{
    CScript& script = m_g->m_Script;
    uint16_t* party = m_g->m_SaveData.m_Party;
    const uint16_t list[8] = {2, 0, 255, 255, 255, 255, 255, 255};
    std::copy(std::begin(list), std::end(list), party);
    EXPECT_EQ(script.FindPartySlot(0), 1);
    EXPECT_EQ(script.FindPartySlot(5), 255);
    // 255 marks an empty slot and also means not found: slot 2 holds 255, yet the search answers
    // 255 and not 2.
    EXPECT_EQ(script.FindPartySlot(255), 255);
    EXPECT_FALSE(script.IsInParty(255));
    EXPECT_TRUE(script.IsInParty(2));
    EXPECT_TRUE(script.IsMainPartyChrNo(11));
    EXPECT_FALSE(script.IsMainPartyChrNo(12));

    party[4] = 3;
    party[5] = 12;
    EXPECT_TRUE(script.IsPartySlot4Or5(3));
    // 12 does sit in slot 5, but it is past the last main party number, 11, so the slot test
    // rejects it.
    EXPECT_FALSE(script.IsPartySlot4Or5(12)) << "a guest";
    EXPECT_FALSE(script.IsPartySlot4Or5(2));
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(ScriptChecks, ResetPartyChipsSetsTheMembersAnimationAndFrame)
{
    MakeWorks(10);
    CScript& script = m_g->m_Script;
    const uint16_t list[8] = {0, 1, 2, 255, 255, 255, 255, 255};
    std::copy(std::begin(list), std::end(list), m_g->m_SaveData.m_Party);
    for (ChrWork& chr : m_chr) {
        chr.m_wFrame = 5;
        chr.m_fFramePos = 50.0f;
    }
    EXPECT_EQ(script.ResetPartyChips(7), 3);
    EXPECT_EQ(m_chr[2].m_wAnime, 7);
    EXPECT_EQ(m_chr[2].m_wFrame, 0);
    EXPECT_EQ(m_chr[2].m_fFramePos, 0.0f);
    EXPECT_EQ(m_chr[3].m_wFrame, 5) << "not a member";
    std::fill(std::begin(m_g->m_SaveData.m_Party), std::end(m_g->m_SaveData.m_Party), 255);
    EXPECT_EQ(script.ResetPartyChips(7), 0);
}

TEST_F(ScriptChecks, PartyCountsAndPartnerSlots)
{
    MakeWorks(12);
    CScript& script = m_g->m_Script;
    const uint16_t list[8] = {0, 12, 1, 255, 3, 255, 255, 255};
    std::copy(std::begin(list), std::end(list), m_g->m_SaveData.m_Party);
    // The front count is 0 and 1: 12 is a guest and 3 stands after the gap. The party count stops
    // at that gap but includes the guest, giving 0, 12 and 1.
    EXPECT_EQ(script.GetFrontMemberNum(), 2);
    EXPECT_EQ(script.GetPartyMemberNum(), 3) << "up to the first 255";
    EXPECT_EQ(script.GetGuestMemberNum(), 1);
    EXPECT_EQ(script.GetPartyMember(4), 3);
    EXPECT_EQ(script.GetPartyMember(8), 255);
    EXPECT_EQ(script.GetPartySlot(3), 4);

    script.ClearPartners();
    script.SetPartner(9, 0);
    script.SetPartner(9, 8); // ignored
    EXPECT_EQ(script.GetPartner(0xEE), 9);
    EXPECT_EQ(script.GetPartner(255), 255);
    std::string log = Capture([&] { EXPECT_EQ(script.GetPartner(100), 0); }).log;
    EXPECT_NE(log.find("GetPartner( partner100 )が不正です。"), std::string::npos) << log;
    EXPECT_EQ(script.FindPartner(9), 0);
    // A stored partner answers its own number, while the full range 2 to 4 answers 5. Character 5
    // gets that same answer when it is stored in slot 3, so it takes FindPartner to show that 7
    // found no place.
    EXPECT_EQ(script.AddPartner(4, 2, 4), 4);
    EXPECT_EQ(script.AddPartner(5, 2, 4), 5);
    EXPECT_EQ(script.AddPartner(6, 2, 4), 6);
    EXPECT_EQ(script.AddPartner(7, 2, 4), 5) << "slots 2 to 4 are taken";
    EXPECT_EQ(script.FindPartner(7), 255);
    EXPECT_EQ(script.RemovePartner(5), 255);
    EXPECT_EQ(m_g->m_SaveData.m_anPartner[3], 255);
    EXPECT_EQ(script.RemovePartner(99), 255);

    m_chr[10].m_wChr = 40;
    m_chr[11].m_wChr = 40;
    EXPECT_EQ(script.GetWorkIndexOfChr(40), 10);
    EXPECT_EQ(script.GetWorkIndexOfChr(41), 255);
}

TEST_F(ScriptChecks, ClearPartyEmptiesTheListAndFreesThePartyWorks)
{
    CScript& script = m_g->m_Script;
    m_g->m_SaveData.m_Party[0] = 1;
    script.ClearParty(0, 0);
    EXPECT_EQ(m_g->m_SaveData.m_Party[0], 1) << "nothing without character works";
    MakeWorks(9);
    script.ClearParty(0, 1);
    EXPECT_EQ(m_g->m_SaveData.m_Party[0], 255);
    // Index 7 is the last of the eight party works: its object and character works are both
    // released, while 8 keeps its flags.
    EXPECT_EQ(m_obj[7].m_wFlags, ObjectWork::kFlagNotInUse);
    EXPECT_EQ(m_chr[7].m_wFlags, ChrWork::kFlagOff);
    EXPECT_EQ(m_chr[8].m_wFlags, 0) << "beyond the party";
}

TEST_F(ScriptChecks, CharacterWorksPastTheCountAreNull)
{
    MakeWorks(3);
    EXPECT_EQ(m_g->m_Script.GetChrWork(2), &m_chr[2]);
    EXPECT_EQ(m_g->m_Script.GetChrWork(3), nullptr);
    EXPECT_EQ(m_g->m_Script.GetChrWork(-1), nullptr);
    EXPECT_EQ(m_g->m_Script.GetObjectWork(3), nullptr);
}

TEST_F(ScriptChecks, TurnsAtOnceUnlessTheFacingIsLocked)
{
    MakeWorks(2);
    CScript& script = m_g->m_Script;
    m_chr[1].m_afPos[0] = 1.0f; // +x of character 0
    script.TurnToChrNow(&m_obj[0], &m_obj[1]);
    EXPECT_NEAR(m_chr[0].m_fFacing, 90.0f, 1e-3);
    EXPECT_NEAR(m_chr[0].m_afRot[ChrWork::kRotYaw], 90.0f, 1e-3);
    EXPECT_NEAR(m_obj[0].m_fMoveYaw, 90.0f, 1e-3);
    // Yaw 0 looks along +y and grows toward +x. From (0, 5) the origin lies along -y and gives
    // 180, and the point (-3, 5) lies along -x and gives 270.
    m_chr[0].m_afPos[1] = 5.0f;
    script.TurnToChrNow(&m_obj[0], nullptr);
    EXPECT_NEAR(m_chr[0].m_fFacing, 180.0f, 1e-3) << "toward (0, 0)";
    const float point[2] = {-3.0f, 5.0f};
    script.TurnToPointNow(&m_obj[0], point);
    EXPECT_NEAR(m_chr[0].m_fFacing, 270.0f, 1e-3);
    // Flag 0x2 locks the facing: SetChrDirection asks for 10 degrees and the 270 from the last
    // turn stays.
    m_chr[0].m_wFlags = 0x2;
    script.TurnToPointNow(&m_obj[1], point);
    script.SetChrDirection(&m_chr[0], 10.0f);
    EXPECT_NEAR(m_chr[0].m_fFacing, 270.0f, 1e-3) << "facing locked";
}

} // namespace
