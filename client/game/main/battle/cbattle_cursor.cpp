// The target cursor on the battle grid: direction buttons turned by the
// camera's yaw, the stick with its speed ramp and the mouse picking the
// ground; and the input steps of position and area actions.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "platform/cwindow.h"
#include "system/cplane.h"

// Mouse state kept between frames: the last position looked at, whether the mouse currently steers
// the cursor (picked), and the number of picks since its last move (hold).
CBattle::CursorMouse CBattle::s_CursorMouse;

namespace {

using namespace battle_pad;

constexpr float kSpeedMin = 1.0f;
constexpr float kSpeedMax = 2.2f;
// Limits on a stick axis that runs to about 127: beyond 110 the cursor speeds up, and within 64 on
// both axes the speed drops back at once.
constexpr int32_t kStickFast = 110;
constexpr int32_t kStickSlow = 64;
constexpr float kDegToRad = 0.0174533f;
constexpr int kGridUnits = 16;

// A cell coordinate of a ground coordinate rounded to the nearest cell.
int16_t NearestCell(float v)
{
    // floor keeps the rounding even below zero: -0.6 gives cell -1, where a plain cast of v + 0.5
    // would give 0.
    return static_cast<int16_t>(std::floor(v + 0.5f));
}

// The cell moves of the direction buttons by the camera's quadrant.
struct DirMove {
    int8_t dx;
    int8_t dy;
};
// At a yaw of 90 degrees, quadrant 1, up means one cell along +x. Down and right use the same rows
// with the sign turned.
constexpr DirMove kUpMove[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
constexpr DirMove kLeftMove[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

// Expects degrees from 0 to 359. Whatever falls outside 45 to 314, negative yaws included, counts
// as quadrant 0.
int Quadrant(int32_t yaw)
{
    if (yaw >= 45 && yaw < 135) {
        return 1;
    }
    if (yaw >= 135 && yaw < 225) {
        return 2;
    }
    if (yaw >= 225 && yaw < 315) {
        return 3;
    }
    return 0;
}

} // namespace

bool CBattle::IsDecidePressed() const
{
    const CPadState& pad = m_pGlobal->m_Pad;
    return Pressed(pad, kBtnDecide) || Pressed(pad, kBtnClick);
}

bool CBattle::IsCancelPressed() const
{
    const CPadState& pad = m_pGlobal->m_Pad;
    return Pressed(pad, kBtnCancel) || Pressed(pad, kBtnRClick);
}

// Tries the stick, then the direction buttons, then the mouse, and returns 1 when the cursor
// moved. The stick glides in fractions of a cell, while the other two end on a whole cell.
int32_t CBattle::MoveCursor()
{
    const CPadState& pad = m_pGlobal->m_Pad;
    const float dt = m_fFrameTime;
    const int32_t ax = pad.m_anAnalog[0];
    const int32_t ay = pad.m_anAnalog[1];
    const bool slow = pad.m_abHeld[kBtnSlow] != 0;
    if (slow || (std::abs(ax) <= kStickFast && std::abs(ay) <= kStickFast)) {
        if (!slow && std::abs(ax) <= kStickSlow && std::abs(ay) <= kStickSlow) {
            m_fCursorSpeed = kSpeedMin;
        } else {
            // With the slow button held, or the stick between the two limits, the speed eases down
            // instead of dropping. From 2.2 to 1.0 that takes 240 units of frame time, against 400
            // on the way up.
            m_fCursorSpeed = std::max(m_fCursorSpeed - dt * 0.005f, kSpeedMin);
        }
    } else {
        m_fCursorSpeed = std::min(m_fCursorSpeed + dt * 0.003f, kSpeedMax);
    }

    const float yaw = m_pCamera != nullptr ? m_pCamera->GetYaw() : 0.0f;
    const int16_t startX = m_anCursorCell[0];
    const int16_t startY = m_anCursorCell[1];
    if (m_byAnalogCursor != 0 && (ax != 0 || ay != 0)) {
        s_CursorMouse.picked = 0;
        const float a = static_cast<float>(ax) / 127.0f;
        const float c = static_cast<float>(-ay) / 127.0f;
        // Turns the stick by the camera. With ax at 0 and ay at -127 the angle is 90 degrees at
        // yaw 0, towards +y, and 0 degrees at yaw 90, towards +x, which agrees with kUpMove.
        const float angle = std::atan2(-a, c) + 1.5707965f - yaw * kDegToRad;
        // The tilt gives the direction alone; the distance comes from time and ramp. A frame time
        // of 16 at speed 1 moves 0.08 of a cell.
        const float step = dt * 0.005f * m_fCursorSpeed;
        float fx = m_vCursorPos.x + std::cos(angle) * step;
        float fy = m_vCursorPos.y + std::sin(angle) * step;
        // Lower bound first: a rectangle narrower than a cell ends on its top.
        fx = std::min(std::max(fx, static_cast<float>(m_anGridBounds[0]) + 0.01f),
                      static_cast<float>(m_anGridBounds[1]) - 0.9f);
        fy = std::min(std::max(fy, static_cast<float>(m_anGridBounds[2]) + 0.01f),
                      static_cast<float>(m_anGridBounds[3]) - 0.9f);
        m_vCursorPos.x = fx;
        m_vCursorPos.y = fy;
        // The 0.9 keeps rounding inside the bounds: with an upper bound of 16 the position stops
        // at 15.1, which is cell 15.
        m_anCursorCell[0] = NearestCell(fx);
        m_anCursorCell[1] = NearestCell(fy);
        return m_anCursorCell[0] != startX || m_anCursorCell[1] != startY ? 1 : 0;
    }

    const int q = Quadrant(static_cast<int32_t>(yaw));
    bool moved = false;
    auto apply = [&](DirMove m, int sign) {
        m_anCursorCell[0] = static_cast<int16_t>(m_anCursorCell[0] + m.dx * sign);
        m_anCursorCell[1] = static_cast<int16_t>(m_anCursorCell[1] + m.dy * sign);
        moved = true;
    };
    if (pad.m_abTrig[kBtnUp] != 0) {
        apply(kUpMove[q], 1);
    } else if (pad.m_abTrig[kBtnDown] != 0) {
        apply(kUpMove[q], -1);
    }
    if (pad.m_abTrig[kBtnLeft] != 0) {
        apply(kLeftMove[q], 1);
    } else if (pad.m_abTrig[kBtnRight] != 0) {
        apply(kLeftMove[q], -1);
    }
    if (moved) {
        // Buttons take control from the mouse, which has to move at least 2 pixels before it
        // steers again.
        s_CursorMouse.picked = 0;
        s_CursorMouse.hold = 0;
    } else {
        float px = 0.0f;
        float py = 0.0f;
        // Once the mouse steers, the pick is forced, so a resting mouse still adds to hold and
        // follows a moving camera.
        if (PickGroundCell(&px, &py, s_CursorMouse.picked != 0) == 0) {
            return 0;
        }
        s_CursorMouse.picked = 1;
        px = std::clamp(px, 0.0f, 16.0f);
        py = std::clamp(py, 0.0f, 16.0f);
        const int16_t cx = NearestCell(px);
        const int16_t cy = NearestCell(py);
        if (IsCellBlocked(cx, cy, m_aaanGrid[kMoveGrid])) {
            s_CursorMouse.hold = 0;
            return 0;
        }
        // Lets the cursor follow after a short wait: starting from 0, three picks just count and
        // the fourth moves it. The increment below leaves hold at 1 after a move, so later moves
        // come on every third pick. A blocked cell starts the count again.
        if (s_CursorMouse.hold > 2) {
            m_vCursorPos.x = px;
            m_vCursorPos.y = py;
            m_anCursorCell[0] = cx;
            m_anCursorCell[1] = cy;
            moved = true;
            s_CursorMouse.hold = 0;
        }
        ++s_CursorMouse.hold;
        if (!moved) {
            return 0;
        }
    }
    // Leaving the grid on one side brings the cursor in on the other: -1 becomes the last cell.
    for (int axis = 0; axis < 2; ++axis) {
        if (m_anCursorCell[axis] < 0) {
            m_anCursorCell[axis] = kGridCells - 1;
        } else if (m_anCursorCell[axis] > kGridCells - 1) {
            m_anCursorCell[axis] = 0;
        }
    }
    // Puts the free position on the cell, so that the stick carries on from where the buttons or
    // the mouse left it.
    m_vCursorPos.x = m_anCursorCell[0];
    m_vCursorPos.y = m_anCursorCell[1];
    return 1;
}

// Sends a ray from the camera through the mouse pixel and returns where it meets the ground. On 0
// the outputs are left untouched: the mouse hardly moved, is outside the window, or the ray finds
// no ground.
int32_t CBattle::PickGroundCell(float* x, float* y, bool force)
{
    const CWindow& window = m_pGlobal->m_Window;
    int32_t mx = 0;
    int32_t my = 0;
    window.GetCursorClientPos(&mx, &my, 1);
    // The stored position isn't updated on this exit, so a slow drift adds up until it reaches 2
    // pixels.
    if (!force && std::abs(mx - s_CursorMouse.x) < 2 && std::abs(my - s_CursorMouse.y) < 2) {
        return 0;
    }
    s_CursorMouse.x = mx;
    s_CursorMouse.y = my;
    if (mx < 0 || my < 0 || mx > window.m_width || my > window.m_height || m_pCamera == nullptr ||
        window.m_width <= 0 || window.m_height <= 0) {
        return 0;
    }
    const CMatrix& proj = m_pCamera->m_mProjection;
    if (proj.m[0][0] == 0.0f || proj.m[1][1] == 0.0f) {
        return 0;
    }
    auto thousandths = [](float v) {
        return static_cast<float>(static_cast<int32_t>(v * 1000.0f)) * 0.001f;
    };
    // Pixel to -1 to 1, then to a view-space ray at depth 1: in a window 1280 wide, pixel 960
    // gives 0.5 before the division. The vertical one is negated because client y grows downwards.
    const float vx =
        (static_cast<float>(mx) * 2.0f / static_cast<float>(window.m_width) - 1.0f) / proj.m[0][0];
    const float vy = -(static_cast<float>(my) * 2.0f / static_cast<float>(window.m_height) - 1.0f) /
                     proj.m[1][1];
    // With w at 0 the vector is a direction, so the camera's position doesn't shift it.
    const CVector dir = TransformDir(CVector(thousandths(vx), thousandths(vy), 1.0f, 0.0f),
                                     MatrixInverse(m_pCamera->m_mView));
    CPlane ground;
    // These three points span the plane z = 0.
    MakePlane(ground, CVector(0.0f, 0.0f, 0.0f), CVector(0.0f, 1.0f, 0.0f),
              CVector(1.0f, 0.0f, 0.0f));
    CVector hit;
    if (ground.IntersectLine(hit, m_pCamera->m_vEye, dir) == 0) {
        return 0;
    }
    *x = hit.x;
    *y = hit.y;
    return 1;
}

// Returns -2 on cancel, 0 when a free cell is confirmed, and -1 while the choice goes on, which
// includes confirming an occupied cell.
int32_t CBattle::SelectPositionInput(BtChrWork* actor)
{
    if (IsCancelPressed()) {
        return -2;
    }
    MoveCursor();
    const CVector at(m_anCursorCell[0], 0.0f, m_anCursorCell[1]);
    m_anTarget[0] = IsPositionFree(actor, at, true) ? kTgtNone : kTgtInvalid;
    // Entries 2 and 3 hold the cell of the previous call, so marker and preview are redone just
    // when the cursor changes cell.
    if (m_anCursorCell[0] != m_anCursorCell[2] || m_anCursorCell[1] != m_anCursorCell[3]) {
        actor->m_anTargetCell[0] = m_anCursorCell[0];
        actor->m_anTargetCell[1] = m_anCursorCell[1];
        SetAreaMarker(actor->m_wNo, m_anTarget[0], 0);
        m_ActTurn.PreviewAction(actor, actor->m_wActKind, actor->m_wActId, false);
    }
    if (IsDecidePressed()) {
        return m_anTarget[0] != kTgtInvalid ? 0 : -1;
    }
    m_anCursorCell[2] = m_anCursorCell[0];
    m_anCursorCell[3] = m_anCursorCell[1];
    m_anTarget[1] = m_anTarget[0];
    return -1;
}

// Uses the return codes of SelectPositionInput, but tests the cell against the list of allowed
// cells.
int32_t CBattle::SelectAreaInput(BtChrWork* actor)
{
    if (IsCancelPressed()) {
        return -2;
    }
    MoveCursor();
    m_anTarget[0] = IsCellInList(m_anCursorCell[0], m_anCursorCell[1]) ? kTgtAreaCell : kTgtInvalid;
    uint8_t kind = 0;
    GetActionArea(actor, &kind, nullptr);
    // These two kinds leave no choice of cell: 13 pins the cursor to cell (8, 8) and 14 to the
    // actor's own cell, undoing what MoveCursor did.
    if (kind == 13 || (kind == 14 && actor->m_pBody != nullptr)) {
        if (kind == 13) {
            m_anCursorCell[0] = 8;
            m_anCursorCell[1] = 8;
        } else {
            m_anCursorCell[0] = static_cast<int16_t>(CellOf(PosOf(actor).x));
            m_anCursorCell[1] = static_cast<int16_t>(CellOf(PosOf(actor).z));
        }
        m_vCursorPos.x = m_anCursorCell[0];
        m_vCursorPos.y = m_anCursorCell[1];
        m_anTarget[0] = kTgtNone;
    }
    actor->m_anTargetCell[0] = m_anCursorCell[0];
    actor->m_anTargetCell[1] = m_anCursorCell[1];
    if (m_anCursorCell[0] != m_anCursorCell[2] || m_anCursorCell[1] != m_anCursorCell[3]) {
        CollectAreaTargets(actor->m_wNo, m_anTarget[0], m_anCursorCell);
        m_ActTurn.PreviewAction(actor, actor->m_wActKind, actor->m_wActId,
                                actor->m_wActKind == battle_act::kActArt);
        SetAreaMarker(actor->m_wNo, m_anTarget[0], 0);
    }
    UpdateTargetMarker();
    m_anCursorCell[2] = m_anCursorCell[0];
    m_anCursorCell[3] = m_anCursorCell[1];
    m_anTarget[1] = m_anTarget[0];
    // Ends as the lowest index among the present actors on the cell, or -1 when it is empty.
    m_nUnderCursor = -1;
    for (int n = 0; n < kGridUnits; ++n) {
        const BtChrWork& other = m_aChrWork[n];
        if (IsPresent(other) && CellOf(PosOf(&other).x) == m_anCursorCell[0] &&
            CellOf(PosOf(&other).z) == m_anCursorCell[1]) {
            m_nUnderCursor = n;
            break;
        }
    }
    // Kind 13 is accepted without the list test. Kind 14 still needs the actor's cell to be in the
    // list.
    if (IsDecidePressed() && (kind == 13 || IsCellInList(m_anCursorCell[0], m_anCursorCell[1]))) {
        return 0;
    }
    return -1;
}

// Gives 1 for left, 2 for up, 3 for right and 4 for down, and 0 without the S-break button. With
// two directions held, the earlier in that order wins.
int32_t CBattle::GetQuickDirection() const
{
    const CPadState& pad = m_pGlobal->m_Pad;
    if (pad.m_abHeld[kBtnSBreak] == 0 || pad.m_nDirIdle <= 0) {
        return 0;
    }
    static constexpr int kOrder[4] = {kBtnLeft, kBtnUp, kBtnRight, kBtnDown};
    for (int i = 0; i < 4; ++i) {
        if (pad.m_abHeld[kOrder[i]] != 0) {
            return i + 1;
        }
    }
    return 0;
}
