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
    // The lettering of the slot list's tag right of its middle and of the
    // status window's EXP and STR labels.
    ASSERT_GE(slots.x, 0);
    ASSERT_GE(status.x, 0);
    const int32_t tag = slots.x + slots.outerWidth / 2;
    EXPECT_GT(gl_camp::LabelInk(frame, tag, slots.y + 2, tag + 35, slots.y + 12), 8) << "Equip";
    // (The EXP label has no gauge through it; STR's box stops above its
    // underline.)
    EXPECT_GT(gl_camp::LabelInk(frame, status.x + 20, status.y + 62, status.x + 52, status.y + 74),
              8)
        << "EXP";
    EXPECT_GT(gl_camp::LabelInk(frame, status.x + 8, status.y + 96, status.x + 40, status.y + 104),
              8)
        << "STR";
}

} // namespace
