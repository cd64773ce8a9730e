/*
 * Covers what happens once the enemy side falls and how support characters enter a running battle.
 * The fixture sets up a state in which one enemy decides whether the side still stands; each test
 * then changes a flag, a slot or a counter and looks at the return value, the log or the load
 * queue. Preloading depends on the defeat check, the chain position and a done mark. Support
 * arrival is a countdown that picks a candidate, waits for its texture and leaves the arrived
 * actor for AddSupportToTurnOrder to collect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "support/battle_algo_fixture.h"

namespace {

// The second battle of a chain of two whose only enemy is 9.
class VictoryAndSupport : public BattleAlgoTest {
protected:
    void SetUp() override
    {
        BattleAlgoTest::SetUp();
        m_battle->m_nChainBattles = 2;
        // The index counts from 0, so 1 is the last battle of two.
        m_battle->m_byChainIndex = 1;
        m_battle->m_nCurrentActor = 2;
        for (int n = 8; n < 16; ++n) {
            if (n != 9) {
                // The other enemy slots are marked empty, so actor 9 alone decides whether the
                // side is down.
                Actor(n)->m_wFlags |= BtChrWork::kEmptySlot;
            }
        }
        for (int n = 0; n < CBattle::kActors; ++n) {
            // The pack id carries the actor's number in its low digits, and the log prints it in
            // hex: actor 2 appears as 100002, actor 17 as 100011.
            Actor(n)->m_dwPackId = 0x100000u + static_cast<uint32_t>(n);
            // With -1 no symbol texture is loaded. A support cannot arrive until a test writes a
            // slot number here.
            m_battle->m_anTexSlot[CBattle::kFirstSymbolTex + n] = -1;
        }
    }
    bool MusicQueued() const
    {
        // The whole ring is searched, so the check does not depend on where the request was put.
        for (int i = 0; i < CCC::kRingSize; ++i) {
            if (std::strstr(m_g->m_CCC.GetRingEntry(i).path, "bgm/yr7408.ogg") != nullptr) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

TEST_F(VictoryAndSupport, TheLastBattleOfAChainPreloadsOnceWhenNoEnemyStands)
{
    // An enemy still standing, or a battle before the last: nothing.
    std::string log = LogOf([&] { m_battle->PreLoadVictoryMotion(); });
    EXPECT_EQ(log.find("PreLoadVictoryMotion"), std::string::npos) << log;
    // The enemy is down now, but index 0 is not the last battle, so this shows the chain condition
    // by itself.
    m_battle->SetCondition(Actor(9), nullptr, kCondKO, 0, 0);
    m_battle->m_byChainIndex = 0;
    log = LogOf([&] { m_battle->PreLoadVictoryMotion(); });
    EXPECT_EQ(log.find("PreLoadVictoryMotion"), std::string::npos) << log;
    EXPECT_EQ(m_battle->m_byVictoryPreloaded, 0);

    m_battle->m_byChainIndex = 1;
    // A mark left standing on purpose: the preload has to clear it.
    m_battle->m_abPreRead[5] = 1;
    log = LogOf([&] { m_battle->PreLoadVictoryMotion(); });
    EXPECT_NE(log.find("PreLoadVictoryMotion"), std::string::npos) << log;
    EXPECT_NE(log.find("Load-Request-Victory 100002"), std::string::npos) << log;
    EXPECT_NE(log.find("BGM PreLoad"), std::string::npos) << log;
    EXPECT_NE(log.find("bgm/yr7408.ogg"), std::string::npos) << log;
    EXPECT_EQ(log.find(".at3"), std::string::npos) << log;
    EXPECT_TRUE(MusicQueued());
    EXPECT_EQ(m_battle->m_byVictoryPreloaded, 1);
    EXPECT_EQ(m_battle->m_abPreRead[5], 0);

    // Everything still allows a preload except m_byVictoryPreloaded, which the first one set.
    log = LogOf([&] { m_battle->PreLoadVictoryMotion(); });
    EXPECT_EQ(log.find("PreLoadVictoryMotion"), std::string::npos) << log;
}

TEST_F(VictoryAndSupport, ASpecialPartnerIsRequestedTooAndTheFlagStopsTheMusic)
{
    m_battle->SetCondition(Actor(9), nullptr, kCondKO, 0, 0);
    // Character number 82 makes actor 17 the special partner, whose motion is requested besides
    // that of the acting member.
    Actor(17)->m_wChrNo = 82;
    // This bit holds back the music only; both motion requests are still expected.
    m_battle->m_dwFlags |= 0x10000;
    const std::string log = LogOf([&] { m_battle->PreLoadVictoryMotion(); });
    EXPECT_NE(log.find("Load-Request-Victory 100002"), std::string::npos) << log;
    EXPECT_NE(log.find("Load-Request-Victory 100011"), std::string::npos) << log;
    EXPECT_EQ(log.find("BGM PreLoad"), std::string::npos) << log;
    EXPECT_FALSE(MusicQueued());
}

TEST_F(VictoryAndSupport, TheEnemySideIsDownUnlessADeathActionWillStillSummon)
{
    // The second argument names an enemy to leave out, and 255 leaves out none. The first decides
    // whether 0 HP is enough: with 0 the enemy must be knocked out, with 1 an enemy at 0 HP counts
    // as down.
    EXPECT_FALSE(m_battle->AllEnemiesDefeated(1, 255));
    EXPECT_TRUE(m_battle->AllEnemiesDefeated(1, 9)) << "the excepted enemy";
    Actor(9)->m_Status.m_dwHP = 0;
    EXPECT_FALSE(m_battle->AllEnemiesDefeated(0, 255)) << "0 HP but not knocked out";
    EXPECT_TRUE(m_battle->AllEnemiesDefeated(1, 255));
    // An entry with 11 in byte 0 and 146 in byte 6 keeps the side standing at 0 HP, because that
    // action is still to come. Once m_byDefeatStarted is set it no longer holds the battle open.
    Actor(9)->m_aCraftAi[2].m_ab[0] = 11;
    Actor(9)->m_aCraftAi[2].m_ab[6] = 146;
    EXPECT_FALSE(m_battle->AllEnemiesDefeated(1, 255));
    Actor(9)->m_byDefeatStarted = 1;
    EXPECT_TRUE(m_battle->AllEnemiesDefeated(1, 255));
    Actor(9)->m_byDefeatStarted = 0;
    // The craft entry is still in place, so it is this flag that takes the enemy out of the count.
    Actor(9)->m_wFlags2 |= 0x0400;
    EXPECT_TRUE(m_battle->AllEnemiesDefeated(1, 255)) << "not counted";
}

TEST_F(VictoryAndSupport, TheFinisherIsTheActingPartyMemberOrTheFirstStanding)
{
    EXPECT_EQ(m_battle->PickFinisher(), 2);
    // An enemy is acting, so the first standing member is taken; with actor 0 knocked out that is
    // 1.
    m_battle->m_nCurrentActor = 9;
    m_battle->SetCondition(Actor(0), nullptr, kCondKO, 0, 0);
    EXPECT_EQ(m_battle->PickFinisher(), 1);
    m_battle->m_nCurrentActor = 6;
    // With 6 acting, the result follows the character number, not the slot: number 2 now sits in
    // slot 3, so 3 is expected, not 1, the first one standing.
    Actor(3)->m_wChrNo = 2;
    Actor(2)->m_wChrNo = 7;
    EXPECT_EQ(m_battle->PickFinisher(), 3);

    EXPECT_EQ(m_battle->FindSpecialChr(1), 255);
    Actor(16)->m_wChrNo = 159;
    EXPECT_EQ(m_battle->FindSpecialChr(1), 255) << "159 only among 0-15";
    // Both special numbers are present now, and the argument decides between them: 0 gives the 159
    // in slot 12, 1 gives the 82 in slot 16.
    Actor(12)->m_wChrNo = 159;
    Actor(16)->m_wChrNo = 82;
    EXPECT_EQ(m_battle->FindSpecialChr(0), 12);
    EXPECT_EQ(m_battle->FindSpecialChr(1), 16);
}

TEST_F(VictoryAndSupport, TheCountdownBringsTheSupportThatDidNotComeLast)
{
    Actor(16)->m_wChrNo = 40;
    Actor(17)->m_wChrNo = 41;
    // Actor 16 carries the number that came last, so 17 is the one to arrive.
    m_battle->m_wLastSupportChr = 40;
    m_battle->m_nLastATStep = 30;

    // A countdown of 0 means that none is running: the call returns true and nobody arrives.
    m_battle->m_wSupportCountdown = 0;
    EXPECT_TRUE(m_battle->UpdateSupportArrival());
    EXPECT_EQ(m_battle->m_nArrivedSupport, -1);

    m_battle->m_wSupportCountdown = 100;
    EXPECT_TRUE(m_battle->UpdateSupportArrival());
    EXPECT_EQ(m_battle->m_wSupportCountdown, 40) << "two candidates x 30";
    // Another actor's pack is on its way: this one waits its turn.
    m_g->m_dwPackMode |= 0x2;
    m_battle->m_wPendingSupport = 16;
    // A further step of 60 would take the 40 below zero, so the arrival is due. Until it can
    // happen the call returns false and leaves the countdown at 40, and the next call tries again.
    EXPECT_FALSE(m_battle->UpdateSupportArrival()) << "its pack is not loaded yet";
    EXPECT_EQ(m_battle->m_wSupportCountdown, 40);
    // With its texture slot filled, 17 arrives. Its number becomes the last support, which is what
    // keeps it from being picked twice running.
    m_battle->m_anTexSlot[CBattle::kFirstSymbolTex + 17] = 5;
    EXPECT_TRUE(m_battle->UpdateSupportArrival());
    EXPECT_EQ(m_battle->m_nArrivedSupport, 17);
    EXPECT_EQ(m_battle->m_wSupportCountdown, 0);
    EXPECT_EQ(m_battle->m_wLastSupportChr, 41);
    EXPECT_FLOAT_EQ(m_bodies[17].m_vPos.x, 8.0f);
    EXPECT_FLOAT_EQ(m_bodies[17].m_vPos.z, -1.0f);

    // Joining the turn order uses up the arrival, so the field goes back to -1.
    m_battle->AddSupportToTurnOrder();
    EXPECT_EQ(m_battle->m_nArrivedSupport, -1);
    EXPECT_NE(m_battle->m_ActTurn.FindChrIcon(Actor(17), 0), nullptr);

    // Off with the battle's flag, or without slot 16.
    m_battle->m_wSupportCountdown = 1;
    // At 1, a single step would end the countdown; finding it still at 1 shows that no step was
    // taken.
    m_battle->m_dwFlags |= 0x20;
    EXPECT_TRUE(m_battle->UpdateSupportArrival());
    EXPECT_EQ(m_battle->m_wSupportCountdown, 1);
    m_battle->m_dwFlags = 0;
    Actor(16)->m_wFlags |= BtChrWork::kEmptySlot;
    EXPECT_TRUE(m_battle->UpdateSupportArrival());
    EXPECT_EQ(m_battle->m_wSupportCountdown, 1);
}

TEST_F(VictoryAndSupport, TheQuickFlagStepsTenThousand)
{
    m_battle->m_anTexSlot[CBattle::kFirstSymbolTex + 16] = 5;
    m_battle->m_dwSupportFlags = CBattle::kSupportQuick;
    // The quick flag replaces the usual product by a fixed 10000: 15000 becomes 5000, and the next
    // step passes zero. Actor 17 is knocked out, so 16 is the one left to come.
    m_battle->m_wSupportCountdown = 15000;
    m_battle->SetCondition(Actor(17), nullptr, kCondKO, 0, 0);
    EXPECT_TRUE(m_battle->UpdateSupportArrival());
    EXPECT_EQ(m_battle->m_wSupportCountdown, 5000);
    EXPECT_TRUE(m_battle->UpdateSupportArrival());
    EXPECT_EQ(m_battle->m_nArrivedSupport, 16);
}
