/*
 * Checks the equipment page: which items a slot offers, the exchange with the inventory, switching
 * members, and the folding cover animation. A page test opens the page, puts its windows at rest
 * and sends one menu word per pass; the page moves between the slot list and the item list through
 * m_wSubPage. Deciding an item changes the save data, rebuilds the list and returns to the slots.
 * The cover is tested as plain geometry for a given elapsed time, apart from the page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "camp_equip_fixture.h"
#include "game/main/camp/camp_loop_state.h"
#include "game/main/camp/ccapanimewindow.h"
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "support/recording_script_sound.h"

namespace {

class CampEquipScreen : public CampEquipTest {
protected:
    // The candidates of `slot` for character `chr`, as built.
    std::vector<uint32_t> Candidates(uint16_t chr, int32_t slot)
    {
        CCampEquipItemMenu& items = m_camp->m_EquipItemMenu;
        items.m_pGlobal = m_g;
        // The window is set up once and then reused, so a test can ask for several slots in a row.
        if (items.m_ == nullptr) {
            EXPECT_EQ(items.Init(&m_g->m_Window), 1);
        }
        items.BuildList(chr, slot);
        // Copied out, because the next build writes over the window's own values.
        return {items.m_->m_pdwValues, items.m_->m_pdwValues + items.m_->m_nLineCount};
    }
    // The equipment page opened with every window at rest.
    void OpenPage()
    {
        // Starting from the top page makes the next call a real change of page, whatever page was
        // current.
        m_camp->m_wPage = CCampMenu::kTopPage;
        m_camp->SetPage(CCampMenu::kEquipPage);
        Rest(m_camp->m_EquipMenu);
        Rest(m_camp->m_StatusWindow);
    }
    // A window that has faded in: one still fading in holds every menu's
    // input.
    static void Rest(CYr6Window& w)
    {
        // Both flags matter: the window must count as open and must no longer count as fading in.
        w.SetWorkFlags(kWorkOpen);
        w.ClearWorkFlags(kWorkFadingIn);
    }
    // One pass of the page with `word` as the menu input.
    int Pass(uint32_t word)
    {
        m_g->m_Pad.m_dwMenuWord = word;
        // A fresh state for each pass, so nothing but the camp and the save data carries over to
        // the next one.
        CampLoopState loop;
        loop.chrId = m_camp->SelectedChrId();
        ::CampEquipPage(*m_g, *m_camp, loop);
        // Cleared so that the same decide is not read again by later code.
        m_g->m_Pad.m_dwMenuWord = 0;
        return loop.answer;
    }
};

TEST_F(CampEquipScreen, CandidatesAreWhatTheMemberMayWearInTheSlot)
{
    constexpr uint32_t kRemove = CCampEquipItemMenu::kRemoveLine;
    SetInventory({{kTonic, 3}, {kPlate, 1}});
    EXPECT_EQ(Candidates(0, 1), std::vector<uint32_t>{kRemove}) << "nothing fits";
    // A line is the count in the upper half and the item id in the lower. The plate was left out
    // for character 0 just above, so the wearer counts as well as the slot.
    EXPECT_EQ(Candidates(1, 1), (std::vector<uint32_t>{kRemove, 1u << 16 | kPlate}))
        << "character 1 wears the plate";

    SetInventory({{kRing, 2}, {kVest, 1}, {kCharm, 5}, {kLongSword, 1}});
    const std::vector<uint32_t> slot3 = Candidates(0, 3);
    EXPECT_EQ(slot3.size(), 3u);
    EXPECT_EQ(Candidates(0, 4), slot3) << "slot 4 lists what slot 3 lists";
    EXPECT_EQ(Candidates(0, 0), (std::vector<uint32_t>{kRemove, 1u << 16 | kLongSword}));
    EXPECT_EQ(Candidates(0, -1), Candidates(0, 0)) << "a negative slot counts as 0";
    // An id without a character still gives a usable list: the remove line alone.
    EXPECT_EQ(Candidates(14, 0), std::vector<uint32_t>{kRemove}) << "no such character";
}

TEST_F(CampEquipScreen, AFullInventoryStopsAt256LinesInItemOrder)
{
    std::vector<std::pair<uint16_t, uint16_t>> entries;
    // Backwards, so the list must sort them.
    for (int i = kMany - 1; i >= 0; --i) {
        entries.emplace_back(static_cast<uint16_t>(kManyFirst + i), 1);
    }
    SetInventory(entries);
    const std::vector<uint32_t> lines = Candidates(0, 2);
    // The remove line takes one of the 256 places, which leaves 255 for items.
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines[0], CCampEquipItemMenu::kRemoveLine);
    for (size_t i = 2; i < lines.size(); ++i) {
        EXPECT_LT(lines[i - 1] & 0xFFFF, lines[i] & 0xFFFF) << "line " << i;
    }
    EXPECT_EQ(lines[1] & 0xFFFF, kManyFirst + kMany - 255u) << "the first 255 entries found";
}

TEST_F(CampEquipScreen, LongNamesAreDrawnNarrower)
{
    EXPECT_EQ(CCampEquipItemMenu::NameWidth(std::string(19, 'N').c_str(), 16), 16);
    // The width drops at 20 bytes: 19 keep the full 16, 20 get 13.
    EXPECT_EQ(CCampEquipItemMenu::NameWidth(std::string(20, 'W').c_str(), 16), 13);
    EXPECT_EQ(CCampEquipItemMenu::NameWidth(nullptr, 16), 16);
}

TEST_F(CampEquipScreen, DecidingACandidateExchangesItAndReturnsToTheSlots)
{
    RecordingScriptSound sound;
    SetInventory({{kLongSword, 1}, {kRing, 1}});
    OpenPage();
    ASSERT_EQ(m_camp->m_wSubPage, CCampMenu::kSubEquipSlots);
    EXPECT_EQ(m_camp->m_StatusWindow.m_->m_bHelpMode, CCampStatusWindow::kEquipPreview);
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_bHelpMode, 0) << "slot 0 holds a sword";
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_dwHelpValue, kShortSword);

    // The answer of a pass is the line decided, here slot 0.
    EXPECT_EQ(Pass(kMenuDecide), 0);
    EXPECT_EQ(m_camp->m_wSubPage, CCampMenu::kSubEquipItems);
    // The member must not change while the item list is open, since its lines were built for this
    // one; the lock goes again on the way back.
    EXPECT_TRUE(m_camp->m_wPartyFlags & kCampSwitchLocked);
    CCampEquipItemMenu& items = m_camp->m_EquipItemMenu;
    // The remove line and the long sword; the ring does not go into slot 0.
    ASSERT_EQ(items.m_->m_nLineCount, 2);
    // The item list was opened in the last pass and would hold back the decide while it fades in.
    Rest(items);
    items.m_->m_nCursor = 1;
    sound.m_calls.clear();
    EXPECT_EQ(Pass(kMenuDecide), 1);
    EXPECT_EQ(sound.m_calls, std::vector<std::string>{"SoundEffectPlay 10 1 0 100 0 35 0"});
    EXPECT_EQ(m_save->m_Equip[0][0], kLongSword);
    EXPECT_EQ(m_proc->GetItemNum(kShortSword, 0), 1) << "the old one went to the inventory";
    EXPECT_EQ(m_proc->GetItemNum(kLongSword, 0), 0);
    // The long sword left the inventory and the short sword came in, so the count stays at 2 while
    // the line's item changes.
    EXPECT_EQ(items.m_->m_nLineCount, 2) << "rebuilt: the short sword now";
    EXPECT_EQ(m_g->m_adwMenuValues[1] & 0xFFFF, kShortSword);
    EXPECT_EQ(m_camp->m_wSubPage, CCampMenu::kSubEquipSlots);
    EXPECT_FALSE(m_camp->m_wPartyFlags & kCampSwitchLocked);
}

TEST_F(CampEquipScreen, ARefusedExchangeLeavesTheSaveDataAlone)
{
    // Every inventory entry taken: the worn ring cannot come off.
    std::vector<std::pair<uint16_t, uint16_t>> entries;
    for (int i = 0; i < CSSaveData::kInventoryEntries; ++i) {
        entries.emplace_back(static_cast<uint16_t>(i < kMany ? kManyFirst + i : 1000 + i), 2);
    }
    SetInventory(entries);
    m_save->m_Equip[0][3] = kRing;
    // The ring was written straight into the save data, so the figures that depend on equipment
    // are worked out again.
    m_proc->CalcChrStatus(0);
    OpenPage();
    m_camp->m_EquipMenu.m_->m_nCursor = 3;
    ASSERT_EQ(Pass(kMenuDecide), 3);
    Rest(m_camp->m_EquipItemMenu);
    // Taken after the pass that opened the item list, so that only the refused removal lies
    // between the copy and the comparison.
    std::vector<uint8_t> before(sizeof(CSSaveData));
    std::memcpy(before.data(), m_save, sizeof(CSSaveData));
    EXPECT_EQ(Pass(kMenuDecide), 0) << "Remove Equipment";
    EXPECT_EQ(std::memcmp(before.data(), m_save, sizeof(CSSaveData)), 0);
    // The page goes back to the slots even though nothing was taken off.
    EXPECT_EQ(m_camp->m_wSubPage, CCampMenu::kSubEquipSlots);
}

TEST_F(CampEquipScreen, SwitchingMemberInTheSlotsRebuildsForTheSameLine)
{
    SetInventory({{kPlate, 1}, {kVest, 1}});
    OpenPage();
    m_camp->m_EquipMenu.m_->m_nCursor = 1;
    m_camp->m_EquipItemMenu.Setup(m_camp, 1); // a list with a block to rebuild
    m_save->m_Equip[1][1] = kVest;
    m_g->m_Pad.m_abHeld[11] = 1; // next member
    // No menu word is sent: the held button alone switches the member.
    Pass(0);
    m_g->m_Pad.m_abHeld[11] = 0;
    EXPECT_EQ(m_camp->m_nSelected, 1);
    EXPECT_EQ(m_camp->m_EquipItemMenu.Slot(), 1);
    // Character 1 may wear the plate, which character 0 may not; this gives three lines here and
    // two after switching back.
    EXPECT_EQ(m_camp->m_EquipItemMenu.m_->m_nLineCount, 3) << "remove, plate and vest";
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_bHelpMode, 0);
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_dwHelpValue, kVest) << "character 1's slot 1";

    m_g->m_Pad.m_abHeld[10] = 1; // previous member, through the list's own move
    m_camp->m_EquipMenu.MoveCursor(0);
    m_g->m_Pad.m_abHeld[10] = 0;
    EXPECT_EQ(m_camp->m_nSelected, 0);
    // An empty slot has no item to describe, so the help takes another mode, and its value is the
    // slot number instead of an item id.
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_bHelpMode, 5) << "character 0's slot 1 is empty";
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_dwHelpValue, 1u);
    EXPECT_EQ(m_camp->m_EquipItemMenu.m_->m_nLineCount, 2) << "remove and vest";
}

TEST_F(CampEquipScreen, TheCoverFoldsOverTime)
{
    stVertexUVCS v[CCapAnimeWindow::kVertices];
    ASSERT_TRUE(CCapAnimeWindow::Shape(CCapAnimeWindow::kOpening, 60, 256, v));
    EXPECT_EQ(v[0].a, 255);
    EXPECT_EQ(v[2].x, 499);
    EXPECT_EQ(v[2].y, 155);
    EXPECT_EQ(v[3].x, 391);
    EXPECT_EQ(v[3].y, 155);
    EXPECT_EQ(v[5].x, 303);
    EXPECT_EQ(v[0].z, 0xFFFF);
    // With a texture width of 256, u is 256 and not 1: it is counted in texels.
    EXPECT_FLOAT_EQ(v[2].u, 256.0f);
    ASSERT_TRUE(CCapAnimeWindow::Shape(CCapAnimeWindow::kOpening, 108, 256, v));
    EXPECT_EQ(v[4].a, 153);
    ASSERT_TRUE(CCapAnimeWindow::Shape(CCapAnimeWindow::kClosing, 108, 256, v));
    // At the same elapsed time of 108 the two modes give 153 and 102, which add up to 255.
    EXPECT_EQ(v[1].a, 102);
    stVertexUVCS opening[CCapAnimeWindow::kVertices];
    ASSERT_TRUE(CCapAnimeWindow::Shape(CCapAnimeWindow::kOpening, 60, 256, opening));
    // Closing runs the fold backwards over a length of 180, so 120 into it matches 60 into the
    // opening. Only the positions are compared, not the alpha.
    ASSERT_TRUE(CCapAnimeWindow::Shape(CCapAnimeWindow::kClosing, 120, 256, v));
    for (int i = 0; i < CCapAnimeWindow::kVertices; ++i) {
        EXPECT_EQ(v[i].x, opening[i].x) << i;
        EXPECT_EQ(v[i].y, opening[i].y) << i;
    }
    // Nothing is drawn at the start itself, at the full length of 180 or after it.
    for (uint32_t e : {0u, 180u, 500u}) {
        EXPECT_FALSE(CCapAnimeWindow::Shape(CCapAnimeWindow::kOpening, e, 256, v)) << e;
    }

    CCapAnimeWindow cover;
    cover.m_pGlobal = m_g;
    CCampPicture picture;
    cover.Open(&picture);
    m_g->m_Clock.m_dwTime = 5000;
    cover.SetMode(CCapAnimeWindow::kOpening, 1);
    // The start lies 3 before the clock, so the elapsed time is never the 0 for which Shape gives
    // nothing.
    EXPECT_EQ(cover.m_dwStart, 4997u);
    EXPECT_EQ(cover.m_bRunning, 1);
    cover.SetMode(CCapAnimeWindow::kIdle, 0);
    EXPECT_EQ(cover.m_dwStart, 0u);
    EXPECT_EQ(cover.m_bRunning, 0);
    // The picture is declared after the cover and so dies before it; the cover is taken down here
    // while the picture still exists.
    cover.Destroy();
}

} // namespace
