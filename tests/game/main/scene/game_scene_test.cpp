/*
 * Drives the game scene through entry, logic steps, map changes, pending loads, battles and
 * release, over the small scenes of the fixture. A test enters with Init, advances the field with
 * Step, and lets GamePost carry out a map change or load that a step has left pending. Step
 * answers 1 when the field ran on and 0 when it was held, handed over or left. Results are read
 * from the shared global object, its save data and m_log, which holds the log of the latest helper
 * call. Failures are provoked by deleting a data file or filling the CPU heap beforehand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/battle/battle_end_kind.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/scenario/monster_def.h"
#include "support/null_global_fixture.h"
#include "support/record_table_writer.h"
#include "support/scene_fixture.h"
#include "system/cpu.h"
#include "system/le_bytes.h"
#include "system/log_capture.h"

namespace {

using namespace scene_fixture;

// Bits for TestMode and SetMode. The checks compare a tested bit with zero or non-zero, not with
// the bit's own value.
constexpr uint32_t kModeMapChange = 0x1000;
constexpr uint32_t kModeBattle = 0x20000;
constexpr uint32_t kModeLoadPending = 0x200000;
// Serves both as index into m_ObjectWork and as the symbol number in touch lists and battle
// starts. It is derived from kNpcs, so it moves along when the fixture's NPC count changes.
constexpr int kMonsterChr = 8 + kNpcs; // the scene's one symbol

// The game scene over the scene fixture's scene A, entered as the shell's
// scene change enters it (a plain new game on scene A, entry 0).
class GameSceneTest : public SceneFixtureTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the lines after it already work on m_g.
        SceneFixtureTest::SetUp();
        m_g->m_ChrFade.Init(m_g); // as the game data's start-up binds it
        Save().m_MapNo = static_cast<int32_t>(kSceneA);
        Save().m_EntryNo = 0;
        // The list of message boxes is static and outlives a test. Tests compare its exact size,
        // so boxes of an earlier test must not be counted.
        NullGlobalTest::s_boxes.clear();
    }
    void TearDown() override
    {
        // Releases the scene only when a test has left it entered. Some tests release it
        // themselves or never get the block, and then m_pGameData is null. This must precede the
        // base tear-down.
        if (m_g != nullptr && m_g->m_pGameData != nullptr) {
            Capture([&] { CGlobal::GameScene(*m_g, 1); });
        }
        SceneFixtureTest::TearDown();
    }

    CSSaveData& Save() { return m_g->m_SaveData; }
    CScript& Script() { return m_g->m_Script; }

    // Replaces m_log with the log of the entry. It does not assert success, since some tests
    // expect the entry to fail.
    void Init()
    {
        m_log = Capture([&] { CGlobal::GameScene(*m_g, 0); }).log;
    }
    // One logic step inside a frame, as the shell runs the calc hook.
    uint8_t Step()
    {
        // Set anew for each step, so a step's length does not depend on what an earlier call left
        // in the clock.
        m_g->m_Clock.m_fStep = 33.0f;
        uint8_t answer = 0;
        m_log = Capture([&] {
                    m_g->m_Window.BeginFrame();
                    answer = CGlobal::GameCalc(*m_g, 1);
                    m_g->m_Window.EndFrame();
                }).log;
        return answer;
    }
    // The post hook after each frame until the pending map change has been
    // followed (the capture's fade let run meanwhile).
    void PostUntilEntered()
    {
        // Emptied first because the loop appends: the followed entry may be logged in any of the
        // rounds. The limit of 200 rounds, 6600 units of fade time, keeps a change that is never
        // followed from hanging the test. Reaching it reports nothing here, so callers check the
        // mode bit themselves.
        m_log.clear();
        for (int i = 0; i < 200 && Save().TestMode(kModeMapChange) != 0; ++i) {
            m_g->m_Capture.UpdateFade(33.0f);
            m_log += Capture([&] { CGlobal::GamePost(*m_g); }).log;
        }
    }
    // Both parts are needed: a 1 in m_nNextScene counts as a title request only while a request is
    // raised.
    bool TitleRequested() const { return m_g->m_bSceneRequest != 0 && m_g->m_nNextScene == 1; }
    // A battle set up as the script battle command sets one up.
    void ScriptBattle()
    {
        m_log = Capture([&] { m_g->BattleEntry(7, 0, 0, 0, 0); }).log;
        ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    }
    // Deletes a file below the test's data folder. What a scene has loaded before stays in use, so
    // the moment of the call decides which load fails.
    void RemoveData(const char* relative)
    {
        std::remove((m_folder.m_root + "/data/" + relative).c_str());
    }
};

TEST_F(GameSceneTest, EntersTheFieldWithItsHooksAndReleasesIt)
{
    // Both baselines are taken before the entry, so that a block or effect reference left behind
    // by the scene shows up as a difference after the release.
    const int32_t blocks = CPU::sm_totalcount;
    const int32_t effects = m_g->m_EffectMngr.CountReferences();
    Init();
    ASSERT_NE(m_g->m_pGameData, nullptr) << m_log;
    EXPECT_EQ(m_g->m_aHook.calc, &CGlobal::GameCalc);
    EXPECT_EQ(m_g->m_aHook.post, &CGlobal::GamePost);
    EXPECT_EQ(Script().m_nLastFileId, static_cast<int32_t>(kSceneA));
    EXPECT_TRUE(Flag(767)) << "a plain new game sets the new-game flag";
    EXPECT_STREQ(m_g->m_pszProgress, "[GAME_INIT]");
    EXPECT_STREQ(m_g->m_Debug.GetTimingName(4), "MAP_E_IN");
    EXPECT_STREQ(m_g->m_Debug.GetTimingName(31), "ALL_CALC");
    EXPECT_FALSE(TitleRequested());
    EXPECT_NE(Script().m_pEntryTable, nullptr) << "the scene's exits are read";

    // Released by hand to look at the state afterwards. The tear-down then finds m_pGameData null
    // and does not release again.
    m_log = Capture([&] { CGlobal::GameScene(*m_g, 1); }).log;
    EXPECT_EQ(m_g->m_pGameData, nullptr);
    EXPECT_EQ(Save().m_MapNo, 0xFFFF);
    EXPECT_EQ(Script().m_nLastFileId, 0xFFFF) << "the next entry loads afresh";
    EXPECT_EQ(m_g->m_Map.m_pRoot, nullptr) << "the map is released";
    EXPECT_STREQ(m_g->m_pszProgress, "[GAME_RELEASE]");
    // The scene's exit table, its attack data and its defeat effects go
    // with it: the title holds what it held before the game.
    EXPECT_EQ(Script().m_pEntryTable, nullptr);
    EXPECT_EQ(m_g->m_EffectMngr.CountReferences(), effects);
    EXPECT_EQ(CPU::sm_totalcount, blocks);
}

TEST_F(GameSceneTest, WithoutItsBlockTheSceneHasNoHooksAndTheTitleFollows)
{
    std::vector<void*> fill;
    // Uses up the heap: each size is requested until New returns null, then half of it, from 64
    // MiB down to 4 bytes. The small sizes fill the gaps that the large ones leave, so the scene's
    // block finds no room.
    for (int32_t size = 64 * 1024 * 1024; size >= 4; size /= 2) {
        while (void* block = CPU::New(size, "FILL")) {
            fill.push_back(block);
        }
    }
    Init();
    // Given back before the checks, so that the tear-down does not run on a full heap.
    for (void* block : fill) {
        CPU::Del(block);
    }
    EXPECT_EQ(m_g->m_pGameData, nullptr);
    EXPECT_NE(m_log.find("ERROR!! : GAME_STRUCT"), std::string::npos) << m_log;
    EXPECT_EQ(m_g->m_aHook.calc, nullptr);
    EXPECT_TRUE(TitleRequested());
}

TEST_F(GameSceneTest, AFirstSceneThatCannotBeEnteredGoesBackToTheTitle)
{
    // Removed before Init, so the very first entry fails. No earlier field exists to stay on,
    // which is why this ends at the title, while a failed map change does not.
    RemoveData("scena/m1000.bin");
    Init();
    EXPECT_TRUE(TitleRequested()) << m_log;
    EXPECT_EQ(NullGlobalTest::s_boxes.size(), 1u) << "the user is told";
}

TEST_F(GameSceneTest, ATitleRequestOfTheScriptsActsAtTheNextStep)
{
    Init();
    // The request passes through two flags. The first step turns m_wGameEnd into m_bReturnTitle
    // and still answers 1; the second consumes m_bReturnTitle, requests the title and answers 0.
    Script().m_wGameEnd = 1;
    EXPECT_EQ(Step(), 1) << "the step itself runs on";
    EXPECT_FALSE(TitleRequested());
    EXPECT_EQ(m_g->m_bReturnTitle, 1);

    // Any value other than 255 would do. It shows that the step leaving for the title resets the
    // talk target.
    m_g->m_wTalkTarget = 9;
    EXPECT_EQ(Step(), 0);
    EXPECT_TRUE(TitleRequested());
    EXPECT_EQ(m_g->m_bReturnTitle, 0);
    EXPECT_EQ(m_g->m_wTalkTarget, 255);
}

TEST_F(GameSceneTest, AStepThatBeganWithAMapRefreshAnswersZero)
{
    Init();
    // The flag lasts for one step: that step clears it and answers 0, and the next one answers 1
    // again.
    m_g->m_bMapRefresh = 1;
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(m_g->m_bMapRefresh, 0);
    EXPECT_EQ(Step(), 1);
}

TEST_F(GameSceneTest, AMapChangeHoldsTheFieldUntilThePostHookReentersIt)
{
    Init();
    // Starting from zero, the 20 checked after the re-entry cannot be a leftover of the first
    // entry.
    m_g->m_dwInputBlockMs = 0;
    PutLeader(kExitX[0], kExitY, 0.0f);
    EXPECT_EQ(Step(), 0);
    ASSERT_NE(Save().TestMode(kModeMapChange), 0u) << "the exit asked for scene B";
    // The stage moves from held, when the change is asked for, to re-init, when the post hook has
    // entered scene B, and to running in the first step after that.
    EXPECT_EQ(m_g->m_nReinitStage, CGlobal::kFieldHeld);
    EXPECT_EQ(Step(), 0) << "a held field only updates the map";
    EXPECT_EQ(Script().m_nLastFileId, static_cast<int32_t>(kSceneA));

    // One call of the post hook may not be enough, because the change waits for the capture's
    // fade.
    PostUntilEntered();
    EXPECT_EQ(Save().TestMode(kModeMapChange), 0u) << m_log;
    EXPECT_EQ(Script().m_nLastFileId, static_cast<int32_t>(kSceneB)) << m_log;
    EXPECT_EQ(m_g->m_nReinitStage, CGlobal::kFieldReinit) << "the entry's re-init section ran";
    EXPECT_EQ(m_g->m_dwInputBlockMs, 20u) << "input held back briefly after the entry";
    EXPECT_FALSE(TitleRequested());
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(m_g->m_nReinitStage, CGlobal::kFieldRunning) << "the first step after it";
}

TEST_F(GameSceneTest, AMapChangeWhoseSceneCannotBeEnteredStaysOnTheField)
{
    Init();
    m_g->m_dwInputBlockMs = 0;
    PutLeader(kExitX[0], kExitY, 0.0f);
    Step();
    ASSERT_NE(Save().TestMode(kModeMapChange), 0u);
    // Removed only after the change was asked for, so scene A is intact and just the entry into
    // scene B fails.
    RemoveData("scena/m2000.bin");
    PostUntilEntered();
    EXPECT_NE(m_log.find("Miss Entry in : "), std::string::npos) << m_log;
    // The pending bit is cleared although the entry failed; left set, it would keep the field
    // held.
    EXPECT_EQ(Save().TestMode(kModeMapChange), 0u);
    EXPECT_FALSE(TitleRequested()) << "the game goes on: what was not saved is not lost";
    EXPECT_TRUE(NullGlobalTest::s_boxes.empty());
    EXPECT_EQ(m_g->m_dwInputBlockMs, 20u) << "the re-entry went on as after an entry";
    EXPECT_EQ(Save().m_ChrWork[0].m_wFlags & ChrWork::kFlagOff, 0) << "the leader stays";
    // A return to the title can take a step to show, as m_bReturnTitle acts one step after it is
    // set. Several steps are run before the request is checked again.
    for (int i = 0; i < 3; ++i) {
        Step();
    }
    EXPECT_FALSE(TitleRequested());
    EXPECT_NE(m_g->m_pGameData, nullptr) << "the field runs on";
}

TEST_F(GameSceneTest, APendingLoadRebuildsTheSceneOrGoesBackToTheTitle)
{
    struct Case {
        const char* what;
        // The case that deletes the map must stay last: the file is not restored, and the box
        // count of 0 for the first case relies on nothing having failed before it.
        bool mapMissing;
    } cases[] = {{"rebuilt", false}, {"map missing", true}};
    for (const Case& c : cases) {
        Init();
        // Gets the entry's first step out of the way, so the load arrives on a field that is
        // already running.
        Step();
        if (c.mapMissing) {
            RemoveData("map/test/test.it3");
        }
        Save().SetMode(kModeLoadPending);
        EXPECT_EQ(Step(), 0) << c.what << ": the field holds";
        // A single call rebuilds the scene; unlike the map change, the test runs no fade for it.
        m_log = Capture([&] { CGlobal::GamePost(*m_g); }).log;
        EXPECT_EQ(Save().TestMode(kModeLoadPending), 0u) << c.what;
        EXPECT_NE(m_log.find("LoadEntry("), std::string::npos) << c.what;
        EXPECT_EQ(TitleRequested(), c.mapMissing) << c.what << m_log;
        EXPECT_EQ(NullGlobalTest::s_boxes.size(), c.mapMissing ? 1u : 0u) << c.what;
        if (!c.mapMissing) {
            EXPECT_NE(m_g->m_Map.m_pRoot, nullptr) << c.what;
            EXPECT_EQ(Step(), 1) << c.what << ": the field runs again";
        }
    }
}

TEST_F(GameSceneTest, AScriptBattleIsHandedOverThenRunAndCounted)
{
    // Each counter starts at the value before, so a wrongly raised one shows. A victory from 3
    // gives 4 battles and 4 victories, while escapes and defeats stay 3. A time out or an
    // automatic set counts nothing, not even as a battle. Counters at 9999 stay there, and a
    // victory then offers no records.
    struct Case {
        const char* what;
        uint8_t endKind;
        uint8_t autoSet;
        uint16_t before; // every counter's value before the battle
        uint16_t battles, victories, escapes, defeats;
        bool records; // records 11-13 offered the victory count
    } cases[] = {
        {"victory", kBattleEndWon, 0, 3, 4, 4, 3, 3, true},
        {"escape", kBattleEndEscaped, 0, 3, 4, 3, 4, 3, false},
        {"wiped out", kBattleEndWipedOut, 0, 3, 4, 3, 3, 4, false},
        {"time out", kBattleEndTimeOut, 0, 3, 3, 3, 3, 3, false},
        {"automatic set", kBattleEndWon, 1, 3, 3, 3, 3, 3, false},
        {"counters full", kBattleEndWon, 0, 9999, 9999, 9999, 9999, 9999, false},
    };
    Init();
    // Records 0-13 of threshold 0: any victory count offered unlocks them.
    std::string records = WriteRecordTable(std::vector<RecordRow>(14));
    // The table is borrowed from the local string, which has to outlive each use of the pointer.
    m_g->m_pTRecord = records.data();
    m_g->m_nTRecordBytes = static_cast<int32_t>(records.size());
    for (const Case& c : cases) {
        for (uint16_t& counter : Save().m_InheritBlock) {
            counter = c.before;
        }
        // Without this, records 11-13 unlocked by the victory case would still read as unlocked in
        // the cases after it.
        std::memset(m_g->m_abRecordBits, 0, sizeof(m_g->m_abRecordBits));
        ScriptBattle();
        // No fight is played: the outcome is written into the battle block, and the finish copies
        // it to m_byBattleResult and m_byBattleResult2. The 6 is just a recognisable value.
        m_g->m_pBattle->m_byEndKind = c.endKind;
        m_g->m_pBattle->m_byResult2 = 6;
        m_g->m_pBattle->m_bAutoSet = c.autoSet;
        m_g->m_pBattle->m_nTopPhase = 11;     // decided: the battle finishes at once
        m_g->m_pBattle->m_wHeadFlags |= 0x20; // a defeat shows no game over and proceeds

        // The first step only hands over. The second runs the battle, finds it decided, finishes
        // it and rebuilds the field, still answering 0. The third is an ordinary field step.
        EXPECT_EQ(Step(), 0) << c.what;
        EXPECT_EQ(m_g->m_bBattleRun, 1) << c.what << ": handed over in the step that asks";
        EXPECT_EQ(m_log.find("BattleFinish END"), std::string::npos) << c.what;

        EXPECT_EQ(Step(), 0) << c.what;
        EXPECT_NE(m_log.find("BattleFinish END"), std::string::npos) << c.what;
        EXPECT_EQ(m_g->m_bBattleRun, 0) << c.what;
        EXPECT_EQ(m_g->m_pBattle, nullptr) << c.what;
        EXPECT_EQ(Save().TestMode(kModeBattle), 0u) << c.what;
        EXPECT_EQ(m_g->m_byBattleResult, c.endKind) << c.what;
        EXPECT_EQ(m_g->m_byBattleResult2, 6) << c.what;
        EXPECT_EQ(Save().m_InheritBlock[CSSaveData::kCounterBattles], c.battles) << c.what;
        EXPECT_EQ(Save().m_InheritBlock[CSSaveData::kCounterVictories], c.victories) << c.what;
        EXPECT_EQ(Save().m_InheritBlock[CSSaveData::kCounterEscapes], c.escapes) << c.what;
        EXPECT_EQ(Save().m_InheritBlock[CSSaveData::kCounterDefeats], c.defeats) << c.what;
        // The unary plus in the message prints the record as a number, since a uint8_t would be
        // streamed as a character.
        for (uint8_t record : {11, 12, 13}) {
            EXPECT_EQ(m_g->IsRecordUnlocked(record) != 0, c.records) << c.what << " " << +record;
        }
        EXPECT_FALSE(TitleRequested()) << c.what << m_log;
        EXPECT_EQ(Script().m_nLastFileId, static_cast<int32_t>(kSceneA)) << c.what << ": rebuilt";
        EXPECT_EQ(Step(), 1) << c.what << ": the field runs again";
    }
    // Unbound before the local string dies, because the tear-down still releases the scene
    // afterwards.
    m_g->m_pTRecord = nullptr;
    m_g->m_nTRecordBytes = 0;
}

TEST_F(GameSceneTest, AfterABattleSwitchedOffPartyWorksKeepTheirState)
{
    Init();
    // Set before the battle: the finish restores the save state of its start.
    ObjectWork* works = Save().m_ObjectWork;
    // Both works get a non-zero state, and only the second is switched off. After the battle the
    // first has gone from 7 to 0, while the second still holds its 5.
    works[0].m_btSymbolState = 7;
    works[1].m_btSymbolState = 5;
    works[1].m_wFlags |= ObjectWork::kFlagNotInUse;
    ScriptBattle();
    m_g->m_pBattle->m_dwFlags = 1;
    // The set-up row lets a defeat go on without the game-over screen.
    uint8_t* row = m_g->m_pBattle->GetSetupRow();
    ASSERT_NE(row, nullptr);
    // The row's first two bytes are a little-endian word. The bit is added with OR so that the
    // row's other flags survive.
    WriteLE16(row, static_cast<uint16_t>(ReadLE16(row) | 0x20));
    Step();
    Step();
    works = Save().m_ObjectWork;
    EXPECT_EQ(works[0].m_btSymbolState, 0);
    EXPECT_EQ(works[1].m_btSymbolState, 5);
    EXPECT_NE(Save().TestMode(0x80), 0u) << "flag bit 0: the event goes on";
}

TEST_F(GameSceneTest, ATouchedSymbolStartsItsBattleAndIsKilledOnTheRebuild)
{
    Init();
    Step(); // the entry's re-init step: no encounter runs in it
    Save().m_ObjectWork[kMonsterChr].m_abMonster[10] = 0x2A; // its battle field
    // Sets by hand what a touch leaves behind: the symbol, a touch list of one entry, the mark
    // already shown and no waiting time. The next step can then start the battle at once.
    m_g->m_wEncountSymbol = kMonsterChr;
    m_g->m_wTouchList[0] = kMonsterChr;
    m_g->m_byTouchCount = 1;
    m_g->m_byEncountShown = 1; // its encounter mark has been shown
    m_g->m_wEncountWait = 0;

    EXPECT_EQ(Step(), 0);
    // A touched start: the battle reads the set-up rows the touch filled.
    const std::string start = "CBattle::Start: set 0, number 42, script 0x0,";
    EXPECT_NE(m_log.find(start), std::string::npos) << m_log;
    ASSERT_NE(m_g->m_pBattle, nullptr);
    EXPECT_EQ(m_g->m_bBattleRun, 1) << "handed over in the same step";
    EXPECT_EQ(m_g->m_wTalkTarget, kMonsterChr);
    EXPECT_EQ(m_g->m_Map.m_pRoot, nullptr) << "the field is released for the battle";

    // End kind 0 is counted as a victory, as the counter below shows.
    m_g->m_pBattle->m_byEndKind = 0;
    m_g->m_pBattle->m_nTopPhase = 11; // decided: the battle finishes at once
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Save().m_InheritBlock[CSSaveData::kCounterVictories], 1);
    EXPECT_NE(m_log.find("LoadEntry("), std::string::npos) << m_log;
    EXPECT_NE(m_g->m_Map.m_pRoot, nullptr) << "the field is rebuilt";
    EXPECT_NE(Save().m_ObjectWork[kMonsterChr].m_wFlags & ObjectWork::kFlagNotInUse, 0)
        << "the rebuild after a battle kills the fought symbol";
    EXPECT_EQ(m_g->m_BattleState, BattleState::None);
    EXPECT_EQ(m_g->m_wTalkTarget, 255);
}

TEST_F(GameSceneTest, AFieldThatCannotBeRebuiltAfterABattleGoesBackToTheTitle)
{
    Init();
    ScriptBattle();
    Step();
    m_g->m_pBattle->m_nTopPhase = 11; // decided: the battle finishes at once
    // Removed once the battle has been handed over, so the entry and the start succeed and only
    // the rebuild misses the map.
    RemoveData("map/test/test.it3");
    EXPECT_EQ(Step(), 0);
    EXPECT_TRUE(TitleRequested()) << m_log;
    EXPECT_EQ(NullGlobalTest::s_boxes.size(), 1u);
    // The battle is cleared away even though the field could not be rebuilt.
    EXPECT_EQ(m_g->m_pBattle, nullptr);
    EXPECT_EQ(m_g->m_nBattleEntryValue, 0);
}

TEST_F(GameSceneTest, ABattleBlockRefusedAfterTheFieldWentGoesBackToTheTitle)
{
    Init();
    std::vector<void*> fill;
    // Filled after Init, so the field itself stands and it is the battle block that finds no room.
    for (int32_t size = 64 * 1024 * 1024; size >= 4; size /= 2) {
        while (void* block = CPU::New(size, "FILL")) {
            fill.push_back(block);
        }
    }
    // Starts as true, so the check below proves that the call itself answered false.
    bool started = true;
    m_log = Capture([&] { started = m_g->StartSymbolBattle(kMonsterChr); }).log;
    for (void* block : fill) {
        CPU::Del(block);
    }
    EXPECT_FALSE(started);
    EXPECT_EQ(m_g->m_pBattle, nullptr);
    EXPECT_NE(m_log.find("no memory for the battle block"), std::string::npos) << m_log;
    EXPECT_EQ(m_log.find("CBattle::Start"), std::string::npos);
    EXPECT_TRUE(TitleRequested());
    EXPECT_EQ(NullGlobalTest::s_boxes.size(), 1u);
}

} // namespace
