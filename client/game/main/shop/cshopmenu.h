#pragma once

#include <cstddef>
#include <cstdint>

#include "game/main/camp/ccampbase.h"
#include "game/main/camp/ccamppicture.h"
#include "game/main/camp/ccampstatuswindow.h"
#include "game/main/menu/cmenunumexchange.h"
#include "game/main/shop/ccookcalcwindow.h"
#include "game/main/shop/cequipcalcwindow.h"
#include "game/main/shop/cexchangemenu.h"
#include "game/main/shop/citemmenu.h"
#include "game/main/shop/cshopnamewindow.h"
#include "game/main/shop/cshopsubwindow.h"
#include "game/main/shop/cshoptopmenu.h"
#include "game/main/shop/ctradecalcwindow.h"
#include "game/main/shop/shop_table.h"

class CGlobal;
class CMenuNum;
class CPadState;
class CYr6Window;

// A shop opened by a script: the shop's record from "text/t_shop._dt", its
// windows and the service that runs. The object lives in an arena block for
// one call of CGlobal::ShopMenu; the global object points to it meanwhile,
// and the window callbacks (which run with the global object) reach it
// through that pointer. It begins with the camp's shared part, so the
// camp's equipment, quartz and slot screens run inside a shop unchanged.
class CShopMenu : public CCampBase {
public:
    static constexpr int kRecordKind = 2; // the byte of a shop record that holds its kind
    static constexpr char kTableName[] = "text/t_shop._dt";

    // The control character a report's "%c" is filled with.
    static constexpr char kControlChar = 6;

    // Shop kinds of the record.
    static constexpr uint8_t kKindGoods = 1;
    static constexpr uint8_t kKindGoods2 = 2;
    static constexpr uint8_t kKindInn = 3;
    static constexpr uint8_t kKindNone = 4;
    static constexpr uint8_t kKindWorkshop = 5;
    static constexpr uint8_t kKindMedals = 6;
    static constexpr uint8_t kKindTrade = 7;
    static constexpr uint8_t kKindMake = 8;

    // Shop states: which service runs.
    static constexpr uint8_t kStateTop = 0;
    static constexpr uint8_t kStateBuy = 1;
    static constexpr uint8_t kStateSell = 2;
    static constexpr uint8_t kStateExchange = 3;
    static constexpr uint8_t kStateSlots = 4;
    static constexpr uint8_t kStateSynthesis = 5;
    static constexpr uint8_t kStateInn = 6;
    static constexpr uint8_t kStateMedalBuy = 7;
    static constexpr uint8_t kStateMedalTrade = 8;
    static constexpr uint8_t kStateTrade = 9;
    static constexpr uint8_t kStateMake = 10;
    static constexpr uint8_t kStateEquip = 11;
    static constexpr uint8_t kStateQuartz = 12;

    // Service modes the camp screens and the name window read.
    static constexpr int32_t kModeNone = 0;
    static constexpr int32_t kModeEquip = 1;
    static constexpr int32_t kModeQuartz = 2;

    // Links the object to the global object, makes it the current shop,
    // loads the shop table and the three camp sheets, lists the party and
    // binds the picture. False (logged) when the shop table is not held:
    // the shop does not open.
    bool Setup(CGlobal& g);
    // Takes every member window down, releases the sheets, clears the
    // current-shop pointer and frees the shop table.
    void Release();

    // Loads "text/t_shop._dt" into an arena block "t_shop"; answers whether
    // a table is held. A missing file leaves none.
    int Init();
    // Shop n's 16-byte record when the offset table leads to one inside the
    // table; otherwise (logged) a blank record of kind 0.
    const uint8_t* GetShopRecord(int n) const;
    void FreeShopTable();
    // Copies shop n's record, name and item list; a workshop's list is put
    // in item order. Answers 1, or 0 (logged) when shop n fails a check of
    // ReadShopEntry.
    int LoadShop(int n);
    // The previous state takes the current one; the state becomes n.
    void SetState(int n);

    // The services by the record's kind. The goods shop and the workshop run
    // their top menus until End, cancel or quit; the trade and make counters
    // run the goods list at once and end the shop.
    void GoodsShop();
    void CorvaneShop();
    void DirectService();
    // The inn: its top menu until End, cancel, quit or a paid rest. Answers
    // true (the shop ran).
    bool Inn();
    // The medal exchange's top menu until End, cancel or quit: Dalen for
    // medals (state 7) and medals for the goods of the list (state 8).
    // Answers true: the shop ran.
    bool MedalExchange();
    void BuyMedals();
    void TradeMedals();
    // The inn's fee: the count byte for every party-list entry before the
    // first empty one.
    int32_t InnFee() const;
    // The rest after a paid fee: music and screen fade out, the main members
    // are healed and gain the count byte in CP, the party gathers on the
    // leader, three seconds pass (clock timer 2) and the screen fades in.
    void Rest();

    // A Vyrite service from a top menu: kind 2 slots, 4 synthesis, 6 the
    // exchange; runs it until the player backs out, then rebuilds the top
    // menu on the service's entry in state 0.
    void CorvaneService(int kind);
    // Opens or enhances the slot of the selected member on the slot menu's
    // line, paying its Vyrite; refused (sound 3) when short.
    void OpenSlot(int line);
    // 0 when refused for lack of Vyrite, 1 otherwise; a full stack is
    // refused before anything is spent.
    int SynthesizeQuartz(int32_t id);
    // The workshop's quartz as the synthesis list (the third list).
    void OpenSynthesisList();
    // The slot menu in its slot-service view, without the decide sound.
    void SetupCorvaneMenu();
    // The level's costs of the slot on a slot-menu line of `chr` from its
    // "t_sltget" record; false (logged once) when it has none, the line names
    // no slot 0-6 or the level has no costs.
    bool SlotCosts(uint16_t chr, int32_t line, int32_t costs[7]);
    // A quartz's synthesis costs from its quartz record; false without one.
    bool SynthesisCosts(int32_t id, int32_t costs[7]) const;
    // The exchange list: seven element rows, the total and the exchange.
    void OpenExchangeList();
    // Rows 0-6 edit that element's quantity (1); the exchange row (and the
    // total, which only shows the sum) exchanges everything chosen: 0 when
    // nothing was, else 1.
    int VyriteExchange(int row);

    // The goods shop's equipment change and the workshop's quartz install,
    // on the camp's screens.
    void ChangeEquipment();
    void InstallQuartz();

    // Help callbacks of the top menus (owner: the global object): the line
    // of the highlighted entry, and that entry slid out.
    static void ShowGoodsHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);
    static void ShowCorvaneHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);
    static void ShowInnHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);
    static void ShowMedalHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);
    // Change callbacks (owner: the global object): the synthesis list's
    // line, the exchange list's row and the exchange quantity.
    static void ShowSynthesisHelp(void* owner, int32_t tab, int32_t index, CYr6Window* list);
    static void ShowExchangeHelp(void* owner, int32_t tab, int32_t row, CYr6Window* list);
    static void ShowExchangeAmount(void* owner, int32_t tab, int32_t value, CYr6Window* menu);

    // -1, 0 or 1: two list values by the item order of their low 16 bits.
    int CompareItemValues(uint32_t a, uint32_t b) const;
    void SortItemValues(int32_t* values, int n) const;

    // Sets a number entry up at (x, y) for a quantity between min and max,
    // starting at `initial` (-1: the maximum); the caller lists, opens and
    // runs it and reads m_nValue after a decision (answer 0).
    void AskQuantity(CMenuNum& menu, int32_t x, int32_t y, int32_t columns, int32_t min,
                     int32_t max, int32_t initial);

    // The goods list of a goods shop (state 1) and of the trade and make
    // counters (states 9 and 10): the player picks goods and a quantity
    // until cancel. A goods shop returns to its top menu on entry 0; the
    // counters leave it to the shop's end.
    void Buy();
    // Sets the goods list up (one enabled line per shop item, mode = the
    // state), lists and shows it.
    void OpenGoodsList();
    // The goods list's cursor moved to line `index` (-1: none): the owned
    // count and the item's description.
    void OnGoodsCursor(int32_t index);
    // The quantity entry of the goods changed: the help line with the
    // price of `value` pieces, by the shop's kind.
    void OnQuantityChange(int32_t value);
    // What the info window shows inside `window`: the owned count, or the
    // sale price of the sell list's line.
    void DrawSellInfo(CShopSubWindow& window);

    // The pieces of `id` the party can still take: the stack limit less
    // what it holds and wears, 0 when a new id finds no free inventory
    // entry. A Vyrite pack at the trade and make counters: the packs that
    // fit under its counter's 9,999; in the goods shop the smaller of that
    // and its stack room; among the medal gifts it is an item like any other.
    int32_t GoodsCapacity(int32_t id) const;
    // Adds n pieces of `id`: at the trade and make counters a Vyrite pack as
    // n x its unit of its Vyrite, everything else as items. The info window
    // then counts `id` again, so its "Owned:" tells what the party now holds.
    void AddGoods(int32_t id, int32_t n);
    // Whether the current counter turns Vyrite packs into Vyrite (the trade
    // and make counters).
    bool PacksAsVyrite() const;
    // The Vyrite kind and unit of pack ids 900-909; false for other ids.
    static bool VyritePack(int32_t id, int32_t* kind, int32_t* unit);
    // Whether the party holds `n` times every required pair of a trade or
    // make record (null: nothing required); ids 990-996 count Vyrite.
    bool HasRequiredItems(const uint8_t* record, int32_t n) const;
    // Takes n times every required pair of the record.
    void TakeRequiredItems(const uint8_t* record, int32_t n) const;
    // The Dalen of n pieces at a trade or make counter: (price x n) / 5.
    static int64_t CounterTotal(int64_t price, int32_t n) { return price * n / 5; }
    // The Dalen n pieces sell for: (price x n) / 4.
    static int64_t SaleTotal(int64_t price, int32_t n) { return price * n / 4; }

    // The sell list: the inventory's items of the current tab.
    void OpenSellList();
    // Rebuilds the sell list from the inventory's entries of the current
    // tab (at most 256 lines, item order); nothing before the list is set
    // up. Also the list's tab-change callback.
    void BuildSellList();
    // The sell list's cursor moved to line `index`: kept on the list, and
    // the item's description (or "What will you sell?").
    void OnSellCursor(int32_t index);
    // The quantity entry of a sale changed: the help line with its price
    // and the info window's number.
    void OnSellQuantity(int32_t value);

    // The comparison windows beside the goods list, one kind at a time: a
    // window per party entry with its values before and after wearing
    // `item`, the known recipes using an ingredient, or what a trade or make
    // counter requires. Each closes the other kinds.
    void ShowEquipCalc(int item);
    void ShowCookCalc(int item);
    void ShowTradeCalc(int item);
    // Closes every comparison window and clears the page flags.
    void CloseCalcWindows();
    // Puts the open equipment windows on their page places: four show,
    // the others wait off-screen to the right.
    void PlaceCalcWindows(int flipped);
    // A new press of pad bit 0x1 turns the page of equipment windows when
    // there are more than four. Answers true.
    bool FlipCalcPage(const CPadState& pad);

    CGlobal* m_pGlobal = nullptr;
    CShopTopMenu m_TopMenu;
    CShopNameWindow m_NameWindow;
    // The owned count or the sale price beside the lists.
    CShopSubWindow m_SubWindow;
    // The goods for sale, the party's items when selling and the workshop's
    // synthesis list.
    CItemMenu m_GoodsList;
    CItemMenu m_SellList;
    CItemMenu m_ThirdList;
    // The Vyrite exchange list and the money-for-medals entry.
    CExchangeMenu m_ExchangeMenu;
    CMenuNumExchange m_MedalNum;
    // The page picture behind the quartz and slot services (kind 99).
    CCampPicture m_Picture;
    // The status panel of the equipment and quartz services.
    CCampStatusWindow m_StatusWindow;
    // The comparison windows.
    CEquipCalcWindow m_EquipCalc[kEntries];
    CCookCalcWindow m_CookCalc;
    CTradeCalcWindow m_TradeCalc;

    stShopRecord m_Record{};
    uint8_t m_bKind = 0;      // the record's kind (1-8)
    uint8_t m_bState = 0;     // the service that runs
    uint8_t m_bPrevState = 0; // the state before the last SetState
    uint8_t m_bPaySound = 1; // " Yes" sounds the payment; cleared around questions that pay nothing
    uint8_t m_bCalcPaging = 0;  // the comparison windows can be paged
    uint8_t m_bCalcFlipped = 0; // they show the page after the first
    int32_t m_nServiceMode = kModeNone;
    int32_t m_nCorvaneTab = 0; // the tab the workshop hands the slot menu
    int32_t m_nShopNo = 0;     // the number the script passed
    char m_szName[stShopEntry::kNameBytes] = {};
    int32_t m_anItem[stShopEntry::kItems] = {};
    int32_t m_nUnitPrice = 0;
    int32_t m_nExchangeRate = 0;

    // The loaded table and its size.
    uint8_t* m_pShopTable = nullptr;
    int32_t m_nShopTableBytes = 0;

private:
    // The capture behind the shop (slot 1) and the name, money and help
    // windows.
    void OpenHeader();
    // The service frame around a top-menu loop: the capture behind the
    // shop, the name, money and help windows, the top menu and the Vyrite
    // window. False (logged) when the Vyrite window's block is refused.
    bool OpenServiceFrame();
    void CloseServiceFrame();
    // Its windows only: the capture behind the shop stays.
    void CloseServiceWindows();
    // The family's top menu (by the record's kind) with the cursor on
    // entry `cursor`.
    void SetupTopMenu(int cursor);
    // Ends a service that is left for a later issue: state 0 and the top
    // menu back with the cursor on the service's entry.
    void ReturnToTopMenu(int cursor);
    // The top-menu loop of a goods shop (workshop false) or the workshop.
    void RunTopMenu(bool workshop);
    void RunGoodsEntry(int entry);
    void RunWorkshopEntry(int entry);

    // The goods shop's selling (state 2), back to the top menu on entry 1.
    void Sell();
    // Buy's steps for one chosen line: the weapon bought singly, the
    // quantity asked for anything else, then the price by the state. They
    // fill `report` with what to tell the player (empty: nothing).
    void BuyGoods(int32_t id, char* report, size_t size);
    void BuyWeapon(int32_t id, uint8_t slot, char* report, size_t size);
    void BuyQuantity(int32_t id, int32_t n, char* report, size_t size);
    void TradeQuantity(int32_t id, int32_t n, char* report, size_t size);
    void CloseGoodsWindows();
    // Puts a sell-list cursor at or past the line count on the last line;
    // the index it rests on (-1 for an empty list).
    int32_t KeepSellCursor(int32_t index);
    // One sale of the sell list's line `row`.
    void SellLine(int32_t row, char* report, size_t size);

    // The inn's fee question and payment; true after a paid rest.
    bool AskAndPayFee(int32_t fee);
    void HealParty(int cp);
    int ExchangeAll();
};
