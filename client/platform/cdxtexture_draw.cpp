/*
 * Turns arrays of 2D or model-space vertices into draw commands on the window's render queue. Both
 * 2D entry points size the job with ArrayShape, check it with FitsQueue, record the fixed-function
 * states, convert the vertices with Convert and push one draw command; DrawPolygons instead builds
 * CVertex data and loads matrices, light, fog and material as shader constants. States and
 * constants are recorded before the draw command that relies on them, so that order must be kept.
 * Conversion writes to temporary memory that is reused or freed after the push, so the queue must
 * have taken its own copy by then.
 */
#include <cstddef>
#include <vector>

#include "platform/cdxtexture.h"
#include "platform/cvertex.h"
#include "platform/cwindow.h"
#include "platform/polygon_draw.h"
#include "platform/shader_constants.h"
#include "platform/shader_select.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/vertex2d.h"

namespace {

// The vertices of one draw call, converted before the display list copies
// them: one buffer per thread, grown to the largest call, so drawing does
// not allocate per quad.
template <class Vertex> Vertex* ScratchVertices(size_t count)
{
    // Each Vertex type has a buffer of its own. The pointer holds until a later call of the same
    // type on this thread, which hands out the same memory or moves it, so the contents must be
    // queued before the next draw.
    thread_local std::vector<Vertex> buffer;
    if (buffer.size() < count) {
        buffer.resize(count);
    }
    return buffer.data();
}

// The pre-transformed vertex of the 2D draws: window pixels, depth 0 (near)
// to 1, two colours and one texture co-ordinate pair.
struct stVertex2D {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u, v;
};
// Four position floats, two 4-byte colours and two co-ordinate floats give 16 + 8 + 8 bytes. The
// size is also passed as the stride of the draw command.
static_assert(sizeof(stVertex2D) == 32);

constexpr uint32_t kFormat2D =
    HostFvf::XyzRhw | HostFvf::Diffuse | HostFvf::Specular | (1u << HostFvf::TexCountShift);
static_assert(kFormat2D == 0x1C4);

// What a 2D array of `count` primitives of `kind` reads and draws.
struct stArrayShape {
    uint32_t type;
    int64_t verticesRead;
    int64_t verticesDrawn;
    int32_t primitives;
};

// Vertices read and drawn differ only for kind 2: ten sprites read 20 corners but draw 60 vertices
// as 20 triangles. The vertex sums are in 64 bits so that a huge count reaches FitsQueue
// unwrapped. An unknown kind answers false and leaves the shape unset, so it must not be used
// then.
bool ArrayShape(int32_t kind, int32_t count, stArrayShape* shape)
{
    const int64_t n = count;
    switch (kind) {
    case 0:
        *shape = {HostPrim::TriangleList, 3 * n, 3 * n, count};
        return true;
    case 1:
        *shape = {HostPrim::TriangleStrip, n + 2, n + 2, count};
        return true;
    case 2: // corner pairs, each two triangles
        *shape = {HostPrim::TriangleList, 2 * n, 6 * n, 2 * count};
        return true;
    case 3:
        *shape = {HostPrim::TriangleFan, n + 2, n + 2, count};
        return true;
    case 4:
        *shape = {HostPrim::LineList, 2 * n, 2 * n, count};
        return true;
    case 5:
        *shape = {HostPrim::LineStrip, n + 1, n + 1, count};
        return true;
    default:
        return false;
    }
}

// Whether `vertices` of `stride` bytes fit one copy into a display list.
bool FitsQueue(int64_t vertices, int64_t stride)
{
    return vertices * stride <= CDrawCue::kDataBytes;
}

// The states of the pre-transformed draws: vertex colours, no program,
// stage 0 texture x diffuse (or the diffuse colour alone), the rest off.
void Set2DStates(CWindow& window, bool textured)
{
    window.SetRenderState(HostRs::ColorVertex, 1);
    window.Cue().Push(15, kFormat2D);
    window.SetRenderState(HostRs::DiffuseMaterialSource, HostMaterialSource::Color1);
    if (textured) {
        SetStageOps(window, 0, HostTop::Modulate, HostTa::Texture, HostTa::Diffuse);
    } else {
        // SelectArg2 passes on the second argument, the diffuse colour, so the texture argument
        // has no effect here.
        SetStageOps(window, 0, HostTop::SelectArg2, HostTa::Texture, HostTa::Diffuse);
        window.UnbindTexture0();
    }
    window.UnbindTexture1();
    for (uint32_t stage = 1; stage < 4; ++stage) {
        DisableStage(window, stage);
    }
}

uint32_t Argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
           static_cast<uint32_t>(g) << 8 | b;
}

// A screen-space vertex in window pixels; depth 0xFFFF is nearest (0.0).
template <class V> stVertex2D ToDevice(const CWindow& window, const V& vertex, float u, float v)
{
    stVertex2D out;
    // The scale members are virtual units per pixel, hence the division: at 0.375, x = 480 lands
    // on pixel 1280.
    out.x = static_cast<float>(vertex.x) / window.m_invScaleX;
    out.y = static_cast<float>(vertex.y) / window.m_invScaleY;
    out.z = 1.0f - static_cast<float>(vertex.z) / 65535.0f;
    // The position is already on screen, so rhw is 1 and no perspective division applies.
    out.rhw = 1.0f;
    out.diffuse = Argb(vertex.a, vertex.r, vertex.g, vertex.b);
    out.specular = 0;
    out.u = u;
    out.v = v;
    return out;
}

// Converts the vertices a shape reads; sprites become two triangles of the
// pair's corners, in the colour and depth of its second vertex.
template <class V, class UV>
void Convert(const CWindow& window, const V* vertices, int32_t kind, const stArrayShape& shape,
             UV uvOf, stVertex2D* out)
{
    if (kind != 2) {
        for (int64_t i = 0; i < shape.verticesRead; ++i) {
            // The co-ordinates start at 0, which is why the untextured draw can pass a uvOf that
            // does nothing.
            float u = 0.0f;
            float v = 0.0f;
            uvOf(vertices[i], &u, &v);
            out[i] = ToDevice(window, vertices[i], u, v);
        }
        return;
    }
    for (int64_t pair = 0; pair < shape.verticesRead / 2; ++pair) {
        const V& first = vertices[pair * 2];
        const V& second = vertices[pair * 2 + 1];
        float u1 = 0.0f;
        float v1 = 0.0f;
        float u2 = 0.0f;
        float v2 = 0.0f;
        uvOf(first, &u1, &v1);
        uvOf(second, &u2, &v2);
        stVertex2D corner = ToDevice(window, second, u2, v2);
        const float x1 = static_cast<float>(first.x) / window.m_invScaleX;
        const float y1 = static_cast<float>(first.y) / window.m_invScaleY;
        const float x2 = corner.x;
        const float y2 = corner.y;
        // For corners (10, 20) and (50, 60) the triangles are (10, 20), (50, 20), (10, 60) and
        // (50, 60), (10, 60), (50, 20). They share a diagonal and wind the same way.
        const float corners[6][4] = {{x1, y1, u1, v1}, {x2, y1, u2, v1}, {x1, y2, u1, v2},
                                     {x2, y2, u2, v2}, {x1, y2, u1, v2}, {x2, y1, u2, v1}};
        stVertex2D* six = out + pair * 6;
        for (int i = 0; i < 6; ++i) {
            six[i] = corner;
            six[i].x = corners[i][0];
            six[i].y = corners[i][1];
            six[i].u = corners[i][2];
            six[i].v = corners[i][3];
        }
    }
}

} // namespace

int CDxTexture::DrawArray(const stVertexUVCS* vertices, int32_t count, int32_t, int32_t kind,
                          uint8_t normalise)
{
    if (count < 1) {
        return 0;
    }
    CWindow* window = CWindow::Device();
    stArrayShape shape;
    // A missing device or vertex array and an unknown kind count as done: the caller gets 1
    // although nothing is recorded.
    if (window == nullptr || vertices == nullptr || !ArrayShape(kind, count, &shape)) {
        return 1;
    }
    // The size test comes before Bind and the states, so a refused call leaves the queue as it
    // was. It uses the count after sprites have grown to six vertices, since those are what the
    // queue copies.
    if (!FitsQueue(shape.verticesDrawn, sizeof(stVertex2D))) {
        DebugPrint("CDxTexture::DrawArray: %d primitives do not fit a display list\n", count);
        return 0;
    }
    Bind();
    Set2DStates(*window, true);

    stVertex2D* block = ScratchVertices<stVertex2D>(static_cast<size_t>(shape.verticesDrawn));
    // Without a positive size the co-ordinates pass unchanged, which avoids a division by zero.
    // With normalise set, u = 64 on a texture 256 texels wide becomes 0.25.
    const bool divide = normalise != 0 && m_width > 0 && m_height > 0;
    Convert(
        *window, vertices, kind, shape,
        [&](const stVertexUVCS& vertex, float* u, float* v) {
            *u = divide ? vertex.u / m_width : vertex.u;
            *v = divide ? vertex.v / m_height : vertex.v;
        },
        block);
    window->Cue().Push(13, shape.type, CueWord(shape.primitives), CueWord(block),
                       CueWord(int32_t{sizeof(stVertex2D)}));
    return 1;
}

int CDxTexture::DrawArrayTemp(const stVertexCS* vertices, int32_t count, int32_t, int32_t kind)
{
    if (count < 1) {
        return 0;
    }
    CWindow* window = CWindow::Device();
    stArrayShape shape;
    if (window == nullptr || vertices == nullptr || !ArrayShape(kind, count, &shape)) {
        return 1;
    }
    if (!FitsQueue(shape.verticesDrawn, sizeof(stVertex2D))) {
        DebugPrint("CDxTexture::DrawArrayTemp: %d primitives do not fit a display list\n", count);
        return 0;
    }
    Set2DStates(*window, false);

    // FitsQueue has already held this product to CDrawCue::kDataBytes, which is what allows the
    // 32-bit arithmetic.
    const int32_t bytes =
        static_cast<int32_t>(shape.verticesDrawn) * static_cast<int32_t>(sizeof(stVertex2D));
    auto* block = static_cast<stVertex2D*>(CPU::NewBack(bytes, "TMPVTEX"));
    if (block == nullptr) {
        DebugPrint("CDxTexture::DrawArrayTemp: no memory for %d vertices\n",
                   static_cast<int32_t>(shape.verticesDrawn));
        return 0;
    }
    Convert(
        *window, vertices, kind, shape, [](const stVertexCS&, float*, float*) {}, block);
    window->Cue().Push(13, shape.type, CueWord(shape.primitives), CueWord(block),
                       CueWord(int32_t{sizeof(stVertex2D)}));
    // The block can go right after the push only because the queue copies the vertices while
    // recording; a queue that kept the pointer would read freed memory.
    CPU::Del(block);
    return 1;
}

int CDxTexture::DrawPolygons(const CMatrix& world, const CMatrix& view, const CMatrix& projection,
                             const stVertexUVCP* vertices, int32_t count, int32_t kind,
                             const CVector* colour, const CVector* color2, const CVector* uvOffset,
                             int32_t fog)
{
    CWindow* window = CWindow::Device();
    // An empty call answers 1 here, unlike the 2D draws, which answer 0.
    if (window == nullptr || vertices == nullptr || count < 1) {
        return 1;
    }
    uint32_t type;
    int32_t primitives;
    // The count is in vertices here, so the primitives are derived from it: 7 vertices make 2
    // triangles of a list with one vertex left over, or 5 triangles of a strip. Sprites (kind 2)
    // have no case and end in the default.
    switch (kind) {
    case 0:
        type = HostPrim::TriangleList;
        primitives = count / 3;
        break;
    case 1:
        type = HostPrim::TriangleStrip;
        primitives = count - 2;
        break;
    case 3:
        type = HostPrim::TriangleFan;
        primitives = count - 2;
        break;
    case 4:
        type = HostPrim::LineList;
        primitives = count / 2;
        break;
    case 5:
        type = HostPrim::LineStrip;
        primitives = count - 1;
        break;
    default:
        return 1;
    }
    // A strip or fan of 2 vertices gives 0 primitives and one of a single vertex gives -1; neither
    // may reach the queue.
    if (primitives < 1) {
        return 1;
    }
    if (!FitsQueue(count, sizeof(CVertex))) {
        DebugPrint("CDxTexture::DrawPolygons: %d vertices do not fit a display list\n", count);
        return 1;
    }
    CVertex* block = ScratchVertices<CVertex>(static_cast<size_t>(count));
    const float du = uvOffset != nullptr ? uvOffset->x : 0.0f;
    const float dv = uvOffset != nullptr ? uvOffset->y : 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const stVertexUVCP& from = vertices[i];
        CVertex& to = block[i];
        to.m_pos.Set4(from.x, from.y, from.z, 1.0f);
        // The source vertices carry no normal or skinning data, so those fields get fixed values:
        // a zero normal and the whole weight on the first entry.
        to.m_normal.Set4(0.0f, 0.0f, 0.0f, 1.0f);
        to.m_color.Set4(from.r / 255.0f, from.g / 255.0f, from.b / 255.0f, from.a / 255.0f);
        // The offset is baked into the vertices, so moving a texture across a polygon needs no
        // shader constant.
        to.m_uv.Set4(from.u + du, from.v + dv, 0.0f, 0.0f);
        if (color2 != nullptr) {
            to.m_color2.Set4(color2->x, color2->y, color2->z, 0.0f);
        } else {
            to.m_color2.Clear();
        }
        to.m_bone.Clear();
        to.m_weight.Set4(1.0f, 0.0f, 0.0f, 0.0f);
    }

    // The clip matrix must be settled before viewProjection is formed, as both program paths below
    // load matrices built from it.
    CMatrix clip = projection;
    if (projection.m[2][2] != 0.0f && projection.m[2][2] != 1.0f) {
        clip = NearPlaneOne(projection);
    }
    const CMatrix viewProjection = view.Multiply(clip);

    Bind();
    window->UnbindTexture1();
    SetStageOps(*window, 0, HostTop::Modulate, HostTa::Texture, HostTa::Diffuse);
    DisableStage(*window, 1);

    const CLightParam& light = window->m_light;
    if (light.m_on != 0) {
        LoadLightBlock(*window, world);
    }
    const CVector white(1.0f, 1.0f, 1.0f, 1.0f);
    const CVector& material = colour != nullptr ? *colour : white;
    LoadConstant(*window, 4, 0.0f, 0.1f, 0.5f, 0.8f);
    int32_t program;
    // Constants 0 and 8 split the same total transform in two ways. Without fog, 0 holds world x
    // view x projection and 8 the identity; with fog, 8 holds the world matrix and 0 only view x
    // projection, which keeps the world-space step separate. A program must be paired with the
    // layout loaded for it.
    if (fog == 0) {
        LoadTransposed(*window, 8, MakeIdentityMatrix());
        LoadTransposed(*window, 0, world.Multiply(viewProjection));
        window->SetVertexShaderConst(95, &material.x, 1);
        program = light.m_on == 0 ? 5 : LitVertexProgram(66, 0, light.m_type);
    } else {
        if (window->m_fogOn != 0) {
            window->SetGuState(15, 1, static_cast<int32_t>(FogColourArgb(window->m_fogColor)));
        }
        LoadTransposed(*window, 8, world);
        LoadTransposed(*window, 0, viewProjection);
        LoadFog(*window);
        window->SetVertexShaderConst(95, &material.x, 1);
        LoadConstant(*window, 94, 0.001f, material.y, material.z, material.w);
        program = light.m_on == 0 ? 26 : LitVertexProgram(66, 1, light.m_type);
    }
    SetStageOps(*window, 0, HostTop::Modulate, HostTa::Texture, HostTa::Diffuse);

    window->SelectVertexProgram(program);
    window->SetRenderState(HostRs::ColorVertex, 1);
    window->SetRenderState(HostRs::DiffuseMaterialSource, HostMaterialSource::Color1);
    window->Cue().Push(13, type, CueWord(primitives), CueWord(block),
                       CueWord(int32_t{sizeof(CVertex)}));
    // Resets the state of the fog path, whether or not m_fogOn had it set above, so that it does
    // not carry over into the next draw.
    if (fog != 0) {
        window->SetGuState(15, 0, 0);
    }
    return 1;
}
