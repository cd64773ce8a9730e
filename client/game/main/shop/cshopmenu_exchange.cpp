// The Vyrite exchange: the party sells Vyrite for Dalen at the shop's
// rates, choosing a quantity per element and exchanging all at once.
#include <algorithm>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/menu/cmenunum.h"
#include "game/main/shop/cmyvyritewindow.h"
#include "game/main/shop/cshopmenu.h"
#include "game/scenario/script_sound.h"

namespace {

constexpr int32_t kListX = 113;
constexpr int32_t kListY = 43;
constexpr int32_t kListInnerWidth = 212;
constexpr int32_t kListInnerHeight = 131;
constexpr int32_t kListStyle = 2;
constexpr float kFadeSpeed = 1.3f;
constexpr int32_t kQuantityX = 297;
constexpr int32_t kQuantityColumns = 4;
constexpr uint8_t kTextHelp = 4;
constexpr int kSoundRefused = 3;
// The shop whose exchanges the per-element counters follow, the count all
// seven must reach and the flag that then records it.
constexpr uint16_t kCountingShop = 181;
constexpr uint8_t kCounterTarget = 30;
constexpr uint16_t kAllExchangedFlag = 586;
// Used both for the sum offered and for the purse. It is 64 bits wide so that sums can be compared
// with it before they are narrowed to 32.
constexpr int64_t kMoneyCap = 99999999;

constexpr const char* kElementNames[CExchangeMenu::kElements] = {
    "Earth Vyrite", "Water Vyrite", "Fire Vyrite",  "Wind Vyrite",
    "Time Vyrite",  "Space Vyrite", "Mirage Vyrite"};

void PlaySound(int sound)
{
    ScriptSound::Current().SoundEffectPlay(sound, 1, 0, 100, 0, 35, 0);
}

void ShowPlainHelp(CGlobal& g, const char* text)
{
    g.m_InfoWindow.SetHelpMode(kTextHelp);
    g.m_InfoWindow.SetText(text);
}

} // namespace

// Builds one row per element, then the total row and the exchange row. Quantities and money start
// at zero on each opening, so nothing chosen in an earlier visit is sold.
void CShopMenu::OpenExchangeList()
{
    CGlobal& g = *m_pGlobal;
    CExchangeMenu& list = m_ExchangeMenu;
    list.m_pGlobal = &g;
    // Setup initialises the work block anew: the layout comes after it.
    if (!list.Setup(CExchangeMenu::kRows, CExchangeMenu::kLineBytes, CExchangeMenu::kRows,
                    &list.m_aszLine[0][0], list.m_adwValue, list.m_abEnable)) {
        return;
    }
    list.SetFontSize(2, 2);
    list.SetWindow(kListX, kListY, kListInnerWidth, kListInnerHeight, kListStyle,
                   CExchangeMenu::kRows, 0);
    CWindowWork& w = *list.m_;
    w.m_Notify = {&CShopMenu::ShowExchangeHelp, &g};
    w.m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    w.m_bStyle = kListStyle;
    w.m_nTitleMargin = 0;
    w.m_fFadeSpeed = kFadeSpeed;
    list.m_pShop = this;
    for (int e = 0; e < CExchangeMenu::kElements; ++e) {
        list.m_anHeld[e] = g.m_SaveData.m_Vyrite[e];
        // An element the party does not hold gets a disabled row. The row's value is the element
        // number, which ShowExchangeHelp passes on to the Vyrite window.
        list.AddItem(kElementNames[e], static_cast<uint32_t>(e), list.m_anHeld[e] != 0 ? 1 : 0);
    }
    std::fill(std::begin(list.m_anQuantity), std::end(list.m_anQuantity), 0);
    std::fill(std::begin(list.m_anMoney), std::end(list.m_anMoney), 0);
    // These two rows have no text of their own. The total row starts disabled because nothing is
    // chosen yet, while the exchange row can be used from the start and ExchangeAll refuses an
    // empty sum.
    list.AddItem("", 0, 0);
    list.AddItem("", 0, 1);
    g.AddWindow(&list, 0, 1);
}

// An element row asks for a quantity and only notes it with its worth; no Vyrite or money moves
// until the exchange row runs ExchangeAll. Rows outside the list do nothing.
int CShopMenu::VyriteExchange(int row)
{
    if (row == CExchangeMenu::kTotalRow) {
        // The total only shows the sum: deciding it exchanges, as a click does.
        if (m_ExchangeMenu.m_ != nullptr) {
            m_ExchangeMenu.m_->m_nCursor = CExchangeMenu::kExchangeRow;
        }
        row = CExchangeMenu::kExchangeRow;
    }
    if (row == CExchangeMenu::kExchangeRow) {
        return ExchangeAll();
    }
    if (row < 0 || row >= CExchangeMenu::kElements) {
        return 1;
    }
    CGlobal& g = *m_pGlobal;
    CExchangeMenu& list = m_ExchangeMenu;
    const int e = row;
    const int32_t rate = m_Record.m_abRate[e];
    CMenuNum num;
    // The number window sits level with its row, 16 pixels a row from 52, so element 3 opens at y
    // = 3 * 16 + 52 = 100. The amount held and the quantity chosen earlier are passed along.
    AskQuantity(num, kQuantityX, e * 16 + 52, kQuantityColumns, 0, g.m_SaveData.m_Vyrite[e],
                list.m_anQuantity[row]);
    if (num.m_ == nullptr) {
        return 1;
    }
    num.m_->m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    g.AddWindow(&num, 0, 1);
    num.Open(1);
    num.m_->m_Notify = {&CShopMenu::ShowExchangeAmount, &g};
    // ShowExchangeAmount reads the rate from the shop while the number window runs, so it must be
    // set before the modal loop starts.
    m_nExchangeRate = rate;
    const int answer = g.RunMenuModal(&num, 1, 0, 0, 0, 0, 0);
    // Cancel or quit leaves the row's earlier quantity and money as they were. At a rate of 5,
    // accepting 30 stores 150.
    if (g.m_Window.m_quit == 0 && answer == 0) {
        list.m_anQuantity[row] = num.m_nValue;
        list.m_anMoney[row] = rate * num.m_nValue;
    }
    num.Close();
    // The closing window gets its own run before it is removed. `num` is a local object, so it
    // must leave the window list before the method returns.
    g.RunWindowModal(&num, 0, 0, 0);
    g.RemoveWindow(&num);
    num.Destroy();
    return 1;
}

// Sells every noted quantity in one go after a single confirmation. A zero sum is refused with 0;
// a declined question returns 1 and keeps the quantities, so the player can go on adjusting them.
int CShopMenu::ExchangeAll()
{
    CGlobal& g = *m_pGlobal;
    CExchangeMenu& list = m_ExchangeMenu;
    const int64_t total = list.TotalMoney();
    char text[128];
    if (total == 0) {
        PlaySound(kSoundRefused);
        std::snprintf(text, sizeof(text), "%c#5CPlease insert the quantity of Vyrite to trade.",
                      kControlChar);
        g.ShowReport(text, 0, 0, 0, 0);
        return 0;
    }
    // The sum is capped while still 64 bits wide, so the cast to 32 bits cannot overflow.
    const auto dalen = static_cast<int32_t>(std::min(total, kMoneyCap));
    std::snprintf(text, sizeof(text), "%c#5CExchange Vyrite for #3C%d Dalen#5C?", kControlChar,
                  dalen);
    if (g.ConfirmYesNo(1, text, &CGlobal::DrawPlainBackdrop, -3, 0, 0) == 0) {
        return 1;
    }
    CSSaveData& save = g.m_SaveData;
    // The purse stops at the cap and only the difference is added: with 99999900 Dalen and 500
    // due, the new total is 99999999 and AddMoney gets 99.
    const int64_t money = std::min<int64_t>(int64_t{save.m_Money} + dalen, kMoneyCap);
    CItemProc::AddMoney(static_cast<int32_t>(money - save.m_Money));
    for (int i = 0; i < CExchangeMenu::kElements; ++i) {
        const int32_t sold = list.m_anQuantity[i];
        CItemProc::SubVyrite(i, sold);
        if (m_Record.m_wId == kCountingShop) {
            // The counter is one byte, so it stops at 255 instead of wrapping to a small number:
            // 250 plus 20 sold stays at 255.
            save.m_VyriteExchanged[i] =
                static_cast<uint8_t>(std::min(save.m_VyriteExchanged[i] + sold, 255));
        }
        // Copied back after SubVyrite, so the list shows what is left. Clearing the quantity and
        // the money keeps the same Vyrite from being sold again by a second confirmation.
        list.m_anHeld[i] = save.m_Vyrite[i];
        list.m_anQuantity[i] = 0;
        list.m_anMoney[i] = 0;
    }
    // One element at 29 is enough to hold the flag back. The test runs after an exchange in any
    // shop, but only shop 181 moves the counters.
    if (std::all_of(std::begin(save.m_VyriteExchanged), std::end(save.m_VyriteExchanged),
                    [](uint8_t n) { return n >= kCounterTarget; })) {
        save.SetFlag(kAllExchangedFlag);
    }
    for (int i = 0; i < CExchangeMenu::kElements; ++i) {
        // An element that was sold out becomes disabled here, by the same rule that
        // OpenExchangeList uses for its first fill.
        list.m_abEnable[i] = list.m_anHeld[i] != 0 ? 1 : 0;
    }
    std::snprintf(text, sizeof(text), "%c#5CEchanged Vyrite for #3C%d Dalen#5C.", kControlChar,
                  dalen);
    g.ShowReport(text, 0, 0, 0, 0);
    return 1;
}

// Called through the list's notify hook when the highlight changes; the row picks both the Vyrite
// window's highlight and the help text.
void CShopMenu::ShowExchangeHelp(void* owner, int32_t, int32_t row, CYr6Window*)
{
    CGlobal& g = *static_cast<CGlobal*>(owner);
    CShopMenu* shop = g.m_pShopMenu;
    if (shop == nullptr) {
        return;
    }
    CExchangeMenu& list = shop->m_ExchangeMenu;
    if (CMyVyriteWindow* vyrite = CMyVyriteWindow::s_pShopWindow; vyrite != nullptr) {
        // The row is checked against both ends before it indexes the value array; outside them the
        // window is told that nothing is highlighted.
        vyrite->SetHighlight(row < 0 || row >= CExchangeMenu::kRows
                                 ? CMyVyriteWindow::kNoHighlight
                                 : static_cast<int32_t>(list.m_adwValue[row]));
    }
    if (row < 0) {
        ShowPlainHelp(g, "Please select the Vyrite you wish to trade.");
    } else if (row >= CExchangeMenu::kTotalRow) {
        ShowPlainHelp(g, "Do the Vyrite exchange.");
    } else {
        char text[64];
        // Only rows below the total row get here, which keeps the index inside the table of
        // element names.
        std::snprintf(text, sizeof(text), "Exchange %s.", kElementNames[row]);
        ShowPlainHelp(g, text);
    }
    const int64_t firstFour =
        int64_t{list.m_anMoney[0]} + list.m_anMoney[1] + list.m_anMoney[2] + list.m_anMoney[3];
    list.m_abEnable[CExchangeMenu::kTotalRow] = firstFour != 0 ? 1 : 0;
}

// The number window's notify hook: it turns the quantity being entered into its price, so 30 at a
// rate of 5 reads "Exchange 30 for 150 Dalen."
void CShopMenu::ShowExchangeAmount(void* owner, int32_t, int32_t value, CYr6Window*)
{
    CGlobal& g = *static_cast<CGlobal*>(owner);
    const CShopMenu* shop = g.m_pShopMenu;
    // Widened before multiplying so that a large quantity cannot overflow 32 bits; without a shop
    // the rate counts as 0.
    const int64_t dalen = int64_t{value} * (shop != nullptr ? shop->m_nExchangeRate : 0);
    char text[64];
    std::snprintf(text, sizeof(text), "Exchange %d for %lld Dalen.", value,
                  static_cast<long long>(dalen));
    ShowPlainHelp(g, text);
}
