/*
 * Checks the window's render targets and its own device resources against a null device that
 * records the calls it gets. Tests create targets, select them inside a recorded list, and then
 * compare the recorded calls or the surface descriptions with the expected sizes, formats and ids.
 * A target's texture lives in a texture manager slot, so the slot is the link between a target,
 * its name and its surface. Two tests also lose the device, after which PumpMessages and then
 * Present bring the resources back.
 */
#include "platform/crendertarget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "support/texmgr_window.h"

namespace {

class RenderTargetTest : public TexMgrWindowTest {
protected:
    void SetUp() override { Start(800, 600); }

    // The viewports the device was given while `record` ran in list 0.
    std::vector<HostViewport> ViewportsOf(const std::function<void()>& record)
    {
        // Drops the calls made while the target was created, so only those from the recorded list
        // are counted.
        m_null->ClearCalls();
        List(0, record);
        std::vector<HostViewport> viewports;
        for (const HostDeviceCall& call : m_null->TakeCalls()) {
            if (call.op == HostCallOp::SetViewport) {
                // The recorded call carries position and size in a to d but no depth range, so 0
                // and 1 are filled in.
                viewports.push_back({call.a, call.b, call.c, call.d, 0.0f, 1.0f});
            }
        }
        return viewports;
    }

    // The number n of the "urtg%03d" name of a slot, -1 when none.
    int32_t NameNumber(int32_t slot)
    {
        char name[16];
        // Looks each possible name up in turn and compares slots. A slot whose name has another
        // form ends at -1.
        for (int32_t n = 0; n < 1000; ++n) {
            std::snprintf(name, sizeof(name), "urtg%03d", n);
            if (m_texMgr.FindSlot(name) == slot) {
                return n;
            }
        }
        return -1;
    }
};

TEST_F(RenderTargetTest, TexturesAreWiderByHalfInPowersOfTwoUpTo512)
{
    // The alpha flag picks the format: 0 gives R5G6B5 and 1 gives A8R8G8B8. The viewport has its
    // own columns because it covers the requested area and not the wider texture.
    struct Case {
        int32_t width, height, alpha;
        int32_t textureWidth, textureHeight;
        HostFormat format;
        uint32_t viewportWidth, viewportHeight;
    };
    // Width grows by half and then rounds up to a power of two, at most 512: 256 gives 384 and so
    // 512, while 480 gives 720 and is held at 512. Height is not rounded, so 480 and 100 stay.
    // Sides below 32 count as 32, so 10 x 10 becomes 32 x 32 with a texture of 48 rounded up to
    // 64.
    const Case cases[] = {
        {256, 256, 0, 512, 256, HostFormat::R5G6B5, 256, 256}, // the minimap's
        {480, 480, 0, 512, 480, HostFormat::R5G6B5, 480, 480},
        {10, 10, 1, 64, 32, HostFormat::A8R8G8B8, 32, 32},
        {256, 100, 0, 512, 100, HostFormat::R5G6B5, 256, 100},
        {600, 64, 0, 512, 64, HostFormat::R5G6B5, 512, 64}, // draws into all it got
    };
    for (const Case& c : cases) {
        RenderTargetInfo* info = m_window->CreateRenderTarget(c.width, c.height, 0, 0, c.alpha);
        ASSERT_NE(info, nullptr) << c.width;
        const CDxTexture* texture = m_texMgr.GetTexture(info->m_slot);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->m_width, c.textureWidth) << c.width;
        EXPECT_EQ(texture->m_height, c.textureHeight) << c.width;
        HostSurfaceDesc desc;
        OnDevice([&](HostDevice& device) {
            EXPECT_TRUE(device.Describe(texture->m_surface, &desc)) << c.width;
        });
        EXPECT_EQ(desc.format, c.format) << c.width;
        // No depth surface was asked for in the fourth argument, so the target has none.
        EXPECT_EQ(info->m_depth, nullptr);

        std::vector<HostViewport> viewports =
            ViewportsOf([&] { m_window->SetRenderTarget(CWindow::kTargetCaller, info); });
        ASSERT_EQ(viewports.size(), 1u);
        EXPECT_EQ(viewports[0].width, c.viewportWidth) << c.width;
        EXPECT_EQ(viewports[0].height, c.viewportHeight) << c.width;
        EXPECT_EQ(m_window->m_callerTargetWidth, static_cast<int32_t>(c.viewportWidth));
        // The slot is copied first because info is no longer valid to read once the target is
        // destroyed.
        const int32_t slot = info->m_slot;
        m_window->DestroyRenderTarget(info);
        EXPECT_EQ(m_texMgr.GetTexture(slot), nullptr) << "the texture goes with its target";
    }
}

TEST_F(RenderTargetTest, NamesSkipThoseTakenAndWrapAfter999)
{
    RenderTargetInfo* first = m_window->CreateRenderTarget(64, 64, 0, 0, 0);
    ASSERT_NE(first, nullptr);
    // The starting number depends on how many targets were made before, so the test reads it and
    // works from there.
    const int32_t n = NameNumber(first->m_slot);
    ASSERT_GE(n, 0);
    char taken[16];
    // Takes the very next name with an ordinary texture. With n = 7, urtg008 is then in use and
    // the second target has to become urtg009; the remainder turns 1000 into 0.
    std::snprintf(taken, sizeof(taken), "urtg%03d", (n + 1) % 1000);
    int32_t blocker = m_texMgr.CreateTexture(taken, 4, 4, nullptr, nullptr, 0);
    RenderTargetInfo* second = m_window->CreateRenderTarget(64, 64, 1, 0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(NameNumber(second->m_slot), (n + 2) % 1000);
    m_window->DestroyRenderTarget(second);
    m_window->DestroyRenderTarget(first);
    m_texMgr.Release(blocker, 1);

    int32_t last = n;
    // Each target is destroyed at once, yet its freed name is not used again straight away: the
    // number moves on with every creation. The loop relies on that to reach 999.
    while (last != 999) {
        RenderTargetInfo* next = m_window->CreateRenderTarget(32, 32, 2, 0, 0);
        ASSERT_NE(next, nullptr);
        last = NameNumber(next->m_slot);
        m_window->DestroyRenderTarget(next);
    }
    RenderTargetInfo* wrapped = m_window->CreateRenderTarget(32, 32, 0, 0, 0);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(NameNumber(wrapped->m_slot), 0);
    m_window->DestroyRenderTarget(wrapped);
    // Destroying a null target is allowed and does nothing.
    m_window->DestroyRenderTarget(nullptr);
}

TEST_F(RenderTargetTest, TheSwitchSelectsTargetsOnTheRenderThread)
{
    RenderTargetInfo* info = m_window->CreateRenderTarget(100, 50, 0, 1, 0);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->m_depth, nullptr);
    // The depth surface has the size of the texture and not of the request: 100 + 50 = 150 rounds
    // up to 256, and the height stays 50.
    EXPECT_EQ(info->m_depth->m_width, 256);
    EXPECT_EQ(info->m_depth->m_height, 50);

    m_null->ClearCalls();
    // Four switches in one list: the caller's target, sub target 2, a number that stands for no
    // target, and the frame.
    List(0, [&] {
        m_window->SetRenderTarget(CWindow::kTargetCaller, info);
        m_window->SetRenderTarget(2, nullptr);
        m_window->SetRenderTarget(5, nullptr);
        m_window->SetRenderTarget(CWindow::kTargetFrame, nullptr);
    });
    std::vector<HostDeviceCall> targets;
    for (const HostDeviceCall& call : m_null->TakeCalls()) {
        if (call.op == HostCallOp::SetRenderTarget || call.op == HostCallOp::SetDepthSurface ||
            call.op == HostCallOp::SetViewport) {
            targets.push_back(call);
        }
    }
    const CDxTexture* caller = m_texMgr.GetTexture(info->m_slot);
    // Glow slots count from 0, so sub target 2 draws into entry 1.
    const CDxTexture* glow2 = m_texMgr.GetTexture(m_window->m_glowSlot[1]);
    // Each valid switch makes three calls in a fixed order, target surface, depth surface and
    // viewport, so three valid switches give nine. The indexes below rely on that order: 0 to 2
    // caller, 3 to 5 sub target, 6 to 8 frame.
    ASSERT_EQ(targets.size(), 9u) << "number 5 selects nothing";
    EXPECT_EQ(targets[0].a, caller->m_surface.id);
    EXPECT_EQ(targets[1].a, info->m_depth->m_surface.id) << "its own depth surface";
    EXPECT_EQ(targets[2].c, 100u);
    EXPECT_EQ(targets[3].a, glow2->m_surface.id);
    // The sub target has no depth surface of its own and uses the window's.
    EXPECT_EQ(targets[4].a, m_window->m_depthSurface.id);
    EXPECT_EQ(targets[5].c, 128u) << "sub targets 2 and 3 are sub size square";
    // There are two frame surfaces, and whether m_frameTarget is even or odd decides which one is
    // drawn into.
    EXPECT_EQ(targets[6].a, m_window->m_frameSurface[m_window->m_frameTarget % 2].id);
    EXPECT_EQ(m_window->m_subTarget, -1) << "the frame target ends the sub target";
    EXPECT_EQ(m_window->m_renderTargetNumber, 0);
    EXPECT_EQ(m_window->m_boundTexture[0], CWindow::kBoundChanged);

    // The caller's depth surface is video memory: it goes before a reset and
    // comes back after it.
    m_window->SimulateDeviceLoss(0);
    ASSERT_EQ(m_window->PumpMessages(), 1);
    ASSERT_EQ(m_window->Present(), 1);
    EXPECT_TRUE(info->m_depth->m_surface);
    EXPECT_TRUE(m_texMgr.GetTexture(info->m_slot)->m_surface) << "render targets are made again";
    m_window->DestroyRenderTarget(info);
}

TEST_F(RenderTargetTest, DeviceResourcesFollowTheWindowSize)
{
    // The render size is the power of two that covers the wider side, 800 to 1024 and 1920 to
    // 2048, and the sub size is an eighth of it, 128 and 256.
    struct Case {
        int32_t width, height;
        int32_t renderSize, subSize;
    };
    for (Case c : {Case{800, 600, 1024, 128}, Case{1920, 1080, 2048, 256}}) {
        // The sizes are fixed when the window starts, so each case needs a new one.
        Restart(c.width, c.height);
        EXPECT_EQ(static_cast<int32_t>(m_window->m_renderSize), c.renderSize);
        EXPECT_EQ(m_window->m_subSize, c.subSize);
        HostSurfaceDesc desc;
        OnDevice([&](HostDevice& device) {
            for (HostSurface surface : m_window->m_frameSurface) {
                ASSERT_TRUE(device.Describe(surface, &desc));
                EXPECT_EQ(desc.width, c.renderSize);
                EXPECT_EQ(desc.format, HostFormat::X8R8G8B8);
            }
            ASSERT_TRUE(device.Describe(m_window->m_depthSurface, &desc));
            EXPECT_EQ(desc.height, c.renderSize);
            EXPECT_EQ(desc.format, HostFormat::D16);
        });
        // The first glow texture is as large as the frame surfaces, the other two have the sub
        // size.
        const int32_t sides[3] = {c.renderSize, c.subSize, c.subSize};
        for (int32_t i = 0; i < 3; ++i) {
            const CDxTexture* glow = m_texMgr.GetTexture(m_window->m_glowSlot[i]);
            ASSERT_NE(glow, nullptr) << i;
            EXPECT_EQ(glow->m_width, sides[i]) << i;
            EXPECT_EQ(glow->m_height, sides[i]) << i;
        }
        // The viewport keeps the window's own width, 800 and not 1024, so only part of the square
        // surface is drawn to.
        EXPECT_EQ(m_window->m_viewport.width, static_cast<uint32_t>(c.width));
    }
}

TEST_F(RenderTargetTest, AResetBuildsTheSameResourcesAndASecondReleaseFindsNothing)
{
    // Lists the slots that hold a vertex program, so that the sets before and after the reset can
    // be compared whole, including the slots that stay empty.
    auto filled = [this] {
        std::vector<int32_t> slots;
        for (int32_t slot = 0; slot < CWindow::kVertexProgramSlots; ++slot) {
            if (m_window->m_vertexPrograms[slot]) {
                slots.push_back(slot);
            }
        }
        return slots;
    };
    const std::vector<int32_t> before = filled();
    EXPECT_FALSE(before.empty());
    EXPECT_FALSE(m_window->m_vertexPrograms[11]) << "slot 11 holds no program";
    // Set to values other than the defaults, so that the checks after the reset can tell a
    // restored default from a field nobody touched.
    m_window->m_light.m_on = 1;
    m_window->m_glowFeedback = 0.5f;

    m_window->SimulateDeviceLoss(1);
    ASSERT_EQ(m_window->PumpMessages(), 1);
    ASSERT_EQ(m_window->Present(), 1);
    EXPECT_EQ(filled(), before);
    EXPECT_EQ(m_window->m_light.m_on, 0);
    EXPECT_EQ(m_window->m_light.m_param, 1.0f);
    EXPECT_EQ(m_window->m_glowFeedback, 0.0f);
    EXPECT_EQ(m_window->m_glowTapIntensity, 0.255f);
    EXPECT_TRUE(m_window->m_vertexLayout);

    m_window->ReleaseDeviceResources();
    // The manager holds the textures, so the count of live device objects reaches 0 only after its
    // shutdown too.
    m_texMgr.Shutdown();
    const int live = m_null->LiveObjects();
    EXPECT_EQ(live, 0) << "nothing of the device resources is left";
    m_null->ClearCalls();
    // A second release must find every handle already cleared: the live count stays the same and
    // the device sees no call at all.
    m_window->ReleaseDeviceResources();
    EXPECT_EQ(m_null->LiveObjects(), live);
    EXPECT_TRUE(m_null->Calls().empty());
}

} // namespace
