#include <gtest/gtest.h>

#include <vector>

#include "game/play_through_fixture.h"
#include "support/camp_key_script.h"

namespace {

// Pixels of a field character's body in its lit chip colour, in the box of
// 32 window pixels about the point above its feet.
int32_t BodyPixels(const std::vector<uint16_t>& frame, const ChrWork& chr, std::pair<int, int> at,
                   uint32_t chipRgb)
{
    const uint32_t lit = LitChip(chipRgb, chr.m_dwLitColor, chr.m_dwLitColor2);
    return gl_capture::PixelsWhere(at.first - 16, at.second - 16, at.first + 16, at.second + 16,
                                   [&](size_t i) { return NearColour(frame[i], lit); })
        .count;
}

// Pixels of the red monster's body in the same box. A monster fades with
// its distance from the leader, so its body shows as red over the blue
// ground rather than in its lit colour.
int32_t MonsterPixels(const std::vector<uint16_t>& frame, std::pair<int, int> at)
{
    return gl_capture::PixelsWhere(at.first - 16, at.second - 16, at.first + 16, at.second + 16,
                                   [&](size_t i) {
                                       const int32_t r = (frame[i] >> 11) << 3;
                                       const int32_t g = (frame[i] >> 5 & 0x3F) << 2;
                                       const int32_t b = (frame[i] & 0x1F) << 3;
                                       return r > g + 40 && r > b + 40;
                                   })
        .count;
}

class PlayCamp : public GlPlayThrough {
protected:
    // The leader's and the red monster's body pixels in a capture.
    std::pair<int32_t, int32_t> Bodies(const char* name)
    {
        const std::vector<uint16_t> frame = CaptureAs(name);
        const ChrWork& monster = m_g->m_SaveData.m_ChrWork[sample_scene::MonsterChr()];
        const CVector up(0.0f, 0.0f, 0.4f);
        return {BodyPixels(frame, Leader(), Pixel(Leader().Position() + up),
                           sample_scene::kPartyChipRgb[0]),
                MonsterPixels(frame, Pixel(monster.Position() + up))};
    }
};

// The camp opened from the new game's field and closed at once: the party
// and the monsters are drawn with their bodies again, not only their
// shadows.
TEST_F(PlayCamp, TheFieldsCharactersAreDrawnAfterTheCamp)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    const auto before = Bodies("play_camp_before.png");
    ASSERT_GT(before.first, 40) << "the leader's body before the camp";
    ASSERT_GT(before.second, 40) << "the monster's body before the camp";

    const int steps = camp_keys::RunCamp(*m_g, m_input, {{40, camp_keys::kCancel}},
                                         [this] { Frames(1); });
    ASSERT_GT(steps, 40) << LogTail();
    ASSERT_LT(steps, camp_keys::kStepLimit) << "the camp closed" << LogTail();
    Frames(30);
    const auto after = Bodies("play_camp_after.png");
    EXPECT_GT(after.first, before.first / 2) << "the leader's body after the camp";
    EXPECT_GT(after.second, before.second / 2) << "the monster's body after the camp";
}

// A new game's members wear no weapon: the slot shows its mark for none,
// "Bare Hands", which a sword put on in its place does not leave behind in
// the weapon list (the mark is never carried).
TEST_F(PlayCamp, ANewGamesBareHandsGiveWayToASwordAndAreNotCarried)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    const CSSaveData& save = m_g->m_SaveData;
    ASSERT_EQ(save.m_Equip[0][0], CSSaveData::kDefaultWeapon);
    EXPECT_STREQ(m_g->m_ItemProc.GetItemName(save.m_Equip[0][0]), sample_camp::kBareHands);
    m_g->m_ItemProc.AddItem(sample_camp::kSteelSword, 1);
    ASSERT_TRUE(play.ChangeEquipment([] {})) << play.m_failure << LogTail();
    EXPECT_EQ(save.m_Equip[0][0], sample_camp::kSteelSword);
    EXPECT_EQ(Held(CSSaveData::kDefaultWeapon), 0);
}

} // namespace
