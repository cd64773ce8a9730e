// End to end on the OpenGL device, on the play command's data and on the
// sample-data tool's output: the leader walks to the shops behind the game
// table and uses them through the pad. At the goods shop it buys two herbs,
// looks at the Vyrite exchange and sells one herb; it rests at the inn and
// opens a slot at the workshop; the field walks on after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/field/ccompass.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/cmenunum.h"
#include "game/main/menu/cmenunumexchange.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/cyr6selectmenu.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/shop/cmyvyritewindow.h"
#include "game/main/shop/cshopmenu.h"
#include "support/fake_input_source.h"
#include "support/key_for_pad_bit.h"
#include "support/key_script_driver.h"
#include "support/sample_camp.h"
#include "support/sample_scene.h"
#include "support/sample_sheets.h"
#include "support/sample_shops.h"

namespace {

// Where the driver presses its next key: the window that must take input.
// At Yes the driver moves the Yes/No cursor to Yes and decides it.
enum class At { Top, Goods, Sell, Quantity, Yes, Report, Exchange, Slots };

struct Step {
    At at;
    int key;
};

const CMenuNum* QuantityEntry(CGlobal& g)
{
    for (CRedraw* w : g.m_WindowList.m_apWindowList) {
        auto* entry = dynamic_cast<CMenuNum*>(w);
        if (entry != nullptr && dynamic_cast<CMenuNumExchange*>(w) == nullptr &&
            entry->m_ != nullptr) {
            return entry;
        }
    }
    return nullptr;
}

bool Ready(CGlobal& g, At at)
{
    CShopMenu* shop = g.m_pShopMenu;
    if (shop == nullptr) {
        return false;
    }
    const auto* yesNo = Listed<CYr6SelectMenu>(g);
    if (at != At::Report && at != At::Yes && (g.IsReportOpen() != 0 || yesNo != nullptr)) {
        return false;
    }
    switch (at) {
    case At::Top:
        return TakesInput(&shop->m_TopMenu);
    case At::Goods:
        return TakesInput(&shop->m_GoodsList);
    case At::Sell:
        return TakesInput(&shop->m_SellList);
    case At::Quantity:
        return TakesInput(QuantityEntry(g));
    case At::Yes:
        return TakesInput(yesNo);
    case At::Exchange:
        return TakesInput(&shop->m_ExchangeMenu);
    case At::Slots:
        return TakesInput(&shop->m_CorvaneMenu);
    case At::Report: {
        const uint16_t flags = g.m_ReportWindow.GetWorkFlags();
        return yesNo == nullptr && g.IsReportOpen() != 0 && (flags & kWorkOpen) != 0 &&
               (flags & (kWorkClosing | kWorkFadingIn)) == 0;
    }
    }
    return false;
}

// Presses the steps' keys from inside the shop's own frames, each once its
// window takes input, released in the next frame.
class ShopPlayer {
public:
    ShopPlayer(FakeInputSource& input, int up, std::vector<Step> steps)
        : m_input(input), m_up(up), m_steps(std::move(steps))
    {
    }

    void Frame()
    {
        CGlobal& g = *g_pGlobal;
        const uint32_t now = g.m_Clock.m_dwTime;
        if (now == m_lastTime) {
            return;
        }
        m_lastTime = now;
        ++m_frames;
        if (m_pressed) {
            // The first frame also lets go of the talk's decide.
            m_input.ReleaseAll();
            m_pressed = false;
            return;
        }
        if (m_next >= m_steps.size() || !Ready(g, m_steps[m_next].at)) {
            return;
        }
        m_pressed = true;
        if (m_steps[m_next].at == At::Yes && Listed<CYr6SelectMenu>(g)->GetCursorIndex() != 0) {
            m_input.PressVirtualKey(m_up);
            return;
        }
        if (m_onStep) {
            m_onStep(g, m_steps[m_next].at);
        }
        m_input.PressVirtualKey(m_steps[m_next++].key);
    }

    FakeInputSource& m_input;
    const int m_up;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_frames = 0;
    std::function<void(CGlobal&, At)> m_onStep;

private:
    bool m_pressed = true;
    uint32_t m_lastTime = 0;
};

// Pixels of `frame` near `rgb` in the box x0..x1 by y0..y1 (window pixels).
int CountNear(const std::vector<uint16_t>& frame, uint32_t rgb, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, gl_capture::kHeight); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, gl_capture::kWidth); ++x) {
            n += NearColour(frame[static_cast<size_t>(y) * gl_capture::kSide + x], rgb) ? 1 : 0;
        }
    }
    return n;
}

// Pixels of the frame sheet's light edge in the box, as the window's tint
// draws it (its channels at least four fifths of the sheet's, bluish).
int CountLit(const std::vector<uint16_t>& frame, int x0, int y0, int x1, int y1)
{
    const uint16_t edge = gl_capture::Packed565(sample_sheets::kFrameEdgeRgb);
    const int r = edge >> 11;
    const int g = (edge >> 5) & 0x3F;
    const int b = edge & 0x1F;
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, gl_capture::kHeight); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, gl_capture::kWidth); ++x) {
            const uint16_t p = frame[static_cast<size_t>(y) * gl_capture::kSide + x];
            const int pr = p >> 11;
            const int pg = (p >> 5) & 0x3F;
            const int pb = p & 0x1F;
            n +=
                5 * pr >= 4 * r && 5 * pg >= 4 * g && 5 * pb >= 4 * b && pr <= r && pb <= b ? 1 : 0;
        }
    }
    return n;
}

class GlShopPlay : public GlPlayOrToolDataTest {
protected:
    void SetUp() override
    {
        GlPlayOrToolDataTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The keyboard's down direction, which the default assignments
        // leave open.
        constexpr int kDownSlot = 7;
        m_g->m_Input.m_keyCodes[kDownSlot] = 'X';
        m_down = Key(kPadDown);
        m_up = Key(kPadUp);
        m_left = Key(kPadLeft);
        m_right = Key(kPadRight);
        m_decide = Key(field_pad::kDecide);
        m_cancel = CancelKey();
        // The field's radar, as the run starts it.
        StartCompass(m_compass);
    }
    void TearDown() override
    {
        StopCompass(m_compass);
        GlPlayOrToolDataTest::TearDown();
    }

    ChrWork& Leader() { return m_g->m_SaveData.m_ChrWork[0]; }
    int Held(uint16_t id) { return m_g->m_ItemProc.GetItemNum(id, 0); }

    bool WalkToTalk(int key, int chr)
    {
        return WalkUntil(key, [&] { return m_g->m_wTalkTarget == chr; });
    }

    // Decide on a message of the talk that waits for a key, its text kept
    // in m_messages; the key is let go in the next frame.
    void ReadMessage()
    {
        const uint32_t now = m_g->m_Clock.m_dwTime;
        if (now == m_messageTime) {
            return;
        }
        m_messageTime = now;
        if (m_messageKey) {
            m_input.ReleaseAll();
            m_messageKey = false;
            return;
        }
        const CMessageWindow& message = m_g->m_MainMessage;
        if (m_g->IsWindowListed(&message) != 0 && (message.GetState() & kMsgWaiting) != 0) {
            m_messages.emplace_back(message.GetWork()->m_szText);
            m_input.PressVirtualKey(m_decide);
            m_messageKey = true;
        }
    }

    // Talks to the keeper in reach, reads what it says before its shop opens
    // and plays `player`'s steps in the shop; false (with a failure) when
    // steps were left or the frame limit hit.
    bool Shop(ShopPlayer& player)
    {
        constexpr int kFrameLimit = 3000;
        m_messages.clear();
        m_clock.onSleep = [&] {
            if (m_g->m_pShopMenu == nullptr) {
                ReadMessage();
                return;
            }
            player.Frame();
            if (player.m_frames > kFrameLimit) {
                m_g->m_Window.m_quit = 1; // a stuck shop ends the test, not the run
            }
        };
        Tap(m_decide);
        const ScriptThread& talk = m_g->m_SaveData.m_SceneThread;
        for (int i = 0; i < kFrameLimit && talk.m_bActive != ScriptThread::kStateIdle; ++i) {
            Frames(1);
        }
        m_clock.onSleep = nullptr;
        m_input.ReleaseAll();
        EXPECT_LE(player.m_frames, kFrameLimit) << "stuck at step " << player.m_next;
        EXPECT_EQ(player.m_next, player.m_steps.size()) << m_log;
        EXPECT_EQ(m_g->m_pShopMenu, nullptr);
        return player.m_frames <= kFrameLimit && player.m_next == player.m_steps.size();
    }

    // The leader walks `key`'s way again: the field runs after a shop.
    void ExpectTheFieldWalks(int key)
    {
        Frames(10);
        const CVector from = Leader().Position();
        const auto moved = [&] {
            const CVector at = Leader().Position();
            return std::abs(at.x - from.x) + std::abs(at.y - from.y) > 0.5f;
        };
        EXPECT_TRUE(WalkUntil(key, moved, 60)) << "the leader walks after the shop";
        EXPECT_EQ(m_g->m_nScene, 2);
    }

    CCompass m_compass;
    std::vector<std::string> m_messages;
    bool m_messageKey = false;
    uint32_t m_messageTime = 0;
    int m_down = 0;
    int m_up = 0;
    int m_left = 0;
    int m_right = 0;
    int m_decide = 0;
    int m_cancel = 0;
};

TEST_P(GlShopPlay, TheLeaderBuysSellsRestsAndOpensASlotAtTheSampleShops)
{
    using namespace sample_shops;
    EnterField();
    // Round the game table: along the wall, down past the fishing spot,
    // across, then down to the goods shop's keeper.
    ASSERT_TRUE(WalkUntil(m_right, [&] { return Leader().m_afPos[0] >= kWorkshopX - 0.5f; }));
    ASSERT_TRUE(WalkUntil(m_down, [&] { return Leader().m_afPos[1] <= kGoodsY + 4.0f; }));
    ASSERT_TRUE(WalkUntil(m_left, [&] { return Leader().m_afPos[0] <= kGoodsX + 0.5f; }));
    ASSERT_TRUE(WalkToTalk(m_down, GoodsChr()))
        << Leader().m_afPos[0] << ", " << Leader().m_afPos[1] << m_log;

    // Buy: the herb (line 0), two of them, Yes, the report; leave the list;
    // the exchange (entry 2) and back; leave the shop.
    const int32_t moneyBefore = m_g->m_SaveData.m_Money;
    const std::vector<Step> buy = {
        {At::Top, m_decide},      {At::Goods, m_decide},    {At::Quantity, m_up},
        {At::Quantity, m_decide}, {At::Yes, m_decide},      {At::Report, m_decide},
        {At::Goods, m_cancel},    {At::Top, m_down},        {At::Top, m_down},
        {At::Top, m_decide},      {At::Exchange, m_cancel}, {At::Top, m_cancel},
    };
    ShopPlayer buyer(m_input, m_up, buy);
    std::vector<uint16_t> goodsShown;
    std::vector<uint16_t> exchangeShown;
    std::vector<uint16_t> questionShown;
    std::vector<uint16_t> quantityShown;
    int32_t quantityX = 0;
    int32_t quantityY = 0;
    int32_t goodsX = 0;
    int32_t goodsY = 0;
    int32_t exchangeX = 0;
    int32_t exchangeY = 0;
    int32_t vyriteX = 0;
    int32_t vyriteY = 0;
    int32_t moneyInShop = -1;
    std::vector<uint16_t> topShown;
    uint8_t radarInShop = 0xFF;
    std::vector<uint16_t> reportShown;
    int32_t ownedShown = -1;
    int32_t ownedX = 0;
    int32_t ownedY = 0;
    buyer.m_onStep = [&](CGlobal& g, At at) {
        if (at == At::Top && topShown.empty()) {
            topShown = gl_capture::Capture(g.m_Window);
            radarInShop = m_compass.m_bRadarState;
        }
        if (at == At::Goods && goodsShown.empty()) {
            goodsShown = gl_capture::Capture(g.m_Window);
            moneyInShop = g.m_SaveData.m_Money;
            goodsX = g.m_pShopMenu->m_GoodsList.m_->m_nX;
            goodsY = g.m_pShopMenu->m_GoodsList.m_->m_nY;
            ownedX = g.m_pShopMenu->m_SubWindow.m_->m_nX;
            ownedY = g.m_pShopMenu->m_SubWindow.m_->m_nY;
        }
        if (at == At::Report && reportShown.empty()) {
            reportShown = gl_capture::Capture(g.m_Window);
            ownedShown = g.m_pShopMenu->m_SubWindow.m_nNumber;
        }
        if (at == At::Quantity) {
            quantityShown = gl_capture::Capture(g.m_Window);
            quantityX = QuantityEntry(g)->m_->m_nX;
            quantityY = QuantityEntry(g)->m_->m_nY;
        }
        if (at == At::Yes && questionShown.empty()) {
            questionShown = gl_capture::Capture(g.m_Window);
        }
        if (at == At::Exchange) {
            exchangeShown = gl_capture::Capture(g.m_Window);
            exchangeX = g.m_pShopMenu->m_ExchangeMenu.m_->m_nX;
            exchangeY = g.m_pShopMenu->m_ExchangeMenu.m_->m_nY;
            const CMyVyriteWindow* vyrite = CMyVyriteWindow::s_pShopWindow;
            if (vyrite != nullptr && vyrite->m_ != nullptr) {
                vyriteX = vyrite->m_->m_nX;
                vyriteY = vyrite->m_->m_nY;
            }
        }
    };
    const uint8_t radarInField = m_compass.m_bRadarState;
    ASSERT_TRUE(Shop(buyer));
    // The field's radar (its green map in the ring at the top right) is put
    // away before the shop takes its picture of the screen, so it shows
    // behind none of the shop's windows, and comes back after.
    EXPECT_EQ(radarInField, CCompass::kShown);
    EXPECT_EQ(radarInShop, CCompass::kHidden);
    ASSERT_FALSE(topShown.empty());
    EXPECT_LT(gl_capture::PixelsWhere(2 * 395, 2 * 40, 2 * 445, 2 * 80,
                                      [&](size_t i) {
                                          const uint16_t p = topShown[i];
                                          const int g = (p >> 5) & 0x3F;
                                          return g > 2 * (p >> 11) + 4 && g > 2 * (p & 0x1F) + 2;
                                      })
                  .count,
              50)
        << "the radar's map behind the shop";
    EXPECT_TRUE(gl_capture::WritePng(topShown, std::string(VARNEL_TEST_LOG_DIR) + "/shop_top.png"));
    const uint8_t radarAfter = m_compass.m_bRadarState;
    EXPECT_TRUE(radarAfter == CCompass::kFadingIn || radarAfter == CCompass::kShown)
        << static_cast<int>(radarAfter);
    EXPECT_EQ(moneyBefore, 0) << "a new game holds no Dalen";
    EXPECT_EQ(moneyInShop, kWelcomeDalen) << "the keeper's first talk gives them";
    EXPECT_EQ(m_messages, std::vector<std::string>{kWelcomeDalenMessage})
        << "and says so before the shop opens";
    EXPECT_EQ(m_g->m_SaveData.m_Money, kWelcomeDalen - 2 * static_cast<int32_t>(kHerbPrice));
    EXPECT_EQ(Held(kHerb), 2);
    // The name window's plate across the top left while the shop is open.
    ASSERT_FALSE(goodsShown.empty());
    EXPECT_GT(CountNear(goodsShown, kPlateRgb, 0, 0, 240, 72), 1500);
    // The first line's item name in light letters on the blue cursor bar.
    EXPECT_GT(gl_capture::PixelsWhere(2 * (goodsX + 28), 2 * (goodsY + 16), 2 * (goodsX + 120),
                                      2 * (goodsY + 32),
                                      [&](size_t i) {
                                          const uint16_t p = goodsShown[i];
                                          return (p >> 11) > 18 && ((p >> 5) & 0x3F) > 36;
                                      })
                  .count,
              30)
        << "the goods list at " << goodsX << ", " << goodsY;
    EXPECT_TRUE(
        gl_capture::WritePng(goodsShown, std::string(VARNEL_TEST_LOG_DIR) + "/shop_goods.png"));
    // The quantity entry's arrows over and under its chosen digit, the ones,
    // which stands 52 to 60 right of the text area's left and 11 to 24 below
    // its top (the area 16 in from the window's corner).
    ASSERT_FALSE(quantityShown.empty());
    const auto marks = [&](int y0, int y1) {
        return CountNear(quantityShown, sample_sheets::kDigitMarkRgb, 2 * (quantityX + 16 + 45),
                         2 * (quantityY + y0), 2 * (quantityX + 16 + 61), 2 * (quantityY + y1));
    };
    EXPECT_GT(marks(8, 27), 20) << "the arrow over the digit; the entry at " << quantityX << ", "
                                << quantityY;
    EXPECT_GT(marks(40, 58), 20) << "the arrow under the digit";
    EXPECT_TRUE(gl_capture::WritePng(quantityShown,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/shop_quantity.png"));
    // While the purchase's report shows, "Owned:" counts the two herbs just
    // bought: its figures (from 63 right of the box, 13 below its top) are
    // no longer the 0 they read before.
    EXPECT_EQ(ownedShown, 2) << "the owned count after buying two";
    ASSERT_FALSE(reportShown.empty());
    int figureChanged = 0;
    for (int y = 2 * (ownedY + 13); y < 2 * (ownedY + 25); ++y) {
        for (int x = 2 * (ownedX + 63); x < 2 * (ownedX + 77); ++x) {
            const size_t at = static_cast<size_t>(y) * gl_capture::kSide + x;
            figureChanged += reportShown[at] != goodsShown[at] ? 1 : 0;
        }
    }
    EXPECT_GT(figureChanged, 20) << "the owned figure at " << ownedX << ", " << ownedY;
    EXPECT_TRUE(
        gl_capture::WritePng(reportShown, std::string(VARNEL_TEST_LOG_DIR) + "/shop_bought.png"));
    ASSERT_FALSE(questionShown.empty());
    // The question stands over the list, so the members' panels right of
    // it show as they did before it came up.
    int changed = 0;
    for (int y = 2 * 16; y < 2 * 236; ++y) {
        for (int x = 2 * 318; x < 2 * 480; ++x) {
            const size_t at = static_cast<size_t>(y) * gl_capture::kSide + x;
            changed += questionShown[at] != goodsShown[at] ? 1 : 0;
        }
    }
    EXPECT_LT(changed, 200) << "the question over the members' panels";
    EXPECT_TRUE(gl_capture::WritePng(questionShown,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/shop_question.png"));
    // The exchange list's frame edge along its top.
    ASSERT_FALSE(exchangeShown.empty());
    EXPECT_GT(CountLit(exchangeShown, 2 * exchangeX, 2 * exchangeY, 2 * exchangeX + 200,
                       2 * exchangeY + 12),
              200)
        << "the exchange list at " << exchangeX << ", " << exchangeY;
    // The Vyrite window's first row: Earth's count beside its icon, the icon
    // 16 pixels from the window's top plus 8, the count's digits 14 + 14
    // below the window's top, 41 right of its left side.
    ASSERT_NE(vyriteY, 0);
    EXPECT_GT(gl_capture::PixelsWhere(
                  2 * (vyriteX + 41), 2 * (vyriteY + 26), 2 * (vyriteX + 70), 2 * (vyriteY + 40),
                  [&](size_t i) {
                      const uint16_t p = exchangeShown[i];
                      return (p >> 11) > 18 && ((p >> 5) & 0x3F) > 36 && (p & 0x1F) > 18;
                  })
                  .count,
              10)
        << "the first row's count beside its icon; the window at " << vyriteX << ", " << vyriteY;
    EXPECT_TRUE(gl_capture::WritePng(exchangeShown,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/shop_exchange.png"));
    ExpectTheFieldWalks(m_up);

    // Sell one herb: past the tonic, which the shop does not buy, on the
    // sell list's first line; the herb, one, Yes, the report.
    ASSERT_TRUE(WalkToTalk(m_down, GoodsChr())) << Leader().m_afPos[1];
    m_g->m_ItemProc.AddItem(sample_camp::kTonic, 1);
    const int32_t moneyBeforeSale = m_g->m_SaveData.m_Money;
    ShopPlayer seller(m_input, m_up,
                      {{At::Top, m_down},
                       {At::Top, m_decide},
                       {At::Sell, m_down},
                       {At::Sell, m_decide},
                       {At::Quantity, m_decide},
                       {At::Yes, m_decide},
                       {At::Report, m_decide},
                       {At::Sell, m_cancel},
                       {At::Top, m_cancel}});
    std::vector<uint16_t> notSelling;
    int32_t priceX = 0;
    int32_t priceY = 0;
    int32_t priceRight = 0;
    seller.m_onStep = [&](CGlobal& g, At at) {
        const CWindowWork* price = g.m_pShopMenu->m_SubWindow.m_;
        if (at == At::Sell && notSelling.empty() && price != nullptr) {
            notSelling = gl_capture::Capture(g.m_Window);
            priceX = price->m_nX;
            priceY = price->m_nY;
            priceRight = price->m_nX + price->m_nOuterWidth;
        }
    };
    ASSERT_TRUE(Shop(seller));
    // "Not Selling" stands in the sale price window, clear of its right
    // frame: white letters on its row inside, none from the frame on.
    ASSERT_FALSE(notSelling.empty());
    const auto white = [&](int32_t x0, int32_t x1) {
        return gl_capture::PixelsWhere(2 * x0, 2 * (priceY + 40), 2 * x1, 2 * (priceY + 56),
                                       [&](size_t i) {
                                           const uint16_t p = notSelling[i];
                                           return (p >> 11) > 27 && ((p >> 5) & 0x3F) > 55 &&
                                                  (p & 0x1F) > 27;
                                       })
            .count;
    };
    EXPECT_GT(white(priceX + 8, priceRight - 8), 40) << "the words in the window";
    EXPECT_EQ(white(priceRight - 8, priceRight + 24), 0) << "the words run past the frame";
    EXPECT_TRUE(m_messages.empty()) << "the Dalen come once";
    EXPECT_EQ(Held(kHerb), 1);
    EXPECT_EQ(m_g->m_SaveData.m_Money, moneyBeforeSale + static_cast<int32_t>(kHerbPrice) / 4);

    // The inn: the test wounds the party (a new game's is at full health) so
    // that the rest shows; Rest, Yes; the rest ends the shop.
    ASSERT_TRUE(WalkToTalk(m_right, InnChr())) << Leader().m_afPos[0];
    for (int c = 0; c < sample_scene::kPartyMembers; ++c) {
        m_g->m_SaveData.m_PartyParam[c].m_dwHP = 1;
    }
    const int32_t moneyBeforeRest = m_g->m_SaveData.m_Money;
    ShopPlayer guest(m_input, m_up, {{At::Top, m_decide}, {At::Yes, m_decide}});
    ASSERT_TRUE(Shop(guest));
    EXPECT_EQ(m_g->m_SaveData.m_Money, moneyBeforeRest - sample_scene::kPartyMembers * kInnFee);
    for (int c = 0; c < sample_scene::kPartyMembers; ++c) {
        const PartyParameter& p = m_g->m_SaveData.m_PartyParam[c];
        EXPECT_EQ(p.m_dwHP, p.m_dwMaxHP) << c;
    }
    ExpectTheFieldWalks(m_left);

    // The workshop: the slots (entry 1), decide the first line the cursor
    // rests on, the report; back out of both menus.
    ASSERT_TRUE(WalkToTalk(m_right, WorkshopChr())) << Leader().m_afPos[0];
    uint16_t chr = 0xFFFF;
    int32_t slot = -1;
    int level = -1;
    int32_t vyriteBefore = -1;
    ShopPlayer smith(m_input, m_up,
                     {{At::Top, m_down},
                      {At::Top, m_decide},
                      {At::Slots, m_decide},
                      {At::Report, m_decide},
                      {At::Slots, m_cancel},
                      {At::Top, m_cancel}});
    smith.m_onStep = [&](CGlobal& g, At at) {
        CShopMenu& shop = *g.m_pShopMenu;
        if (at == At::Slots && slot < 0) {
            chr = shop.SelectedChrId();
            slot = shop.m_CorvaneMenu.SlotAt(chr, shop.m_CorvaneMenu.GetCursorIndex());
            level = g.GetQuartzSlotLevel(chr, slot);
            vyriteBefore = g.m_SaveData.m_Vyrite[SlotElement(slot)];
        }
    };
    ASSERT_TRUE(Shop(smith));
    ASSERT_GE(slot, 0);
    EXPECT_EQ(vyriteBefore, kWelcomeVyrite) << "the keeper's first talk gives them";
    EXPECT_EQ(m_messages, std::vector<std::string>{kWelcomeVyriteMessage})
        << "and says so before the shop opens";
    EXPECT_EQ(m_g->GetQuartzSlotLevel(chr, slot), level + 1);
    EXPECT_EQ(m_g->m_SaveData.m_Vyrite[SlotElement(slot)], kWelcomeVyrite - SlotCost(level));
    EXPECT_NE(m_log.find(level == 0 ? "Slot opened." : "Slot enhanced."), std::string::npos);
    ExpectTheFieldWalks(m_left);

    // The workshop's exchange (entry 2) lists the party's Vyrite, the gift's
    // 50 of each but the element the slot took.
    ASSERT_TRUE(WalkToTalk(m_right, WorkshopChr())) << Leader().m_afPos[0];
    std::vector<uint16_t> vyriteShown;
    int32_t listX = 0;
    int32_t listY = 0;
    ShopPlayer trader(m_input, m_up,
                      {{At::Top, m_down},
                       {At::Top, m_down},
                       {At::Top, m_decide},
                       {At::Exchange, m_cancel},
                       {At::Top, m_cancel}});
    trader.m_onStep = [&](CGlobal& g, At at) {
        if (at == At::Exchange && vyriteShown.empty()) {
            vyriteShown = gl_capture::Capture(g.m_Window);
            listX = g.m_pShopMenu->m_ExchangeMenu.m_->m_nX;
            listY = g.m_pShopMenu->m_ExchangeMenu.m_->m_nY;
        }
    };
    ASSERT_TRUE(Shop(trader));
    ASSERT_FALSE(vyriteShown.empty());
    // The last row, "Mirage Vyrite" and its count "  50": the name's
    // letters end at least two of its letters' advance (7 pixels) before the
    // count's first digit, so the two read apart.
    const auto lightColumns = [&](int32_t x0, int32_t x1) {
        return gl_capture::PixelsWhere(
            2 * x0, 2 * (listY + 114), 2 * x1, 2 * (listY + 128), [&](size_t i) {
                const uint16_t p = vyriteShown[i];
                return (p >> 11) + ((p >> 5) & 0x3F) / 2 + (p & 0x1F) > 45;
            });
    };
    const gl_capture::Lit name = lightColumns(listX + 40, listX + 134);
    const gl_capture::Lit count = lightColumns(listX + 134, listX + 152);
    ASSERT_GT(name.count, 0) << "the list at " << listX << ", " << listY;
    ASSERT_GT(count.count, 0);
    EXPECT_GE(count.x0 - name.x1, 2 * 2 * 7) << "the name runs into its count";
    EXPECT_TRUE(gl_capture::WritePng(vyriteShown,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/workshop_exchange.png"));
}

INSTANTIATE_TEST_SUITE_P(Data, GlShopPlay, testing::Bool(), PlayOrToolDataName);

} // namespace
