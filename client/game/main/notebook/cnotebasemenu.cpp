/*
 * Makes one input pass of a notebook page and turns it into a single answer. Cancel is tested
 * first, then the mouse, the decide key, the page-turn button and last the cursor keys; the first
 * that applies wins. Afterwards the tab and notify callbacks run for changes against the previous
 * values, which are then brought up to date.
 */
#include "game/main/notebook/cnotebasemenu.h"

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"

namespace {

constexpr uint32_t kCancelBits = kMenuCancel | kMenuMouseCancel;

} // namespace

int CNoteBaseMenu::Input(uint32_t word)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pGlobal->IsModalWindowOpen()) {
        return kNone;
    }
    CWindowWork& w = *m_;
    if (!(w.m_wFlags & kWorkOpen) || (w.m_wFlags & (kWorkFadingIn | kWorkDimmed))) {
        return kNone;
    }
    if (word & kCancelBits) {
        Cancel();
        return kCancel;
    }
    const int16_t top = w.m_nTopLine;
    int result = kNone;
    const int32_t clicked = MouseInput(word);
    // A click or a mouse scroll skips the callbacks below; a mere hover does not, so pointing at
    // another entry still notifies.
    const bool quiet = clicked >= 0 || w.m_nTopLine != top;
    if (clicked >= 0) {
        w.m_nResult = IsItemDisabled(w.m_nTopLine + clicked) ? kDisabled : clicked;
        result = 0;
    } else if (w.m_nTopLine != top) {
        result = kMoved;
    } else if (word & kMenuDecide) {
        result = 0;
    } else if (m_pGlobal->m_Pad.m_abTrig[kPageTurnButton] == CPadState::kPressed) {
        result = kJump;
    } else if (w.m_wFlags & kWorkClosing) {
        result = kNone;
    } else if (word == kMenuUp || word == kMenuDown || word == kMenuRight || word == kMenuLeft) {
        // word is compared whole, so two directions at once move nothing.
        if (word == kMenuUp) {
            CursorUp();
        } else if (word == kMenuDown) {
            CursorDown();
        } else if (word == kMenuRight) {
            PageDown();
        } else {
            PageUp();
        }
        StampTime();
        result = kMoved;
    }
    if (quiet) {
        StampTime();
    } else {
        if (w.m_nTab != w.m_nPrevTab) {
            w.m_Tab.Call(w.m_nTab, GetCursorIndex(), nullptr);
        }
        if (w.m_nTab != w.m_nPrevTab || w.m_nCursor != w.m_nPrevCursor ||
            w.m_nJumpTab != w.m_nPrevJumpTab || w.m_nTopLine != w.m_nPrevTopLine) {
            w.m_Notify.Call(w.m_nTab, GetCursorIndex(), this);
        }
    }
    // Stored on quiet passes too, so a click or scroll is not notified one frame late.
    w.m_nPrevTopLine = w.m_nTopLine;
    w.m_nPrevTab = w.m_nTab;
    w.m_nPrevCursor = w.m_nCursor;
    w.m_nPrevJumpTab = w.m_nJumpTab;
    return result;
}
