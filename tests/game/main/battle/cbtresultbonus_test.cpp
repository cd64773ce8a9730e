/*
 * Feeds events to the battle's bonus record and checks the factor they add up to, the lines of the
 * result window and the popups shown during battle. AddBonus counts, triggers, arms or cancels a
 * kind; CalcTotal then gives 1.0 plus the value of what was earned, before the window is opened.
 * Open builds the lines, and RevealNext or Finish brings them and the shown total up, which must
 * agree with CalcTotal. Some kinds are earned simply by not being cancelled, so tests of other
 * kinds cancel those first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"

namespace {

// These numbers are the kinds AddBonus takes. They also set the order of the result lines.
constexpr int kOverKill = 1;
constexpr int kSevenRush = 2;
constexpr int kTripleCanceler = 5;
constexpr int kChainBattle = 9;
constexpr int kNoDamage = 17;
constexpr int kNoMoves = 18;
constexpr int kRevenger = 19;
constexpr int kAroundKill = 20;
constexpr int kSpeedKill = 21;
constexpr int kSupportFinish = 22;

// The helpers are public: the table of battles below calls them.
class ResultBonus : public BattleHudTest {
public:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        Bonus().m_pGlobal = m_g;
        Bonus().Reset();
    }
    void TearDown() override
    {
        Bonus().Destroy();
        BattleHudTest::TearDown();
    }
    CBTResultBonus& Bonus() { return m_battle->m_ResultBonus; }
    // What the activations of `actions` actions leave: Speed Kill counts
    // each unless it is cancelled.
    void Activate(int actions)
    {
        for (int i = 0; i < actions; ++i) {
            // The third activation cancels the kind, so the check has to be made before each one
            // and not once before the loop.
            if (Bonus().GetState(kSpeedKill) != CBTResultBonus::kCancelled) {
                Bonus().AddBonus(kSpeedKill, CBTResultBonus::kCount, 0);
            }
        }
    }
    // A battle fought with damage and moves past the third action.
    void SpoilEndBonuses()
    {
        // Without these cancels, No Damage, No Moves and Speed Kill would add 0.45 to each total.
        // Three activations are what it takes to lose Speed Kill.
        Activate(3);
        Bonus().AddBonus(kNoDamage, CBTResultBonus::kCancel, 0);
        Bonus().AddBonus(kNoMoves, CBTResultBonus::kCancel, 0);
    }
    // Opens the result window and reveals every line.
    void Reveal()
    {
        Bonus().Open();
        for (int frame = 0; frame < 100 && !Bonus().IsDone(); ++frame) {
            Bonus().RevealNext(100.0f);
        }
        // A failed ASSERT returns from this helper and not from the test that called it, so the
        // checks after the call still run.
        ASSERT_TRUE(Bonus().IsDone());
    }
    std::vector<std::string> LineNames()
    {
        std::vector<std::string> names;
        for (int n = 0; n < Bonus().GetLineCount(); ++n) {
            names.emplace_back(Bonus().GetLine(n).name);
        }
        return names;
    }
};

TEST_F(ResultBonus, CountedKindsTriggerAtTheirThresholds)
{
    struct Case {
        int kind;
        int counts; // before it triggers
    };
    const Case cases[] = {{kSevenRush, 7}, {3, 3}, {4, 3}, {kTripleCanceler, 3}, {8, 3}};
    for (const Case& c : cases) {
        // The loop stops one short of the threshold: for 7 it makes 6 calls that return false, and
        // the call after it is the one that triggers.
        for (int i = 1; i < c.counts; ++i) {
            EXPECT_EQ(Bonus().UpdateCounter(c.kind, CBTResultBonus::kCount), false);
        }
        EXPECT_EQ(Bonus().UpdateCounter(c.kind, CBTResultBonus::kCount), true) << c.kind;
    }
    // A reset in between starts the count again.
    Bonus().Reset();
    // Six counts are one short of the seven needed. After the reset the next count brings the
    // state to 1 and not to a trigger.
    for (int i = 0; i < 6; ++i) {
        Bonus().AddBonus(kSevenRush, CBTResultBonus::kCount, 1);
    }
    Bonus().AddBonus(kSevenRush, CBTResultBonus::kResetCount, 0);
    Bonus().AddBonus(kSevenRush, CBTResultBonus::kCount, 1);
    EXPECT_EQ(Bonus().GetCount(kSevenRush), 0);
    EXPECT_EQ(Bonus().GetState(kSevenRush), 1);
    // Kinds without a bonus are ignored.
    EXPECT_EQ(Bonus().AddBonus(6, CBTResultBonus::kTrigger, 1), 0);
    EXPECT_EQ(Bonus().AddBonus(40, CBTResultBonus::kTrigger, 1), 0);
    // AddBonus also returns 0 for the first popup line, so its result alone does not show a
    // refusal; the empty mask does.
    EXPECT_EQ(Bonus().GetEarnedMask(), 0u);
}

TEST_F(ResultBonus, TenOverKillsCountNineTimes)
{
    for (int i = 0; i < 10; ++i) {
        Bonus().AddBonus(kOverKill, CBTResultBonus::kTrigger, 1);
    }
    // The count stops at 9, which gives 1.0 + 9 * 0.10 = 1.9. A tenth would have made 2.0.
    EXPECT_EQ(Bonus().GetCount(kOverKill), 9);
    SpoilEndBonuses();
    EXPECT_NEAR(Bonus().CalcTotal(), 1.9f, 1e-5f);
    Reveal();
    EXPECT_EQ(LineNames(), std::vector<std::string>{"Over Kill"});
    EXPECT_STREQ(Bonus().GetLine(0).value, "+0.10 x9");
    EXPECT_EQ(Bonus().GetLine(0).highlight, 20);
    EXPECT_NEAR(Bonus().GetTotal(), 1.9f, 1e-5f);
}

TEST_F(ResultBonus, SpeedKillSurvivesTwoActionsAndIsCancelledAtTheThird)
{
    Activate(2);
    // The state of Speed Kill is the number of actions so far until the third replaces it with
    // kCancelled.
    EXPECT_EQ(Bonus().GetState(kSpeedKill), 2);
    Activate(1);
    EXPECT_EQ(Bonus().GetState(kSpeedKill), CBTResultBonus::kCancelled);
    Activate(5);
    EXPECT_EQ(Bonus().GetState(kSpeedKill), CBTResultBonus::kCancelled) << "stays cancelled";
}

TEST_F(ResultBonus, TheEndOfBattleBonusesAreEarnedAtTheResultScreen)
{
    struct Case {
        const char* battle;
        // A plain function pointer takes only lambdas without captures, so the fixture is passed
        // in as an argument.
        void (*fight)(ResultBonus&);
        std::vector<std::string> lines;
        float total;
    };
    const Case cases[] = {
        {"won without damage or moves",
         [](ResultBonus& t) { t.Activate(3); },
         {"No Damage", "No Moves"},
         1.4f},
        {"won in two actions",
         [](ResultBonus& t) { t.Activate(2); },
         {"No Damage", "No Moves", "Speed Kill"},
         1.45f},
        {"nothing armed", [](ResultBonus& t) { t.SpoilEndBonuses(); }, {}, 1.0f},
        {"armed and disarmed again",
         [](ResultBonus& t) {
             t.SpoilEndBonuses();
             for (int kind : {kRevenger, kAroundKill, kSupportFinish}) {
                 t.Bonus().AddBonus(kind, CBTResultBonus::kArm, 1);
                 t.Bonus().AddBonus(kind, CBTResultBonus::kDisarm, 1);
             }
         },
         {},
         1.0f},
        {"armed",
         [](ResultBonus& t) {
             t.SpoilEndBonuses();
             // The three armed kinds are worth 0.6 together. Arming earns them at the end unless a
             // disarm comes first, as in the case above.
             for (int kind : {kRevenger, kAroundKill, kSupportFinish}) {
                 t.Bonus().AddBonus(kind, CBTResultBonus::kArm, 1);
             }
         },
         {"Revenger", "Around Kill", "Support Finish"},
         1.6f},
    };
    for (const Case& c : cases) {
        // The cases share one bonus record, so each has to start from a reset.
        Bonus().Reset();
        c.fight(*this);
        EXPECT_NEAR(Bonus().CalcTotal(), c.total, 1e-5f) << c.battle;
        Reveal();
        EXPECT_EQ(LineNames(), c.lines) << c.battle;
        EXPECT_NEAR(Bonus().GetTotal(), c.total, 1e-5f) << c.battle;
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(Bonus().GetPopup(n).timer, 0.0f) << "no popups at the result screen";
        }
    }
}

TEST_F(ResultBonus, ChainBattlesAndCancelledCastsAddUp)
{
    Bonus().AddBonus(kChainBattle, CBTResultBonus::kTrigger, 1);
    Bonus().AddBonus(kChainBattle, CBTResultBonus::kTrigger, 1);
    const uint16_t before = m_g->m_SaveData.m_InheritBlock[CSSaveData::kCounterArtCancels];
    // Each call raises the saved counter by one, and the third also completes a Triple Canceler.
    // The sum is 1.0 + 2 * 0.50 + 0.30 = 2.3.
    for (int i = 0; i < 3; ++i) {
        m_battle->NoteArtCancel(Actor(9));
    }
    EXPECT_EQ(m_g->m_SaveData.m_InheritBlock[CSSaveData::kCounterArtCancels], before + 3);
    EXPECT_EQ(Bonus().GetCount(kTripleCanceler), 1);
    SpoilEndBonuses();
    EXPECT_NEAR(Bonus().CalcTotal(), 2.3f, 1e-5f);
    EXPECT_NEAR(m_battle->GetResultBonusFactor(), 2.3f, 1e-5f);
    Bonus().Open();
    // Finish reveals all lines at once. They are sorted by kind and not by time: Triple Canceler
    // (5) comes before Chain Battle (9), though that was earned first.
    Bonus().Finish();
    EXPECT_EQ(LineNames(), (std::vector<std::string>{"Triple Canceler", "Chain Battle"}));
    EXPECT_STREQ(Bonus().GetLine(1).value, "+0.50 x2");
    EXPECT_NEAR(Bonus().GetTotal(), 2.3f, 1e-5f);
}

TEST_F(ResultBonus, EachValueSitsOnTheRowOfItsName)
{
    // Eleven lines: the eight kinds earned by count fill the left column,
    // No Damage, No Moves and Speed Kill begin the right one.
    for (int kind = 1; kind <= 9; ++kind) {
        // Kind 6 has no bonus, so nine calls earn eight kinds. Nothing is cancelled here, which
        // adds the three end bonuses and makes eleven lines.
        Bonus().AddBonus(kind, CBTResultBonus::kTrigger, 0);
    }
    Bonus().Open();
    Bonus().Finish();
    ASSERT_EQ(Bonus().GetLineCount(), 11);
    const int32_t x = Bonus().m_->m_nX;
    const int32_t y = Bonus().m_->m_nY;
    std::vector<Box> boxes;
    for (const stCueCommand& draw : DrawsOf([&] { Bonus().DrawContents(); })) {
        const Box b = BoundsOf(Vertices2D(draw));
        // Texts and numbers only: no frame piece, no total.
        if (b.Height() < 20.0f && b.Width() < 180.0f && b.y0 > y + 26.0f && b.y1 <= y + 190.0f) {
            boxes.push_back(b);
        }
    }
    // The middle of the first box starting in [left, left + 30).
    const auto middle = [&](float left, float top, float bottom) {
        for (const Box& b : boxes) {
            const float m = (b.y0 + b.y1) / 2.0f;
            if (b.x0 >= left && b.x0 < left + 30.0f && m >= top && m < bottom) {
                return m;
            }
        }
        // The -1 stands for no box found; the ASSERT_GE checks below stop on it before it is
        // compared as a position.
        return -1.0f;
    };
    for (int n = 0; n < Bonus().GetLineCount(); ++n) {
        SCOPED_TRACE(Bonus().GetLine(n).name);
        const float column = static_cast<float>(x + (n < 8 ? 0 : 220));
        const int row = n < 8 ? n : n - 8;
        // The row's band: 19 high, from where its value is drawn.
        const float top = static_cast<float>(y + 40 + 19 * row) - 6.0f;
        const float bottom = top + 19.0f;
        const float value = middle(column + 165.0f, top, bottom);
        const float name = middle(column + 5.0f, top, bottom);
        ASSERT_GE(value, 0.0f) << "the value in its row";
        ASSERT_GE(name, 0.0f) << "the name in the same row";
        EXPECT_NEAR(name, value, 3.0f);
    }
}

TEST_F(ResultBonus, TheTotalStopsAt9Point99)
{
    // Nine of every kind add up to far more than the limit. Finish is called once more after the
    // reveal to show that it keeps the limit too.
    for (int kind = 0; kind < CBTResultBonus::kKinds; ++kind) {
        for (int i = 0; i < 9; ++i) {
            Bonus().AddBonus(kind, CBTResultBonus::kTrigger, 0);
        }
    }
    Reveal();
    EXPECT_FLOAT_EQ(Bonus().GetTotal(), 9.99f);
    Bonus().Finish();
    EXPECT_FLOAT_EQ(Bonus().GetTotal(), 9.99f);
}

TEST_F(ResultBonus, NothingCountsInAnAutomaticBattleOrUnderTheDeveloperSwitch)
{
    // The two blocks are tried one after the other, with the first flag cleared in between, so
    // that each has to hold by itself. Under the second even a cancel is ignored, and No Damage
    // keeps state 0.
    m_battle->m_dwFlags |= 0x20;
    Bonus().AddBonus(kOverKill, CBTResultBonus::kTrigger, 1);
    m_battle->m_dwFlags &= ~0x20u;
    m_g->m_Debug.m_dwDbgBtlFlag |= kDbgNoBonus;
    Bonus().AddBonus(kOverKill, CBTResultBonus::kTrigger, 1);
    Bonus().AddBonus(kNoDamage, CBTResultBonus::kCancel, 1);
    EXPECT_EQ(Bonus().GetEarnedMask(), 0u);
    EXPECT_EQ(Bonus().GetState(kNoDamage), 0);
    m_g->m_Debug.m_dwDbgBtlFlag &= ~kDbgNoBonus;
}

TEST_F(ResultBonus, PopupsSlideInFadeAndAFourthTakesTheLineClosestToItsEnd)
{
    EXPECT_EQ(Bonus().AddBonus(kOverKill, CBTResultBonus::kTrigger, 1), 0);
    EXPECT_FALSE(DrawsOf([&] { Bonus().DrawPopups(); }).empty());
    for (int frame = 0; frame < 5; ++frame) {
        Bonus().DrawPopups();
    }
    EXPECT_EQ(Bonus().AddBonus(kChainBattle, CBTResultBonus::kTrigger, 1), 1);
    EXPECT_EQ(Bonus().AddBonus(7, CBTResultBonus::kTrigger, 1), 2);
    EXPECT_EQ(Bonus().AddBonus(kOverKill, CBTResultBonus::kTrigger, 0), 0) << "no popup asked";
    EXPECT_LT(Bonus().GetPopup(0).timer, Bonus().GetPopup(1).timer);
    EXPECT_LT(Bonus().GetPopup(0).x, 480.0f) << "sliding in";

    EXPECT_EQ(Bonus().AddBonus(8, CBTResultBonus::kTrigger, 1), 0);
    EXPECT_STREQ(Bonus().GetPopup(0).name, "Natural Remedy");
    EXPECT_FLOAT_EQ(Bonus().GetPopup(0).x, 480.0f);
    EXPECT_FLOAT_EQ(Bonus().GetPopup(0).timer, 360.0f);

    int frames = 0;
    while (frames < 1000 && (Bonus().GetPopup(0).timer > 0.0f || Bonus().GetPopup(1).timer > 0.0f ||
                             Bonus().GetPopup(2).timer > 0.0f)) {
        Bonus().DrawPopups();
        ++frames;
    }
    EXPECT_LT(frames, 1000);
    for (int n = 0; n < 3; ++n) {
        EXPECT_STREQ(Bonus().GetPopup(n).name, "");
        EXPECT_LT(Bonus().GetPopup(n).x, 480.0f - 100.0f) << "it slid in before it faded";
    }
}

} // namespace
