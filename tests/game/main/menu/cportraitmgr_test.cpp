/*
 * Covers the portrait manager from loading a picture to drawing, animating and releasing it.
 * Create reads the file's bytes and tries them out, but leaves the texture to the first draw that
 * shows the portrait. An order list, newest first, decides which portrait lies on top. Tests start
 * animations, step them with Update and read the recorded sprites back as screen rectangles.
 * Textures given up are freed only when the deferred requests run, so tests that look for a freed
 * texture run them first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "menu_fixture.h"
#include "support/log_lines.h"
#include "support/texture_writer.h"
#include "system/file_cache.h"

namespace {

constexpr uint8_t kLayer0 = 0;

class Portraits : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        m_g->m_Window.SetDataRoot("./data/");
        // One valid 16 x 16 picture is kept as bytes, so that the tests can write it under
        // different paths and compare its size with what was loaded.
        m_picture = WriteItp(1000, MakeTexturePicture(16, 16, 2, false));
    }

    CPortraitMgr& Mgr() { return m_g->m_Portrait; }

    // A 64 x 32 quad at (x, 100) of the whole 16 x 16 texture.
    int Create(uint8_t id, int16_t x, uint32_t colour, uint8_t selector, const char* name)
    {
        return Mgr().Create(id, -32, -16, 32, 16, x, 100, 16, 16, 0, 0, 16, 16, colour, selector,
                            name, kLayer0);
    }

    // What one draw of every portrait recorded, and its log.
    std::vector<stCueCommand> DrawAll(std::string* log = nullptr)
    {
        Open();
        // Only the draw runs between the two capture calls, so the log holds nothing but its
        // upload and unload messages.
        testing::internal::CaptureStderr();
        Mgr().Draw(CPortraitMgr::kAll);
        const std::string printed = testing::internal::GetCapturedStderr();
        if (log != nullptr) {
            *log = printed;
        }
        std::vector<stCueCommand> draws = Draws();
        Close();
        return draws;
    }

    // The corners of a recorded sprite in screen pixels, and its colour.
    struct Rect {
        // The edges start inverted, so the first corner replaces all four of them.
        float left = 1e9f;
        float top = 1e9f;
        float right = -1e9f;
        float bottom = -1e9f;
        CVector colour;
    };
    static Rect RectOf(const stCueCommand& draw)
    {
        Rect rect;
        for (const CVertex& vertex : Polygon(draw)) {
            // Maps -1 to 1 onto the 480 x 272 screen: x 0 becomes 240 and y 0 becomes 136. Y isn't
            // flipped, so a smaller value lies higher on the screen.
            const float x = vertex.m_pos.x * 240.0f + 240.0f;
            const float y = vertex.m_pos.y * 136.0f + 136.0f;
            rect.left = std::min(rect.left, x);
            rect.right = std::max(rect.right, x);
            rect.top = std::min(rect.top, y);
            rect.bottom = std::max(rect.bottom, y);
            rect.colour = vertex.m_color;
        }
        return rect;
    }

    std::vector<int> OrderIds()
    {
        std::vector<int> ids;
        // Null entries are skipped, so the result shows the order of the portraits and not the
        // positions they take in the array.
        for (const CPortrait* entry : Mgr().m_apOrder) {
            if (entry != nullptr) {
                ids.push_back(entry->m_btId);
            }
        }
        return ids;
    }

    std::string m_picture;
};

TEST_F(Portraits, SelectorsChooseTheFolderAndOtherNamesStayInsideTheDataRoot)
{
    m_temp.WriteFile("data/visual/pic01.itp", m_picture);
    m_temp.WriteFile("data/data_3rd/visual/pic02.itp", m_picture);
    m_temp.WriteFile("data/fishnote/pic03.itp", m_picture);
    m_temp.WriteFile("data/extra/pic04.itp", m_picture);
    m_temp.WriteFile("outside.itp", m_picture);
    struct Case {
        uint8_t selector;
        const char* name;
        int result;
        const char* path;
    };
    // Selectors pick a folder and add the extension; '/' also strips the folder and extension from
    // the name given. Selector 0 takes the path as it stands, if it stays under the data root. The
    // outside file does exist, so those two rows fail because of their path and not because
    // nothing is there.
    const Case cases[] = {
        {'$', "pic01", 1, "./data/visual/pic01.itp"},
        {'/', "any/folder/pic01.png", 1, "./data/visual/pic01.itp"},
        {':', "pic02", 1, "./data/data_3rd/visual/pic02.itp"},
        {0xFA, "pic03", 1, "./data/fishnote/pic03.itp"},
        {0, "./data/extra/pic04.itp", 1, "./data/extra/pic04.itp"},
        {0, "./data/../outside.itp", 0, "./data/../outside.itp"},
        {0, "outside.itp", 0, "outside.itp"},
        {'$', "missing", 0, "./data/visual/missing.itp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        // Every case uses id 2, so the failing rows at the end also show that a failed load leaves
        // nothing of the portrait that was there before.
        EXPECT_EQ(Create(2, 100, 0xFFFFFFFF, c.selector, c.name), c.result);
        const std::string log = testing::internal::GetCapturedStderr();
        const CPortrait& slot = Mgr().m_aPortrait[2];
        if (c.result == 1) {
            EXPECT_STREQ(slot.m_szPath, c.path);
            EXPECT_NE(slot.m_pData, nullptr);
            EXPECT_EQ(slot.m_nDataSize, static_cast<int32_t>(m_picture.size()));
            // Whole kilobytes by integer division, as the message prints them.
            const std::string kb = std::to_string(m_picture.size() / 1024);
            EXPECT_EQ(CountOf(log, "Portrait Load OK (" + kb + " KB) " + c.path), 1u) << log;
            EXPECT_EQ(slot.m_nTex, -1) << "no texture until it is drawn";
            EXPECT_EQ(OrderIds(), std::vector<int>{2});
        } else {
            EXPECT_EQ(CountOf(log, "Portrait Load Miss!!  " + std::string(c.path)), 1u) << log;
            EXPECT_EQ(slot.m_pData, nullptr);
            EXPECT_TRUE(OrderIds().empty()) << "a failed load stays out of the list";
        }
        // Create builds a texture only to try the picture and drops it at once.
        EXPECT_EQ(m_g->m_TexMgr.FindSlot("pic01"), -1) << "the test load drops its texture";
    }
}

TEST_F(Portraits, BadPicturesAndABusyCacheSlotFailTheLoadAndFreeTheBytes)
{
    m_temp.WriteFile("data/visual/broken.itp", "not a picture");
    m_temp.WriteFile("data/visual/pic01.itp", m_picture);
    testing::internal::CaptureStderr();
    // The file can be read but isn't a picture, which logs "Miss!!2"; a file that can't be read
    // logs "Miss!!" without the 2.
    EXPECT_EQ(Create(1, 100, 0xFFFFFFFF, '$', "broken"), 0);
    EXPECT_EQ(Mgr().m_aPortrait[1].m_pData, nullptr);

    // Static storage keeps the lent bytes valid for as long as the cache slot may point at them.
    static const char kLent[] = "lent";
    ASSERT_EQ(ClaimFileCacheSlot("other.itp", sizeof(kLent), kLent, 0), 0);
    // The picture is good, yet the load needs the file cache slot, which another file holds. It
    // must fail without taking the slot over.
    EXPECT_EQ(Create(1, 100, 0xFFFFFFFF, '$', "pic01"), 0);
    EXPECT_EQ(Mgr().m_aPortrait[1].m_pData, nullptr);
    ReleaseFileCacheSlot(0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(log, "Portrait Load Miss!!2  ./data/visual/broken.itp"), 1u) << log;
    EXPECT_EQ(CountOf(log, "slot 0 is lent to \"other.itp\""), 1u) << log;
    EXPECT_EQ(CountOf(log, "Portrait Load Miss!!2  ./data/visual/pic01.itp"), 1u) << log;
    EXPECT_TRUE(OrderIds().empty());
    stFileCacheLend lend{};
    EXPECT_FALSE(GetFileCacheLend(&lend)) << "the failed load did not keep the slot";
}

TEST_F(Portraits, IdsAboveNineAreRefusedAndARecreatedIdComesFirstOnce)
{
    m_temp.WriteFile("data/visual/pic01.itp", m_picture);
    // Ids run from 0 to 9, so 10 is refused with a message box and nothing enters the list.
    EXPECT_EQ(Create(10, 100, 0xFFFFFFFF, '$', "pic01"), 0);
    ASSERT_EQ(NullGlobalTest::s_boxes.size(), 1u);
    EXPECT_NE(NullGlobalTest::s_boxes[0].find("ポートレート数オーバー"), std::string::npos);
    EXPECT_TRUE(OrderIds().empty());

    ASSERT_EQ(Create(3, 100, 0xFFFFFFFF, '$', "pic01"), 1);
    ASSERT_EQ(Create(5, 100, 0xFFFFFFFF, '$', "pic01"), 1);
    // Creating 3 again moves it to the front in place of its old entry: 5, 3 becomes 3, 5 and not
    // 3, 5, 3.
    ASSERT_EQ(Create(3, 100, 0xFFFFFFFF, '$', "pic01"), 1);
    EXPECT_EQ(OrderIds(), (std::vector<int>{3, 5}));

    Mgr().Release(3);
    EXPECT_EQ(OrderIds(), std::vector<int>{5}) << "the list stays packed";
    EXPECT_EQ(Mgr().m_aPortrait[3].m_pData, nullptr);
    Mgr().Release(CPortraitMgr::kAll);
    EXPECT_TRUE(OrderIds().empty());
    EXPECT_EQ(Mgr().m_aPortrait[5].m_pData, nullptr);
}

TEST_F(Portraits, TheNewestDrawsOnTopUntilAnOlderOneIsRaised)
{
    ASSERT_EQ(Create(1, 100, 0xFFFFFFFF, 0, nullptr), 1);
    ASSERT_EQ(Create(2, 300, 0xFFFFFFFF, 0, nullptr), 1);
    std::vector<stCueCommand> draws = DrawAll();
    ASSERT_EQ(draws.size(), 2u);
    // The list is drawn from its end to its front, so the front entry comes last and on top.
    // Portrait 2 stands at x 300 with its left edge 32 further left, 268.
    EXPECT_FLOAT_EQ(RectOf(draws[1]).left, 268.0f) << "portrait 2, created last, drawn last";

    Mgr().Raise(1);
    EXPECT_EQ(OrderIds(), (std::vector<int>{1, 2}));
    draws = DrawAll();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(RectOf(draws[1]).left, 68.0f) << "portrait 1 raised on top";

    // Raising and releasing can also be asked for as animation kinds; they act at once and need
    // none of the three values.
    Mgr().StartAnime(2, CPortraitMgr::kRaise, 0, 0, 0);
    EXPECT_EQ(OrderIds(), (std::vector<int>{2, 1}));
    Mgr().StartAnime(2, CPortraitMgr::kRelease, 0, 0, 0);
    EXPECT_EQ(OrderIds(), std::vector<int>{1});
}

TEST_F(Portraits, APortraitWithoutAPictureIsAWhiteRectangle)
{
    ASSERT_EQ(Create(4, 240, 0xFFFFFFFF, 0, nullptr), 1);
    std::vector<stCueCommand> draws = DrawAll();
    ASSERT_EQ(draws.size(), 1u);
    const Rect rect = RectOf(draws[0]);
    // The centre (240, 100) with 32 pixels to each side and 16 above and below.
    EXPECT_FLOAT_EQ(rect.left, 208.0f);
    EXPECT_FLOAT_EQ(rect.right, 272.0f);
    EXPECT_FLOAT_EQ(rect.top, 84.0f);
    EXPECT_FLOAT_EQ(rect.bottom, 116.0f);
    EXPECT_FLOAT_EQ(rect.colour.x, 1.0f);
    EXPECT_FLOAT_EQ(rect.colour.w, 1.0f);

    m_g->m_SaveData.m_Mode2 = 0x10000000;
    EXPECT_TRUE(DrawAll().empty()) << "mode-2 bit 0x10000000 hides the portraits";
}

// A new manager holds no texture: resetting it releases nothing, whatever
// texture sits in slot 0.
TEST_F(Portraits, AResetBeforeAnyPortraitReleasesNoTexture)
{
    const char* first = m_g->m_TexMgr.GetName(0);
    // Without a texture in slot 0 the check would prove nothing, so its presence is required
    // first.
    ASSERT_NE(first, nullptr);
    // The name is copied, because the pointer would not be reliable if the slot were released.
    const std::string kept = first;
    auto fresh = std::make_unique<CPortraitMgr>();
    fresh->Reset();
    // A release would only be queued by the reset, so the queue is run before slot 0 is looked at
    // again.
    m_g->RunDeferredRequests();
    ASSERT_NE(m_g->m_TexMgr.GetName(0), nullptr);
    EXPECT_EQ(kept, m_g->m_TexMgr.GetName(0));
}

TEST_F(Portraits, TheTextureLivesOnlyWhileThePortraitIsVisible)
{
    m_temp.WriteFile("data/visual/pic01.itp", m_picture);
    ASSERT_EQ(Create(6, 240, 0xFFFFFFFF, '$', "pic01"), 1);
    std::string log;
    ASSERT_EQ(DrawAll(&log).size(), 1u);
    CPortrait& portrait = Mgr().m_aPortrait[6];
    ASSERT_GE(portrait.m_nTex, 0);
    EXPECT_EQ(portrait.m_nTex, m_g->m_TexMgr.FindSlot("pic01"));
    EXPECT_EQ(CountOf(log, "Portrait Load to VRAM \"./data/visual/pic01.itp\""), 1u) << log;
    const int32_t uploaded = portrait.m_nTex;
    ASSERT_EQ(DrawAll().size(), 1u);
    EXPECT_EQ(portrait.m_nTex, uploaded) << "uploaded once";

    // Fades to the same white with alpha 0 over 500 ms.
    Mgr().StartAnime(6, CPortraitMgr::kFade, 0x00FFFFFF, 500, 0);
    EXPECT_EQ(Mgr().IsAnimating(CPortraitMgr::kAll, 3), 1);
    // Fifteen steps of 33 ms make 495, just short of the end, and the sixteenth passes it at 528.
    for (int step = 0; step < 15; ++step) {
        Mgr().Update(33.0f);
    }
    EXPECT_EQ(Mgr().IsAnimating(6, CAnimeSprite::kAnyTween), 1) << "495 of 500 ms";
    Mgr().Update(33.0f);
    EXPECT_EQ(Mgr().IsAnimating(6, CAnimeSprite::kAnyTween), 0);
    EXPECT_EQ(portrait.m_nTex, uploaded) << "released by the draw, not by the fade";

    // This draw finds the portrait fully transparent, so it draws nothing and gives up the
    // texture, whose slot stays taken until the deferred requests run.
    EXPECT_TRUE(DrawAll(&log).empty());
    EXPECT_EQ(portrait.m_nTex, -1);
    EXPECT_EQ(CountOf(log, "Portrait Unload from VRAM \"./data/visual/pic01.itp\""), 1u) << log;
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("pic01"), uploaded) << "until the end of the frame";
    m_g->RunDeferredRequests();
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("pic01"), -1);
    EXPECT_NE(portrait.m_pData, nullptr) << "the file bytes stay";

    // A duration of 0 sets the colour at once. The cast is there because 0xFFFFFFFF doesn't fit a
    // signed 32-bit value.
    Mgr().StartAnime(6, CPortraitMgr::kFade, static_cast<int32_t>(0xFFFFFFFF), 0, 0);
    ASSERT_EQ(DrawAll().size(), 1u);
    EXPECT_GE(portrait.m_nTex, 0) << "uploaded again from the kept bytes";

    // Drops both the texture and the file bytes but keeps the portrait in the list, unlike
    // Release, which takes it out.
    Mgr().UnloadAll();
    EXPECT_EQ(portrait.m_nTex, -1);
    EXPECT_EQ(portrait.m_pData, nullptr);
    EXPECT_EQ(OrderIds(), std::vector<int>{6}) << "the order list stays";
}

TEST_F(Portraits, AnimationKindsTakeThousandthsAndUnsignedDurations)
{
    ASSERT_EQ(Create(0, 100, 0xFFFFFFFF, 0, nullptr), 1);
    CAnimeSprite& sprite = Mgr().m_aPortrait[0].m_Sprite;
    // Values are in thousandths: 200500 is 200.5, cut to 200 because positions are whole pixels,
    // and -20000 is -20. The duration 0 makes them take effect at once.
    Mgr().StartAnime(0, CPortraitMgr::kMove, 200500, -20000, 0);
    EXPECT_EQ(sprite.m_x, 200);
    EXPECT_EQ(sprite.m_y, -20);
    Mgr().StartAnime(0, CPortraitMgr::kScale, 1500, 500, 0);
    EXPECT_FLOAT_EQ(sprite.m_fScaleX, 1.5f);
    EXPECT_FLOAT_EQ(sprite.m_fScaleY, 0.5f);
    Mgr().StartAnime(0, CPortraitMgr::kRotate, 90000, 0, 0);
    EXPECT_FLOAT_EQ(sprite.m_fRotation, 90.0f);
    Mgr().StartAnime(0, CPortraitMgr::kMoveEased, 0, 0, -1);
    // The duration -1 is read as unsigned and becomes a very long tween, not an immediate or
    // negative one.
    EXPECT_FLOAT_EQ(sprite.m_fDuration[3], 4294967295.0f) << "an unsigned duration";
    EXPECT_NE(sprite.m_wFlags & CAnimeSprite::kEased, 0);
    // Animating an id that was never created is ignored, and so is the kind kNone on an existing
    // one.
    Mgr().StartAnime(7, CPortraitMgr::kMove, 0, 0, 0);
    Mgr().StartAnime(0, CPortraitMgr::kNone, 0, 0, 0);
    EXPECT_EQ(Mgr().IsAnimating(7, CAnimeSprite::kAnyTween), 0) << "no portrait 7";
}

} // namespace
