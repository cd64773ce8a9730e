/*
 * Checks the member list that team rushes and combination crafts share: who enters it and in which
 * order, when a craft or an actor is refused, and how the members' cut-in pictures are placed.
 * MarkChainPartners and PreviewListChoice fill the list from a craft id, while AddChainMember
 * appends one actor at a time. The list order matters beyond the list itself, since LoadCutIns
 * gives overlay i to member i.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "support/texture_writer.h"

namespace {

// The fixture's battle with characters 50 + n in slots 0-15, so a test
// names the characters that matter.
class Chain : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        for (int n = 0; n < CBattle::kGauges; ++n) {
            Actor(n)->m_wChrNo = static_cast<uint16_t>(50 + n);
            // 200 CP is more than any craft here costs, so a refusal for lack of CP occurs only
            // where a test lowers it.
            Actor(n)->m_Status.m_wCP = 200;
        }
        m_battle->ClearChainMembers();
    }
    // Answers the actor numbers in list order, so a comparison checks the order as well as the
    // members.
    std::vector<int> Members() const
    {
        std::vector<int> members;
        for (int i = 0; i < m_battle->m_wChainMembers; ++i) {
            members.push_back(m_battle->GetChainMember(i)->m_wNo);
        }
        return members;
    }
};

TEST_F(Chain, ComboPartnersAreListedInTableOrder)
{
    // Craft 333 names characters 1 and 2 in that order. Putting them in slots 4 and 0 tells table
    // order, {4, 0}, from slot order, {0, 4}.
    Actor(4)->m_wChrNo = 1;
    Actor(0)->m_wChrNo = 2;
    m_battle->MarkChainPartners(333);
    EXPECT_EQ(Members(), (std::vector<int>{4, 0}));
    EXPECT_TRUE(m_battle->IsChainMember(0));
    EXPECT_FALSE(m_battle->IsChainMember(1));

    // Without a second partner the list stays empty, and so for an id
    // without partners.
    m_battle->MarkChainPartners(334);
    EXPECT_TRUE(Members().empty());
    m_battle->MarkChainPartners(337);
    EXPECT_TRUE(Members().empty());
    // 255 marks an unused entry of the list.
    EXPECT_EQ(m_battle->m_awChainMember[0], 255);

    // The ends of both id runs are checked with the ids just outside them. 330 and 340 share index
    // 38, and 336 and 346 share 44; an id outside the runs gives -1.
    const std::vector<std::pair<int, int>> indices = {{330, 38}, {336, 44}, {340, 38}, {346, 44},
                                                      {329, -1}, {337, -1}, {339, -1}, {347, -1}};
    for (const auto& [id, index] : indices) {
        EXPECT_EQ(CBattle::ComboCraftIndex(id), index) << id;
    }
}

TEST_F(Chain, TheCraftListsCursorRefinesTheKindAndMarksComboPartners)
{
    Actor(4)->m_wChrNo = 1;
    Actor(0)->m_wChrNo = 2;
    m_battle->m_nCurrentActor = 4;
    BtChrWork* actor = Actor(4);
    actor->m_wActKind = 3;
    struct Case {
        uint16_t id;
        uint16_t kind;
    };
    // Ordinary crafts stand between the special ones on purpose: the kind must fall back from 9 or
    // 10 to 3 when the cursor moves on.
    const Case cases[] = {{141, 9}, {333, 10}, {120, 3}, {142, 9}, {349, 10}, {143, 3}};
    for (const Case& c : cases) {
        m_battle->PreviewListChoice(c.id);
        EXPECT_EQ(actor->m_wActId, c.id);
        EXPECT_EQ(actor->m_wActKind, c.kind) << c.id;
    }
    m_battle->PreviewListChoice(333);
    EXPECT_EQ(Members(), (std::vector<int>{4, 0})) << "the combination craft's partners";
    // An art keeps its kind; only the selection follows the cursor.
    actor->m_wActKind = 2;
    m_battle->PreviewListChoice(141);
    EXPECT_EQ(actor->m_wActKind, 2);
    EXPECT_EQ(actor->m_wActId, 141);
}

TEST_F(Chain, AComboCraftNeedsBothPartnersReadyAndPaid)
{
    Actor(4)->m_wChrNo = 1;
    Actor(0)->m_wChrNo = 2;
    MagicData craft{};
    craft.epCost = 100;
    EXPECT_TRUE(m_battle->CanUseComboCraft(&craft, 333));
    // The cost is 100, so 99 fails and exactly 100 is enough. The other partner still has 200,
    // which shows that each one must be able to pay.
    Actor(4)->m_Status.m_wCP = 99;
    EXPECT_FALSE(m_battle->CanUseComboCraft(&craft, 333)) << "one CP short";
    Actor(4)->m_Status.m_wCP = 100;
    for (const uint32_t condition : {kCondSleep, kCondKO, kCondConfusion, kCondParalysis}) {
        m_battle->SetCondition(Actor(0), nullptr, condition, 3, 0);
        EXPECT_FALSE(m_battle->CanUseComboCraft(&craft, 333)) << condition;
        // Clearing after each pass makes every condition block the craft on its own. The check
        // after the loop confirms that nothing else was blocking it.
        m_battle->ClearConditions(Actor(0));
    }
    EXPECT_TRUE(m_battle->CanUseComboCraft(&craft, 333));
    EXPECT_FALSE(m_battle->CanUseComboCraft(&craft, 334)) << "character 3 is missing";
    EXPECT_FALSE(m_battle->CanUseComboCraft(nullptr, 333));
}

TEST_F(Chain, TeamRushMembersTakeTheActionOnceAndTheListHoldsEight)
{
    m_battle->m_nCurrentActor = 0;
    Actor(0)->m_wActId = 77;
    m_battle->AddChainMember(0, true);
    m_battle->AddChainMember(3, true);
    EXPECT_EQ(Actor(3)->m_wActId, 77);
    EXPECT_EQ(Actor(3)->m_wActKind, 9);

    // Both values are changed so that a second copy would show: the duplicate call would turn 77
    // into 78 and kind 2 back into 9.
    Actor(0)->m_wActId = 78;
    Actor(3)->m_wActKind = 2;
    m_battle->AddChainMember(3, true);
    EXPECT_EQ(Members(), (std::vector<int>{0, 3})) << "a duplicate changes nothing";
    EXPECT_EQ(Actor(3)->m_wActId, 77);
    EXPECT_EQ(Actor(3)->m_wActKind, 2);

    // Eight more actors are offered to a list that already holds two, so 4 to 9 fill it and 10 and
    // 11 are dropped.
    for (int n = 4; n < 12; ++n) {
        m_battle->AddChainMember(n, false);
    }
    EXPECT_EQ(Members(), (std::vector<int>{0, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(m_battle->GetChainMember(8), nullptr);
    EXPECT_EQ(m_battle->GetChainMember(-1), nullptr);

    EXPECT_TRUE(m_battle->CanJoinTeamRush(Actor(1)));
    Actor(1)->m_wFlags |= 0x2000;
    EXPECT_FALSE(m_battle->CanJoinTeamRush(Actor(1))) << "a guest";
    EXPECT_FALSE(m_battle->CanJoinTeamRush(Actor(20))) << "an empty slot";
    m_battle->SetCondition(Actor(2), nullptr, kCondFaint, 3, 0);
    EXPECT_FALSE(m_battle->CanJoinTeamRush(Actor(2)));
}

TEST_F(Chain, CutInsLoadEachMembersPictureAndSpreadByCount)
{
    const std::string itp = WriteItp(1004, MakeTexturePicture(16, 16, 4, false));
    for (const char* name : {"cti00300", "cti00000", "eftx000", "cti_bk00"}) {
        m_temp.WriteFile(std::string("data/effect/texture/") + name + ".itp", itp);
    }
    // Character 3 has a picture of its own, cti00300. No picture is written for character 10, and
    // its overlay shows cti00000.
    Actor(0)->m_wChrNo = 3;
    Actor(1)->m_wChrNo = 10;
    m_battle->AddChainMember(0, false);
    m_battle->AddChainMember(1, false);
    m_battle->LoadCutIns(0);
    CScreenOverlay* overlay = m_g->m_aOverlay;
    EXPECT_STREQ(m_g->m_TexMgr.GetName(overlay[0].m_anTex[0]), "cti00300");
    EXPECT_STREQ(m_g->m_TexMgr.GetName(overlay[1].m_anTex[0]), "cti00000");

    auto places = [&](int mode) {
        m_battle->LoadCutIns(mode);
        std::vector<float> xs;
        // The second bound keeps the loop inside the four overlays once the list holds five
        // members.
        for (int i = 0; i < m_battle->m_wChainMembers && i < CGlobal::kOverlays; ++i) {
            xs.push_back(overlay[i].m_fX);
            EXPECT_EQ(overlay[i].m_fY, 0.0f);
        }
        return xs;
    };
    // Two members stand 124 apart in mode 0 and 264 apart in mode 2. Four members stand 120 apart,
    // from 64 to 424, in both modes.
    EXPECT_EQ(places(0), (std::vector<float>{180.0f, 304.0f}));
    EXPECT_EQ(places(2), (std::vector<float>{112.0f, 376.0f}));
    m_battle->AddChainMember(2, false);
    m_battle->AddChainMember(3, false);
    EXPECT_EQ(places(2), (std::vector<float>{64.0f, 184.0f, 304.0f, 424.0f}));
    // A fifth member gets no overlay: there are four.
    m_battle->AddChainMember(4, false);
    EXPECT_EQ(places(0), (std::vector<float>{64.0f, 184.0f, 304.0f, 424.0f}));
    m_battle->ReleaseCutIns();
}

} // namespace
