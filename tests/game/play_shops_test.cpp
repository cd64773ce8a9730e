#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/shop/cshopmenu.h"
#include "game/play_through_fixture.h"
#include "support/camp_key_script.h"
#include "support/sample_shops.h"

namespace {

// Frames a keeper's talk and its shop may take before the test gives up.
constexpr int kShopFrames = 900;

// What one keeper's first talk showed: the messages read, and the shop that
// opened after them.
struct FirstTalk {
    std::vector<std::string> messages;
    int32_t shop = -1;
};

class PlayShops : public GlPlayThrough {
protected:
    // Walks by `via` to `keeper` at (x, y), talks, reads every message with
    // Decide and leaves the shop that opens with cancel, until the field is
    // back.
    bool Talk(PlayThrough& play, int keeper, float x, float y,
              const std::vector<std::pair<float, float>>& via, FirstTalk& talk)
    {
        if (!play.StartTalk(keeper, x, y, via)) {
            return false;
        }
        play.m_messages.clear();
        const auto keys = [&]() -> int {
            if (const int key = play.MessageKey(); key != 0) {
                return key;
            }
            const CShopMenu* shop = m_g->m_pShopMenu;
            if (shop == nullptr) {
                return 0;
            }
            talk.shop = shop->m_nShopNo;
            const uint16_t top = shop->m_TopMenu.GetWorkFlags();
            return (top & kWorkOpen) != 0 && (top & kWorkFadingIn) == 0 ? camp_keys::kCancel : 0;
        };
        const bool back = play.TapUntil(
            keys,
            [&] {
                return talk.shop >= 0 && m_g->m_pShopMenu == nullptr &&
                       m_g->m_SaveData.m_SceneThread.m_bActive == ScriptThread::kStateIdle;
            },
            kShopFrames, "the keeper's shop did not give the field back");
        talk.messages = play.m_messages;
        return back;
    }
};

bool Mentions(const std::vector<std::string>& messages, const char* word)
{
    for (const std::string& message : messages) {
        if (message.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The three shopkeepers down the field, each met for the first time: the
// goods shop's keeper gives 500 Dalen and says so, then its shop opens; the
// inn's opens its rooms; the workshop's keeper gives Vyrite of every
// element and says so, then the workshop opens.
TEST_F(PlayShops, EachShopkeepersFirstTalkGivesItsGiftWithItsMessage)
{
    using namespace sample_shops;
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    const CSSaveData& save = m_g->m_SaveData;
    ASSERT_EQ(save.m_Money, 0);
    // Down past the game table's right, clear of the pond, to the row
    // above the keepers; each is met from above.
    constexpr float kAbove = kGoodsY + 3.0f;
    FirstTalk goods;
    ASSERT_TRUE(Talk(play, GoodsChr(), kGoodsX, kGoodsY,
                     {{16.0f, -1.0f}, {16.0f, kAbove}, {kGoodsX, kAbove}}, goods))
        << play.m_failure << LogTail();
    EXPECT_EQ(goods.shop, kGoodsShop);
    EXPECT_EQ(goods.messages, std::vector<std::string>{kWelcomeDalenMessage});
    EXPECT_EQ(save.m_Money, kWelcomeDalen);

    FirstTalk inn;
    ASSERT_TRUE(Talk(play, InnChr(), kInnX, kInnY, {{kGoodsX, kAbove}, {kInnX, kAbove}}, inn))
        << play.m_failure << LogTail();
    EXPECT_EQ(inn.shop, kInn);
    EXPECT_EQ(save.m_Money, kWelcomeDalen) << "the inn gives nothing and takes nothing";

    FirstTalk workshop;
    ASSERT_TRUE(Talk(play, WorkshopChr(), kWorkshopX, kWorkshopY,
                     {{kInnX, kAbove}, {kWorkshopX, kAbove}}, workshop))
        << play.m_failure << LogTail();
    EXPECT_EQ(workshop.shop, kWorkshop);
    for (int element = 0; element < CSSaveData::kVyrite; ++element) {
        EXPECT_EQ(save.m_Vyrite[element], static_cast<int32_t>(kWelcomeVyrite))
            << "element " << element;
    }
    EXPECT_TRUE(Mentions(workshop.messages, "Vyrite")) << "a message says what was given";
}

} // namespace
