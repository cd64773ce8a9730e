#include <gtest/gtest.h>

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
        ASSERT_EQ(boxes.size(), static_cast<size_t>(1 + 2 * (count - 4))) << count;
        EXPECT_FLOAT_EQ(boxes[0].x0, static_cast<float>(464 - 24 * count)) << count;
        EXPECT_FLOAT_EQ(boxes[0].y0, 7.0f);
        EXPECT_FLOAT_EQ(boxes[0].Width(), 120.0f);
        EXPECT_FLOAT_EQ(boxes[0].Height(), 20.0f);
        for (int n = count, k = 1; n >= 5; --n, k += 2) {
            const float x = static_cast<float>(442 - 24 * (count - n));
            EXPECT_FLOAT_EQ(boxes[k].x0, x) << "frame of entry " << n - 1;
            EXPECT_FLOAT_EQ(boxes[k].y0, -1.0f);
            EXPECT_FLOAT_EQ(boxes[k + 1].x0, x) << "face of entry " << n - 1;
            EXPECT_NEAR(boxes[k + 1].Width(), 32.0f, 0.01f);
        }
    }
}

TEST_F(CampHeader, AFaceThatDidNotLoadDrawsNothing)
{
    CCampMenu camp{};
    camp.m_pGlobal = m_g;
    camp.m_nFacesLoaded = 1;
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
    EXPECT_EQ(v[0].diffuse >> 24, 127u) << "the alpha follows the face's fade";
}

} // namespace
