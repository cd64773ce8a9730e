/*
 * Runs battle actions (attack, art, craft, S-craft, item, split and summon) step by step and
 * checks the state they leave behind. SetUp gives three actors the same small scripts and lends a
 * magic table in which an action id selects a procedure and a cost. Start describes one action and
 * its target and hands the actor to an algo; the tests then call Step until the actor reaches the
 * pause, algo 24, or a step limit runs out. The S-craft also waits for the screen fade, which the
 * tests advance by hand through UpdateFade.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "host/system/crt_rand.h"
#include "support/battle_algo_fixture.h"

namespace {

constexpr int kHero = 0; // character 0
constexpr int kEnemy = 9;
constexpr int kCopySlot = 10;
constexpr uint16_t kPause = 24;

// Action ids of the lent magic table.
constexpr uint16_t kAttackId = 1;
constexpr uint16_t kArtId = 2;
constexpr uint16_t kScriptId = 3;
constexpr uint16_t kSplitId = 4;
constexpr uint16_t kSummonId = 5;
constexpr uint16_t kProcIds = 6; // ids 6 and up: the procedure number is the id's row
constexpr uint16_t kCraftId = 150;
constexpr uint16_t kSCraftId = 250;
constexpr uint16_t kFreeSCraftId = 251;

// Functions: 1 stands, 2 walks, 5, 7, 16, 26 and 27 hit every target,
// 10 uses an item for 100 ms, 12 signals a new unit and ends after 100 ms;
// the others end at once.
std::vector<std::string> Functions()
{
    // Entries not overwritten below stay a bare cas_end, so picking one of them ends the script
    // without a hit. The highest index written is 27, hence 28 entries.
    std::vector<std::string> f(28, "cas_end");
    f[1] = "stand:\ncas_wait_set 1000\ncas_wait\ncas_jump stand";
    f[2] = "walk:\ncas_wait_set 1000\ncas_wait\ncas_jump walk";
    for (int hit : {5, 7, 16, 26, 27}) {
        f[hit] = "cas_hit 252 100\ncas_end";
    }
    f[10] = "cas_wait_set 100\ncas_wait\ncas_end";
    f[12] = "cas_signal 2\ncas_wait_set 100\ncas_wait\ncas_end";
    return f;
}

class ActionAlgos : public BattleAlgoTest {
protected:
    void SetUp() override
    {
        BattleAlgoTest::SetUp();
        for (int n : {kHero, kEnemy, kCopySlot}) {
            Load(n, Functions());
        }
        Actor(kHero)->m_wChrNo = 0;
        // The attack case passes function byte 0, so its script has to come from this entry:
        // function 5, one of those that hit.
        Actor(kHero)->m_AttackAi.m_ab[5] = 5;
        std::vector<MagicData> records(260, MagicData{});
        records[kAttackId] = Action(1, 0);
        records[kArtId] = Action(10, 10);
        records[kScriptId] = Action(5, 0);
        records[kSplitId] = Action(146, 0);
        records[kSummonId] = Action(147, 0);
        // Gives ids 6 to 149 the procedures 0 to 143, so a test reaches procedure n through id 6 +
        // n; id 146, for example, runs procedure 140.
        for (uint16_t id = kProcIds; id < kCraftId; ++id) {
            records[id] = Action(static_cast<uint16_t>(id - kProcIds), 0);
        }
        records[kCraftId] = records[kCraftId + 5] = Action(7, 20);
        // Both S-crafts run procedure 8 and differ in cost alone, so a different outcome for CP
        // and level comes from the cost of 0.
        records[kSCraftId] = Action(8, 100);
        records[kFreeSCraftId] = Action(8, 0);
        LendRecords(records);
        m_battle->m_nStep = 20;
    }

    // A single-target action on the other side with procedure `procedure`
    // and cost `cost`, whose first effect is a physical hit of 100.
    static MagicData Action(uint16_t procedure, uint16_t cost)
    {
        MagicData record = Record(1, 100);
        // The procedure number is stored low byte first; 146 becomes 0x92 in head[0] and 0 in
        // head[1].
        record.head[0] = static_cast<uint8_t>(procedure);
        record.head[1] = static_cast<uint8_t>(procedure >> 8);
        record.flags = 0x10;
        record.battle4[1] = 1;
        record.epCost = cost;
        return record;
    }

    // Actor n starts algo `algo` on action (kind, id) aimed at `target`.
    void Start(int n, uint16_t algo, uint16_t kind, uint16_t id, uint8_t function, int target)
    {
        // SetAlgo comes last so that the kind, id, function byte and target are already in place
        // when the algo begins.
        Act(n, kind, id);
        Actor(n)->m_byActFunc = function;
        SetTargets(n, {static_cast<uint16_t>(target)});
        m_battle->SetAlgo(algo, Actor(n));
    }
};

} // namespace

TEST_F(ActionAlgos, ActionsPlayTheirScriptHitAndEndInThePause)
{
    struct Case {
        const char* name;
        uint16_t algo;
        uint16_t kind;
        uint16_t id;
        uint8_t function; // the action's own function byte
    };
    // Where the function byte is 0 the script is chosen by other means: 5 from the attack entry,
    // 16 for crafts 150 and 155, 26 for character 0's S-craft. These scripts contain cas_hit,
    // whereas a wrong pick of a bare cas_end would leave the enemy at 1000 HP.
    const Case cases[] = {
        {"attack, procedure 1 plays the attack entry's function", 5, 0, kAttackId, 0},
        {"art, procedures 10-139 play the action's function", 7, 2, kArtId, 7},
        {"craft, procedure 5 plays the action's function", 9, 3, kScriptId, 7},
        {"first craft plays function 16", 9, 3, kCraftId, 0},
        {"its upgrade plays function 16 too", 9, 3, kCraftId + 5, 0},
        {"S-craft plays function 26 for character 0", 10, 4, kSCraftId, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // HP and CP are refilled for each case because the earlier ones use them up; 150 CP also
        // covers the S-craft's cost of 100.
        Actor(kEnemy)->m_Status.m_dwHP = 1000;
        Actor(kHero)->m_Status.m_wCP = 150;
        Start(kHero, c.algo, c.kind, c.id, c.function, kEnemy);
        int steps = 0;
        // The limit of 300 turns an action that never ends into a failed expectation instead of a
        // hang.
        while (Actor(kHero)->m_wAlgo != kPause && steps < 300) {
            Step({kHero, kEnemy});
            // The S-craft does not enter the pause while the screen fade runs, so the fade has to
            // move along with the steps.
            m_g->m_Capture.UpdateFade(100.0f);
            ++steps;
        }
        EXPECT_EQ(Actor(kHero)->m_wAlgo, kPause);
        EXPECT_LT(Actor(kEnemy)->m_Status.m_dwHP, 1000u);
        EXPECT_EQ(m_battle->m_anDisplaySwitch[0], 1);
        EXPECT_EQ(m_battle->m_anDisplaySwitch[1], 0);
    }
    // A craft costs its CP; party actions count towards the AT bonus.
    EXPECT_GT(m_g->m_wAtChainCounter, 0);
}

TEST_F(ActionAlgos, SCraftTakesAllCPUnlessFreeAndWaitsForTheFadeBeforeThePause)
{
    struct Case {
        uint16_t id;
        uint16_t cpAfter;
        uint8_t levelAfter;
    };
    // The first S-craft costs 100 but takes the whole 150 CP and puts the level from 7 back to 1.
    // The second costs 0 and leaves both values as they were.
    for (const Case& c : {Case{kSCraftId, 0, 1}, Case{kFreeSCraftId, 150, 7}}) {
        SCOPED_TRACE(c.id);
        BtChrWork* hero = Actor(kHero);
        hero->m_Status.m_wCP = 150;
        hero->m_bySCraftLevel = 7;
        m_battle->m_anBattleWord[kHero] = 1; // an S-Break request
        Actor(kEnemy)->m_wAlgo = 6;          // the enemy was casting
        Start(kHero, 10, 4, c.id, 0, kEnemy);
        // One step is enough to pay the cost, clear the request word and raise the running word
        // and flag.
        Step({kHero});
        EXPECT_EQ(hero->m_Status.m_wCP, c.cpAfter);
        EXPECT_EQ(hero->m_bySCraftLevel, c.levelAfter);
        EXPECT_EQ(m_battle->m_anBattleWord[kHero], 0);
        EXPECT_EQ(m_battle->m_anBattleWord[CBattle::kWordSCraftRunning], 1);
        EXPECT_NE(m_battle->m_dwFlags & CBattle::kFlagSCraft, 0u);
        EXPECT_NE(m_bodies[kHero].m_wFlags & 0x2000, 0);

        // The fade is deliberately not advanced here, so the action comes to rest in step 102 and
        // the state before the pause can be examined.
        for (int s = 0; s < 300 && hero->m_wAlgoStep != 102; ++s) {
            Step({kHero});
        }
        ASSERT_EQ(hero->m_wAlgoStep, 102);
        EXPECT_EQ(m_battle->m_anBattleWord[CBattle::kWordSCraftRunning], 0);
        EXPECT_EQ(m_battle->m_dwFlags & CBattle::kFlagSCraft, 0u);
        EXPECT_EQ(Actor(kEnemy)->m_wAlgo, 6) << "the others take up their own actions";
        Step({kHero});
        EXPECT_EQ(hero->m_wAlgo, 10) << "the screen fade still runs";
        for (int s = 0; s < 100 && m_g->m_Capture.IsFading(); ++s) {
            m_g->m_Capture.UpdateFade(100.0f);
        }
        ASSERT_FALSE(m_g->m_Capture.IsFading());
        // The end of the fade does not change the algo by itself; the hero needs one more step to
        // notice it and enter the pause.
        Step({kHero});
        EXPECT_EQ(hero->m_wAlgo, kPause);
        EXPECT_EQ(m_bodies[kHero].m_wFlags & 0x2000, 0);
        EXPECT_EQ(m_bodies[kEnemy].m_wFlags & 0x2000, 0);
    }
}

TEST_F(ActionAlgos, ProceduresWithoutStepsEndTheActionAtOnce)
{
    // Procedure numbers are the ids' rows: id kProcIds + n has procedure n.
    for (const uint16_t procedure : {0, 2, 3, 4, 140, 143, 148}) {
        SCOPED_TRACE(procedure);
        Start(kHero, 7, 2, static_cast<uint16_t>(kProcIds + procedure), 7, kEnemy);
        const std::string log = LogOf([&] { Step({kHero}, 4); });
        EXPECT_EQ(Actor(kHero)->m_wAlgo, kPause);
        // Procedures 0, 2, 3 and 4 must also log that no function table is registered for their
        // number. For the higher ones just the end in the pause is checked.
        if (procedure < 10) {
            EXPECT_NE(log.find("AlgoMagic():" + std::to_string(procedure) +
                               "番の関数テーブルが登録されていません。"),
                      std::string::npos)
                << log;
        }
    }
}

TEST_F(ActionAlgos, EffectSkipClosesThroughStep101)
{
    m_battle->m_bEffectSkip = 1;
    Start(kHero, 5, 0, kAttackId, 0, kEnemy);
    std::string closing;
    for (int s = 0; s < 300 && Actor(kHero)->m_wAlgo != kPause; ++s) {
        // Read before the step, because the last step moves the actor on to the pause and its log
        // still belongs to the closing part.
        const bool done = Actor(kHero)->m_wAlgoStep >= 100;
        const std::string log = LogOf([&] { Step({kHero, kEnemy}); });
        if (done) {
            closing += log;
        }
    }
    EXPECT_EQ(Actor(kHero)->m_wAlgo, kPause);
    // The skip ends, the screen fades in and the hit plays, then the skip
    // mode is released.
    const size_t ended = closing.find("演出スキップ　終了");
    const size_t released = closing.find("演出スキップ　解除");
    ASSERT_NE(ended, std::string::npos) << closing;
    ASSERT_NE(released, std::string::npos) << closing;
    // The search starts at the end-of-skip message, so a damage cue from hero 0 to enemy 9 that
    // was logged earlier does not count.
    EXPECT_NE(closing.find("DamageCue 0 9", ended), std::string::npos) << closing;
    EXPECT_LT(ended, released);
    m_battle->m_bEffectSkip = 0;
}

TEST_F(ActionAlgos, TheKeepChipFlagForgetsTheChannelInsteadOfReleasingIt)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        // Bit 0x8000 is the keep flag. It holds for one action: both cases must end with 0x0001.
        m_bodies[kHero].m_bDispFlags = keep ? 0x8001 : 0x0001;
        // A chip resource the attack loaded on channel 0, kept for release.
        m_battle->m_aanLoadedRelease[0][0][0] = 0x1234;
        // The entry is a pair of id and type, and the log prints the id in hexadecimal: id=1234,
        // type=5.
        m_battle->m_aanLoadedRelease[0][0][1] = 5;
        m_battle->m_anReleaseCount[0] = 1;
        Start(kHero, 5, 0, kAttackId, 0, kEnemy);
        std::string log;
        for (int s = 0; s < 300 && Actor(kHero)->m_wAlgo != kPause; ++s) {
            log += LogOf([&] { Step({kHero, kEnemy}); });
        }
        EXPECT_EQ(m_bodies[kHero].m_bDispFlags, 0x0001);
        EXPECT_EQ(log.find("ReleaseSCraftChip(0) はキャンセル") != std::string::npos, keep) << log;
        EXPECT_EQ(m_battle->m_anReleaseCount[0], 0) << "the loaded list is empty either way";
        // The release line must be missing exactly when the flag was set, so the comparison with
        // npos is expected to equal keep.
        EXPECT_EQ(log.find("> ReleaseChrAtode ch=0, pos=1, type=5, id=1234") == std::string::npos,
                  keep)
            << log;
    }
}

TEST_F(ActionAlgos, SplitHalvesHPAndEPDownToOneAndTheCopyStandsApart)
{
    struct Case {
        uint32_t hp;
        uint32_t maxHp;
        uint32_t hpAfter;
        uint32_t maxAfter;
    };
    // 300 of 800 HP becomes 150 of 400 for both units. With 1 HP the half would truncate to 0, so
    // the result is held at 1 and neither unit starts out dead.
    for (const Case& c : {Case{1, 1, 1, 1}, Case{300, 800, 150, 400}}) {
        SCOPED_TRACE(c.hp);
        BtChrWork* enemy = Actor(kEnemy);
        BtChrWork* copy = Actor(kCopySlot);
        enemy->m_Status.m_dwHP = c.hp;
        enemy->m_Status.m_dwMaxHP = c.maxHp;
        copy->m_Status.m_nExp = 30;
        copy->m_Status.m_nMOV = copy->m_FileStatus.m_nMOV = 4;
        copy->m_awDropItem[0] = 40;
        copy->m_abDropRate[0] = 100;
        m_bodies[kEnemy].m_vPos = CVector(5.0f, 0.0f, 5.0f);
        m_bodies[kCopySlot].m_vPos = CVector(0.0f, 0.0f, 0.0f);
        m_battle->m_anPrepared[0] = kCopySlot;
        // The words after the slot number give the place for the copy: 6 and 5, next to the caster
        // at 5 and 5.
        m_battle->m_anPrepared[1] = 6;
        m_battle->m_anPrepared[2] = 5;
        Start(kEnemy, 7, 2, kSplitId, 12, 255);
        for (int s = 0; s < 300 && enemy->m_wAlgo != kPause; ++s) {
            Step({kEnemy, kCopySlot});
        }
        EXPECT_EQ(enemy->m_wAlgo, kPause);
        for (const BtChrWork* unit : {enemy, copy}) {
            EXPECT_EQ(unit->m_Status.m_dwHP, c.hpAfter);
            EXPECT_EQ(unit->m_Status.m_dwMaxHP, c.maxAfter);
        }
        EXPECT_EQ(copy->m_Status.m_nExp, 10);
        // The drop set up above must be gone, so a copy cannot yield the item a second time.
        EXPECT_EQ(copy->m_awDropItem[0], 0);
        EXPECT_EQ(copy->m_abDropRate[0], 0);
        // The cast drops the fraction, so any x from 6 up to but not including 7 passes.
        EXPECT_EQ(static_cast<int>(m_bodies[kCopySlot].m_vPos.x), 6);
        EXPECT_EQ(m_bodies[kEnemy].m_wFlags & 0x40, 0) << "the caster is an obstacle again";
        EXPECT_GT(copy->m_nAT, 0);
    }
}

TEST_F(ActionAlgos, SummonBringsThePreparedUnitOntoTheField)
{
    constexpr int kSummoned = 11;
    BtChrWork* unit = Actor(kSummoned);
    // The unit starts with flag 0x8 set, fully faded out and with an AT of 0, so the checks below
    // can succeed only if the summon changed all three.
    m_bodies[kSummoned].m_wFlags |= 0x8;
    m_bodies[kSummoned].m_fFade = 0.0f;
    unit->m_nAT = 0;
    m_battle->m_anPrepared[0] = kSummoned;
    Start(kEnemy, 7, 2, kSummonId, 12, 255);
    for (int s = 0; s < 300 && Actor(kEnemy)->m_wAlgo != kPause; ++s) {
        Step({kEnemy, kSummoned});
    }
    EXPECT_EQ(Actor(kEnemy)->m_wAlgo, kPause);
    EXPECT_EQ(m_bodies[kSummoned].m_wFlags & 0x8, 0);
    EXPECT_EQ(m_bodies[kSummoned].m_fFade, 255.0f);
    EXPECT_GT(unit->m_nAT, 0);
    EXPECT_EQ(unit->m_wSummoner, 0) << "no summoner link without the record's word";

    // Without a prepared enemy slot nothing is summoned and the action ends.
    m_battle->m_anPrepared[0] = 0;
    // The action has to end even when there is nobody to bring in; otherwise the caster would
    // never give up its turn.
    Start(kEnemy, 7, 2, kSummonId, 12, 255);
    std::string log;
    for (int s = 0; s < 30 && Actor(kEnemy)->m_wAlgo != kPause; ++s) {
        log += LogOf([&] { Step({kEnemy}); });
    }
    EXPECT_EQ(Actor(kEnemy)->m_wAlgo, kPause);
    EXPECT_NE(log.find("MagProcSummon: no prepared slot (0)"), std::string::npos) << log;
}

TEST_F(ActionAlgos, ItemPlaysTheItemFunctionAndPauses)
{
    Start(kHero, 11, 5, 525, 0, kEnemy);
    Step({kHero});
    // A single step already carries the item action to step 4, where the wait for function 10
    // begins.
    EXPECT_EQ(Actor(kHero)->m_wAlgoStep, 4);
    int steps = 0;
    while (Actor(kHero)->m_wAlgo != kPause && steps < 300) {
        Step({kHero});
        ++steps;
    }
    EXPECT_EQ(Actor(kHero)->m_wAlgo, kPause);
    EXPECT_GT(steps, 2) << "function 10 takes its 100 ms";
    // The user is back in function 1, the standing loop, not left in the item script.
    EXPECT_EQ(m_bodies[kHero].m_nLastFunc, 1);
}
