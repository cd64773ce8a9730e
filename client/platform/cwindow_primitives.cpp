/*
 * Draws debug shapes as lines or triangles in one colour. DrawPrimitives and DrawTriangles first
 * call BeginShapes, which sets up stages, matrix and vertex program on the cue, then gather points
 * in a CShapeBuilder that pushes them as one or more draw commands. The order matters, because the
 * draw commands rely on the state queued before them. Points are given in the shape's local space
 * and placed by the world matrix.
 */
#include <cmath>
#include <vector>

#include "platform/cvertex.h"
#include "platform/cwindow.h"
#include "platform/polygon_draw.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int32_t kCircleSegments = 16;
// The index format code of 16-bit indices.
constexpr uint32_t kIndex16 = 101;

// Shape numbers.
constexpr int32_t kEllipsoid = 0;
constexpr int32_t kBox = 1;
constexpr int32_t kCapsule = 2;
constexpr int32_t kCylinder = 3;
constexpr int32_t kCone = 5;
constexpr int32_t kSolidBox = 6;
constexpr int32_t kLine = 10;

// Box corners 0-7 between a and b, as both box shapes number them.
void BoxCorners(const CVector& a, const CVector& b, CVector* corners)
{
    // Corners 0-3 go round the face at a.z, and corner i + 4 lies opposite corner i at b.z. Both
    // index tables in DrawPrimitives depend on this numbering.
    corners[0] = {a.x, a.y, a.z};
    corners[1] = {b.x, a.y, a.z};
    corners[2] = {b.x, b.y, a.z};
    corners[3] = {a.x, b.y, a.z};
    corners[4] = {a.x, a.y, b.z};
    corners[5] = {b.x, a.y, b.z};
    corners[6] = {b.x, b.y, b.z};
    corners[7] = {a.x, b.y, b.z};
}

// Collects vertices until a draw call sends them off and empties the list, so one builder can
// serve several strips in turn. It keeps a reference to the window and must not outlive it.
class CShapeBuilder {
public:
    CShapeBuilder(CWindow& window, const CVector& colour) : m_colour(colour), m_window(window) {}

    void Add(const CVector& p)
    {
        CVertex vertex{};
        vertex.Set(p.x, p.y, p.z, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, m_colour.x, m_colour.y, m_colour.z,
                   m_colour.w);
        m_vertices.push_back(vertex);
    }

    // Draws what was added as `primitives` of `type`, then starts afresh.
    void Draw(uint32_t type, int32_t primitives)
    {
        // The command carries a bare pointer into m_vertices, which is emptied and refilled right
        // after, so the data may not be read later than this call.
        m_window.Cue().Push(13, type, CueWord(primitives), CueWord(m_vertices.data()),
                            CueWord(int32_t{sizeof(CVertex)}));
        m_vertices.clear();
    }

    void DrawIndexed(uint32_t type, int32_t primitives, const uint16_t* indices)
    {
        m_window.Cue().Push(12, type, CueWord(static_cast<int32_t>(m_vertices.size())),
                            CueWord(primitives), CueWord(indices), kIndex16,
                            CueWord(m_vertices.data()), CueWord(int32_t{sizeof(CVertex)}));
        m_vertices.clear();
    }

    // Copied into each vertex by Add, so a change affects only the points added after it.
    CVector m_colour;

private:
    CWindow& m_window;
    std::vector<CVertex> m_vertices;
};

// Three circles through the origin in the y-z, x-z and x-y planes, scaled
// by the radii in a.
void DrawEllipsoid(CShapeBuilder& shape, const CVector& a)
{
    const float step = 2.0f * kPi / kCircleSegments;
    for (int plane = 0; plane < 3; ++plane) {
        // Runs to 16 inclusive: the 17th point repeats the first and closes the circle, as 16 line
        // segments need 17 points.
        for (int i = 0; i <= kCircleSegments; ++i) {
            // The y-z circle starts on the y axis, because a point on the x axis would not move
            // under RotateX.
            CVector p = plane == 0 ? CVector(0.0f, 1.0f, 0.0f) : CVector(1.0f, 0.0f, 0.0f);
            if (plane == 0) {
                p.RotateX(i * step);
            } else if (plane == 1) {
                p.RotateY(i * step);
            } else {
                p.RotateZ(i * step);
            }
            shape.Add({p.x * a.x, p.y * a.y, p.z * a.z});
        }
        shape.Draw(HostPrim::LineStrip, kCircleSegments);
    }
}

// A capsule (or, pointed, a cone) from a to b of radius a.w: four outlines
// turned about the axis by a quarter of pi each.
void DrawCapsule(CShapeBuilder& shape, const CVector& a, const CVector& b, bool pointed)
{
    CVector h(b.x - a.x, b.y - a.y, b.z - a.z);
    h.Normalize();
    const CVector cap = h * a.w;
    CVector p = h;
    if (h.z > 0.99f) {
        p.RotateX(kPi / 2.0f);
    } else {
        p.RotateZ(kPi / 2.0f);
    }
    p = p * a.w;
    const CVector top(a.x - cap.x, a.y - cap.y, a.z - cap.z);
    // Each pass visits both +r and -r, so four turns of 45 degrees give eight lines round the
    // axis.
    for (int k = 0; k < 4; ++k) {
        CVector r = p;
        r.RotateAxis(h, k * kPi / 4.0f);
        shape.Add(top);
        shape.Add({a.x + r.x, a.y + r.y, a.z + r.z});
        // A cone puts all three far points on b. The zero-length segments keep the point count the
        // same for both shapes.
        shape.Add(pointed ? b : CVector(b.x + r.x, b.y + r.y, b.z + r.z));
        shape.Add(pointed ? b : CVector(b.x + cap.x, b.y + cap.y, b.z + cap.z));
        shape.Add(pointed ? b : CVector(b.x - r.x, b.y - r.y, b.z - r.z));
        shape.Add({a.x - r.x, a.y - r.y, a.z - r.z});
    }
    // Closes the last outline. Four passes of 6 points plus this one make 25 points, hence 24
    // segments in a single strip.
    shape.Add(top);
    shape.Draw(HostPrim::LineStrip, 24);
}

// An upright cylinder in the box of a and b: circles about the z axis at the
// two heights and half-way, and eight vertical lines.
void DrawCylinder(CShapeBuilder& shape, const CVector& a, const CVector& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // Half the diagonal divided by about the root of 2, which for a square base is half its side:
    // 2 by 2 gives 0.5 * 2.828 / 1.414 = 1. In x and y only the extents of a and b count; the
    // circles stand about the local z axis.
    const float radius = 0.5f * std::sqrt(dx * dx + dy * dy) / 1.414f;
    const float step = 2.0f * kPi / kCircleSegments;
    for (float height : {a.z, b.z, (a.z + b.z) * 0.5f}) {
        for (int i = 0; i <= kCircleSegments; ++i) {
            CVector p(radius, 0.0f, 0.0f);
            p.RotateZ(i * step);
            shape.Add({p.x, p.y, height});
        }
        shape.Draw(HostPrim::LineStrip, kCircleSegments);
    }
    for (int k = 0; k < 8; ++k) {
        CVector p(radius, 0.0f, 0.0f);
        p.RotateZ(k * kPi / 4.0f);
        shape.Add({p.x, p.y, b.z});
        shape.Add({p.x, p.y, a.z});
    }
    shape.Draw(HostPrim::LineList, 8);
}

} // namespace

void CWindow::BeginShapes(const CMatrix& world, const CMatrix& view, const CMatrix& projection)
{
    // Points pass through world, view and projection in that order, multiplied into one matrix for
    // the vertex program's constants from 0 on.
    const CMatrix viewProjection = view.Multiply(NearPlaneOne(projection));
    // Selecting the second argument passes the vertex colour through alone, so no texture can tint
    // the shapes.
    SetStageOps(*this, 0, HostTop::SelectArg2, HostTa::Texture, HostTa::Diffuse);
    UnbindTexture0();
    UnbindTexture1();
    LoadTransposed(*this, 0, world.Multiply(viewProjection));
    LoadConstant(*this, 95, 1.0f, 1.0f, 1.0f, 1.0f);
    m_cue.Push(14, m_vertexLayout.id, m_vertexPrograms[5].id);
}

// Bounds and debug shapes through vertex program 5, in `colour` (white when
// none is given). Unknown shape numbers draw nothing.
void CWindow::DrawPrimitives(int32_t shape, const CVector& a, const CVector& b,
                             const CMatrix& world, const CMatrix& view, const CMatrix& projection,
                             const CVector* colour)
{
    // Each of the 12 edges appears once as a pair of corners. The tables are static, so the index
    // pointer pushed to the cue stays valid after the function returns.
    static const uint16_t kBoxEdges[24] = {0, 1, 0, 3, 0, 4, 3, 2, 2, 1, 6, 7,
                                           5, 1, 5, 6, 5, 4, 4, 7, 7, 3, 6, 2};
    // Two triangles for each of the six faces, 12 in all.
    static const uint16_t kBoxFaces[36] = {0, 1, 5, 0, 5, 4, 4, 5, 6, 4, 6, 7, 7, 6, 2, 7, 2, 3,
                                           3, 2, 1, 3, 1, 0, 1, 2, 6, 1, 6, 5, 3, 0, 4, 3, 4, 7};
    // Tested before anything is set, so an unknown number leaves the render state alone too.
    if (shape != kEllipsoid && shape != kBox && shape != kCapsule && shape != kCylinder &&
        shape != kCone && shape != kSolidBox && shape != kLine) {
        return;
    }
    if (shape == kSolidBox || shape == kLine) {
        SetGuState(12, 1, 0);
    }
    BeginShapes(world, view, projection);

    CShapeBuilder builder(*this, colour != nullptr ? *colour : CVector(1.0f, 1.0f, 1.0f, 1.0f));
    CVector corners[8];
    switch (shape) {
    case kEllipsoid:
        // Here a holds the three radii and b is not used.
        DrawEllipsoid(builder, a);
        break;
    case kBox:
        BoxCorners(a, b, corners);
        for (const CVector& corner : corners) {
            builder.Add(corner);
        }
        builder.DrawIndexed(HostPrim::LineList, 12, kBoxEdges);
        break;
    case kCapsule:
    case kCone:
        DrawCapsule(builder, a, b, shape == kCone);
        break;
    case kCylinder:
        DrawCylinder(builder, a, b);
        break;
    case kSolidBox:
        // Replaces whatever alpha the caller gave, and has to come before the corners are added.
        builder.m_colour.w = 0.3f;
        BoxCorners(a, b, corners);
        for (const CVector& corner : corners) {
            builder.Add(corner);
        }
        builder.DrawIndexed(HostPrim::TriangleList, 12, kBoxFaces);
        break;
    default: // kLine
        builder.Add(a);
        builder.Add(b);
        builder.Draw(HostPrim::LineList, 1);
        break;
    }
    SetGuState(12, 1, 0);
}

void CWindow::DrawTriangles(const CVector* points, int32_t count, const CMatrix& world,
                            const CMatrix& view, const CMatrix& projection, const CVector& colour)
{
    if (points == nullptr || count < 3) {
        return;
    }
    SetGuState(12, 1, 0);
    SetGuState(9, 0, 0);
    const int32_t blend = SetGuState(0, 0, 0);
    BeginShapes(world, view, projection);
    CShapeBuilder builder(*this, colour);
    // Left-over points are dropped: a count of 8 uses 6 points for two triangles.
    for (int32_t i = 0; i < count / 3 * 3; ++i) {
        builder.Add(points[i]);
    }
    builder.Draw(HostPrim::TriangleList, count / 3);
    // State 0 gets back the value the earlier SetGuState call returned, while state 9 is left at 1
    // whatever it was before.
    SetGuState(0, blend, 0);
    SetGuState(9, 1, 0);
}
