#pragma once

#include "game/main/menu/credraw.h"

class CCampMagicPreviewWnd;
class CShopMenu;

// Listed while the shop installs quartz: every step it locks the shop's
// member switch while the arts preview is shown, so that the previous and
// next buttons turn the preview's pages instead of the member.
class CCorvaneItemChrMenuSub : public CRedraw {
public:
    CCorvaneItemChrMenuSub(CCampMagicPreviewWnd* preview, CShopMenu* shop)
        : m_pPreview(preview), m_pShop(shop)
    {
    }

    void Update() override;

    CCampMagicPreviewWnd* m_pPreview;
    CShopMenu* m_pShop;
};
