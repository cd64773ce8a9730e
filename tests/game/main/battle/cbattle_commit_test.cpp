#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "platform/cwindow.h"
#include "support/battle_script_asm.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

using namespace battle_turn;

namespace {

// Party member 0 (character 50) at the list step with its arts or crafts
// list open: own record 1000 "Spark" as art entry 0, own record 1001
// "Slash" as craft entry 0 (CP 100 pays for it), and an action script
// whose functions 0-7 all exist. Characters 1 and 2, the partners of combination craft 333, stand
// in slots 4 and 2.
class Commit : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        m_savedHost = CWindow::MainWindow().m_hWnd;
        CWindow::MainWindow().m_hWnd = m_host;
        m_g->m_Window.m_scaleX = 1.0f;
        m_g->m_Window.m_scaleY = 1.0f;
        m_g->m_Window.m_bandTop = 0;
        m_g->m_pBattle = m_battle;
        m_battle->m_pEffectMngr = &m_g->m_EffectMngr;
        for (int n = 0; n < CBattle::kGauges; ++n) {
            Actor(n)->m_wChrNo = static_cast<uint16_t>(50 + n);
        }
        Actor(4)->m_wChrNo = 1;
        Actor(2)->m_wChrNo = 2;
        SetId(Actor(0)->m_aArtsAi[0], Own(0, 10, "Spark"));
        SetId(Actor(0)->m_aCraftAi[0], Own(1, 20, "Slash"));
        Script(-1);
        Actor(0)->m_Status.m_wCP = 100;
        m_battle->m_nCurrentActor = 0;
    }
    void TearDown() override
    {
        m_battle->m_MagMenu.Destroy();
        m_g->m_pBattle = nullptr;
        CWindow::MainWindow().m_hWnd = m_savedHost;
        BattleHudTest::TearDown();
    }
    uint16_t Own(int n, uint16_t cost, const char* name)
    {
        MagicData record{};
        record.epCost = cost;
        std::memcpy(&Actor(0)->m_aMagic[n], &record, sizeof(record));
        std::strcpy(Actor(0)->m_aaszMagicText[n] + CBattle::kOwnHelpBytes, name);
        return static_cast<uint16_t>(1000 + n);
    }
    static void SetId(BtAiEntry& entry, uint16_t id)
    {
        entry.m_ab[6] = static_cast<uint8_t>(id);
        entry.m_ab[7] = static_cast<uint8_t>(id >> 8);
    }
    // Actor 0's script record with functions 0-7, but `absent` (-1 none).
    void Script(int absent)
    {
        std::vector<std::string> functions(8, "cas_end");
        if (absent >= 0) {
            functions[static_cast<size_t>(absent)] = kAbsentFunction;
        }
        const BattleScriptCode code = BuildBattleScript(functions);
        BtScriptRecord& record = m_battle->m_aScript[0];
        std::memset(record.m_abyData, 0, sizeof(record.m_abyData));
        std::memcpy(record.m_abyData, code.bytes.data(), code.bytes.size());
        record.m_dwLength = static_cast<uint32_t>(code.bytes.size());
    }
    // The ring's command `command` taken, its list open at the list step.
    void OpenList(int16_t command, int32_t kind)
    {
        m_battle->m_MainMenu.m_nResult = command;
        ASSERT_TRUE(m_battle->m_MagMenu.OpenList(kind, 0));
        CWindowWork& w = *m_battle->m_MagMenu.m_;
        w.m_wFlags = static_cast<uint16_t>((w.m_wFlags | kWorkOpen) & ~kWorkFadingIn);
        w.m_nCursor = 0;
        m_battle->m_nStep = kStepList;
        m_battle->m_nSubStep = 0;
    }
    // Decide on the list's line under the cursor.
    std::string Decide()
    {
        m_g->m_Pad.m_dwMenuWord = kMenuDecide;
        const std::string log = Capture([&] { m_battle->CommitCommand(); }).log;
        m_g->m_Pad.m_dwMenuWord = 0;
        return log;
    }
    std::vector<int> Members() const
    {
        std::vector<int> members;
        for (int i = 0; i < m_battle->m_wChainMembers; ++i) {
            members.push_back(m_battle->GetChainMember(i)->m_wNo);
        }
        return members;
    }

private:
    HostWindow* m_savedHost = nullptr;
};

TEST_F(Commit, AChosenLineIsCheckedAgainstItsTableAndTheActorsScript)
{
    struct Case {
        const char* name;
        int16_t command;
        int32_t list;
        int listIndex;      // the line's entry index, -1 as built
        int absent;         // the function actor 0's script leaves out, -1 none
        int32_t step;       // the step after Decide
        const char* logged; // a piece of the refusal's log line
    };
    const Case cases[] = {
        {"an art", CBattleMainMenu::kArts, CBattleMagMenu::kArts, -1, -1, kStepSelection, ""},
        {"a craft", CBattleMainMenu::kCraft, CBattleMagMenu::kCrafts, -1, -1, kStepSelection, ""},
        {"an art line naming entry 80 of 80", CBattleMainMenu::kArts, CBattleMagMenu::kArts, 80, -1,
         kStepCommand, "names list entry 80 of 80"},
        {"a craft line naming entry 10 of 10", CBattleMainMenu::kCraft, CBattleMagMenu::kCrafts, 10,
         -1, kStepCommand, "names list entry 10 of 10"},
        {"an art whose function 7 the script lacks", CBattleMainMenu::kArts, CBattleMagMenu::kArts,
         -1, 7, kStepCommand, "runs function 7 its script does not have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.absent);
        OpenList(c.command, c.list);
        if (c.listIndex >= 0) {
            m_battle->m_MagMenu.m_abListIndex[0] = static_cast<uint8_t>(c.listIndex);
        }
        const std::string log = Decide();
        EXPECT_EQ(m_battle->m_nStep, c.step) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        if (c.step == kStepCommand) {
            EXPECT_EQ(Actor(0)->m_wActId, 0) << "the command is cancelled";
        } else {
            EXPECT_EQ(Actor(0)->m_wActId, c.list == CBattleMagMenu::kArts ? 1000 : 1001);
        }
        m_battle->m_MagMenu.Destroy();
    }
}

TEST_F(Commit, AGreyedCraftIsRefusedWithItsSoundAndTheCursorStaysOnIt)
{
    // Slash costs 20 CP; with 6 its line is greyed.
    RecordingScriptSound sound;
    Actor(0)->m_Status.m_wCP = 6;
    OpenList(CBattleMainMenu::kCraft, CBattleMagMenu::kCrafts);
    ASSERT_TRUE(m_battle->m_MagMenu.IsItemDisabled(0));
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press == 0 ? "first press" : "second press");
        sound.m_calls.clear();
        const std::string log = Decide();
        EXPECT_EQ(m_battle->m_nStep, kStepList) << log;
        ASSERT_NE(m_battle->m_MagMenu.m_, nullptr) << "the list stays open";
        EXPECT_EQ(m_battle->m_MagMenu.m_->m_nCursor, 0) << "the highlight stays on Slash";
        EXPECT_EQ(m_battle->m_MagMenu.GetCursorIndex(), 0);
        ASSERT_EQ(sound.m_calls.size(), 1u) << log;
        EXPECT_EQ(sound.m_calls[0].rfind("SoundEffectPlay 3 ", 0), 0u) << sound.m_calls[0];
        EXPECT_EQ(Actor(0)->m_wActId, 0) << "nothing is chosen";
    }
    // Without a press the list waits: no sound, the cursor where it was.
    sound.m_calls.clear();
    Capture([&] { m_battle->CommitCommand(); });
    EXPECT_EQ(m_battle->m_nStep, kStepList);
    EXPECT_TRUE(sound.m_calls.empty());
    EXPECT_EQ(m_battle->m_MagMenu.m_->m_nCursor, 0);
}

TEST_F(Commit, AChainCraftKeepsThePartnersChosenAtTheList)
{
    OpenList(CBattleMainMenu::kCraft, CBattleMagMenu::kCrafts);
    m_battle->m_MagMenu.m_->m_pdwValues[0] = 333;
    const std::string log = Decide();
    ASSERT_EQ(m_battle->m_nStep, kStepSelection) << log;
    EXPECT_EQ(Actor(0)->m_wActKind, 10);
    EXPECT_EQ(Members(), (std::vector<int>{4, 2}));
    // The selection step hands over to the target step with the partners
    // kept.
    Capture([&] { m_battle->BeginSelection(); });
    EXPECT_EQ(m_battle->m_nStep, kStepTarget);
    EXPECT_EQ(Members(), (std::vector<int>{4, 2}));
}

} // namespace
