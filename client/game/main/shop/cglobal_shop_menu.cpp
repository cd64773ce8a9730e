// The shop a script opens: two still frames of the field, then one shop
// object in an arena block for the service its record names.
#include <cstring>
#include <new>

#include "game/main/cglobal.h"
#include "game/main/scene_hook_lists.h"
#include "game/main/shop/cshopmenu.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int kStillFrames = 2;

// Ends the frame the script runs in and draws kStillFrames frames of the
// field without its logic, so that the capture the shop takes shows the
// field without the closed message windows. The frame begun last stays open
// for the shop. False when the program is quitting or a frame fails to
// begin.
bool DrawStillFrames(CGlobal& g)
{
    for (int frame = 0; frame < kStillFrames; ++frame) {
        UpdateFieldWithoutLogic(g);
        g.CloseDrawList(0);
        g.CloseDrawList(1);
        g.m_Window.EndFrame();
        if (g.m_Window.m_quit != 0) {
            return false;
        }
        if (g.m_bSceneRequest == 0 && g.m_aHook.post != nullptr) {
            g.m_aHook.post(g);
        }
        g.RunDeferredRequests();
        if (g.m_Window.BeginFrame() == 0) {
            return false;
        }
        DrawSceneHookLists(g);
        g.m_Fade.Draw();
        g.m_Capture.Draw(0);
        g.m_Portrait.Draw(0);
        g.SubmitDrawList(1);
    }
    return true;
}

// Runs the service of the shop's kind; false when the service could not run.
bool RunService(CShopMenu& shop)
{
    switch (shop.m_bKind) {
    case CShopMenu::kKindGoods:
    case CShopMenu::kKindGoods2:
        shop.GoodsShop();
        break;
    case CShopMenu::kKindInn:
        return shop.Inn();
    case CShopMenu::kKindWorkshop:
        shop.CorvaneShop();
        break;
    case CShopMenu::kKindMedals:
        return shop.MedalExchange();
    case CShopMenu::kKindTrade:
        shop.SetState(CShopMenu::kStateTrade);
        shop.DirectService();
        break;
    case CShopMenu::kKindMake:
        shop.SetState(CShopMenu::kStateMake);
        shop.DirectService();
        break;
    default: // kind 4: the object is built and released, nothing is shown
        break;
    }
    return true;
}

} // namespace

int CGlobal::ShopMenu(int shop, int32_t quest)
{
    (void)quest;
    CloseAllWindows();
    CloseOpenScriptMenus();
    m_Script.ReleaseSceneObject();
    if (!DrawStillFrames(*this)) {
        return 0;
    }
    void* block = CPU::New(static_cast<int32_t>(sizeof(CShopMenu)), "CShopMenu");
    if (block == nullptr) {
        DebugPrint("CGlobal::ShopMenu: no block for shop %d (%zu bytes), not opened\n", shop,
                   sizeof(CShopMenu));
        return 0;
    }
    std::memset(block, 0, sizeof(CShopMenu));
    auto* menu = new (block) CShopMenu();
    int result = 0;
    if (menu->Setup(*this)) {
        menu->m_nShopNo = shop;
        if (menu->LoadShop(shop) != 0) {
            result = RunService(*menu) ? 1 : 0;
        }
    }
    menu->Release();
    menu->~CShopMenu();
    CPU::Del(block);
    return result;
}
