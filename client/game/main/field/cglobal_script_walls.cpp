// The invisible walls scripts place: vertical rectangles tested against a
// moving sphere.
#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "graphics/collision_query.h"

namespace {

// Keeps a fixed array of upright rectangles that scripts add and switch by id, and tests a moving
// sphere against them. m_nScriptWall is one past the highest entry filled since the last clear,
// and both the id lookup and the query stop there. The query narrows by bounding box, then by
// plane distance, and last by the rectangle itself.
constexpr float kDegree = 0.0174533f;

// p inside the wall, or within r of its edges 0-1, 0-2, 2-1, 2-3, 0-3.
bool TouchesWall(const ScriptWall& wall, const CVector& p, float r)
{
    if (p.InTriangle(wall.m_aCorner[0], wall.m_aCorner[1], wall.m_aCorner[2]) ||
        p.InTriangle(wall.m_aCorner[0], wall.m_aCorner[2], wall.m_aCorner[3])) {
        return true;
    }
    static constexpr int32_t kEdges[5][2] = {{0, 1}, {0, 2}, {2, 1}, {2, 3}, {0, 3}};
    for (const auto& edge : kEdges) {
        if (p.DistSqToSegment(wall.m_aCorner[edge[0]], wall.m_aCorner[edge[1]]) < r * r) {
            return true;
        }
    }
    return false;
}

// Returns the first match, so with duplicate ids just the lowest entry has its flags changed.
ScriptWall* FindWall(ScriptWall* walls, int32_t count, uint16_t id)
{
    for (int32_t i = 0; i < count; ++i) {
        if (walls[i].m_wId == id) {
            return &walls[i];
        }
    }
    return nullptr;
}

} // namespace

void CGlobal::ClearScriptWalls()
{
    for (ScriptWall& wall : m_aScriptWall) {
        wall.m_wId = 0xFFFF;
        wall.m_byInUse = 0;
        wall.m_byFlags = 0;
    }
    m_nScriptWall = 0;
}

void CGlobal::AddScriptWall(uint16_t id, uint8_t inUse, float x, float y, float z, float width,
                            float height, float facing)
{
    int32_t index = 0;
    while (index < kScriptWalls && m_aScriptWall[index].m_byInUse != 0) {
        ++index;
    }
    // With the array full the new wall is dropped without notice to the script.
    if (index == kScriptWalls) {
        return;
    }
    ScriptWall& wall = m_aScriptWall[index];
    wall.m_wId = id;
    wall.m_byInUse = inUse;
    wall.m_byFlags = 0;
    const float turn = -(facing + 180.0f) * kDegree;
    // Opposite corners before the turn. Width is the full width, but height counts both up and
    // down from z: width 4 and height 3 at z 10 give x from -2 to 2 and z from 7 to 13.
    CVector a(-width / 2.0f, 0.0f, -height, 0.0f);
    CVector b(width / 2.0f, 0.0f, height, 0.0f);
    a.RotateZ(turn);
    b.RotateZ(turn);
    const CVector at(x, y, z, 0.0f);
    a = a + at;
    b = b + at;
    wall.m_aCorner[0] = a;
    // Corners 1 and 3 reuse the x and y of a and b, which keeps the wall vertical.
    wall.m_aCorner[1].Set4(a.x, a.y, b.z, 0.0f);
    wall.m_aCorner[2] = b;
    wall.m_aCorner[3].Set4(b.x, b.y, a.z, 0.0f);
    MakePlane(wall.m_plane, wall.m_aCorner[0], wall.m_aCorner[1], wall.m_aCorner[2]);
    wall.m_vMin.Set4(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), 0.0f);
    wall.m_vMax.Set4(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), 0.0f);
    // Never lower the count: a wall that lands in a free entry below it
    // would otherwise hide the walls above.
    m_nScriptWall = std::max(m_nScriptWall, index + 1);
}

void CGlobal::SetScriptWallFlags(uint16_t id, uint8_t bits)
{
    if (ScriptWall* wall = FindWall(m_aScriptWall, m_nScriptWall, id)) {
        wall->m_byFlags |= bits;
    }
}

void CGlobal::ClearScriptWallFlags(uint16_t id, uint8_t bits)
{
    if (ScriptWall* wall = FindWall(m_aScriptWall, m_nScriptWall, id)) {
        wall->m_byFlags &= static_cast<uint8_t>(~bits);
    }
}

int CGlobal::QueryScriptWalls(const CVector& start, const CVector& end, float radius) const
{
    const stQueryBox box = stQueryBox::Spanning(start, end, radius);
    for (int32_t i = 0; i < m_nScriptWall; ++i) {
        const ScriptWall& wall = m_aScriptWall[i];
        if ((wall.m_byFlags & ScriptWall::kFlagOff) != 0 ||
            !box.Overlaps(wall.m_vMin, wall.m_vMax)) {
            continue;
        }
        // The end position counts as a hit when the sphere there reaches the wall, even if the
        // plane was not crossed.
        const float pe = PlaneDistance(wall.m_plane, end);
        if (std::fabs(pe) < radius && TouchesWall(wall, end, radius)) {
            return 1;
        }
        CVector x = start;
        // A product of 0 or less means start and end lie on different sides, or one lies on the
        // plane. This catches a step long enough to jump past the wall.
        if (PlaneDistance(wall.m_plane, start) * pe <= 0.0f &&
            wall.m_plane.IntersectLine(x, start, end - start) != 0 &&
            TouchesWall(wall, x, radius)) {
            return 1;
        }
    }
    return 0;
}
