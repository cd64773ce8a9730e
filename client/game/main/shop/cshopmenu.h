#pragma once

#include <cstdint>

#include "game/main/camp/ccampbase.h"
#include "game/main/camp/ccamppicture.h"
#include "game/main/menu/cmenunumexchange.h"
#include "game/main/shop/ccookcalcwindow.h"
#include "game/main/shop/cequipcalcwindow.h"
#include "game/main/shop/cexchangemenu.h"
#include "game/main/shop/citemmenu.h"
#include "game/main/shop/cshopnamewindow.h"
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
    // The inn and the medal exchange; false while they are not built (the
    // shop then did not run).
    bool Inn();
    bool MedalExchange();

    // Help callbacks of the top menus (owner: the global object): the line
    // of the highlighted entry, and that entry slid out.
    static void ShowGoodsHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);
    static void ShowCorvaneHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);
    static void ShowInnHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);
    static void ShowMedalHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);

    // -1, 0 or 1: two list values by the item order of their low 16 bits.
    int CompareItemValues(uint32_t a, uint32_t b) const;
    void SortItemValues(int32_t* values, int n) const;

    // Sets a number entry up at (x, y) for a quantity between min and max,
    // starting at `initial` (-1: the maximum); the caller lists, opens and
    // runs it and reads m_nValue after a decision (answer 0).
    void AskQuantity(CMenuNum& menu, int32_t x, int32_t y, int32_t columns, int32_t min,
                     int32_t max, int32_t initial);

    // The goods list of a goods shop (state 1) and of the trade and make
    // counters (states 9 and 10).
    void Buy();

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

    // Services a later issue builds; each logs and returns to the top menu.
    void Sell();
    void CorvaneService(int kind);
    void ChangeEquipment();
    void InstallQuartz();
};
