/*
 * Takes a frame from message pumping to the screen. PumpMessages opens a frame, the scene is drawn
 * into one of two frame textures, and Present copies that texture to the back buffer, waits for
 * the tick clock, shows it and moves on to the other texture. Loading frames take the pair
 * PumpMessagesLoading and PresentNoWait instead, which redraw a still picture under a fade and do
 * not sleep for the tick. Both paths share the tick counters, m_frameTarget and the quad helpers,
 * and end in BeginFrameTarget so that later drawing lands in a frame texture. Device work goes
 * through m_cue.Call, after pending states have been flushed.
 */
#include "platform/cwindow.h"

namespace {

// The pre-transformed vertex of the present quad: position, two colours and
// four texture co-ordinate pairs, all four the same.
struct stQuadVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float uv[4][2];
};
// The size doubles as the stride given to DrawUser, so padding would shift each vertex after the
// first: 16 bytes of position, 8 of colours and 4 * 8 of co-ordinates make 56.
static_assert(sizeof(stQuadVertex) == 56);

// Has to describe stQuadVertex field for field; a change to one needs the same change in the
// other.
constexpr uint32_t kQuadFormat =
    HostFvf::XyzRhw | HostFvf::Diffuse | HostFvf::Specular | (4u << HostFvf::TexCountShift);
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// The level must lie in 0..255, as a larger one would spill into the neighbouring channel.
// Grey(17) gives 0xFF111111.
uint32_t Grey(uint32_t level)
{
    return 0xFF000000u | level << 16 | level << 8 | level;
}

} // namespace

// --- Scenes and the frame's target --------------------------------------------------------

void CWindow::BeginScene()
{
    HostDevice* device = m_device.get();
    m_cue.Call([&] {
        // Scenes do not nest, so one that is still open is ended before the next begins. The flag
        // is read and written inside the call, in step with the device calls it describes.
        if (m_inScene != 0) {
            device->EndScene();
        }
        device->BeginScene();
        m_inScene = 1;
    });
}

void CWindow::EndScene()
{
    HostDevice* device = m_device.get();
    m_cue.Call([&] {
        if (m_inScene != 0) {
            device->EndScene();
            m_inScene = 0;
        }
    });
}

// Points drawing at the frame texture that m_frameTarget selects by its parity. Callers that want
// the other texture must advance the counter first.
void CWindow::BeginFrameTarget()
{
    HostDevice* device = m_device.get();
    if (device == nullptr) {
        return;
    }
    m_cue.Call([&] {
        // The texture about to become the target may still be bound from the quad that showed it,
        // and a texture must not be sampled while it is drawn to.
        for (uint32_t stage = 0; stage < 4; ++stage) {
            device->SetTexture(stage, {});
        }
        device->SetRenderTarget(m_frameSurface[m_frameTarget % 2]);
        device->SetDepthSurface(m_depthSurface);
        // The picture may fill just the top left part of the texture, which is why the quads
        // divide their co-ordinates by m_renderSize.
        device->SetViewport({0, 0, static_cast<uint32_t>(m_width),
                             static_cast<uint32_t>(m_height), 0.0f, 1.0f});
        m_subTarget = -1;
    });
}

// --- Game frames ------------------------------------------------------------------------------

void CWindow::CloseRenderTimes()
{
    m_lastRenderTimes[0] = m_renderTime[0];
    m_lastRenderTimes[1] = m_renderTime[1];
    m_lastRenderTimes[2] = m_busyTime;
    m_renderTime[0] = 0;
    m_renderTime[1] = 0;
    m_busyTime = 0;
    m_submitTime[0] = 0;
    m_submitTime[1] = 0;
}

// Returns 0 when pumping fails or the device check does, and then leaves m_frameBegun untouched.
// Messages are pumped between sleeps because activation itself arrives as a message.
int CWindow::PumpUntilActive()
{
    if (!Pump()) {
        return 0;
    }
    // An inactive game sleeps here, frame or loading frame alike, instead of spinning.
    while (IsAppActive() == 0) {
        m_clock->Sleep(1);
        if (!Pump()) {
            return 0;
        }
    }
    if (CheckDevice() == 0) {
        return 0;
    }
    m_boundTexture[0] = kBoundNone;
    m_frameBegun = 1;
    return 1;
}

int CWindow::PumpMessages()
{
    // A repeated call within an open frame changes nothing, so the states are not flushed and the
    // timings not closed twice.
    if (m_frameOpen != 0) {
        return 1;
    }
    if (m_quit != 0 || !m_deviceReady) {
        return 0;
    }
    m_cue.FlushStates(0);
    m_cue.FlushStates(1);
    CloseRenderTimes();
    if (PumpUntilActive() == 0) {
        return 0;
    }
    // Set only once pumping has succeeded; after a failure the frame stays closed and Present
    // returns at once.
    m_frameOpen = 1;
    m_cue.Call([&] {
        DirectRenderState(HostRs::ZEnable, 1);
        DirectRenderState(HostRs::ZWriteEnable, 1);
        DirectRenderState(HostRs::CullMode, HostCull::Ccw);
    });
    return 1;
}

// Uses up m_ticksPerFrame ticks, sleeping until each is due. With two ticks, m_tick at 0 and
// m_nextTick at 1000, it waits until 1000, moves the mark to 1016, waits again and leaves it at
// 1033. The inner loop reads the clock anew because a sleep may end early.
void CWindow::WaitTicks()
{
    bool slept = false;
    for (int32_t tick = 0; tick < m_ticksPerFrame; ++tick) {
        for (;;) {
            int32_t left = m_nextTick - static_cast<int32_t>(m_clock->Now());
            if (left <= 0) {
                break;
            }
            m_clock->Sleep(static_cast<uint32_t>(left));
            slept = true;
        }
        // Ticks of 16, 17, 17 ms: three in 50 ms.
        m_nextTick += m_tick % 3 != 0 ? 17 : 16;
        ++m_tick;
        if (m_tick % 2 == 0) {
            ++m_halfTick;
        }
    }
    // Without a sleep every tick was already overdue. Restarting the schedule from now keeps later
    // frames from rushing to catch up.
    if (!slept) {
        // A late frame builds up no debt.
        m_nextTick = static_cast<int32_t>(m_clock->Now()) + 16;
    }
}

void CWindow::ToggleSeekWithTab()
{
    // The three callbacks are optional as a set: with one missing, or no index loaded, the key has
    // no effect and m_tabHeld stays as it was.
    if (m_discSeek.indexLoaded == nullptr || m_discSeek.getSeek == nullptr ||
        m_discSeek.setSeek == nullptr || !m_discSeek.indexLoaded()) {
        return;
    }
    HostWindow* host = GetHwnd();
    bool down = host != nullptr && host->IsKeyHeld(HostKey::Tab);
    bool value = m_discSeek.getSeek();
    if (down) {
        if (!m_tabHeld) {
            m_tabHeld = true;
            m_tabSaved = value;
        } else if (value == m_tabSaved) {
            // Set back by someone else meanwhile: that setting wins on release.
            m_tabSaved = !m_tabSaved;
        }
        // Written on every frame the key is down, not just on the first. A missing window counts
        // as a released key.
        m_discSeek.setSeek(!m_tabSaved);
    } else if (m_tabHeld) {
        m_tabHeld = false;
        m_discSeek.setSeek(m_tabSaved);
    }
}

void CWindow::MeasureFrame()
{
    uint32_t now = m_clock->Now();
    // The rate is averaged over 30 calls: a span of 500 ms gives 1000 / (500 / 30) = 60. A zero
    // span gives 0 instead of dividing by it.
    if (++m_fpsCount >= 30) {
        uint32_t span = now - static_cast<uint32_t>(m_fpsStart);
        m_frameRate = span > 0 ? 1000.0f / (static_cast<float>(span) / 30.0f) : 0.0f;
        m_fpsStart = static_cast<int32_t>(now);
        m_fpsCount = 0;
    }
    // A factor of 1 stands for a frame of 33.333 ms. The limits hold a 100 ms frame to 2 instead
    // of 3, and a 10 ms one to 0.5 instead of 0.3. The unsigned difference stays right when the
    // clock wraps.
    float factor = static_cast<float>(now - m_lastPresent) / 33.333f;
    if (factor > 2.0f) {
        factor = 2.0f;
    }
    if (factor < 0.5f) {
        factor = 0.5f;
    }
    m_speedFactor = factor;
    m_lastPresent = now;
}

// The states of every screen quad; set on the device directly (render thread).
// Depth, culling and the alpha test are off so that nothing a scene left
// behind hides the picture.
void CWindow::SetQuadStates()
{
    HostDevice* device = m_device.get();
    DirectRenderState(HostRs::ColorVertex, 1);
    device->SetPretransformedFormat(kQuadFormat);
    device->SetVertexProgram({});
    device->SetPixelProgram({});
    DirectRenderState(HostRs::DiffuseMaterialSource, HostMaterialSource::Color1);
    // The picture is multiplied by the diffuse colour and the specular colour is added afterwards.
    // White diffuse with black specular therefore shows it unchanged, and the fades need only
    // alter these two colours.
    DirectStageState(0, HostTss::ColorOp, HostTop::Modulate);
    DirectStageState(0, HostTss::ColorArg1, HostTa::Texture);
    DirectStageState(0, HostTss::ColorArg2, HostTa::Diffuse);
    DirectStageState(0, HostTss::AlphaOp, HostTop::Modulate);
    DirectStageState(0, HostTss::AlphaArg1, HostTa::Texture);
    DirectStageState(0, HostTss::AlphaArg2, HostTa::Diffuse);
    DirectStageState(1, HostTss::ColorOp, HostTop::Disable);
    DirectStageState(1, HostTss::AlphaOp, HostTop::Disable);
    DirectSamplerState(0, HostSamp::MagFilter, HostFilter::Point);
    DirectSamplerState(0, HostSamp::MinFilter, HostFilter::Point);
    DirectRenderState(HostRs::BlendOp, HostBlendOp::Add);
    DirectRenderState(HostRs::SpecularEnable, 1);
    DirectRenderState(HostRs::AlphaBlendEnable, 1);
    DirectRenderState(HostRs::SrcBlend, HostBlend::SrcAlpha);
    DirectRenderState(HostRs::DestBlend, HostBlend::InvSrcAlpha);
    DirectRenderState(HostRs::ZEnable, 0);
    DirectRenderState(HostRs::CullMode, HostCull::None);
    DirectRenderState(HostRs::AlphaTestEnable, 0);
}

// Draws a strip across the full width between top and bottom. It runs inside its callers'
// m_cue.Call, while BeginScene and EndScene issue calls of their own, so Call has to work when
// nested. A scene that was open beforehand is closed and not reopened.
void CWindow::DrawScreenQuad(HostTexture texture, float top, float bottom, float z,
                             uint32_t diffuse, uint32_t specular, float u0, float v0, float u1,
                             float v1)
{
    HostDevice* device = m_device.get();
    const float right = static_cast<float>(m_width);
    stQuadVertex quad[4] = {};
    // Strip order: top left, top right, bottom left, bottom right. Two triangles share the middle
    // pair.
    const float corners[4][4] = {
        {0.0f, top, u0, v0}, {right, top, u1, v0}, {0.0f, bottom, u0, v1}, {right, bottom, u1, v1}};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = corners[i][0];
        quad[i].y = corners[i][1];
        quad[i].z = z;
        quad[i].rhw = 1.0f;
        quad[i].diffuse = diffuse;
        quad[i].specular = specular;
        for (auto& pair : quad[i].uv) {
            pair[0] = corners[i][2];
            pair[1] = corners[i][3];
        }
    }
    device->SetTexture(0, texture);
    BeginScene();
    device->DrawUser(HostPrim::TriangleStrip, 2, quad, sizeof(stQuadVertex));
    EndScene();
}

int CWindow::Present()
{
    if (m_frameOpen == 0) {
        return 1;
    }
    // Closed before the quit test, so the frame does not stay open when Present returns 0.
    m_frameOpen = 0;
    m_frameBegun = 0;
    if (m_quit != 0) {
        return 0;
    }
    m_cue.FlushStates(0);
    m_cue.FlushStates(1);
    // The quads bind textures on the device directly, so the record of bound textures no longer
    // holds and is reset.
    m_boundTexture[0] = kBoundNone;
    m_boundTexture[1] = kBoundNone;

    // The frame is drawn onto the back buffer before the wait for its ticks
    // and presented after it: the same calls in the same order, but the
    // drawing (and the driver's first preparation of what it draws) takes
    // up time that would otherwise be spent waiting.
    HostDevice* device = m_device.get();
    m_cue.Call([&] {
        const float side = m_renderSize;
        // Shifts sampling by half a texel so that a pixel hits a texel centre: pixel x reads (x +
        // 0.5) / side. Across the width this is one texel per pixel; the height is scaled if the
        // band differs from it.
        const float u0 = 0.5f / side;
        const float v0 = 0.5f / side;
        const float u1 = (static_cast<float>(m_width) + 0.5f) / side;
        const float v1 = (static_cast<float>(m_height) + 0.5f) / side;
        const float top = static_cast<float>(m_bandTop);
        const float bottom = static_cast<float>(m_bandBottom);
        HostTexture frame = m_frameTexture[m_frameTarget % 2];

        device->SetRenderTarget(m_backBuffer);
        SetQuadStates();
        if (m_keepAspect != 0) {
            device->Clear(HostClear::Target, 0, 1.0f);
        }
        DrawScreenQuad(frame, top, bottom, 0.0f, kOpaqueWhite, kOpaqueBlack, u0, v0, u1, v1);

        // A one-time request: the finished frame is also drawn at full height, without the band,
        // to surface 2. The back buffer must be restored as target before the cross-fade quad.
        if (m_savedPictureRequest != 0) {
            m_savedPictureRequest = 0;
            device->SetRenderTarget(m_frameSurface[2]);
            DrawScreenQuad(frame, 0.0f, static_cast<float>(m_height), 0.0f, kOpaqueWhite,
                           kOpaqueBlack, u0, v0, u1, v1);
            device->SetRenderTarget(m_backBuffer);
        }
        if (m_crossFadeLeft > 0) {
            // The first step of a fade draws nothing but still counts down. With a length of 30,
            // 15 steps left give alpha 15 * 255 / 30 = 127. The length test also guards the
            // division.
            if (m_crossFadeLeft != m_crossFadeLength && m_crossFadeLength > 0) {
                uint32_t alpha =
                    static_cast<uint32_t>(m_crossFadeLeft * 255 / m_crossFadeLength) & 0xFF;
                DrawScreenQuad(m_frameTexture[2], top, bottom, 0.0f, alpha << 24 | 0x00FFFFFFu,
                               kOpaqueBlack, u0, v0, u1, v1);
            }
            --m_crossFadeLeft;
        }

        ++m_frameTarget;
        DirectSamplerState(0, HostSamp::MagFilter, HostFilter::Linear);
        DirectSamplerState(0, HostSamp::MinFilter, HostFilter::Linear);
    });

    WaitTicks();
    ToggleSeekWithTab();
    // Measured after the wait, so the speed factor covers the whole frame including its idle time.
    MeasureFrame();
    m_cue.Call([&] {
        device->Present();
        DirectRenderState(HostRs::ZEnable, 1);
        DirectRenderState(HostRs::ZWriteEnable, 1);
        DirectRenderState(HostRs::CullMode, HostCull::Ccw);
    });

    m_cue.FlushStates(0);
    m_cue.FlushStates(1);
    ++m_presentCount;
    // m_frameTarget has already advanced, so the next frame goes to the other texture while the
    // one just shown stays intact.
    BeginFrameTarget();
    return 1;
}

// --- Loading frames ---------------------------------------------------------------------------

int CWindow::SetLoadingCallback(uint8_t mode, CLoadingCallback callback, int32_t savedPicture)
{
    if (mode == 0) {
        return 1;
    }
    if (savedPicture != 0 && m_crossFadeLeft > 0) {
        m_savedPictureRequest = 1;
    }
    m_loadingFadeStep = 0;
    m_targetSwitchRequest = 1;
    m_loadingFadeMode = mode;
    m_loadingCallback = callback;
    return 1;
}

int CWindow::PumpMessagesLoading()
{
    if (!m_deviceReady) {
        return 0;
    }
    uint32_t now = m_clock->Now();
    // Returns instead of sleeping when the tick is not yet due, so loading code can call this
    // often. The signed difference keeps the comparison right across a clock wrap.
    if (static_cast<int32_t>(now - static_cast<uint32_t>(m_nextTick)) < 0) {
        return 0;
    }
    m_nextTick = static_cast<int32_t>(now) + (m_tick % 3 != 0 ? 17 : 16);
    ++m_tick;
    if (m_tick % 2 == 0) {
        ++m_halfTick;
    }
    if (m_quit != 0) {
        return 0;
    }
    m_cue.FlushStates(0);
    m_cue.FlushStates(1);
    CloseRenderTimes();
    if (m_loadingFadeStep < 15) {
        ++m_loadingFadeStep;
    }
    if (PumpUntilActive() == 0) {
        return 0;
    }
    // Switches once per request: the texture drawn to until now becomes the source of the quad
    // below. PresentNoWait does not advance the counter, so later loading frames start from the
    // same still picture.
    if (m_targetSwitchRequest != 0) {
        m_targetSwitchRequest = 0;
        ++m_frameTarget;
    }
    BeginFrameTarget();
    m_boundTexture[0] = kBoundNone;
    m_boundTexture[1] = kBoundNone;

    m_cue.Call([&] {
        const float side = m_renderSize;
        uint32_t step = m_loadingFadeStep;
        uint32_t diffuse = kOpaqueWhite;
        uint32_t specular = kOpaqueBlack;
        // Mode 1 darkens to black by scaling the picture: step 1 gives 14 * 255 / 15 = 238, step
        // 15 gives 0. Mode 2 brightens to white by adding: 17 at step 1, 255 at step 15. The cap
        // of 15 on the step keeps the unsigned subtraction from wrapping.
        if (m_loadingFadeMode == 1) {
            diffuse = Grey((15 - step) * 255 / 15);
        } else if (m_loadingFadeMode == 2) {
            specular = Grey(step * 255 / 15);
        }
        SetQuadStates();
        // SetQuadStates turned depth off, which would also stop depth writes. With the test always
        // passing, the quad overwrites old depth with 0.9 over the whole picture, so what is drawn
        // nearer afterwards shows in front.
        DirectRenderState(HostRs::ZEnable, 1);
        DirectRenderState(HostRs::ZWriteEnable, 1);
        DirectRenderState(HostRs::ZFunc, HostCmp::Always);
        DrawScreenQuad(m_frameTexture[(m_frameTarget + 1) % 2], 0.0f,
                       static_cast<float>(m_height), 0.9f, diffuse, specular, 0.0f, 0.0f,
                       static_cast<float>(m_width) / side, static_cast<float>(m_height) / side);
        DirectSamplerState(0, HostSamp::MagFilter, HostFilter::Linear);
        DirectSamplerState(0, HostSamp::MinFilter, HostFilter::Linear);
        DirectRenderState(HostRs::ZFunc, HostCmp::LessEqual);
        DirectRenderState(HostRs::ZEnable, 1);
        DirectRenderState(HostRs::ZWriteEnable, 1);
        DirectRenderState(HostRs::CullMode, HostCull::Ccw);
    });
    return 1;
}

// Shows the loading frame without waiting for a tick. It does not look at m_frameOpen, and it
// fails only on quit or when the device is not ready.
int CWindow::PresentNoWait()
{
    m_frameBegun = 0;
    if (m_quit != 0 || !m_deviceReady) {
        return 0;
    }
    m_cue.FlushStates(0);
    m_cue.FlushStates(1);
    MeasureFrame();
    m_boundTexture[0] = kBoundNone;
    m_boundTexture[1] = kBoundNone;

    HostDevice* device = m_device.get();
    m_cue.Call([&] {
        const float side = m_renderSize;
        device->SetRenderTarget(m_backBuffer);
        SetQuadStates();
        DrawScreenQuad(m_frameTexture[m_frameTarget % 2], static_cast<float>(m_bandTop),
                       static_cast<float>(m_bandBottom), 0.0f, kOpaqueWhite, kOpaqueBlack,
                       0.5f / side, 0.5f / side, static_cast<float>(m_width) / side - 0.5f / side,
                       static_cast<float>(m_height) / side - 0.5f / side);
        DirectRenderState(HostRs::ZEnable, 1);
        DirectRenderState(HostRs::ZWriteEnable, 1);
        DirectRenderState(HostRs::CullMode, HostCull::Ccw);
        device->Present();
    });
    // Selects the same texture again, since the target did not advance; its binding as the quad's
    // source is removed on the way.
    BeginFrameTarget();
    return 1;
}
