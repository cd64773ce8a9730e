// The member rows for an item's or an art's target, and the lock of the
// member switch on the arts page.
#include "game/main/camp/camp_loop_state.h"
#include "game/main/camp/ccampmenu.h"

void CCampMenu::OpenChrSelect()
{
    m_ChrSelect.Setup(this);
    m_ChrSelect.SetCursorState(m_dwItemUseCursor);
    m_ChrSelect.ClampCursor();
}

void CCampMenu::CloseChrSelect()
{
    m_dwItemUseCursor = m_ChrSelect.GetCursorState();
    m_ChrSelect.Close();
}

bool CCampMenu::UpdateSwitchLock()
{
    if (m_wPage == kArtsPage && (m_wSubPage == kSubQuartzList || m_bPreviewIdle == 0)) {
        m_wPartyFlags |= kCampSwitchLocked;
    } else {
        m_wPartyFlags &= static_cast<uint16_t>(~kCampSwitchLocked);
    }
    return true;
}
