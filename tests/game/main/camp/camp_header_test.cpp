/*
 * Draws the camp's header parts into an open 2D list and checks the boxes, colours and texture
 * cells recorded there: the reserve plate, the sub-page tabs, the S-craft hint and the member
 * strip. Each test sets the camp's fields directly instead of walking through the menus, so that
 * one condition at a time decides what appears. The draws are read between Open and Close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "game/main/menu/menu_fixture.h"

namespace {

class CampHeader : public MenuDrawTest {};

TEST_F(CampHeader, APartyOfFiveOrSixShowsTheReservePlateAndItsFaces)
{
    for (int count : {4, 5, 6}) {
        CCampMenu camp{};
        camp.m_pGlobal = m_g;
        ASSERT_EQ(camp.Init(&m_g->m_Window), 1);
        camp.ClearPartyList();
        camp.m_nEntryCount = static_cast<int16_t>(count);
        camp.m_nCampTex = static_cast<int16_t>(m_white);
        camp.m_nStatusTex = static_cast<int16_t>(m_icon);
        camp.m_nFacesLoaded = count;
        for (int i = 0; i < count; ++i) {
            camp.m_anFaceTex[i] = static_cast<int16_t>(m_sheet);
            // A fade of 1 is a fully shown face, so none is left out for still loading.
            camp.m_afFaceFade[i] = 1.0f;
        }
        camp.m_wPage = CCampMenu::kTopPage;
        Open();
        camp.DrawButtonBar();
        const std::vector<stCueCommand> draws = Draws();
        std::vector<Box> boxes;
        for (const stCueCommand& d : draws) {
            boxes.push_back(BoundsOf(Vertices2D(d)));
        }
        Close();
        camp.Destroy();
        if (count == 4) {
            EXPECT_TRUE(boxes.empty()) << "four members: nothing in the header";
            continue;
        }
        // The plate, then for each reserve member its frame and its face
        // over the face's base cell.
        ASSERT_EQ(boxes.size(), static_cast<size_t>(1 + 3 * (count - 4))) << count;
        // The plate moves left by 24 for each extra member: x is 344 for five and 320 for six.
        EXPECT_FLOAT_EQ(boxes[0].x0, static_cast<float>(464 - 24 * count)) << count;
        EXPECT_FLOAT_EQ(boxes[0].y0, 7.0f);
        EXPECT_FLOAT_EQ(boxes[0].Width(), 120.0f);
        EXPECT_FLOAT_EQ(boxes[0].Height(), 20.0f);
        // Goes from the last entry down to entry 4, three boxes each. With six members, entry 5
        // has its frame at box 1 and x 442, and entry 4 at box 4 and x 418. Box k + 1 is the base
        // cell under the face.
        for (int n = count, k = 1; n >= 5; --n, k += 3) {
            const float x = static_cast<float>(442 - 24 * (count - n));
            EXPECT_FLOAT_EQ(boxes[k].x0, x) << "frame of entry " << n - 1;
            EXPECT_FLOAT_EQ(boxes[k].y0, -1.0f);
            EXPECT_FLOAT_EQ(boxes[k + 2].x0, x) << "face of entry " << n - 1;
            EXPECT_NEAR(boxes[k + 2].Width(), 32.0f, 0.01f);
        }
    }
}

TEST_F(CampHeader, AFaceThatDidNotLoadDrawsNothing)
{
    CCampMenu camp{};
    camp.m_pGlobal = m_g;
    camp.m_nFacesLoaded = 1;
    // The slot counts as loaded but its texture id is -1, so the id itself has to stop the draw.
    camp.m_anFaceTex[0] = -1;
    camp.m_afFaceFade[0] = 1.0f;
    Open();
    camp.DrawFace(0, 10, 20, 0xFFFFFFFF);
    EXPECT_TRUE(Draws().empty());
    camp.m_anFaceTex[0] = static_cast<int16_t>(m_sheet);
    camp.m_afFaceFade[0] = 0.5f;
    camp.DrawFace(0, 10, 20, 0xFFFFFFFF);
    const std::vector<stCueCommand> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<DeviceVertex2D> v = Vertices2D(draws[0]);
    Close();
    const Box box = BoundsOf(v);
    EXPECT_FLOAT_EQ(box.Width(), 128.0f);
    EXPECT_FLOAT_EQ(box.Height(), 256.0f);
    // Half of 255 is 127.5, which is cut to 127.
    EXPECT_EQ(v[0].diffuse >> 24, 127u) << "the alpha follows the face's fade";
}

// A camp on a page with its sheets bound to test textures.
struct PageCamp {
    PageCamp(CGlobal* g, int32_t sheet, uint16_t page, uint16_t sub, uint16_t prev)
    {
        camp.m_pGlobal = g;
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_EQ(camp.Init(&g->m_Window), 1);
        camp.ClearPartyList();
        camp.m_nCampTex = static_cast<int16_t>(sheet);
        camp.m_wPage = page;
        camp.m_wSubPage = sub;
        camp.m_wPrevSubPage = prev;
    }
    ~PageCamp()
    {
        // The windows go before the camp itself, so a case that ends early through a failed ASSERT
        // still cleans up.
        camp.DestroyWindows();
        camp.Destroy();
    }
    CCampMenu camp{};
};

TEST_F(CampHeader, ASubPageTabSlidesInWithItsWindow)
{
    struct Case {
        uint16_t sub;
        uint16_t prev;
        bool options; // the options window exists, else the records
        bool tab;
        float vTop;
    };
    // The system page shows the tab after the options page but not after the records page, so the
    // previous sub-page counts too. In the last case the records window is made instead, leaving
    // the options page without the window its tab follows.
    const Case cases[] = {
        {CCampMenu::kSubOptions, 7, true, true, 0.671875f},
        {CCampMenu::kSubSystem, CCampMenu::kSubOptions, true, true, 0.671875f},
        {CCampMenu::kSubSystem, CCampMenu::kSubRecords, true, false, 0.0f},
        {CCampMenu::kSubRecords, 7, false, true, 0.71875f},
        {CCampMenu::kSubOptions, 7, false, false, 0.0f}, // its window does not exist
    };
    for (const Case& c : cases) {
        PageCamp page(m_g, m_sheet, 5, c.sub, c.prev);
        CYr6Window& window = c.options ? static_cast<CYr6Window&>(page.camp.m_OptionMenu)
                                       : static_cast<CYr6Window&>(page.camp.m_RecordMenu);
        window.m_pGlobal = m_g;
        ASSERT_EQ(window.Init(&m_g->m_Window), 1);
        // 127.5 of 255 is half faded in. The tab's x is worked out from this value, and its colour
        // is taken from the next field.
        window.m_->m_fAlpha = 127.5f;
        window.m_->m_dwColour = 0x7F00FF00;
        Open();
        page.camp.DrawButtonBar();
        std::vector<Box> tabs;
        std::vector<uint32_t> colours;
        for (const stCueCommand& d : Draws()) {
            const std::vector<DeviceVertex2D> v = Vertices2D(d);
            // The tab is picked out by its top edge at 28, as the button bar may record other
            // draws in the same list.
            if (BoundsOf(v).y0 == 28.0f) {
                tabs.push_back(BoundsOf(v));
                colours.push_back(v[0].diffuse);
            }
        }
        Close();
        if (!c.tab) {
            EXPECT_TRUE(tabs.empty()) << c.sub << " after " << c.prev;
            continue;
        }
        ASSERT_EQ(tabs.size(), 1u) << c.sub << " after " << c.prev;
        EXPECT_FLOAT_EQ(tabs[0].x0, -56.0f) << "half faded in: 80 x 0.5 - 96";
        EXPECT_FLOAT_EQ(tabs[0].x1, 48.0f);
        EXPECT_FLOAT_EQ(tabs[0].y1, 52.0f);
        EXPECT_EQ(colours[0], 0x7F00FF00u) << "the window's colour";
    }
}

TEST_F(CampHeader, TheSBreakHintShowsForAHighlightedSCraft)
{
    // The crafts list's highlighted line value is the craft id: 250-299
    // are S-crafts.
    auto drawsFor = [&](uint32_t value, uint16_t sub) {
        // Each call builds a new camp, so the counts differ just by the line value and the
        // sub-page.
        PageCamp page(m_g, m_sheet, 0, sub, 0);
        CCampCraftMenu& list = page.camp.m_CraftMenu;
        list.m_pGlobal = m_g;
        EXPECT_EQ(list.Init(&m_g->m_Window), 1);
        // The list borrows this local array. It is set to null before the lambda ends, so the
        // page's destructor does not come upon a pointer the list does not own.
        uint32_t values[2] = {value, 0};
        list.m_->m_pdwValues = values;
        list.m_->m_nLineCount = 2;
        list.m_->m_nCursor = 0;
        Open();
        page.camp.DrawButtonBar();
        const size_t n = Draws().size();
        Close();
        list.m_->m_pdwValues = nullptr;
        return n;
    };
    // Craft 249 lies just below the range and serves as the baseline; comparing counts avoids
    // fixing how many draws the bar itself makes.
    const size_t plain = drawsFor(249, CCampMenu::kSubCrafts);
    // The high bits stand for flags in the line value: they must be masked off before the id is
    // compared with 250 to 299.
    EXPECT_GT(drawsFor(0xF0000000u | 250, CCampMenu::kSubCrafts), plain);
    EXPECT_GT(drawsFor(299, CCampMenu::kSubCrafts), plain);
    EXPECT_EQ(drawsFor(300, CCampMenu::kSubCrafts), plain);
    EXPECT_EQ(drawsFor(250, 0), plain) << "only while the crafts list takes the input";
}

TEST_F(CampHeader, TheMemberStripDrawsTheSelectedFaceLastAndArrowsWhileSwitching)
{
    struct Case {
        int count;
        bool locked;
        size_t draws; // two a face, the frame, two arrows
    };
    // One member gives 2 + 1 = 3 draws, without arrows as there is nobody to switch to. Three give
    // 6 + 1 + 2 = 9, or 7 when the lock removes the arrows.
    for (const Case& c : {Case{1, false, 3}, Case{3, false, 9}, Case{3, true, 7}}) {
        PageCamp page(m_g, m_sheet, 0, 0, 0);
        CCampMenu& camp = page.camp;
        camp.m_nStatusTex = static_cast<int16_t>(m_sheet);
        camp.m_nEntryCount = static_cast<int16_t>(c.count);
        for (int i = 0; i < c.count; ++i) {
            camp.m_aEntry[i].m_wChrId = static_cast<uint16_t>(i);
        }
        camp.m_nSelected = 0;
        camp.m_wPartyFlags = c.locked ? 1 : 0;
        m_g->m_Clock.m_dwTime = 250; // arrow offset (250 / 100 mod 8) / 2 = 1
        Open();
        camp.DrawMemberStrip(240, 100, 0xFFFFFFFF);
        std::vector<Box> boxes;
        for (const stCueCommand& d : Draws()) {
            boxes.push_back(BoundsOf(Vertices2D(d)));
        }
        Close();
        ASSERT_EQ(boxes.size(), c.draws) << c.count << (c.locked ? " locked" : "");
        EXPECT_EQ(camp.m_nStripX, 240);
        const float s = static_cast<float>((c.count - 1) * 26);
        // For three members s is 52 and the first face lies at 240 + 26 - 16 - 52 = 198; for one
        // member it is 240 - 16 = 224.
        const float selectedX = 240.0f + s / 2.0f - 16.0f - 26.0f * static_cast<float>(c.count - 1);
        // The arrows, when drawn, are the last two boxes, so the frame is then third from the end:
        // box 6 of 9.
        const size_t frame = c.locked || c.count == 1 ? boxes.size() - 1 : boxes.size() - 3;
        EXPECT_FLOAT_EQ(boxes[frame].x0, selectedX) << "the selected face's frame comes last";
        EXPECT_FLOAT_EQ(boxes[frame - 1].x0, selectedX);
        if (c.draws == 9) {
            const float w = s + 40.0f;
            // With w = 92 the left arrow starts at 240 - 46 - 1 - 8 = 185 and the right one at 240
            // - 46 + 92 + 1 - 8 = 279. The offset of 1 from the clock pushes them apart.
            EXPECT_FLOAT_EQ(boxes[7].x0, 240.0f - std::floor(w / 2.0f) - 1.0f - 8.0f);
            EXPECT_FLOAT_EQ(boxes[8].x0, 240.0f - std::floor(w / 2.0f) + w + 1.0f - 8.0f);
        }
    }
}

TEST_F(CampHeader, AKnockedOutMemberShowsItsSecondFaceDimmed)
{
    PageCamp page(m_g, m_sheet, 0, 0, 0);
    page.camp.m_nStatusTex = static_cast<int16_t>(m_sheet);
    PartyParameter& p = *m_g->m_SaveData.GetPartyParameter(2);
    // The member's record belongs to the shared save data, so its condition is put back after both
    // draws.
    const uint32_t before = p.m_dwValueB;
    auto faceCell = [&](uint32_t condition) {
        p.m_dwValueB = condition;
        Open();
        // The cast selects the base class's DrawFace, which takes a character id and a cell of the
        // status sheet; the camp's own version uses the separately loaded face textures.
        static_cast<CCampBase&>(page.camp).DrawFace(2, 10, 20, 0xFFFFFFFF);
        const std::vector<stCueCommand> draws = Draws();
        EXPECT_EQ(draws.size(), 2u);
        // The face is the second of the two draws. The empty test keeps back() from running on an
        // empty list after a failed EXPECT.
        const std::vector<DeviceVertex2D> v =
            draws.empty() ? std::vector<DeviceVertex2D>{} : Vertices2D(draws.back());
        Close();
        return v;
    };
    const std::vector<DeviceVertex2D> fine = faceCell(0);
    const std::vector<DeviceVertex2D> out = faceCell(0x80000000u);
    p.m_dwValueB = before;
    ASSERT_FALSE(fine.empty());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(fine[0].diffuse, 0xFFFFFFFFu);
    // Each colour channel drops from 255 to 153, which is 60 %, while the alpha stays full.
    EXPECT_EQ(out[0].diffuse, 0xFF999999u);
    // Starts at the largest texture coordinate, so the loop finds each face's top edge in the
    // sheet.
    float fineV = 1.0f;
    float outV = 1.0f;
    for (size_t i = 0; i < fine.size(); ++i) {
        fineV = std::min(fineV, fine[i].v);
        outV = std::min(outV, out[i].v);
    }
    EXPECT_NEAR(fineV, 0.0f, 0.005f) << "cell 2 in the first row";
    // A top edge of 64 in the third row means rows of 32, or 0.125 of the sheet, so the tolerance
    // of 0.005 cannot hide a wrong row.
    EXPECT_NEAR(outV, 64.0f / 256.0f, 0.005f) << "cell 12 in the third row";
}

} // namespace
