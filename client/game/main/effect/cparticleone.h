#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"
#include "system/vertex2d.h"

struct EffPartWork;

// What every shape builder of a part is given: the texture, the part (for
// its world matrix; null draws with the identity), the UV rectangle, the
// part colour and second colour (ARGB words) and the effective render
// flags.
struct EffShape {
    int32_t tex;
    const EffPartWork* part;
    float u0;
    float v0;
    float u1;
    float v1;
    uint32_t colour;
    uint32_t colour2;
    uint32_t flags;
};

// The path of one beam band: start P, end Q, the two rail offsets (effect
// order), arc height, roll (degrees), jitter amplitude and clock, the seed
// that picks the jitter table and the jitter switch.
struct EffBeamPath {
    CVector start;
    CVector end;
    CVector railA;
    CVector railB;
    float arc;
    float roll;
    float jitter;
    uint32_t clock;
    uint8_t seed;
    uint8_t jitterOn;
};

// Where the part draw sends what it built and its state changes: the
// texture manager, the 2D quad and the window of the global object. Tests
// put a recorder in its place.
class EffDrawSink {
public:
    virtual ~EffDrawSink() = default;
    // Polygons in the part's space with the camera's view and projection.
    virtual void Polygons(int32_t tex, const CMatrix& world, const stVertexUVCP* vertices,
                          int32_t count, int32_t kind, const CVector* modulate,
                          const CVector* second) = 0;
    // Sprite pairs (top-left, bottom-right) in texels.
    virtual void Sprites(int32_t tex, const stVertexUVCS* vertices, int32_t count) = 0;
    virtual void Quad2D(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0, float u1,
                        float v1, float angle, uint32_t colour, uint32_t colour2) = 0;
    // The render states of `flags` changed from `previous`, and wrapped
    // texture addressing.
    virtual void RenderState(uint32_t flags, uint32_t previous) = 0;
};

// Drawing of one running effect part: the budget, texture and colour, the
// screen lock and the shape builders of every polyType.
class CParticleOne {
public:
    // Strip kinds of the polygon draw.
    static constexpr int32_t kTriangleList = 0;
    static constexpr int32_t kTriangleStrip = 1;
    static constexpr int32_t kTriangleFan = 3;
    static constexpr uint32_t kPartBudget = 200;

    static void Draw(EffPartWork* part);

    // --- Quads and screen rectangles (cparticleone_quads.cpp) ----------------------------------
    // Corners a and b are effect-order points.
    static void DrawQuad(const EffShape& s, const float* a, const float* b);
    static void DrawColumnQuad(const EffShape& s, const float* a, const float* b, uint8_t column);
    static void DrawGridQuad(const EffShape& s, const float* a, const float* b, uint8_t grid);
    // polyType 2: apex UV (middle of u0..u1 of the definition, its v1).
    static void DrawTriangle(const EffShape& s, float apexU, float apexV);
    static void DrawCrossQuads(const EffShape& s, float ax, float ay, float bx, float by, float az);
    // Screen rectangles on the 480 x 272 screen; `angle` in radians.
    static void DrawScreenRect(const EffShape& s, float left, float top, float right, float bottom,
                               float angle);
    static void DrawScreenColumns(const EffShape& s, float left, float top, float right,
                                  float bottom, float angle, uint8_t column);
    // Rewrites u and v of each vertex with its screen position in the
    // off-screen capture texture.
    static void ProjectScreenUV(stVertexUVCP* vertices, const CMatrix& world, int32_t count);

    // --- Rings, spheres and solids (cparticleone_rings.cpp) ------------------------------------
    // `table` null takes the cylinder table; ring 0 is its first ring.
    static void DrawRingBand(const EffShape& s, const CVector* table, uint32_t colour0,
                             uint32_t colour1, float diameter0, float diameter1, float height0,
                             float height1);
    static void DrawHazeRingBand(const EffShape& s, const CVector* table, uint32_t colour0,
                                 uint32_t colour1, float diameter0, float diameter1, float height0,
                                 float height1);
    static void DrawSphere(const EffShape& s);
    static void DrawDome(const EffShape& s, float heightScale, float heightOffset);
    static void DrawFadedDome(const EffShape& s, float heightScale, float heightOffset,
                              float direction, float fade);
    static void DrawHalfCone(const EffShape& s, float topDiameter);
    static void DrawSpiral(const EffShape& s, float turns, float bandHeight, float rise,
                           float startDiameter, float endDiameter);
    static void DrawBoxWalls(const EffShape& s, const float* a, const float* b);
    static void DrawFrame(const EffShape& s, const float* a, const float* b);
    static void DrawLens(const EffShape& s);
    static void DrawDoublePyramid(const EffShape& s, const float* a, const float* b);
    static void DrawPinwheel(const EffShape& s);
    static void DrawMirrorFan(const EffShape& s);

    // --- Beam (cparticleone_beam.cpp) ----------------------------------------------------------
    static void DrawBeam(const EffShape& s, const EffBeamPath& path);
    // Orthonormal basis looking from eye to target with up (0, 1, 0), as
    // the first three columns.
    static void MakeBeamBasis(CMatrix& out, const CVector& eye, const CVector& target);

    // Null: the texture manager and the global object.
    static EffDrawSink* sm_pSink;

    // Shared by the builders (cparticleone_sink.cpp).
    static EffDrawSink& Sink();
    // Vertex space in the open command row; null when there is none.
    static stVertexUVCP* AllocVertices(int32_t count);
    // The part's world matrix, or the identity without a part.
    static const CMatrix& WorldOf(const EffShape& s);
    // Projects the UVs when asked, then draws with the part's world matrix.
    static void Submit(const EffShape& s, stVertexUVCP* vertices, int32_t count, int32_t kind,
                       bool projectUV, const CVector* modulate = nullptr);
};

// (r, g, b, a) / 255 of an ARGB word.
CVector EffColourVector(uint32_t argb);

// Writes one vertex: an effect-order point stored in scene order, an ARGB
// colour.
void PutEffVertex(stVertexUVCP& v, float x, float y, float z, float u, float tv, uint32_t argb);

// The unit tables of the curved shapes and the beam's jitter, each a
// movable block built on first use and freed by Release.
//
// 2 rings of 25 points: (0.5 sin a, ring, 0.5 cos a).
struct CDrawSubCy {
    static constexpr int32_t kRings = 2;
    static CVector* Init();
    static void Release();
    static CVector* sm_pTable;
};

// 13 rings of 25 points, from the lower pole (ring 0) to the upper.
struct CDrawSubSp {
    static constexpr int32_t kRings = 13;
    static CVector* Init();
    static void Release();
    static CVector* sm_pTable;
};

struct CDrawSubRT {
    static constexpr int32_t kTables = 10;
    static constexpr int32_t kOffsets = 24;
    // 10 tables of 24 random offsets within +-0.4; handle 0 owns the block,
    // 1-9 point into it.
    static void Init();
    // Handles 9 down to 1 are unregistered, then 0 is freed.
    static void Release();
    static CVector* sm_apTable[kTables];
};

// Frees the tables above (the effect manager's full release).
void ReleaseEffectDrawBuffers();
