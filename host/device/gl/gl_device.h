#pragma once

#include <epoxy/gl.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/device/byte_ranges.h"
#include "host/device/device_core.h"
#include "host/device/gl/gl_program_cache.h"
#include "host/device/gl/gl_state_cache.h"

struct GlFormat;

// What a vertex program wrote for one vertex: position (clip space, as the
// program wrote it), colours (clamped as a draw clamps them), texture
// co-ordinates and the fog factor.
struct HostVertexOutput {
    float position[4];
    float diffuse[4];
    float specular[4];
    float tex0[4];
    float tex1[4];
    float fog;
};

// The device on OpenGL 3.3 core through SDL2 and libepoxy. The context is
// made on the thread that calls Create and lives there.
//
// How the device model maps onto OpenGL:
// - System-memory textures and buffers are plain memory on the host; video
//   textures and buffers are OpenGL objects. Draws from the caller's memory
//   stream their bytes into buffers of the device's own; a system-memory
//   buffer gets a copy in OpenGL that a draw fills with the bytes it reads,
//   once for each change of the buffer.
// - Every state reaches OpenGL through a cache of what the context holds
//   (GlStateCache), so a draw sends only what changed.
// - Consecutive triangle-list draws of pre-transformed vertices from the
//   caller's memory, with nothing changed between them, go to OpenGL as one
//   draw: the same triangles in the same order, so the same pixels. The
//   waiting draw goes out before anything that changes a state, a target or
//   an object, and before every other draw, clear, read-back and present.
// - The back buffer is an off-screen colour texture; Present draws it into
//   the window, turned over, with a program of the device's own, and swaps.
// - Targets keep their top row at OpenGL row 0, so pictures, render targets
//   and read-backs share one row order.
// - The fixed-function states are applied by the device's own programs:
//   pre-transformed vertices, two texture stages, specular add, fog and the
//   alpha test.
// - A simulated loss ends in a Reset that makes a new context.
// - Objects keep their OpenGL name in `native`; system-memory ones have none.
class GlDevice final : public DeviceCore {
public:
    GlDevice();
    ~GlDevice() override;

    const char* BackendName() const override { return "gl"; }
    std::vector<HostAdapterInfo> Adapters() override;
    HostFormat DesktopFormat() override;

    void SetRenderState(uint32_t state, uint32_t value) override;
    void SetStageState(uint32_t stage, uint32_t state, uint32_t value) override;
    void SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) override;
    void SetTransform(uint32_t which, const float* matrix16) override;
    void SetSoftwareVertexProcessing(bool) override {}
    void PreparePrograms(const char* const* vertexSources, int vertexCount,
                         const char* const* pixelSources, int pixelCount) override;

    void SetTexture(uint32_t stage, HostTexture texture) override;
    void SetLayout(HostLayout layout) override;
    void SetVertexProgram(HostProgram program) override;
    void SetPretransformedFormat(uint32_t fvf) override;
    void SetPixelProgram(HostProgram program) override;
    void SetStream(HostBuffer vertices, int offset, int stride) override;
    void SetIndices(HostBuffer indices) override;

    void Clear(uint32_t flags, uint32_t argb, float z) override;
    void DrawIndexed(uint32_t type, int baseVertex, int minIndex, int vertexCount, int startIndex,
                     int primitives) override;
    void DrawUser(uint32_t type, int primitives, const void* vertices, int stride) override;
    void DrawUserIndexed(uint32_t type, int minIndex, int vertexCount, int primitives,
                         const uint16_t* indices, const void* vertices, int stride) override;
    bool Present() override;

    // Test support: runs `program` over `count` vertices of `stride` bytes
    // laid out by `layout`, with the current vertex constants, through
    // transform feedback, and answers what it wrote for each vertex. Nothing
    // is drawn. False when the program or layout is unknown or the capture
    // fails.
    [[nodiscard]] bool CaptureVertexOutputs(HostProgram program, HostLayout layout,
                                            const void* vertices, int count, int stride,
                                            HostVertexOutput* outputs);
    // Test support: draws the back buffer into the window as Present does,
    // without the swap, so that the window's pixels can be read. False when
    // the device is lost or has no back buffer.
    bool DrawWindow();
    // Test support: what the program cache did since the context was made.
    const GlProgramCache& ProgramCache() const { return m_programCache; }
    // Test support: PreparePrograms compiles in the background when its
    // first text took at least this long (0: always, where helper contexts
    // can be made).
    void SetSlowCompile(uint64_t microseconds) { m_slowCompileMicroseconds = microseconds; }

private:
    // Driver work.
    bool DriverCreate(const HostDeviceConfig& config) override;
    bool DriverReset(const HostDeviceConfig& config) override;
    void DriverDestroy() override;
    bool DriverAccepts(const HostDeviceConfig& config) const override;
    bool DriverMakeTexture(Object& texture) override;
    bool DriverMakeSurface(Object& surface) override;
    bool DriverMakeBuffer(Object& buffer) override;
    bool DriverMakeProgram(Object& program, const char* source) override;
    void DriverRelease(uint32_t id, Object& object) override;
    void DriverDetachSurface(uint32_t surface) override;
    void DriverUnlockBuffer(Object& buffer) override;
    bool DriverUpdateTexture(const Object& from, Object& to) override;
    bool DriverReadRenderTarget(const Object& from, Object& to) override;
    void ViewportChanged() override;
    void DepthSurfaceChanged() override { FlushDraws(); }
    void VertexConstantsChanged(int first, int count) override;
    void PixelConstantsChanged(int, int) override { ++m_pixelConstantsVersion; }

    struct LinkedProgram {
        GLuint program = 0;
        GLint viewport = -1;
        GLint pixelFix = -1;
        GLint vertexConstants = -1;
        GLint pixelConstants = -1;
        GLint fogEnable = -1;
        GLint fogColor = -1;
        GLint alphaTest = -1;
        GLint alphaFunc = -1;
        GLint alphaRef = -1;
        GLint stage0 = -1;
        GLint stage0b = -1;
        GLint stage1 = -1;
        GLint stage1b = -1;
        GLint tFactor = -1;
        GLint specular = -1;
        // Locations of c[i], asked for when first needed (-2: not yet).
        std::vector<GLint> constantLocations;
        uint64_t vertexConstantsSeen = 0;
        uint64_t pixelConstantsSeen = ~0ull;
        uint64_t statesSeen = ~0ull;
        uint64_t viewportSeen = ~0ull;
        // The values last sent to each uniform.
        GlKnown<float, 4> sentViewport;
        GlKnown<float, 2> sentPixelFix;
        GlKnown<GLint, 1> sentFogEnable;
        GlKnown<float, 3> sentFogColor;
        GlKnown<GLint, 1> sentAlphaTest;
        GlKnown<GLint, 1> sentAlphaFunc;
        GlKnown<float, 1> sentAlphaRef;
        GlKnown<GLint, 4> sentStage0;
        GlKnown<GLint, 4> sentStage0b;
        GlKnown<GLint, 4> sentStage1;
        GlKnown<GLint, 4> sentStage1b;
        GlKnown<float, 4> sentTFactor;
        GlKnown<GLint, 1> sentSpecular;
    };

    // A shader compiled ahead for the creation of the same text, on the
    // render thread or in the background on a helper context.
    struct PreparedShader {
        enum State : uint8_t { Waiting, Compiling, Compiled };
        GLuint shader = 0;
        std::string text;
        std::atomic<uint8_t> state{Waiting};
        // Compiled in the background: a creation does not wait for it and
        // its first use checks it.
        bool background = false;
    };
    using PreparedPointer = std::shared_ptr<PreparedShader>;
    // Helper threads compiling prepared shaders in the background, each on
    // a context of its own (current on a hidden window) that shares the
    // device's objects. They take the shaders in turn; they begin after the
    // present that follows the preparation.
    struct CompileBatch {
        struct Helper {
            void* window = nullptr;
            void* context = nullptr;
        };
        std::vector<PreparedPointer> jobs;
        std::atomic<size_t> next{0};
        bool begun = false;
        std::atomic<bool> stop{false};
        std::atomic<size_t> running{0};
        std::mutex mutex;
        std::condition_variable compiled;
        std::vector<Helper> helpers;
        std::vector<std::thread> threads;
    };
    void CompileAhead(const std::vector<PreparedPointer>& jobs);
    void BeginBatch();
    // Ends the background compile: with `stop`, shaders no helper has begun
    // are left uncompiled; otherwise begun helpers finish them all. What no
    // helper compiled is compiled at its first use.
    void EndBatch(bool stop);
    // Ends the background compile once its helpers are done.
    void CollectBatch();
    // Compiles `job` here unless a helper has begun it; answers when its
    // compile is over.
    void Settle(PreparedShader& job);
    // The prepared shader of `text` (checked now, or at its first use when
    // it is compiled in the background), or `text` compiled now.
    GLuint TakePrepared(GLenum stage, const std::string& text, const char* what);
    // The shader of program `id` once its compile is known to have worked;
    // a program whose shader did not compile keeps no shader and answers 0.
    GLuint CheckedShader(uint32_t id, Kind kind);
    // Waits for the compile of a taken shader that is about to be deleted.
    void ForgetUnchecked(GLuint shader);
    void DropPrepared();

    // Context and the device's own objects.
    bool MakeContext(const HostDeviceConfig& config);
    void DropContext();
    bool MakeInternals();
    void DropInternals();

    // The program and sampler the present draws with.
    bool MakePresentProgram();
    // Gives `texture` a new OpenGL texture of its size in `gl`'s format.
    bool MakeTextureStorage(const GlFormat& gl, Object& texture);
    void ForgetFramebuffersOf(uint32_t id);
    void ApplySampler(uint32_t sampler);
    // The texture holding a colour surface's pixels; 0 for a depth surface.
    GLuint ColorTexture(const Object& surface);

    // Drawing.
    // Fills the viewport's rectangle of the targets `mask` names directly
    // where that writes what the clear would; false when it cannot.
    bool ClearInsideTargets(GLbitfield mask, uint32_t argb, float z, const HostViewport& viewport);
    // Draws the triangles that wait to go as one draw.
    void FlushDraws();
    bool BindDrawTarget();
    void ApplyPipeline();
    LinkedProgram* CurrentProgram();
    // Whether the texture stages are set up as the modulate program draws
    // them: stage 0 texture x diffuse in colour and alpha, with a texture
    // bound, and stage 1 off.
    bool StagesModulateTexture() const;
    // The program of the current vertex and pixel programs, from the program
    // cache or linked (and then kept there); 0 when it cannot be made.
    GLuint LinkCurrent(GLuint vertexShader, GLuint pixelShader);
    void ApplyUniforms(LinkedProgram& linked);
    void ApplyVertexConstants(LinkedProgram& linked);
    void ApplyStageUniforms(LinkedProgram& linked);
    // Points the inputs of the current layout or pre-transformed format at
    // `buffer` from `offset`; inputs it does not feed are switched off.
    bool SetupInputs(GLuint buffer, GLintptr offset, int stride);
    // Appends bytes to one of the device's stream buffers at a multiple of
    // `align` and answers where they start; a full buffer is orphaned and
    // filled again from its start, so a draw never waits for the draws
    // before it.
    GLintptr UploadStream(GLuint buffer, GLenum target, size_t* used, const void* data,
                          size_t size, size_t align);
    // The OpenGL copy of system-memory buffer `id`, holding at least bytes
    // [begin, end) of its current contents.
    GLuint SystemCopy(uint32_t id, const Object& buffer, GLenum target, size_t begin, size_t end);

    void* m_context = nullptr;
    void* m_window = nullptr;

    // What draws read.
    std::array<uint32_t, 4> m_textures{};
    uint32_t m_layout = 0;
    uint32_t m_vertexProgram = 0;
    uint32_t m_fvf = 0;
    uint32_t m_pixelProgram = 0;
    uint32_t m_stream = 0;
    int m_streamOffset = 0;
    int m_streamStride = 0;
    uint32_t m_indices = 0;

    // Triangle-list vertices drawn with the states, inputs and target OpenGL
    // holds now, not yet sent; a draw that can join them has `stride`.
    struct WaitingDraws {
        std::vector<uint8_t> vertices;
        int stride = 0;
    };
    WaitingDraws m_waiting;
    // Past this many waiting bytes the draw goes out before more join it.
    static constexpr size_t kWaitingBytes = 512 * 1024;

    uint64_t m_vertexConstantsVersion = 0;
    uint64_t m_pixelConstantsVersion = 0;
    uint64_t m_statesVersion = 0;
    uint64_t m_viewportVersion = 0;

    // Which registers each change of the vertex constants touched: the
    // version of their last change.
    std::array<uint64_t, ProgramInterface::kVertexConstants> m_constantVersions{};

    // The device's own OpenGL objects (remade with every context).
    GlStateCache m_gl;
    GLuint m_vao = 0;
    GLuint m_streamVertices = 0;
    GLuint m_streamIndices = 0;
    static constexpr size_t kStreamBytes = 4 * 1024 * 1024;
    size_t m_streamVerticesUsed = kStreamBytes;
    size_t m_streamIndicesUsed = kStreamBytes;
    std::array<GLuint, 4> m_samplers{};
    GLuint m_pretransformedShader = 0;
    GLuint m_fixedPixelShader = 0;
    // The fixed-function program for stage 0 = texture x diffuse, stage 1
    // off; its linked programs are kept under kModulateProgramKey.
    GLuint m_modulatePixelShader = 0;
    static constexpr uint32_t kModulateProgramKey = 0xFFFFFFFFu;
    GLuint m_presentProgram = 0;
    GLint m_presentPicture = -1;
    GLuint m_presentSampler = 0;
    // What the present last sent: the picture's rectangle in the window and
    // the filter.
    GlKnown<float, 4> m_presentRect;
    GlKnown<GLint, 1> m_presentFilter;
    std::map<std::pair<uint32_t, uint32_t>, GLuint> m_framebuffers;
    // The framebuffer of the last target and depth surface drawn to.
    std::pair<uint32_t, uint32_t> m_drawKey{0, 0};
    GLuint m_drawFramebuffer = 0;
    struct BufferCopy {
        GLuint name = 0;
        uint64_t generation = 0;
        ByteRanges held;
    };
    std::unordered_map<uint32_t, BufferCopy> m_bufferCopies;
    std::map<std::pair<uint32_t, uint32_t>, LinkedProgram> m_programs;
    // Shaders PreparePrograms compiled or is compiling, by stage and complete
    // text, until a creation takes them or the context goes.
    std::map<std::pair<GLenum, std::string>, PreparedPointer> m_prepared;
    // Shaders a creation took before their compile was over, by name, until
    // their first use or release checks them.
    std::unordered_map<GLuint, PreparedPointer> m_unchecked;
    std::unique_ptr<CompileBatch> m_batch;
    // The complete text of each shader, by name, for the program cache.
    std::unordered_map<GLuint, std::string> m_shaderTexts;
    GlProgramCache m_programCache;
    // Whether the driver fills parts of textures (glClearTexSubImage).
    bool m_clearTexture = false;
    // A first text compiled faster than this comes from a driver that keeps
    // compiled shaders: the rest are compiled at once too.
    uint64_t m_slowCompileMicroseconds = 1000;
};
