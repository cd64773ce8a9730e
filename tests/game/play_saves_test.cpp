#include <gtest/gtest.h>

#include <string>

#include "game/main/savedata/save_list_screen.h"
#include "game/play_through_fixture.h"

namespace {

// Where the leader stood when a save was made.
struct Place {
    float x = 0.0f;
    float y = 0.0f;
};

// The slot the save list stands on, with the picture it shows for it.
struct ListSlot {
    std::string name;
    int32_t picture = -1;
};

class PlaySaves : public GlPlayThrough {
protected:
    Place Here() const { return {Leader().m_afPos[0], Leader().m_afPos[1]}; }
    static ListSlot Shown()
    {
        const stSaveListSlot& slot = GetGameSaveList().m_slots[CSaveListScreen::kMiddle];
        return {slot.name, slot.hasInfo ? slot.picture : -1};
    }
    void ExpectAt(const Place& place, const char* how) const
    {
        EXPECT_NEAR(Leader().m_afPos[0], place.x, 1e-3f) << how;
        EXPECT_NEAR(Leader().m_afPos[1], place.y, 1e-3f) << how;
    }
};

// Two saves made at the camp in two slots, at the start and beside the
// villager: each slot keeps a picture of its own screen, the load list
// shows it, and each loads back to its own place (the first from the
// camp's Load, the second from the title's Continue).
TEST_F(PlaySaves, TwoSavesKeepTheirOwnPicturesAndLoadBack)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    const Place first = Here();
    ASSERT_TRUE(play.Save()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.WalkToVillager()) << play.m_failure << LogTail();
    Frames(10);
    const Place second = Here();
    ASSERT_GT(std::abs(second.x - first.x) + std::abs(second.y - first.y), 3.0f);
    ASSERT_TRUE(play.SaveBelowLast()) << play.m_failure << LogTail();

    const std::string pictures[2] = {m_temp.ReadFile("user/savedata/SAV0001/icon0.png"),
                                     m_temp.ReadFile("user/savedata/SAV0002/icon0.png")};
    for (const std::string& picture : pictures) {
        ASSERT_GT(picture.size(), 8u) << LogTail();
        EXPECT_EQ(picture.substr(1, 3), "PNG");
    }
    EXPECT_NE(pictures[0], pictures[1]) << "each save pictures its own screen";
    ASSERT_FALSE(m_temp.ReadFile("user/savedata/SAV0002/SAVEDATA.DAT").empty());

    // The camp's Load, once up from the slot saved last: the first save.
    ListSlot shown;
    Frames(10);
    ASSERT_TRUE(play.LoadFromCamp(1, [&] { shown = Shown(); })) << play.m_failure << LogTail();
    EXPECT_EQ(shown.name, "SAV0001");
    EXPECT_GE(shown.picture, 0) << "the list shows the first save's picture";
    ExpectAt(first, "the first save");

    // The title's Continue starts on the slot saved last: the second save.
    Frames(10);
    ASSERT_TRUE(play.ReturnToTitle()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.LoadFirstSlot()) << play.m_failure << LogTail();
    ExpectAt(second, "the second save");
}

} // namespace
