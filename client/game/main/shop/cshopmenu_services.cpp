// The shop's services: the frame around a top-menu loop, the goods shop,
// the workshop, the trade and make counters, and the top menus' help lines.
#include <new>

#include "game/main/cglobal.h"
#include "game/main/shop/cmyvyritewindow.h"
#include "game/main/shop/cshopmenu.h"
#include "game/main/shop/shop_frames.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kCaptureSlot = 1;
constexpr int32_t kCaptureSize = 512;
constexpr int32_t kMoneyX = -3;
constexpr int32_t kMoneyY = 188;
constexpr int32_t kMoneyKind = 1;
constexpr uint8_t kTextHelp = 4;
constexpr int kEndEntry = 4;
// Save-data second mode bit: the workshop only opens slots.
constexpr uint32_t kMode2SlotsOnly = 0x80;
// CorvaneService kinds of the workshop entries and the exchange.
constexpr int kServiceSlots = 2;
constexpr int kServiceSynthesis = 4;
constexpr int kServiceExchange = 6;

constexpr char kDefaultHelp[] = "What will you do?";
constexpr const char* kGoodsHelp[] = {"Buy goods.", "Sell goods.", "Exchange Vyrite for Dalen.",
                                      "Change equipment.", "End."};
constexpr const char* kCorvaneHelp[] = {"Synthesize quartz.", "Open or enchance corvane slots.",
                                        "Exchange Vyrite for Dalen.", "Install quartz.", "End."};
constexpr char kSlotsOnlyHelp[] = "Open the slot.";
constexpr const char* kInnHelp[] = {"Rest and Heal.", "Exchange Vyrite for Dalen.", "End."};
constexpr const char* kMedalHelp[] = {"Trade Dalen for Medals.", "Trade Medals for gifts.", "End."};

// The array length comes from the argument, so each table carries its own bound. A row outside it,
// such as -1, gets the general question.
template <int N> const char* HelpText(const char* const (&texts)[N], int32_t row)
{
    return row >= 0 && row < N ? texts[row] : kDefaultHelp;
}

// The help line in plain-text mode, the highlighted entry slid out and the
// others back.
void ShowHelp(void* owner, int32_t row, const char* text)
{
    CGlobal& g = *static_cast<CGlobal*>(owner);
    g.m_InfoWindow.SetHelpMode(kTextHelp);
    g.m_InfoWindow.SetText(text);
    CShopMenu* shop = g.m_pShopMenu;
    // The help text is already set at this point; without a shop there are just no icons to move.
    if (shop == nullptr) {
        return;
    }
    // A row that matches no entry leaves every icon unlit.
    for (int i = 0; i < CShopTopMenu::kMaxEntries; ++i) {
        if (i == row) {
            shop->m_TopMenu.SetIconLit(i);
        } else {
            shop->m_TopMenu.SetIconUnlit(i);
        }
    }
}

// Closes a window that is shown or open; one that is neither is taken down.
void CloseOrDrop(CYr6Window& w)
{
    if ((w.GetWorkFlags() & (kWorkShown | kWorkOpen)) != 0) {
        w.Close();
    } else {
        w.Destroy();
    }
}

} // namespace

// This and the three callbacks below differ only in their text table. They are static and get the
// global object as owner, from which ShowHelp finds the shop.
void CShopMenu::ShowGoodsHelp(void* owner, int32_t, int32_t row, CYr6Window*)
{
    ShowHelp(owner, row, HelpText(kGoodsHelp, row));
}

void CShopMenu::ShowCorvaneHelp(void* owner, int32_t, int32_t row, CYr6Window*)
{
    const CGlobal& g = *static_cast<CGlobal*>(owner);
    // The save-data bit changes the help of the slots row alone; the other rows keep their table
    // text.
    const bool slotsOnly = row == 1 && g.m_SaveData.TestMode2(kMode2SlotsOnly) != 0;
    ShowHelp(owner, row, slotsOnly ? kSlotsOnlyHelp : HelpText(kCorvaneHelp, row));
}

void CShopMenu::ShowInnHelp(void* owner, int32_t, int32_t row, CYr6Window*)
{
    ShowHelp(owner, row, HelpText(kInnHelp, row));
}

void CShopMenu::ShowMedalHelp(void* owner, int32_t, int32_t row, CYr6Window*)
{
    ShowHelp(owner, row, HelpText(kMedalHelp, row));
}

// Chooses the menu by the kind byte of the shop. A kind without a case of its own gets the goods
// menu.
void CShopMenu::SetupTopMenu(int cursor)
{
    switch (m_bKind) {
    case kKindWorkshop:
        m_TopMenu.SetupCorvane(*this, cursor);
        break;
    case kKindInn:
        m_TopMenu.SetupInn(*this, cursor);
        break;
    case kKindMedals:
        m_TopMenu.SetupMedal(*this, cursor);
        break;
    default:
        m_TopMenu.SetupGoods(*this, cursor);
        break;
    }
}

// Services call this after the top menu was closed for them, so that the loop that started them
// finds it set up again.
void CShopMenu::ReturnToTopMenu(int cursor)
{
    SetState(kStateTop);
    SetupTopMenu(cursor);
}

void CShopMenu::OpenHeader()
{
    CGlobal& g = *m_pGlobal;
    // The clock is paused for the capture and must be resumed right after it, or the windows
    // opened below would start with it stopped.
    g.m_Clock.Pause();
    g.m_Capture.Capture(kCaptureSlot, 1, 0, 0, kCaptureSize, 0);
    g.m_Clock.Resume();
    m_NameWindow.Open(this, m_szName);
    g.m_TimeWindow.Open(kMoneyX, kMoneyY, kMoneyKind);
    g.SetupHelpWindow();
    g.AddWindow(&g.m_InfoWindow, 0, 0);
    g.m_InfoWindow.Open(0);
}

// Opens the header, the top menu and the Vyrite window. A false result comes after the first two
// are already open, so callers must run CloseServiceFrame in either case.
bool CShopMenu::OpenServiceFrame()
{
    OpenHeader();
    SetupTopMenu(0);
    // A window that is still there is used again, so at most one is allocated at a time.
    if (CMyVyriteWindow::s_pShopWindow != nullptr) {
        return true;
    }
    void* block = CPU::New(static_cast<int32_t>(sizeof(CMyVyriteWindow)), "MyVyrite");
    if (block == nullptr) {
        DebugPrint("CShopMenu: no block for the Vyrite window of shop %d, the shop closes\n",
                   m_nShopNo);
        return false;
    }
    // Built in place in a block from CPU::New, so it cannot be given to plain delete;
    // CloseServiceWindows calls the destructor and CPU::Del itself.
    CMyVyriteWindow::s_pShopWindow = new (block) CMyVyriteWindow();
    return true;
}

void CShopMenu::CloseServiceFrame()
{
    CloseServiceWindows();
    m_pGlobal->m_Capture.ReleaseTextures(kCaptureSlot);
}

// Leaves the screen capture in place, which is why it is separate from CloseServiceFrame: the inn
// closes its windows here and still needs the capture for its fades.
void CShopMenu::CloseServiceWindows()
{
    CGlobal& g = *m_pGlobal;
    g.CloseHelpWindow();
    g.m_TimeWindow.Close();
    m_NameWindow.Close();
    CloseOrDrop(m_TopMenu);
    g.RunWindowModal(&m_TopMenu, 0, 0, 0);
    if (CMyVyriteWindow* vyrite = CMyVyriteWindow::s_pShopWindow; vyrite != nullptr) {
        g.RunWindowModal(vyrite, 0, 0, 0);
        // The window is taken down before its destructor runs and its block is freed. Clearing the
        // pointer last lets a second call skip this part and the next frame allocate a new window.
        vyrite->Destroy();
        vyrite->~CMyVyriteWindow();
        CPU::Del(vyrite);
        CMyVyriteWindow::s_pShopWindow = nullptr;
    }
}

// Runs entries until the player cancels, picks the end entry or the game quits. The disabled
// answer also ends the workshop but does not end the goods shop.
void CShopMenu::RunTopMenu(bool workshop)
{
    CGlobal& g = *m_pGlobal;
    while (g.m_Window.m_quit == 0) {
        const int answer = RunShownMenu(g, m_TopMenu);
        if (answer == CYr6Menu::kCancel || answer == kEndEntry ||
            (workshop && answer == CYr6Menu::kDisabled)) {
            return;
        }
        if (answer < 0) {
            continue;
        }
        // The menu is closed before the entry runs, so the service has to set it up again before
        // the next turn of the loop.
        m_TopMenu.Close();
        if (workshop) {
            RunWorkshopEntry(answer);
        } else {
            RunGoodsEntry(answer);
        }
    }
}

// The entry numbers follow the order of the goods help texts, so both must change together. The
// end entry is handled in RunTopMenu and does not arrive here.
void CShopMenu::RunGoodsEntry(int entry)
{
    switch (entry) {
    case 0:
        SetState(kStateBuy);
        Buy();
        break;
    case 1:
        SetState(kStateSell);
        m_pGlobal->m_ItemProc.SortInventory();
        Sell();
        break;
    case 2:
        SetState(kStateExchange);
        CorvaneService(kServiceExchange);
        break;
    case 3:
        SetState(kStateEquip);
        ChangeEquipment();
        break;
    default:
        break;
    }
}

// Uses the order of the workshop help texts. Three of the four entries share CorvaneService and
// differ in the state and the service kind passed to it.
void CShopMenu::RunWorkshopEntry(int entry)
{
    switch (entry) {
    case 0:
        SetState(kStateSynthesis);
        CorvaneService(kServiceSynthesis);
        break;
    case 1:
        SetState(kStateSlots);
        CorvaneService(kServiceSlots);
        break;
    case 2:
        SetState(kStateExchange);
        CorvaneService(kServiceExchange);
        break;
    case 3:
        SetState(kStateQuartz);
        InstallQuartz();
        break;
    default:
        break;
    }
}

void CShopMenu::GoodsShop()
{
    if (OpenServiceFrame()) {
        RunTopMenu(false);
    }
    // Also runs when the frame failed to open, since its header and capture exist by then.
    CloseServiceFrame();
}

void CShopMenu::CorvaneShop()
{
    if (OpenServiceFrame()) {
        RunTopMenu(true);
    }
    CloseServiceFrame();
}

// Goes straight to the goods list with only the header open, so it closes just those windows and
// has no top menu or Vyrite window to take down. It sets no state, so Buy runs in the one the shop
// already has.
void CShopMenu::DirectService()
{
    CGlobal& g = *m_pGlobal;
    OpenHeader();
    Buy();
    g.CloseHelpWindow();
    g.m_TimeWindow.Close();
    m_NameWindow.Close();
    g.RunWindowModal(&m_NameWindow, 0, 0, 0);
    g.m_Capture.ReleaseTextures(kCaptureSlot);
}
