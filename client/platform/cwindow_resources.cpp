#include <cstddef>
#include <cstring>

#include "host/system/crt_rand.h"
#include "platform/cbufpool.h"
#include "platform/crendertarget.h"
#include "platform/ctexmgr_link.h"
#include "platform/cvertex.h"
#include "platform/cwindow.h"
#include "platform/shader_programs.h"
#include "system/debug_print.h"

namespace {

int32_t PowerOfTwoAtLeast(int32_t value)
{
    int32_t size = 1;
    while (size < value) {
        size <<= 1;
    }
    return size;
}

// The declaration of CVertex: one stream, seven float4 elements read as
// inputs v0 to v6.
constexpr HostVertexElement kVertexDeclaration[] = {
    {offsetof(CVertex, m_pos), 4, 0},    {offsetof(CVertex, m_normal), 4, 1},
    {offsetof(CVertex, m_color), 4, 2},  {offsetof(CVertex, m_uv), 4, 3},
    {offsetof(CVertex, m_color2), 4, 4}, {offsetof(CVertex, m_bone), 4, 5},
    {offsetof(CVertex, m_weight), 4, 6},
};

const char* const kGlowNames[3] = {"testgl1", "testgl2", "testgl3"};

} // namespace

void CWindow::InvalidateShadows()
{
    std::memset(m_rsShadow, 0xFF, sizeof(m_rsShadow));
    std::memset(m_tssShadow, 0xFF, sizeof(m_tssShadow));
    std::memset(m_sampShadow, 0xFF, sizeof(m_sampShadow));
    std::memset(m_vsConstShadow, 0xFF, sizeof(m_vsConstShadow));
}

// Builds what drawing takes for granted on a new or reset device: the frame
// targets and their depth surface, the vertex declaration, the shader set,
// the initial states, the light block and the glow sub targets. Repeatable:
// the device-loss recovery runs it after every reset.
int CWindow::DxInit()
{
    m_savedPictureRequest = 0;
    m_crossFadeLeft = 0;
    m_crossFadeLength = 0;
    m_cue.FlushStates(0);
    m_cue.FlushStates(1);
    // The floating-point state needs no setting: SSE arithmetic already
    // rounds to nearest in single and double precision with every exception
    // masked.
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

    const int32_t side = m_targetSize;
    m_cue.Call([&] {
        for (int32_t i = 0; i < 3; ++i) {
            m_frameTexture[i] = device->CreateTexture(
                {side, side, HostFormat::X8R8G8B8, HostTextureUsage::RenderTarget});
            m_frameSurface[i] = device->TextureSurface(m_frameTexture[i]);
        }
    });
    int32_t larger = m_width > m_height ? m_width : m_height;
    m_subSize = PowerOfTwoAtLeast(larger / 8 + 1);
    if (m_subSize < 128) {
        m_subSize = 128;
    }
    bool software = m_vertexProcessing == 2;
    m_cue.Call([&] { device->SetSoftwareVertexProcessing(software); });
    SetRenderState(HostRs::SpecularEnable, 1);
    m_viewport = {0,    0,   static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height),
                  0.0f, 1.0f};
    m_cue.Call([&] { device->SetViewport(m_viewport); });
    SetGuState(23, 0, 0);
    SetGuState(21, 0, 0);

    int32_t vertexPrograms = 0;
    int32_t pixelPrograms = 0;
    m_cue.Call([&] {
        m_depthSurface = device->CreateDepthSurface(side, side);
        for (HostProgram& program : m_vertexPrograms) {
            program = {};
        }
        m_vertexLayout = device->CreateLayout(kVertexDeclaration, 7, sizeof(CVertex));
        // Every text at once, so that the device can compile them side by
        // side before the creations below take them one by one.
        const char* vertexTexts[kVertexProgramSlots];
        const char* pixelTexts[kPixelPrograms];
        for (int32_t slot = 0; slot < kVertexProgramSlots; ++slot) {
            vertexTexts[slot] = VertexProgramText(slot);
        }
        for (int32_t i = 0; i < kPixelPrograms; ++i) {
            pixelTexts[i] = PixelProgramText(i);
        }
        device->PreparePrograms(vertexTexts, kVertexProgramSlots, pixelTexts, kPixelPrograms);
        for (int32_t i = 0; i < kPixelPrograms; ++i) {
            if (const char* text = PixelProgramText(i); text != nullptr) {
                m_pixelPrograms[i] = device->CreatePixelProgram(text);
                pixelPrograms += m_pixelPrograms[i] ? 1 : 0;
            }
        }
        for (int32_t slot = 0; slot < kVertexProgramSlots; ++slot) {
            if (const char* text = VertexProgramText(slot); text != nullptr) {
                m_vertexPrograms[slot] = device->CreateVertexProgram(text);
                vertexPrograms += m_vertexPrograms[slot] ? 1 : 0;
            }
        }
        // Depth surfaces of caller targets come back with the device.
        for (CZBuffer* depth = m_zbuffers; depth != nullptr; depth = depth->m_next) {
            if (!depth->m_surface && !depth->Create(depth->m_width, depth->m_height)) {
                DebugPrint("DxInit: a %dx%d depth surface could not be made again\n",
                           depth->m_width, depth->m_height);
            }
        }
    });
    if (!m_frameTexture[0] || !m_frameTexture[1] || !m_frameTexture[2] || !m_depthSurface ||
        !m_vertexLayout) {
        DebugPrint("DxInit: the frame targets could not be created\n");
    }
    DebugPrint("DxInit: %d vertex programs and %d pixel programs\n", vertexPrograms, pixelPrograms);

    m_light = CLightParam();
    m_light.m_param = 1.0f;
    m_renderTargetNumber = 0;
    if (CBufPool* pool = m_texMgr != nullptr ? m_texMgr->BufPool() : nullptr; pool != nullptr) {
        // Meshes are copied to video memory only with hardware vertex
        // processing.
        pool->m_copies = m_vertexProcessing == 0 ? 1 : 0;
    }
    for (int32_t i = 0; i < 3; ++i) {
        int32_t size = i == 0 ? side : m_subSize;
        m_glowSlot[i] = m_texMgr != nullptr ? m_texMgr->CreateTexture(kGlowNames[i], size, size,
                                                                      nullptr, nullptr, 1)
                                            : -1;
    }
    m_glowTapOffset = 1.0f;
    m_glowTapIntensity = 0.255f;
    m_glowFeedback = 0.0f;
    m_resourcesLive = true;
    // Frames draw into the frame targets from the first one on, also right
    // after a reset.
    BeginFrameTarget();
    return 0;
}

// Releases everything DxInit made; a second call finds nothing left.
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
            for (HostProgram& program : m_vertexPrograms) {
                release(program);
            }
            for (HostProgram& program : m_pixelPrograms) {
                release(program);
            }
            for (int32_t i = 0; i < 3; ++i) {
                release(m_frameTexture[i]);
            }
            for (int32_t i = 0; i < 3; ++i) {
                release(m_frameSurface[i]);
            }
            release(m_vertexLayout);
        });
    }
    for (int32_t& slot : m_glowSlot) {
        if (slot >= 0 && m_texMgr != nullptr) {
            m_texMgr->Release(slot, 1);
        }
        slot = -1;
    }
    if (m_texMgr != nullptr) {
        m_texMgr->ReleasePoolCopies();
    }
    m_backBuffer = {};
    m_deviceDepth = {};
    if (device != nullptr) {
        m_cue.Call([&] {
            if (m_depthSurface) {
                device->Release(m_depthSurface);
                m_depthSurface = {};
            }
        });
    }
    // Caller depth surfaces are video memory too; their sizes stay for
    // DxInit to make them again.
    for (CZBuffer* depth = m_zbuffers; depth != nullptr; depth = depth->m_next) {
        depth->Release();
    }
    m_resourcesLive = false;
    return 1;
}
