/*
 * Runs GameDraw3D one frame at a time against a device that records its calls, and checks the
 * result in two places: the calls the frame made, and the fields the frame wrote back into the
 * character records. A test arranges characters with Shown(), sets the capture, mode or flag it is
 * about, then calls Draw() and counts the calls by kind. Character state carries over from one
 * Draw() to the next, so a second frame starts from the marks the first one left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "field_chr_fixture.h"
#include "game/main/cglobal.h"
#include "host/device/host_device_constants.h"

namespace {

constexpr uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};

// GameDraw3D recorded into display list 0 and replayed by the render
// thread, with the white and icon sheets it draws with.
class GameDraw3DTest : public FieldChrTest {
protected:
    void SetUp() override
    {
        FieldChrTest::SetUp();
        // The white sheet of the 2D fills and the icon sheet of the blobs.
        m_g->m_nTexWhite =
            static_cast<int16_t>(m_g->m_TexMgr.CreateTexture("white", 8, 8, nullptr, nullptr, 0));
        m_g->m_nTexIcon =
            static_cast<int16_t>(m_g->m_TexMgr.CreateTexture("icon", 64, 64, nullptr, nullptr, 0));
        // A failed assertion in SetUp keeps the test body from running, so no frame is drawn with
        // a negative sheet index.
        ASSERT_GE(m_g->m_nTexWhite, 0);
        ASSERT_GE(m_g->m_nTexIcon, 0);
    }

    // Character i shown this frame at the origin, casting a blob shadow.
    ChrWork& Shown(int i)
    {
        ChrWork& chr = m_chr[static_cast<size_t>(i)];
        chr.m_wFlags = 0x0001;
        chr.m_btSpriteKind = 0x08;
        chr.m_fShadowSize = 1.0f;
        chr.m_fVisibility = 1.0f;
        chr.m_bShown = 1;
        chr.m_mWorld = MakeIdentityMatrix();
        // The sprite slot holds 0x50101 while the chip id starts at 0, so a chip that was drawn
        // shows up as m_dwChipId turning into 0x50101. The 77 below is likewise a start value that
        // a test can recognise as untouched.
        chr.m_adwSpriteTex[0] = 0x50101;
        chr.m_dwChipId = 0;
        chr.m_dwDrawCache = 77;
        return chr;
    }

    // One 3D frame; the device calls it made.
    std::vector<HostDeviceCall> Draw()
    {
        // Inside the frame the shell begins around its hooks.
        m_g->m_Window.m_frameOpen = 1;
        // Drops the calls recorded before this point, so the returned list belongs to this frame
        // alone.
        m_device->ClearCalls();
        m_g->OpenDrawList(0);
        EXPECT_EQ(m_g->GameDraw3D(), 0);
        m_g->SubmitDrawList(0);
        m_g->CloseDrawList(0);
        std::vector<HostDeviceCall> calls = m_device->TakeCalls();
        m_g->m_Window.m_frameOpen = 0;
        return calls;
    }

    static size_t Count(const std::vector<HostDeviceCall>& calls, HostCallOp op)
    {
        return static_cast<size_t>(std::count_if(
            calls.begin(), calls.end(), [op](const HostDeviceCall& c) { return c.op == op; }));
    }
};

TEST_F(GameDraw3DTest, ChipsAreSkippedUnderAnOpaqueCaptureButShadowsStillUseTheMark)
{
    ChrWork& chr = Shown(8);
    m_g->m_Capture.m_nType = CScreenCapture::kTypePlain;
    m_g->m_Capture.m_fAlpha = 255.0f;
    const size_t covered = Count(Draw(), HostCallOp::DrawUser);
    EXPECT_EQ(chr.m_dwChipId, 0u) << "no chip drawn";
    EXPECT_EQ(chr.m_dwDrawCache, 77u);
    EXPECT_EQ(chr.m_bShown, 0) << "the shadow pass took the mark";
    // The first frame left m_bShown at 0, so this one loses exactly the blob's draw. The count is
    // unsigned: had the first frame drawn nothing, covered - 1 would wrap to a huge value and the
    // check would fail.
    EXPECT_EQ(Count(Draw(), HostCallOp::DrawUser), covered - 1) << "no mark: no blob";

    // Sets the mark again, which the frames above used up. It is the same record that chr refers
    // to, and an alpha of 254, one below the covering 255, is enough to bring the chip back.
    Shown(8);
    m_g->m_Capture.m_fAlpha = 254.0f;
    Draw();
    EXPECT_EQ(chr.m_dwChipId, 0x50101u) << "what an after-image copies";
    EXPECT_EQ(chr.m_bShown, 0);
}

TEST_F(GameDraw3DTest, ChipsOfCharactersNotShownOrBoundToAnObjectAreNotDrawn)
{
    ChrWork& notShown = Shown(1);
    notShown.m_bShown = 0;
    ChrWork& bound = Shown(2);
    // Object 2 goes with character 2; the nonzero map object binds the two, and the character's
    // own fields stay as Shown() left them.
    m_obj[2].m_btMapObject = 3;
    ChrWork& hidden = Shown(3);
    hidden.m_wFlags |= 0x08;
    Draw();
    EXPECT_EQ(notShown.m_dwChipId, 0u);
    EXPECT_EQ(bound.m_dwChipId, 0u);
    EXPECT_EQ(hidden.m_dwChipId, 0u);
    EXPECT_EQ(hidden.m_bShown, 1) << "hidden characters keep their mark";
}

TEST_F(GameDraw3DTest, APictureSwitchedOffDrawsOnlyTheEffectsAndTheClear)
{
    ChrWork& chr = Shown(8);
    m_g->m_SaveData.SetMode2(0x10);
    const std::vector<HostDeviceCall> calls = Draw();
    EXPECT_EQ(Count(calls, HostCallOp::Clear), 1u);
    EXPECT_EQ(Count(calls, HostCallOp::DrawUser) + Count(calls, HostCallOp::DrawIndexed) +
                  Count(calls, HostCallOp::DrawUserIndexed),
              0u);
    EXPECT_EQ(Count(calls, HostCallOp::SetRenderTarget), 0u) << "no glow pass";
    // The mark is still set, so the shadow pass did not run either.
    EXPECT_EQ(chr.m_bShown, 1);
    EXPECT_EQ(chr.m_dwChipId, 0u);
}

TEST_F(GameDraw3DTest, TheNegativeBitAddsOneSubtractedWhiteScreen)
{
    // The same scene without the bit gives the reference count, so the one extra draw can only
    // come from the mode set below.
    const std::vector<HostDeviceCall> plain = Draw();
    m_g->m_SaveData.SetMode2(0x400);
    const std::vector<HostDeviceCall> negative = Draw();
    ASSERT_EQ(Count(negative, HostCallOp::DrawUser), Count(plain, HostCallOp::DrawUser) + 1);
    // The extra draw is white under a subtracting blend.
    bool subtracting = false;
    bool drawn = false;
    for (const HostDeviceCall& c : negative) {
        // The blend operation holds until it is set again, so the flag follows the latest BlendOp
        // and tells under which one each later draw runs.
        if (c.op == HostCallOp::SetRenderState && c.a == HostRs::BlendOp) {
            subtracting = c.b == HostBlendOp::Subtract;
        } else if (c.op == HostCallOp::DrawUser && subtracting) {
            drawn = true;
            // Looks for four 0xFF bytes in a row anywhere in the draw's data, so the check does
            // not depend on the vertex layout.
            EXPECT_NE(
                std::search(c.data.begin(), c.data.end(), std::begin(kWhite), std::end(kWhite)),
                c.data.end());
        }
    }
    EXPECT_TRUE(drawn);
}

TEST_F(GameDraw3DTest, TheGlowPassDrawsIntoTargetOneAndComesBack)
{
    const std::vector<HostDeviceCall> calls = Draw();
    std::vector<uint32_t> targets;
    for (const HostDeviceCall& c : calls) {
        if (c.op == HostCallOp::SetRenderTarget) {
            targets.push_back(c.a);
        }
    }
    ASSERT_GE(targets.size(), 2u);
    EXPECT_NE(targets.front(), targets.back());
}

} // namespace
