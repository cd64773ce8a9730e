/*
 * Tests the rule set of one boss and the loading of its second texture set. InitBossRules packs
 * stage, form, cooldowns and an HP mark into the boss's script values; BossThink, or EnemyThink on
 * its behalf, reads them, picks an art or craft entry and writes the new state back. The fixture
 * therefore sets HP and AI entries first, initialises the rules, and lets each test change stage,
 * HP or override before the boss thinks. The last test uses the data root instead, because it
 * needs real texture files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "graphics/ctexmgr.h"
#include "host/system/crt_rand.h"
#include "support/battle_ai_fixture.h"
#include "support/battle_root_fixture.h"
#include "support/fake_host_window.h"
#include "support/texture_writer.h"

namespace {

// Party actors 0 and 1 on the left, the boss (enemy 8) on the right.
const std::vector<std::string> kField = {
    ".................", ".................", ".................", ".................",
    ".................", ".................", ".................", ".................",
    "..0............8.", "..1..............", ".................", ".................",
    ".................", ".................", ".................", ".................",
    ".................",
};

constexpr int kBoss = 8;
constexpr uint32_t kBossId = 0x30089900;

class BossRules : public BattleAiTest {
protected:
    void SetUp() override
    {
        BattleAiTest::SetUp();
        LoadRows(kField);
        m_battle->m_nCurrentActor = kBoss;
        BtChrWork* boss = Actor(kBoss);
        boss->m_dwDataId = kBossId;
        boss->m_wAiMode = 10;
        boss->m_Status.m_dwMaxHP = 10000;
        boss->m_Status.m_dwHP = 10000;
        // An art and a craft that reach the whole grid, neither charged.
        Own(kBoss, 1, 0x10, 1, 20, 1, 0, 0);
        Own(kBoss, 2, 0x10, 1, 20, 1, 0, 0);
        // The art entries are identical, and so are the craft entries, so the tests tell which
        // rule was applied by the entry index and the action kind.
        for (BtAiEntry& e : boss->m_aArtsAi) {
            e = Make({.target = 8, .id = 1001, .cast = 3, .act = 4});
        }
        for (BtAiEntry& e : boss->m_aCraftAi) {
            e = Make({.target = 8, .id = 1002, .act = 16});
        }
        // The summon template of slot 21.
        BtChrWork* model = Actor(21);
        model->m_wFlags &= static_cast<uint16_t>(~BtChrWork::kEmptySlot);
        model->m_fRadius = 0.3f;
        model->m_dwDataId = 0x30070100;
        // The template stands far outside the grid, where it takes up no cell of the field.
        m_bodies[21].m_vPos = CVector(-50.0f, 0.0f, -50.0f);
        CrtSrand(11);
        // Must follow the HP assignment, since the HP mark is taken from the current HP, and the
        // seeding, since the alternation phase is drawn at random.
        m_battle->InitBossRules(boss);
    }
    void TearDown() override
    {
        // The tests may have pointed the main window at m_host, which dies with this fixture, so
        // the earlier pointer is put back first.
        CWindow::MainWindow().m_hWnd = m_kept;
        BattleAiTest::TearDown();
    }

    // Reads one byte of a script value, with place 0 the lowest: Byte(2, 3) is the stage and
    // Byte(2, 0) the form.
    uint8_t Byte(int word, int place) const
    {
        const int32_t value = m_battle->m_aChrWork[kBoss].m_anScriptValue[word];
        return static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * place));
    }
    // Replaces just the top byte of word 2, because the form and the alternation phase share that
    // word and must survive. Stage 3 gives 0x03 followed by the old lower three bytes.
    void SetStage(uint8_t stage)
    {
        int32_t& w = Actor(kBoss)->m_anScriptValue[2];
        w = static_cast<int32_t>((static_cast<uint32_t>(w) & 0x00FFFFFFu) |
                                 static_cast<uint32_t>(stage) << 24);
    }
    void Hp(uint32_t hp) { Actor(kBoss)->m_Status.m_dwHP = hp; }
    BtChrWork* Boss() { return Actor(kBoss); }

    FakeHostWindow m_host;
    // Initialised when the fixture is built, before a test can swap the window's host.
    HostWindow* m_kept = CWindow::MainWindow().m_hWnd;
};

} // namespace

TEST_F(BossRules, TheStateIsKeptInTheScriptValuesLowByteFirst)
{
    BtChrWork* boss = Boss();
    EXPECT_NE(m_bodies[kBoss].m_wFlags & 0x1, 0);
    // HP mark 10000 = 0x2710 in the upper half of word 3.
    EXPECT_EQ(static_cast<uint32_t>(boss->m_anScriptValue[3]) >> 16, 0x2710u);
    // Cooldowns of patterns 2, 4, 5 and 9: bytes 2 of word 5, 0 and 1 of
    // word 6, 1 of word 7.
    EXPECT_EQ(Byte(5, 2), 2);
    // Pattern p keeps its cooldown in byte p % 4 of word 5 + p / 4; pattern 9 thus lands in word
    // 7, byte 1.
    EXPECT_EQ(Byte(6, 0), 4);
    EXPECT_EQ(Byte(6, 1), 3);
    EXPECT_EQ(Byte(7, 1), 3);
    EXPECT_LE(Byte(2, 2), 1) << "the alternation phase is one random bit";

    boss->m_Status.m_dwHP = 70000;
    m_battle->InitBossRules(boss);
    // The mark has 16 bits. 70000 is held at 65535, where plain truncation would store 4464.
    EXPECT_EQ(static_cast<uint32_t>(boss->m_anScriptValue[3]) >> 16, 0xFFFFu);

    EXPECT_FALSE(m_battle->IsBossCounterStance(boss));
    boss->m_anScriptValue[0] = 1;
    EXPECT_TRUE(m_battle->IsBossCounterStance(boss));
}

TEST_F(BossRules, EachTurnTakesTheFirstRuleThatApplies)
{
    struct Case {
        const char* name;
        uint32_t hp;
        uint8_t stage;
        int32_t override;
        bool partyGone;
        uint16_t kind; // 2 art, 3 craft, 0xFFFF none
        int16_t index; // the AI entry (an art's, or the craft's 0-9)
        uint8_t stageAfter;
    };
    // With the boss's maximum of 10000, HP 5000 is 50 % and takes stage 0 straight to 2. The
    // second case shows that the stage advances even if its art finds no target. The override
    // cases use stage 3 and full HP so that no stage or form rule comes first.
    const Case cases[] = {
        {"95 % to 50 % in one turn: stage 2 and art 5", 5000, 0, -1, false, 2, 5, 2},
        {"a stage art that fails its targets waits", 5000, 0, -1, true, 0xFFFF, -1, 2},
        {"40 % with craft 3 usable switches form", 4000, 2, -1, false, 3, 3, 2},
        {"override 9 uses art 1", 10000, 3, 9, false, 2, 1, 3},
        {"override 0 uses craft 0", 10000, 3, 0, false, 3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture so that cooldowns, stage and form from one case do not reach the
        // next; the test framework runs the final TearDown.
        TearDown();
        SetUp();
        SetStage(c.stage);
        Hp(c.hp);
        m_battle->m_nBossOverride = c.override;
        if (c.partyGone) {
            for (const int n : {0, 1}) {
                Actor(n)->m_wFlags |= BtChrWork::kEmptySlot;
            }
        }
        m_battle->EnemyThink(Boss());
        if (c.kind == 0xFFFF) {
            EXPECT_EQ(Boss()->m_wAlgo, 22) << "it waits";
            EXPECT_EQ(Boss()->m_wActId, 0);
        } else {
            EXPECT_EQ(Boss()->m_wActKind, c.kind);
            EXPECT_EQ(Boss()->m_nAiIndex, c.index);
        }
        EXPECT_EQ(Byte(2, 3), c.stageAfter);
    }
}

TEST_F(BossRules, TheFormSwitchSetsTheSecondFormOnce)
{
    // Stage 3 keeps the stage arts out of the way, so at 40 % HP the form switch is the rule that
    // applies.
    SetStage(3);
    Hp(4000);
    m_battle->BossThink(Boss());
    EXPECT_EQ(Byte(2, 0), 1) << "second form";
    EXPECT_EQ(Byte(6, 3), 2) << "pattern 7 cools down for 2 turns";
    // Starts at 1 so that the 0 expected below proves the refused call wrote its result.
    int32_t switched = 1;
    EXPECT_FALSE(m_battle->BossFormSwitch(Boss(), &switched)) << "only once";
    EXPECT_EQ(switched, 0);
}

TEST_F(BossRules, PatternSixRecoversForFourTurns)
{
    SetStage(3);
    // The override picks pattern 6 directly. Its cooldown sits in word 6, byte 2, and at 5 it
    // outlasts the four turns of recovery.
    m_battle->m_nBossOverride = 6;
    m_battle->BossThink(Boss());
    EXPECT_EQ(Boss()->m_nAiIndex, 6);
    EXPECT_EQ(Byte(6, 2), 5) << "cooldown 5";
    const BtCondition* recovery = CBattle::FindCondition(Boss(), kCondHpRecovery, 0);
    ASSERT_NE(recovery, nullptr);
    EXPECT_EQ(recovery->m_dwTurns, 4u);
    EXPECT_EQ(recovery->m_nValue, 3);
}

TEST_F(BossRules, TheNumberKeysSteerTheBossOnlyWithTheDeveloperSwitch)
{
    CWindow::MainWindow().m_hWnd = &m_host;
    m_host.m_digitHeld = 3;
    m_g->m_Debug.SetDeveloperKeys(false);
    m_battle->BossDebugKeys();
    EXPECT_EQ(m_battle->m_nBossOverride, -1) << "a player's keys change nothing";

    m_g->m_Debug.SetDeveloperKeys(true);
    m_battle->BossDebugKeys();
    // Digit keys count from 1 and overrides from 0, so key 3 gives override 2.
    EXPECT_EQ(m_battle->m_nBossOverride, 2);
    m_host.m_digitHeld = -1;
    m_battle->BossDebugKeys();
    EXPECT_EQ(m_battle->m_nBossOverride, 2) << "the value stays";
    m_g->m_Debug.SetDeveloperKeys(false);

    // Override 2: craft 2 with a summon prepared, every turn.
    SetStage(3);
    // The second turn shows that the override is not used up, and that the summon count is 1 again
    // and does not add up to 2.
    for (int turn = 0; turn < 2; ++turn) {
        m_battle->BossThink(Boss());
        EXPECT_EQ(Boss()->m_wActKind, 3);
        EXPECT_EQ(Boss()->m_nAiIndex, 2);
        EXPECT_EQ(m_battle->m_byPreparedSummons, 1);
    }
}

TEST_F(BossRules, TheStageTargetsItsSideAndAFallenFloorBlocksItsCells)
{
    BtChrWork* part = Actor(9);
    Place(9, 8.0f, 0.0f);
    part->m_dwDataId = 0x12345; // neither stage side: the front
    Place(0, 12.0f, 3.0f);
    Place(1, 5.0f, 3.0f);
    m_battle->SetStageModel(part, 0, 0);
    ASSERT_EQ(part->m_nTargetCount, 1);
    EXPECT_EQ(part->m_awTarget[0], 1) << "(12, 3) lies outside the front's area";

    Hp(0);
    // A count of 3 is planted so that the 0 below must come from the call.
    part->m_nTargetCount = 3;
    m_battle->SetStageModel(part, 0, 0);
    EXPECT_EQ(part->m_nTargetCount, 0) << "the boss at 0 HP clears the caller's targets";

    // Both corners belong to the blocked area, columns 1 to 4 and rows 3 to 13. The last two
    // checks look one cell outside it, at column 5 and at row 2.
    m_battle->BlockMapCells(1, 3, 4, 13, 1);
    EXPECT_EQ(m_battle->GetBlockedCell(1, 3), 1);
    EXPECT_EQ(m_battle->GetBlockedCell(4, 13), 1);
    EXPECT_EQ(m_battle->GetBlockedCell(5, 13), 0);
    EXPECT_EQ(m_battle->GetBlockedCell(1, 2), 0);
}

namespace {

class SpecialMonster : public BattleRootTest {};

} // namespace

TEST_F(SpecialMonster, ASecondTextureSetReplacesTheFirstAndTheSymbolChanges)
{
    const std::string itp = WriteItp(1004, MakeTexturePicture(16, 16, 4, false));
    WriteData("monster/ch89900/899_0.itp", itp);
    WriteData("monster/ch89900/899_0g.itp", itp);
    StartBattle({});
    CTexMgr& textures = m_g->m_TexMgr;
    ASSERT_GE(textures.Load(m_g->m_Window.MakeDataPath("monster/ch89900/899_0.itp"), 0, 0, 0, 0, 0),
              0);
    // Confirms that the second set is absent beforehand; a negative slot means not found.
    // Otherwise the check after the call would prove nothing.
    ASSERT_LT(textures.FindSlot("899_0g"), 0);
    BtChrWork& boss = m_battle->m_aChrWork[8];
    m_battle->LoadSpecialMonsterTex(&boss);
    EXPECT_GE(textures.FindSlot("899_0g"), 0) << "the second set is loaded";
    EXPECT_LT(textures.FindSlot("899_1g"), 0) << "a name without its file is skipped";
    EXPECT_EQ(boss.m_dwSymbolId, 0x31089901u);
}
