#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "host/device/host_device.h"
#include "host/window/host_window.h"
#include "host/window/message_box.h"
#include "platform/cdrawcue.h"
#include "platform/cframeclock.h"
#include "platform/clightparam.h"
#include "system/clinearbuf.h"
#include "system/cmallocv.h"
#include "system/csema.h"
#include "system/cvector.h"

struct CMatrix;
class CModelNode;
class CTexMgrLink;
struct CZBuffer;
struct HostLocalTime;
struct RenderTargetInfo;

// The model collision callback: (code or group id, node or null, shape id, mode).
using CModelHitCallback = int (*)(int code, CModelNode* node, int id, int mode);

class CWindow;

// Base of the window classes: one virtual operation, the window procedure,
// which here passes every message to the default handling.
class CKernel {
public:
    CKernel() = default;
    virtual ~CKernel() = default;
    CKernel(const CKernel&) = delete;
    CKernel& operator=(const CKernel&) = delete;

    virtual int64_t WndProc(HostMsg msg, int64_t wParam, int64_t lParam);

    // Creates the window for the device object and answers its handle (null
    // when it cannot be made). `host` is the host window to use; null makes
    // the host's default kind.
    [[nodiscard]] HostWindow* Create(void* instance, CWindow* device,
                                     std::unique_ptr<HostWindow> host);

    // What the window shows as message boxes (tests answer them).
    using MessageBoxFunction = int (*)(const char* title, const char* text,
                                       HostMessageBoxButtons buttons, int defaultResult);
    static void SetMessageBox(MessageBoxFunction function);
    static int MessageBox(const char* title, const char* text, HostMessageBoxButtons buttons,
                          int defaultResult);

protected:
    [[nodiscard]] HostWindow* CreateWnd(void* instance, CWindow* device,
                                        std::unique_ptr<HostWindow> host);
    // The host's own handling: closing sends the destroy message through the
    // window procedure, which ends the message loop. The host window itself
    // stays until CWindow::Release has stopped the render thread that
    // presents to it.
    int64_t DefWindowProc(HostMsg msg, int64_t wParam, int64_t lParam);

public:
    // The window object's fields.
    HostWindow* m_hWnd = nullptr;
    int32_t m_active = 0;
    void* m_instance = nullptr;
    char m_title[100] = {};
    char m_className[100] = {};
    int32_t m_wheelTotal = 0;
    int32_t m_capture = 0;
    void* m_icon = nullptr;
    CWindow* m_deviceObject = nullptr;
    uint8_t m_leftClick = 0;
    uint8_t m_rightClick = 0;
    std::unique_ptr<HostWindow> m_host;
};

// What the frame end needs of the disc image: whether its index is loaded
// and the seek-time simulation switch that Tab overrides.
struct stDiscSeekLink {
    bool (*indexLoaded)() = nullptr;
    bool (*getSeek)() = nullptr;
    void (*setSeek)(bool on) = nullptr;
};

// The routine long loads call to draw a loading frame.
using CLoadingCallback = int (*)(void* data, int32_t a, int32_t b);

// The game's window and drawing device. Two objects exist: the window
// object (MainWindow(), static) owns the host window and its message
// handling; the device object (the one inside the global object) holds the
// device, the window geometry, the render queue and its thread, the state
// shadows, the frame pacing, the frame targets and the data directories.
class CWindow : public CKernel {
public:
    // Answer of CreateDevice when no device can even be asked for.
    static constexpr int kCreateFail = static_cast<int>(0x80004005u);
    static constexpr int32_t kVirtualWidth = 480;
    static constexpr int32_t kVirtualHeight = 272;
    static constexpr int32_t kPoolBudget = 134217728;
    static constexpr int32_t kFrameHeapBytes = 20480;
    static constexpr int32_t kReserveHeapBytes = 0x40000;
    static constexpr int32_t kReserveHeapRecords = 64;
    // Bound-texture cache values besides an object's address.
    static constexpr uintptr_t kBoundNone = 0;
    static constexpr uintptr_t kBoundChanged = 1;

    CWindow() = default;
    ~CWindow() override;

    static CWindow& MainWindow();
    // The device object, published by CreateDevice.
    static CWindow* Device() { return sm_device; }

    // --- Window and device (cwindow.cpp, cwindow_device.cpp) -------------------------------------
    int64_t WndProc(HostMsg msg, int64_t wParam, int64_t lParam) override;

    // Before Init: the host device and host window to use (tests); without
    // them CreateDevice makes the default ones ($VARNEL_DEVICE).
    void UseHostDevice(std::unique_ptr<HostDevice> device);
    void UseHostWindow(std::unique_ptr<HostWindow> window);
    // Before Init: the folder where the device keeps the programs it linked
    // for later starts (none when not set).
    void SetProgramCacheDir(const std::string& dir) { m_programCacheDir = dir; }
    void SetClock(CFrameClock* clock) { m_clock = clock != nullptr ? clock : HostFrameClock(); }
    CFrameClock* GetClock() const { return m_clock; }

    void ResetState();
    // The game shell's start of the device object: frame heaps, device,
    // drawing thresholds, the lock "MAINSEMA". Answers CreateDevice's result;
    // when that is not 1 it has told the user.
    [[nodiscard]] int Init(CTexMgrLink* texMgr, int32_t width, int32_t height, uint8_t fullScreen,
                           uint8_t keepAspect);
    [[nodiscard]] int CreateDevice(CTexMgrLink* texMgr, int32_t width, int32_t height,
                                   uint8_t fullScreen, uint8_t keepAspect);
    int Release();

    HostWindow* GetHwnd() const { return MainWindow().m_hWnd; }
    int32_t IsAppActive() const { return MainWindow().m_active; }
    int ShowMainWindow();
    int OnShutdown() { return 1; }
    void PostClose();
    void ClearClicks();
    int32_t GetWheelTotal() const { return MainWindow().m_wheelTotal; }
    void GetCursorClientPos(int32_t* x, int32_t* y, uint8_t bandFlag) const;
    int32_t ScaleX(int32_t x) const
    {
        return static_cast<int32_t>(static_cast<float>(x) * m_scaleX);
    }
    int32_t ScaleY(int32_t y) const
    {
        return static_cast<int32_t>(static_cast<float>(y) * m_scaleY) + m_bandTop;
    }
    bool IsDrawLocked() const { return m_frameOpen != 0; }
    int32_t GetDrawListId() const { return m_cue.OpenRow(); }
    int SetDrawThresholds(int32_t a, int32_t b);

    HostDevice* GetDevice() const { return m_device.get(); }
    // True from a successful CreateDevice until Release.
    bool HasDevice() const { return m_deviceReady; }
    CTexMgrLink* GetTexMgr() const { return m_texMgr; }
    CDrawCue& Cue() { return m_cue; }
    // Makes the device report itself lost (the next frame begin recovers).
    void SimulateDeviceLoss(int32_t lostChecks);

    // --- Device resources (cwindow_resources.cpp) ------------------------------------------------
    int DxInit();
    int ReleaseDeviceResources();

    // --- Render targets (cwindow_rendertarget.cpp) -----------------------------------------------
    static constexpr int32_t kTargetFrame = 0;
    static constexpr int32_t kTargetCaller = 4;
    // A caller's render target of at least 32 x 32; heap 0 CPU::New, 1 the
    // back of the arena, 2 its front; `alpha` asks for a 32-bit texture with
    // alpha. Null when anything of it cannot be made.
    [[nodiscard]] RenderTargetInfo* CreateRenderTarget(int32_t width, int32_t height, int32_t heap,
                                                       int32_t depth, int32_t alpha);
    void DestroyRenderTarget(RenderTargetInfo* info);
    // Queues the switch to target `number` (0 the frame, 1-3 the glow sub
    // targets, 4 the caller's `info`).
    CWindow* SetRenderTarget(int32_t number, RenderTargetInfo* info);
    void CopyRenderTarget(int32_t n);
    // The replay of a switch to numbers 1-4 (render thread).
    void ApplyRenderTarget(int32_t number, const RenderTargetInfo* info);

    // --- Generated shapes (cwindow_primitives.cpp) -----------------------------------------------
    // Wire and solid shapes for bounds: 0 ellipsoid, 1 box, 2 capsule, 3
    // cylinder, 5 cone, 6 solid box, 10 line. `colour` null draws white.
    void DrawPrimitives(int32_t shape, const CVector& a, const CVector& b, const CMatrix& world,
                        const CMatrix& view, const CMatrix& projection, const CVector* colour);
    // The world x view x projection and the program of the shapes above.
    void BeginShapes(const CMatrix& world, const CMatrix& view, const CMatrix& projection);
    // A triangle list of `count` points (three per triangle) through the
    // same program, in `colour` with its alpha: blend mode 0, depth tested,
    // not written.
    void DrawTriangles(const CVector* points, int32_t count, const CMatrix& world,
                       const CMatrix& view, const CMatrix& projection, const CVector& colour);

    // --- Shader set (cwindow_programs.cpp) -------------------------------------------------------
    // The vertex program that a slot without one (render type 11 selects slot
    // 11) draws with: the basic two-bone program.
    static constexpr int32_t kFallbackVertexProgram = 74;
    // Queues the vertex declaration with the program of `slot` (command 14)
    // and keeps the slot as the current one.
    void SelectVertexProgram(int32_t slot);
    // Queues pixel program `index` (command 124); -1 selects none.
    void SelectPixelProgram(int32_t index);

    // --- Light, fog and the glow pass (cwindow_light.cpp, cwindow_glow.cpp) ----------------------
    // The scene light that the lit programs read (c20-c23). Each answers 0.
    // Type 0 is a directional light, whose position is its negated direction.
    int SetLightDir(int32_t type, int32_t mode, const CVector& direction, float parameter);
    int SetLightPos(const CVector& position);
    int SetLightAttenuation(float c0, float c1, float c2);
    int SetLightColor(const CVector& colour, const CVector& colour2);
    int EnableLight(int32_t on);
    int SetLightParam(float value);
    // The light's colour as it reaches `point`, for drawing that does not go
    // through the vertex programs; never more than the colour. Answers out.
    CVector* CalcLightAttenuation(CVector* out, const CVector& point) const;
    // The glow pass: the glow sources drawn into sub target 1 are taken down
    // to sub target 2, blurred by five taps into sub target 3 and added to
    // the frame target with `strength` as alpha. Nothing without the three
    // sub targets.
    void DrawBlurGlow(float strength);
    // Set once a glow pass has run: sub target 3 holds its result.
    static int32_t sm_glowRan;

    // --- Data directories and path joins (cwindow_paths.cpp) -------------------------------------
    void SetTexDir(const char* dir);
    void SetModelDir(const char* dir);
    void SetDir3(const char* dir);
    void SetUserDir(const char* dir);
    const char* GetTexPath(const char* name);
    const char* GetModelPath(const char* name);
    const char* GetUserPath(const char* name);
    void SetDataRoot(const char* dir);
    void SetRoot(const char* dir, int32_t n);
    const char* MakeDataPath(const char* name);
    const char* MakeRootPath(const char* name, int32_t n);

    // --- Frame heaps and frame bracket of the game shell (cwindow_shell.cpp) ---------------------
    int BeginFrame();
    // Waits until the render thread has replayed both display lists, then
    // selects the frame's target for the frame begun (start-up's blank
    // frames).
    int SyncAndBeginFrame();
    int EndFrame();
    // Called by EndFrame before and after the present; the game shell's
    // per-frame checks (save data, sound memory, heat haze, debug peaks).
    void SetEndFrameHooks(void (*beforePresent)(void*), void (*afterPresent)(void*), void* context);
    void* AllocFrame(int32_t size);
    void* ReserveMem(int32_t size);
    void FreeReserveMem(void* block);
    uint32_t GetListStat(int32_t row) const;
    int HasDrawSpace(int32_t) const { return -1; }
    // The texture slot of glow target n (0-2); -1 for other numbers.
    int32_t GetTargetTexture(int32_t n) const;
    // The extra logic steps of a frame count down the present's cross-fade.
    void ConsumeExtraSteps(int32_t n);
    // Steps the frame target back, so that the next present shows the
    // current target again.
    void UnflipTarget();

    // --- Render-state layer (cwindow_state.cpp) --------------------------------------------------
    int SetRenderState(uint32_t state, uint32_t value);
    int SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
    int SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
    int SetVertexShaderConst(int32_t first, const float* data, int32_t count);
    int SetPixelShaderConst(int32_t first, const float* data, int32_t count);
    void UnbindTexture0();
    void UnbindTexture1();
    // Immediate: on the device at once (render thread; the game thread goes
    // through the queue's Call while no list is submitted).
    int SetRenderStateNow(uint32_t state, uint32_t value, int32_t updateShadow);
    int SetTextureStageStateNow(uint32_t stage, uint32_t type, uint32_t value);
    int SetSamplerStateNow(uint32_t sampler, uint32_t type, uint32_t value);
    int SetGuState(int32_t kind, int32_t value, int32_t extra);
    int GetFrameSteps() const;
    void StartCrossFade(int32_t frames);
    // True while the present blends the kept picture out over new frames.
    bool IsCrossFading() const { return m_crossFadeLeft > 0; }
    int GetLocalTime(HostLocalTime* time) const;
    // Scratch for vertex arrays handed to a draw: from the data buffer of the
    // open display list, valid until that list is closed.
    void* AllocCmdData(int32_t bytes) { return m_cue.TakeData(bytes); }

    // --- Frame begin, pacing and present (cwindow_frame.cpp, cwindow_capture.cpp) ----------------
    int PumpMessages();
    int Present();
    int SetLoadingCallback(uint8_t mode, CLoadingCallback callback, int32_t savedPicture);
    void ClearLoadingCallback() { m_loadingCallback = nullptr; }
    int PumpMessagesLoading();
    int PresentNoWait();
    void BeginScene();
    void EndScene();
    void BeginFrameTarget();
    // The side of the square off-screen render targets (512, 1024 or
    // 2048; 0 before the device exists).
    int32_t GetOffscreenSize() const { return m_targetSize; }
    int CaptureScreen(uint16_t* pixels, int32_t, int32_t, int32_t, int32_t, int32_t which,
                      int32_t spare);
    void SetDiscSeekLink(const stDiscSeekLink& link) { m_discSeek = link; }

    // The process-wide quit word: set when the quit message arrives.
    static std::atomic<int32_t> sm_quit;

    // --- Fields of the device object -----------------------------------------------------
    // Window and device.
    int32_t m_presentImmediately = 0;
    int32_t m_softwareProcessing = 0;
    int32_t m_quit = 0;
    int32_t m_width = kVirtualWidth;
    int32_t m_height = kVirtualHeight;
    float m_invScaleX = 1.0f;
    float m_invScaleY = 1.0f;
    uint8_t m_drawThreshold[2] = {0, 0};
    int32_t m_fullScreen = 0;
    uint8_t m_keepAspect = 0;
    // Textures keep no CPU copies of their planes: on from the window's
    // creation.
    uint8_t m_noTexCopies = 1;
    int32_t m_bandTop = 0;
    int32_t m_bandBottom = kVirtualHeight;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    int32_t m_targetSize = 0;
    int32_t m_hardwareAttempt = 0;
    int32_t m_vertexProcessing = 0; // 0 hardware, 2 software
    char m_adapterDesc[512] = {};
    HostDeviceConfig m_deviceConfig;
    std::string m_programCacheDir;

    // Device resources.
    float m_renderSize = 0.0f;
    int32_t m_subSize = 0;
    HostSurface m_backBuffer;
    HostSurface m_deviceDepth;
    HostTexture m_frameTexture[3];
    HostSurface m_frameSurface[3];
    HostSurface m_depthSurface;
    HostViewport m_viewport;
    HostLayout m_vertexLayout;
    CVector m_lightPos[3];
    int32_t m_renderTargetNumber = 0;
    // Where a model node's look-at mode aims until its owner names a point.
    CVector m_defaultLookTarget;
    // Model updates: the time of the last tree update, the hook that plug
    // slots 6 and 7 go to instead of their frame controllers (nothing sets
    // it), the skinning switch (bone palettes are built while it is
    // non-zero) and the count of node updates of the recursive form.
    using PlugHook = int (*)(void* node, uint32_t type, uint8_t* data, const CMatrix* parent,
                             const CMatrix* view, const CMatrix* camera2, CMatrix* scratch,
                             float* time);
    float m_modelTime = 0.0f;
    PlugHook m_plugHook = nullptr;
    int32_t m_skinning = 1;
    int32_t m_nodeUpdates = 0;
    // Set to 1 by a model load whose file name does not match the name
    // check values stored in the file.
    int32_t m_modelcheck = 0;
    uintptr_t m_boundTexture[2] = {kBoundNone, kBoundNone};
    static constexpr int32_t kVertexProgramSlots = 81;
    static constexpr int32_t kPixelPrograms = 8;
    HostProgram m_vertexPrograms[kVertexProgramSlots];
    // The slot last selected by SelectVertexProgram.
    int32_t m_vertexSlot = 0;
    HostProgram m_pixelPrograms[kPixelPrograms];
    CLightParam m_light;
    // Glow pass: the texture-manager slots of "testgl1" to "testgl3" and its
    // parameters.
    int32_t m_glowSlot[3] = {-1, -1, -1};
    float m_glowTapOffset = 1.0f;
    float m_glowTapIntensity = 0.255f;
    float m_glowFeedback = 0.0f;
    // The sub target the render thread draws into (0-2), -1 for none.
    int32_t m_subTarget = -1;
    // The size of the caller target last selected.
    int32_t m_callerTargetWidth = 0;
    int32_t m_callerTargetHeight = 0;
    // Depth surfaces of caller targets, remade around a device reset.
    CZBuffer* m_zbuffers = nullptr;
    // Fog values the programs read: c80 the reference point, c81 (start,
    // scale, lower clamp, lowest fog factor).
    int32_t m_fogOn = 0;
    float m_fogParam[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_fogColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    CVector m_fogRef;

    // Model drawing. The camera update writes the look-at point and the eye
    // every frame; m_envVector is the cell test point of the reflection pass;
    // m_listDrawDepth counts flat-form tree draws in progress.
    int32_t m_reflectPass = 0;
    uint8_t m_listDrawDepth = 0;
    CVector m_lookAt;
    CVector m_eye;
    CVector m_envVector;
    CVector m_bulgeCenter;
    float m_bulgeAmount = 0.0f;
    // Mesh-draw switches. Nothing sets m_shaderSet: program row 0 is used.
    int32_t m_plainType2 = 0;
    int32_t m_extraPass = 0;
    int32_t m_envTexOn = 0;
    int32_t m_maskPass = 0;
    int32_t m_wireframe = 0;
    int32_t m_envSkip = 0;
    int32_t m_shaderSet = 0;
    // Texture slots: m_overrideTex 0 is none.
    int32_t m_overrideTex = 0;
    int32_t m_envTex = -1;
    int32_t m_envTex2 = -1;
    int32_t m_envLightTex = -1;
    int32_t m_envLightTex2 = -1;
    // Heights and factors of the reflection, fade, dim, bend and depth-shift
    // programs.
    float m_reflectHeight = 0.0f;
    float m_planeHeight2 = 0.0f;
    float m_fadeHeight = 0.0f;
    float m_dimFactor = 0.0f;
    float m_bendBase = 0.0f;
    float m_depthShift = 0.0f;
    CVector m_focus;
    CVector m_type500Color;
    CVector m_passColor;
    // Two bend points: x, y, an unread lane, strength.
    CVector m_bendPoint[2];
    CVector m_pointLightPos[4];
    float m_pointLightRange[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Five local lights: position, then colour with the strength in w.
    CVector m_localLights[5][2];
    // Mesh-draw statistics, counted up.
    int32_t m_statVertices = 0;
    int32_t m_statDraws = 0;
    int32_t m_statMerges = 0;
    // Entries the projected-texture pass left out as outside the view cone.
    int32_t m_statConeCulled = 0;
    // Visibility cells: m_cellsValid is 1 while the marks apply to the tree
    // being drawn; m_cellVisibleExt, when set, is read in place of
    // m_cellVisible.
    uint8_t m_cellsValid = 0;
    uint8_t m_cellVisible[64] = {};
    uint8_t* m_cellVisibleExt = nullptr;

    // Model collision. The hit callback is called by the path query with
    // (group id, node, 0, mode) and by the shape queries with (code 99995 or
    // 99999, null, shape id, mode); null when none is installed.
    CModelHitCallback m_hitcallback = nullptr;
    int32_t m_hit80000 = 0;   // group-80000 contacts of path mode 1, up to 76
    int32_t m_boneshapes = 0; // 0: bone nodes stay out of the shape point and segment tests
    int32_t m_hitca = 0;      // 1 when the last path step advanced on a "CA" node
    // Query statistics, only counted up here (the field code resets them).
    int32_t m_spcheckcount = 0;
    int32_t m_spcheckbox = 0;
    int32_t m_spcheckplane = 0;
    int32_t m_spcheckpoly = 0;
    int32_t m_cacheckcount = 0;
    int32_t m_cacheckbox = 0;
    int32_t m_cacheckplane = 0;
    int32_t m_cacheckpoly = 0;
    int32_t m_pathchecktri = 0;
    int32_t m_pathcheckplane = 0;

    // Render-state shadows (all ones: not known).
    uint32_t m_rsShadow[256] = {};
    uint32_t m_tssShadow[16][256] = {};
    uint32_t m_sampShadow[16][256] = {};
    float m_vsConstShadow[96][4] = {};
    int32_t m_blendMode = 0;
    int32_t m_alphaRef = 0;
    uint32_t m_submitTime[2] = {0, 0};
    uint32_t m_renderTime[2] = {0, 0};
    uint32_t m_busyTime = 0;

    // Frame pacing and present.
    int32_t m_ticksPerFrame = 1;
    CLoadingCallback m_loadingCallback = nullptr;
    float m_frameRate = 0.0f;
    uint32_t m_halfTick = 0;
    uint32_t m_tick = 0;
    uint32_t m_lastPresent = 0;
    uint32_t m_presentCount = 0; // frames shown by Present; wraps
    float m_speedFactor = 1.0f;
    int32_t m_crossFadeLeft = 0;
    int32_t m_crossFadeLength = 0;
    uint8_t m_savedPictureRequest = 0;
    int32_t m_inScene = 0;
    uint8_t m_targetSwitchRequest = 0;
    uint8_t m_loadingFadeMode = 0;
    uint8_t m_frameTarget = 0;
    uint8_t m_loadingFadeStep = 0;
    int32_t m_nextTick = 0;
    int32_t m_fpsCount = 0;
    int32_t m_fpsStart = 0;
    uint8_t m_frameOpen = 0;
    uint8_t m_frameBegun = 0;
    uint32_t m_lastRenderTimes[3] = {0, 0, 0};

    // Data directories.
    char m_texDir[256] = {};
    char m_modelDir[256] = {};
    char m_dir3[256] = {};
    char m_userDir[256] = {};
    char m_pathRing[16][256] = {};
    int32_t m_pathIndex = 0;

    // The game shell's data paths and frame heaps.
    char m_root[2][64] = {};
    char m_dataPathRing[8][64] = {};
    int32_t m_dataPathIndex = 0;
    char m_dataRoot[64] = {};
    // The medium the game runs from: 0 loose files on the host (set at
    // device creation), so second-level disc-cache reads are skipped.
    int32_t m_bootMedium = 0;
    CSema m_mainSema;
    CLinearBuf m_frameHeap;
    CMallocV m_reserveHeap;
    uint32_t m_frameStamp = 0;
    uint32_t m_frameTimes[16] = {};
    int32_t m_frameTimeIndex = 0;
    uint32_t m_frameAvg = 0;

private:
    void ComputeGeometry(int32_t width, int32_t height, uint8_t fullScreen, uint8_t keepAspect);
    // Full screen, the picture is drawn at the size of the display the host
    // window covers (narrowed to 16:9 on a wider display when the aspect is
    // kept, the host centring it), so it is scaled to the display once;
    // windowed, or when the host tells no size, `width` x `height` stay.
    void FitPictureToDisplay(int32_t* width, int32_t* height) const;
    [[nodiscard]] int CreateHostDevice();
    [[nodiscard]] bool CreateWith(int32_t adapter, HostDeviceType type,
                                  HostVertexProcessing processing);
    // Pumps waiting messages; false when the quit message came.
    bool Pump();
    // Checks the device and recovers it from a loss: 1 usable, -1 its reset
    // failed (tried again at the next frame), 0 the quit message came while
    // it was lost.
    int CheckDevice();
    // Pumps messages, waits while the application is inactive and recovers a
    // lost device; 0 when the program is quitting or the device is gone.
    int PumpUntilActive();
    bool RecoverDevice();
    void WaitTicks();
    void MeasureFrame();
    void CloseRenderTimes();
    void ToggleSeekWithTab();
    void CloseListTimes(int32_t list);
    // Direct device settings of the frame code: the shadow entry is marked
    // unknown, so the next recorded setting of it reaches the device again.
    void DirectRenderState(uint32_t state, uint32_t value);
    void DirectStageState(uint32_t stage, uint32_t type, uint32_t value);
    void DirectSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
    void InvalidateShadows();
    void DrawScreenQuad(HostTexture texture, float top, float bottom, float z, uint32_t diffuse,
                        uint32_t specular, float u0, float v0, float u1, float v1);
    void SetQuadStates();
    const char* JoinPath(const char* dir, const char* name);

    std::unique_ptr<HostDevice> m_device;
    std::unique_ptr<HostWindow> m_pendingHostWindow;
    CTexMgrLink* m_texMgr = nullptr;
    CDrawCue m_cue;
    CFrameClock* m_clock = HostFrameClock();
    stDiscSeekLink m_discSeek;
    bool m_tabHeld = false;
    bool m_tabSaved = false;
    bool m_deviceReady = false;
    bool m_resourcesLive = false;
    bool m_resetFailureShown = false;
    void (*m_beforePresent)(void*) = nullptr;
    void (*m_afterPresent)(void*) = nullptr;
    void* m_endFrameContext = nullptr;
    alignas(16) uint8_t m_frameHeapMemory[kFrameHeapBytes] = {};

    static CWindow* sm_device;
};
