#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game/main/camp/ccampmenu.h"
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
                                       return r > g + 32 && r > b + 32;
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

// The camp menu from a new game, each of its pages opened from the top
// menu and left with cancel: status, equipment, arts and quartz, items,
// formation and the system page, whose options and records open and close
// in turn; then the camp closes.
TEST_F(PlayCamp, EveryPageOfTheCampOpensAndCancelLeavesIt)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    const int down = play.Way(2);
    const int decide = play.DecideKey();
    // Each page: Decide opens it, cancel leaves it, down to the next.
    std::map<int, int> keys;
    int step = 40;
    for (int page = 0; page < CCampMenu::kPages; ++page) {
        keys[step] = decide;
        if (page + 1 < CCampMenu::kPages) {
            keys[step + 30] = camp_keys::kCancel;
            keys[step + 45] = down;
            step += 55;
        }
    }
    // On the system page: twice down to the options, Decide, cancel; down
    // to the records, Decide, cancel; cancel to the top and out.
    step += 30;
    for (const int key : {down, down, decide, camp_keys::kCancel, down, decide,
                          camp_keys::kCancel, camp_keys::kCancel, camp_keys::kCancel}) {
        keys[step] = key;
        step += key == decide ? 30 : key == camp_keys::kCancel ? 20 : 12;
    }
    std::set<int> pages;
    std::set<int> subs;
    const int steps = camp_keys::RunCamp(*m_g, m_input, keys, [this] { Frames(1); },
                                         [&](int) {
                                             const CCampMenu* camp = m_g->m_pCampMenu;
                                             pages.insert(camp->m_wPage);
                                             subs.insert(camp->m_wSubPage);
                                         });
    EXPECT_LT(steps, camp_keys::kStepLimit) << "the camp closed" << LogTail();
    for (int page = 0; page < CCampMenu::kPages; ++page) {
        EXPECT_EQ(pages.count(page), 1u) << "page " << page << " opened";
    }
    EXPECT_EQ(subs.count(CCampMenu::kSubOptions), 1u) << "the options opened";
    EXPECT_EQ(subs.count(CCampMenu::kSubRecords), 1u) << "the records opened";
    Frames(30);
    EXPECT_EQ(m_g->m_pCampMenu, nullptr);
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
