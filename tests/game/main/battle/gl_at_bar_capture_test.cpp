#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/menu/gl_capture.h"
#include "support/gl_root_fixture.h"
#include "support/pixel565.h"
#include "support/sample_at_bar.h"
#include "support/sample_battle_hud.h"
#include "support/sample_sheets.h"
#include "system/log_capture.h"

namespace {

using gl_capture::At;
using gl_capture::kSide;

// What an additive draw of `rgb` leaves over `ground`, each channel held at
// 255.
constexpr uint32_t AddRgb(uint32_t ground, uint32_t rgb)
{
    uint32_t sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t channel = ((ground >> shift) & 0xFF) + ((rgb >> shift) & 0xFF);
        sum |= (channel > 0xFF ? 0xFF : channel) << shift;
    }
    return sum;
}

// The AT bar of a battle of the four sample party members on the OpenGL
// device (960 x 544, headless), its sheets read from the sample data through
// the file layer.
class GlAtBar : public GlRootTest {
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
        m_temp.WriteFile("data/etc/c_icon1.itp", sample_sheets::IconSheet().Itp());
        m_block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
        std::memset(m_block, 0, sizeof(CBattle));
        m_battle = new (m_block) CBattle();
        m_battle->m_pGlobal = m_g;
        m_battle->m_pSetup = &m_g->m_BattleSetup;
        m_g->m_pBattle = m_battle;
        for (int32_t& slot : m_battle->m_anTexSlot) {
            slot = -1;
        }
        for (int n = 0; n < CBattle::kActors; ++n) {
            BtChrWork& actor = m_battle->m_aChrWork[n];
            actor.m_wNo = static_cast<uint16_t>(n);
            actor.m_pBody = &m_battle->m_aChrObj[n];
            // Each drawn frame starts the bodies opaque white (multiply)
            // with nothing added.
            actor.m_pBody->m_dwColor = 0xFFFFFFFFu;
            actor.m_pBody->m_dwAddColor = 0;
            actor.m_wFlags = n < 4 ? 0x4000 : BtChrWork::kEmptySlot;
            actor.m_nAT = 100 * n;
            actor.m_Status.m_nSPD = actor.m_FileStatus.m_nSPD = 100;
        }
        m_g->m_nTexIcon = m_g->LoadDataSheet("etc/c_icon1.itp");
        m_battle->m_anTexSlot[1] = m_g->LoadDataSheet("battle/itp/battle2.itp");
        for (int n = 0; n < 4; ++n) {
            m_battle->m_anTexSlot[4 + n] = m_g->LoadDataSheet(
                sample_at_bar::PortraitPath(sample_at_bar::PortraitIds()[static_cast<size_t>(n)])
                    .c_str());
        }
        uint8_t* weights = m_battle->GetSetupRow() + BattleSetupArea::kWeights;
        weights[8] = 1; // every position CRITICAL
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

    // Set-up, one turn advance (actor 0 at the head) and a preview of its
    // next action, from AT counter `previewAT` when that is not negative;
    // then the frame as the battle HUD draws the bar.
    std::vector<uint16_t> PlayAndCapture(std::string* log, int32_t previewAT = -1)
    {
        CActTurnWindow& bar = m_battle->m_ActTurn;
        CAtBonusTable& bonus = m_battle->m_AtBonus;
        bonus.Reset(1, 0);
        bar.Reset(1);
        bar.Initialize();
        bonus.Fill();
        bar.BeginStep();
        bar.Rearrange(0);
        bonus.Advance();
        m_battle->m_nCurrentActor = bar.GetHeadChr();
        for (int i = 0; i < 20; ++i) {
            bar.Update(100.0f);
            bonus.Update(100.0f);
        }
        bar.PushSnapshot(CActTurnWindow::kAllSnapshots);
        m_battle->m_nStep = 14;
        if (previewAT >= 0) {
            m_battle->m_aChrWork[0].m_nAT = previewAT;
        }
        bar.PreviewAction(&m_battle->m_aChrWork[0], 8, 0, false);
        for (int i = 0; i < 20; ++i) {
            bar.Update(100.0f);
        }
        CWindow& window = m_g->m_Window;
        EXPECT_TRUE(gl_capture::BeginFrame(window));
        *log = Capture([&] {
                   bar.DrawBack();
                   bonus.Draw();
                   bar.DrawFront();
               }).log;
        EXPECT_TRUE(gl_capture::FinishFrame(window));
        return gl_capture::Capture(window);
    }

    CBattle* m_battle = nullptr;

private:
    void* m_block = nullptr;
};

} // namespace

TEST_F(GlAtBar, TheBarShowsItsStripPortraitsBonusesAndThePreview)
{
    m_battle->m_anTexSlot[0] = m_g->LoadDataSheet("battle/itp/battle.itp");
    ASSERT_GE(m_battle->m_anTexSlot[0], 0);
    std::string log;
    const std::vector<uint16_t> frame = PlayAndCapture(&log);
    ASSERT_EQ(m_battle->m_ActTurn.GetHeadChr(), 0);

    using namespace sample_at_bar;
    // The strip covers screen x 0-31 (window 0-63) where nothing is on it.
    const gl_capture::Lit strip = gl_capture::PixelsWhere(
        0, 500, 100, 544, [&](size_t i) { return Within565(frame[i], kStripRgb, 2); });
    EXPECT_EQ(strip.x0, 0);
    EXPECT_EQ(strip.x1, 63);
    // The head frame draws additively round the head portrait (x 7-26, y
    // 12-31): its outline runs x 2-31 by y 6-36, over the strip and, on
    // rows 23-33 from x 3 on, over the head's frame strip.
    const auto frameOver = [&](int32_t x, int32_t y) {
        const uint32_t ground = x >= 3 && y >= 23 && y <= 33 ? kFrameRgb[2] : kStripRgb;
        return Within565(At(frame, x, y), AddRgb(ground, kHeadFrameRgb), 2);
    };
    for (int32_t x = 2; x <= 31; ++x) {
        EXPECT_TRUE(frameOver(x, 7)) << "the head frame's top, x " << x;
        EXPECT_TRUE(frameOver(x, 35)) << "the head frame's bottom, x " << x;
    }
    for (int32_t y = 6; y <= 36; ++y) {
        EXPECT_TRUE(frameOver(2, y)) << "the head frame's left side, y " << y;
        EXPECT_TRUE(frameOver(30, y)) << "the head frame's right side, y " << y;
    }
    // Slot 0 holds actor 0 and slot 1 its preview (its delay is 0); actors
    // 1 and 2 follow in slots 2 and 3.
    EXPECT_TRUE(Within565(At(frame, 17, 16), PortraitRgb(PortraitIds()[0]), 2));
    EXPECT_TRUE(Within565(At(frame, 17, 50), PortraitRgb(PortraitIds()[0]), 2));
    EXPECT_TRUE(Within565(At(frame, 17, 73), PortraitRgb(PortraitIds()[1]), 2));
    EXPECT_TRUE(Within565(At(frame, 17, 96), PortraitRgb(PortraitIds()[2]), 2));
    for (int slot = 2; slot <= 3; ++slot) {
        // Left of the icon's letter, on its disc.
        EXPECT_TRUE(Within565(At(frame, 34, 23 * slot + 17 + 10), BonusRgb(8), 2))
            << "the CRITICAL icon beside slot " << slot;
    }
    // The preview's arrow and its AT box.
    EXPECT_TRUE(Within565(At(frame, 55, 48), kArrowRgb, 2));
    EXPECT_TRUE(Within565(At(frame, 97, 48), kBoxRgb, 2));
    EXPECT_EQ(log.find("DrawNumber"), std::string::npos) << log;
    gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/at_bar.png");
}

TEST_F(GlAtBar, ATruncatedSheetIsRefusedAndTheBarStillRuns)
{
    const std::string bytes = sample_at_bar::BattleSheet().Itp();
    m_temp.WriteFile("data/battle/itp/battle.itp", bytes.substr(0, bytes.size() / 3));
    std::string loadLog;
    loadLog = Capture([&] {
                  m_battle->m_anTexSlot[0] = m_g->LoadDataSheet("battle/itp/battle.itp");
              }).log;
    EXPECT_LT(m_battle->m_anTexSlot[0], 0);
    EXPECT_FALSE(loadLog.empty()) << "the refusal is logged";
    std::string log;
    const std::vector<uint16_t> frame = PlayAndCapture(&log);
    EXPECT_TRUE(Within565(At(frame, 17, 73),
                          sample_at_bar::PortraitRgb(sample_at_bar::PortraitIds()[1]), 2));
}

// A preview whose sum passes what an AT counter holds (an actor at 9999
// whose action adds 333) shows in its box what the counter will store,
// four digits like a preview at 9999, instead of a fifth digit drawn over
// the box's first. The preview of an actor behind the other three stands
// in slot 4 (y 109); its box's plate begins 77 units right of the icon.
TEST_F(GlAtBar, APreviewPastTheMostATShowsTheMostInItsBox)
{
    m_battle->m_anTexSlot[0] = m_g->LoadDataSheet("battle/itp/battle.itp");
    m_temp.WriteFile("data/battle/itp/number.itp", sample_battle_hud::DigitSheet().Itp());
    m_battle->m_nTexNumbers = m_g->LoadDataSheet("battle/itp/number.itp");
    ASSERT_GE(m_battle->m_nTexNumbers, 0);
    std::string log;
    const std::vector<uint16_t> most = PlayAndCapture(&log, 9999);
    const std::vector<uint16_t> past = PlayAndCapture(&log, 9999 + 333);
    constexpr int32_t kPlateX = 2 * (7 + 77);
    constexpr int32_t kBoxY = 2 * (109 - 8);
    const gl_capture::Lit digits = gl_capture::PixelsWhere(
        kPlateX, kBoxY, kPlateX + 2 * 59, kBoxY + 64,
        [&](size_t i) { return Within565(most[i], sample_battle_hud::kDigitRgb, 8); });
    EXPECT_GT(digits.count, 0) << "the box shows its value";
    int differ = 0;
    for (int32_t y = kBoxY; y < kBoxY + 64; ++y) {
        for (int32_t x = kPlateX; x < kPlateX + 2 * 59; ++x) {
            const size_t i = static_cast<size_t>(y) * kSide + static_cast<size_t>(x);
            differ += most[i] != past[i] ? 1 : 0;
        }
    }
    EXPECT_EQ(differ, 0) << "the box past the most differs from the box at 9999";
    gl_capture::WritePng(past, std::string(VARNEL_TEST_LOG_DIR) + "/at_bar_past_most.png");
}
