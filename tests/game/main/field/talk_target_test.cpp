/*
 * Places NPCs, monsters and look points round a leader at the origin and checks what
 * FindTalkTarget picks. One call gives two results: the talk target is returned, and the monster
 * to attack is left in m_wAttackTarget. Within a test the candidates add up, and each change to
 * one of them shifts the choice to the next, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "chr_move_fixture.h"

namespace {

// Stands for no target in both results. Look points are returned as 128 plus their index, so index
// 127 would give the same number.
constexpr uint16_t kNone = 255;

// The leader (character 0) at the origin looking along +x, NPCs and
// monsters that can be talked to.
class TalkTargetTest : public ChrMoveTest {
protected:
    void SetUp() override
    {
        ChrMoveTest::SetUp();
        Place(0, 0, 0, 0, ChrWork::kFlagPartySide, ObjectWork::kFlagPlaced);
        m_g->m_vLeaderDir = CVector(1, 0, 0);
    }
    void Npc(int i, float x, float y, float z, uint8_t slot = 1, uint8_t function = 2)
    {
        Place(i, x, y, z, 0, ObjectWork::kFlagNpc).m_fTalkValue = 1.0f;
        Obj(i).m_btTalkSlot = slot;
        Obj(i).m_btTalkFunc = function;
    }
    void Monster(int i, float x, float y, float z)
    {
        Place(i, x, y, z, 0, ObjectWork::kFlagMonster).m_fTalkValue = 1.0f;
    }
    // A look point record: x, up, y, range in thousandths, flags, scripts.
    void AddLookPoint(float x, float y, float z, float range, uint16_t flags,
                      uint16_t script = 1)
    {
        uint8_t record[36] = {};
        // Rounded and not cut off, so that a value such as 0.7, which a float can't hold exactly,
        // is stored as 700.
        const int32_t words[4] = {static_cast<int32_t>(std::lround(x * 1000)),
                                  static_cast<int32_t>(std::lround(z * 1000)),
                                  static_cast<int32_t>(std::lround(y * 1000)),
                                  static_cast<int32_t>(std::lround(range * 1000))};
        std::memcpy(record, words, sizeof(words));
        std::memcpy(record + 28, &flags, 2);
        std::memcpy(record + 30, &script, 2);
        std::memcpy(record + 32, &script, 2);
        m_lookPoints.insert(m_lookPoints.end(), record, record + 36);
        // Set again after each insert, as a growing vector may move its bytes.
        m_g->m_Script.m_pLookPoints = m_lookPoints.data();
        m_g->m_Script.m_nLookPoints = static_cast<int32_t>(m_lookPoints.size() / 36);
    }
    void TearDown() override
    {
        // The records belong to this fixture, so the script's pointer to them is dropped before
        // the base class tears down.
        m_g->m_Script.m_pLookPoints = nullptr;
        m_g->m_Script.m_nLookPoints = 0;
        ChrMoveTest::TearDown();
    }

    std::vector<uint8_t> m_lookPoints;
};

TEST_F(TalkTargetTest, TheNearestNpcInReachWithATalkScript)
{
    EXPECT_EQ(m_g->FindTalkTarget(), kNone);
    Npc(2, 1.4f, 0, 0); // reach 2 x 0.5 + 0.5
    // 1.3 away, so nearer than character 2 at 1.4. Characters 4 and 5 are nearer still, at 1.0 and
    // 0.9, but each lacks one half of its talk script.
    Npc(3, 1.2f, 0.5f, 0);
    Npc(4, 0, 1.0f, 0, 0xFF, 2); // no talk script
    Npc(5, 0, -0.9f, 0, 1, 0xFF);
    EXPECT_EQ(m_g->FindTalkTarget(), 3);
    Chr(3).m_fTalkValue = 0.0f;
    EXPECT_EQ(m_g->FindTalkTarget(), 2);
    Chr(2).m_wFlags = ChrWork::kFlagHidden;
    EXPECT_EQ(m_g->FindTalkTarget(), kNone);
}

TEST_F(TalkTargetTest, AMonsterCloseByStopsTalkAndTheOneAheadIsTheAttackTarget)
{
    Npc(2, 1.0f, 0, 0);
    // 3.9 away in space, 1.9 of it upward.
    Monster(3, -std::sqrt(3.9f * 3.9f - 1.9f * 1.9f), 0, 1.9f);
    EXPECT_EQ(m_g->FindTalkTarget(), kNone);
    EXPECT_EQ(m_g->m_wAttackTarget, kNone); // behind the leader
    // The distance is now about 3.95, still under 4, so it is the height difference alone that
    // lets the talk through.
    Chr(3).m_afPos[2] = 2.0f; // now 2 higher: not close
    EXPECT_EQ(m_g->FindTalkTarget(), 2);

    Monster(4, 6.0f, 0.5f, 0);
    Monster(5, 8.0f, 0, 0);
    Monster(6, 2.0f, 2.0f, 0); // 45 degrees off the leader's direction
    m_g->FindTalkTarget();
    // Character 6 is the nearest at about 2.8 but too far to the side. Character 4 lies about 5
    // degrees off and is nearer than character 5, 6.02 against 8.
    EXPECT_EQ(m_g->m_wAttackTarget, 4);
}

TEST_F(TalkTargetTest, ALookPointNearerThanTheNpcWins)
{
    Npc(2, 1.0f, 0, 0);
    // This point and the next are nearer than the NPC at 1.0, so either would win if it were not
    // passed over. They still count in the index, which makes the fourth record 128 + 3.
    AddLookPoint(0.5f, 0, 0, 0.3f, 0x1);  // disabled
    AddLookPoint(0.6f, 0, 0, 0.3f, 0, 0xFFFF); // without scripts
    AddLookPoint(0, 1.2f, 0, 0.3f, 0);    // reach 0.8: out
    EXPECT_EQ(m_g->FindTalkTarget(), 2);
    AddLookPoint(0, 0, 0.7f, 0.3f, 0); // 0.7 up, reach 0.8
    EXPECT_EQ(m_g->FindTalkTarget(), 128 + 3);
    // With no range of its own the point is reached from 0.5 away. It lies behind the leader and
    // still wins at 0.2, until the NPC is moved to 0.1.
    AddLookPoint(-0.2f, 0, 0, 0.0f, 0);
    EXPECT_EQ(m_g->FindTalkTarget(), 128 + 4);
    Chr(2).m_afPos[0] = 0.1f;
    EXPECT_EQ(m_g->FindTalkTarget(), 2);
}

} // namespace
