#include "game/main/shop/ccorvaneitemchrmenusub.h"

#include "game/main/camp/camp_loop_state.h"
#include "game/main/shop/cshopmenu.h"

void CCorvaneItemChrMenuSub::Update()
{
    if (m_pShop == nullptr || m_pPreview == nullptr) {
        return;
    }
    // The preview shows only while its button is held; the shop's idle
    // flag says it is not.
    if (m_pShop->m_bPreviewIdle != 0) {
        m_pShop->m_wPartyFlags &= static_cast<uint16_t>(~kCampSwitchLocked);
    } else {
        m_pShop->m_wPartyFlags |= kCampSwitchLocked;
    }
}
