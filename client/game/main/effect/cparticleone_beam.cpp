/*
 * Builds a beam band as one triangle strip between two points, bent by an arc, shaken by random
 * offsets and rolled about its own direction. DrawBeam splits the length into stations, places
 * both rails at each through a frame from MakeBeamBasis, and submits the strip in world space. The
 * jitter tables are made at the first beam and live until ReleaseEffectDrawBuffers, which also
 * frees the ring and sphere tables.
 */
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/effect/cparticleone.h"
#include "game/main/gu_state.h"
#include "system/cpu.h"
#include "system/cquat.h"
#include "system/cyr6calc.h"

namespace {

constexpr uint32_t kHazeTexture = 0x2000;
constexpr int32_t kMaxSegments = 23;
constexpr float kDegree = 0.0174533f;

// Guards a direction component against 0, so that a beam along an axis
// still gets a frame.
float AwayFromZero(float value)
{
    // A vertical beam (0, 5, 0) becomes (0.001, 5, 0.001); without this its cross product with the
    // up vector would be zero and there would be no side axis.
    return std::fabs(value) < 0.0001f ? 0.001f : value;
}

} // namespace

CVector* CDrawSubRT::sm_apTable[kTables] = {};

void CDrawSubRT::Init()
{
    // Handle 0 tells whether the tables exist, so calling this for each beam costs only the test.
    if (sm_apTable[0] != nullptr) {
        return;
    }
    constexpr int32_t kTableBytes = kOffsets * static_cast<int32_t>(sizeof(CVector));
    if (CPU::NewMovable(&sm_apTable[0], kTables * kTableBytes, "CDrawSubRT") == nullptr) {
        return;
    }
    for (int32_t t = 1; t < kTables; ++t) {
        // Table t starts t * 24 vectors into the block, so table 3 begins at vector 72. The fill
        // below can therefore run through all 240 by handle 0 alone.
        CPU::AttachMovable(&sm_apTable[t], sm_apTable[0], t * kTableBytes, 0);
    }
    const CVector low(-0.4f, -0.4f, -0.4f, 0.0f);
    const CVector high(0.4f, 0.4f, 0.4f, 0.0f);
    for (int32_t i = 0; i < kTables * kOffsets; ++i) {
        CYr6Calc::RandomInBox(sm_apTable[0][i], low, high);
    }
}

void CDrawSubRT::Release()
{
    // The handles pointing into the block go first, while the block they refer to still exists.
    for (int32_t t = kTables - 1; t > 0; --t) {
        if (sm_apTable[t] != nullptr) {
            CPU::DetachMovable(&sm_apTable[t]);
            sm_apTable[t] = nullptr;
        }
    }
    if (sm_apTable[0] != nullptr) {
        CPU::DelMovable(sm_apTable[0]);
        sm_apTable[0] = nullptr;
    }
}

void ReleaseEffectDrawBuffers()
{
    CDrawSubCy::Release();
    CDrawSubSp::Release();
    CDrawSubRT::Release();
}

void CParticleOne::MakeBeamBasis(CMatrix& out, const CVector& eye, const CVector& target)
{
    CVector z = target - eye;
    z.Normalize();
    // The direction must not be parallel to (0, 1, 0), or this product is zero; DrawBeam makes
    // sure of that with AwayFromZero.
    CVector x = VecCross(CVector(0.0f, 1.0f, 0.0f, 0.0f), z);
    x.Normalize();
    CVector y = VecCross(z, x);
    y.Normalize();
    out = MakeIdentityMatrix();
    const CVector* axes[3] = {&x, &y, &z};
    for (int32_t c = 0; c < 3; ++c) {
        out.m[0][c] = axes[c]->x;
        out.m[1][c] = axes[c]->y;
        out.m[2][c] = axes[c]->z;
    }
}

void CParticleOne::DrawBeam(const EffShape& s, const EffBeamPath& path)
{
    CDrawSubRT::Init();
    if (s.tex < 0) {
        return;
    }
    CVector d = path.end - path.start;
    // Measured before the components are nudged, so station spacing and the zero-length test use
    // the true length.
    const float len = d.Length();
    if (!std::isfinite(len)) {
        return; // an end too far away or not a number: no band to draw
    }
    d = CVector(AwayFromZero(d.x), AwayFromZero(d.y), AwayFromZero(d.z), 0.0f);
    CVector direction = d;
    direction.Normalize();
    // The station count is capped on the float length, before it becomes an
    // integer.
    int32_t n = len < static_cast<float>(kMaxSegments) ? static_cast<int32_t>(len) + 1
                                                       : kMaxSegments;
    CVector step = direction;
    if (n >= kMaxSegments) {
        n = kMaxSegments;
        step = direction * (len / static_cast<float>(kMaxSegments));
    }
    const int32_t count = 2 * n + 2;
    // Taken before the culling state is changed, so a failure here leaves nothing to restore.
    stVertexUVCP* v = AllocVertices(count);
    if (v == nullptr) {
        return;
    }
    CWindow& window = g_pGlobal->m_Window;
    window.SetGuState(kGuCulling, 1, 0);

    CMatrix basis;
    MakeBeamBasis(basis, CVector(0.0f, 0.0f, 0.0f, 0.0f), d);
    CMatrix frame = MatrixTranspose(basis);
    CMatrix roll = MakeIdentityMatrix();
    const bool rolled = path.roll != 0.0f;
    if (rolled) {
        CQuat q = QuatFromAxisAngle(d, path.roll * kDegree);
        q.Normalize();
        roll = QuatToMatrix(q);
    }
    const CVector* jitter = nullptr;
    if (path.jitterOn != 0) {
        // The table changes every 100 clock units and the seed shifts the sequence: seed 3 at
        // clock 450 gives 750 / 100 = 7. A null table, when the block could not be made, just
        // means no jitter.
        const uint32_t table = ((static_cast<uint32_t>(path.seed) * 100u + path.clock) / 100u) %
                               static_cast<uint32_t>(CDrawSubRT::kTables);
        jitter = CDrawSubRT::sm_apTable[table];
    }
    for (int32_t i = 0; i <= n; ++i) {
        const CVector at = i < n ? path.start + step * static_cast<float>(i) : path.end;
        frame.SetTranslation(at);
        CVector points[2];
        CYr6Calc::TransformW(points[0], CVector(path.railA.x, path.railA.y, path.railA.z, 1.0f),
                             frame);
        CYr6Calc::TransformW(points[1], CVector(path.railB.x, path.railB.y, path.railB.z, 1.0f),
                             frame);
        for (CVector& p : points) {
            if (i < n) {
                // Half a sine wave along the beam: with n = 6, station 3 gets sin 90 degrees, the
                // full arc. The last station is left out so that it stays on the end point.
                p.y += std::sin(static_cast<float>(i) * 180.0f / static_cast<float>(n) * kDegree) *
                       path.arc;
            }
            // The first station and the last two stay unshaken, so a beam with n below 3 has no
            // jitter. As n is at most 23, the index never passes 21 of the 24 offsets.
            if (jitter != nullptr && i >= 1 && i <= n - 2) {
                p += jitter[i] * path.jitter;
            }
            // Rolled last and about the start point, so the arc and the jitter turn with the band.
            if (rolled) {
                CVector turned;
                CYr6Calc::TransformW(
                    turned,
                    CVector(p.x - path.start.x, p.y - path.start.y, p.z - path.start.z, 1.0f),
                    roll);
                p = turned + path.start;
            }
        }
        const float u = len != 0.0f
                            ? s.u0 + static_cast<float>(i) * (s.u1 - s.u0) / static_cast<float>(n)
                            : s.u0;
        // Rail A takes the even vertices and rail B the odd ones, the zigzag order a strip needs;
        // n + 1 stations fill exactly 2n + 2 vertices.
        PutEffVertex(v[2 * i], points[0].x, points[0].y, points[0].z, u, s.v0, s.colour);
        PutEffVertex(v[2 * i + 1], points[1].x, points[1].y, points[1].z, u, s.v1, s.colour);
    }
    EffShape band = s;
    band.part = nullptr; // drawn in world space
    Submit(band, v, count, kTriangleStrip, (s.flags & kHazeTexture) != 0);
    window.SetGuState(kGuCulling, 0, 0);
}
