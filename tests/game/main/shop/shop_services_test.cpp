/*
 * Tests the services a shop offers besides trading goods: the inn, workshop slots and synthesis,
 * equipment change, quartz install and the Vyrite exchange. Whole runs use RunShop with keys at
 * fixed steps and then check the save data and that the shop has cleaned up after itself. The
 * other fixtures load a shop with LooseShop and call one service inside a frame through RunLogged,
 * judging it by its log and the save data. Tables and windows owned by a test are lent to global
 * pointers, which are cleared before their owners go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include <string>
#include <vector>

#include "game/main/shop/ccorvaneitemchrmenusub.h"
#include "game/main/shop/cmyvyritewindow.h"
#include "shop_fixture.h"
#include "support/item_table_writers.h"
#include "support/party_table_writer.h"
#include "support/recording_script_sound.h"

namespace {

// The exchange test expects this save flag to stay clear while one element has 25 exchanged and to
// be set once the seven counts are at 30 or more.
constexpr int kFlagAllExchanged = 586;

bool Logged(const std::string& log, const char* text)
{
    // A part of the message is enough, so tests can leave out colour codes and item names.
    return log.find(text) != std::string::npos;
}

class ShopServices : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        // The members start hurt, with two bits set in m_dwValueB. CP stands 30 below its maximum,
        // so a gain of 50 has to be cut at 200.
        for (uint16_t c = 0; c < 4; ++c) {
            PartyParameter& p = m_g->m_SaveData.m_PartyParam[c];
            p = {};
            p.m_dwMaxHP = 300;
            p.m_dwHP = 10;
            p.m_wMaxEP = 80;
            p.m_wEP = 5;
            p.m_nMaxCP = 200;
            p.m_wCP = 170;
            p.m_dwValueB = PartyParameter::kKnockedOut | 0x4;
        }
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            // The slot tests point this at a string of their fixture, so it is cleared before the
            // base class takes the shell down.
            m_g->m_pTSltget = nullptr;
            m_g->m_nTSltgetBytes = 0;
        }
        ShopTest::TearDown();
    }
    // Runs `work` with keys (step -> key) and answers what it logged.
    std::string RunLogged(std::map<int, int> keys, std::function<void(CGlobal&)> work)
    {
        // The timeout result of RunWithKeys is dropped; a call that hangs shows up through a
        // missing message or an unchanged answer.
        return Capture([&] { RunWithKeys(std::move(keys), 300, std::move(work)); }).log;
    }

    RecordingScriptSound m_sound;
};

// --- Inn ------------------------------------------------------------------------------------

std::vector<ShopRow> InnTable(int count)
{
    // What matters is the number of goods: the inn takes it as the fee per party entry and as the
    // CP a rest gives back. The item id fills the places.
    return {MakeShop(7, 3, std::vector<uint16_t>(static_cast<size_t>(count), 40), "Inn")};
}

// Five entries at 50 cost 250, leaving 750 of the 1000 Dalen, while the healing is checked for
// members 0 to 3.
TEST_F(ShopServices, TheInnChargesEveryPartyEntryAndRestsTheMainMembers)
{
    WriteTable(InnTable(50));
    CSSaveData& save = m_g->m_SaveData;
    save.m_Party[4] = 12; // a guest: counted for the fee, not healed
    save.m_Money = 1000;
    // The save data borrows this local vector, which is why the pointer and the count are reset
    // further down, before the test ends.
    std::vector<ChrWork> works(CSSaveData::kPartySlots);
    save.m_ChrWork = works.data();
    save.m_ChrWorkNum = static_cast<int32_t>(works.size());
    // The leader and member 2 start far apart, so the later check can tell that member 2 was moved
    // and turned to match the leader.
    save.m_ChrWork[0].m_afPos[0] = 12.0f;
    save.m_ChrWork[0].m_fFacing = 90.0f;
    save.m_ChrWork[2].m_afPos[0] = -40.0f;
    // Rest, up to " Yes", decide; the rest ends the shop.
    const int result = RunShop(0, {{40, kDecide}, {80, kUp}, {90, kDecide}}, 600);
    EXPECT_EQ(result, 1) << m_shopLog;
    EXPECT_EQ(save.m_Money, 1000 - 5 * 50);
    for (uint16_t c = 0; c < 4; ++c) {
        const PartyParameter& p = save.m_PartyParam[c];
        EXPECT_EQ(p.m_dwHP, 300u) << c;
        EXPECT_EQ(p.m_wEP, 80) << c;
        EXPECT_EQ(p.m_wCP, 200) << c << ": 50 CP, held at the maximum";
        EXPECT_EQ(p.m_dwValueB, 0u) << c;
    }
    EXPECT_NE(std::find(m_sound.m_calls.begin(), m_sound.m_calls.end(),
                        "SoundEffectPlay 20 1 0 100 0 35 0"),
              m_sound.m_calls.end())
        << "the payment sound";
    // The timer has run out, so the rest was waited through; the test with a quit expects the
    // opposite.
    EXPECT_TRUE(m_g->m_Clock.IsTimerDone(2));
    EXPECT_EQ(save.m_ChrWork[2].m_afPos[0], 12.0f) << "the party gathers on the leader";
    EXPECT_EQ(save.m_ChrWork[2].m_fFacing, 90.0f);
    save.m_ChrWork = nullptr;
    save.m_ChrWorkNum = 0;
    // The shop has let go of its Vyrite window: the shared pointer is null and no arena block with
    // its tag is left.
    EXPECT_EQ(CMyVyriteWindow::s_pShopWindow, nullptr);
    EXPECT_EQ(LiveBlocks("MyVyrite"), 0);
}

TEST_F(ShopServices, TheInnRefusesTooLittleMoneyAndAFreeInnStillAsks)
{
    CSSaveData& save = m_g->m_SaveData;
    WriteTable(InnTable(50));
    // Four entries at 50 cost 200, so 199 is one Dalen short.
    save.m_Money = 199;
    // Rest, " Yes", the report, then cancel out of the top menu.
    EXPECT_EQ(
        RunShop(0, {{40, kDecide}, {80, kUp}, {90, kDecide}, {140, kDecide}, {200, kCancel}}, 600),
        1)
        << m_shopLog;
    EXPECT_TRUE(Logged(m_shopLog, "Not enough Dalen.")) << m_shopLog;
    EXPECT_NE(std::find(m_sound.m_calls.begin(), m_sound.m_calls.end(),
                        "SoundEffectPlay 3 1 0 100 0 35 0"),
              m_sound.m_calls.end());
    EXPECT_EQ(save.m_Money, 199);
    EXPECT_EQ(save.m_PartyParam[0].m_dwHP, 10u);

    // The new file takes effect because the next run loads the table again. A count of 0 makes the
    // fee 0 x 4 = 0, and the party is still in the state the refusal left it in.
    WriteTable(InnTable(0));
    EXPECT_EQ(RunShop(0, {{40, kDecide}, {80, kUp}, {90, kDecide}}, 600), 1) << m_shopLog;
    EXPECT_EQ(save.m_Money, 199);
    EXPECT_EQ(save.m_PartyParam[0].m_dwHP, 300u);
    EXPECT_EQ(save.m_PartyParam[0].m_wCP, 170) << "a count byte of 0 adds no CP";
}

TEST_F(ShopServices, QuittingDuringTheRestEndsItWithThePartyHealed)
{
    WriteTable(InnTable(10));
    m_g->m_SaveData.m_Money = 1000;
    // The program quits at step 160: after the fade-out (from about step
    // 95), inside the three seconds.
    EXPECT_EQ(RunShop(0, {{40, kDecide}, {80, kUp}, {90, kDecide}}, 160), -99);
    EXPECT_FALSE(m_g->m_Clock.IsTimerDone(2)) << "the wait was cut short";
    EXPECT_EQ(m_g->m_SaveData.m_PartyParam[0].m_dwHP, 300u);
    EXPECT_EQ(m_g->m_SaveData.m_Money, 960);
    EXPECT_EQ(m_g->m_pShopMenu, nullptr);
    EXPECT_EQ(LiveBlocks("MyVyrite"), 0);
}

// --- Workshop slots -------------------------------------------------------------------------

// Slot 2 (line 1 of character 0) costs 5 Earth and 3 Fire to open and 7
// Earth to enhance; character 1 has no record.
class WorkshopSlots : public ShopServices {
protected:
    void SetUp() override
    {
        ShopServices::SetUp();
        // The costs are written into the raw table. Slot entries are 52 bytes, so slot 2 begins at
        // 4 + 104 = 108; its cost words start 6 bytes in, and those of the next level 16 bytes
        // further on. An element takes 2 bytes, so Fire, element 2, is at 108 + 6 + 4 = 118 for
        // opening and at 134 for enhancing.
        m_sltget = SlotGetTable(std::vector<SlotEpBonus>(1));
        const size_t record = 4; // the offset word and the end mark
        PutLE16(&m_sltget, record + 52 * 2 + 6 + 0, 5);
        PutLE16(&m_sltget, record + 52 * 2 + 6 + 4, 3);
        PutLE16(&m_sltget, record + 52 * 2 + 16 + 6 + 0, 7);
        PutLE16(&m_sltget, record + 52 * 2 + 16 + 6 + 4, 0);
        // Taken after the last write, so the pointer and size match the finished string.
        m_g->m_pTSltget = m_sltget.data();
        m_g->m_nTSltgetBytes = static_cast<int32_t>(m_sltget.size());
        // Level 0 means not opened, so the first OpenSlot pays the opening cost.
        for (auto& slot : m_g->m_SaveData.m_Quartz[0]) {
            slot = {0, 0};
        }
        m_shop = &LooseShop({MakeShop(5, 5, {105}, "Workshop")}, 0);
        m_shop->m_CorvaneMenu.InitSlotOrder();
    }
    int Level() const { return m_g->GetQuartzSlotLevel(0, 2); }
    std::string Open(int line)
    {
        // Both keys are decides to dismiss what is shown. No Up is sent for a " Yes", since
        // opening a slot asks no question.
        return RunLogged({{20, kDecide}, {60, kDecide}}, [&](CGlobal&) { m_shop->OpenSlot(line); });
    }

    std::string m_sltget;
    CShopMenu* m_shop = nullptr;
};

TEST_F(WorkshopSlots, OpeningAndEnhancingPayTheirLevelsCostsWithoutAsking)
{
    int32_t* vyrite = m_g->m_SaveData.m_Vyrite;
    // Fire is enough here and Earth is 4 of 5. Neither amount changes, so the costs are compared
    // in full before the first one is taken off.
    vyrite[0] = 4; // one short
    vyrite[2] = 3;
    std::string log = Open(1);
    EXPECT_TRUE(Logged(log, "Insufficient Vyrite.")) << log;
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(vyrite[0], 4);
    EXPECT_EQ(vyrite[2], 3);

    // Opening takes 5 of 12 Earth and the 3 Fire. The 7 Earth left are just what enhancing costs.
    vyrite[0] = 12; // exactly enough Fire
    log = Open(1);
    EXPECT_TRUE(Logged(log, "Slot opened.")) << log;
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(vyrite[0], 7);
    EXPECT_EQ(vyrite[2], 0);

    log = Open(1); // the level-1 Fire cost of 0 does not block
    EXPECT_TRUE(Logged(log, "Slot enhanced.")) << log;
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(vyrite[0], 0);
}

TEST_F(WorkshopSlots, AMemberWithoutARecordOrALineOutsideTheSlotsIsRefused)
{
    m_g->m_SaveData.m_Vyrite[0] = 100;
    m_g->m_SaveData.m_Vyrite[2] = 100;
    // SlotCosts answers whether costs exist and fills one value per element. It only looks them
    // up, so the Vyrite set above stays at 100.
    int32_t costs[7] = {};
    EXPECT_TRUE(m_shop->SlotCosts(0, 1, costs));
    EXPECT_EQ(costs[0], 5);
    EXPECT_EQ(costs[2], 3);
    EXPECT_FALSE(m_shop->SlotCosts(1, 1, costs)) << "character 1 has no record";
    // A character has seven lines, 0 to 6, so 7 is the first one outside.
    EXPECT_FALSE(m_shop->SlotCosts(0, 7, costs)) << "no line 7";
    m_g->m_SaveData.m_Quartz[0][2].m_wLevel = 3;
    EXPECT_FALSE(m_shop->SlotCosts(0, 1, costs)) << "no costs past level 2";
    EXPECT_EQ(m_g->m_SaveData.m_Vyrite[0], 100);
}

TEST_F(WorkshopSlots, TheVyriteWindowShowsTheHighlightedSlotsCostsOrTheRates)
{
    CMyVyriteWindow window;
    // ShowSlotHelp gets no window passed in and finds it through this pointer, so it must be set
    // before the call.
    CMyVyriteWindow::s_pShopWindow = &window;
    window.OpenAt(-3, 68, CMyVyriteWindow::kModeSlotCosts);
    ASSERT_NE(window.m_, nullptr);
    CCorvaneMenu::ShowSlotHelp(m_g, 0, 1, nullptr);
    EXPECT_EQ(window.Highlight(), 1);
    int32_t values[7] = {};
    // The enable flag of the line decides whether costs are shown, even though the line has costs
    // in the table.
    m_shop->m_CorvaneMenu.m_abEnable[1] = 0;
    EXPECT_FALSE(window.SecondColumn(values)) << "a line that cannot be opened shows ----";
    m_shop->m_CorvaneMenu.m_abEnable[1] = 1;
    ASSERT_TRUE(window.SecondColumn(values));
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[2], 3);
    // The window is closed and destroyed before it opens again in the other mode, where the second
    // column comes from the rates in the shop record and not from the slot table.
    window.Close();
    window.Destroy();
    window.OpenAt(-3, 68, CMyVyriteWindow::kModeRates);
    m_shop->m_Record.m_abRate[3] = 17;
    ASSERT_TRUE(window.SecondColumn(values));
    EXPECT_EQ(values[3], 17);
    // The window is a local object, so the list and the shared pointer must both drop it before
    // the test returns.
    m_g->RemoveWindow(&window);
    window.Destroy();
    CMyVyriteWindow::s_pShopWindow = nullptr;
}

// --- Workshop synthesis -------------------------------------------------------------------

// Quartz 105 (stack limit 99) costs 2 Earth and 1 Time.
class WorkshopSynthesis : public ShopServices {
protected:
    void SetUp() override
    {
        ShopServices::SetUp();
        ItemData quartz{};
        quartz.id = 105;
        quartz.type = 18;
        quartz.stackLimit = 99;
        // Record 5 holds the costs of quartz 105. Records are 28 bytes with the cost words 6 bytes
        // in, so Earth is at 146 and Time, element 4, at 146 + 8 = 154.
        std::string costs = QuartzTableWriter().Set(5, 1).Bytes();
        PutLE16(&costs, 5 * 28 + 6, 2);
        PutLE16(&costs, 5 * 28 + 6 + 2 * 4, 1);
        m_temp.WriteFile("data/text/t_item._dt", ItemTableWriter(10, 0).Set(quartz).Bytes());
        m_temp.WriteFile("data/text/t_quartz._dt", costs);
        // Init reads the tables from disk, so both files have to be in place before it runs.
        Capture([&] { m_g->m_ItemProc.Init(m_g->m_Window); });
        m_shop = &LooseShop({MakeShop(5, 5, {105}, "Workshop")}, 0);
        CSSaveData& save = m_g->m_SaveData;
        std::fill(std::begin(save.m_Inventory), std::end(save.m_Inventory), stItemEntry{});
        // Enough for exactly one synthesis; a refusal leaves the amounts untouched and a second
        // success is impossible.
        save.m_Vyrite[0] = 2;
        save.m_Vyrite[4] = 1;
    }
    // " Yes" when asked, and the report's dismissal.
    std::string Synthesize(int* answer)
    {
        // The answer goes out through the pointer because the return value is the log. Up moves to
        // " Yes", the first decide confirms, and the second dismisses the report.
        return RunLogged({{20, kUp}, {30, kDecide}, {80, kDecide}},
                         [&](CGlobal&) { *answer = m_shop->SynthesizeQuartz(105); });
    }

    CShopMenu* m_shop = nullptr;
};

// Three tries share one stock of Vyrite. A stack of 99 is refused without spending, which leaves
// the stock for the stack of 98 that grows to 99.
TEST_F(WorkshopSynthesis, AFullStackIsRefusedBeforeAnyVyriteIsSpent)
{
    CSSaveData& save = m_g->m_SaveData;
    save.m_Inventory[0] = {105, 99};
    int answer = -1;
    std::string log = Synthesize(&answer);
    EXPECT_TRUE(Logged(log, "You can not hold any more")) << log;
    EXPECT_EQ(save.m_Vyrite[0], 2);
    EXPECT_EQ(save.m_Vyrite[4], 1);
    EXPECT_EQ(save.m_Inventory[0].m_wCount, 99);

    save.m_Inventory[0].m_wCount = 98;
    log = Synthesize(&answer);
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(Logged(log, "Synthesized")) << log;
    EXPECT_EQ(save.m_Vyrite[0], 0);
    EXPECT_EQ(save.m_Vyrite[4], 0);
    EXPECT_EQ(save.m_Inventory[0].m_wCount, 99);

    // A low count rules out the stack limit as the reason, so what stops this try is the Vyrite
    // that the last one used up.
    save.m_Inventory[0].m_wCount = 1;
    log = Synthesize(&answer);
    EXPECT_EQ(answer, 0) << "one Earth short";
    EXPECT_TRUE(Logged(log, "Insufficient Vyrite.")) << log;
    EXPECT_EQ(save.m_Inventory[0].m_wCount, 1);
}

// --- Equipment change -----------------------------------------------------------------------

TEST_F(ShopServices, RemovingEquipmentInTheShopPutsItInTheInventoryAsTheCampDoes)
{
    ItemData armour{};
    armour.id = 20;
    armour.type = 11;
    armour.stackLimit = 99;
    m_temp.WriteFile("data/text/t_item._dt", ItemTableWriter(10, 0).Set(armour).Bytes());
    // Reads the new item table, so that item 20 is known as armour when the slot menu opens.
    Capture([&] { m_g->m_ItemProc.Init(m_g->m_Window); });
    CSSaveData& save = m_g->m_SaveData;
    std::fill(std::begin(save.m_Inventory), std::end(save.m_Inventory), stItemEntry{});
    // Index 1 is the armour slot, the second line of the slot menu, which the script reaches with
    // one Down.
    save.m_Equip[0][1] = 20;
    WriteTable({MakeShop(1, 1, {40}, "Goods")});
    // "Change equipment.", the armour slot, "Remove Equipment", then cancel
    // the slot menu and the top menu.
    const int result = RunShop(0,
                               {{40, kDown},
                                {44, kDown},
                                {48, kDown},
                                {52, kDecide},
                                {100, kDown},
                                {110, kDecide},
                                {160, kDecide},
                                {220, kCancel},
                                {280, kCancel}},
                               500);
    // The piece moves from the slot to the first free inventory entry with a count of 1, so it is
    // neither lost nor doubled.
    EXPECT_EQ(result, 1) << m_shopLog;
    EXPECT_EQ(save.m_Equip[0][1], 0);
    EXPECT_EQ(save.m_Inventory[0].m_wId, 20);
    EXPECT_EQ(save.m_Inventory[0].m_wCount, 1);
    EXPECT_EQ(m_g->m_pShopMenu, nullptr);
}

// --- Quartz install ---------------------------------------------------------------------------

TEST_F(ShopServices, ThePreviewButtonLocksMemberSwitchingWhileQuartzIsInstalled)
{
    CShopMenu& shop = LooseShop({MakeShop(5, 5, {105}, "Workshop")}, 0);
    // Update mirrors the preview state into bit 0 of m_wPartyFlags. It is called by hand after
    // each change because no frame loop runs here.
    CCorvaneItemChrMenuSub lock(&shop.m_PreviewWnd, &shop);
    shop.m_bPreviewIdle = 0; // the preview is shown
    lock.Update();
    EXPECT_EQ(shop.m_wPartyFlags & 1, 1);
    shop.m_bPreviewIdle = 1;
    lock.Update();
    EXPECT_EQ(shop.m_wPartyFlags & 1, 0);
}

// Notes, every step of a quartz install, whether the money window is shown,
// and the top menu's cursor once the shop is back at its top menu.
struct InstallProbe : CRedraw {
    // The work block is a member, so it lasts as long as the probe is listed.
    InstallProbe() { m_ = &work; }
    // Runs along with the other windows while the shop is open and looks at its state from
    // outside. Before and after the run there is no current shop, and it does nothing.
    void Update() override
    {
        const CShopMenu* shop = g_pGlobal->m_pShopMenu;
        if (shop == nullptr) {
            return;
        }
        if (shop->m_nServiceMode == CShopMenu::kModeQuartz) {
            ++installSteps;
            const uint16_t money = g_pGlobal->m_TimeWindow.GetWorkFlags();
            // Open and not closing counts as shown. The value stays true once set, so a single
            // step with the money window visible fails the test.
            moneyShown = moneyShown || ((money & kWorkOpen) != 0 && (money & kWorkClosing) == 0);
        } else if (installSteps > 0 && shop->m_TopMenu.m_ != nullptr) {
            // Noted only after an install has been seen, so the cursor's movement before it does
            // not count. Later steps overwrite the value and the last one remains.
            cursorAfter = shop->m_TopMenu.m_->m_nCursor;
        }
    }
    CWindowWork work{};
    int installSteps = 0;
    bool moneyShown = false;
    int cursorAfter = -1;
};

TEST_F(ShopServices, InstallingQuartzHidesTheMoneyWindowAndReturnsToItsEntry)
{
    WriteTable({MakeShop(5, 5, {105}, "Workshop")});
    InstallProbe probe;
    // Listed before the shop starts, so it sees the run from its first step. It is a local object
    // and is removed again right after the run.
    m_g->AddWindow(&probe, 0, 0);
    // Down to "Install quartz.", decide, wait, cancel the slot menu, cancel.
    const int result = RunShop(
        0, {{40, kDown}, {44, kDown}, {48, kDown}, {52, kDecide}, {120, kCancel}, {180, kCancel}},
        400);
    m_g->RemoveWindow(&probe);
    EXPECT_EQ(result, 1) << m_shopLog;
    // Guards the next check: without steps in quartz mode, moneyShown would stay false and prove
    // nothing. Between the decide at step 52 and the cancel at 120 there is time for well over 30.
    EXPECT_GT(probe.installSteps, 30);
    EXPECT_FALSE(probe.moneyShown);
    // Three Downs led to index 3, and the cursor is expected there again when the top menu
    // returns.
    EXPECT_EQ(probe.cursorAfter, 3);
    EXPECT_EQ(m_g->m_pShopMenu, nullptr);
}

// --- Vyrite exchange ------------------------------------------------------------------------

class VyriteExchange : public ShopServices {
protected:
    void SetUp() override
    {
        ShopServices::SetUp();
        ShopRow row = MakeShop(181, 1, {40}, "Exchange");
        // One Dalen rate per element: Earth 10, Water 0, Fire 2 and the others 1. Water serves as
        // the element with no stock and no value.
        row.rates = {10, 0, 2, 1, 1, 1, 1, 0};
        m_shop = &LooseShop({row}, 0);
        for (int e = 0; e < 7; ++e) {
            m_g->m_SaveData.m_Vyrite[e] = e == 1 ? 0 : 40;
        }
        // The enabled rows depend on the Vyrite held, so the amounts are set before the list
        // opens.
        m_shop->OpenExchangeList();
        ASSERT_NE(m_shop->m_ExchangeMenu.m_, nullptr);
    }
    void Choose(int row, int quantity)
    {
        CExchangeMenu& list = m_shop->m_ExchangeMenu;
        // Stands in for the number entry and keeps its rule that a row's money is quantity times
        // rate: 4 in row 0 gives 4 x 10 = 40. It does not compare the quantity with the amount
        // held.
        list.m_anQuantity[row] = quantity;
        list.m_anMoney[row] = quantity * m_shop->m_Record.m_abRate[row];
    }
    // The exchange row: " Yes" and the report's dismissal.
    std::string Exchange(int row, int* answer)
    {
        return RunLogged({{20, kUp}, {30, kDecide}, {80, kDecide}},
                         [&](CGlobal&) { *answer = m_shop->VyriteExchange(row); });
    }

    CShopMenu* m_shop = nullptr;
};

TEST_F(VyriteExchange, RowsTheCursorAndTheTotal)
{
    CExchangeMenu& list = m_shop->m_ExchangeMenu;
    EXPECT_EQ(list.m_abEnable[1], 0) << "no Water Vyrite held";
    EXPECT_EQ(list.m_abEnable[0], 1);
    EXPECT_EQ(list.m_abEnable[CExchangeMenu::kExchangeRow], 1);
    CWindowWork& w = *list.m_;
    // Rows 0 to 6 are the elements, 7 is Total and 8 is Exchange. Up and Down step over 7 here,
    // where nothing has been chosen.
    w.m_nCursor = 8;
    list.CursorUp();
    EXPECT_EQ(w.m_nCursor, 6) << "up from Exchange skips Total";
    list.CursorDown();
    EXPECT_EQ(w.m_nCursor, 8) << "down from row 6 skips Total";
    list.CursorDown();
    EXPECT_EQ(w.m_nCursor, 8) << "no wrap at the end";
    w.m_nCursor = 0;
    list.CursorUp();
    EXPECT_EQ(w.m_nCursor, 0) << "no wrap at the start";
}

TEST_F(VyriteExchange, NothingChosenAndTheTotalRowAreRefusedAlike)
{
    int answer = -1;
    for (int row : {CExchangeMenu::kExchangeRow, CExchangeMenu::kTotalRow}) {
        const std::string log = Exchange(row, &answer);
        EXPECT_EQ(answer, 0) << row;
        EXPECT_TRUE(Logged(log, "Please insert the quantity of Vyrite to trade.")) << log;
    }
    EXPECT_EQ(m_g->m_SaveData.m_Vyrite[0], 40);
}

TEST_F(VyriteExchange, AnExchangePaysHoldsMoneyCountsAtShop181AndClearsTheQuantities)
{
    CSSaveData& save = m_g->m_SaveData;
    // Adding 50 Dalen to 99,999,990 would pass the limit, so the money stops at 99,999,999. The
    // Vyrite is still taken in full.
    save.m_Money = 99999990;
    std::fill(std::begin(save.m_VyriteExchanged), std::end(save.m_VyriteExchanged), 30);
    // Four more would make 257, which does not fit the counter's limit of 255. Fire goes from 20
    // to 25 and is the one element below 30.
    save.m_VyriteExchanged[0] = 253;
    save.m_VyriteExchanged[2] = 20;
    Choose(0, 4); // 40 Dalen
    Choose(2, 5); // 10 Dalen
    Choose(3, 0);
    int answer = -1;
    // The Total row carries out the exchange just as the Exchange row does in the second round
    // below.
    const std::string log = Exchange(CExchangeMenu::kTotalRow, &answer);
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(Logged(log, "Echanged Vyrite for #3C50 Dalen")) << log;
    EXPECT_EQ(save.m_Money, 99999999);
    EXPECT_EQ(save.m_Vyrite[0], 36);
    EXPECT_EQ(save.m_Vyrite[2], 35);
    EXPECT_EQ(save.m_VyriteExchanged[0], 255) << "held at 255";
    EXPECT_EQ(save.m_VyriteExchanged[2], 25);
    EXPECT_EQ(save.TestFlag(kFlagAllExchanged), 0) << "Fire has 25";
    const CExchangeMenu& list = m_shop->m_ExchangeMenu;
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(list.m_anQuantity[row], 0) << row;
        EXPECT_EQ(list.m_anMoney[row], 0) << row;
    }
    // The quantities were cleared, so Fire has to be chosen again. Its count goes from 25 to 30,
    // the last one missing for the flag.
    Choose(2, 5);
    Exchange(CExchangeMenu::kExchangeRow, &answer);
    EXPECT_EQ(save.m_VyriteExchanged[2], 30);
    EXPECT_NE(save.TestFlag(kFlagAllExchanged), 0);
}

TEST_F(VyriteExchange, AQuantityOfARate0ElementAddsNothing)
{
    // Water is given some stock, so the refusal comes from the total of 9 x 0 = 0 and not from an
    // empty supply.
    m_g->m_SaveData.m_Vyrite[1] = 9;
    Choose(1, 9); // Water: rate 0
    EXPECT_EQ(m_shop->m_ExchangeMenu.TotalMoney(), 0);
    int answer = -1;
    const std::string log = Exchange(CExchangeMenu::kExchangeRow, &answer);
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(Logged(log, "Please insert the quantity")) << log;
}

TEST_F(VyriteExchange, ReEditingARowStartsAtItsQuantityAndCancelKeepsIt)
{
    // The first edit raises 4 to 5 and is cancelled, so 4 and its 40 Dalen stay. The second
    // confirms and gives 5 and 50, which also shows that the entry began at 4.
    Choose(0, 4);
    // Up steps the ones from the start value; cancel keeps the old quantity.
    RunLogged({{20, kUp}, {30, kCancel}}, [&](CGlobal&) { m_shop->VyriteExchange(0); });
    EXPECT_EQ(m_shop->m_ExchangeMenu.m_anQuantity[0], 4);
    EXPECT_EQ(m_shop->m_ExchangeMenu.m_anMoney[0], 40);
    RunLogged({{20, kUp}, {30, kDecide}}, [&](CGlobal&) { m_shop->VyriteExchange(0); });
    EXPECT_EQ(m_shop->m_ExchangeMenu.m_anQuantity[0], 5);
    EXPECT_EQ(m_shop->m_ExchangeMenu.m_anMoney[0], 50);
    EXPECT_EQ(m_g->m_SaveData.m_Vyrite[0], 40) << "nothing is exchanged before the exchange row";
}

TEST_F(VyriteExchange, TheHelpLineHighlightsTheRowsElementAndGatesTheTotal)
{
    CMyVyriteWindow window;
    CMyVyriteWindow::s_pShopWindow = &window;
    window.OpenAt(-3, 68, CMyVyriteWindow::kModeRates);
    CExchangeMenu& list = m_shop->m_ExchangeMenu;
    // The help call does two things: it passes the element of the row to the shared window and
    // sets the Total row's enable flag from the chosen sum.
    CShopMenu::ShowExchangeHelp(m_g, 0, 3, &list);
    EXPECT_EQ(window.Highlight(), 3);
    EXPECT_EQ(list.m_abEnable[CExchangeMenu::kTotalRow], 0);
    // One Fire is worth 2 Dalen, so the total is no longer 0. The help call is repeated because it
    // is what refreshes the flag, and row -1 stands for no row, so the highlight goes.
    Choose(2, 1);
    CShopMenu::ShowExchangeHelp(m_g, 0, -1, &list);
    EXPECT_EQ(window.Highlight(), CMyVyriteWindow::kNoHighlight);
    EXPECT_EQ(list.m_abEnable[CExchangeMenu::kTotalRow], 1);
    m_g->RemoveWindow(&window);
    window.Destroy();
    CMyVyriteWindow::s_pShopWindow = nullptr;
}

} // namespace
