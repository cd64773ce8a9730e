#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/shop/cshopmenu.h"
#include "game/play_through_fixture.h"
#include "support/camp_key_script.h"
#include "support/sample_shops.h"

namespace {

// Frames a service may stand before the test gives up on it.
constexpr int kStuckFrames = 600;

// The workshop keeper's Quartz entry: the sample workshop offers no
// quartz, so the synthesis list opens empty; cancel still leaves it, and
// cancel on the top menu leaves the shop. The list keeps to its 188 x 144
// frame, clear of the help line at the screen's foot, whose words read
// whole beside and under it.
TEST_F(GlPlayThrough, TheWorkshopsEmptyQuartzListTakesCancel)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    const int keeper = sample_shops::WorkshopChr(0);
    // Round the game table, which stands between the start and the keeper.
    ASSERT_TRUE(play.StartTalk(keeper, sample_shops::kWorkshopX, sample_shops::kWorkshopY,
                               {{sample_shops::kWorkshopX, sample_scene::kStartY}}))
        << play.m_failure << LogTail();

    bool synthesis = false;
    bool leftSynthesis = false;
    bool listShown = false;
    int frames = 0;
    std::string help;
    std::vector<uint16_t> listFrame;
    const auto keys = [&]() -> int {
        CShopMenu* shop = m_g->m_pShopMenu;
        if (shop == nullptr) {
            // The keeper's first talk says what it gives before the shop opens.
            return play.MessageWaits() ? play.DecideKey() : 0;
        }
        if (++frames > kStuckFrames) {
            m_g->m_Window.m_quit = 1;
            return 0;
        }
        if (shop->m_bState == CShopMenu::kStateSynthesis) {
            synthesis = true;
            const uint16_t flags = shop->m_ThirdList.GetWorkFlags();
            if ((flags & kWorkOpen) == 0 || (flags & kWorkFadingIn) != 0) {
                return 0;
            }
            listShown = true;
            if (m_g->m_InfoWindow.m_ != nullptr) {
                help = m_g->m_InfoWindow.GetText();
            }
            if (listFrame.empty()) {
                listFrame = CaptureAs("play_workshop_synthesis.png");
                return 0;
            }
            return camp_keys::kCancel;
        }
        const uint16_t top = shop->m_TopMenu.GetWorkFlags();
        if ((top & kWorkOpen) == 0 || (top & kWorkFadingIn) != 0) {
            return 0;
        }
        if (!synthesis) {
            CaptureAs("play_workshop.png");
        }
        leftSynthesis = synthesis;
        return synthesis ? camp_keys::kCancel : play.DecideKey();
    };
    const bool back = play.TapUntil(
        keys,
        [&] {
            return synthesis && m_g->m_pShopMenu == nullptr &&
                   m_g->m_SaveData.m_SceneThread.m_bActive == ScriptThread::kStateIdle;
        },
        300, "the workshop did not give the field back");
    EXPECT_LT(frames, kStuckFrames) << "the synthesis took no cancel" << LogTail();
    EXPECT_TRUE(synthesis) << "Decide on Quartz opened the synthesis";
    EXPECT_TRUE(listShown) << "the synthesis list opened, empty";
    EXPECT_TRUE(leftSynthesis) << "cancel led back to the workshop's top menu";
    EXPECT_EQ(help, "There is no quartz to synthesize.");
    ASSERT_FALSE(listFrame.empty());
    // The help line's words: nearly as much of their light ink under the
    // list's columns (x 120-224) as beside it (x 8-112), the stretch the list
    // never reaches.
    const auto light = [&](int32_t x0, int32_t x1) {
        return gl_capture::PixelsWhere(2 * x0, 2 * 236, 2 * x1, 2 * 258, [&](size_t at) {
                   // The words' light grey; under the list's glass they
                   // show darker.
                   return (listFrame[at] >> 11) >= 21;
               })
            .count;
    };
    const int32_t beside = light(8, 112);
    const int32_t under = light(120, 224);
    EXPECT_GT(beside, 100) << "the help line's words";
    EXPECT_GT(under, beside * 3 / 4) << "the synthesis list covers the help line";
    EXPECT_TRUE(back) << play.m_failure << LogTail();
}

} // namespace
