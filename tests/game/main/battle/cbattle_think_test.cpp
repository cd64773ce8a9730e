/*
 * Checks how a battle actor decides its action: the regular choice, the choice under confusion,
 * and reactions. The tests fill an AI table for actor 8 (once also for actor 0), call EnemyThink,
 * ConfusionThink or ThinkReaction, and read the decision back from the actor's own fields, mainly
 * m_wActKind, m_wActId and m_wAlgo. Where the AT preview matters, PreviewAT is compared with
 * ExpectedAT, which has to be told whether the action is a cast. A decision stays in the actor
 * after the call, so a test that thinks several times resets whatever must not carry over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "host/system/crt_rand.h"
#include "support/battle_ai_fixture.h"

namespace {

// Party actor 0 on the left, enemy 8 on the right, a wall between them with
// a gap in its middle.
const std::vector<std::string> kField = {
    ".................", ".................", ".................", ".................",
    "........#........", "........#........", "........#........", "........#........",
    "..0............8.", "........#........", "........#........", "........#........",
    "........#........", ".................", ".................", ".................",
    ".................",
};

// Bits that tell Table which AI entries to fill in; they combine, so kAttack | kArt leaves out
// both crafts.
enum Has : uint8_t { kAttack = 1, kArt = 2, kCraft = 4, kSCraft = 8, kAll = 15 };

class BattleThink : public BattleAiTest {
protected:
    void SetUp() override
    {
        BattleAiTest::SetUp();
        LoadRows(kField);
        // Actor 8 holds the turn by default. Tests that think for actor 0, or that want a reaction
        // outside the enemy's own turn, change this first.
        m_battle->m_nCurrentActor = 8;
        for (int n : {0, 8}) {
            Actor(n)->m_wMoveTarget = 255;
            Actor(n)->m_Status.m_nMOV = 3;
            Actor(n)->m_Status.m_nSPD = 100;
        }
    }

    // Actor n as it starts a turn of a new battle: no conditions, no AI
    // table, nowhere to walk to.
    void Fresh(int n)
    {
        // Table adds entries and leaves the others as they were, so the entries of an earlier case
        // have to be wiped here before the next table is built.
        BtChrWork* a = Actor(n);
        m_battle->ClearConditions(a);
        a->m_AttackAi = BtAiEntry{};
        for (BtAiEntry& e : a->m_aArtsAi) {
            e = BtAiEntry{};
        }
        for (BtAiEntry& e : a->m_aCraftAi) {
            e = BtAiEntry{};
        }
        for (BtAiEntry& e : a->m_aSCraftAi) {
            e = BtAiEntry{};
        }
        a->m_wMoveTarget = 255;
    }

    // Actor n's table: an attack reaching one cell, an art (drive time 300)
    // and a craft and an S-craft reaching the whole grid; each entry always
    // passes its condition.
    void Table(int n, uint8_t has)
    {
        BtChrWork* a = Actor(n);
        // All four actions are given to the actor whatever `has` says. This lets a reaction name
        // id 1002 even when the table itself holds nothing but the attack.
        Own(n, 0, 0x10, 1, 1, 1, 0, 30);
        Own(n, 1, 0x10, 1, 20, 1, 300, 50, 50);
        Own(n, 2, 0x10, 1, 20, 1, 0, 40);
        Own(n, 3, 0x10, 1, 20, 1, 0, 60);
        if ((has & kAttack) != 0) {
            a->m_AttackAi = Make({.target = 0, .id = 1000, .act = 5});
        }
        if ((has & kArt) != 0) {
            a->m_aArtsAi[0] = Make({.target = 8, .id = 1001, .cast = 3, .act = 4});
        }
        if ((has & kCraft) != 0) {
            a->m_aCraftAi[0] = Make({.target = 8, .id = 1002, .act = 16});
        }
        if ((has & kSCraft) != 0) {
            a->m_aSCraftAi[0] = Make({.target = 8, .id = 1003, .act = 26});
        }
    }
};

TEST_F(BattleThink, ModesChainsAndConditionsPickTheAction)
{
    // Kind and algo are read as a pair: 4 with 10 is the S-craft, 3 with 9 the craft, 2 with 6 the
    // art, 7 with 22 idling. Algo 2 is walking in general, and the kind tells a walk toward a
    // target (0) from wandering (1), so both fields are compared.
    struct Case {
        const char* name;
        uint16_t mode;
        uint8_t has;
        uint32_t conditions;
        int16_t mov;
        uint16_t kind;
        uint16_t algo;
        const char* logged;
    };
    const Case cases[] = {
        {"mode 0 takes the S-craft first", 0, kAll, 0, 3, 4, 10, ""},
        {"mode 0 takes a craft before an art", 0, kAttack | kArt | kCraft, 0, 3, 3, 9, ""},
        {"mode 2 takes an art before a craft", 2, kAttack | kArt | kCraft, 0, 3, 2, 6, ""},
        {"mode 1 never takes an S-craft", 1, kAll, 0, 3, 3, 9, ""},
        {"sealed and paralysed: after the escape test it walks", 0, kAll,
         kCondArtsSeal | kCondParalysis, 3, 0, 2, "EnemyThinkRunway"},
        {"sealed, paralysed and MOV 0: it waits", 0, kAll, kCondArtsSeal | kCondParalysis, 0, 7, 22,
         ""},
        {"mode 1 with nothing usable wanders", 1, kAll, kCondArtsSeal | kCondParalysis, 3, 1, 2,
         ""},
        {"an unknown mode idles", 7, kAll, 0, 3, 7, 22, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BtChrWork* enemy = Actor(8);
        Fresh(8);
        Table(8, c.has);
        enemy->m_wAiMode = c.mode;
        enemy->m_Status.m_nMOV = c.mov;
        // No EP is left, yet the mode 2 case still expects the art, because the cost does not hold
        // an enemy back.
        enemy->m_Status.m_wEP = 0;
        // Give is called once for each set bit. Shifting the top bit out of the 32-bit value
        // leaves 0, which ends the loop.
        for (uint32_t bit = 1; bit != 0; bit <<= 1) {
            if ((c.conditions & bit) != 0) {
                Give(8, bit);
            }
        }
        const std::string log = LogOf([&] { m_battle->EnemyThink(enemy); });
        EXPECT_EQ(enemy->m_wActKind, c.kind);
        EXPECT_EQ(enemy->m_wAlgo, c.algo);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        if (c.algo == 2 && c.kind == 0) {
            EXPECT_LT(log.find("EnemyThinkRunway"), log.find("に移動")) << log;
            EXPECT_EQ(enemy->m_wMoveTarget, 0);
            // Actor 8 starts in column 15 of kField and actor 0 stands in column 2, so a
            // destination below 15 lies on the way to actor 0.
            EXPECT_LT(enemy->m_vDestination.x, 15.0f) << "it walks toward actor 0";
            EXPECT_EQ(enemy->m_wActId, 0);
        }
        // Algo 6 is an art being cast and 8 a craft being charged, and both are previewed as
        // casts. The craft from Table has a charge time of 0, so the crafts in these cases strike
        // with algo 9 instead.
        const bool cast = c.algo == 6 || c.algo == 8;
        EXPECT_EQ(PreviewAT(8), ExpectedAT(8, cast)) << "the decision is previewed";
    }
}

// Kind 9 spreads a craft over two turns. The first think picks action 23 and sets bit 0x04 in the
// newest history entry; PushTurnHistory moves that entry one place back, and the next think picks
// id 1002 from the same table entry. Without the push, the second call would still belong to the
// first turn.
TEST_F(BattleThink, TwoTurnCraftPreparesWithCraft23First)
{
    BtChrWork* enemy = Actor(8);
    Table(8, kAttack);
    enemy->m_aCraftAi[0] = Make({.kind = 9, .target = 8, .id = 1002, .act = 16});
    m_battle->EnemyThink(enemy);
    EXPECT_EQ(enemy->m_wActKind, 3);
    EXPECT_EQ(enemy->m_wActId, 23) << "the preparation";
    EXPECT_EQ(enemy->m_wAction, 23);
    EXPECT_EQ(enemy->m_nAiIndex, 0);
    EXPECT_EQ(enemy->m_abTurnHistory[0] & 0x04, 0x04);

    CBattle::PushTurnHistory(enemy);
    m_battle->EnemyThink(enemy);
    EXPECT_EQ(enemy->m_wActId, 1002) << "the craft itself on the next turn";
    EXPECT_EQ(enemy->m_byActFunc, 16);
}

TEST_F(BattleThink, ArtsCostOnlyThePartyAndCastsPreviewAsCasts)
{
    BtChrWork* enemy = Actor(8);
    Table(8, kAttack | kArt);
    enemy->m_Status.m_wEP = 0;
    m_battle->EnemyThink(enemy);
    EXPECT_EQ(enemy->m_wActKind, 2) << "an enemy ignores EP";
    EXPECT_EQ(enemy->m_wAlgo, 6);
    EXPECT_EQ(enemy->m_byCastFunc, 3);
    EXPECT_EQ(enemy->m_byActFunc, 4);
    EXPECT_EQ(enemy->m_wMainTarget, 0);
    EXPECT_EQ(Caught(8), std::vector<int>({0}));
    EXPECT_EQ(PreviewAT(8), ExpectedAT(8, true));
    // The two previews must differ, or the check above would pass for a cast previewed as a plain
    // action.
    EXPECT_NE(ExpectedAT(8, true), ExpectedAT(8, false));

    // A party actor without the EP goes on to its attack, which cannot
    // reach the enemy: it walks toward it.
    BtChrWork* hero = Actor(0);
    m_battle->m_nCurrentActor = 0;
    Table(0, kAttack | kArt);
    hero->m_Status.m_wEP = 0;
    m_battle->EnemyThink(hero);
    EXPECT_EQ(hero->m_wActKind, 0);
    EXPECT_EQ(hero->m_wAlgo, 2);
    hero->m_Status.m_wEP = 50;
    // The walk decided just before can leave a move target in the actor. Setting 255 again makes
    // this think start like the first one, with the EP as the difference.
    hero->m_wMoveTarget = 255;
    m_battle->EnemyThink(hero);
    EXPECT_EQ(hero->m_wActKind, 2) << "with the EP it casts";

    // A craft with a charge time charges (previewed as a cast), one without
    // strikes at once.
    m_battle->m_nCurrentActor = 8;
    Table(8, kAttack | kCraft);
    // Table does not remove the art given earlier, so it is cleared by hand to leave the craft as
    // the choice.
    enemy->m_aArtsAi[0] = BtAiEntry{};
    m_battle->EnemyThink(enemy);
    EXPECT_EQ(enemy->m_wAlgo, 9);
    EXPECT_EQ(PreviewAT(8), ExpectedAT(8, false));
    // Registers action 2 again with a time of 200 where Table gave 0, which turns the strike (algo
    // 9) into a charge (algo 8).
    Own(8, 2, 0x10, 1, 20, 1, 200, 40);
    m_battle->EnemyThink(enemy);
    EXPECT_EQ(enemy->m_wAlgo, 8);
    EXPECT_EQ(PreviewAT(8), ExpectedAT(8, true));
}

TEST_F(BattleThink, ReactionsFireByTheirKinds)
{
    BtChrWork* enemy = Actor(8);
    Table(8, kAttack);
    m_battle->m_nCurrentActor = 0;
    EXPECT_EQ(m_battle->ThinkReaction(enemy), 0) << "no reaction entries";

    // Kind 22 below the HP share, worked out in 64 bits: fires once.
    enemy->m_Status.m_dwMaxHP = 100000000;
    // The numbers are large enough to overflow 32 bits. Full HP times 100 is 10,000,000,000, which
    // would wrap to 1,410,065,408 and look like 14 percent, below the 50 in p1. The later
    // 30,000,000 is a true 30 percent and fires.
    enemy->m_Status.m_dwHP = 100000000;
    enemy->m_aArtsAi[3] = Make({.kind = 22, .target = 0, .id = 1002, .act = 18, .p1 = 50});
    EXPECT_EQ(m_battle->ThinkReaction(enemy), 0) << "at full HP";
    enemy->m_Status.m_dwHP = 30000000;
    // A mark in the newest history entry shows whether the reaction pushes the history: it must
    // turn up in entry 1, with entry 0 cleared.
    enemy->m_abTurnHistory[0] = 0x01;
    ASSERT_EQ(m_battle->ThinkReaction(enemy), 1);
    EXPECT_EQ(enemy->m_aArtsAi[3].Kind(), 0) << "spent";
    EXPECT_EQ(enemy->m_wActKind, 3);
    EXPECT_EQ(enemy->m_wActId, 1002);
    // A reaction leaves -1 here, unlike a regular choice, which stores the index of its table
    // entry.
    EXPECT_EQ(enemy->m_nAiIndex, -1);
    EXPECT_EQ(enemy->m_byCastFunc, 0);
    EXPECT_EQ(enemy->m_byActFunc, 18);
    EXPECT_EQ(enemy->m_wAlgo, 9);
    EXPECT_EQ(enemy->m_abTurnHistory[0], 0);
    EXPECT_EQ(enemy->m_abTurnHistory[1], 0x01) << "the history moved on";
    EXPECT_EQ(m_battle->ThinkReaction(enemy), 0);

    // Kind 23 for the current actor's chosen action id only.
    enemy->m_aArtsAi[4] = Make({.kind = 23, .target = 255, .id = 1002, .p1 = 1001});
    // The reaction needs three things together: the id in p1, the actor's own turn, and no cast
    // under way. The checks below supply the missing ones in turn, first with actor 0 current,
    // then with algo 6, and the third call fires.
    enemy->m_wActId = 1001;
    enemy->m_wAlgo = 0;
    EXPECT_EQ(m_battle->ThinkReaction(enemy), 0) << "not the current actor";
    m_battle->m_nCurrentActor = 8;
    enemy->m_wAlgo = 6;
    EXPECT_EQ(m_battle->ThinkReaction(enemy), 0) << "while casting";
    enemy->m_wAlgo = 0;
    EXPECT_EQ(m_battle->ThinkReaction(enemy), 1);
    // Cleared by hand so that the next reaction can come from the kind 30 entry alone.
    enemy->m_aArtsAi[4] = BtAiEntry{};

    // Kind 30 always, marking flag 0x0001; nothing while asleep.
    enemy->m_aArtsAi[5] = Make({.kind = 30, .target = 255, .id = 1002});
    Give(8, kCondSleep);
    EXPECT_EQ(m_battle->ThinkReaction(enemy), 0);
    m_battle->RemoveCondition(enemy, kCondSleep, 0);
    EXPECT_EQ(m_battle->ThinkReaction(enemy), 1);
    EXPECT_NE(enemy->m_wFlags & 0x0001, 0);

    // An actor that cannot act loses its turn.
    m_battle->ThinkDisabled(enemy);
    EXPECT_EQ(enemy->m_wActKind, 8);
    EXPECT_EQ(enemy->m_wActId, 9);
    EXPECT_EQ(enemy->m_wAlgo, 22);
    EXPECT_EQ(PreviewAT(8), ExpectedAT(8, false));
}

// A reaction whose action reaches no foe is dropped instead of starting an
// action that has nobody to aim at: the party member stands far beyond the
// one-cell attack.
TEST_F(BattleThink, AReactionThatReachesNoFoeDoesNotAct)
{
    BtChrWork* enemy = Actor(8);
    Table(8, kAttack);
    m_battle->m_nCurrentActor = 0;
    enemy->m_Status.m_dwMaxHP = 100;
    enemy->m_Status.m_dwHP = 30;
    // A known value that a started action would overwrite, so the check for 0 afterwards proves
    // that nothing began.
    enemy->m_wAlgo = 0;
    enemy->m_aArtsAi[3] = Make({.kind = 22, .target = 0, .id = 1000, .act = 5, .p1 = 50});
    const std::string log = LogOf([&] { EXPECT_EQ(m_battle->ThinkReaction(enemy), 0); });
    EXPECT_EQ(enemy->m_wAlgo, 0) << "no action started";
    EXPECT_EQ(enemy->m_aArtsAi[3].Kind(), 0) << "the entry is spent all the same";
    EXPECT_NE(log.find("finds no target"), std::string::npos);
}

TEST_F(BattleThink, ConfusedActorsWanderOrStrikeTheirOwnSide)
{
    BtChrWork* enemy = Actor(8);
    enemy->m_wAiMode = 0;
    // Actor 8 stands at column 15, row 8, so this ally is diagonally next to it and within reach
    // of the one-cell attack.
    Place(9, 14.0f, 9.0f);
    Actor(9)->m_wMoveTarget = 255;
    const std::string log = LogOf([&] {
        for (int turn = 0; turn < 20; ++turn) {
            m_battle->ConfusionThink(enemy);
            ASSERT_EQ(enemy->m_wActKind, 1) << "without an attack it always wanders";
            ASSERT_EQ(enemy->m_wAlgo, 2);
        }
    });
    EXPECT_NE(log.find("混乱"), std::string::npos);

    // With an attack, the ally beside it is struck unless the roll makes it
    // wander: 19 chances in 100. (MOV 1 keeps the route searches short.)
    Table(8, kAttack);
    enemy->m_Status.m_nMOV = 1;
    // A fixed seed gives the same rolls on each run, so the count below cannot pass one time and
    // fail the next.
    CrtSrand(77);
    int wandered = 0;
    const int turns = 10000;
    LogOf([&] {
        for (int turn = 0; turn < turns; ++turn) {
            m_battle->ConfusionThink(enemy);
            if (enemy->m_wActKind == 1) {
                ++wandered;
                continue;
            }
            ASSERT_EQ(enemy->m_wAlgo, 5);
            ASSERT_EQ(enemy->m_nTargetCount, 1);
            ASSERT_EQ(enemy->m_awTarget[0], 9) << "its own side first";
            ASSERT_EQ(enemy->m_byActFunc, 5);
        }
    });
    // Expects 1900 wandering turns out of 10000 and accepts 200 either way. Chance alone moves the
    // count by about 39, so the margin is wide for the roll but still tells 19 percent from 16 or
    // 22.
    EXPECT_NEAR(wandered, turns * 19 / 100, turns / 50);
}

TEST_F(BattleThink, ConfusedActorAloneNeverStrikes)
{
    BtChrWork* enemy = Actor(8);
    Table(8, kAttack);
    // Actor 0 is the one other actor on the field, so emptying its slot leaves neither an ally nor
    // a foe.
    Actor(0)->m_wFlags |= BtChrWork::kEmptySlot;
    int idled = 0;
    for (int turn = 0; turn < 40; ++turn) {
        m_battle->ConfusionThink(enemy);
        ASSERT_TRUE(enemy->m_wActKind == 1 || enemy->m_wActKind == 7) << enemy->m_wActKind;
        idled += enemy->m_wActKind == 7 ? 1 : 0;
    }
    EXPECT_GT(idled, 0) << "nobody to strike or walk to: it idles";
}

} // namespace
