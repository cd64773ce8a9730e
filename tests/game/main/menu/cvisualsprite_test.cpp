/*
 * Checks the life of a picture card made of three bands, from opening to clearing itself. A card
 * is opened by picture name, stepped by Update in milliseconds and drawn between the fixture's own
 * Open and Close. The tests follow it through its numeric state, the animation of each band and
 * its texture slot.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "menu_fixture.h"
#include "support/texture_writer.h"

namespace {

class PlaceCard : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        m_g->m_Window.SetDataRoot("./data/");
        // The picture goes under the data root set above, so Open finds it by its bare name.
        m_temp.WriteFile("data/visual/place01.itp",
                         WriteItp(1000, MakeTexturePicture(32, 32, 2, false)));
    }

    CVisualSprite& Card() { return m_g->m_Visual; }
    CAnimeSprite& Band(int band) { return Card().m_aBand[band]; }
    bool Moving(int band) { return Band(band).IsAnimating(0) != 0; }
};

TEST_F(PlaceCard, WithWaitZeroTheBandsFollowThePartsTimersAndTheCardClearsItself)
{
    ASSERT_EQ(Card().Open(240, 100, "place01", 0.0f), 1);
    const int32_t tex = Card().m_nTex;
    ASSERT_GE(tex, 0);
    EXPECT_EQ(tex, m_g->m_TexMgr.FindSlot("place01"));
    EXPECT_EQ(Band(CVisualSprite::kBottom).m_x, 160);
    EXPECT_EQ(Band(CVisualSprite::kBottom).m_y, 116);

    // Updates of 33 ms: the bottom band starts at once, the top band after
    // 500 ms, the middle band 500 ms later; 2,500 ms on the top band fades
    // out, 500 ms later the middle and bottom bands.
    int update = 0;
    // Runs up to a total number of updates, not that many more. The totals used below fit waits
    // that also count the update they begin in: updates 1 to 16 make 528 ms and pass 500, 16 to 31
    // are 16 updates again, and 31 to 106 are 76, or 2,508 ms.
    auto runTo = [&](int last) {
        while (update < last) {
            Card().Update(33.0f);
            ++update;
        }
    };
    runTo(1);
    EXPECT_TRUE(Moving(CVisualSprite::kBottom));
    EXPECT_GT(Band(CVisualSprite::kBottom).GetColour() >> 24, 0u) << "fading in";
    EXPECT_EQ(Card().m_btState, 4);
    runTo(15);
    EXPECT_FALSE(Moving(CVisualSprite::kTop));
    runTo(16);
    EXPECT_TRUE(Moving(CVisualSprite::kTop));
    // The band already moves in the update that starts it, so one step of 33 ms shows in its
    // scale.
    EXPECT_FLOAT_EQ(Band(CVisualSprite::kTop).m_fScaleX, 0.95f + 0.05f * 33.0f / 1000.0f);
    runTo(30);
    EXPECT_FALSE(Moving(CVisualSprite::kMiddle));
    runTo(31);
    EXPECT_TRUE(Moving(CVisualSprite::kMiddle));
    EXPECT_EQ(Band(CVisualSprite::kMiddle).m_y, 130);
    EXPECT_EQ(Band(CVisualSprite::kBottom).GetColour(), 0xFFFFFFFFu);
    runTo(105);
    EXPECT_EQ(Band(CVisualSprite::kBottom).m_x, 240) << "the bottom band has arrived";
    EXPECT_EQ(Card().m_btState, 6);
    runTo(106);
    EXPECT_EQ(Card().m_btState, 7) << "the top band fades out";
    runTo(121);
    EXPECT_EQ(Card().m_btState, 8) << "the middle and bottom bands fade out";
    runTo(151);
    EXPECT_EQ(Card().m_btState, 8) << "the middle band's fade ends in this update";
    runTo(152);
    EXPECT_EQ(Card().m_btState, 0);
    EXPECT_EQ(Card().m_nTex, -1);
    EXPECT_EQ(Band(CVisualSprite::kTop).m_wFlags, 0);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("place01"), tex) << "until the end of the frame";
    m_g->RunDeferredRequests();
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("place01"), -1);
}

TEST_F(PlaceCard, DrawsItsVisibleBandsUnlessPicturesAreHidden)
{
    ASSERT_EQ(Card().Open(240, 100, "place01", 0.0f), 1);
    // Forty updates are 1,320 ms: past update 31, where the last band starts, and before update
    // 106, where the first fade begins.
    for (int update = 0; update < 40; ++update) {
        Card().Update(33.0f);
    }
    Open();
    Card().Draw();
    EXPECT_EQ(Draws().size(), 3u);
    Close();

    m_g->m_SaveData.m_Mode2 = 0x10000000;
    Open();
    Card().Draw();
    EXPECT_TRUE(Draws().empty());
    Close();
}

TEST_F(PlaceCard, ALongNameIsCutToTwelveCharacters)
{
    const std::string name = "place01_and_far_too_long";
    // The part kept is "place01_and_". No picture has that name, yet Open still returns 1.
    ASSERT_EQ(Card().Open(0, 0, name.c_str(), 0.0f), 1);
    EXPECT_EQ(std::strlen(Card().m_szName), 12u);
    EXPECT_EQ(std::string(Card().m_szName), name.substr(0, 12));
    EXPECT_EQ(Card().m_nTex, -1) << "no such picture";
    EXPECT_EQ(Card().m_btState, 1) << "the card still runs";
}

} // namespace
