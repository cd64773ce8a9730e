#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/cwindowwork.h"
#include "game/play_through_fixture.h"
#include "support/sample_at_bar.h"
#include "support/sample_scene.h"

namespace {

constexpr uint16_t kAtBarPage = 0x1;
constexpr uint16_t kAttackPage = 0x2;
constexpr uint16_t kAtBonusPage = 0x4;
// The AT-bonus page's sub-steps that wait for a press: its first text,
// then its second with the icons.
constexpr int32_t kBonusTextWait = 11;
constexpr int32_t kBonusIconsWait = 21;
// The attack page's sub-step that waits on its out-of-range text.
constexpr int32_t kOutOfRangeWait = 31;
constexpr int kVyriteUpKind = 7; // the second icon the page shows
// Battle phases: the turns, the results.
constexpr int32_t kPhaseTurns = 4;
constexpr int32_t kPhaseResults = 6;
// Frames the player looks at the target before deciding, and reads a
// page's text before turning it.
constexpr int kLookFrames = 20;
constexpr int kReadFrames = 30;

// The tutorial monster up the left, past the villager, met from a new game
// at the keyboard: every page its battle shows is turned with Decide while
// each member attacks. The AT bar's page, the attack's and the AT bonuses'
// come up; the bonus page's texts name the bonus and show its icons; the
// attack page shows the out-of-reach mark; and the first attack, on the
// slime across the field, turns into a move toward it.
TEST_F(GlPlayThrough, TheTutorialBattlesPagesExplainTheAtBarTheAttackAndTheAtBonuses)
{
    using namespace battle_turn;
    using sample_scene::kTutorialMonsterX;
    using sample_scene::kTutorialMonsterY;
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    // Up clear of the first monster, left behind the villager, then up.
    ASSERT_TRUE(play.WalkIntoBattle({{sample_scene::kStartX, 4.0f},
                                     {kTutorialMonsterX, 4.0f},
                                     {kTutorialMonsterX, kTutorialMonsterY}}))
        << play.m_failure << LogTail();
    ASSERT_EQ(m_g->m_pBattle->m_nTutorialKind, sample_scene::kTutorialKind);

    uint16_t pages = 0;
    std::string bonusText;
    uint8_t bonusAtHead = 0;
    bool bonusHint = false;
    std::vector<uint16_t> bonusIcons;
    int32_t reportBox[4] = {};
    std::vector<uint16_t> markPage;
    int32_t markBox[4] = {};
    bool outOfReach = false;
    // The report window's rectangle on the screen.
    const auto Box = [&](int32_t* box) {
        const CWindowWork& w = *m_g->m_ReportWindow.m_;
        box[0] = w.m_nX;
        box[1] = w.m_nY;
        box[2] = w.m_nX + w.m_nOuterWidth;
        box[3] = w.m_nY + w.m_nOuterHeight;
    };
    std::string trace;
    std::string last;
    int targetFrames = 0;
    int32_t pageAt = -1;
    int still = 0;
    play.m_onBattleFrame = [&] {
        CBattle& battle = *m_g->m_pBattle;
        const std::string now =
            std::to_string(battle.m_nTopPhase) + "/" + std::to_string(battle.m_nStep) + "/" +
            std::to_string(battle.m_nSubStep) + "/" + std::to_string(battle.m_wTutorialPage) + "/" +
            std::to_string(battle.m_nCurrentActor) + " ";
        if (now != last && trace.size() < 6000) {
            trace += now;
            last = now;
        }
        const bool reportOpen = (m_g->m_ReportWindow.GetWorkFlags() & kWorkOpen) != 0;
        if (battle.m_nStep == kStepTutorial) {
            pages |= battle.m_wTutorialPage;
            if (battle.m_wTutorialPage == kAttackPage && battle.m_nSubStep == kOutOfRangeWait &&
                reportOpen && markPage.empty()) {
                Box(markBox);
                markPage = CaptureAs("play_tutorial_out_of_range_page.png");
            }
            if (battle.m_wTutorialPage != kAtBonusPage) {
                return;
            }
            const CMessageWork* report = m_g->m_ReportWindow.GetWork();
            if (battle.m_nSubStep == kBonusTextWait && bonusText.empty() && report != nullptr) {
                bonusText = report->m_szText;
                bonusAtHead = battle.m_AtBonus.GetActiveBonus();
                bonusHint = m_g->IsWindowListed(&battle.m_aHint[0]) != 0;
            } else if (battle.m_nSubStep == kBonusIconsWait && bonusIcons.empty() && reportOpen) {
                Box(reportBox);
                bonusIcons = CaptureAs("play_tutorial_bonus_icons.png");
            }
            return;
        }
        if (battle.m_nStep != kStepTarget || battle.m_anTarget[0] < 8 ||
            targetFrames != kLookFrames || outOfReach) {
            return;
        }
        // An attack on the slime out of reach turns into a move toward it,
        // the cell cursor on its destination.
        const BtChrWork& actor = battle.m_aChrWork[battle.m_nCurrentActor];
        if (actor.m_wActKind == battle_act::kActMove && battle.m_anCursorCell[0] >= 0) {
            outOfReach = true;
            CaptureAs("play_tutorial_out_of_reach.png");
        }
    };
    // A player's keys: Decide turns each page; on the ring the cursor goes
    // to Attack and Decide takes it; at the target the player looks a
    // moment (the attack's page opens once the ring has slid out) and
    // decides; Decide through the results.
    play.m_battleKeyFor = [&]() -> int {
        const CBattle& battle = *m_g->m_pBattle;
        const int32_t actor = battle.m_nCurrentActor;
        if (battle.m_nStep != kStepTarget) {
            targetFrames = 0;
        }
        if (battle.m_nStep == kStepTutorial) {
            // Each of a page's texts is read a moment before Decide.
            const int32_t at = battle.m_wTutorialPage << 8 | battle.m_nSubStep;
            still = at == pageAt ? still + 1 : 0;
            pageAt = at;
            return still >= kReadFrames ? play.DecideKey() : 0;
        }
        if (battle.m_nTopPhase == kPhaseResults) {
            return play.DecideKey();
        }
        if (battle.m_nTopPhase != kPhaseTurns || actor < 0 || actor >= 4) {
            return 0;
        }
        switch (battle.m_nStep) {
        case kStepCommand:
            return battle.m_MainMenu.GetCursor() == CBattleMainMenu::kAttack ? play.DecideKey()
                                                                             : play.Way(0);
        case kStepSelection:
            return play.DecideKey();
        case kStepTarget:
            return ++targetFrames > kLookFrames ? play.DecideKey() : 0;
        default:
            return 0;
        }
    };
    ASSERT_TRUE(play.WinBattle(nullptr)) << play.m_failure << trace;

    EXPECT_EQ(pages & (kAtBarPage | kAttackPage | kAtBonusPage),
              kAtBarPage | kAttackPage | kAtBonusPage)
        << "pages shown: " << pages;
    EXPECT_NE(bonusText.find("AT BONUS (Action Time Bonus):"), std::string::npos) << bonusText;
    EXPECT_NE(bonusText.find("An icon indicating the turn action bonus."), std::string::npos);
    EXPECT_NE(bonusAtHead, 0) << "the page came with a bonus at the bar's head";
    EXPECT_TRUE(bonusHint) << "the bonus column framed";
    ASSERT_FALSE(bonusIcons.empty());
    // The page's two icons in the report: the HP recovery's and the Vyrite
    // bonus's, whose kind the slime's bonuses never draw.
    for (const int kind : {1, kVyriteUpKind}) {
        EXPECT_GT(CountNear(bonusIcons, reportBox[0], reportBox[1], reportBox[2], reportBox[3],
                            sample_at_bar::BonusRgb(kind), 2),
                  60)
            << "bonus kind " << kind << "'s icon in the report";
    }
    // Each icon is followed by its word's colon, and no colon is left
    // between the first word and the second icon: light letter pixels on
    // the icons' line just right of the Vyrite icon, none between "Heal,"
    // and it.
    const auto letters = [&](int32_t x0, int32_t x1) {
        return gl_capture::PixelsWhere(2 * (reportBox[0] + x0), 2 * (reportBox[1] + 16),
                                       2 * (reportBox[0] + x1), 2 * (reportBox[1] + 32),
                                       [&](size_t at) {
                                           const uint16_t p = bonusIcons[at];
                                           return (p >> 11) > 21 && (p >> 5 & 0x3F) > 43 &&
                                                  (p & 0x1F) > 21;
                                       })
            .count;
    };
    EXPECT_GT(letters(36, 42), 0) << "the colon after the HP recovery's icon";
    EXPECT_EQ(letters(98, 120), 0) << "nothing between \"Heal,\" and the Vyrite icon";
    EXPECT_GT(letters(134, 141), 0) << "the colon after the Vyrite icon";
    // The attack page's last text shows the mark a target out of reach
    // shows: the crimson no-entry sign, not a pointer.
    ASSERT_FALSE(markPage.empty());
    EXPECT_GT(CountNear(markPage, markBox[0], markBox[1], markBox[2], markBox[3],
                        sample_at_bar::kOutOfRangeRgb, 2),
              300)
        << "the out-of-reach mark beside its words";
    EXPECT_TRUE(outOfReach) << "the first attack on the slime out of reach became a move";
    EXPECT_EQ(m_g->m_SaveData.m_TutorialSteps & (kAtBarPage | kAttackPage | kAtBonusPage),
              kAtBarPage | kAttackPage | kAtBonusPage);
}

} // namespace
