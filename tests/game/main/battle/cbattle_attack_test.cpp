#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_records.h"
#include "game/main/item/item_table_check.h"
#include "host/system/crt_rand.h"
#include "support/actor_data_writer.h"
#include "support/battle_root_fixture.h"
#include "support/item_table_writers.h"
#include "support/sample_battle.h"
#include "support/sample_scene.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kDropper = 0x7004; // an enemy that lists one certain drop
constexpr uint16_t kDropItem = 40;
constexpr int kUser = 0;
constexpr int kSlime = 8;
constexpr int kPartner = 9;

// The sample party at level 10 and the sample slime, with a partner enemy
// written beside it, loaded from the data root; the magic table read from
// "text/t_magic._dt" holds the attack as record 1.
class BattleAttack : public BattleRootTest {
protected:
    void SetUp() override
    {
        BattleRootTest::SetUp();
        for (int chr : {0, 1}) {
            m_g->SetPartyLevel(chr, 10, 1);
        }
        MagicData attack{};
        attack.flags = 0x10;   // the other side
        attack.battle4[1] = 1; // one unit
        attack.kind1 = 1;      // a physical hit
        attack.value1 = 100;   // power
        WriteData(
            "text/t_magic._dt",
            MagicTableWriter().Add(MagicData{}, "None", "").Add(attack, "Attack", "").Bytes());
        ASSERT_TRUE(
            m_g->m_ItemProc.LoadTable(kMagicTable, m_g->m_Window.MakeDataPath("text/t_magic._dt")));
        ActorDataSpec partner;
        partner.packId = sample_battle::kEnemyPackId;
        partner.symbolId = sample_battle::kEnemySymbol;
        partner.drops[0] = kDropItem;
        partner.drops[1] = 0xFFFF;
        partner.dropRates[0] = 100;
        partner.dropRates[1] = 0;
        WriteData("battle/dat/ms07004.dat", WriteActorData(partner));
    }

    BtChrWork& Work(int n) { return m_battle->m_aChrWork[n]; }
};

TEST_F(BattleAttack, TheHitTakesTheSeededFigureAndTheKnockOutFillsTheResultItems)
{
    StartBattle({sample_scene::kEnemyId, kDropper});
    ASSERT_EQ(LoadBattle(), 1) << m_log;
    BtChrWork& user = Work(kUser);
    BtChrWork& slime = Work(kSlime);
    // The figures below are worked out from these loaded stats.
    ASSERT_EQ(user.m_Status.m_nSTR, 55);
    ASSERT_EQ(slime.m_Status.m_nDEF, 50);
    ASSERT_EQ(slime.m_Status.m_dwHP, 120u);

    user.m_wActKind = 0;
    user.m_wActId = 1;
    m_battle->MakeTargetList(&user, 0, true);
    std::vector<int> listed;
    for (int i = 0; i < m_battle->m_wCandidateCount; ++i) {
        listed.push_back(m_battle->m_apCandidate[i]->m_wNo);
    }
    EXPECT_EQ(listed, (std::vector<int>{kSlime, kPartner})) << "both enemies, no party member";
    m_battle->CollectAreaTargets(kUser, kSlime, nullptr);
    ASSERT_EQ(user.m_nTargetCount, 1);
    EXPECT_EQ(user.m_awTarget[0], kSlime);

    // h = 55 x 100 hundredths = 54 (the hundredth truncates below 55), then
    // (5 x 54 - 2.5 x 50) / 2 = 72 with a spread of 72 / 15 = 4 each way;
    // after the hit roll (56 of DEX 105 against AGL 10) and the effect's
    // chance roll, the seeded spread roll is +3.
    CrtSrand(1234);
    const uint32_t hp = slime.m_Status.m_dwHP;
    const std::string log = Capture([&] { m_battle->ApplyActionEffects(&user, &slime); }).log;
    EXPECT_NE(log.find("DEX[105] AGL[10] Rand[56]"), std::string::npos) << log;
    EXPECT_NE(log.find("ランダム補正 3\n"), std::string::npos) << log;
    EXPECT_EQ(m_battle->m_nLastDamage, 75);
    EXPECT_EQ(hp - slime.m_Status.m_dwHP, std::min(hp, 75u)) << log;

    // The sample slime always drops its one item (the second slot holds
    // none); the partner's certain drop fills the next result slot.
    EXPECT_EQ(slime.m_awDropItem[0], sample_battle::kSlimeDrop);
    EXPECT_EQ(slime.m_awDropItem[1], 0);
    EXPECT_EQ(slime.m_abDropRate[0], 100);
    EXPECT_EQ(slime.m_abDropRate[1], 0);
    Capture([&] {
        for (int n : {kSlime, kPartner}) {
            Work(n).m_wLastAttacker = kUser;
            m_battle->DropItem(&Work(n));
        }
    });
    EXPECT_EQ(m_battle->m_aawDrop[0][0], sample_battle::kSlimeDrop);
    EXPECT_EQ(m_battle->m_aawDrop[0][1], 1);
    EXPECT_EQ(m_battle->m_aawDrop[1][0], kDropItem);
    EXPECT_EQ(m_battle->m_aawDrop[1][1], 1);
    EXPECT_EQ(m_battle->m_aawDrop[2][0], 0) << "nothing else was dropped";
}

} // namespace
