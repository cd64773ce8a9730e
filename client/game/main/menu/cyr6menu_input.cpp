/*
 * Turns one input word into a menu answer: an item index from 0 up, or a negative code. Input
 * tries cancel, then the mouse, then decide, and hands what is left to MoveCursor. The step
 * methods only change m_nCursor, m_nTopLine and m_nTab; MoveCursor then compares these with the
 * m_nPrev fields to choose the sound and the callbacks, and stores them last. Hovering with the
 * mouse changes the same fields, so the same comparison reports it.
 */
#include "game/main/menu/cyr6menu.h"

#include <algorithm>

#include "game/main/cglobal.h"

namespace {

// Sound effects of the menu answers.
constexpr int kSoundDecide = 1;
constexpr int kSoundCancel = 2;
constexpr int kSoundDisabled = 3;
constexpr int kSoundMove = 4;
constexpr int kSoundTab = 18;
// Sound-flag bits.
constexpr uint32_t kSoundFlagCancel = 0x1;
constexpr uint32_t kSoundFlagDecide = 0x2;
constexpr uint32_t kSoundFlagDisabled = 0x8;

// Bits of the menu input word the menu reads besides the directions.
constexpr uint32_t kCancelWord = kMenuCancel | kMenuMouseCancel;
constexpr uint32_t kPageDownWord = kMenuRight;
constexpr uint32_t kPageUpWord = kMenuLeft;
constexpr uint32_t kPrevTabWord = kMenuPrevTab;
constexpr uint32_t kNextTabWord = kMenuNextTab;

} // namespace

// Items need both play and their mask bit, cancel and disabled need only their bit, and the tab
// and move sounds ignore the mask. With mask 0xA (0x2 + 0x8) decide and disabled sound, and cancel
// is silent.
int CYr6Menu::MenuSoundOf(int32_t code, int32_t play, uint32_t soundFlags)
{
    if (code >= 0) {
        return play != 0 && (soundFlags & kSoundFlagDecide) ? kSoundDecide : -1;
    }
    switch (code) {
    case kCancel:
        return (soundFlags & kSoundFlagCancel) ? kSoundCancel : -1;
    case kDisabled:
        return (soundFlags & kSoundFlagDisabled) ? kSoundDisabled : -1;
    case kJump:
        return kSoundTab;
    case kMoved:
        return kSoundMove;
    default:
        return -1;
    }
}

void CYr6Menu::PlayMenuSound(int32_t code, int32_t play)
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const int sound = MenuSoundOf(code, play, m_->m_dwSoundFlags);
    if (sound >= 0) {
        m_pGlobal->m_Se.SoundEffectPlay(sound, 1, 0, 100, 0, 35, 0);
    }
}

int CYr6Menu::Decide(int32_t code)
{
    StampTime();
    PlayMenuSound(code, 1);
    return code;
}

void CYr6Menu::Cancel()
{
    StampTime();
    // Only the sound depends on IsCancelEnabled; the time stamp and Input's kCancel answer come
    // either way.
    if (IsCancelEnabled()) {
        PlayMenuSound(kCancel, 1);
    }
}

int CYr6Menu::Input(uint32_t word)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pGlobal->IsModalWindowOpen()) {
        return kNone;
    }
    CWindowWork& w = *m_;
    if (!(w.m_wFlags & kWorkOpen) || (w.m_wFlags & (kWorkFadingIn | kWorkDimmed))) {
        return kNone;
    }
    if (word & kCancelWord) {
        Cancel();
        return kCancel;
    }
    // Runs before the decide test, so a hover in the same call sets the row that decide then
    // takes.
    int32_t chosen = MouseInput(word);
    if (chosen >= 0) {
        w.m_nResult = Decide(IsItemDisabled(chosen) ? kDisabled : chosen);
        return w.m_nResult;
    }
    if (!(word & kMenuDecide)) {
        return MoveCursor(word);
    }
    // A pending jump tab takes decide away from the items. m_nPrevTab stays as it was, so a later
    // MoveCursor can see the new tab and play the tab sound.
    if (w.m_nJumpTab != -1 && w.m_nJumpDisabled == 0) {
        w.m_nTab = w.m_nJumpTab;
        w.m_nTopLine = 0;
        w.m_nResult = kNone;
        w.m_nCursor = -1;
        w.m_Notify.Call(w.m_nTab, -1, nullptr);
        return kJump;
    }
    int32_t item = GetCursorIndex();
    w.m_nResult = kNone;
    if (w.m_nCursor == -1 || item > w.m_nLineCount - 1) {
        return kNone;
    }
    w.m_nResult = Decide(IsItemDisabled(item) ? kDisabled : item);
    return w.m_nResult;
}

int CYr6Menu::InputValue()
{
    if (m_pGlobal == nullptr) {
        return kNone;
    }
    const int result = Input(m_pGlobal->m_Pad.m_dwMenuWord);
    // Only a valid item is looked up: values 10, 20, 30 turn item 1 into 20, while negative codes
    // pass through unchanged.
    if (m_ == nullptr || result < 0 || result >= m_->m_nLineCount || m_->m_pdwValues == nullptr) {
        return result;
    }
    return static_cast<int>(m_->m_pdwValues[result]);
}

// Needs a work block. It leaves the m_nPrev fields alone, so MoveCursor must call it before
// storing them.
void CYr6Menu::NotifyIfMoved()
{
    const CWindowWork& w = *m_;
    if (w.m_nTab != w.m_nPrevTab || w.m_nCursor != w.m_nPrevCursor ||
        w.m_nJumpTab != w.m_nPrevJumpTab || w.m_nTopLine != w.m_nPrevTopLine) {
        w.m_Notify.Call(w.m_nTab, GetCursorIndex(), this);
    }
}

int CYr6Menu::MoveCursor(uint32_t word)
{
    if (m_ == nullptr || m_pGlobal == nullptr || (m_->m_wFlags & kWorkClosing)) {
        return kNone;
    }
    CWindowWork& w = *m_;
    // A wheel turn is taken out of the shell's word; here it only marks the
    // local word, which MoveDirection then does not match.
    uint32_t& shellWord = m_pGlobal->m_Pad.m_dwMenuWord;
    if (word & kMenuWheelForward) {
        shellWord &= ~kMenuWheelForward;
        word |= kMenuUp;
    }
    if (word & kMenuWheelBack) {
        shellWord &= ~kMenuWheelBack;
        word |= kMenuDown;
    }
    int answer = kNone;
    if (MoveDirection(word)) {
        StampTime();
        answer = kMoved;
    }
    if (w.m_nPrevTab != w.m_nTab) {
        w.m_Tab.Call(w.m_nTab, GetCursorIndex(), nullptr);
    }
    // At most one sound plays: a tab change wins over a cursor change, and that over scrolling.
    // The first pass after Init has m_nPrevTab and m_nPrevCursor at -1, so it stays silent unless
    // the page scrolled.
    if (w.m_nPrevTab != -1 && w.m_nPrevTab != w.m_nTab) {
        PlayMenuSound(kJump, 1);
    } else if (w.m_nPrevCursor >= 0 && w.m_nPrevCursor != w.m_nCursor) {
        PlayMenuSound(kMoved, 1);
    } else if (w.m_nPrevTopLine != w.m_nTopLine) {
        PlayMenuSound(kMoved, 1);
    }
    NotifyIfMoved();
    w.m_nPrevTopLine = w.m_nTopLine;
    w.m_nPrevJumpTab = w.m_nJumpTab;
    w.m_nPrevCursor = w.m_nCursor;
    w.m_nPrevTab = w.m_nTab;
    return answer;
}

int CYr6Menu::MoveDirection(uint32_t word)
{
    // Matches the whole word, so two directions held together do nothing. A matched key sets
    // kWorkMoved and answers 1 even if nothing moved, as with NextTab on a single tab.
    switch (word) {
    case kMenuUp:
        CursorUp();
        break;
    case kMenuDown:
        CursorDown();
        break;
    case kPageDownWord:
        PageDown();
        break;
    case kPageUpWord:
        PageUp();
        break;
    case kPrevTabWord:
        PrevTab();
        break;
    case kNextTabWord:
        NextTab();
        break;
    default:
        return 0;
    }
    SetWorkFlags(kWorkMoved);
    return 1;
}

void CYr6Menu::CursorUp()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    if (w.m_nCursor < 0) {
        w.m_nCursor = 0;
    } else if (w.m_nCursor > 0) {
        --w.m_nCursor;
    } else if (w.m_nTopLine > 0) {
        --w.m_nTopLine;
    } else if (w.m_nLineCount > w.m_nVisibleLines) {
        // Wraps from the first item to the last: 10 lines on 4 rows give row 3 and top 6, which is
        // item 9.
        w.m_nCursor = w.m_nVisibleLines - 1;
        w.m_nTopLine = static_cast<int16_t>(w.m_nLineCount - w.m_nVisibleLines);
    } else {
        w.m_nCursor = w.m_nLineCount - 1;
        w.m_nTopLine = 0;
    }
}

void CYr6Menu::CursorDown()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    if (w.m_nCursor < 0) {
        w.m_nCursor = 0;
    } else if (w.m_nCursor < w.m_nVisibleLines - 1) {
        if (w.m_nCursor < w.m_nLineCount - 1) {
            ++w.m_nCursor;
        } else {
            w.m_nTopLine = 0;
            w.m_nCursor = 0;
        }
    } else if (w.m_nTopLine < w.m_nLineCount - w.m_nVisibleLines) {
        // The cursor stays on the bottom row while the page scrolls: with 10 lines on 4 rows the
        // top climbs to 6, and the next step wraps to item 0.
        ++w.m_nTopLine;
    } else {
        w.m_nTopLine = 0;
        w.m_nCursor = 0;
    }
}

void CYr6Menu::PageUp()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    if (w.m_nTopLine == 0) {
        w.m_nCursor = 0;
        return;
    }
    // Keeps the row and moves the page, stopping at 0: on 4 rows, top 6 goes to 2, then 0, and one
    // more press goes to the first row.
    w.m_nTopLine = static_cast<int16_t>(
        w.m_nTopLine > w.m_nVisibleLines ? w.m_nTopLine - w.m_nVisibleLines : 0);
    if (w.m_nCursor < 0) {
        w.m_nCursor = 0;
    }
}

void CYr6Menu::PageDown()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    const int32_t lastTop = w.m_nLineCount - w.m_nVisibleLines;
    // Tested first because lastTop is negative for a list shorter than the page.
    if (w.m_nLineCount < w.m_nVisibleLines) {
        w.m_nCursor = w.m_nLineCount > 0 ? w.m_nLineCount - 1 : 0;
    } else if (w.m_nTopLine == lastTop) {
        w.m_nCursor = w.m_nVisibleLines - 1;
    } else if (w.m_nCursor < 0) {
        w.m_nCursor = 0;
    } else {
        // With 10 lines on 4 rows the top goes 0, 4, 6, and the next press puts the cursor on the
        // last row.
        w.m_nTopLine = static_cast<int16_t>(std::min(w.m_nTopLine + w.m_nVisibleLines, lastTop));
    }
}

void CYr6Menu::PrevTab()
{
    if (m_ == nullptr || m_->m_nTabCount <= 1) {
        return;
    }
    CWindowWork& w = *m_;
    w.m_nTab = w.m_nTab > 0 ? w.m_nTab - 1 : w.m_nTabCount - 1;
    w.m_nTopLine = 0;
    w.m_nCursor = 0;
}

void CYr6Menu::NextTab()
{
    if (m_ == nullptr || m_->m_nTabCount <= 1) {
        return;
    }
    CWindowWork& w = *m_;
    w.m_nTab = w.m_nTab < w.m_nTabCount - 1 ? w.m_nTab + 1 : 0;
    w.m_nTopLine = 0;
    w.m_nCursor = 0;
}

int32_t CYr6Menu::PointedLine(uint32_t word, bool* click)
{
    const CWindowWork& w = *m_;
    uint32_t& shellWord = m_pGlobal->m_Pad.m_dwMenuWord;
    if (word & kMenuWheelForward) {
        CursorUp();
        shellWord &= ~kMenuWheelForward;
    }
    if (word & kMenuWheelBack) {
        CursorDown();
        shellWord &= ~kMenuWheelBack;
    }
    int32_t px = 0;
    int32_t py = 0;
    m_pContext->GetCursorClientPos(&px, &py, 0);
    *click = (word & kMenuMouseDecide) != 0;
    // A resting pointer answers -1, so it does not pull the cursor back from a row chosen by keys.
    const bool moved = px != s_nLastPointerX || py != s_nLastPointerY;
    s_nLastPointerX = px;
    s_nLastPointerY = py;
    if (!*click && !moved) {
        return -1;
    }
    // m_aLineRect holds kLineRects rows, so a taller page is cut to that.
    const int32_t lines = std::min<int32_t>(w.m_nVisibleLines, kLineRects);
    for (int32_t i = 0; i < lines; ++i) {
        const int32_t* r = m_aLineRect[i];
        if (px >= r[0] && px <= r[2] && py >= r[1] && py <= r[3]) {
            return i;
        }
    }
    return -1;
}

int CYr6Menu::MouseInput(uint32_t word)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pContext == nullptr) {
        return kNone;
    }
    CWindowWork& w = *m_;
    bool click = false;
    const int32_t line = PointedLine(word, &click);
    if (line < 0) {
        return kNone;
    }
    if (line < w.m_nLineCount - w.m_nTopLine) {
        w.m_nCursor = line;
    }
    if (!click || w.m_nTopLine + line >= w.m_nLineCount) {
        return kNone;
    }
    w.m_nCursor = line;
    OnMouseSelect(line);
    NotifyIfMoved();
    // Read after the calls above, so a row or page they change is the one answered: top 6 and row
    // 2 give item 8.
    return w.m_nTopLine + w.m_nCursor;
}
