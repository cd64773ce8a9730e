/*
 * Tests area, reach and delay of actions against item and magic tables that are written to loose
 * files and read back by the game's own loader. Load writes the tables, starts the item rules and
 * builds a battle whose actor 2 acts. Act chooses the action kind and id, and the queries then
 * combine the magic record with the actor's weapon, quartz, condition and movement. The expected
 * values in the case tables are sums that can be followed by hand from those records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "support/item_table_writers.h"
#include "support/party_data_fixture.h"
#include "system/log_capture.h"

namespace {

// About 24.04. A reach of 150 is cut to this and an area of 150 to half of it.
const float kField = std::sqrt(578.0f);

// An action record with its area kind, reach, area size, drive time, delay
// and flags.
MagicData Action(uint8_t kind, int16_t reach, int16_t size, uint16_t delay, uint16_t flags = 0,
                 uint16_t drive = 0)
{
    MagicData magic{};
    magic.flags = flags;
    magic.battle4[1] = kind;
    // The order of these words is the record's layout and differs from the parameters: drive time
    // comes before delay. The copy fills battle8 without relying on its alignment.
    const int16_t words[4] = {reach, size, static_cast<int16_t>(drive),
                              static_cast<int16_t>(delay)};
    std::memcpy(magic.battle8, words, sizeof(words));
    return magic;
}

// The item rules reading "t_item" and "t_magic" from loose files written by
// the item-table writers, and a battle whose actor 2 acts with them.
// Records: 0 none, 1 an attack (kind 1, reach 1, delay 100), 2 an art of
// area 2 whose quartz add to its area, 3 item use (delay 50), 4 area and
// reach 150, 5 kind 19 of 1500, 6 a craft with drive time 40 and delay 70.
// Items: 7 a weapon of area kind 2, reach +1, area +1; 150 a quartz adding 2
// to the area of arts.
class ActionRecords : public PartyDataTest {
protected:
    void SetUp() override { PartyDataTest::SetUp(); }
    void TearDown() override
    {
        // A test that ends before Load has built the battle leaves this null, and there is nothing
        // to destroy.
        if (m_battle != nullptr) {
            m_battle->~CBattle();
            ::operator delete(m_block, std::align_val_t(alignof(CBattle)));
        }
        PartyDataTest::TearDown();
    }

    void Load(const std::string& magic)
    {
        ItemData weapon{};
        weapon.id = 7;
        weapon.type = 7;
        weapon.level = 2;     // area kind
        weapon.modifier3 = 1; // reach bonus
        weapon.special = 1;   // area bonus
        ItemData quartz{};
        quartz.id = 150;
        quartz.type = 18;
        quartz.kind2 = 28;
        quartz.special = 2;
        // Both tables must be on disk before Init below, which reads them.
        m_folder.WriteFile("data/text/t_item._dt",
                           ItemTableWriter(10, 0).Set(weapon).Set(quartz).Bytes());
        m_folder.WriteFile("data/text/t_magic._dt", magic);
        LoadLoose(DefaultNames(), DefaultSlotGet(), DefaultCorvane());
        // A failing ASSERT_EQ leaves only the lambda, so Load still goes on to build the battle.
        // The log is kept for the test of the truncated table.
        m_log = Capture([&] { ASSERT_EQ(m_g->m_ItemProc.Init(m_g->m_Window), 1); }).log;

        m_block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
        std::memset(m_block, 0, sizeof(CBattle));
        m_battle = new (m_block) CBattle();
        m_battle->m_pGlobal = m_g;
        // No actor is acting yet; the delay tests choose one, because a delay of 0 is treated
        // differently for the acting actor.
        m_battle->m_nCurrentActor = -1;
        for (int n = 0; n < CBattle::kActors; ++n) {
            m_battle->m_aChrWork[n].m_wNo = static_cast<uint16_t>(n);
        }
        Actor().m_fRadius = 0.5f;
        Actor().m_Status.m_nMOV = 4;
        // At SPD 100 the delays expected below equal the numbers in the records.
        Actor().m_Status.m_nSPD = 100;
    }

    static std::string Table()
    {
        // A record's id is its place in this sequence, starting at 0, so inserting one in the
        // middle would shift the ids that the cases use.
        return MagicTableWriter()
            .Add(MagicData{}, "None", "")
            .Add(Action(1, 1, 0, 100), "Attack", "")
            .Add(Action(2, 3, 2, 60, 0x2000), "Art", "")
            .Add(Action(1, 2, 0, 50), "Item", "")
            .Add(Action(5, 150, 150, 10), "Wide", "")
            .Add(Action(19, 3, 1500, 10), "Free", "")
            .Add(Action(1, 1, 0, 70, 0, 40), "Craft", "")
            .Bytes();
    }

    BtChrWork& Actor() { return m_battle->m_aChrWork[2]; }
    void Act(uint16_t kind, uint16_t id)
    {
        Actor().m_wActKind = kind;
        Actor().m_wActId = id;
    }

    CBattle* m_battle = nullptr;
    void* m_block = nullptr;
    std::string m_log;
};

} // namespace

TEST_F(ActionRecords, AreaFollowsKindEquipmentQuartzAndForm)
{
    Load(Table());
    struct Case {
        uint16_t act;
        uint16_t id;
        uint16_t weapon;
        uint16_t quartz;
        int16_t form; // TRANSFORM value, -1 none
        uint8_t kind;
        float size;
    };
    // Form 1 cuts an art's area from 2 to 1.2, but not for action kind 4 nor for area kind 19,
    // whose 1500 is in thousandths and gives 1.5. The quartz value of 2 raises the art's area from
    // 2 to 3. Weapon 7 replaces the attack's area kind 1 by its own 2 and its area 0 by 1. Action
    // kind 5 reads record 3 even with id 99, and action kind 1 has no record, so both results are
    // 0.
    const Case cases[] = {
        {2, 2, 0, 0, -1, 2, 2.0f},   {2, 2, 0, 0, 1, 2, 1.2f},        {4, 2, 0, 0, 1, 2, 2.0f},
        {2, 2, 0, 150, -1, 2, 3.0f}, {2, 4, 0, 0, -1, 5, kField / 2}, {2, 5, 0, 0, 1, 19, 1.5f},
        {0, 1, 7, 0, -1, 2, 1.0f},   {0, 1, 0, 0, -1, 1, 0.0f},       {5, 99, 0, 0, -1, 1, 0.0f},
        {1, 1, 0, 0, -1, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.act << " id " << c.id << " weapon "
                                        << c.weapon << " form " << c.form);
        // Weapon and quartz are overwritten for each case, but a transform would stay on the actor
        // and shrink later areas.
        m_battle->ClearConditions(&Actor());
        Act(c.act, c.id);
        Actor().m_awEquip[0] = c.weapon;
        Actor().m_awQuartz[0] = c.quartz;
        if (c.form >= 0) {
            m_battle->SetCondition(&Actor(), nullptr, kCondTransform, 3, c.form);
        }
        uint8_t kind = 0;
        float size = 0.0f;
        EXPECT_FLOAT_EQ(m_battle->GetActionArea(&Actor(), &kind, &size), c.size);
        EXPECT_EQ(kind, c.kind);
        EXPECT_FLOAT_EQ(size, c.size);
    }
}

TEST_F(ActionRecords, ReachAddsEquipmentAndMovement)
{
    Load(Table());
    struct Case {
        uint16_t act;
        uint16_t id;
        uint16_t weapon;
        bool withMove;
        float reach;
    };
    // Reach is the record's reach plus the radius of 0.5, plus MOV 4 when movement counts: 1 + 0.5
    // + 4 = 5.5 for the plain attack. Weapon 7 adds 1 to the attack, giving 2.5 without movement,
    // but nothing to the art, which stays at 3 + 0.5 + 4 = 7.5. The cut to the field size comes
    // before the radius is added.
    const Case cases[] = {
        {0, 1, 0, true, 5.5f}, {0, 1, 0, false, 1.5f},          {0, 1, 7, false, 2.5f},
        {2, 2, 7, true, 7.5f}, {2, 4, 0, false, kField + 0.5f}, {1, 1, 0, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.act << " id " << c.id << " weapon "
                                        << c.weapon << " move " << c.withMove);
        Act(c.act, c.id);
        Actor().m_awEquip[0] = c.weapon;
        EXPECT_FLOAT_EQ(m_battle->GetActionRange(&Actor(), c.withMove), c.reach);
    }
}

TEST_F(ActionRecords, DelayComesFromTheRecordOfTheActionKind)
{
    Load(Table());
    struct Case {
        uint16_t kind;
        uint16_t id;
        bool cast;
        uint16_t delay;
    };
    // Item use takes the 50 of record 3, not the 100 of the id passed. Record 6 gives its drive
    // time of 40 when cast and its delay of 70 otherwise. The last case has a delay of 0, which
    // becomes 10.
    const Case cases[] = {
        {0, 1, false, 100}, {5, 1, false, 50}, {3, 6, true, 40},
        {3, 6, false, 70},  {2, 2, false, 60}, {1, 0, false, 10},
    };
    m_battle->m_nCurrentActor = 5; // actor 2 does not act: a delay of 0 counts 10
    for (const Case& c : cases) {
        EXPECT_EQ(m_battle->GetActionDelay(&Actor(), c.kind, c.id, c.cast), c.delay)
            << "kind " << c.kind << " id " << c.id << " cast " << c.cast;
    }
}

TEST_F(ActionRecords, ATruncatedMagicTableIsRefusedAndAnswersNothing)
{
    const std::string table = Table();
    // Half the bytes cut the table off in the middle. Init still returns 1, as Load asserts, so
    // the refusal shows only in the log and in the empty answers below.
    Load(table.substr(0, table.size() / 2));
    EXPECT_NE(m_log.find("t_magic"), std::string::npos) << m_log;
    Act(0, 1);
    EXPECT_FLOAT_EQ(m_battle->GetActionArea(&Actor(), nullptr, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(m_battle->GetActionRange(&Actor(), true), 0.0f);
    // With actor 2 as the acting actor a missing delay stays 0; otherwise it would count as 10 and
    // hide that no record was found.
    m_battle->m_nCurrentActor = 2;
    EXPECT_EQ(m_battle->GetActionDelay(&Actor(), 0, 1, false), 0);
}
