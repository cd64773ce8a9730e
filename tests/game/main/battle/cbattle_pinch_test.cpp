/*
 * Checks how a battle notices that the party is in trouble and how its music follows. UpdatePinch
 * sets or clears one bit of the battle flags from the party's HP and knock-outs, SubHP records
 * that a party member was hit, and UpdatePinchBgm changes the music once its timer has run long
 * enough. SetBattleStartBgm picks the music at the start, where the party may already be in a
 * pinch. The music numbers are registered without real files, so the tests judge by which one is
 * current.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "support/battle_rules_fixture.h"
#include "support/sound_table_writers.h"

namespace {

// The bit of m_dwFlags that holds the pinch state.
constexpr uint32_t kPinch = 0x40000000;
constexpr int kBattleMusic = 20;
constexpr int kFieldMusic = 30;
constexpr uint16_t kNoFile = 7999; // a music without a file: it only becomes current

// The rules battle with four party units 0-3 (the other party slots
// empty) and a music table that knows the battle, field and pinch music.
class BattlePinch : public BattleRulesTest {
protected:
    void SetUp() override
    {
        BattleRulesTest::SetUp();
        // Empty slots do not count toward the party, so the tests can reason in quarters: two
        // members down is half of it.
        for (int a = 4; a < CBattle::kPartySlots; ++a) {
            m_battle->m_aChrWork[a].m_wFlags = 0x8000;
        }
        BgmTableWriter table;
        for (int n : {kBattleMusic, kFieldMusic, static_cast<int>(CBattle::kPinchBgm)}) {
            table.Add(static_cast<int16_t>(n), kNoFile);
        }
        table.End();
        // Kept in a member because SetTable is given a bare pointer into these bytes, and a local
        // string would be gone after SetUp.
        m_table = table.Bytes();
        m_g->m_Bgm.SetTable(reinterpret_cast<const uint8_t*>(m_table.data()), m_table.size());
        m_battle->m_pSetup = &m_g->m_BattleSetup;
        m_battle->m_pGlobal = m_g;
    }

    // Party units 0-3 at these percentages of their 1000 HP; -1 knocked out.
    void PartyAt(const std::vector<int>& percent)
    {
        for (int a = 0; a < 4; ++a) {
            BtChrWork& work = m_battle->m_aChrWork[a];
            const int p = percent[static_cast<size_t>(a)];
            work.m_Status.m_dwHP = p < 0 ? 0u : static_cast<uint32_t>(p * 10);
            if (p < 0) {
                work.Conditions() |= kCondKO;
            } else {
                work.Conditions() &= ~kCondKO;
            }
        }
    }

    bool InPinch() const { return (m_battle->m_dwFlags & kPinch) != 0; }

    std::string m_table;
};

TEST_F(BattlePinch, PinchStateHasHysteresis)
{
    struct Case {
        const char* what;
        bool before;
        std::vector<int> percent;
        bool after;
    };
    // The state begins at 30% or less and ends only well above that: 50% keeps a running pinch,
    // 70% ends it. Two of four members down is enough by itself, even with the other two at full
    // HP, while one down is not.
    const Case cases[] = {
        {"one of four at 20%", false, {20, 100, 100, 100}, false},
        {"two of four down", false, {-1, -1, 100, 100}, true},
        {"one of four down", false, {-1, 100, 100, 100}, false},
        {"all at 29%", false, {29, 29, 29, 29}, true},
        // The low factor is the single-precision 0.3 (0.30000001), so exactly 30% is still low.
        {"all at 30%", false, {30, 30, 30, 30}, true},
        {"all at 31%", false, {31, 31, 31, 31}, false},
        {"in pinch, all at 50%", true, {50, 50, 50, 50}, true},
        {"in pinch, all at 70%", true, {70, 70, 70, 70}, false},
        {"in pinch, two down, the others full", true, {-1, -1, 100, 100}, true},
    };
    for (const Case& c : cases) {
        // Overwrites the whole flag word, so each case starts from its own state and not from the
        // result of the one before.
        m_battle->m_dwFlags = c.before ? kPinch : 0;
        PartyAt(c.percent);
        LogOf([&] { m_battle->UpdatePinch(); });
        EXPECT_EQ(InPinch(), c.after) << c.what;
    }
}

TEST_F(BattlePinch, SubHPFloorsAtZeroAndFeedsTheBonuses)
{
    struct Case {
        const char* what;
        int actor;
        uint32_t hp;
        uint32_t amount;
        uint32_t left;
        bool overKill;     // "Over Kill" earned
        bool noDamageLost; // "No Damage" cancelled
        bool partyHit;
    };
    // A hit of 50 on 10 HP earns "Over Kill" and one of 49 does not, though both leave 0. HP is
    // unsigned, so a plain 10 - 50 would wrap to a huge value. A party hit for 0 still counts as a
    // hit but does not cancel "No Damage".
    const Case cases[] = {
        {"enemy 10 HP hit for 50", 9, 10, 50, 0, true, false, false},
        {"enemy 10 HP hit for 49", 9, 10, 49, 0, false, false, false},
        {"enemy 100 HP hit for 30", 9, 100, 30, 70, false, false, false},
        {"party hit for 0", 1, 100, 0, 100, false, false, true},
        {"party hit for 5", 1, 100, 5, 95, false, true, true},
    };
    for (const Case& c : cases) {
        BtChrWork& work = m_battle->m_aChrWork[c.actor];
        work.m_Status.m_dwHP = c.hp;
        // The hit mark and the bonuses carry over from call to call, so they are cleared before
        // each case.
        m_battle->m_anPinch[CBattle::kPinchPartyHit] = 0;
        m_battle->m_ResultBonus.Reset();
        m_battle->SubHP(&work, c.amount);
        EXPECT_EQ(work.m_Status.m_dwHP, c.left) << c.what;
        EXPECT_EQ(m_battle->m_ResultBonus.GetCount(1), c.overKill ? 1 : 0) << c.what;
        EXPECT_EQ(m_battle->m_ResultBonus.GetState(17) == CBTResultBonus::kCancelled,
                  c.noDamageLost)
            << c.what;
        EXPECT_EQ(m_battle->m_anPinch[CBattle::kPinchPartyHit] != 0, c.partyHit) << c.what;
    }
}

TEST_F(BattlePinch, PinchMusicWaitsFiveSecondsAndObeysItsSwitches)
{
    struct Case {
        const char* what;
        uint16_t headFlags;
        uint32_t battleFlags;
        bool plays;
    };
    // The party is equally weak in all three cases; only the two switches differ, and either of
    // them keeps the battle music going.
    const Case cases[] = {
        {"allowed", 0, 0, true},
        {"head flag 0x40", 0x40, 0, false},
        {"battle flag 0x10000", 0, 0x10000, false},
    };
    for (const Case& c : cases) {
        // The case before may have left the pinch music current, so each case puts the battle
        // music back first.
        m_g->m_Bgm.ForgetCurrent();
        m_g->m_Bgm.PlayBgm(kBattleMusic, 0, 0, 0);
        m_battle->m_wBgm = kBattleMusic;
        m_battle->m_wHeadFlags = c.headFlags;
        m_battle->m_dwFlags = c.battleFlags;
        m_battle->m_anPinch[CBattle::kPinchState] = 0;
        m_battle->m_fPinchTimer = 0.0f; // the battle music has just started
        PartyAt({29, 29, 29, 29});
        m_battle->m_anPinch[CBattle::kPinchPartyHit] = 1;
        m_battle->m_fFrameTime = 1000.0f;
        std::vector<int32_t> results;
        LogOf([&] {
            for (int frame = 0; frame < 5; ++frame) {
                results.push_back(m_battle->UpdatePinchBgm(false, false));
            }
        });
        const int32_t last = c.plays ? 2 : 0;
        // Frames of 1000 ms bring the timer to 5000 in the fifth call, which returns 2 for the
        // change to the pinch music. With a switch set, that call returns 0 like the others.
        EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0, 0, last})) << c.what;
        EXPECT_EQ(m_g->m_Bgm.GetCurrentId(), c.plays ? CBattle::kPinchBgm : kBattleMusic)
            << c.what;
    }
    // Recovered and out of the pinch: back to the battle music.
    PartyAt({100, 100, 100, 100});
    // The state as a running pinch would have left it, with the pinch music on and its five
    // seconds over, but with a party that is healed. The battle music to return to is still in
    // m_wBgm from the loop.
    m_battle->m_dwFlags = kPinch;
    m_battle->m_wHeadFlags = 0;
    m_battle->m_anPinch[CBattle::kPinchState] = 1;
    m_battle->m_anPinch[CBattle::kPinchRecovered] = 1;
    m_battle->m_fPinchTimer = 5000.0f;
    m_g->m_Bgm.ForgetCurrent();
    m_g->m_Bgm.PlayBgm(CBattle::kPinchBgm, 0, 0, 0);
    // -1 is none of the results seen here, so the check also proves that the call ran.
    int32_t back = -1;
    LogOf([&] { back = m_battle->UpdatePinchBgm(false, false); });
    EXPECT_EQ(back, 1);
    EXPECT_EQ(m_g->m_Bgm.GetCurrentId(), kBattleMusic);
}

TEST_F(BattlePinch, StartMusicKeepsTheFieldMusicWhenItIsTheBattleMusic)
{
    uint8_t* row = m_g->m_BattleSetup.m_aabRow[0];
    // Writes the music number into the setup row low byte first: 20 becomes the bytes 20 and 0.
    const auto setMusic = [row](int music) {
        row[BattleSetupArea::kVariant + 36] = static_cast<uint8_t>(music);
        row[BattleSetupArea::kVariant + 37] = static_cast<uint8_t>(music >> 8);
    };
    PartyAt({100, 100, 100, 100});
    m_battle->m_dwFlags = 0;

    setMusic(kBattleMusic);
    m_g->m_Bgm.ForgetCurrent();
    // The music playing before the battle is already the one its row asks for, so it runs on
    // without a restart.
    m_g->m_Bgm.PlayBgm(kBattleMusic, 0, 0, 0);
    std::string log = LogOf([&] { m_battle->SetBattleStartBgm(0); });
    EXPECT_NE(log.find("SetBattleStartBgm : NotChange"), std::string::npos) << log;
    EXPECT_EQ(m_g->m_Bgm.GetCurrentId(), kBattleMusic);

    m_g->m_Bgm.ForgetCurrent();
    m_g->m_Bgm.PlayBgm(kFieldMusic, 0, 0, 0);
    log = LogOf([&] { m_battle->SetBattleStartBgm(0); });
    EXPECT_EQ(m_g->m_Bgm.GetCurrentId(), kBattleMusic) << log;
    // The music that was playing is remembered when the battle music replaces it.
    EXPECT_EQ(m_g->m_Bgm.m_fieldId, kFieldMusic);
    EXPECT_EQ(m_battle->m_fPinchTimer, 0.0f) << "the pinch timer starts with the music";
    EXPECT_EQ(m_battle->m_anPinch[CBattle::kPinchPartyHit], 0);

    // At 10% the party enters the battle already in a pinch, so the pinch music starts at once,
    // without the five seconds, and the row's own music is kept in m_pinchId.
    PartyAt({10, 10, 10, 10});
    m_g->m_Bgm.ForgetCurrent();
    m_g->m_Bgm.PlayBgm(kFieldMusic, 0, 0, 0);
    log = LogOf([&] { m_battle->SetBattleStartBgm(0); });
    EXPECT_NE(log.find("SetBattleStartBgm : PINCH"), std::string::npos) << log;
    EXPECT_EQ(m_g->m_Bgm.GetCurrentId(), CBattle::kPinchBgm);
    EXPECT_EQ(m_g->m_Bgm.m_pinchId, kBattleMusic);
}

} // namespace
