/*
 * Checks how the selected party member changes by button or by a click on the face strip, when
 * that is locked, and how the rows for choosing a member are laid out and drawn. Switch passes one
 * step's pad state to SwitchMember, whose true answer means that the selection stayed as it was.
 * What was held before is remembered between calls, so the order of the steps is part of each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camp_equip_fixture.h"
#include "game/main/camp/camp_loop_state.h"
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "support/fake_host_window.h"
#include "support/recording_script_sound.h"

namespace {

// Both are indexes into the pad's m_abHeld.
constexpr int kNext = 11;
constexpr int kPrev = 10;

class CampMemberSwitch : public CampEquipTest {
protected:
    // Fills the party list directly, with each entry's character id equal to its index, and leaves
    // entries past the count as they were.
    void SetCount(int count, int selected)
    {
        m_camp->m_nEntryCount = static_cast<int16_t>(count);
        m_camp->m_nSelected = static_cast<int16_t>(selected);
        for (int i = 0; i < count; ++i) {
            m_camp->m_aEntry[i].m_wChrId = static_cast<uint16_t>(i);
        }
    }
    bool Switch(bool next, bool prev, uint32_t menuWord = 0)
    {
        // A new pad for each call carries no history, so a release has to be played as a call with
        // both buttons up.
        CPadState pad;
        pad.m_abHeld[kNext] = next ? 1 : 0;
        pad.m_abHeld[kPrev] = prev ? 1 : 0;
        pad.m_dwMenuWord = menuWord;
        return m_camp->SwitchMember(pad);
    }
};

// The selection runs 0, 1, 2, 1, 0, 3, 0. That makes six changes, and each must play exactly one
// sound, while the unchanged steps stay silent.
TEST_F(CampMemberSwitch, ButtonsMoveOncePerPressAndWrap)
{
    RecordingScriptSound sound;
    struct Step {
        const char* what;
        bool next, prev;
        bool unchanged;
        int selected;
    };
    // A party of four starting on entry 0.
    const Step steps[] = {
        {"next pressed", true, false, false, 1},
        {"next still held", true, false, true, 1},
        {"released", false, false, true, 1},
        {"both at once: next", true, true, false, 2},
        // The previous latch was still clear: the held button takes it.
        {"both still held", true, true, false, 1},
        {"both held, both latched", true, true, true, 1},
        {"released", false, false, true, 1},
        {"previous", false, true, false, 0},
        {"released", false, false, true, 0},
        {"0 - 1 wraps to the last", false, true, false, 3},
        {"released", false, false, true, 3},
        {"past the last wraps to 0", true, false, false, 0},
    };
    SetCount(4, 0);
    int changes = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(Switch(s.next, s.prev), s.unchanged) << s.what;
        EXPECT_EQ(m_camp->m_nSelected, s.selected) << s.what;
        changes += s.unchanged ? 0 : 1;
    }
    EXPECT_EQ(sound.m_calls.size(), static_cast<size_t>(changes));
    EXPECT_EQ(sound.m_calls.front(), "SoundEffectPlay 18 1 0 100 0 35 0");

    sound.m_calls.clear();
    SetCount(1, 0);
    // The table ends with next still held. Without this release the latch alone would refuse the
    // press below, and the party of one would go untested.
    Switch(false, false);
    EXPECT_TRUE(Switch(true, false)) << "a party of one";
    EXPECT_EQ(m_camp->m_nSelected, 0);
    EXPECT_TRUE(sound.m_calls.empty());
}

TEST_F(CampMemberSwitch, StripClicksPickTheTopmostFace)
{
    SetCount(5, 0);
    m_camp->m_nStripX = 200;
    m_camp->m_nStripY = 4;
    const CWindow& window = m_g->m_Window;
    struct Click {
        int32_t x, y;
        int selected;
    };
    const Click clicks[] = {
        {190, 20, 2}, // faces 1 and 2 meet at 190: face 2's
        {212, 20, 3}, // faces 2 and 3 overlap: the later one
        {132, 4, 0},  // the first face's corner
        {131, 20, 0}, // left of the strip: unchanged
        {240, 36, 0}, // below the band: unchanged
    };
    for (const Click& c : clicks) {
        // Each click starts from entry 0, so an expected 0 covers both a miss and a click on the
        // face already selected, and SwitchMember answers true for either.
        m_camp->m_nSelected = 0;
        // The table is in the menu's coordinates, while the host's cursor takes the scaled ones.
        m_host->m_cursorX = window.ScaleX(c.x);
        m_host->m_cursorY = window.ScaleY(c.y);
        EXPECT_EQ(Switch(false, false, kLeftClick.menuBit), c.selected == 0) << c.x << "," << c.y;
        EXPECT_EQ(m_camp->m_nSelected, c.selected) << c.x << "," << c.y;
    }

    m_camp->m_wPartyFlags |= kCampSwitchLocked;
    m_host->m_cursorX = window.ScaleX(212);
    // The clicks above were made with both buttons up, so next counts as a fresh press here and
    // only the lock can refuse it.
    EXPECT_TRUE(Switch(true, false, kLeftClick.menuBit)) << "locked";
    EXPECT_EQ(m_camp->m_nSelected, 0);
}

// The lock is worked out again on each call: the page and the idle flag stay the same, and leaving
// the quartz list is enough to clear it.
TEST_F(CampMemberSwitch, TheQuartzListLocksSwitching)
{
    m_camp->m_wPage = CCampMenu::kArtsPage;
    m_camp->m_wSubPage = CCampMenu::kSubQuartzList;
    m_camp->m_bPreviewIdle = 1;
    EXPECT_TRUE(m_camp->UpdateSwitchLock());
    EXPECT_TRUE(m_camp->m_wPartyFlags & kCampSwitchLocked);
    m_camp->m_wSubPage = CCampMenu::kSubCorvane;
    m_camp->UpdateSwitchLock();
    EXPECT_FALSE(m_camp->m_wPartyFlags & kCampSwitchLocked);
}

class CampChrSelect : public CampEquipTest {};

TEST_F(CampChrSelect, RowsStackDownTheLeftEdge)
{
    SetInventory({});
    for (uint16_t i = 0; i < 6; ++i) {
        m_save->m_Party[i] = i;
    }
    m_camp->ClearPartyList();
    m_camp->BuildPartyList();
    m_camp->m_nCampTex = static_cast<int16_t>(m_white);
    m_camp->m_nStatusTex = static_cast<int16_t>(m_white);
    m_camp->m_dwItemUseCursor = 1u << 16 | 2;
    m_camp->OpenChrSelect();
    CCampChrSelectMenu& rows = m_camp->m_ChrSelect;
    ASSERT_NE(rows.m_, nullptr);
    EXPECT_EQ(rows.m_->m_nLineCount, 6);
    EXPECT_EQ(rows.m_->m_nVisibleLines, 4);
    EXPECT_EQ(rows.m_->m_nTopLine, 1) << "the last item use's place";
    EXPECT_EQ(rows.m_->m_nCursor, 2);
    rows.m_->m_dwColour = 0xFFFFFFFF;
    rows.m_->m_nIconTex = static_cast<int16_t>(m_icon);
    // Each pair gives the whole-party flag and the clock's wave: a plain row at rest, then glowing
    // rows at full wave.
    const std::pair<int32_t, float> modes[] = {{0, 0.0f}, {1, 1.0f}};
    for (const auto& [whole, wave] : modes) {
        rows.m_nWholeParty = whole;
        m_g->m_Clock.m_fWave = wave;
        OpenFrame();
        rows.Draw();
        const int32_t offset = whole != 0 ? 8 : 0;
        // Rows are 48 apart, so the faces start at 52, 100, 148 and 196. With the whole party
        // chosen they also move 8 to the right.
        for (int r = 0; r < 4; ++r) {
            // The face: a glowing plate is drawn with its added colour as a
            // polygon of its own.
            EXPECT_FALSE(DrawsAt(offset, offset + 1, 52 + 48 * r).empty())
                << "row " << r << " whole " << whole;
            int32_t off = 0;
            uint32_t glow = 0;
            rows.RowGlow(r, wave, &off, &glow);
            EXPECT_EQ(glow, whole != 0 ? 60u * 0x01010101u : 0u) << "row " << r;
        }
        // The wave moves the arrows by up to 3 towards each other: from 30 and 224 at rest to 33
        // and 221.
        const int32_t t = static_cast<int32_t>(3.0f * wave);
        EXPECT_EQ(DrawsAt(54, 55, 30 + t).size(), 1u) << "the up arrow bobs";
        EXPECT_EQ(DrawsAt(54, 55, 224 - t).size(), 1u) << "the down arrow bobs";
        CloseFrame();
    }
    // Closing has to pack the place back in the same form: the top line stays 1 and only the low
    // half changes to 3.
    rows.m_->m_nCursor = 3;
    m_camp->CloseChrSelect();
    EXPECT_EQ(m_camp->m_dwItemUseCursor, 1u << 16 | 3);
}

} // namespace
