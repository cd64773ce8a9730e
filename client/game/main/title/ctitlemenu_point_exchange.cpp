// The extra mode's point exchange: the player spends the points of unlocked
// records on extras, the mascot commenting on each row and purchase.
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/extra/cpointchangemenu.h"
#include "game/main/title/cextrarun.h"
#include "game/main/title/ctitlemenu.h"
#include "game/main/title/extra_speech.h"
#include "game/main/title/title_services.h"

namespace {

constexpr int kSection = 1;
constexpr int kCursorSlot = 1;
constexpr int kVisibleLines = 9;
constexpr int kLineBytes = 32;
constexpr int kBuySound = 20;
constexpr int kBackSound = 2;
constexpr int kQuestionDrop = 52;
constexpr float kCongratulationMs = 2500.0f;

// After a purchase: the congratulation when everything is bought, else the
// mascot's short thanks, which the list's next help line does not replace.
void CommentPurchase(CGlobal& g)
{
    CExtraState& mascot = g.m_ExtraState;
    if (g.m_dwExtraBought == CPointChangeMenu::kAllBought) {
        mascot.ShowBigMascot(g);
        SayLine(g, "All features unlocked!!\nCongratulations! %c", 3, 0, 2025);
        WaitOrKey(g, kCongratulationMs);
        mascot.CloseSpeech(g);
        mascot.HideBigMascot(g);
        return;
    }
    SayLine(g, "I've unlocked it! %c", -2, 2, 2014);
    mascot.m_bSkipSay = 1;
}

} // namespace

void CTitleMenu::RunPointExchange(stExtraRun& run)
{
    CGlobal& g = *g_pGlobal;
    CExtraState& mascot = g.m_ExtraState;
    run.m_Menu.Close();
    run.m_Title.SetSection(kSection);
    SayLine(g, "Unlock benefits? %c", -2, 0, 2013);
    g.RunModalWait(0, 0, 500.0f, nullptr);
    mascot.CloseSpeech(g);

    CRecordPointWnd points;
    points.SetWindow(266, 213, 64, 20, 1, 2, 0);
    points.SetHelpMode(1);
    points.Open(0);
    g.AddWindow(&points, 0, 0);

    uint32_t values[CPointChangeMenu::kExtras] = {};
    uint8_t enables[CPointChangeMenu::kExtras] = {};
    CPointChangeMenu list;
    if (list.Setup(CPointChangeMenu::kExtras, kLineBytes, kVisibleLines, nullptr, values,
                   enables)) {
        list.m_->m_Notify = {&CGlobal::NotifyHelp<&CGlobal::DrawExtraUnlockHelp>, &g};
        list.Setup(g);
        list.AutoSize(8, 71, 262, 0, 0, 0);
        list.SetCursorState(static_cast<uint32_t>(mascot.m_anCursor[kCursorSlot]));
        for (;;) {
            list.Open(1);
            const int r = g.RunMenuModal(&list, 1, 0, 0, 0, 0, 0);
            mascot.m_anCursor[kCursorSlot] = static_cast<int32_t>(list.GetCursorState());
            if (r == CYr6Menu::kCancel || g.m_Window.m_quit != 0) {
                break;
            }
            if (r < 0 || r >= CPointChangeMenu::kExtras) {
                continue;
            }
            SayLine(g, "Is this ok? %c", 2, 2, 2015);
            list.SetWorkFlags(kWorkDimmed);
            char question[96];
            std::snprintf(question, sizeof question, "#5C Unlock this benefit?\n(spend %d pts)",
                          static_cast<int>(CGlobal::GetExtraCost(r)));
            const bool bought = g.ConfirmYesNo(1, question, nullptr, 0, 0, kQuestionDrop) == 1;
            if (bought) {
                TitleSound(g, kBuySound);
                g.m_dwExtraBought |= CPointChangeMenu::ExtraBit(r);
                list.Setup(g);
            }
            list.ClearWorkFlags(kWorkDimmed);
            if (bought) {
                CommentPurchase(g);
            }
        }
    }
    TitleSound(g, kBackSound);
    mascot.SetMascotPose(g, -5);
    // The list and the points window live on this stack: they fade out
    // here and leave the window list before it unwinds.
    list.Close();
    points.Close();
    if ((list.GetWorkFlags() & kWorkClosing) != 0 && g.m_Window.m_quit == 0) {
        g.RunWindowModal(&list, 0, 0, 0);
    }
    list.Destroy();
    points.Destroy();
    g.m_InfoWindow.SetText("");
}
