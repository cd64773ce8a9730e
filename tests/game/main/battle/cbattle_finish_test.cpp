#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/notebook/cmonsnote.h"
#include "game/main/savedata/save_records.h"
#include "system/cpu.h"
#include "support/battle_root_fixture.h"
#include "support/sample_camp.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kSlime = 2;
constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kPotion = sample_camp::kTonic; // used up in the battle
constexpr uint16_t kDropped = sample_camp::kMeal; // dropped by the enemy
constexpr int kDecideButton = 5;                  // raw pad bit 0x8

// A started battle on the sample root whose party actor 0 (character 0)
// stands; the save state at the start holds one potion, the retry counter
// `retries` and flag 725 clear. The tests change the live save state as the
// battle would and run the finish to its end.
class BattleFinishTest : public BattleRootTest {
protected:
    void Begin(uint16_t retries = 0)
    {
        CSSaveData& save = m_g->m_SaveData;
        // The sample item tables know the tonic and the meal.
        for (const auto& [name, bytes] : sample_camp::Files()) {
            WriteData(name, bytes);
        }
        m_g->m_ItemProc.Release();
        m_g->m_ItemProc.Init(m_g->m_Window);
        for (uint16_t id : {kPotion, kDropped}) {
            m_g->m_ItemProc.RemoveItem(id, Items(id));
        }
        m_g->m_ItemProc.AddItem(kPotion, 1);
        save.m_InheritBlock[CSSaveData::kCounterRetries] = retries;
        save.ClearFlag(725);
        StartBattle({kSlime});
        BtChrWork& a = m_battle->m_aChrWork[0];
        a.m_wFlags = kPartySide;
        a.m_wChrNo = 0;
        a.m_Status = *save.GetPartyParameter(0);
        m_battle->m_nTopPhase = 11;
        m_battle->m_nSubStep = 0;
        // The battle uses the potion.
        m_g->m_ItemProc.RemoveItem(kPotion, 1);
    }
    // Runs the finish frame by frame (the fade stepped 100 ms a frame)
    // until it answers 1; the log goes to m_log.
    int Finish()
    {
        int frames = 0;
        m_log = Capture([&] {
                    while (frames < 100 && m_battle->BattleFinish() == 0) {
                        m_g->m_Capture.UpdateFade(100.0f);
                        ++frames;
                    }
                }).log;
        return frames;
    }
    // Runs the finish into the game-over screen, moves its message on and
    // decides the menu line that answers `answer`, then runs the finish to
    // its end.
    void FinishAnswering(uint32_t answer)
    {
        m_log = Capture([&] { ASSERT_EQ(m_battle->BattleFinish(), 0); }).log;
        ASSERT_NE(m_log.find("GameOver::Open"), std::string::npos) << m_log;
        m_g->m_Pad.m_abTrig[kDecideButton] = CPadState::kPressed;
        m_battle->m_GameOver.Update(100.0f);
        m_g->m_Pad.m_abTrig[kDecideButton] = 0;
        // The message has faded out by the time the menu is answered.
        m_g->RemoveWindow(&m_battle->m_PopupWindow);
        CWindowWork& menu = *m_battle->m_YesNo.m_;
        menu.m_wFlags = static_cast<uint16_t>((menu.m_wFlags | kWorkOpen) & ~kWorkFadingIn);
        menu.m_nCursor = -1;
        for (int line = 0; line < menu.m_nLineCount; ++line) {
            if (menu.m_pdwValues[line] == answer) {
                menu.m_nCursor = static_cast<int16_t>(line);
            }
        }
        ASSERT_GE(menu.m_nCursor, 0) << "no line answers " << answer;
        m_g->m_Pad.m_dwMenuWord = kMenuDecide;
        const std::string opened = m_log;
        Finish();
        m_g->m_Pad.m_dwMenuWord = 0;
        m_log = opened + m_log;
    }
    uint16_t Items(uint16_t id) const { return m_g->m_ItemProc.GetItemNum(id, 0); }
    uint16_t RetryCounter() const { return m_g->m_SaveData.GetCounter(CSSaveData::kCounterRetries); }
};

TEST_F(BattleFinishTest, AWinAddsTheSpoilsAfterTheRestoreAndOtherEndsKeepOnlyWhatWasUsed)
{
    struct Case {
        uint8_t endKind;
        bool spoils;
    };
    for (const Case c : {Case{0, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.endKind);
        Begin();
        m_battle->m_byEndKind = c.endKind;
        m_battle->m_aawDrop[0][0] = kDropped;
        m_battle->m_aawDrop[0][1] = 2;
        m_battle->m_awCrystal[3] = 40;
        const int32_t vyrite = m_g->m_SaveData.m_Vyrite[3];
        m_g->m_SaveData.SetFlag(725); // set by an event of the battle
        Finish();
        EXPECT_NE(m_log.find("BattleFinish END"), std::string::npos) << m_log;
        EXPECT_EQ(Items(kPotion), 0) << "the potion used stays used";
        EXPECT_EQ(Items(kDropped), c.spoils ? 2 : 0);
        EXPECT_EQ(m_g->m_SaveData.m_Vyrite[3], vyrite + (c.spoils ? 40 : 0));
        EXPECT_NE(m_g->m_SaveData.TestFlag(725), 0) << "flag 725 survives the restore";
        EXPECT_EQ(m_battle->m_nTopPhase, 11) << "no retry";
        EXPECT_EQ(m_battle->m_bReleased, 1);
        EXPECT_EQ(m_battle->m_byChainIndex, 0) << "the finish does not move the chain on";
        FreeBattle();
    }
}

TEST_F(BattleFinishTest, ALevelUpReturnsWithFullHpAndEp)
{
    Begin();
    BtChrWork& a = m_battle->m_aChrWork[0];
    a.m_Status.m_wLevel = static_cast<uint16_t>(a.m_Status.m_wLevel + 1);
    a.m_Status.m_dwHP = 1;
    a.m_Status.m_wEP = 0;
    m_battle->m_byEndKind = 0;
    Finish();
    const PartyParameter& p = *m_g->m_SaveData.GetPartyParameter(0);
    EXPECT_EQ(p.m_wLevel, a.m_Status.m_wLevel);
    EXPECT_EQ(p.m_dwHP, p.m_dwMaxHP);
    EXPECT_EQ(p.m_wEP, p.m_wMaxEP);
    EXPECT_EQ(p.m_dwValueB & PartyParameter::kKnockedOut, 0u);

    // Without a level-up the record takes the battle's HP; a fallen member
    // is marked knocked out.
    FreeBattle();
    Begin();
    m_battle->m_aChrWork[0].m_Status.m_dwHP = 0;
    m_battle->m_aChrWork[0].Conditions() |= kCondKO | kCondPoison;
    m_battle->m_byEndKind = 2;
    Finish();
    const PartyParameter& q = *m_g->m_SaveData.GetPartyParameter(0);
    EXPECT_EQ(q.m_dwHP, 0u);
    EXPECT_EQ(q.m_dwValueB & PartyParameter::kKnockedOut, PartyParameter::kKnockedOut);
    EXPECT_EQ(q.m_dwValueB & kCondPoison, 0u) << "battle conditions stay in the battle";
}

TEST_F(BattleFinishTest, TheGameOverChoiceDecidesBetweenRetryTitleAndProceed)
{
    struct Case {
        const char* what;
        int32_t answer;
        int32_t topPhase;
        int16_t difficulty;
        bool restored; // the potion is back
    };
    const Case cases[] = {
        {"retry", 1, 0, 16, true},
        {"lower difficulty and retry", 2, 0, 18, true},
        {"title", 0, 11, 16, false},
        {"proceed", 3, 11, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin();
        m_battle->m_byEndKind = 1;
        m_battle->m_nDifficultyRev = 16;
        m_battle->m_aChrWork[0].m_Status.m_dwHP = 0;
        if (c.answer == 3) {
            m_battle->m_wHeadFlags |= 0x100; // the set-up lets a defeat proceed
        }
        FinishAnswering(static_cast<uint32_t>(c.answer));
        EXPECT_EQ(m_battle->m_nTopPhase, c.topPhase);
        EXPECT_EQ(m_battle->m_nDifficultyRev, c.difficulty);
        EXPECT_EQ(m_battle->m_wTitleMark != 0, c.answer == 0);
        EXPECT_EQ(m_battle->m_wRetryCount, c.topPhase == 0 ? 1 : 0);
        EXPECT_EQ(Items(kPotion), c.restored ? 1 : 0);
        if (c.answer == 0) {
            EXPECT_NE(m_log.find("タイトルへ"), std::string::npos) << m_log;
        }
        FreeBattle();
    }
}

TEST_F(BattleFinishTest, RetriesAreCountedIntoTheSaveOnlyAtTheFinalEndCappedAt9999)
{
    Begin(9997);
    m_battle->m_byEndKind = 1;
    FinishAnswering(1);
    ASSERT_EQ(m_battle->m_nTopPhase, 0);
    EXPECT_EQ(RetryCounter(), 9997) << "a retry leaves the save's counter";
    // The retried battle is won with three retries behind it.
    m_battle->m_wRetryCount = 3;
    m_battle->m_byEndKind = 0;
    m_battle->m_nTopPhase = 11;
    m_battle->m_nSubStep = 0;
    m_battle->m_bReleased = 0;
    Finish();
    EXPECT_EQ(RetryCounter(), 9999);
}

// The battle record page after a player's evening: a battle lost and
// retried, then won with an S-Break and an enemy defeated in the second
// try; the game saved and loaded. The counters the battle raised live in
// the part of the save state the finish keeps over its restore, and the
// save keeps them.
TEST_F(BattleFinishTest, TheRecordPageCountsABattleWonAfterARetryAcrossASaveAndALoad)
{
    Begin();
    m_battle->m_byEndKind = 1;
    FinishAnswering(1);
    ASSERT_EQ(m_battle->m_nTopPhase, 0) << "retried";
    CSSaveData& save = m_g->m_SaveData;
    save.RaiseCounter(CSSaveData::kCounterSBreaks);
    save.RaiseCounter(CSSaveData::kCounterEnemiesDefeated);
    m_battle->m_byEndKind = 0;
    m_battle->m_nTopPhase = 11;
    m_battle->m_nSubStep = 0;
    m_battle->m_bReleased = 0;
    Finish();
    m_g->CountBattleResult(*m_battle);

    auto record = std::make_unique<stGameRecord>();
    save.BuildGameRecord(record.get());
    save.Init(&m_g->m_Map.m_Fog, &m_g->m_Camera);
    m_g->m_pSD2 = CPU::New(kGameRecordBuffer, "lpSD2");
    ASSERT_NE(m_g->m_pSD2, nullptr);
    std::memcpy(m_g->m_pSD2, record.get(), sizeof(stGameRecord));
    save.RestoreGame();

    std::vector<std::string> lines;
    for (int row = 0; row < CMonsInfo::kRecordRows; ++row) {
        char text[64];
        CMonsInfo::RecordRow(save, row, text, sizeof(text));
        lines.emplace_back(text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Total Battles                   1",
                         "Battle Victories                1",
                         "Battle Defeats                  0",
                         "Retreats                        0",
                         "Enemies Defeated                1",
                         "S-Breaks Activated              1",
                         "Support Crafts Activated        0",
                         "Surprise/Pre-emptive Attacks    0",
                         "Pre-emptive Enemy Attacks       0",
                         "Retries                         1",
                     }));
}

TEST_F(BattleFinishTest, AnAutomaticDefeatShowsNoGameOver)
{
    Begin();
    m_battle->m_byEndKind = 1;
    m_battle->m_dwFlags |= 0x20;
    Finish();
    EXPECT_EQ(m_log.find("GameOver::Open"), std::string::npos) << m_log;
    EXPECT_EQ(Items(kPotion), 1) << "an automatic battle restores the save state whole";
    EXPECT_EQ(m_battle->m_wRetryCount, 0);
}

TEST_F(BattleFinishTest, ThePreloadMapsEveryPlayableCharacterAndStartsOnce)
{
    Begin();
    CSSaveData& save = m_g->m_SaveData;
    save.m_Party[0] = 11;
    save.m_Party[1] = 3;
    save.m_Party[2] = CSSaveData::kNoMember;
    save.m_ChrDataId[11] = 40;
    save.m_ChrDataId[3] = 7;
    std::string log = Capture([&] { EXPECT_TRUE(m_battle->WaitPreLoadChrp()); }).log;
    EXPECT_NE(log.find("=> PreLoadChrp Started..."), std::string::npos) << log;
    EXPECT_NE(log.find("=> PreLoadChrp OK"), std::string::npos) << log;
    EXPECT_EQ(m_battle->m_nPreloadState, 1);
    const uint8_t ids[4] = {7, 40, 255, 255};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m_battle->m_abPreloadId[k], ids[k]) << "character 11 is mapped too; sorted";
    }
    log = Capture([&] { EXPECT_TRUE(m_battle->PreLoadChrp()); }).log;
    EXPECT_EQ(log.find("Started"), std::string::npos) << "only once";
}

} // namespace
