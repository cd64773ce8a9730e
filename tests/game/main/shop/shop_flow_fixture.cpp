/*
 * Drives a whole shop run from a list of steps instead of fixed frame numbers. SetUp writes and
 * loads small item, text and trade tables and empties money, medals, equipment and inventory.
 * RunSteps then adds a driver window whose callback asks Ready whether the window named by the
 * next step takes input, notes the help line and question on screen, and answers with the key.
 * Afterwards Reports reads the captured log and Refusals the recorded sounds.
 */
#include "shop_flow_fixture.h"

#include <algorithm>
#include <sstream>

#include "game/main/menu/cmenunum.h"
#include "game/main/menu/cyr6selectmenu.h"
#include "support/item_table_writers.h"
#include "support/key_script_driver.h"
#include "system/log_capture.h"

namespace {

// The help window's mode that shows its text.
constexpr uint8_t kPlainTextHelp = 4;

// The default flag 0x08 marks an item as sellable; the relic passes 0 to clear it.
ItemData Item(uint16_t id, uint8_t type, uint32_t price, uint8_t stack, uint8_t flags = 0x08)
{
    ItemData d{};
    d.id = id;
    d.type = type;
    d.price = price;
    d.stackLimit = stack;
    d.flags = flags;
    return d;
}

// Materials past the fourth are dropped, and unused places stay at id 0, count 0, so an empty list
// makes a trade that costs nothing.
TradeEntry Trade(uint16_t goods, std::vector<ItemCount> pairs)
{
    TradeEntry e{};
    e.goods = goods;
    for (size_t i = 0; i < pairs.size() && i < 4; ++i) {
        e.material[i] = pairs[i];
    }
    return e;
}

// The listed number entry that is not the medal purchase's.
const CMenuNum* QuantityEntry(CGlobal& g)
{
    // CMenuNumExchange passes the cast to CMenuNum as well, so the second cast is what keeps the
    // medal entry out. Entries without a work block are skipped, and null means that no quantity
    // entry is open.
    for (CRedraw* w : g.m_WindowList.m_apWindowList) {
        auto* entry = dynamic_cast<CMenuNum*>(w);
        if (entry != nullptr && dynamic_cast<CMenuNumExchange*>(w) == nullptr &&
            entry->m_ != nullptr) {
            return entry;
        }
    }
    return nullptr;
}

// Tells whether the window a step names would take a key now. Without this check a key could go to
// a window that is still opening, or to the one lying above it.
bool Ready(CGlobal& g, ShopFlowTest::At at)
{
    const CShopMenu* shop = g.m_pShopMenu;
    if (shop == nullptr) {
        return false;
    }
    const auto* yesNo = Listed<CYr6SelectMenu>(g);
    // A window under a report (or a closing one) waits until it has gone.
    if (at != ShopFlowTest::At::Report && at != ShopFlowTest::At::YesNo &&
        (g.IsReportOpen() != 0 || yesNo != nullptr)) {
        return false;
    }
    switch (at) {
    case ShopFlowTest::At::Top:
        return TakesInput(&shop->m_TopMenu);
    case ShopFlowTest::At::Goods:
        return TakesInput(&shop->m_GoodsList);
    case ShopFlowTest::At::Sell:
        return TakesInput(&shop->m_SellList);
    case ShopFlowTest::At::Quantity:
        return TakesInput(QuantityEntry(g));
    case ShopFlowTest::At::YesNo:
        return TakesInput(yesNo);
    case ShopFlowTest::At::MedalNum:
        return TakesInput(&shop->m_MedalNum);
    case ShopFlowTest::At::Report: {
        // A report counts as ready when it is open, neither fading in nor closing, and no Yes/No
        // menu is listed; with such a menu the step has to be YesNo.
        const uint16_t flags = g.m_ReportWindow.GetWorkFlags();
        return yesNo == nullptr && g.IsReportOpen() != 0 && (flags & kWorkOpen) != 0 &&
               (flags & (kWorkClosing | kWorkFadingIn)) == 0;
    }
    }
    return false;
}

} // namespace

std::string ShopFlowTest::Readable(std::string text)
{
    // The search resumes at the replaced place, which is enough because "%c" does not contain the
    // control character.
    for (size_t at = text.find('\x06'); at != std::string::npos; at = text.find('\x06', at)) {
        text.replace(at, 1, "%c");
    }
    return text;
}

std::vector<ShopFlowTest::Step> operator+(std::vector<ShopFlowTest::Step> a,
                                          const std::vector<ShopFlowTest::Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void ShopFlowTest::SetUp()
{
    ShopTest::SetUp();
    // An ASSERT in the base SetUp leaves just that function, so the failure has to be checked here
    // before m_g is used.
    if (HasFatalFailure()) {
        return;
    }
    ItemData sword = Item(kSword, 7, 100, 2);
    sword.equipClass = 2;
    ItemData staff = Item(kStaff, 7, 50, 9);
    staff.equipClass = 10;
    ItemTableWriter items(10, 0);
    items.Set(sword).Set(staff).Set(Item(kPotion, 14, 12, 5)).Set(Item(kTonic, 14, 10, 99));
    items.Set(Item(kRelic, 14, 30, 99, 0)).Set(Item(kGem, 14, 12, 99)).Set(Item(kBead, 14, 12, 99));
    items.Set(Item(kEarthPack, 14, 10, 99)).Set(Item(kTimePack, 14, 10, 99));
    ItemTextWriter texts(10, 0);
    texts.Set(kSword, "Sword", "").Set(kStaff, "Staff", "").Set(kPotion, "Potion", "");
    texts.Set(kTonic, "Tonic", "").Set(kRelic, "Relic", "").Set(kGem, "Gem", "");
    texts.Set(kBead, "Bead", "").Set(kEarthPack, "Earth Pack", "").Set(kTimePack, "Time Pack", "");
    TradeTableWriter trades;
    trades.Add(1, Trade(kGem, {{kPotion, 2}, {990, 10}})).Add(1, Trade(kBead, {}));
    trades.Add(2, Trade(kGem, {{kTonic, 1}}));
    m_temp.WriteFile("data/text/t_item._dt", items.Bytes());
    m_temp.WriteFile("data/text/t_ittxt._dt", texts.Bytes());
    m_temp.WriteFile("data/text/t_trade._dt", trades.Bytes());
    CItemProc& rules = m_g->m_ItemProc;
    Capture([&] {
        ASSERT_TRUE(rules.LoadTable(kItemTable, "./data/text/t_item._dt"));
        ASSERT_TRUE(rules.LoadTable(kItemTextTable, "./data/text/t_ittxt._dt"));
        ASSERT_TRUE(rules.LoadTable(kTradeTable, "./data/text/t_trade._dt"));
    });
    CSSaveData& save = m_g->m_SaveData;
    // The two-dimensional array is filled as one run; its byte size over 2 is the number of 16-bit
    // entries.
    std::fill(&save.m_Equip[0][0], &save.m_Equip[0][0] + sizeof(save.m_Equip) / 2, uint16_t{0});
    std::fill(std::begin(save.m_Vyrite), std::end(save.m_Vyrite), 0);
    save.m_Money = 0;
    save.m_Medals = 0;
    SetInventory({});
    // Created last, so the recorded calls start after set-up. RunSteps does not clear them:
    // Refusals counts over the runs of a test, while Reports sees the log of the latest run.
    m_sound = std::make_unique<RecordingScriptSound>();
}

bool ShopFlowTest::RunSteps(const std::vector<ShopRow>& rows, int n, const std::vector<Step>& steps)
{
    WriteTable(rows);
    m_helps.clear();
    m_questions.clear();
    size_t next = 0;
    int calls = 0;
    auto pick = [&](CGlobal& g) {
        ++calls;
        // Keys go out on odd calls only, so at least one call without a key lies between two
        // presses and the same key twice in a row counts as two presses. Once the steps are used
        // up, no more keys are sent.
        if (next >= steps.size() || !Ready(g, steps[next].at) || (calls & 1) == 0) {
            return 0;
        }
        // The help line is read before the key is sent, so it shows the state that earlier steps
        // led to.
        if (g.m_InfoWindow.m_ != nullptr && g.m_InfoWindow.m_->m_bHelpMode == kPlainTextHelp) {
            m_helps.emplace_back(g.m_InfoWindow.GetText());
        }
        if (m_onStep) {
            m_onStep(g, steps[next].at);
        }
        const CMessageWork* question = g.m_ReportWindow.GetWork();
        // Yes() spends two steps on one prompt, and the comparison with the last entry keeps its
        // text from being stored twice. Two prompts in a row with equal text are therefore stored
        // once as well.
        if (steps[next].at == At::YesNo && question != nullptr &&
            (m_questions.empty() || m_questions.back() != Readable(question->m_szText))) {
            m_questions.push_back(Readable(question->m_szText));
        }
        return steps[next++].key;
    };
    KeyScriptDriver driver(m_input, pick, 3000);
    m_g->AddWindow(&driver, 0, 0);
    int result = -1;
    m_shopLog = Capture([&] {
                    RunInFrame([&](CGlobal& g) {
                        result = g.ShopMenu(n, -1);
                        // Clears a quit raised while the shop ran, so that a later RunSteps in the
                        // same test starts without it.
                        g.m_Window.m_quit = 0;
                    });
                }).log;
    // The window list refers to this local driver, so it must be taken out before the function
    // returns.
    m_g->RemoveWindow(&driver);
    EXPECT_FALSE(driver.m_timedOut) << "stuck at step " << next << "\n" << m_shopLog;
    EXPECT_EQ(next, steps.size()) << m_shopLog;
    EXPECT_EQ(result, 1) << m_shopLog;
    return !driver.m_timedOut && next == steps.size();
}

std::vector<std::string> ShopFlowTest::Reports() const
{
    std::vector<std::string> out;
    std::istringstream lines(m_shopLog);
    const std::string head = "CGlobal::ShowReport: ";
    for (std::string line; std::getline(lines, line);) {
        // The prefix must stand at the start of the line. Reading goes line by line, so a report
        // that contains a line break would be cut after its first line.
        if (line.rfind(head, 0) == 0) {
            out.push_back(Readable(line.substr(head.size())));
        }
    }
    return out;
}

int ShopFlowTest::Refusals() const
{
    return static_cast<int>(std::count(m_sound->m_calls.begin(), m_sound->m_calls.end(),
                                       std::string("SoundEffectPlay 3 1 0 100 0 35 0")));
}

void ShopFlowTest::SetInventory(const std::vector<std::pair<uint16_t, uint16_t>>& entries)
{
    CSSaveData& save = m_g->m_SaveData;
    // Clears the old entries first, then fills from index 0 without sorting or merging, so a test
    // can place one id twice. The caller keeps the list within the length of m_Inventory.
    std::fill(std::begin(save.m_Inventory), std::end(save.m_Inventory), stItemEntry{});
    for (size_t i = 0; i < entries.size(); ++i) {
        save.m_Inventory[i] = {entries[i].first, entries[i].second};
    }
}

uint16_t ShopFlowTest::Held(uint16_t id) const
{
    return m_g->m_ItemProc.GetItemNum(id, 0);
}
