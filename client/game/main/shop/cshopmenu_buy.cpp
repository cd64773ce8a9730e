// Buying: the goods list, the owned-count box and the buy flow of the
// goods shop and of the trade and make counters.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "game/main/cglobal.h"
#include "game/main/item/item_records.h"
#include "game/main/menu/message_text_code.h"
#include "game/main/shop/cshopmenu.h"
#include "game/main/shop/shop_flow.h"

namespace {

constexpr int32_t kListX = 113;
constexpr int32_t kListY = 43;
constexpr int32_t kListWidth = 188;
constexpr int32_t kListHeight = 144;
constexpr int32_t kListStyle = 2;
constexpr int32_t kListLines = 10;
constexpr int32_t kSizeClass = 2;
constexpr int32_t kSizeDelta = 2;
constexpr float kFadeSpeed = 1.3f;
// Bit 28 of a line value marks it enabled. The item id takes bits 0-15 and, on the sell list, the
// count takes bits 16-23, so the three never overlap.
constexpr uint32_t kEnabledLine = 0x10000000;

constexpr int32_t kInfoX = -3;
constexpr int32_t kInfoY = 162;
constexpr int32_t kQuantityX = 258;
constexpr int32_t kQuantityY = 52;
constexpr int32_t kLinePitch = 16;

// Vyrite packs 900-909: the kind and the Vyrite one pack holds.
constexpr int32_t kFirstPack = 900;
// Indexed by id minus 900, in step with kPackUnit: id 907 is index 7, so kind 4 with 100 per pack,
// while id 904 is the same kind with 50.
constexpr int32_t kPackKind[] = {0, 1, 2, 3, 4, 5, 6, 4, 5, 6};
constexpr int32_t kPackUnit[] = {100, 100, 100, 100, 50, 50, 50, 100, 100, 100};
// The range check in VyritePack uses this count for both tables, so a new pack needs an entry in
// each.
constexpr int32_t kPacks = static_cast<int32_t>(std::size(kPackKind));
// Required ids 990-996 stand for the seven Vyrite kinds.
constexpr int32_t kFirstVyriteId = 990;
constexpr int32_t kLastVyriteId = 996;
constexpr int kPairs = 4;

// The info window's label and number.
constexpr int32_t kLabelX = -3;
constexpr int32_t kLabelY = -2;
constexpr int32_t kOwnedX = 63;
constexpr int32_t kOwnedY = 13;

constexpr char kNoRowHelp[] = "What will you sell?";

// Turns a required id into an index of the Vyrite counters: 993 gives 3. Any other id gives -1,
// which callers treat as an ordinary item.
int32_t VyriteOf(int32_t id)
{
    return id >= kFirstVyriteId && id <= kLastVyriteId ? id - kFirstVyriteId : -1;
}

// A price as the shop's 32-bit unit price field holds it.
int32_t UnitPriceOf(uint32_t price)
{
    // Clamped while still unsigned, so a price above 2,147,483,647 becomes that maximum instead of
    // a negative number that every purse could pay.
    return static_cast<int32_t>(
        std::min<uint32_t>(price, static_cast<uint32_t>(std::numeric_limits<int32_t>::max())));
}

// int64_t may be long or long long depending on the platform, while "%lld" needs long long.
long long AsLong(int64_t n)
{
    return static_cast<long long>(n);
}

} // namespace

bool CShopMenu::VyritePack(int32_t id, int32_t* kind, int32_t* unit)
{
    const int32_t n = id - kFirstPack;
    if (n < 0 || n >= kPacks) {
        // The outputs are left untouched here, so callers set them beforehand and read them only
        // after true.
        return false;
    }
    *kind = kPackKind[n];
    *unit = kPackUnit[n];
    return true;
}

bool CShopMenu::PacksAsVyrite() const
{
    return m_bState == kStateTrade || m_bState == kStateMake;
}

// Works out the upper bound BuyGoods passes to the quantity question. The result can be zero or
// negative when the stack is full, and BuyGoods refuses both.
int32_t CShopMenu::GoodsCapacity(int32_t id) const
{
    const CItemProc& rules = m_pGlobal->m_ItemProc;
    int32_t kind = 0;
    int32_t unit = 0;
    // The state is tested first, so among the medal gifts a pack id never counts as a pack and
    // kind and unit stay 0.
    const bool pack = m_bState != kStateMedalTrade && VyritePack(id, &kind, &unit);
    // The division runs only for a pack, since unit is 0 otherwise. It rounds down to whole packs:
    // with 9,850 held under a limit of 9,999, a pack of 50 fits 149 / 50 = 2 times.
    const int32_t packRoom =
        pack ? (CSSaveData::kMaxVyrite - m_pGlobal->m_SaveData.m_Vyrite[kind]) / unit : 0;
    // A pack turned into Vyrite takes no inventory entry, so this answer must come before the
    // free-entry and stack tests.
    if (pack && PacksAsVyrite()) {
        return packRoom;
    }
    // An id the inventory does not hold needs a free entry.
    if (rules.FindItemSlot(id) < 0) {
        return 0;
    }
    ItemData item;
    rules.CopyItemData(&item, id);
    // The second argument 1 makes the count take in worn pieces too, so equipment in use counts
    // against the stack limit.
    const int32_t room = static_cast<int32_t>(item.stackLimit) - rules.GetItemNum(id, 1);
    // A pack the goods shop stores as an item follows its Vyrite counter and
    // never sells more than its stack takes.
    return pack ? std::min(packRoom, room) : room;
}

void CShopMenu::AddGoods(int32_t id, int32_t n)
{
    CItemProc& rules = m_pGlobal->m_ItemProc;
    int32_t kind = 0;
    int32_t unit = 0;
    if (PacksAsVyrite() && VyritePack(id, &kind, &unit)) {
        // Three packs of id 901 add 300 to counter 1. GoodsCapacity has to bound n beforehand, as
        // no limit is tested here.
        CItemProc::AddVyrite(kind, n * unit);
    } else {
        rules.AddItem(id, n);
    }
    m_SubWindow.SetValue(rules.GetItemNum(id, 1));
}

bool CShopMenu::HasRequiredItems(const uint8_t* record, int32_t n) const
{
    if (record == nullptr) {
        return true;
    }
    TradeEntry entry;
    ReadTradeEntry(record, &entry);
    for (const ItemCount& pair : entry.material) {
        // A count of 0 marks an unused pair, so its item id is not looked at.
        if (pair.count == 0) {
            continue;
        }
        const int32_t vyrite = VyriteOf(pair.item);
        const int64_t held = vyrite >= 0 ? m_pGlobal->m_SaveData.m_Vyrite[vyrite]
                                         : m_pGlobal->m_ItemProc.GetItemNum(pair.item, 0);
        // The product is taken in 64 bits so that a large n cannot overflow and make a shortage
        // look like enough.
        if (held < int64_t{pair.count} * n) {
            return false;
        }
    }
    return true;
}

// Mirrors HasRequiredItems pair by pair: the same unused pairs are skipped and the same ids count
// as Vyrite. The two must stay in step, and this one is to be called only after the other answered
// true for the same record and n, because it checks no amounts itself.
void CShopMenu::TakeRequiredItems(const uint8_t* record, int32_t n) const
{
    if (record == nullptr) {
        return;
    }
    TradeEntry entry;
    ReadTradeEntry(record, &entry);
    for (const ItemCount& pair : entry.material) {
        if (pair.count == 0) {
            continue;
        }
        const int32_t amount = pair.count * n;
        const int32_t vyrite = VyriteOf(pair.item);
        if (vyrite >= 0) {
            CItemProc::SubVyrite(vyrite, amount);
        } else {
            m_pGlobal->m_ItemProc.RemoveItem(pair.item, amount);
        }
    }
}

void CShopMenu::OpenGoodsList()
{
    CGlobal& g = *m_pGlobal;
    CItemMenu& list = m_GoodsList;
    list.m_pGlobal = &g;
    list.m_pShop = this;
    // A window is created only when the list has none. If that fails, nothing is listed, and Buy
    // tests m_GoodsList.m_ before each pass for this case.
    if (list.m_ == nullptr && list.Init(&g.m_Window) == 0) {
        return;
    }
    list.SetWindow(kListX, kListY, kListWidth, kListHeight, kListStyle, kListLines, 0);
    CWindowWork& w = *list.m_;
    // The line values sit in the global object's array, while the enable flags belong to the list
    // itself.
    w.m_pdwValues = g.m_adwMenuValues;
    w.m_pbEnable = list.m_abEnable;
    list.ClearItems();
    for (int i = 0; i < m_Record.m_bCount; ++i) {
        // Lines are added in the order of m_anItem, and Buy relies on this when it uses the chosen
        // row as an index. The mask clears the high bits before the flag goes in: item 0x0123
        // becomes 0x10000123.
        list.AddItem(nullptr, static_cast<uint32_t>(m_anItem[i] & 0xFFFF) | kEnabledLine, 1);
    }
    list.SetHelpMode(m_bState);
    list.SetFontSize(kSizeClass, kSizeDelta);
    // The callback is handed the global object, not the shop; ToShop finds the shop from there, so
    // the current-shop pointer must be set while the list runs.
    w.m_Notify = {&shop_flow::ToShop<&CShopMenu::OnGoodsCursor>, &g};
    w.m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    w.m_fFadeSpeed = kFadeSpeed;
    g.AddWindow(&list, 0, 1);
}

void CShopMenu::OnGoodsCursor(int32_t index)
{
    CGlobal& g = *m_pGlobal;
    if (index < 0) {
        shop_flow::ShowHelpText(g, kNoRowHelp);
        for (CEquipCalcWindow& window : m_EquipCalc) {
            // With no line under the cursor there is no item to compare, so the equipment windows'
            // contents are marked invalid.
            window.m_nValid = 0;
        }
        return;
    }
    const int32_t id = static_cast<int32_t>(m_GoodsList.ValueAt(index) & 0xFFFF);
    m_SubWindow.SetValue(g.m_ItemProc.GetItemNum(id, 1));
    g.SetHelpWindowItem(0, index, &m_GoodsList);
    ItemData item{};
    g.m_ItemProc.CopyItemData(&item, id);
    // The kind is tested before the item's type, so a trade counter shows what it requires even
    // for an ingredient. Elsewhere the type chooses between recipes and the equipment comparison.
    if (m_bKind == kKindTrade) {
        ShowTradeCalc(id);
    } else if (item.type == CCookCalcWindow::kIngredientType) {
        ShowCookCalc(id);
    } else {
        ShowEquipCalc(id);
    }
}

// Runs while the quantity question is open and reads m_nUnitPrice, which BuyGoods must have set
// before asking.
void CShopMenu::OnQuantityChange(int32_t value)
{
    char text[96];
    // Widened before multiplying, as the unit price alone can reach the 32-bit maximum.
    const int64_t total = int64_t{m_nUnitPrice} * value;
    switch (m_bKind) {
    case kKindTrade:
        std::snprintf(text, sizeof(text), "Trade %d.", value);
        break;
    case kKindMake:
        // Only the make counter uses the reduced total: 3 pieces at a unit price of 1,250 show
        // 3,750 / 5 = 750 Dalen. Medals and ordinary goods show the full product.
        std::snprintf(text, sizeof(text), "Convert %d for %lld Dalen.", value,
                      AsLong(CounterTotal(m_nUnitPrice, value)));
        break;
    case kKindMedals:
        std::snprintf(text, sizeof(text), "Trade %d for %lld Medals.", value, AsLong(total));
        break;
    default:
        std::snprintf(text, sizeof(text), "Buy %d for %lld Dalen.", value, AsLong(total));
        break;
    }
    shop_flow::ShowHelpText(*m_pGlobal, text);
}

void CShopMenu::DrawSellInfo(CShopSubWindow& window)
{
    if (window.m_ == nullptr) {
        return;
    }
    const CWindowWork& w = *window.m_;
    CGlobal& g = *m_pGlobal;
    char text[32];
    switch (m_bState) {
    case kStateBuy:
    case kStateSynthesis:
    case kStateMedalTrade:
    case kStateTrade:
    case kStateMake:
        window.PutText(kLabelX, kLabelY, "Owned:", 0, 400, 1.0f);
        std::snprintf(text, sizeof(text), "%2d", window.m_nNumber);
        g.DrawNumber(w.m_nX + kOwnedX, w.m_nY + kOwnedY, text, 1, w.m_dwColour, 0);
        break;
    case kStateSell: {
        if (m_SellList.m_ == nullptr) {
            break;
        }
        // The cursor line is read again at each draw. A value of 0x10030045 means item 0x45, count
        // 3, enabled.
        const uint32_t value = m_SellList.ValueAt(m_SellList.GetCursorIndex());
        const int32_t id = static_cast<int32_t>(value & 0xFFFF);
        const int32_t count = static_cast<int32_t>((value >> 16) & 0xFF);
        const int64_t price = g.m_ItemProc.GetItemPrice(id);
        // Holds the shown quantity to the pieces on the line, even if the window's number is still
        // a larger one from another line.
        const int32_t q = std::min(window.m_nNumber, count);
        window.PutText(-4, kLabelY, "Sale Price", 0, 400, 1.0f);
        // The piece price is rounded by itself, so it need not multiply up to the total below: at
        // price 10, three pieces show 2 x 3, but the total is 30 / 4 = 7.
        std::snprintf(text, sizeof(text), "%5lldx%2d.", AsLong(price / 4), q);
        g.DrawNumber(w.m_nX + 12, w.m_nY + 29, text, 1, w.m_dwColour, 0);
        // A line that holds pieces but lacks the enabled bit cannot be sold. A count of 0 goes to
        // the other branch and prints a total for no pieces.
        if (count != 0 && (value & kEnabledLine) == 0) {
            // At x 29 the words would run past the window's right frame.
            constexpr int32_t kNotSellingX = 29;
            const char* const notSelling = "Not Selling";
            const int32_t x = window.FitTextX(kNotSellingX, notSelling);
            window.PutText(x, 27, notSelling, 0, 400, 1.0f);
        } else {
            std::snprintf(text, sizeof(text), "%7lld", AsLong(SaleTotal(price, q)));
            g.DrawNumber(w.m_nX + 49, w.m_nY + 42, text, 1, w.m_dwColour, 0);
        }
        break;
    }
    default:
        break;
    }
}

// Runs the goods list until cancel or quit, handing each chosen line to BuyGoods, which fills the
// report shown afterwards. A missing list window ends the loop at once, and the closing steps
// below run in every case.
void CShopMenu::Buy()
{
    CGlobal& g = *m_pGlobal;
    m_SubWindow.OpenForBuy(this, kInfoX, kInfoY);
    OpenGoodsList();
    while (g.m_Window.m_quit == 0 && m_GoodsList.m_ != nullptr) {
        // Opened again on every pass, since the loop returns here after each purchase or refusal.
        m_GoodsList.Open(1);
        const int row = g.RunMenuModal(&m_GoodsList, 1, 0, 0, 0, 0, 0);
        if (g.m_Window.m_quit != 0 || row == CYr6Menu::kCancel) {
            break;
        }
        // Guards the index into m_anItem; an answer outside the shop's lines just runs the list
        // again.
        if (row < 0 || row >= m_Record.m_bCount) {
            continue;
        }
        // The questions and reports of a purchase stand over the list,
        // clear of the members' panels on its right.
        const CWindowWork& list = *m_GoodsList.m_;
        g.m_ReportWindow.CentreOn(list.m_nX + list.m_nOuterWidth / 2);
        char report[256] = {};
        BuyGoods(m_anItem[row], report, sizeof(report));
        // An empty report means there is nothing more to say: the player backed out, or BuyWeapon
        // has already shown its own report.
        if (report[0] != '\0') {
            g.ShowReport(report, 0, 0, 0, 0);
        }
        // Undoes the shift over the list, so later questions and reports outside this loop stand
        // in the middle again.
        g.m_ReportWindow.CentreOnScreen();
    }
    CloseGoodsWindows();
    // The trade and make counters have no top menu to go back to; their shop ends after this.
    // Other kinds get theirs rebuilt on entry 0.
    if (m_bKind != kKindTrade && m_bKind != kKindMake) {
        m_TopMenu.SetupGoods(*this, 0);
        SetState(kStateTop);
    }
}

void CShopMenu::CloseGoodsWindows()
{
    m_GoodsList.Close();
    m_SubWindow.Close();
    CloseCalcWindows();
}

void CShopMenu::BuyGoods(int32_t id, char* report, size_t size)
{
    CGlobal& g = *m_pGlobal;
    const CItemProc& rules = g.m_ItemProc;
    const char* name = rules.GetItemName(id);
    const int32_t capacity = GoodsCapacity(id);
    // Tested before any price or question, so a full stack is refused without asking for a
    // quantity.
    if (capacity <= 0) {
        shop_flow::PlaySound(shop_flow::kSoundRefusal);
        std::snprintf(report, size, "%cYou can not hold any more #1C%s#5C.", kTextTypedOff, name);
        return;
    }
    ItemData item;
    rules.CopyItemData(&item, id);
    const uint8_t slot = CItemProc::GetEquipSlot(item.type);
    // Stored in the member because OnQuantityChange, BuyWeapon, BuyQuantity and TradeQuantity all
    // read the price from there.
    m_nUnitPrice = UnitPriceOf(rules.GetItemPrice(id));
    // Slot 0 is bought one at a time, and only in the buy state; at the trade and make counters
    // such an item still goes through the quantity question.
    if (m_bState == kStateBuy && slot == 0) {
        BuyWeapon(id, slot, report, size);
        return;
    }
    const int32_t row = m_GoodsList.m_ != nullptr ? m_GoodsList.m_->m_nCursor : 0;
    const int32_t n =
        shop_flow::AskCount(*this, kQuantityX, kQuantityY + kLinePitch * row, capacity,
                            &shop_flow::ToShop<&CShopMenu::OnQuantityChange>);
    // Backing out leaves the report empty, so Buy shows nothing and returns to the list.
    if (n <= 0) {
        return;
    }
    if (m_bState == kStateTrade || m_bState == kStateMake) {
        TradeQuantity(id, n, report, size);
    } else {
        BuyQuantity(id, n, report, size);
    }
}

void CShopMenu::BuyWeapon(int32_t id, uint8_t slot, char* report, size_t size)
{
    CGlobal& g = *m_pGlobal;
    CItemProc& rules = g.m_ItemProc;
    const char* name = rules.GetItemName(id);
    const int32_t price = m_nUnitPrice;
    // Exactly enough money passes. The test comes before the question, so the player is never
    // asked to confirm something unaffordable.
    if (g.m_SaveData.m_Money < price) {
        shop_flow::PlaySound(shop_flow::kSoundRefusal);
        std::snprintf(report, size, "#5C%cNot enough Dalen.", kTextTypedOff);
        return;
    }
    char text[256];
    std::snprintf(text, sizeof(text), "%cBuy #1C%s#5C for #3C%d Dalen #5C?", kTextTypedOff, name,
                  price);
    if (g.ConfirmYesNo(1, text, &CGlobal::DrawPlainBackdrop, -1, 0, 0) != 1) {
        return;
    }
    AddGoods(id, 1);
    CItemProc::SubMoney(price);
    std::snprintf(text, sizeof(text), "%cBought #1C%s#5C for #3C%d Dalen#5C.", kTextTypedOff, name,
                  price);
    // Shown here rather than handed back in `report`, because the question about wearing the
    // weapon has to follow it. The caller's buffer stays empty after a purchase.
    g.ShowReport(text, 0, 0, 0, 0);
    for (int i = 0; i < m_nEntryCount && i < kEntries; ++i) {
        const uint16_t chr = GetChrIdAt(i);
        if (rules.CanEquip(chr, id) == 0) {
            continue;
        }
        // Saying yes to wearing the weapon pays nothing, so the payment sound is off for this
        // question. It must be set back to 1 before the loop is left, or later purchases would be
        // silent.
        m_bPaySound = 0;
        std::snprintf(text, sizeof(text), "%cEquip #1C%s#5C?", kTextTypedOff, GetEntry(i).m_szName);
        if (g.ConfirmYesNo(1, text, &CGlobal::DrawPlainBackdrop, -1, 0, 0) == 1) {
            shop_flow::PlaySound(shop_flow::kSoundEquip);
            rules.ExchangeEquip(chr, id, slot);
        }
        m_bPaySound = 1;
        break;
    }
}

void CShopMenu::BuyQuantity(int32_t id, int32_t n, char* report, size_t size)
{
    CGlobal& g = *m_pGlobal;
    const char* name = g.m_ItemProc.GetItemName(id);
    const int64_t total = int64_t{m_nUnitPrice} * n;
    if (g.m_SaveData.m_Money < total) {
        shop_flow::PlaySound(shop_flow::kSoundRefusal);
        std::snprintf(report, size, "#5C%cNot enough Dalen.", kTextTypedOff);
        return;
    }
    char text[256];
    std::snprintf(text, sizeof(text), "%cBuy #1C%s#5C x %d for #3C%lld Dalen#5C?", kTextTypedOff,
                  name, n, AsLong(total));
    if (g.ConfirmYesNo(1, text, &CGlobal::DrawPlainBackdrop, -1, 0, 0) != 1) {
        return;
    }
    AddGoods(id, n);
    // Narrowing is sound here because the check above has shown the total to be no more than the
    // party's money.
    CItemProc::SubMoney(static_cast<int32_t>(total));
    std::snprintf(report, size, "%cBought #1C%s#5C x %d for #3C%lld Dalen#5C.", kTextTypedOff, name,
                  n, AsLong(total));
}

void CShopMenu::TradeQuantity(int32_t id, int32_t n, char* report, size_t size)
{
    CGlobal& g = *m_pGlobal;
    const CItemProc& rules = g.m_ItemProc;
    const char* name = rules.GetItemName(id);
    const bool make = m_bState == kStateMake;
    // Each counter has its own table of requirements. A null record means nothing is required, and
    // both helpers below accept it.
    const uint8_t* record = make ? rules.FindTradeEntry2(id) : rules.FindTradeEntry1(id);
    const int64_t total = CounterTotal(m_nUnitPrice, n);
    const bool itemsEnough = HasRequiredItems(record, n);
    // Trading costs no Dalen, so the total matters only at the make counter.
    const bool moneyEnough = !make || g.m_SaveData.m_Money >= total;
    if (!itemsEnough || !moneyEnough) {
        shop_flow::PlaySound(shop_flow::kSoundRefusal);
        // When both items and money are short, the missing items are the ones reported.
        std::snprintf(report, size,
                      itemsEnough ? "#5C%cNot enough Dalen." : "#5C%cNot enough required items.",
                      kTextTypedOff);
        return;
    }
    char text[256];
    if (make) {
        std::snprintf(text, sizeof(text), "%cMake #1C%s #5Cx %d #5Cfor #3C%lld Dalen#5C?",
                      kTextTypedOff, name, n, AsLong(total));
    } else {
        std::snprintf(text, sizeof(text), "%cExchange for #1C%s#5C x %d?", kTextTypedOff, name, n);
    }
    if (g.ConfirmYesNo(1, text, &CGlobal::DrawPlainBackdrop, -1, 0, 0) != 1) {
        return;
    }
    // Nothing is taken or given until the question is confirmed. Past this point no step can
    // refuse, so the checks for items and money must stay above.
    if (make) {
        CItemProc::SubMoney(static_cast<int32_t>(total));
    }
    AddGoods(id, n);
    // Uses the same record and n that HasRequiredItems approved, so the amounts removed are the
    // ones tested.
    TakeRequiredItems(record, n);
    if (make) {
        std::snprintf(report, size, "%cMade #1C%s #5Cx %d #5Cfor #3C%lld Dalen.", kTextTypedOff,
                      name, n, AsLong(total));
    } else {
        std::snprintf(report, size, "%cExchanged for #1C%s#5C x %d.", kTextTypedOff, name, n);
    }
}
