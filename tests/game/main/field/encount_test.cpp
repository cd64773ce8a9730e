/*
 * Checks how touching a monster symbol on the field starts an encounter. CheckSymbolTouch records
 * the touched symbol in m_wEncountSymbol, sets mode bits and lists nearby chasers that join;
 * RunEncountSequence then marks the listed symbols over several calls and finally answers with the
 * touched one. GetEncountAdvantage judges the facings and clears the record. The record and the
 * mode bits outlive a touch, so tests that repeat a case have to reset both.
 */
#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/field/monster_symbols.h"
#include "symbol_scene_fixture.h"

namespace {

// A touch sets these mode bits. While they stay set no further touch is found, even if
// m_wEncountSymbol is cleared.
constexpr uint32_t kModeEventMode = 0x80;
constexpr uint32_t kModeEncountRuns = 0x8000000;

class EncountTest : public SymbolSceneTest {
protected:
    // Field time of 2000 is past the 1,000 ms during which touches are ignored after entry, so a
    // test can expect a touch on its first call.
    void SetUp() override
    {
        SymbolSceneTest::SetUp();
        m_g->m_nFieldGraceTime = 2000;
    }
    // In these tests the touch call itself returns kNoEncountSymbol even when it finds a symbol;
    // the find shows in m_wEncountSymbol, which Touched() reads.
    int Touch() { return m_g->CheckSymbolTouch(); }
    bool Touched() const { return m_g->m_wEncountSymbol != CGlobal::kNoEncountSymbol; }
};

// Yaw 0 is north and 180 south. Leader 0 with symbol 180 is face to face and gives 0; both at 0
// puts the leader behind the symbol and gives 2; both at 180 puts the symbol behind the leader and
// gives 1, or 4 if it is stunned. A symbol at 250 is turned 70 degrees from the leader and still
// gives no advantage.
TEST_F(EncountTest, FirstStrikeFromFacings)
{
    struct Case {
        float leaderYaw;
        uint16_t symbolYaw;
        uint8_t state;
        int advantage;
    };
    // The symbol stands 2 north of the leader.
    for (const Case c : {Case{0.0f, 180, kSymbolWait, 0}, Case{0.0f, 0, kSymbolWait, 2},
                         Case{180.0f, 180, kSymbolWait, 1}, Case{180.0f, 180, kSymbolStunned, 4},
                         Case{90.0f, 180, kSymbolWait, 0}, Case{0.0f, 250, kSymbolWait, 0}}) {
        LoadScene({Monster(0.0f, 2.0f, c.symbolYaw)});
        PlaceLeader(0.0f, 0.0f, 0.0f, c.leaderYaw);
        Obj(Sym(0)).m_btSymbolState = c.state;
        m_g->m_wEncountSymbol = static_cast<uint16_t>(Sym(0));
        EXPECT_EQ(m_g->GetEncountAdvantage(static_cast<uint16_t>(Sym(0))), c.advantage)
            << c.leaderYaw << " " << c.symbolYaw << " " << int(c.state);
        // The advantage call has used up the record that was set just before it.
        EXPECT_FALSE(Touched());
    }
}

TEST_F(EncountTest, TouchRadiusBoundsTheTouch)
{
    struct Case {
        float y, z;
        bool touched;
    };
    for (const Case c : {Case{1.04f, 0.0f, true}, Case{1.0f, 0.3f, true}, Case{1.05f, 0.0f, false},
                         Case{1.0f, 0.35f, false}}) {
        LoadScene({Monster(0.0f, c.y, 0)});
        Chr(Sym(0)).m_afPos[2] = c.z;
        PlaceLeader(0.0f, 0.0f, 0.0f, 0.0f);
        m_g->m_wEncountSymbol = CGlobal::kNoEncountSymbol;
        m_g->m_SaveData.m_Mode = 0;
        EXPECT_EQ(Touch(), CGlobal::kNoEncountSymbol);
        EXPECT_EQ(Touched(), c.touched) << c.y << " " << c.z;
        EXPECT_EQ(m_g->m_SaveData.TestMode(kModeEncountRuns | kModeEventMode) != 0, c.touched);
    }
}

TEST_F(EncountTest, NothingStartsWhileBlinkingOrJustAfterEntry)
{
    LoadScene({Monster(0.0f, 0.5f, 0)});
    PlaceLeader(0.0f, 0.0f, 0.0f, 0.0f);
    Obj(Sym(0)).m_wBlinkTime = 3000;
    Touch();
    EXPECT_FALSE(Touched());
    Obj(Sym(0)).m_wBlinkTime = 0;
    m_g->m_nFieldGraceTime = 0;
    int calls = 0;
    while (!Touched() && calls < 100) {
        Touch();
        ++calls;
    }
    // Thirty steps make 990 ms and the 31st makes 1,023, so the time of the current call is
    // counted before the limit is tested.
    EXPECT_EQ(calls, 31) << "1,000 ms of 33 ms steps must pass first";
    m_g->m_wEncountSymbol = CGlobal::kNoEncountSymbol;
    Touch();
    EXPECT_FALSE(Touched()) << "event mode turns the test off";
}

TEST_F(EncountTest, TheDeveloperEncounterModeDisableStopsEveryTouch)
{
    LoadScene({Monster(0.0f, 0.5f, 0)});
    PlaceLeader(0.0f, 0.0f, 0.0f, 0.0f);
    m_g->m_nFieldGraceTime = 0;
    m_g->m_byDbgBtlEncount = kDbgEncountDisable;
    // A hundred calls of 33 ms are 3,300 ms, far past the entry delay, so the delay cannot be what
    // holds the touch back.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Touch(), CGlobal::kNoEncountSymbol);
    }
    EXPECT_FALSE(Touched());
    m_g->m_byDbgBtlEncount = kDbgEncountNormal;
    for (int i = 0; i < 100 && !Touched(); ++i) {
        Touch();
    }
    EXPECT_TRUE(Touched()) << "the same symbol is touched in the normal mode";
}

// Distance is taken from the touched symbol at y 1, not from the leader at 0.5. Symbol 1 at 8.9 is
// 7.9 away and joins, though it is 8.4 from the leader; symbol 3 at -7 is 8.0 away and stays out,
// though it is 7.5 from the leader. The list puts the touched symbol first and the chasers after
// it, nearest first.
TEST_F(EncountTest, ChasersWithinEightJoinTheChain)
{
    LoadScene({Monster(0.0f, 1.0f, 0), Monster(0.0f, 8.9f, 0), Monster(7.0f, 1.0f, 0),
               Monster(0.0f, -7.0f, 0), Monster(-3.0f, 1.0f, 0)});
    PlaceLeader(0.0f, 0.5f, 0.0f, 0.0f);
    for (int i = 1; i < 5; ++i) {
        Obj(Sym(i)).m_wSymbolFlags = SymbolFlags::kChase;
    }
    Obj(Sym(4)).m_wSymbolFlags = 0; // near but not chasing
    Touch();
    ASSERT_EQ(m_g->m_wEncountSymbol, Sym(0));
    EXPECT_EQ(m_g->m_byTouchCount, 3);
    EXPECT_EQ(m_g->m_wTouchList[0], Sym(0));
    EXPECT_EQ(m_g->m_wTouchList[1], Sym(2)); // 7.0 away
    EXPECT_EQ(m_g->m_wTouchList[2], Sym(1)); // 7.9 away
}

TEST_F(EncountTest, ChaserAtEightStaysOut)
{
    LoadScene({Monster(0.0f, 1.0f, 0), Monster(0.0f, 9.0f, 0)});
    PlaceLeader(0.0f, 0.5f, 0.0f, 0.0f);
    Obj(Sym(1)).m_wSymbolFlags = SymbolFlags::kChase;
    Touch();
    EXPECT_EQ(m_g->m_byTouchCount, 1);
}

// The touch marks the first symbol at once and each chaser follows two calls later. With two
// chasers the marks fall at 0, 2 and 4 and the answer at 6; a lone symbol is answered at 4.
TEST_F(EncountTest, SequenceMarksSymbolsThenHandsOver)
{
    struct Case {
        int chasers;
        std::vector<int> markedAt; // calls after the touch at which each is marked
        int answeredAt;
    };
    for (const Case& c : {Case{0, {0}, 4}, Case{2, {0, 2, 4}, 6}}) {
        std::vector<ScnMonsterSpec> monsters = {Monster(0.0f, 1.0f, 0)};
        for (int k = 0; k < c.chasers; ++k) {
            // The chasers stand 2 and 3 from the first symbol, so their order in the touch list
            // matches their index here.
            monsters.push_back(Monster(2.0f + k, 1.0f, 0));
        }
        LoadScene(monsters);
        for (int k = 1; k <= c.chasers; ++k) {
            Obj(Sym(k)).m_wSymbolFlags = SymbolFlags::kChase;
        }
        PlaceLeader(0.0f, 0.5f, 0.0f, 0.0f);
        m_g->m_SaveData.m_Mode = 0;
        Touch();
        std::vector<int> marked(c.chasers + 1, -1);
        int answered = -1;
        for (int call = 0; call <= 10 && answered < 0; ++call) {
            // Call 0 runs no sequence step; it just records the marks the touch itself has made.
            if (call > 0 && m_g->RunEncountSequence() == Sym(0)) {
                answered = call;
            }
            for (int k = 0; k <= c.chasers; ++k) {
                if (marked[k] < 0 && (Obj(Sym(k)).m_wSymbolFlags & SymbolFlags::kEncounter) != 0) {
                    marked[k] = call;
                }
            }
        }
        EXPECT_EQ(marked, c.markedAt) << c.chasers;
        EXPECT_EQ(answered, c.answeredAt) << c.chasers;
    }
}

} // namespace
