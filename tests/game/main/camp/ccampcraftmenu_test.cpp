/*
 * Checks the craft list of the camp, its icons and the choice of the S-Break craft. The fixture's
 * save data holds two lists per character; opening the list joins them, S-crafts first, and only
 * those lines can be decided. SetSBreak is tested apart from the list, as it does the storing and
 * plays the sound itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camp_equip_fixture.h"
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "support/recording_script_sound.h"

namespace {

class CampCraftMenu : public CampEquipTest {};

TEST_F(CampCraftMenu, SCraftsComeFirstAndOnlyTheyMayBeChosen)
{
    m_save->m_SCraftList[0][0] = 251;
    m_save->m_SCraftList[0][1] = 310; // not an S-craft: left out
    // A 0 is a gap and not the end of the list: 299 after it is still listed.
    m_save->m_SCraftList[0][2] = 0;
    m_save->m_SCraftList[0][3] = 299;
    m_save->m_CraftList[0][0] = 0;
    m_save->m_CraftList[0][1] = 12;
    m_save->m_CraftList[0][2] = 305;
    m_camp->OpenCraftList();
    CCampCraftMenu& list = m_camp->m_CraftMenu;
    ASSERT_NE(list.m_, nullptr);
    const std::vector<uint32_t> values = {251, 299, 12, 305};
    ASSERT_EQ(list.m_->m_nLineCount, static_cast<int16_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(list.m_->m_pdwValues[i], values[i]) << "line " << i;
        EXPECT_EQ(list.IsItemDisabled(static_cast<int32_t>(i)), i >= 2) << "line " << i;
    }
    EXPECT_EQ(list.m_->m_nCursor, 0);
    EXPECT_EQ(list.m_wChrId, 0);

    list.m_->m_wFlags |= kWorkOpen;
    list.m_->m_nCursor = 2;
    EXPECT_EQ(list.Input(kMenuDecide), CYr6Menu::kDisabled) << "an ordinary craft";
    // -1 means that the menu plays nothing, for a disabled line as for a decided one.
    EXPECT_EQ(CYr6Menu::MenuSoundOf(CYr6Menu::kDisabled, 1, list.m_->m_dwSoundFlags), -1);
    EXPECT_EQ(CYr6Menu::MenuSoundOf(0, 1, list.m_->m_dwSoundFlags), -1)
        << "the S-Break plays its own sound";
    EXPECT_EQ(m_save->m_SBreakCraft[0], 0) << "browsing changes nothing";
}

TEST_F(CampCraftMenu, IconsFollowTheCraftKindAndTheSBreak)
{
    struct Case {
        uint16_t id;
        int32_t icon;
    };
    // The chosen S-Break, 260 here, comes before its range. Otherwise 250 to 299 give 42, 300 to
    // 329 give 47, 330 to 349 give 46, and the rest 44; the cases sit on the edges.
    const Case cases[] = {{260, 45}, {250, 42}, {299, 42}, {330, 46}, {349, 46},
                          {300, 47}, {329, 47}, {12, 44},  {350, 44}};
    for (const Case& c : cases) {
        EXPECT_EQ(CCampCraftMenu::IconOf(c.id, 260), c.icon) << c.id;
    }
}

TEST_F(CampCraftMenu, SetSBreakStoresANewSCraftWithItsSound)
{
    RecordingScriptSound sound;
    m_save->m_SBreakCraft[1] = 255;
    for (const uint16_t ignored : {uint16_t{255}, uint16_t{0}, uint16_t{300}, uint16_t{249}}) {
        m_camp->SetSBreak(1, ignored);
        EXPECT_EQ(m_save->m_SBreakCraft[1], 255) << ignored;
    }
    // Storing 255 over 255 would not show in the value, so the missing sound is what proves that
    // it was ignored.
    EXPECT_TRUE(sound.m_calls.empty());
    m_camp->SetSBreak(1, 270);
    EXPECT_EQ(m_save->m_SBreakCraft[1], 270);
    EXPECT_EQ(sound.m_calls, std::vector<std::string>{"SoundEffectPlay 517 1 0 100 0 35 0"});
}

} // namespace
