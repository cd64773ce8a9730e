/*
 * Draws the volumes that start events, mark action points and lead out of the scene as
 * half-transparent shapes. Event triggers and exits store a matrix from world to a unit box, so
 * each is inverted and used to place one shared unit box or unit cylinder. Action points have no
 * matrix; they become a flat hexagon of their own radius, moved to their position. All shapes end
 * up as plain triangle lists drawn with the current camera. Only the cylinder flag is read from a
 * volume, so disabled ones are drawn too.
 */
#include <cmath>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/stentry.h"
#include "system/le_bytes.h"

// The debug view of the scene's trigger volumes: event triggers light blue,
// action points cyan, exits blue, all at half opacity.
namespace {

constexpr uint32_t kTriggerColour = 0x8080C0FFu;
constexpr uint32_t kActionPointColour = 0x8000FFFFu;
constexpr uint32_t kExitColour = 0x800000FFu;
constexpr int kCylinderSides = 8;
constexpr int kHexagonSides = 6;
constexpr float kTwoPi = 6.2831853f;
constexpr float kThousandth = 0.001f;

// The radius field of an action-point record.
constexpr uint32_t kPointRadius = 0x0C;

// Splits the packed alpha, red, green, blue bytes into 0-1 floats with alpha last: 0x8080C0FF
// becomes red 0.502, green 0.753, blue 1.0 and alpha 0.502.
CVector ColourOf(uint32_t argb)
{
    return CVector(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                   static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(argb & 0xFF) / 255.0f,
                   static_cast<float>(argb >> 24) / 255.0f);
}

// The count is in points, three to a triangle, not in triangles.
void DrawWorldTriangles(const CVector* points, int count, const CMatrix& world, uint32_t colour)
{
    const CCamera& camera = g_pGlobal->m_Camera;
    g_pGlobal->m_Window.DrawTriangles(points, count, world, camera.m_mView, camera.m_mProjection,
                                      ColourOf(colour));
}

// Point k of a regular polygon round the z axis. Asking for k equal to sides gives a full turn,
// the same place as k = 0, so callers can use k + 1 on the last side without wrapping the index.
CVector Rim(int k, int sides, float radius, float z)
{
    const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(sides);
    return CVector(radius * std::cos(a), radius * std::sin(a), z);
}

// The trigger's box-to-world matrix: the inverse of its stored one.
CMatrix TriggerBoxToWorld(const uint8_t* record)
{
    CMatrix m;
    for (int i = 0; i < 16; ++i) {
        // The sixteen stored floats fill the matrix row by row.
        m.m[i / 4][i % 4] = ReadLEFloat(record + scn::kTriggerMatrix + 4 * i);
    }
    return MatrixInverse(m);
}

} // namespace

// The box spans -0.5 to 0.5 in x and y and 0 to 1 in z, the same bounds the trigger test uses, so
// the picture shows the space that is really tested.
void CScript::DrawBox(const CMatrix& boxToWorld, uint32_t colour)
{
    // Two triangles for each of the six faces, as corner numbers. The table depends on the corner
    // order built below; changing one without the other breaks the faces.
    static const uint8_t kFaces[36] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6,
                                       3, 0, 4, 3, 4, 7, 4, 5, 6, 4, 6, 7, 3, 2, 1, 3, 1, 0};
    CVector corners[8];
    for (int i = 0; i < 8; ++i) {
        // Comparing the two low bits walks round the square instead of zigzagging: corners 0 to 3
        // are (-,-), (+,-), (+,+), (-,+), and 4 to 7 repeat them at the top.
        const float x = (i & 1) != ((i >> 1) & 1) ? 0.5f : -0.5f;
        const float y = (i & 2) != 0 ? 0.5f : -0.5f;
        corners[i] = CVector(x, y, i >= 4 ? 1.0f : 0.0f);
    }
    CVector points[36];
    for (int i = 0; i < 36; ++i) {
        points[i] = corners[kFaces[i]];
    }
    DrawWorldTriangles(points, 36, boxToWorld, colour);
}

// Nine points per side: one triangle of the top cap and two for the wall, so 8 sides fill 72
// points. There is no bottom cap.
void CScript::DrawCylinder(const CMatrix& boxToWorld, uint32_t colour)
{
    CVector points[kCylinderSides * 9];
    CVector* p = points;
    for (int k = 0; k < kCylinderSides; ++k) {
        const CVector top0 = Rim(k, kCylinderSides, 0.5f, 1.0f);
        const CVector top1 = Rim(k + 1, kCylinderSides, 0.5f, 1.0f);
        const CVector low0 = Rim(k, kCylinderSides, 0.5f, 0.0f);
        const CVector low1 = Rim(k + 1, kCylinderSides, 0.5f, 0.0f);
        *p++ = CVector(0.0f, 0.0f, 1.0f);
        *p++ = top0;
        *p++ = top1;
        *p++ = low0;
        *p++ = low1;
        *p++ = top1;
        *p++ = low0;
        *p++ = top1;
        *p++ = top0;
    }
    DrawWorldTriangles(points, kCylinderSides * 9, boxToWorld, colour);
}

void CScript::DrawEventTriggers()
{
    if (!HasSceneMap()) {
        return;
    }
    // The loop has no count of its own; it ends when the lookup returns null past the last record.
    for (int i = 0; const uint8_t* r = GetTriggerRecord(i); ++i) {
        const CMatrix boxToWorld = TriggerBoxToWorld(r);
        if ((ReadLE16(r + scn::kTriggerFlags) & scn::kTriggerCylinder) != 0) {
            DrawCylinder(boxToWorld, kTriggerColour);
        } else {
            DrawBox(boxToWorld, kTriggerColour);
        }
    }
    for (int i = 0; const uint8_t* r = GetActionPoint(i); ++i) {
        // Action points store lengths as signed thousandths, so a radius field of 1500 draws a
        // hexagon 1.5 wide from centre to corner.
        const float radius =
            static_cast<float>(static_cast<int32_t>(ReadLE32(r + kPointRadius))) * kThousandth;
        CVector points[kHexagonSides * 3];
        // Six triangles fan out from the centre at height 0; the translation below lifts them to
        // the point's own height.
        for (int k = 0; k < kHexagonSides; ++k) {
            points[3 * k] = CVector(0.0f, 0.0f, 0.0f);
            points[3 * k + 1] = Rim(k, kHexagonSides, radius, 0.0f);
            points[3 * k + 2] = Rim(k + 1, kHexagonSides, radius, 0.0f);
        }
        const auto at = [r](int n) {
            return static_cast<float>(static_cast<int32_t>(ReadLE32(r + 4 * n))) * kThousandth;
        };
        // Stored x, height, y: the engine's height is z.
        DrawWorldTriangles(points, kHexagonSides * 3, MakeTranslateMatrix(at(0), at(2), at(1)),
                           kActionPointColour);
    }
}

// Exits come from the entry table in memory, whose matrix is already a CMatrix, so there is no
// record to decode as for event triggers.
void CScript::DrawEntryTriggers()
{
    if (!HasSceneMap()) {
        return;
    }
    for (int j = 0; j < m_wEntryNum; ++j) {
        const STEntry& e = m_pEntryTable[j];
        const CMatrix boxToWorld = MatrixInverse(e.m_mWorldToBox);
        if ((e.m_wFlags & STEntry::kCylinder) != 0) {
            DrawCylinder(boxToWorld, kExitColour);
        } else {
            DrawBox(boxToWorld, kExitColour);
        }
    }
}
