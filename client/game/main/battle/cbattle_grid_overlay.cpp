// What target selection draws on the field: the usable cells, the cursor
// cell and the action's area as squares on the grid, the walls of the
// usable rectangle, and the cursor billboard with its bobbing pointer.
#include <cmath>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_render_state.h"
#include "game/main/field/ccamera.h"
#include "game/main/gu_state.h"
#include "graphics/ctexmgr.h"
#include "platform/cwindow.h"
#include "system/debug_print.h"
#include "system/vertex2d.h"

// Turns the state of target selection into textured triangles placed in world space, where x and y
// span the ground and z is height. DrawGridOverlay fills one block of command memory with squares
// in several passes, drawing each run with its own tint, then sends the walls through
// DrawQuadColors. DrawTargetCursor works separately: it picks a point and a colour, and
// BillboardAt and DrawQuadTinted place the picture facing the camera, as they do for
// DrawTargetPointer. Both entry points read the battle step, the current actor, the first target
// and the cursor cell, and set a render state before they draw.
static_assert(sizeof(stVertexUVCP) == 24);

namespace {

constexpr int32_t kTriangleList = 0;
constexpr int kSquareVertices = 6;
// Also the upper limit on how many entries of the area list are drawn.
constexpr int kAllCells = kGridCells * kGridCells;
constexpr uint32_t kGridState = 0x1402;
constexpr uint32_t kWallState = 0xC04;
constexpr uint32_t kCursorState = 0x420;
constexpr int kTexBattle = 0;
constexpr int kTexGrid = 3;
// Slightly more than half a cell, so neighbouring squares overlap: cell 3 ends at 3.535 while cell
// 4 starts at 3.465.
constexpr float kHalfCell = 0.535f;
constexpr uint32_t kWallColour = 0xFF666688;
constexpr uint32_t kCursorInvalid = 0xFF004080;
constexpr uint32_t kCursorValid = 0xFF00A0FF;
// The attack tutorial's page bit.
constexpr uint16_t kAttackPage = 0x2;

// One colour per corner gives a diagonal gradient. All sets below have alpha 0xFF, so how
// see-through a square is depends on the multiplier passed with the draw.
struct SquareColours {
    uint32_t dark;  // corner (-, +)
    uint32_t mid;   // corners (+, +) and (-, -)
    uint32_t light; // corner (+, -)
};
constexpr SquareColours kFreeSquare = {0xFF3333CC, 0xFF6666FF, 0xFF8888FF};
constexpr SquareColours kCursorSquare = {0xFF4499DD, 0xFF66AAFF, 0xFF88BBFF};
constexpr SquareColours kAreaSquare = {0xFF440000, 0xFF661111, 0xFF883333};
constexpr SquareColours kAreaCursorSquare = {0xFF888888, 0xFFAAAAAA, 0xFFDDDDDD};

// Unpacks the colour from 0xAARRGGBB: 0xFF3333CC becomes a = 255, r = 0x33, g = 0x33, b = 0xCC.
stVertexUVCP Vertex(float x, float y, float z, uint32_t argb, float u, float v)
{
    stVertexUVCP out{};
    out.u = u;
    out.v = v;
    out.r = static_cast<uint8_t>(argb >> 16);
    out.g = static_cast<uint8_t>(argb >> 8);
    out.b = static_cast<uint8_t>(argb);
    out.a = static_cast<uint8_t>(argb >> 24);
    out.x = x;
    out.y = y;
    out.z = z;
    return out;
}

// Two triangles of a square centred on cell (x, y) at height h.
stVertexUVCP* PutSquare(stVertexUVCP* out, int32_t x, int32_t y, float h, const SquareColours& c)
{
    const float x0 = static_cast<float>(x) - kHalfCell;
    const float x1 = static_cast<float>(x) + kHalfCell;
    const float y0 = static_cast<float>(y) - kHalfCell;
    const float y1 = static_cast<float>(y) + kHalfCell;
    const stVertexUVCP a = Vertex(x0, y1, h, c.dark, 0.0f, 0.0f);
    const stVertexUVCP b = Vertex(x1, y1, h, c.mid, 1.0f, 0.0f);
    const stVertexUVCP d = Vertex(x0, y0, h, c.mid, 0.0f, 1.0f);
    const stVertexUVCP e = Vertex(x1, y0, h, c.light, 1.0f, 1.0f);
    // Both triangles share the edge b-d and run in the same direction round the square, so they
    // face the same way.
    out[0] = a;
    out[1] = b;
    out[2] = d;
    out[3] = b;
    out[4] = e;
    out[5] = d;
    // Callers chain on this pointer, which is the first vertex not yet written.
    return out + kSquareVertices;
}

} // namespace

void CBattle::DrawGridOverlay()
{
    // Target selection, and the attack tutorial's page on the attack range.
    const bool selecting = m_nStep == battle_turn::kStepTarget || m_nStep == battle_turn::kStepMove;
    const bool rangePage = m_nStep == battle_turn::kStepTutorial && m_wTutorialPage == kAttackPage;
    // The actor index is checked before it is used on m_aChrWork, and the camera before its
    // matrices are read.
    if ((!selecting && !rangePage) || m_nCurrentActor < 0 || m_nCurrentActor >= kActors ||
        m_pCamera == nullptr) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    SetEffectRenderState(kGridState, 0, kEffRsAll);
    uint8_t kind = 0;
    GetActionArea(actor, &kind, nullptr);
    bool free = false;
    bool cursor = false;
    // Decides which squares appear: free marks unblocked cells, cursor marks the chosen cell. For
    // action kinds 2 to 4, an area kind of 15 gives both, 12 gives the cursor alone and 1 gives
    // the free cells alone. Other action kinds leave both off, yet the area list and the walls are
    // still drawn.
    switch (actor->m_wActKind) {
    case 5:
        free = kind == 1 || kind == 2 || kind == 15;
        break;
    case 0:
    case 1:
        free = true;
        // The cursor square shows only while no target is set.
        cursor = m_anTarget[0] < 0;
        break;
    case 2:
    case 3:
    case 4:
        free = kind == 15 || kind == 19 || kind == 1 || kind == 2;
        cursor = kind > 9;
        break;
    default:
        break;
    }
    // At worst the block holds every free cell, every area cell and two cursor squares, so
    // kGridOverlayBytes must cover (2 * kAllCells + 2) squares of six 24-byte vertices.
    auto* block = static_cast<stVertexUVCP*>(m_pGlobal->m_Window.AllocCmdData(kGridOverlayBytes));
    if (block == nullptr) {
        static bool s_reported = false;
        DebugPrintOnce(s_reported, "CBattle::DrawGridOverlay: no command space left, the grid "
                                   "is not drawn this frame\n");
        // Leaves before the walls too, although they do not use the block.
        return;
    }
    const CMatrix identity = MakeIdentityMatrix();
    const CMatrix& view = m_pCamera->m_mView;
    const CMatrix& projection = m_pCamera->m_mProjection;
    // Draws the vertices from `from` up to but not including `to`; three squares are 18 vertices.
    // An empty run sends no draw call, so passes that wrote nothing need no check of their own.
    // The world matrix is the identity because the squares already hold world positions.
    auto draw = [&](int32_t slot, const stVertexUVCP* from, const stVertexUVCP* to,
                    const CVector& multiplier, const CVector* offset) {
        if (to != from) {
            m_pGlobal->m_TexMgr.DrawPolygons(slot, identity, view, projection, from,
                                             static_cast<int32_t>(to - from), kTriangleList,
                                             &multiplier, offset, nullptr, 0);
        }
    };

    // One write position serves all passes and only moves forward, so a later pass does not
    // overwrite vertices already handed to a draw.
    stVertexUVCP* at = block;
    bool cursorFound = false;
    for (int32_t row = 0; row < kGridCells; ++row) {
        for (int32_t col = 0; col < kGridCells; ++col) {
            if (free && !IsCellBlocked(col, row, m_aaanGrid[kMoveGrid])) {
                at = PutSquare(at, col, row, 0.05f, kFreeSquare);
            }
            // Only remembers that the cell lies inside the grid; its square is written after the
            // loop because it needs another tint. A cursor cell outside the grid never matches and
            // gets no square.
            if (cursor && col == m_anCursorCell[0] && row == m_anCursorCell[1]) {
                cursorFound = true;
            }
        }
    }
    const CVector translucent(1.0f, 1.0f, 1.0f, 0.53f);
    draw(m_anTexSlot[kTexGrid], block, at, translucent, nullptr);
    if (cursorFound) {
        // The start is kept so that this draw covers the cursor square alone, with a higher alpha
        // and an added offset.
        stVertexUVCP* square = at;
        at = PutSquare(at, m_anCursorCell[0], m_anCursorCell[1], 0.05f, kCursorSquare);
        const CVector brighter(0.267f, 0.267f, 0.267f, 0.267f);
        draw(m_anTexSlot[kTexGrid], square, at, CVector(1.0f, 1.0f, 1.0f, 0.73f), &brighter);
    }
    // The limit keeps the list from writing more squares than the grid has cells. On the tutorial
    // page the count is 0, which also turns off the second cursor square below.
    const int32_t count = selecting ? std::min(m_anCellCount[kAreaList], kAllCells) : 0;
    stVertexUVCP* area = at;
    for (int32_t i = 0; i < count; ++i) {
        // At height 0.15 the area lies above the free squares at 0.05 and does not share their
        // plane.
        at = PutSquare(at, m_aaanCellList[kAreaList][i][0], m_aaanCellList[kAreaList][i][1], 0.15f,
                       kAreaSquare);
    }
    // Marks the cursor again at the area's height, since the first cursor square lies lower. It
    // joins the area's run and goes out in the same draw.
    if (cursorFound && count > 0) {
        at = PutSquare(at, m_anCursorCell[0], m_anCursorCell[1], 0.15f, kAreaCursorSquare);
    }
    draw(m_anTexSlot[kTexGrid], area, at, translucent, nullptr);

    // The walls of the usable rectangle.
    const float x0 = static_cast<float>(m_anGridBounds[0]) - 0.5f;
    // Cell centres sit on whole numbers, so half a cell less gives an edge. The upper bounds are
    // exclusive: a bound of 17 puts the wall at 16.5, the far side of cell 16.
    const float x1 = static_cast<float>(m_anGridBounds[1]) - 0.5f;
    const float y0 = static_cast<float>(m_anGridBounds[2]) - 0.5f;
    const float y1 = static_cast<float>(m_anGridBounds[3]) - 0.5f;
    // Has to come after the last square is drawn, since the squares use kGridState.
    SetEffectRenderState(kWallState, 0, kEffRsAll);
    m_pGlobal->m_Window.SetGuState(kGuCulling, 1, 0);
    // The first two corners are at height 0 and the last two at height 1, so each wall fades from
    // its colour at the ground to fully transparent at the top.
    const uint32_t colours[4] = {kWallColour, kWallColour, 0x00000000, 0x00000000};
    const float uv[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    const float lines[4][4] = {
        {x0, y0, x0, y1}, {x0, y0, x1, y0}, {x1, y0, x1, y1}, {x0, y1, x1, y1}};
    for (const auto& l : lines) {
        const CVector corners[4] = {CVector(l[0], l[1], 0.0f), CVector(l[2], l[3], 0.0f),
                                    CVector(l[0], l[1], 1.0f), CVector(l[2], l[3], 1.0f)};
        DrawQuadColors(m_pGlobal->m_nTexWhite, corners, uv, colours);
    }
    // The culling state is changed only for the four walls and set to 0 again here.
    m_pGlobal->m_Window.SetGuState(kGuCulling, 0, 0);
}

// Corners 0 and 1 form one edge and 2 and 3 the opposite one, in the same left-to-right order;
// going round the outline instead would make the triangles cross. Positions are world positions,
// and a negative texture slot draws nothing.
void CBattle::DrawQuadColors(int32_t slot, const CVector corners[4], const float uv[4][2],
                             const uint32_t colours[4])
{
    if (slot < 0 || m_pCamera == nullptr) {
        return;
    }
    stVertexUVCP v[kSquareVertices];
    const int order[kSquareVertices] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < kSquareVertices; ++i) {
        const int k = order[i];
        v[i] = Vertex(corners[k].x, corners[k].y, corners[k].z, colours[k], uv[k][0], uv[k][1]);
    }
    m_pGlobal->m_TexMgr.DrawPolygons(slot, MakeIdentityMatrix(), m_pCamera->m_mView,
                                     m_pCamera->m_mProjection, v, kSquareVertices, kTriangleList,
                                     nullptr, nullptr, nullptr, 0);
}

// The rectangle is given in the local space of `world`, at z = depth. uv holds left, top, right,
// bottom, with the top value going to the y1 edge. The vertices are white, so the tint comes only
// from the multiplier and the optional offset.
void CBattle::DrawQuadTinted(const CMatrix& world, int32_t slot, float x0, float y0, float x1,
                             float y1, float depth, const float uv[4], uint32_t multiplier,
                             const uint32_t* offset)
{
    if (slot < 0 || m_pCamera == nullptr) {
        return;
    }
    // Splits 0xAARRGGBB into r, g, b, a shares of 1: 0xFF00A0FF becomes about (0, 0.627, 1, 1).
    auto colour = [](uint32_t argb) {
        return CVector(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                       static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                       static_cast<float>(argb & 0xFF) / 255.0f,
                       static_cast<float>(argb >> 24) / 255.0f);
    };
    stVertexUVCP v[kSquareVertices];
    const stVertexUVCP a = Vertex(x0, y1, depth, 0xFFFFFFFF, uv[0], uv[1]);
    const stVertexUVCP b = Vertex(x1, y1, depth, 0xFFFFFFFF, uv[2], uv[1]);
    const stVertexUVCP c = Vertex(x0, y0, depth, 0xFFFFFFFF, uv[0], uv[3]);
    const stVertexUVCP d = Vertex(x1, y0, depth, 0xFFFFFFFF, uv[2], uv[3]);
    v[0] = a;
    v[1] = b;
    v[2] = c;
    v[3] = b;
    v[4] = d;
    v[5] = c;
    const CVector mul = colour(multiplier);
    const CVector add = offset != nullptr ? colour(*offset) : CVector();
    // A missing offset is passed on as null, not as a zero vector.
    m_pGlobal->m_TexMgr.DrawPolygons(slot, world, m_pCamera->m_mView, m_pCamera->m_mProjection, v,
                                     kSquareVertices, kTriangleList, &mul,
                                     offset != nullptr ? &add : nullptr, nullptr, 0);
}

// Builds a world matrix that turns a flat picture to the camera and moves it `lift` units from the
// point toward the eye. With the point at (3, 4, 0), the eye at (3, 4, 10) and a lift of 2, the
// picture stands at (3, 4, 2). The camera must exist; callers check it first.
CMatrix CBattle::BillboardAt(const CVector& point, float lift) const
{
    // The view's rotation turned back gives the camera's axes in the world.
    const CMatrix inverse = MatrixInverse(m_pCamera->m_mView);
    CVector toEye = m_pCamera->m_vEye - point;
    const float length = std::sqrt(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
    // A point exactly at the eye has no direction; the offset then stays zero and nothing is
    // divided by 0.
    if (length > 0.0f) {
        toEye = toEye * (lift / length);
    }
    CMatrix m = inverse;
    // The inverse also carries the camera's own position, which is replaced here so that only its
    // axes remain.
    m.m[3][0] = point.x + toEye.x;
    m.m[3][1] = point.y + toEye.y;
    m.m[3][2] = point.z + toEye.z;
    m.m[0][3] = 0.0f;
    m.m[1][3] = 0.0f;
    m.m[2][3] = 0.0f;
    m.m[3][3] = 1.0f;
    return m;
}

// Draws up to two things: the cursor on the ground, and a pointer above the target's head. Step 31
// skips the cursor and can show only the pointer.
void CBattle::DrawTargetCursor()
{
    if ((m_nStep != 14 && m_nStep != 16 && m_nStep != 31) || m_nCurrentActor < 0 ||
        m_nCurrentActor >= kActors || m_pCamera == nullptr) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    uint8_t kind = 0;
    GetActionArea(actor, &kind, nullptr);
    // Negative means no target yet. Other values may be an actor slot or a marker such as
    // kTgtInvalid, hence the check against kActors before it is used as an index.
    const int32_t result = m_anTarget[0];
    const bool inGrid = m_anCursorCell[0] >= 0 && m_anCursorCell[0] < kGridCells &&
                        m_anCursorCell[1] >= 0 && m_anCursorCell[1] < kGridCells;
    const bool cellSet = m_anCursorCell[0] >= 0 && m_anCursorCell[1] >= 0;
    bool drawn = false;
    if (m_nStep != 31) {
        CVector point;
        // With no target the cursor follows its free position; with a target and an area kind
        // below 10 it snaps to the centre of the cursor cell.
        if (result < 0 && inGrid) {
            point = CVector(m_vCursorPos.x, m_vCursorPos.y, 0.0f);
            drawn = true;
        } else if (result >= 0 && kind < 10 && cellSet) {
            point = CVector(m_anCursorCell[0], m_anCursorCell[1], 0.0f);
            drawn = true;
        }
        if (drawn) {
            SetEffectRenderState(kCursorState, 0, kEffRsAll);
            const float uv[4] = {0.0f, 0.375f, 0.0625f, 0.5f};
            // The quad starts at local y = 0, so the chosen point is at the foot of the picture
            // and not at its middle.
            DrawQuadTinted(BillboardAt(point, 2.0f), m_anTexSlot[kTexBattle], -0.5f, 0.0f, 0.5f,
                           2.0f, 0.0f, uv, result == kTgtInvalid ? kCursorInvalid : kCursorValid,
                           nullptr);
        }
    }
    if (result >= 0 && result < kActors && actor->m_awTarget[0] != kNoActor) {
        const BtChrWork& target = m_aChrWork[result];
        // An area kind above 9 gets no pointer, because the cursor branch for a set target needs a
        // kind below 10 as well.
        if (target.m_pBody == nullptr || (!drawn && kind > 9)) {
            return;
        }
        const CVector& p = PosOf(&target);
        // Actor positions keep height in y, while the overlay keeps it in z, so p.z is passed as
        // the ground y.
        DrawTargetPointer(p.x, p.y + target.m_pBody->m_fHeadHeight + 1.0f, p.z, drawn ? 0 : 1);
    }
}

void CBattle::DrawTargetPointer(float x, float h, float y, int32_t variant)
{
    if (m_pCamera == nullptr) {
        return;
    }
    const uint32_t clock = m_pGlobal->m_Clock.m_dwTime;
    // The pointer sinks by up to 0.799 and then jumps back up every 800 clock units; a clock of
    // 1000 gives 200, which is 0.2 lower.
    h -= static_cast<float>(clock % 800) * 0.001f;
    // Variant 1 takes the strip of the texture directly below the default one; any other value
    // uses the default.
    const float uv[4] = {0.0f, variant == 1 ? 0.3125f : 0.25f, 0.0625f,
                         variant == 1 ? 0.375f : 0.3125f};
    DrawQuadTinted(BillboardAt(CVector(x, y, h), 1.0f), m_anTexSlot[kTexBattle], -0.3f, 0.0f, 0.3f,
                   0.6f, 0.0f, uv, 0xFFFFFFFF, nullptr);
}
