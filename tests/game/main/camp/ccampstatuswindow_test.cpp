/*
 * Checks what the camp's status window reads and draws, mostly while it previews a change of
 * equipment. OpenPreview ties three objects together: the status window in preview mode, the slot
 * list whose cursor names the slot, and the candidate list whose cursor line names the item.
 * ReadValues then yields the current and the previewed figures, and DrawText is judged by the
 * draws found at fixed offsets from the window's corner between OpenFrame and CloseFrame. A test
 * that opens several previews has to take the windows down between them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "camp_equip_fixture.h"
#include "game/main/cglobal.h"

namespace {

// No colour channel is full or empty, so a mask always shows: with 0xFF00FFFF it becomes
// 0xFF00C0C0, and with 0xFFFF0000 it becomes 0xFFC00000.
constexpr uint32_t kColour = 0xFFC0C0C0;

// The status window of the equipment page over a slot list on `slot` and a
// candidate list whose cursor line holds `value`, the candidate list active.
class CampStatusWindow : public CampEquipTest {
protected:
    // Returns the camp's own window, not a copy, so the reference is good only as long as the
    // camp's windows stand.
    CCampStatusWindow& OpenPreview(int32_t slot, uint32_t value)
    {
        CCampStatusWindow& status = m_camp->m_StatusWindow;
        status.m_pGlobal = m_g;
        status.Open(m_camp, nullptr, CCampStatusWindow::kPlain);
        status.SetHelpMode(CCampStatusWindow::kEquipPreview);
        status.m_->m_dwColour = kColour;
        status.m_->m_nIconTex = static_cast<int16_t>(m_icon);
        CCampEquipMenu& slots = m_camp->m_EquipMenu;
        slots.Setup(m_camp);
        slots.m_->m_nCursor = slot;
        CCampEquipItemMenu& items = m_camp->m_EquipItemMenu;
        items.Setup(m_camp, slot);
        m_g->m_adwMenuValues[0] = CCampEquipItemMenu::kRemoveLine;
        m_g->m_adwMenuValues[1] = value;
        items.m_->m_nLineCount = 2;
        items.m_->m_nCursor = value == CCampEquipItemMenu::kRemoveLine ? 0 : 1;
        items.Open(1);
        return status;
    }
};

TEST_F(CampStatusWindow, ACandidateIsComparedInColourAndByArrows)
{
    struct Case {
        const char* what;
        int32_t slot;
        uint32_t value;
        int16_t str;
        uint32_t mask;
        int32_t icon; // -1: no arrow
    };
    // The Short Sword's 10 points are taken off, so each case can state its strength as the bare
    // figure plus the weapon's own: 20 for the Long Sword, 4 for the Dull Blade, none after
    // removal.
    const int16_t base = m_save->m_PartyParam[0].m_nSTR - 10; // without the Short Sword
    // The item id is in the low bits of each value, with a further number from bit 16 up. The
    // tests below pass a bare id.
    const Case cases[] = {
        {"a stronger weapon", 0, 3u << 16 | kLongSword, static_cast<int16_t>(base + 20), 0xFF00FFFF,
         54},
        {"a weaker weapon", 0, 1u << 16 | kDullBlade, static_cast<int16_t>(base + 4), 0xFFFF0000,
         53},
        {"the same weapon", 0, 1u << 16 | kShortSword, static_cast<int16_t>(base + 10), 0xFFFFFFFF,
         -1},
        {"Remove Equipment empties the slot", 0, CCampEquipItemMenu::kRemoveLine, base, 0xFFFF0000,
         53},
    };
    for (const Case& c : cases) {
        CCampStatusWindow& status = OpenPreview(c.slot, c.value);
        CCampStatusWindow::Values now{};
        CCampStatusWindow::Values preview{};
        status.ReadValues(0, &now, &preview);
        EXPECT_EQ(preview.combat[0], c.str) << c.what;
        EXPECT_EQ(now.combat[0], base + 10) << c.what;
        // Compared once through the function and again below on the digits drawn, so the choice of
        // colour and its use are both covered.
        EXPECT_EQ(CCampStatusWindow::CompareColour(now.combat[0], preview.combat[0], kColour),
                  kColour & c.mask)
            << c.what;

        OpenFrame();
        status.DrawText(0, 0);
        const int32_t x = status.m_->m_nX;
        const int32_t y = status.m_->m_nY;
        const auto digits = DrawsAt(x + 37, x + 57, y + 96);
        const auto arrows = DrawsAt(x + 24, x + 25, y + 94);
        CloseFrame();
        // Without this the loop over the digits would pass when nothing was drawn.
        ASSERT_FALSE(digits.empty()) << c.what;
        for (const auto& digit : digits) {
            EXPECT_EQ(digit[0].diffuse, kColour & c.mask) << c.what;
        }
        if (c.icon < 0) {
            EXPECT_TRUE(arrows.empty()) << c.what;
        } else {
            ASSERT_EQ(arrows.size(), 1u) << c.what;
            // The leftmost u of the quad tells which icon was drawn, in a sheet 16 icons wide: 54
            // is column 6 and starts at 0.375, 53 is column 5 and starts at 0.3125.
            float u = arrows[0][0].u;
            for (const DeviceVertex2D& p : arrows[0]) {
                u = std::min(u, p.u);
            }
            EXPECT_FLOAT_EQ(u, static_cast<float>(c.icon % 16) / 16.0f) << c.what;
        }
        // The saved slot still holds the Short Sword, so the preview has not put the candidate on.
        EXPECT_EQ(m_save->m_Equip[0][0], kShortSword) << c.what;
        m_g->RemoveAllWindows();
        m_camp->DestroyWindows();
    }
}

// The ninth value under the STR column is the combat value the record keeps
// after the two rates, the one the shop's comparison windows show too; the
// maximum CP is no combat value.
TEST_F(CampStatusWindow, TheNinthValueIsTheCombatValueAfterTheRates)
{
    // The candidate is the weapon already worn, so the current and the previewed value must both
    // equal the record's.
    CCampStatusWindow& status = OpenPreview(0, kShortSword);
    CCampStatusWindow::Values now{};
    CCampStatusWindow::Values preview{};
    status.ReadValues(0, &now, &preview);
    const PartyParameter& p = m_save->m_PartyParam[0];
    // If the two fields happened to be equal, the checks below could not tell which of them was
    // read.
    ASSERT_NE(p.m_nMod3, p.m_nMaxCP);
    EXPECT_EQ(now.combat[8], p.m_nMod3);
    EXPECT_EQ(preview.combat[8], p.m_nMod3);
}

TEST_F(CampStatusWindow, PreviewDrawsLeaveTheSaveDataAsItWas)
{
    PartyParameter& p = m_save->m_PartyParam[0];
    // Full HP and EP are the touchy case: if a preview let a lower maximum cap the saved values,
    // they would change here.
    p.m_dwHP = p.m_dwMaxHP;
    p.m_wEP = p.m_wMaxEP;
    m_save->m_Equip[0][3] = kRing;
    // Brings the record in line with the ring before the snapshot; otherwise a later recalculation
    // could change bytes for a reason unrelated to the preview.
    m_proc->CalcChrStatus(0);
    std::vector<uint8_t> before(sizeof(CSSaveData));
    std::memcpy(before.data(), m_save, sizeof(CSSaveData));
    for (const auto& [slot, value] :
         {std::pair<int32_t, uint32_t>{0, kDullBlade}, {3, CCampEquipItemMenu::kRemoveLine}}) {
        CCampStatusWindow& status = OpenPreview(slot, value);
        // Drawing many times also brings out a change too small or too rare to show after one
        // frame.
        for (int i = 0; i < 100; ++i) {
            OpenFrame();
            status.DrawText(0, 0);
            CloseFrame();
        }
        m_g->RemoveAllWindows();
        m_camp->DestroyWindows();
    }
    EXPECT_EQ(std::memcmp(before.data(), m_save, sizeof(CSSaveData)), 0);
    EXPECT_EQ(p.m_dwHP, p.m_dwMaxHP);
}

TEST_F(CampStatusWindow, TopLevelNeedsNothingAndEmptyMaximaDrawNoBar)
{
    EXPECT_EQ(CCampStatusWindow::ExpToNext(50, 123456), 0u) << "nothing past the top level";
    // What is still needed is the next level's total less the experience held, here level 4's
    // total minus 100.
    EXPECT_EQ(CCampStatusWindow::ExpToNext(3, 100),
              static_cast<uint32_t>(CGlobal::GetLevelExp(4)) - 100u);
    EXPECT_EQ(CCampStatusWindow::GaugeWidth(0, 0), 0) << "a maximum of 0 draws no bar";
    EXPECT_EQ(CCampStatusWindow::GaugeWidth(5, 0), 0);
    // The full bar is 88 pixels wide, so 50 of 100 gives 44. A maximum of 0 gives width 0 whatever
    // the value.
    EXPECT_EQ(CCampStatusWindow::GaugeWidth(50, 100), 44);
    EXPECT_EQ(CCampStatusWindow::GaugeWidth(100, 100), 88);

    CCampStatusWindow& status = OpenPreview(0, kShortSword);
    status.SetHelpMode(CCampStatusWindow::kPlain);
    OpenFrame();
    status.DrawText(0, 0);
    const int32_t x = status.m_->m_nX;
    const int32_t y = status.m_->m_nY;
    const size_t hpBars = DrawsAt(x + 20, x + 21, y + 32).size();
    CloseFrame();
    EXPECT_EQ(hpBars, 2u) << "the trough and the bar";
}

TEST_F(CampStatusWindow, AnIdOutsideTheCharactersDrawsAnEmptyWindow)
{
    CCampStatusWindow& status = OpenPreview(0, kLongSword);
    // Changed after the window was opened, so the id must be looked up again when the window is
    // asked or drawn.
    m_camp->m_aEntry[0].m_wChrId = 14;
    EXPECT_EQ(status.ShownChr(), CampPartyEntry::kEmpty);
    OpenFrame();
    status.DrawText(0, 0);
    const int32_t x = status.m_->m_nX;
    const int32_t y = status.m_->m_nY;
    EXPECT_TRUE(DrawsAt(x + 37, x + 57, y + 96).empty()) << "no values";
    // One draw here against the two of a filled bar in the test before: the trough does not depend
    // on a character.
    EXPECT_EQ(DrawsAt(x + 20, x + 21, y + 32).size(), 1u) << "the trough only";
    CloseFrame();
}

} // namespace
