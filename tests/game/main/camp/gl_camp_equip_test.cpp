#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/menu/gl_capture.h"
#include "gl_camp_script.h"
#include "support/key_for_pad_bit.h"
#include "support/sample_camp.h"

namespace {

// A window's place at the moment of a capture.
struct Placed {
    int32_t x = -1, y = -1, outerWidth = 0;
};

Placed PlaceOf(const CYr6Window& w)
{
    return w.m_ == nullptr ? Placed{} : Placed{w.m_->m_nX, w.m_->m_nY, w.m_->m_nOuterWidth};
}

using GlCampEquip = gl_camp::GlCampTest;

TEST_F(GlCampEquip, TheSteelSwordReplacesTheBronzeOneAndRaisesStrength)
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
    CItemProc& rules = m_g->m_ItemProc;
    // The leader wears the bronze sword; the steel one is held.
    ASSERT_GT(rules.AddItem(sample_camp::kSteelSword, 1), 0);
    save.m_Equip[0][0] = sample_camp::kBronzeSword;
    rules.CalcChrStatus(0);
    const int16_t bronzeStr = save.m_PartyParam[0].m_nSTR;

    // Page 1 (five times up), slot 0, the candidates' second and last line
    // (the first removes the weapon), capture the slot list back at rest;
    // cancel out.
    Placed slots;
    Placed status;
    std::vector<uint16_t> frame;
    const camp_keys::Script script = camp_keys::EquipLastWeapon(up, decide);
    const int steps = RunCamp(script.keys, [&](int step) {
        if (step == 160) {
            CCampMenu& camp = *m_g->m_pCampMenu;
            slots = PlaceOf(camp.m_EquipMenu);
            status = PlaceOf(camp.m_StatusWindow);
            frame = gl_capture::Capture(m_g->m_Window);
        }
    });
    ASSERT_GT(steps, script.last) << LogTail();
    ASSERT_LT(steps, gl_camp::kStepLimit) << "the camp closed";
    EXPECT_EQ(save.m_Equip[0][0], sample_camp::kSteelSword);
    EXPECT_EQ(Held(sample_camp::kBronzeSword), 1);
    EXPECT_EQ(Held(sample_camp::kSteelSword), 0);
    EXPECT_EQ(save.m_PartyParam[0].m_nSTR, bronzeStr + sample_camp::kSwordStep);

    ASSERT_FALSE(frame.empty());
    gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/camp_equip.png");
    // The slot list's tag right of its middle and the status window's HP
    // and STR labels, in the camp sheet's label colour.
    ASSERT_GE(slots.x, 0);
    ASSERT_GE(status.x, 0);
    const uint16_t tag = gl_capture::At(frame, slots.x + slots.outerWidth / 2 + 17, slots.y + 7);
    EXPECT_TRUE(NearColour(tag, sample_camp::kLabelRgb)) << std::hex << tag;
    const uint16_t hp = gl_capture::At(frame, status.x + 26, status.y + 29);
    EXPECT_TRUE(NearColour(hp, sample_camp::kLabelRgb)) << std::hex << hp;
    const uint16_t str = gl_capture::At(frame, status.x + 12, status.y + 99);
    EXPECT_TRUE(NearColour(str, sample_camp::kLabelRgb)) << std::hex << str;
}

} // namespace
