/*
 * Checks which extras the point exchange offers and how it colours their costs. The fixture
 * unlocks two records to earn points, then sets the menu up in two steps: the first gives it its
 * size and the value and enable arrays, the second fills those arrays from the global state.
 * Buying sets a bit in the bought mask and repeats the second step. The points left are worked out
 * from the records and that mask, so there is no balance to keep in step.
 */
#include "game/main/extra/cpointchangemenu.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/menu_fixture.h"
#include "support/font_file_writer.h"
#include "support/record_table_writer.h"
#include "system/log_capture.h"

namespace {

// The point exchange's list as the extra mode builds it, over two unlocked
// records worth 450 points.
class PointChangeMenuTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
        m_g->ResetRecordPopup();
        std::vector<RecordRow> rows(2);
        rows[0].points = 225;
        rows[1].points = 225;
        m_table = WriteRecordTable(rows);
        // The global only points into m_table, so the string must stay unchanged until TearDown
        // clears the pointer.
        m_g->m_pTRecord = m_table.data();
        m_g->m_nTRecordBytes = static_cast<int32_t>(m_table.size());
        // The table has to be in place first, since the points are read from its rows: 225 + 225 =
        // 450.
        ASSERT_EQ(m_g->UnlockRecord(0, 0, 0), 1);
        ASSERT_EQ(m_g->UnlockRecord(1, 0, 0), 1);
        ASSERT_EQ(m_g->GetRecordPointsLeft(), 450);
        Capture([&] {
            ASSERT_TRUE(
                m_menu.Setup(CPointChangeMenu::kExtras, 32, 9, nullptr, m_values, m_enables));
        });
        m_menu.Setup(*m_g);
        m_menu.AutoSize(8, 71, 262, 0, 0, 0);
    }
    void TearDown() override
    {
        m_g->RemoveAllWindows();
        m_g->m_pTRecord = nullptr;
        m_g->m_nTRecordBytes = 0;
        MenuDrawTest::TearDown();
    }

    // The rows that may be chosen.
    std::vector<int> Enabled() const
    {
        std::vector<int> rows;
        for (int e = 0; e < CPointChangeMenu::kExtras; ++e) {
            if (!m_menu.IsItemDisabled(e)) {
                rows.push_back(e);
            }
        }
        return rows;
    }

    // Sets the bit without asking whether the points suffice; the Setup after it is what brings
    // the rows up to date.
    void Buy(int e)
    {
        m_g->m_dwExtraBought |= CPointChangeMenu::ExtraBit(e);
        m_menu.Setup(*m_g);
    }

    std::string m_table;
    // The menu keeps writing to both arrays after its first Setup, so they are declared before it
    // and are destroyed after it.
    uint32_t m_values[CPointChangeMenu::kExtras] = {};
    uint8_t m_enables[CPointChangeMenu::kExtras] = {};
    CPointChangeMenu m_menu;
};

TEST_F(PointChangeMenuTest, RowsFollowThePointsLeftAndWhatIsBought)
{
    const std::vector<int> hundreds = {5, 6, 7, 8};
    std::vector<int> all450 = {1, 2, 3, 4};
    for (int e = 5; e < CPointChangeMenu::kExtras; ++e) {
        all450.push_back(e);
    }
    EXPECT_EQ(Enabled(), all450) << "CHARACTER (500) alone is too dear";
    EXPECT_EQ(m_values[0], 500u);
    EXPECT_EQ(m_values[1], 300u);

    Buy(1);
    EXPECT_EQ(m_g->GetRecordPointsLeft(), 150);
    // 450 - 300 leaves 150. Row 1 drops out because it is bought, the other dear rows because they
    // cost more than 150.
    EXPECT_EQ(Enabled(), hundreds) << "only the 100-point extras are left";
    // The bought mark is or-ed into the value, and the cost stays readable beneath it.
    EXPECT_EQ(m_values[1], 300u | CPointChangeMenu::kBought);

    // Extra 5 sits at bit 6: bit 5 is never used.
    EXPECT_EQ(CPointChangeMenu::ExtraBit(4), 0x10u);
    EXPECT_EQ(CPointChangeMenu::ExtraBit(5), 0x40u);
    uint32_t all = 0;
    int32_t cost = 0;
    for (int e = 0; e < CPointChangeMenu::kExtras; ++e) {
        all |= CPointChangeMenu::ExtraBit(e);
        cost += CGlobal::GetExtraCost(e);
    }
    EXPECT_EQ(all, CPointChangeMenu::kAllBought);
    EXPECT_EQ(cost, 3500);
}

TEST_F(PointChangeMenuTest, TheCostColumnIsGreyForBoughtAndDearRows)
{
    LoadFont(WriteFontFile(MakeTestFont()));
    m_g->m_aUiColour[0] = 0xFF102030;
    m_g->m_aUiColour[6] = 0xFF405060;
    Buy(1);
    CWindowWork& w = *m_menu.m_;
    // Shown, open, focused and fully opaque in white, so the palette colours reach the vertices
    // unchanged.
    w.m_wFlags = kWorkShown | kWorkOpen | kWorkFocus;
    w.m_fAlpha = 255.0f;
    w.m_dwColour = 0xFFFFFFFF;
    const int32_t x = 8 + 16;
    const int32_t y = 71 + 16;
    Open();
    m_menu.DrawText(x, y);
    // Per line: the colour and the vertex count of the cost column, which
    // starts well right of the longest label.
    std::map<int, uint32_t> colour;
    std::map<int, int> vertices;
    // The glyphs are centred in their line, so the first row's text starts half the spare height
    // below y.
    const float textTop = static_cast<float>(y + (w.m_nLineHeight - w.m_nGlyphHeight) / 2);
    for (const stCueCommand& draw : Draws()) {
        for (const DeviceVertex2D& v : Vertices2D(draw)) {
            // Skips black vertices and everything left of the cost column, so the labels do not
            // count.
            if ((v.diffuse & 0xFFFFFF) == 0 || v.x < static_cast<float>(x + 180)) {
                continue;
            }
            // The added 0.5 keeps a vertex lying half a pixel above its row's top from being
            // counted to the row before.
            const auto line = static_cast<int>((v.y - textTop + 0.5f) / w.m_nLineHeight);
            colour[line] = v.diffuse;
            ++vertices[line];
        }
    }
    Close();
    EXPECT_EQ(colour[0], 0xFF405060u) << "CHARACTER costs more than 150";
    EXPECT_EQ(colour[1], 0xFF405060u) << "VISUAL is bought";
    EXPECT_EQ(colour[5], 0xFF102030u) << "a 100-point extra";
    EXPECT_EQ(colour[8], 0xFF102030u);
    EXPECT_GT(vertices[1], vertices[5]) << "\"Unlock\" has a glyph more than \"100pt\"";
    EXPECT_EQ(vertices[5], vertices[0]) << "\"100pt\" and \"500pt\" are as long";
}

} // namespace
