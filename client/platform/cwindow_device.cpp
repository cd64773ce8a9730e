/*
 * Brings the graphics device up, keeps it alive and takes it down. Init prepares the heaps and
 * calls CreateDevice, which works out the geometry, makes the window, starts the cue and tries
 * hardware before software vertex processing. Device calls that create, reset, query the status of
 * or destroy the device go through m_cue.Call, so the cue must be initialised before them and
 * outlive the last one. CheckDevice polls for a lost device and hands over to RecoverDevice, which
 * resets it with the m_deviceConfig that creation left behind.
 */
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/ctexmgr_link.h"
#include "system/debug_print.h"
#include "host/system/crt_rand.h"
#include "host/system/host_time.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/sintable.h"

namespace {

// The texture manager's stand-in while none is given: it owns nothing.
CTexMgrLink g_noTexMgr;

// A text shorter than the prefix fails at its own terminator, so nothing past its end is read. The
// casts are needed because tolower is undefined for negative char values.
bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (std::tolower(static_cast<unsigned char>(*text)) !=
            std::tolower(static_cast<unsigned char>(*prefix))) {
            return false;
        }
    }
    return true;
}

// Doubles from 1, so 640 gives 1024, an exact power is returned unchanged, and zero or less gives
// 1. The cap at 1 << 30 keeps the shift from overflowing.
int32_t PowerOfTwoAtLeast(int32_t value)
{
    int32_t size = 1;
    while (size < value && size < (1 << 30)) {
        size <<= 1;
    }
    return size;
}

} // namespace

// Takes effect only before the device is ready; later the argument is simply destroyed and the
// running device stays. CreateDevice makes a default device if none was given.
void CWindow::UseHostDevice(std::unique_ptr<HostDevice> device)
{
    if (!m_deviceReady) {
        m_device = std::move(device);
    }
}

// Held here until CreateDevice moves it into the window's Create, so it serves one creation only.
void CWindow::UseHostWindow(std::unique_ptr<HostWindow> window)
{
    m_pendingHostWindow = std::move(window);
}

void CWindow::ResetState()
{
    m_ticksPerFrame = 1;
    m_softwareProcessing = 0;
    m_pathIndex = 0;
    InvalidateShadows();
    m_blendMode = 0;
    m_alphaRef = 0;
}

void CWindow::ComputeGeometry(int32_t width, int32_t height, uint8_t fullScreen,
                              uint8_t keepAspect)
{
    // The frame targets are square and must hold the whole window, and a
    // capture reads `height` rows of them.
    int32_t side = width > height ? width : height;
    // With the floor of 256, a 200 x 150 window gets 256 x 256 targets, while 1280 x 720 gets 2048
    // x 2048.
    m_targetSize = PowerOfTwoAtLeast(side > 256 ? side : 256);
    m_renderSize = static_cast<float>(m_targetSize);
    m_hardwareAttempt = 1;
    m_width = width;
    m_height = height;
    m_fullScreen = fullScreen;
    m_keepAspect = keepAspect;
    m_bandTop = 0;
    m_bandBottom = height;
    m_scaleX = static_cast<float>(width) / kVirtualWidth;
    m_scaleY = static_cast<float>(height) / kVirtualHeight;
    if (keepAspect != 0) {
        int32_t picture = width * 9 / 16;
        // Bands are used only when at least 16 rows are left over. At 1024 x 768 the picture is
        // 576 rows high, so 192 are left and it runs from row 96 to 672; at 1280 x 720 nothing is
        // left and the full height is kept.
        if (height >= picture && height - picture >= 16) {
            m_bandTop = (height - picture) / 2;
            m_bandBottom = m_bandTop + picture;
            m_scaleY = static_cast<float>(picture) / kVirtualHeight;
        }
    }
    m_invScaleX = static_cast<float>(kVirtualWidth) / width;
    m_invScaleY = static_cast<float>(kVirtualHeight) / height;
}

// Changes the size only in full screen and only if the client area is not empty; otherwise the
// caller's values stand.
void CWindow::FitPictureToDisplay(int32_t* width, int32_t* height) const
{
    if (m_fullScreen == 0) {
        return;
    }
    int w = 0;
    int h = 0;
    GetHwnd()->GetClientSize(&w, &h);
    if (w <= 0 || h <= 0) {
        return;
    }
    // Only a display wider than 16:9 is narrowed: 2560 x 1080 becomes 1920 x 1080. A taller one
    // passes unchanged, since ComputeGeometry adds the bands. The 64-bit products cannot overflow.
    if (m_keepAspect != 0 && static_cast<int64_t>(w) * 9 > static_cast<int64_t>(h) * 16) {
        w = static_cast<int>(static_cast<int64_t>(h) * 16 / 9);
    }
    *width = w;
    *height = h;
}

// Returns CreateDevice's result. Any value other than 1 counts as failure and shows the message
// box, so kCreateFail and 0 are treated alike here.
int CWindow::Init(CTexMgrLink* texMgr, int32_t width, int32_t height, uint8_t fullScreen,
                  uint8_t keepAspect)
{
    m_frameHeap.Release();
    m_frameHeap.Init(kFrameHeapBytes, m_frameHeapMemory);
    m_reserveHeap.Release();
    m_reserveHeap.Init(kReserveHeapBytes, kReserveHeapRecords);
    int result = CreateDevice(texMgr, width, height, fullScreen, keepAspect);
    // CreateDevice sets the same thresholds, but not when it returns early for a ready device or a
    // bad size.
    SetDrawThresholds(15, 240);
    CreateSema(&m_mainSema, "MAINSEMA");
    m_frameTimeIndex = 0;
    if (result != 1) {
        MessageBox("Varnel",
                   "The graphics device could not be created. The game needs OpenGL 3.3.",
                   HostMessageBoxButtons::Ok, kHostIdOk);
    }
    return result;
}

// The three choices are stored in m_deviceConfig, so the last attempt made is also the
// configuration a later reset uses. `created` is captured by reference and read straight after
// Call, which relies on the lambda having run by then.
bool CWindow::CreateWith(int32_t adapter, HostDeviceType type, HostVertexProcessing processing)
{
    m_deviceConfig.adapter = adapter;
    m_deviceConfig.type = type;
    m_deviceConfig.vertexProcessing = processing;
    bool created = false;
    m_cue.Call([&] { created = m_device->Create(m_deviceConfig); });
    return created;
}

// Returns 1 at once if the device is ready, leaving size and mode as they were. The window must
// exist before the configuration is filled in, because the device is created on its handle.
int CWindow::CreateDevice(CTexMgrLink* texMgr, int32_t width, int32_t height, uint8_t fullScreen,
                          uint8_t keepAspect)
{
    if (m_deviceReady) {
        return 1;
    }
    if (width <= 0 || height <= 0) {
        DebugPrint("CWindow::CreateDevice: bad window size %d x %d\n", width, height);
        return 0;
    }
    m_frameOpen = 0;
    m_bootMedium = 0;
    m_boundTexture[0] = kBoundNone;
    m_boundTexture[1] = kBoundNone;
    ComputeGeometry(width, height, fullScreen, keepAspect);

    InitAngleTables();
    sm_device = this;
    m_texMgr = texMgr != nullptr ? texMgr : &g_noTexMgr;
    CrtSrand(HostTickMs());
    m_texMgr->OnDeviceCreate(this, kPoolBudget);
    m_quit = 0;
    SetDrawThresholds(15, 240);
    m_loadingCallback = nullptr;
    m_nextTick = 0;
    m_halfTick = 0;

    if (m_device == nullptr) {
        m_device = HostMakeDevice(HostDefaultDeviceBackend());
    }
    if (MainWindow().Create(nullptr, this, std::move(m_pendingHostWindow)) == nullptr) {
        DebugPrint("CWindow::CreateDevice: the window cannot be created\n");
        return 0;
    }

    std::vector<HostAdapterInfo> adapters = m_device->Adapters();
    if (adapters.empty()) {
        return kCreateFail;
    }
    HostFormat desktop = m_device->DesktopFormat();
    if (desktop == HostFormat::Unknown) {
        return 0;
    }
    std::snprintf(m_adapterDesc, sizeof(m_adapterDesc), "%s", adapters[0].description.c_str());
    if (StartsWithNoCase(m_adapterDesc, "Trident Video Accelerator Cyber-XP4")) {
        m_hardwareAttempt = 0;
    }

    FitPictureToDisplay(&width, &height);
    // Computed a second time because the full-screen fit may have changed the size; targets, bands
    // and scales must match the size given to the device.
    ComputeGeometry(width, height, fullScreen, keepAspect);
    GetHwnd()->SetClientSize(width, height);

    m_deviceConfig = HostDeviceConfig();
    m_deviceConfig.window = GetHwnd();
    m_deviceConfig.width = width;
    m_deviceConfig.height = height;
    m_deviceConfig.windowed = fullScreen == 0;
    m_deviceConfig.backBufferFormat = fullScreen != 0 ? HostFormat::R5G6B5 : desktop;
    m_deviceConfig.presentImmediately = m_presentImmediately != 0;
    m_deviceConfig.programCache = m_programCacheDir;

    m_softwareProcessing = 1;
    // 2 stands for no accepted hardware device yet. Only a successful hardware attempt lowers it
    // to 0, and the software fallback below tests for it.
    m_vertexProcessing = 2;
    if (!m_cue.Init(this)) {
        return 0;
    }
    m_cue.FlushStates(0);
    m_cue.FlushStates(1);

    if (m_hardwareAttempt != 0) {
        int32_t adapter = 0;
        HostDeviceType type = HostDeviceType::Hardware;
        for (size_t i = 0; i < adapters.size(); ++i) {
            if (adapters[i].description.find("PerfHUD") != std::string::npos) {
                adapter = static_cast<int32_t>(i);
                type = HostDeviceType::Reference;
                break;
            }
        }
        if (CreateWith(adapter, type, HostVertexProcessing::Hardware)) {
            if (m_device->Caps().maxVertexConstants >= 96) {
                m_vertexProcessing = 0;
                m_softwareProcessing = 0;
            } else {
                // A device with fewer than 96 vertex constants is destroyed again, so that the
                // software attempts below start without one.
                m_cue.Call([&] { m_device->Destroy(); });
            }
        }
    }
    // The attempts run left to right and stop at the first success: the reference device is tried
    // only after the hardware type with software processing has failed.
    if (m_vertexProcessing == 2 &&
        !CreateWith(0, HostDeviceType::Hardware, HostVertexProcessing::Software) &&
        !CreateWith(0, HostDeviceType::Reference, HostVertexProcessing::Software)) {
        DebugPrint("CWindow::CreateDevice: no device of any kind\n");
        return 0;
    }
    m_deviceReady = true;
    DxInit();
    return 1;
}

int CWindow::Release()
{
    // Rows still naming textures let go of them while the texture manager
    // and the device are there to release what waited for that.
    m_cue.Sync(0);
    m_cue.Sync(1);
    if (m_deviceReady) {
        ReleaseDeviceResources();
    }
    if (m_texMgr != nullptr) {
        m_texMgr->Shutdown();
        m_texMgr = nullptr;
    }
    m_backBuffer = {};
    if (m_device != nullptr && m_deviceReady) {
        // The device goes before the window: its context belongs to it.
        int references = 0;
        m_cue.Call([&] { references = m_device->Destroy(); });
        DebugPrint("Release D3D Device Ref=%d\n", references);
        if (references == 0) {
            DebugPrint("Release Perfect!!\n");
        }
    }
    m_deviceReady = false;
    // The cue ends only after Destroy has gone through it, and the device object is freed after
    // that, when no further call can reach it from here.
    m_cue.Exit();
    m_device.reset();
    CWindow& window = MainWindow();
    // The window is shared through MainWindow, so it is torn down only if this object is the one
    // attached to it.
    if (window.m_host != nullptr && window.m_deviceObject == this) {
        window.m_host->Destroy();
        window.m_host.reset();
        window.m_hWnd = nullptr;
        window.m_deviceObject = nullptr;
    }
    if (sm_device == this) {
        sm_device = nullptr;
    }
    return 1;
}

void CWindow::SimulateDeviceLoss(int32_t lostChecks)
{
    if (m_deviceReady) {
        m_cue.Call([&] { m_device->SimulateLoss(lostChecks); });
    }
}

// Returns 1 when the device can be drawn on, -1 when a reset failed, and 0 when Pump reports false
// during the wait. It blocks for as long as the device stays lost.
int CWindow::CheckDevice()
{
    for (;;) {
        HostDeviceStatus status = HostDeviceStatus::Ok;
        m_cue.Call([&] { status = m_device->Status(); });
        if (status == HostDeviceStatus::Ok) {
            return 1;
        }
        if (status == HostDeviceStatus::NeedsReset) {
            return RecoverDevice() ? 1 : -1;
        }
        // Lost: wait for the device to come back, still answering messages.
        m_clock->Sleep(1);
        if (!Pump()) {
            return 0;
        }
    }
}

bool CWindow::RecoverDevice()
{
    m_cue.FlushStates(0);
    m_cue.FlushStates(1);
    // Resources go before the reset and are rebuilt after it, the device's own by DxInit first and
    // then the texture manager's. The check skips the release when nothing is live.
    if (m_resourcesLive) {
        ReleaseDeviceResources();
        m_texMgr->OnDeviceLost();
    }
    bool reset = false;
    m_cue.Call([&] { reset = m_device->Reset(m_deviceConfig); });
    if (!reset) {
        // Drawing on a device that was not reset shows nothing; the next
        // frame tries again.
        DebugPrint("CWindow: the device reset failed; trying again at the next frame\n");
        // A failing reset may be repeated every frame, so the box appears once per run of
        // failures; a successful reset arms it again.
        if (!m_resetFailureShown) {
            m_resetFailureShown = true;
            MessageBox("err", "リストア失敗", HostMessageBoxButtons::Ok, kHostIdOk);
        }
        return false;
    }
    m_resetFailureShown = false;
    DxInit();
    m_texMgr->OnDeviceReset();
    return true;
}
