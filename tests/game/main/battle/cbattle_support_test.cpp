#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/battle_algo_fixture.h"

namespace {

constexpr int kFirst = 16;
constexpr int kSecond = 17;

// Two guest supports, 16 and 17, parked outside the field; enemy 9 stands
// on the grid.
class BattleSupport : public BattleAlgoTest {
protected:
    void SetUp() override
    {
        BattleAlgoTest::SetUp();
        for (int n = 8; n < 16; ++n) {
            if (n != 9) {
                Actor(n)->m_wFlags |= BtChrWork::kEmptySlot;
            }
        }
        for (const int n : {kFirst, kSecond}) {
            Place(n, 1100.0f, 0.0f);
            Actor(n)->m_wFlags = 0x4000;
            Actor(n)->m_wChrNo = static_cast<uint16_t>(40 + n);
            Actor(n)->m_dwPackId = 0x30100000u + static_cast<uint32_t>(n);
            m_battle->m_anTexSlot[CBattle::kFirstSymbolTex + n] = -1;
        }
        m_battle->m_nLastATStep = 30;
    }

    CVector& Pos(int n) { return m_bodies[n].m_vPos; }
    void Place(int n, float x, float z)
    {
        Actor(n)->m_wFlags &= static_cast<uint16_t>(~BtChrWork::kEmptySlot);
        Pos(n) = CVector(x, 0.0f, z);
    }

    static size_t Count(const std::string& log, const char* text)
    {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    }
};

} // namespace

TEST_F(BattleSupport, TwoSupportsExpiringTogetherLoadOneAfterTheOther)
{
    // Pack mode with the first actor's pack on its way: the second waits
    // until the first is loaded, whatever the frame asks.
    m_g->m_dwPackMode |= 0x2;
    m_battle->m_wPendingSupport = kFirst;
    EXPECT_FALSE(m_battle->LoadSupportChr(kSecond));
    EXPECT_FALSE(m_battle->LoadSupportChr(kFirst)) << "its pack is held by no slot yet";
    EXPECT_EQ(m_battle->m_wPendingSupport, kFirst);

    // Once the first is in place, it is ready and the second may start.
    m_battle->m_anTexSlot[CBattle::kFirstSymbolTex + kFirst] = 5;
    EXPECT_TRUE(m_battle->LoadSupportChr(kFirst));
    // An empty slot has nothing to load.
    Actor(kSecond)->m_wFlags |= BtChrWork::kEmptySlot;
    EXPECT_TRUE(m_battle->LoadSupportChr(kSecond));
}

TEST_F(BattleSupport, AFailedLoadStaysParkedAndIsNotRetriedEveryFrame)
{
    // Outside pack mode the load runs at once; no symbol texture or script
    // exists for the actors, so it fails.
    m_battle->m_wSupportCountdown = 10;
    std::string log = LogOf([&] {
        for (int frame = 0; frame < 5; ++frame) {
            EXPECT_TRUE(m_battle->UpdateSupportArrival());
        }
    });
    EXPECT_EQ(Count(log, "SupportChrLoaded 16"), 1u) << log;
    EXPECT_EQ(Count(log, "SupportChrLoaded 17"), 1u) << log;
    EXPECT_NE(log.find("the support stays parked"), std::string::npos) << log;
    EXPECT_TRUE(m_battle->IsSupportLoadFailed(kFirst));
    EXPECT_EQ(m_battle->m_nArrivedSupport, -1) << "neither arrives";
    EXPECT_FLOAT_EQ(Pos(kFirst).x, 1100.0f);
    EXPECT_FLOAT_EQ(Pos(kSecond).x, 1100.0f);
    // With no candidate left the countdown stands instead of running again.
    EXPECT_EQ(m_battle->m_wSupportCountdown, 10);
    // The victory's wait for both slots does not hang on them.
    EXPECT_TRUE(m_battle->LoadSupportChr(kFirst));
    EXPECT_TRUE(m_battle->LoadSupportChr(kSecond));
}

TEST_F(BattleSupport, ADecisionSetsTheCountdownAndParksWithoutAUsableEntry)
{
    struct Case {
        const char* name;
        int pinchMusic;
        uint8_t entryKind;
        uint16_t countdown;
    };
    const Case cases[] = {
        {"three entries of condition kind 0", 0, 0, 350},
        {"the same while the pinch music plays", 1, 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BtChrWork* support = Actor(kFirst);
        for (BtAiEntry& entry : support->m_aSupportAi) {
            entry = {};
            entry.m_ab[0] = c.entryKind;
        }
        m_battle->m_anPinch[CBattle::kPinchState] = c.pinchMusic;
        Pos(kFirst) = CVector(3.0f, 0.0f, 3.0f);
        m_battle->ThinkSupport(support);
        EXPECT_EQ(m_battle->m_wSupportCountdown, c.countdown);
        EXPECT_FLOAT_EQ(Pos(kFirst).x, 1100.0f);
        EXPECT_EQ(support->m_wAlgo, 22) << "it waits";
    }
}

TEST_F(BattleSupport, TheSupportCraftCountsUpToNineThousandNineHundredNinetyNine)
{
    LoadActors({kFirst});
    BtChrWork* support = Actor(kFirst);
    support->m_byActFunc = 3; // ends after 100 ms
    uint16_t& counter = m_g->m_SaveData.m_InheritBlock[CSSaveData::kCounterSupports];
    for (const uint16_t before : {uint16_t{9998}, uint16_t{9999}}) {
        counter = before;
        Pos(kFirst) = CVector(8.0f, 0.0f, -1.0f);
        m_bodies[kFirst].m_vSavedPos = CVector();
        m_battle->SetAlgo(18, support);
        ASSERT_GE(StepUntilAlgo(kFirst, 24, 50), 0);
        EXPECT_EQ(counter, 9999);
        EXPECT_FLOAT_EQ(Pos(kFirst).x, 1100.0f) << "a guest goes back to its parking place";
    }
}

TEST_F(BattleSupport, TheAppearanceWalksInFromFourCellsBack)
{
    LoadActors({9});
    BtChrWork* enemy = Actor(9);
    enemy->m_wWalkSpeed = 4;
    Place(9, 5.0f, 6.0f);
    m_battle->SetAlgo(19, enemy);
    Step({9});
    EXPECT_GT(Pos(9).z, 6.0f) << "it starts behind its cell";
    ASSERT_GE(StepUntilAlgo(9, 24, 100), 0);
    EXPECT_FLOAT_EQ(Pos(9).x, 5.0f);
    EXPECT_FLOAT_EQ(Pos(9).z, 6.0f);

    // Without a walk speed it only fades in.
    enemy->m_wWalkSpeed = 0;
    m_battle->SetAlgo(19, enemy);
    Step({9}, 2);
    EXPECT_EQ(enemy->m_wAlgo, 24);
    EXPECT_FLOAT_EQ(Pos(9).z, 6.0f);
}
