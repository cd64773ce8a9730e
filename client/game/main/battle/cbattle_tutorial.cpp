#include "game/main/battle/cbattle.h"

#include <iterator>

#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/tutorial_pages.h"
#include "game/main/battle/tutorial_pointer.h"
#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "game/scenario/script_sound.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kFlagTutorialsOff = 724;  // scenario flag
constexpr uint32_t kFlagTutorialOpen = 0x10; // the battle is frozen
constexpr int32_t kCueX = 240;
constexpr int32_t kCueY = 136;
constexpr int kPageTurnSound = 0;
constexpr uint16_t kSBreakPage = 0x20;
constexpr float kSBreakEffectStepMs = 33.3f;
constexpr int kSBreakMembers = 4; // party members 0-3 may S-Break
constexpr int kPendingSBreaks = 16;
constexpr int32_t kSBreakDone = 61; // the S-Break page's last sub-steps
constexpr int kReportBytes = 256;
constexpr const char* kHintPicture = "c_tuto20.itp";
constexpr int kTexBattle = 0;  // the battle's "battle.itp"
constexpr int kTexBattle1 = 2; // its "battle1.itp", the command ring's sheet
// Sub-steps a page may pass through in one logic step: far more than any
// page chains, so a table fault cannot hang the battle.
constexpr int kMaxChain = 16;

constexpr uint16_t kEmptySlot = 0x8000;
constexpr uint16_t kFlaggedMember = 0x2000;
constexpr uint16_t kPagesAlways = 0x80 | 0x100 | 0x200 | 0x400;
constexpr int16_t kTutorialCP = 98;
constexpr int kActingParty = 4;
// Kind 4's turn order: the party first, then the enemies in slots 8-13.
constexpr int32_t kPartyAT[kActingParty] = {0, 1, 2, 3};
constexpr int kFirstEnemy = 8;
constexpr int32_t kEnemyAT[] = {10, 11, 12, 13, 13, 13};

} // namespace

void CBattle::SetTutorialPages()
{
    uint16_t pages = kPagesAlways;
    switch (m_nTutorialKind) {
    case 2:
        pages |= 0x1 | 0x2 | 0x4;
        break;
    case 3:
        pages |= 0x8;
        break;
    case 4:
        for (int i = 0; i < kActingParty; ++i) {
            m_aChrWork[i].m_nAT = kPartyAT[i];
        }
        for (int i = 0; i < static_cast<int>(std::size(kEnemyAT)); ++i) {
            m_aChrWork[kFirstEnemy + i].m_nAT = kEnemyAT[i];
        }
        pages |= 0x10;
        break;
    case 5:
        for (int i = 0; i < kActingParty; ++i) {
            if (!(m_aChrWork[i].m_wFlags & kEmptySlot)) {
                AddCP(&m_aChrWork[i], kTutorialCP - m_aChrWork[i].m_Status.m_wCP);
            }
        }
        pages |= 0x20;
        break;
    default:
        break;
    }
    const uint16_t shown = m_pGlobal != nullptr ? m_pGlobal->m_SaveData.m_TutorialSteps : 0;
    if (!(shown & kTutorialFlaggedMember) && CountFlaggedPartyMembers(1) > 0) {
        pages |= kTutorialFlaggedMember;
    }
    m_wTutorialPages = pages;
}

int32_t CBattle::CountFlaggedPartyMembers(int32_t mode) const
{
    int32_t count = 0;
    for (int i = 0; i < kPartySlots; ++i) {
        const BtChrWork& actor = m_aChrWork[i];
        if ((actor.m_wFlags & kFlaggedMember) &&
            (mode != 1 || static_cast<int16_t>(actor.m_wFlags2) >= 0)) {
            ++count;
        }
    }
    return count;
}

bool CBattle::IsTutorialStep(uint16_t page) const
{
    if (m_pGlobal == nullptr || m_pGlobal->m_SaveData.TestFlag(kFlagTutorialsOff) != 0) {
        return false;
    }
    return (m_wTutorialPages & page) != 0 && (m_pGlobal->m_SaveData.m_TutorialSteps & page) == 0;
}

bool CBattle::IsTutorialBattle() const
{
    return m_nTutorialKind >= 2 && m_nTutorialKind <= 6;
}

void CBattle::OpenTutorial(uint16_t page, int32_t delay)
{
    m_wTutorialPage = page;
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_SaveData.m_TutorialSteps |= page;
    }
    m_dwFlags |= kFlagTutorialOpen;
    m_nTutorialStep = m_nStep;
    m_nTutorialSubStep = m_nSubStep;
    m_nStep = battle_turn::kStepTutorial;
    m_nSubStep = 0;
    m_nTutorialDelay = delay;
    ResetTutorialPointers();
}

void CBattle::CloseTutorial()
{
    m_dwFlags &= ~kFlagTutorialOpen;
    m_nStep = m_nTutorialStep;
    m_nSubStep = m_nTutorialSubStep;
    ReleaseTutorialPointers();
}

int32_t CBattle::WaitTutorialKey()
{
    using namespace battle_pad;
    const CPadState& pad = m_pGlobal->m_Pad;
    if (!Pressed(pad, kBtnDecide) && !Pressed(pad, kBtnClick) && !Pressed(pad, kBtnCancel) &&
        !Pressed(pad, kBtnRClick)) {
        return 1;
    }
    ScriptSound::Current().SoundEffectPlay(kPageTurnSound, 1, 0, 100, 0, 35, 0);
    m_pGlobal->CloseReport();
    return 0;
}

namespace {

enum class ElementResult { Done, Wait, Moved, Ended };

void ShowTutorialText(CGlobal& g, const TutorialText& text)
{
    char report[kReportBytes];
    FormatTutorialText(text, report, sizeof(report));
    g.ReportF("%s", report);
}

bool AnyPendingSBreak(const CBattle& battle)
{
    for (int n = 0; n < kPendingSBreaks; ++n) {
        if (battle.IsSBreakPending(n)) {
            return true;
        }
    }
    return false;
}

bool AnyMemberCanSBreak(const CBattle& battle)
{
    for (int n = 0; n < kSBreakMembers; ++n) {
        if (battle.CanSBreak(n)) {
            return true;
        }
    }
    return false;
}

bool NewAdvancePress(const CPadState& pad)
{
    using namespace battle_pad;
    return Pressed(pad, kBtnDecide) || Pressed(pad, kBtnClick) || Pressed(pad, kBtnCancel) ||
           Pressed(pad, kBtnRClick);
}

int32_t SheetTexture(const CBattle& battle, int16_t sheet)
{
    switch (sheet) {
    case kSheetRing:
        return battle.m_anTexSlot[kTexBattle1];
    case kSheetBattle:
        return battle.m_anTexSlot[kTexBattle];
    default:
        return battle.m_pGlobal->m_nTexIcon;
    }
}

// The S-Break page waits for the player's S-Break. It ends as one was
// performed when one is pending, and also when none of members 0-3 is able
// any more (knocked out or blocked since the page opened), which would
// otherwise leave the player no way out. Any other press shows the
// reminder and waits for its page to turn.
ElementResult WaitForSBreak(CBattle& battle, bool inputTaken)
{
    CGlobal& g = *battle.m_pGlobal;
    const bool pending = AnyPendingSBreak(battle);
    if (pending || !AnyMemberCanSBreak(battle)) {
        if (!pending) {
            DebugPrint("CBattle::RunTutorial: no party member can S-Break any more; the S-Break "
                       "page ends\n");
        }
        battle.m_HelpBar.Close();
        battle.m_nSubStep = kSBreakDone;
        battle.m_aHint[0].Close();
        battle.m_aHint[1].Close();
        return ElementResult::Moved;
    }
    if (inputTaken || !NewAdvancePress(g.m_Pad)) {
        return ElementResult::Wait;
    }
    g.CloseReport();
    battle.m_HelpBar.Close();
    battle.m_SBreakMenu.RequestClose();
    ShowTutorialText(g, kTutorialSBreakReminder);
    g.AddReportButton(g.m_nTexIcon, 12, 16, 16, 16, 0.3125f, 0.625f, 0.375f, 0.6875f);
    g.AddReportButton(g.m_nTexIcon, 46, 16, 16, 16, 0.6875f, 0.625f, 0.75f, 0.6875f);
    return ElementResult::Done;
}

// One element of the page; `inputTaken` is set once a press has turned a
// page in this logic step, so the same press never turns the next one.
ElementResult RunElement(CBattle& battle, const TutorialElement& e, bool* inputTaken)
{
    CGlobal& g = *battle.m_pGlobal;
    const int16_t* a = e.args;
    switch (e.op) {
    case TutorialOp::Cue:
        TutorialPointerCue(kCueX, kCueY);
        break;
    case TutorialOp::PointerWait:
        return IsTutorialPointerBusy() ? ElementResult::Wait : ElementResult::Done;
    case TutorialOp::RingWait:
        return (battle.m_MainMenu.GetFlags() & CBattleMenu::kClosing) != 0 ? ElementResult::Wait
                                                                           : ElementResult::Done;
    case TutorialOp::Show:
        ShowTutorialText(g, *e.text);
        break;
    case TutorialOp::Icon:
        g.AddReportButton(SheetTexture(battle, a[0]), a[1], a[2], a[3], a[4], e.uv[0], e.uv[1],
                          e.uv[2], e.uv[3]);
        break;
    case TutorialOp::Hint:
        battle.m_aHint[a[0] - 1].Open(kHintPicture, a[1], a[2], 0, 0, a[3], a[4], a[5]);
        break;
    case TutorialOp::CloseHint:
        battle.m_aHint[a[0] - 1].Close();
        break;
    case TutorialOp::Key:
        if (*inputTaken || battle.WaitTutorialKey() != 0) {
            return ElementResult::Wait;
        }
        *inputTaken = true;
        break;
    case TutorialOp::Closed:
        return g.IsReportOpen() != 0 ? ElementResult::Wait : ElementResult::Done;
    case TutorialOp::HelpBar:
        battle.m_HelpBar.Open(a[0]);
        break;
    case TutorialOp::CloseHelpBar:
        battle.m_HelpBar.Close();
        break;
    case TutorialOp::BlockSBreak:
        battle.m_SBreakMenu.RequestClose();
        break;
    case TutorialOp::AllowSBreak:
        battle.m_SBreakMenu.ClearCloseRequest();
        break;
    case TutorialOp::SBreakWait: {
        const ElementResult result = WaitForSBreak(battle, *inputTaken);
        *inputTaken = *inputTaken || result == ElementResult::Done;
        return result;
    }
    case TutorialOp::Next:
        battle.m_nSubStep = a[0];
        return ElementResult::Moved;
    case TutorialOp::End:
        battle.CloseTutorial();
        return ElementResult::Ended;
    }
    return ElementResult::Done;
}

} // namespace

void CBattle::RunTutorial()
{
    if (m_nTutorialDelay > 1) {
        m_dwFlags &= ~kFlagTutorialOpen;
        --m_nTutorialDelay;
    } else if (m_nTutorialDelay == 1) {
        m_dwFlags |= kFlagTutorialOpen;
        m_nTutorialDelay = 0;
    }
    if (m_pGlobal == nullptr) {
        return;
    }
    const TutorialPage* page = FindTutorialPage(m_wTutorialPage);
    if (page == nullptr) {
        OutputDebugWindowAl("Unknown TUTORIAL %d\n", m_wTutorialPage);
        CloseTutorial();
        return;
    }
    if (m_wTutorialPage == kSBreakPage) {
        m_pGlobal->m_EffectMngr.Calc(kSBreakEffectStepMs, 0);
    }
    bool inputTaken = false;
    for (int chain = 0; chain < kMaxChain; ++chain) {
        const int32_t subStep = m_nSubStep;
        size_t i = 0;
        while (i < page->count && page->elements[i].subStep != subStep) {
            ++i;
        }
        ElementResult result = ElementResult::Done;
        for (; i < page->count && page->elements[i].subStep == subStep; ++i) {
            result = RunElement(*this, page->elements[i], &inputTaken);
            if (result != ElementResult::Done) {
                break;
            }
        }
        if (result != ElementResult::Moved) {
            return;
        }
    }
}
