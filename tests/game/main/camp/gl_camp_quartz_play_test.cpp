#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "game/main/camp/corvane_links.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/menu/gl_capture.h"
#include "gl_camp_script.h"
#include "support/key_for_pad_bit.h"
#include "support/sample_battle.h"
#include "support/sample_camp_pictures.h"
#include "support/sample_quartz.h"

namespace {

using gl_camp::kCancel;

// The camp on the play command's data and on the sample-data tool's output.
class GlCampQuartzPlay : public gl_camp::GlCampTest, public testing::WithParamInterface<bool> {
protected:
    bool WriteData(const std::string& dir) override
    {
        return GetParam() ? WriteToolData(dir) : GlPlayDataTest::WriteData(dir);
    }
};

bool HoldsArt(const CSSaveData& save, uint16_t art)
{
    const uint16_t* arts = save.m_Arts[0];
    return std::find(arts, arts + CSSaveData::kArtsPerCharacter, art) !=
           arts + CSSaveData::kArtsPerCharacter;
}

TEST_P(GlCampQuartzPlay, TheLeaderSetsASampleQuartzInTheCentreSlotAndLearnsItsArt)
{
    // The sample keys move the lists up only: up from a list's first line
    // wraps to its last.
    const int up = KeyForPadBit(*m_g, m_input, kPadUp);
    const int decide = KeyForPadBit(*m_g, m_input, field_pad::kDecide);
    ASSERT_NE(up, 0);
    ASSERT_NE(decide, 0);
    EnterField();
    Frames(10);
    CSSaveData& save = m_g->m_SaveData;
    // The new game gave both sample quartz; no slot holds one yet.
    ASSERT_EQ(Held(sample_quartz::kEarthQuartz), 1);
    ASSERT_EQ(Held(sample_quartz::kWaterQuartz), 1);
    ASSERT_EQ(save.m_Quartz[0][0].m_wId, 0);
    ASSERT_EQ(save.m_Quartz[0][0].m_wLevel, 1);

    // Page 2 (four times up), the quartz entry of the choice (up from the
    // arts entry), the slot menu on its centre row, the quartz list's last
    // line (up from the remove line); back to the slots, where the screen is
    // captured; back to the choice, its arts entry (up) and the arts list;
    // back to the top menu, page 1 (up) with the character picture, captured
    // too; then cancel out.
    uint16_t lastLineId = 0;
    int32_t slotRowCursor = -1;
    std::vector<uint16_t> frame;
    int32_t captionState = -1;
    int32_t corvaneSlide = -1;
    int32_t slotsX = 0;
    int32_t slotsY = 0;
    int32_t slotsGlyph = 0;
    std::vector<uint32_t> artsLines;
    std::vector<uint16_t> equipFrame;
    int32_t characterTexture = -1;
    int32_t characterAlpha = -1;
    const auto onStep = [&](int step) {
        CCampMenu& camp = *m_g->m_pCampMenu;
        if (step == 145 && camp.m_CorvaneMenu.m_ != nullptr) {
            slotRowCursor = camp.m_CorvaneMenu.m_->m_nCursor;
        }
        const CWindowWork* list = camp.m_QuartzMenu.m_;
        if (step == 195 && list != nullptr && list->m_nLineCount > 0) {
            lastLineId = static_cast<uint16_t>(list->m_pdwValues[list->m_nLineCount - 1] & 0xFFFF);
        }
        if (step == 250) {
            captionState = camp.m_aPicture[2].m_nTexture;
            corvaneSlide = camp.m_aPicture[1].m_nSlide;
            if (camp.m_CorvaneMenu.m_ != nullptr) {
                slotsX = camp.m_CorvaneMenu.m_->m_nX;
                slotsY = camp.m_CorvaneMenu.m_->m_nY;
                slotsGlyph = camp.m_CorvaneMenu.m_->m_nGlyphHeight;
            }
            frame = gl_capture::Capture(m_g->m_Window);
        }
        const CWindowWork* arts = camp.m_MagicMenu.m_;
        if (step == 320 && arts != nullptr) {
            artsLines.assign(arts->m_pdwValues, arts->m_pdwValues + arts->m_nLineCount);
        }
        if (step == 450) {
            characterTexture = camp.m_aPicture[0].m_nTexture;
            characterAlpha = camp.m_aPicture[0].m_nAlpha;
            equipFrame = gl_capture::Capture(m_g->m_Window);
        }
    };
    const int steps = RunCamp({{40, up},
                               {44, up},
                               {48, up},
                               {52, up},
                               {64, decide},
                               {100, up},
                               {110, decide},
                               {150, decide},
                               {180, up},
                               {200, decide},
                               {260, kCancel},
                               {280, up},
                               {290, decide},
                               {330, kCancel},
                               {350, kCancel},
                               {380, up},
                               {390, decide},
                               {460, kCancel},
                               {490, kCancel}},
                              onStep);
    ASSERT_GT(steps, 490) << LogTail();
    ASSERT_LT(steps, gl_camp::kStepLimit) << "the camp closed";
    EXPECT_EQ(slotRowCursor, 0);

    // The last line was one of the two quartz: it sits in the centre slot,
    // out of the inventory, and the member knows its art (and not the
    // other's) beside the party's art, which needs no element.
    ASSERT_TRUE(lastLineId == sample_quartz::kEarthQuartz ||
                lastLineId == sample_quartz::kWaterQuartz)
        << lastLineId;
    const bool earth = lastLineId == sample_quartz::kEarthQuartz;
    const uint16_t other = earth ? sample_quartz::kWaterQuartz : sample_quartz::kEarthQuartz;
    EXPECT_EQ(save.m_Quartz[0][0].m_wId, lastLineId);
    EXPECT_EQ(Held(lastLineId), 0);
    EXPECT_EQ(Held(other), 1);
    EXPECT_TRUE(HoldsArt(save, earth ? sample_quartz::kStoneShot : sample_quartz::kTear));
    EXPECT_FALSE(HoldsArt(save, earth ? sample_quartz::kTear : sample_quartz::kStoneShot));
    EXPECT_TRUE(HoldsArt(save, sample_battle::kMemberArt));
    // The arts list shows the party's art first (a battle art, dimmed here)
    // and then the quartz's art with its cost, usable in the camp.
    const uint32_t cost = earth ? sample_quartz::kStoneShotEp : sample_quartz::kTearEp;
    const uint16_t art = earth ? sample_quartz::kStoneShot : sample_quartz::kTear;
    const uint32_t spark = sample_battle::kMemberArt |
                           static_cast<uint32_t>(sample_battle::Art().data.epCost) << 16;
    EXPECT_EQ(artsLines,
              (std::vector<uint32_t>{spark, art | cost << 16 | CCampMagicMenu::kUsable}));

    ASSERT_FALSE(frame.empty());
    gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/camp_quartz_" +
                                    (GetParam() ? "tool" : "play") + ".png");
    // The caption picture came through the read-ahead buffer; its left
    // strip stands beside the slot menu (screen x 223 to 303), clear, so
    // nothing of it shows between the menu and the corvane, above the menu
    // or beside it.
    EXPECT_GE(captionState, 0);
    for (const auto& [x, y] : {std::pair{299, 40}, std::pair{299, 120}, std::pair{290, 20}}) {
        const uint16_t ground = gl_capture::At(frame, x, y);
        EXPECT_FALSE(NearColour(ground, sample_camp_pictures::kCaptionRgb))
            << x << ", " << y << ": " << std::hex << ground;
    }
    // The slot rows' element names ("Water", "Earth", "Space" among them)
    // end four letters after x 132 of the text area (16 inside the window):
    // no letter of theirs (grey, where the rows and the frame are blue)
    // reaches the last pixels before the frame's right side.
    ASSERT_GT(slotsGlyph, 0);
    constexpr int32_t kNamesEnd = 16 + 132 + 4 * 7;
    // The sample frame's right side shows from x 182 of the window.
    constexpr int32_t kFrameSide = 182;
    const gl_capture::Lit letters = gl_capture::PixelsWhere(
        2 * (slotsX + kNamesEnd + 1), 2 * (slotsY + 16), 2 * (slotsX + kFrameSide),
        2 * (slotsY + 16 + 14 * 7), [&](size_t i) {
            const uint16_t p = frame[i];
            const int32_t red = (p >> 11) << 3;
            const int32_t blue = (p & 0x1F) << 3;
            return red >= 0x60 && blue - red <= 0x10;
        });
    EXPECT_EQ(letters.count, 0) << "letters from x " << letters.x0 / 2 - slotsX << " to "
                                << letters.x1 / 2 - slotsX << " of the slot menu";

    // The outer link between slots 2 and 3 (both closed, so it does not
    // glow) in the icon sheet's link colour at its middle.
    ASSERT_EQ(corvaneSlide, 0);
    const CorvaneLink* link = corvane::FindLink(2, 3);
    ASSERT_NE(link, nullptr);
    const uint16_t bar =
        gl_capture::At(frame, corvane::LinkCentreX(link->x, 0), corvane::LinkCentreY(link->y));
    EXPECT_TRUE(NearColour(bar, sample_camp_pictures::kLinkRgb)) << std::hex << bar;

    ASSERT_FALSE(equipFrame.empty());
    gl_capture::WritePng(equipFrame, std::string(VARNEL_TEST_LOG_DIR) + "/camp_quartz_chr_" +
                                         (GetParam() ? "tool" : "play") + ".png");
    // The leader's picture came through the read-ahead buffer and has faded
    // in at rest: its flat colour right of the slot list, starting at x 160.
    EXPECT_GE(characterTexture, 0);
    EXPECT_EQ(characterAlpha, 255);
    const uint32_t leader = sample_camp_pictures::CharacterRgb(0);
    const uint16_t inside = gl_capture::At(equipFrame, 400, 200);
    EXPECT_TRUE(NearColour(inside, leader)) << std::hex << inside;
    const uint16_t edge = gl_capture::At(equipFrame, 161, 200);
    EXPECT_TRUE(NearColour(edge, leader)) << std::hex << edge;
    const uint16_t beside = gl_capture::At(equipFrame, 158, 200);
    EXPECT_FALSE(NearColour(beside, leader)) << std::hex << beside;
}

INSTANTIATE_TEST_SUITE_P(PlayAndTool, GlCampQuartzPlay, testing::Bool(), PlayOrToolDataName);

} // namespace
