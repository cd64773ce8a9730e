// The game-over screen: darkening, the message of the defeat, the banner
// and the menu of what to do next. The battle's finish reads the answer.
#include "game/main/battle/game_over.h"

#include <algorithm>

#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/creportwindow.h"
#include "game/scenario/script_sound.h"
#include "system/cpu.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

using namespace battle_pad;

constexpr int kGameOverMusic = 5;
constexpr int kInterfaceTextures = 4; // "battle.itp", "battle2.itp", "battle1.itp", "tile.itp"
constexpr int32_t kMenuY = 150;
constexpr float kDarkAlpha = 160.0f;
constexpr uint32_t kBannerColour = 0xFF4040;
constexpr int kBannerX = 136;
constexpr int kBannerY = 72;
constexpr int kBarHeight = 20;
constexpr uint8_t kDifficultyNormal = 0;
constexpr uint8_t kDifficultyEasy = 3;

// Puts level * max into the top byte of a colour: level 0.5 with max 160 gives 80, or 0x50000000
// over black. The clamp keeps levels outside 0 to 1 from spoiling the byte, and `rgb` must have
// its own top byte clear because the two are joined by OR.
uint32_t WithAlpha(uint32_t rgb, float level, float max)
{
    const float a = std::clamp(level * max, 0.0f, max);
    return static_cast<uint32_t>(a) << 24 | rgb;
}

} // namespace

void GameOver::Init()
{
    m_wFlags = 0;
    m_byState = kStateMessage;
    m_fDarkenTimer = 0.0f;
    m_fDarkness = 0.0f;
    m_nMessageShown = 0;
    m_fBannerTimer = 0.0f;
    m_fBannerLevel = 0.0f;
    m_nResult = -1;
    m_nFadingOut = 0;
}

void GameOver::Open(int32_t kind, int32_t menuWanted, int32_t proceedAllowed)
{
    CGlobal& g = *m_Battle.m_pGlobal;
    // Assigned rather than added, so the menu and proceed flags of an earlier opening do not carry
    // over.
    m_wFlags = kOpen | kDarkening;
    if (menuWanted != 0) {
        m_wFlags |= kMenuWanted;
    }
    if (proceedAllowed != 0) {
        m_wFlags |= kProceedAllowed;
    }
    // The messages are drawn as the game's code page reads them:
    // "\x81\x63" is its ellipsis.
    const char* message = nullptr;
    if (kind == kKindDestroyed) {
        message = "#5CThe party was destroyed\x81\x63";
    } else if (kind == kKindEscaped) {
        message = "#5CEscaped from the enemy\x81\x63";
    } else if (kind == kKindNoMessage) {
        // Without a message to confirm, the first Update passes straight through the message
        // state.
        m_nMessageShown = 0;
    }
    if (message != nullptr) {
        m_Battle.m_PopupWindow.OpenPopup(message, -1, -1, 0);
        m_Battle.m_PopupWindow.SetKind(CReportWindow::kKindConfirm);
        m_nMessageShown = 1;
    }
    ScriptSound::Current().PlayBgm(kGameOverMusic, 0, 0, 0);
    // The battle's interface sheets go to make room for the field's sounds.
    for (int i = 0; i < kInterfaceTextures; ++i) {
        g.ReleaseTexSlot(&m_Battle.m_anTexSlot[i]);
    }
    g.ReleaseTexSlot(&m_Battle.m_nTexNumbers);
    g.m_PreLoader.ResetBattleList();
    char* list = nullptr;
    int count = 0;
    g.m_Script.LoadMapSE(&list, &count);
    // The list starts as null, so when none is handed back nothing is sent or freed. Otherwise it
    // belongs to this function, which frees it once the names have been sent.
    if (list != nullptr) {
        g.m_Script.SendSoundNames(list, count);
        CPU::Del(list);
    }
    m_fDarkenTimer = kDarkenMs;
    m_fDarkness = 0.0f;
    m_byState = kStateMessage;
    DebugPrint("GameOver::Open\n");
}

bool GameOver::AdvancePressed() const
{
    const CPadState& pad = m_Battle.m_pGlobal->m_Pad;
    return Pressed(pad, kBtnCancel) || Pressed(pad, kBtnDecide) || Pressed(pad, kBtnClick) ||
           Pressed(pad, kBtnRClick);
}

// Offers Retry and the title in each case, with at most one line between them: Proceed when it is
// allowed, else the lower difficulty when the current one is 0 or 3. That makes two or three
// lines, which kMenuLines has to cover.
void GameOver::SetupMenu()
{
    const CGlobal& g = *m_Battle.m_pGlobal;
    const bool proceed = (m_wFlags & kProceedAllowed) != 0;
    const uint8_t difficulty = g.GetDifficulty();
    const bool lower =
        !proceed && (difficulty == kDifficultyNormal || difficulty == kDifficultyEasy);
    const int lines = 2 + (proceed || lower ? 1 : 0);
    CYr6Menu& menu = m_Battle.m_YesNo;
    // The value and enable arrays are members, so they outlast this call and stay valid while the
    // menu is up.
    if (!menu.Setup(kMenuLines, kMenuStride, lines, nullptr, m_adwValue, m_abEnable)) {
        DebugPrint("GameOver: the menu has no line buffer; no choice is offered\n");
        return;
    }
    menu.AddItem("Retry", kChoiceRetry, 1);
    if (proceed) {
        menu.AddItem("Proceed", kChoiceProceed, 1);
    } else if (lower) {
        // The line stays in the menu when it is disabled, so the line count does not depend on the
        // counter: 17 leaves it selectable, 18 does not.
        menu.AddItem("Lower Difficulty and Retry", kChoiceLowerRetry,
                     m_Battle.m_nDifficultyRev < kEasingLimit ? 1 : 0);
    }
    menu.AddItem("Return to Title Screen", kChoiceTitle, 1);
    menu.AutoSize(-1, kMenuY, -1, -1, 0, 0);
}

// Moves the screen on by `step` milliseconds. The states are tested one after another without
// else, so a single call can go from the message through the set-up to the menu and start the
// banner as well.
void GameOver::Update(float step)
{
    if ((m_wFlags & kOpen) == 0) {
        return;
    }
    if ((m_wFlags & kDarkening) != 0) {
        m_fDarkenTimer -= step;
        if (m_fDarkenTimer <= 0.0f) {
            m_fDarkness = 1.0f;
            m_wFlags &= static_cast<uint16_t>(~kDarkening);
        } else {
            // Rises from 0 to 1 as the timer runs down: after 750 of the 3000 ms the timer is 2250
            // and the darkness 1 - 0.75 = 0.25.
            m_fDarkness = 1.0f - m_fDarkenTimer / kDarkenMs;
        }
    }
    if (m_byState == kStateMessage) {
        if (m_nMessageShown != 0) {
            // Waiting here holds back the banner and the menu, while the darkening above goes on.
            if (!AdvancePressed()) {
                return;
            }
            m_Battle.m_PopupWindow.Close();
        }
        m_fBannerTimer = kBannerInMs;
        m_fBannerLevel = 0.0f;
        m_byState = kStateSetupMenu;
    }
    if (m_byState == kStateSetupMenu) {
        if ((m_wFlags & kMenuWanted) != 0) {
            SetupMenu();
            // Leaving the set-up state at once keeps the menu from being built again on the next
            // frame.
            m_byState = kStateMenu;
        } else {
            m_byState = kStateNoMenu;
        }
    }
    if (m_nFadingOut != 0) {
        // The timer stops at 0, so the level settles at 0 here and at 1 in the branch below.
        // Fading out, 200 ms left gives 200 / 800 = 0.25; fading in, 300 ms left gives 1 - 300 /
        // 400 = 0.25.
        m_fBannerTimer = std::max(m_fBannerTimer - step, 0.0f);
        m_fBannerLevel = m_fBannerTimer / kBannerOutMs;
    } else {
        m_fBannerTimer = std::max(m_fBannerTimer - step, 0.0f);
        m_fBannerLevel = 1.0f - m_fBannerTimer / kBannerInMs;
    }
}

// Asks the menu for input only in kStateMenu, so a menu that has not been set up is not read, and
// a screen opened without one keeps answering -1.
int32_t GameOver::GetResult()
{
    if (m_byState != kStateMenu) {
        return -1;
    }
    m_nResult = m_Battle.m_YesNo.InputValue();
    return m_nResult;
}

void GameOver::Draw()
{
    if ((m_wFlags & kOpen) == 0) {
        return;
    }
    CGlobal& g = *m_Battle.m_pGlobal;
    // The scene layer state is on for the dark rectangle alone and goes back to 0 before the
    // banner and the bars are drawn.
    g.m_Window.SetGuState(kGuSceneLayer, 1, 0);
    CYr6Calc::FillRect2D(WithAlpha(0, m_fDarkness, kDarkAlpha), 0, 0, CWindow::kVirtualWidth,
                         CWindow::kVirtualHeight, 0.0f);
    g.m_Window.SetGuState(kGuSceneLayer, 0, 0);
    const uint32_t banner = WithAlpha(kBannerColour, m_fBannerLevel, 255.0f);
    g.DrawLargeText(kBannerX, kBannerY, 1.0f, "GAME OVER", nullptr, banner);
    const uint32_t bars = WithAlpha(0, m_fBannerLevel, 255.0f);
    CYr6Calc::FillRect2D(bars, 0, 0, CWindow::kVirtualWidth, kBarHeight, 0.0f);
    CYr6Calc::FillRect2D(bars, 0, CWindow::kVirtualHeight - kBarHeight, CWindow::kVirtualWidth,
                         kBarHeight, 0.0f);
}

// Restarts the banner's timer for the other formula in Update, which begins near full: a first
// step of 16 ms gives 784 / 800 = 0.98.
void GameOver::StartFadeOut()
{
    m_nFadingOut = 1;
    m_fBannerTimer = kBannerOutMs;
}

void GameOver::CloseWindows()
{
    m_Battle.m_PopupWindow.Close();
    m_Battle.m_YesNo.Close();
}

void GameOver::DestroyWindows()
{
    m_Battle.m_PopupWindow.Destroy();
    m_Battle.m_YesNo.Destroy();
}
