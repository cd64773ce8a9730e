/*
 * Checks how a character joins, moves within or leaves the party and how the members gather on the
 * leader. The party is a list of eight character ids in the save data, packed at the front;
 * joining also settles the formation cell, while leaving and gathering also change the work
 * records. SetParty and Party copy the list in and out, so a test compares it whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/script_scene_fixture.h"

namespace {

using List = std::array<uint16_t, 8>;
// Marks an empty place in the list.
constexpr uint16_t N = 255;

class PartyJoin : public ScriptSceneTest {
protected:
    void SetParty(const List& list)
    {
        std::copy(list.begin(), list.end(), m_g->m_SaveData.m_Party);
    }
    List Party() const
    {
        List out{};
        std::copy(m_g->m_SaveData.m_Party, m_g->m_SaveData.m_Party + 8, out.begin());
        return out;
    }
};

TEST_F(PartyJoin, JoinInsertsMovesAndRefusesPositionsPastTheList)
{
    const struct {
        List before;
        uint16_t chr;
        int position;
        List after;
    } cases[] = {
        {{0, 1, 2, N, N, N, N, N}, 5, 1, {0, 5, 1, 2, N, N, N, N}},
        {{0, 1, 2, N, N, N, N, N}, 5, 255, {0, 1, 2, 5, N, N, N, N}},
        {{0, 1, 2, 5, N, N, N, N}, 5, 0, {5, 0, 1, 2, N, N, N, N}}, // already in: moves
        {{0, 1, 2, 3, 4, 6, 7, 8}, 5, 255, {0, 1, 2, 3, 4, 6, 7, 8}}, // full: stays
        {{0, 1, 2, 3, 4, 6, 7, 8}, 5, 3, {0, 1, 2, 5, 3, 4, 6, 7}},   // the eighth drops
        {{0, 1, 2, N, N, N, N, N}, 5, 8, {0, 1, 2, N, N, N, N, N}},   // refused
        {{0, 1, 2, N, N, N, N, N}, 5, 254, {0, 1, 2, N, N, N, N, N}}, // refused
    };
    for (const auto& c : cases) {
        SetParty(c.before);
        // Captured per case, so a log line cannot come from an earlier one.
        testing::internal::CaptureStderr();
        Script().JoinParty(c.chr, c.position);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Party(), c.after) << "position " << c.position;
        // 255 means append and is no fault; 8 to 254 are refused with a log.
        if (c.position > 7 && c.position < 255) {
            EXPECT_NE(log.find("past the party list"), std::string::npos) << log;
        }
    }
}

TEST_F(PartyJoin, AJoiningMemberOnATakenCellTakesTheFirstFreeOne)
{
    CSSaveData& save = m_g->m_SaveData;
    // Free cells are tried in the order (2,3), (4,3), (1,1): with the first two taken, the member
    // lands on (1,1).
    const struct {
        std::vector<std::array<uint8_t, 2>> others; // cells of members 0, 1, 2
        std::array<uint8_t, 2> cell;
    } cases[] = {
        {{{3, 3}, {0, 6}, {0, 5}}, {2, 3}},
        {{{3, 3}, {2, 3}, {0, 5}}, {4, 3}},
        {{{3, 3}, {2, 3}, {4, 3}}, {1, 1}},
        {{{0, 6}, {0, 5}, {0, 4}}, {3, 3}}, // no clash: kept
    };
    for (const auto& c : cases) {
        SetParty({0, 1, 2, N, N, N, N, N});
        for (int i = 0; i < 3; ++i) {
            save.m_Formation[i][0] = c.others[i][0];
            save.m_Formation[i][1] = c.others[i][1];
        }
        // Set again for each case, since the join before may have moved the member off (3,3).
        save.m_Formation[3][0] = 3;
        save.m_Formation[3][1] = 3;
        Script().JoinParty(3, 255);
        EXPECT_EQ(save.m_Formation[3][0], c.cell[0]);
        EXPECT_EQ(save.m_Formation[3][1], c.cell[1]);
    }
}

TEST_F(PartyJoin, SeparatingTheLeaderMakesTheSecondLeaderWhereItStood)
{
    SetParty({0, 1, 2, N, N, N, N, N});
    for (int i = 0; i < 3; ++i) {
        m_chrWork[i].m_afPos[0] = 10.0f * static_cast<float>(i);
        m_chrWork[i].m_fFacing = 30.0f * static_cast<float>(i);
    }
    Script().SeparateParty(0, 0);
    EXPECT_EQ(Party(), (List{1, 2, N, N, N, N, N, N}));
    // Work records go by place in the list, not by character: record 0 takes over the position 10
    // and facing 30 of the second member, record 1 the position 20 of the third.
    EXPECT_EQ(m_chrWork[0].m_afPos[0], 10.0f);
    EXPECT_EQ(m_chrWork[0].m_fFacing, 30.0f);
    EXPECT_EQ(m_chrWork[1].m_afPos[0], 20.0f);
}

TEST_F(PartyJoin, ResetPartyTrainGathersOnTheLeaderOrWalksTheFrontMembersToIt)
{
    SetParty({0, 1, 2, 3, 4, N, N, N});
    for (int i = 0; i < 5; ++i) {
        m_chrWork[i].m_afPos[0] = static_cast<float>(i);
        m_chrWork[i].m_wFrame = 3;
        m_objectWork[i].m_aThread[0].m_bActive = ScriptThread::kStateRunning;
    }
    m_chrWork[0].m_fFacing = 90.0f;
    Script().ResetPartyTrain(0);
    for (int i = 0; i < 5; ++i) {
        // Places 1 to 3 are sent walking; the fifth member's thread stays as it was.
        const bool walks = i >= 1 && i <= 3;
        const ScriptThread& thread = m_objectWork[i].m_aThread[0];
        EXPECT_EQ(thread.m_bActive,
                  walks ? CScript::kProcMoveToChrFacing : ScriptThread::kStateRunning)
            << "member " << i;
        if (walks) {
            EXPECT_EQ(thread.m_wProcessChr, i);
            EXPECT_EQ(thread.m_afGoal[0], 0.0f) << "member " << i << " walks to the leader";
        }
    }

    // No process has run since the walks were set up, so the members still stand at 0 to 4 and the
    // gathering has something to do.
    Script().ResetPartyTrain(1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m_chrWork[i].m_afPos[0], 0.0f) << "member " << i << " on the leader";
        EXPECT_EQ(m_chrWork[i].m_fFacing, 90.0f);
        EXPECT_EQ(m_chrWork[i].m_wFrame, 0);
    }
}

} // namespace
