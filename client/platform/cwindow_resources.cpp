#include <cstring>

#include "game/main/debug/debug_print.h"
#include "host/crt_rand.h"
#include "platform/cwindow.h"

namespace {

// The 112-byte vertex of every vertex program: seven float4 elements read as
// inputs v0 to v6.
constexpr int32_t kVertexStride = 112;

int32_t PowerOfTwoAtLeast(int32_t value)
{
    int32_t size = 1;
    while (size < value) {
        size <<= 1;
    }
    return size;
}

} // namespace

void CWindow::InvalidateShadows()
{
    std::memset(m_rsShadow, 0xFF, sizeof(m_rsShadow));
    std::memset(m_tssShadow, 0xFF, sizeof(m_tssShadow));
    std::memset(m_sampShadow, 0xFF, sizeof(m_sampShadow));
    std::memset(m_vsConstShadow, 0xFF, sizeof(m_vsConstShadow));
}

// Builds what drawing takes for granted on a new or reset device: the frame
// targets and their depth surface, the vertex layout, the initial states.
// The shader set, the light block and the glow sub targets are built by
// their own code.
int CWindow::DxInit()
{
    m_savedPictureRequest = 0;
    m_crossFadeLeft = 0;
    m_crossFadeLength = 0;
    m_cue.FlushStates(0);
    m_cue.FlushStates(1);
    DebugPrint("DxInit\n");

    for (CVector& light : m_lightPos) {
        float z = static_cast<float>(CrtRand() % 100 - 50);
        float y = static_cast<float>(CrtRand() % 100 - 50);
        float x = static_cast<float>(CrtRand() % 100 - 50);
        light.Set4(x, y, z, 0.0f);
        light.Normalize();
        light.ScaleAssign(50.0f);
    }
    m_renderSize = static_cast<float>(m_targetSize);

    InvalidateShadows();
    m_rsShadow[HostRs::FogColor] = 0xFF000000u;
    HostDevice* device = m_device.get();
    m_cue.Call([&] {
        m_backBuffer = device->BackBuffer();
        m_deviceDepth = device->DefaultDepthSurface();
    });

    SetGuState(17, 0, 0);
    SetSamplerState(0, HostSamp::MipFilter, HostFilter::Linear);
    SetRenderState(HostRs::MultisampleAntialias, 1);
    SetGuState(7, 1, 0);
    SetGuState(0, 0, 0);

    int32_t side = m_targetSize;
    m_cue.Call([&] {
        for (int32_t i = 0; i < 3; ++i) {
            m_frameTexture[i] = device->CreateTexture(
                {side, side, HostFormat::X8R8G8B8, HostTextureUsage::RenderTarget});
            m_frameSurface[i] = device->TextureSurface(m_frameTexture[i]);
        }
    });
    int32_t larger = m_width > m_height ? m_width : m_height;
    m_subSize = PowerOfTwoAtLeast(larger / 8);
    if (m_subSize < 128) {
        m_subSize = 128;
    }
    bool software = m_vertexProcessing == 2;
    m_cue.Call([&] { device->SetSoftwareVertexProcessing(software); });
    SetRenderState(HostRs::SpecularEnable, 1);
    m_viewport = {0, 0, static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height), 0.0f,
                  1.0f};
    m_cue.Call([&] { device->SetViewport(m_viewport); });
    SetGuState(23, 0, 0);
    SetGuState(21, 0, 0);

    m_cue.Call([&] {
        m_depthSurface = device->CreateDepthSurface(side, side);
        HostVertexElement elements[7];
        for (uint8_t i = 0; i < 7; ++i) {
            elements[i] = {static_cast<uint16_t>(i * 16), 4, i};
        }
        m_vertexLayout = device->CreateLayout(elements, 7, kVertexStride);
    });
    if (!m_frameTexture[0] || !m_frameTexture[1] || !m_frameTexture[2] || !m_depthSurface) {
        DebugPrint("DxInit: the frame targets could not be created\n");
    }
    m_renderTargetNumber = 0;
    m_resourcesLive = true;
    // Frames draw into the frame targets from the first one on, also right
    // after a reset.
    BeginFrameTarget();
    return 0;
}

int CWindow::ReleaseDeviceResources()
{
    HostDevice* device = m_device.get();
    if (device != nullptr) {
        m_cue.Call([&] {
            auto release = [device](auto& handle) {
                if (handle) {
                    device->Release(handle);
                    handle = {};
                }
            };
            for (int32_t i = 0; i < 3; ++i) {
                release(m_frameSurface[i]);
                release(m_frameTexture[i]);
            }
            release(m_vertexLayout);
            release(m_depthSurface);
        });
    }
    if (m_texMgr != nullptr) {
        m_texMgr->ReleasePoolCopies();
    }
    m_backBuffer = {};
    m_deviceDepth = {};
    m_resourcesLive = false;
    return 1;
}
