// The yes/no prompt: a question in the report window and a two-line menu
// under it, run modally.
#include "game/main/cglobal.h"
#include "game/main/menu/cyr6selectmenu.h"

namespace {

constexpr int32_t kQuestionTop = 60;
constexpr int32_t kMenuX = 198; // 206 - 16 / 2
constexpr int32_t kMenuY = 103; // 136 - 66 / 2
constexpr int16_t kLines = 2;
constexpr uint16_t kLineBytes = 16;
constexpr int32_t kColumns = 8;

} // namespace

int CGlobal::ConfirmYesNo(int cancelAllowed, const char* text, WindowBackdrop backdrop,
                          int soundMask, int buttonKind, int yOffset)
{
    m_ReportWindow.Open(text, -1, kQuestionTop, 0);
    // Stays -1 when the report window has no work block; RunYesNoMenu then falls back to kMenuY.
    int32_t menuY = -1;
    if (m_ReportWindow.m_ != nullptr) {
        CWindowWork& w = *m_ReportWindow.m_;
        w.m_pfnBackdrop = backdrop;
        m_ReportWindow.SetKind(buttonKind);
        // The offset goes in before menuY is taken, so the menu moves with the question and starts
        // at its lower edge.
        w.m_nY = static_cast<int16_t>(w.m_nY + yOffset);
        menuY = w.m_nY + w.m_nOuterHeight;
    }
    // The menu keeps its place under the question's centre column.
    const int32_t menuX = kMenuX + m_ReportWindow.CentreX() - CReportWindow::kScreenCentreX;
    // A question centred on the screen leaves menuX at 198; one centred 20 pixels further right
    // gives 218.
    const int answer = RunYesNoMenu(cancelAllowed, menuX, menuY, backdrop, soundMask);
    m_ReportWindow.Close();
    RunWindowModal(&m_ReportWindow, 0, 0, 0);
    return answer;
}

int CGlobal::RunYesNoMenu(int cancelAllowed, int x, int y, WindowBackdrop backdrop, int soundMask)
{
    const char* texts[kLines] = {" Yes", " No"};
    CYr6SelectMenu menu;
    char lines[kLines][kLineBytes] = {};
    uint32_t values[kLines] = {};
    uint8_t enables[kLines] = {};
    // A failed setup answers 0, the same as No, so the caller does not take it for consent.
    if (!menu.Setup(kLines, kLineBytes, kLines, &lines[0][0], values, enables)) {
        menu.Release();
        return 0;
    }
    for (const char* line : texts) {
        menu.AddItem(line, 0, 1);
    }
    stWindowLayout layout;
    // Each axis falls back on its own, so -1 cannot be used as a real coordinate.
    layout.x = x == -1 ? kMenuX : x;
    layout.y = y == -1 ? kMenuY : y;
    layout.visibleLines = kLines;
    layout.columns = kColumns;
    layout.lineCount = kLines;
    // The cursor starts on No, so confirming without moving it declines.
    layout.cursor = CYr6SelectMenu::kNo;
    layout.topLine = 0;
    layout.lines = texts;
    layout.enable = enables;
    menu.SetLayout(layout);
    menu.m_->m_pfnBackdrop = backdrop;
    menu.m_->m_dwSoundFlags = static_cast<uint32_t>(soundMask);
    AddWindow(&menu, 0, static_cast<uint8_t>(cancelAllowed != 0));
    menu.Open(1);
    const int result = RunMenuModal(&menu, cancelAllowed, 0, 0, 0, 0, 0);
    // The menu and its buffers live on this stack frame, so it has to leave the window list before
    // they go out of scope.
    RemoveWindow(&menu);
    menu.Release();
    // Every result other than kYes becomes 0, so the caller cannot tell a cancel from a No.
    return result == CYr6SelectMenu::kYes ? 1 : 0;
}
