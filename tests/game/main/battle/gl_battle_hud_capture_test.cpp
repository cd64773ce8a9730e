#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/menu/gl_capture.h"
#include "support/gl_root_fixture.h"
#include "support/pixel565.h"
#include "support/play_data_writer.h"
#include "support/sample_at_bar.h"
#include "support/sample_battle_hud.h"
#include "support/sample_font.h"
#include "support/sample_sheets.h"
#include "system/cyr6calc.h"
#include "system/log_capture.h"

namespace {

using gl_capture::At;

// The battle HUD of the four sample party members on the OpenGL device
// (960 x 544, headless): its sheets and faces read from the sample data
// through the file layer, the camera's matrices identity.
class GlBattleHud : public GlRootTest {
protected:
    void SetUp() override
    {
        GlRootTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& [name, bytes] : sample_at_bar::Files()) {
            m_temp.WriteFile("data/" + name, bytes);
        }
        for (const auto& [name, bytes] : sample_battle_hud::Files()) {
            m_temp.WriteFile("data/" + name, bytes);
        }
        m_temp.WriteFile("data/etc/c_icon1.itp", sample_sheets::IconSheet().Itp());
        m_temp.WriteFile("data/etc/c_font.itp", sample_font::LargeLetterSheet().Itp());
        m_temp.WriteFile("data/system/white.itp", WriteWhiteSheet());
        m_temp.WriteFile("data/system/sfont.itp", WriteLetterSheet());
        m_g->m_nTexIcon = m_g->LoadDataSheet("etc/c_icon1.itp");
        m_g->m_nTexFont = m_g->LoadDataSheet("etc/c_font.itp");
        m_g->m_nTexWhite = m_g->LoadDataSheet("system/white.itp");
        m_g->m_nTexSFont = m_g->LoadDataSheet("system/sfont.itp");
        m_g->m_Camera.m_mView.SetIdentity();
        m_g->m_Camera.m_mProjection.SetIdentity();

        m_block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
        std::memset(m_block, 0, sizeof(CBattle));
        m_battle = new (m_block) CBattle();
        m_battle->m_pGlobal = m_g;
        m_battle->m_pSaveData = &m_g->m_SaveData;
        m_g->m_pBattle = m_battle;
        m_battle->InitMembers();
        for (int32_t& slot : m_battle->m_anTexSlot) {
            slot = -1;
        }
        for (int n = 0; n < CBattle::kActors; ++n) {
            BtChrWork& actor = m_battle->m_aChrWork[n];
            actor.m_wNo = static_cast<uint16_t>(n);
            actor.m_pBody = &m_battle->m_aChrObj[n];
            actor.m_pBody->m_pWork = &actor;
            actor.m_wFlags = n < 4 ? 0x4000 : n < 16 ? 0x1000 : BtChrWork::kEmptySlot;
            actor.m_wChrNo = static_cast<uint16_t>(n);
            actor.m_Status.m_dwMaxHP = actor.m_Status.m_dwHP = 1000;
            actor.m_Status.m_wMaxEP = actor.m_Status.m_wEP = 100;
            actor.m_Status.m_nMaxCP = 200;
        }
        m_battle->m_anTexSlot[0] = m_g->LoadDataSheet("battle/itp/battle.itp");
        m_battle->m_anTexSlot[1] = m_g->LoadDataSheet("battle/itp/battle2.itp");
        m_battle->m_anTexSlot[2] = m_g->LoadDataSheet("battle/itp/battle1.itp");
        m_battle->m_nTexNumbers = m_g->LoadDataSheet("battle/itp/number.itp");
        for (int n = 0; n < 4; ++n) {
            char name[40];
            std::snprintf(name, sizeof(name), "battle/itp/bface%03d.itp", n);
            m_battle->m_anTexSlot[CBattle::kFirstFaceTex + n] = m_g->LoadDataSheet(name);
        }
    }

    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_pBattle = nullptr;
        }
        if (m_battle != nullptr) {
            m_battle->~CBattle();
            ::operator delete(m_block, std::align_val_t(alignof(CBattle)));
        }
        GlRootTest::TearDown();
    }

    // The 480 x 272 screen point of a body position (x, height, depth).
    static CVector ScreenOf(float x, float depth)
    {
        return CVector((x + 1.0f) * 240.0f, (1.0f - depth) * 136.0f, 0.0f, 1.0f);
    }

    // The result bonus window's contents drawn alone, opened and finished,
    // as a frame written to the test log under `name`; (x, y) is the window's
    // corner.
    std::vector<uint16_t> BonusContents(const char* name, int& x, int& y)
    {
        CBTResultBonus& bonus = m_battle->m_ResultBonus;
        bonus.Open();
        bonus.Finish();
        if (bonus.m_ == nullptr) {
            ADD_FAILURE() << "the bonus window has no work block";
            return {};
        }
        x = bonus.m_->m_nX;
        y = bonus.m_->m_nY;
        CWindow& window = m_g->m_Window;
        EXPECT_TRUE(gl_capture::BeginFrame(window));
        Capture([&] { bonus.DrawContents(); });
        EXPECT_TRUE(gl_capture::FinishFrame(window));
        std::vector<uint16_t> frame = gl_capture::Capture(window);
        gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/" + name);
        return frame;
    }

    CBattle* m_battle = nullptr;

private:
    void* m_block = nullptr;
};

} // namespace

TEST_F(GlBattleHud, PanelsGaugeNumbersWordsAndTheHelpBarReachTheScreen)
{
    for (int slot : {0, 1, 2, 5}) {
        ASSERT_GE(m_battle->m_anTexSlot[slot < 5 ? slot : CBattle::kFirstFaceTex], 0) << slot;
    }
    m_battle->ResetPopups();
    m_battle->ResetStatusPanels();
    m_battle->LayoutStatusPanels();
    m_battle->InitBodyGauges();
    m_battle->m_aChrObj[8].m_vPos = CVector(-0.5f, 0.0f, 0.3f, 1.0f);
    m_battle->m_aChrObj[9].m_vPos = CVector(0.5f, 0.0f, 0.3f, 1.0f);
    m_battle->m_aChrObj[10].m_vPos = CVector(0.0f, 0.0f, 0.0f, 1.0f);
    m_battle->m_aChrWork[8].m_Status.m_dwHP = 400;
    m_battle->ShowHPChange(&m_battle->m_aChrWork[8], -600, 1000, false);
    for (int i = 0; i < 20; ++i) {
        m_battle->UpdatePopups(50.0f);
    }
    m_battle->AddPopup(&m_battle->m_aChrWork[10], 0, 123);
    m_battle->AddMissPopup(&m_battle->m_aChrObj[9], 0);
    for (int i = 0; i < 6; ++i) {
        m_battle->UpdatePopups(50.0f);
    }
    m_battle->m_HelpBar.Open(3);
    m_battle->m_HelpBar.Update(250.0f);

    CWindow& window = m_g->m_Window;
    ASSERT_TRUE(gl_capture::BeginFrame(window));
    const std::string log = Capture([&] {
                                CYr6Calc::FillRect2D(0xFF808080u, 300, 0, 180, 40, 0.0f);
                                m_battle->DrawStatusPanels();
                                m_battle->DrawBodyGauges();
                                m_battle->m_HelpBar.Draw(*m_battle);
                            }).log;
    const std::string popups = Capture([&] { m_battle->DrawPopups(); }).log;
    ASSERT_TRUE(gl_capture::FinishFrame(window));
    const std::vector<uint16_t> frame = gl_capture::Capture(window);
    gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/battle_hud.png");

    using namespace sample_battle_hud;
    for (int slot = 0; slot < 4; ++slot) {
        const int x = 104 * slot;
        EXPECT_TRUE(Within565(At(frame, x + 90, 208 + 60), kPlateRgb, 2)) << "plate " << slot;
        EXPECT_TRUE(Within565(At(frame, x + 20, 208 + 20), FaceRgb(slot, 0), 2)) << "face " << slot;
    }
    // The body gauge of actor 8: 64 x 6 under its screen point, 40 % filled
    // orange from the left.
    const CVector gauge = ScreenOf(-0.5f, 0.3f);
    EXPECT_TRUE(Within565(At(frame, static_cast<int>(gauge.x) - 30, static_cast<int>(gauge.y) + 3),
                          0xFF8040, 3));
    // "MISS" over actor 9: its letters' cells, tinted red.
    const CVector miss = ScreenOf(0.5f, 0.3f);
    const gl_capture::Lit letters =
        gl_capture::LitIn(frame, 2 * (static_cast<int>(miss.x) - 24), 2 * static_cast<int>(miss.y),
                          2 * (static_cast<int>(miss.x) + 24), 2 * (static_cast<int>(miss.y) + 48));
    EXPECT_GT(letters.count, 4 * 16 * 32) << "four letters";
    // The damage number "123" over actor 10: the white digits of the number
    // sheet "number.itp", tinted with the damage colour.
    const CVector number = ScreenOf(0.0f, 0.0f);
    const gl_capture::Lit digits = gl_capture::PixelsWhere(
        2 * (static_cast<int>(number.x) - 40), 2 * (static_cast<int>(number.y) - 48),
        2 * (static_cast<int>(number.x) + 40), 2 * (static_cast<int>(number.y) + 16),
        [&](size_t i) { return Within565(frame[i], 0xFF4400, 3); });
    EXPECT_GT(digits.count, 3 * 100) << "three digits";
    EXPECT_GT(digits.Width(), 2 * 30) << "side by side";
    EXPECT_EQ(popups, "");
    // The band: transparent at its left end, half-opaque dark blue at its
    // right end, over the grey.
    const uint16_t left = At(frame, 321, 16);
    const uint16_t right = At(frame, 478, 16);
    EXPECT_TRUE(Within565(left, 0x808080, 2));
    EXPECT_LT(right & 0x1F, left & 0x1F);
    EXPECT_LT(right >> 11, left >> 11);
    EXPECT_EQ(log.find("Level Error"), std::string::npos) << log;
}

// The four panels, 104 pixels apart, back their members with one unbroken
// plate: each panel's frame spans the 8 pixels between its left
// neighbour's plate (which ends 132 pixels right of that panel's edge) and
// its own (from 36), and under the portraits no pixel of the scene shows
// through there.
TEST_F(GlBattleHud, ThePanelsPlateRunsUnbrokenUnderThePortraits)
{
    m_battle->ResetStatusPanels();
    m_battle->LayoutStatusPanels();

    CWindow& window = m_g->m_Window;
    ASSERT_TRUE(gl_capture::BeginFrame(window));
    Capture([&] {
        CYr6Calc::FillRect2D(0xFF808080u, 0, 200, 480, 72, 0.0f);
        m_battle->DrawStatusPanels();
    });
    ASSERT_TRUE(gl_capture::FinishFrame(window));
    const std::vector<uint16_t> frame = gl_capture::Capture(window);
    gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/battle_panel_plates.png");

    const auto other = [&](size_t i) {
        return !Within565(frame[i], sample_battle_hud::kPlateRgb, 2);
    };
    for (int slot = 1; slot < 4; ++slot) {
        // The rows under the face and the ring, from 8 pixels before the
        // seam's left end to 4 past its right end.
        const int x = 104 * slot;
        const gl_capture::Lit off =
            gl_capture::PixelsWhere(2 * (x + 20), 2 * 264, 2 * (x + 40), 2 * 272, other);
        EXPECT_EQ(off.count, 0) << "panel " << slot << ": first at window x " << off.x0;
    }
}

// With the developer display on, the HUD pass shows the save's count of
// support actions as white digits at (380, 260), over the last panel's
// bottom right.
TEST_F(GlBattleHud, TheDeveloperDisplayShowsTheSupportCounts)
{
    m_battle->ResetStatusPanels();
    m_battle->LayoutStatusPanels();
    m_battle->m_nTopPhase = 4;
    m_battle->m_wSupportCountdown = 56;
    m_g->m_SaveData.m_InheritBlock[CSSaveData::kCounterSupports] = 1234;
    m_g->m_byDevDisplay = 1;

    CWindow& window = m_g->m_Window;
    ASSERT_TRUE(gl_capture::BeginFrame(window));
    Capture([&] { m_battle->DrawHud(); });
    ASSERT_TRUE(gl_capture::FinishFrame(window));
    const std::vector<uint16_t> frame = gl_capture::Capture(window);
    gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/battle_support_counts.png");

    // The count's four digits, 8 units wide from x 388 on rows 260-271.
    const auto white = [&](size_t i) { return Within565(frame[i], 0xFFFFFF, 3); };
    const gl_capture::Lit count =
        gl_capture::PixelsWhere(2 * 380, 2 * 259, 2 * 420, 2 * 272, white);
    EXPECT_GT(count.count, 4 * 20) << "1234";
    EXPECT_GT(count.Width(), 2 * 24) << "four digits side by side";
}

// The result bonus window's total field reads "TOTAL" and the plate before
// the total a multiplication sign, each from its own cell of "battle.itp",
// so that neither is a bare block of the panels' plate.
TEST_F(GlBattleHud, TheBonusTotalFieldIsLabelled)
{
    int x = 0;
    int y = 0;
    const std::vector<uint16_t> frame = BonusContents("battle_bonus_total.png", x, y);
    ASSERT_FALSE(frame.empty());

    const auto ink = [&](size_t i) {
        return Within565(frame[i], sample_at_bar::kBonusFieldInkRgb, 3);
    };
    const gl_capture::Lit word =
        gl_capture::PixelsWhere(2 * (x + 216), 2 * (y + 205), 2 * (x + 300), 2 * (y + 237), ink);
    EXPECT_GT(word.count, 150) << "the field's word";
    EXPECT_GT(word.Width(), 2 * 30) << "five letters";
    const gl_capture::Lit sign =
        gl_capture::PixelsWhere(2 * (x + 330), 2 * (y + 237), 2 * (x + 352), 2 * (y + 257), ink);
    EXPECT_GT(sign.count, 40) << "the multiplication sign";
    EXPECT_TRUE(Within565(At(frame, x + 230, y + 232), sample_at_bar::kBonusFieldRgb, 2));
}

// The result bonus window's three markers, 6 x 4 at (24 + 8i, 186) over the
// bottom rule's left end, each show the gold stud of their own cell of
// "battle.itp", with the window's ground between them, and none of them is
// a bare square of the panels' plate.
TEST_F(GlBattleHud, TheBonusMarkersAreGoldStuds)
{
    int x = 0;
    int y = 0;
    const std::vector<uint16_t> frame = BonusContents("battle_bonus_markers.png", x, y);
    ASSERT_FALSE(frame.empty());

    const auto gold = [&](size_t i) {
        return Within565(frame[i], sample_at_bar::kBonusRuleRgb, 3);
    };
    const auto plate = [&](size_t i) {
        return Within565(frame[i], sample_battle_hud::kPlateRgb, 3);
    };
    for (int i = 0; i < 3; ++i) {
        const int x0 = x + 24 + 8 * i;
        const gl_capture::Lit stud =
            gl_capture::PixelsWhere(2 * x0, 2 * (y + 186), 2 * (x0 + 6), 2 * (y + 190), gold);
        EXPECT_GT(stud.count, 12) << "marker " << i;
        const gl_capture::Lit bare =
            gl_capture::PixelsWhere(2 * x0, 2 * (y + 186), 2 * (x0 + 6), 2 * (y + 190), plate);
        EXPECT_EQ(bare.count, 0) << "marker " << i;
        const gl_capture::Lit gap =
            gl_capture::PixelsWhere(2 * (x0 + 6), 2 * (y + 186), 2 * (x0 + 8), 2 * (y + 190), gold);
        EXPECT_EQ(gap.count, 0) << "after marker " << i;
    }
}
