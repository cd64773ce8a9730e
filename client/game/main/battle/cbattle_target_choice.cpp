// The target steps of a party member's command: the destination cell of a
// move, and a single target actor (or a free cell for an attack) with the
// directional cursor that jumps between the candidates on screen.
#include <algorithm>
#include <cmath>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "platform/cwindow.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

using namespace battle_act;

namespace {

using namespace battle_pad;

// Both choosers are called repeatedly and answer -2 for cancel, 0 for a decision and -1 for go on.
// They compare the present cursor with the last one (cells 0 and 1 against 2 and 3, target 0
// against 1), renew the action preview and target list only on a change, and then store the
// present values as the last ones. A target below 0 is no unit but a code for none, free cell or
// invalid. MoveTargetCursor selects the unit by mouse or direction, and an attack on a unit out of
// reach is turned by MoveToReach into a move toward it.
constexpr int kGridUnits = 16;
// Marks a unit that is no candidate. It is written and compared as the same constant, so the exact
// float comparison holds.
constexpr float kAbsent = -99999.0f;
constexpr float kNoScore = 99999.0f;

} // namespace

void CBattle::ResetTargetCursorMemory()
{
    std::memset(m_adwTargetStamp, 0, sizeof(m_adwTargetStamp));
    m_anTargetDir[0] = 0;
    m_anTargetDir[1] = 0;
    m_dwTargetStampCounter = 1;
}

// Picks the destination of a move. Deciding on a blocked cell does not end the choice: it answers
// -1, like no press at all.
int32_t CBattle::ChooseMoveCell()
{
    if (IsCancelPressed()) {
        return -2;
    }
    MoveCursor();
    m_anTarget[0] = IsCellBlocked(m_anCursorCell[0], m_anCursorCell[1], m_aaanGrid[kMoveGrid])
                        ? kTgtInvalid
                        : kTgtNone;
    const bool actor = m_nCurrentActor >= 0 && m_nCurrentActor < kActors;
    // The preview is renewed only when the cursor has reached another cell.
    if (actor &&
        (m_anCursorCell[0] != m_anCursorCell[2] || m_anCursorCell[1] != m_anCursorCell[3])) {
        BtChrWork* a = &m_aChrWork[m_nCurrentActor];
        m_ActTurn.PreviewAction(a, a->m_wActKind, a->m_wActId, false);
    }
    UpdateTargetMarker();
    if (IsDecidePressed()) {
        return m_anTarget[0] == kTgtInvalid ? -1 : 0;
    }
    m_anCursorCell[2] = m_anCursorCell[0];
    m_anCursorCell[3] = m_anCursorCell[1];
    m_anTarget[1] = m_anTarget[0];
    return -1;
}

// Requires m_pGlobal, which is read without a test. The order matters: the cursor moves first,
// then the change is judged against the stored values, then the preview and target list follow,
// and only then is a decision accepted.
int32_t CBattle::ChooseTarget(BtChrWork* actor)
{
    const CPadState& pad = m_pGlobal->m_Pad;
    if (pad.m_abHeld[kBtnSBreak] != 0 && m_nRememberedTarget >= 0) {
        return -1;
    }
    if (pad.m_abTrig[kBtnLeft] != 0 || pad.m_abTrig[kBtnRight] != 0 || pad.m_abTrig[kBtnUp] != 0 ||
        pad.m_abTrig[kBtnDown] != 0) {
        // A new press clears the stamps before MoveTargetCursor runs, so every listed unit except
        // the current one is open to the jump.
        ResetTargetCursorMemory();
    }
    const bool attack = actor->m_wActKind == kActAttack;
    if (IsCancelPressed()) {
        return -2;
    }
    MoveTargetCursor();
    m_nRememberedTarget = IsInTargetList(m_anTarget[1]) ? m_anTarget[1] : -1;

    const bool cellChanged =
        m_anCursorCell[0] != m_anCursorCell[2] || m_anCursorCell[1] != m_anCursorCell[3];
    const bool cleared = m_anTarget[0] != m_anTarget[1] || cellChanged;
    if (cleared) {
        ClearTargetList(actor);
    }
    const bool blocked = IsCellBlocked(m_anCursorCell[0], m_anCursorCell[1], m_aaanGrid[kMoveGrid]);
    // A negative target survives only for an attack over a free cell; anything else without a unit
    // is invalid and cannot be decided.
    if (m_anTarget[0] < 0 && (!attack || blocked)) {
        m_anTarget[0] = kTgtInvalid;
    }
    const int32_t target = m_anTarget[0];
    const bool changed = target != m_anTarget[1];
    if (changed) {
        m_ActTurn.PopSnapshot(255);
    }
    if (target < 0 && changed) {
        // 0xFFFF means that no action is chosen yet; the preview then shows a plain move.
        const uint16_t kind = actor->m_wActKind != 0xFFFF ? actor->m_wActKind : kActMove;
        const uint16_t id = actor->m_wActKind != 0xFFFF ? actor->m_wActId : 0;
        m_ActTurn.PreviewAction(actor, kind, id, kind == kActArt);
    } else if (target >= 0 && changed && IsInTargetList(target)) {
        CVector cell;
        const bool outOfReach =
            attack && !SearchReachableCells(actor, &m_aChrWork[target], &cell, false, true);
        if (outOfReach) {
            // The kind must be changed before MoveToReach, which recognises a move and borrows the
            // attack's reach for it. The cursor then jumps to the destination found, and the area
            // targets are collected around that cell.
            actor->m_wActKind = kActMove;
            actor->m_wActId = 0;
            MoveToReach(actor, &m_aChrWork[target]);
            m_anCursorCell[0] = static_cast<int16_t>(CellOf(actor->m_vDestination.x));
            m_anCursorCell[1] = static_cast<int16_t>(CellOf(actor->m_vDestination.z));
        }
        CollectAreaTargets(actor->m_wNo, target, m_anCursorCell);
        if (outOfReach && actor->m_nTargetCount == 0) {
            // A move's area catches nobody: the target out of reach stays the
            // first target, so its pointer (the out-of-reach mark) shows over
            // it and the decided move heads for it.
            actor->m_awTarget[0] = static_cast<uint16_t>(target);
            actor->m_nTargetCount = 1;
        }
        m_ActTurn.PreviewAction(actor, actor->m_wActKind, actor->m_wActId,
                                actor->m_wActKind == kActArt);
    } else if (target >= 0 && cleared && IsInTargetList(target)) {
        // The cursor cell moved under the same target (the mouse over the
        // ground): its targets are collected again, or a decision would aim
        // the action at nobody.
        CollectAreaTargets(actor->m_wNo, target, m_anCursorCell);
    }
    if (changed) {
        SetAreaMarker(actor->m_wNo, target, 0);
    }
    // Stored after the cursor may have been set to the destination above, so that jump does not
    // count as a change on the next call.
    m_anCursorCell[2] = m_anCursorCell[0];
    m_anCursorCell[3] = m_anCursorCell[1];
    m_anTarget[1] = target;

    if (IsDecidePressed()) {
        if (target == kTgtInvalid) {
            return -1;
        }
        if (target >= 0) {
            return IsInTargetList(target) ? 0 : -1;
        }
        // An attack may be aimed at an empty, unblocked cell; the target becomes kTgtCell and the
        // cursor cell says where.
        if (attack && !blocked) {
            m_anTarget[0] = kTgtCell;
            return 0;
        }
        return -1;
    }
    return -1;
}

// The mouse goes first, and the directions count only if it points at no listed unit. Returns 0
// when there was no input to act on, otherwise 1, even if the target stays the same.
int32_t CBattle::MoveTargetCursor()
{
    const CPadState& pad = m_pGlobal->m_Pad;
    float gx = 0.0f;
    float gy = 0.0f;
    if (PickGroundCell(&gx, &gy, false) != 0) {
        // Rounds to the nearest cell after clamping, so 5.4 gives 5 and 5.5 gives 6.
        const int32_t cx = static_cast<int32_t>(std::floor(std::clamp(gx, 0.0f, 16.0f) + 0.5f));
        const int32_t cy = static_cast<int32_t>(std::floor(std::clamp(gy, 0.0f, 16.0f) + 0.5f));
        for (int n = 0; n < kGridUnits; ++n) {
            if (!IsInTargetList(n) || !IsPresent(m_aChrWork[n])) {
                continue;
            }
            const CVector& p = PosOf(&m_aChrWork[n]);
            // A unit is hit from its own cell and the eight around it: with cx = 6, its x cell may
            // be 5, 6 or 7. Where units stand close together the lowest slot wins, not the nearest
            // one.
            if (std::abs(CellOf(p.x) - cx) <= 1 && std::abs(CellOf(p.z) - cy) <= 1) {
                m_anTarget[0] = n;
                return 1;
            }
        }
    }
    // Left wins over right and up over down. Up is -1 because these are screen directions, with y
    // growing downward.
    const int dx = pad.m_abTrig[kBtnLeft] != 0 ? -1 : (pad.m_abTrig[kBtnRight] != 0 ? 1 : 0);
    const int dy = pad.m_abTrig[kBtnUp] != 0 ? -1 : (pad.m_abTrig[kBtnDown] != 0 ? 1 : 0);
    if (dx == 0 && dy == 0) {
        return 0;
    }
    float sx[kGridUnits];
    float sy[kGridUnits];
    int candidates = 0;
    for (int n = 0; n < kGridUnits; ++n) {
        sx[n] = kAbsent;
        sy[n] = kAbsent;
        if (IsInTargetList(n) && IsPresent(m_aChrWork[n])) {
            CVector scene;
            CVector screen;
            CopySwapYZ(scene, PosOf(&m_aChrWork[n]));
            CYr6Calc::ProjectToScreen(scene, screen, nullptr);
            sx[n] = screen.x;
            sy[n] = screen.y;
            ++candidates;
        }
    }
    // There is nobody to jump to. The zeroed direction differs from every real press, so the next
    // jump among several units starts with cleared stamps.
    if (candidates <= 1) {
        m_anTargetDir[0] = 0;
        m_anTargetDir[1] = 0;
        m_dwTargetStampCounter = 1;
        return 1;
    }
    if (dx != m_anTargetDir[0] || dy != m_anTargetDir[1]) {
        std::memset(m_adwTargetStamp, 0, sizeof(m_adwTargetStamp));
        m_anTargetDir[0] = static_cast<int16_t>(dx);
        m_anTargetDir[1] = static_cast<int16_t>(dy);
        m_dwTargetStampCounter = 1;
    }
    // Cannot be 0, since the case without a direction has returned. A diagonal press gives about
    // 0.71 on each axis.
    const float len = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    const float ux = static_cast<float>(dx) / len;
    const float uy = static_cast<float>(dy) / len;

    // With no current target among the candidates the search starts from
    // the screen centre and stamps nobody.
    const int32_t current = m_anTarget[0];
    const bool listed = current >= 0 && current < kGridUnits && sx[current] != kAbsent;
    float px = static_cast<float>(CWindow::kVirtualWidth) / 2.0f;
    float py = static_cast<float>(CWindow::kVirtualHeight) / 2.0f;
    if (listed) {
        m_adwTargetStamp[current] = m_dwTargetStampCounter++;
        px = sx[current];
        py = sy[current];
    }
    int32_t found = -1;
    // The first pass looks ahead of the current unit. The second starts 1000 pixels further back,
    // which lets the cursor wrap around: at x = 900 with right pressed, the search begins at -100
    // and finds the units on the left side.
    for (int pass = 0; pass < 2 && found < 0; ++pass) {
        float best = kNoScore;
        for (int n = 0; n < kGridUnits; ++n) {
            if (sx[n] == kAbsent || n == current || m_adwTargetStamp[n] != 0) {
                continue;
            }
            const float vx = sx[n] - px;
            const float vy = sy[n] - py;
            const float dist = std::sqrt(vx * vx + vy * vy);
            // A unit exactly at the starting point has no direction, and the division below would
            // fail.
            if (!(dist > 0.0f)) {
                continue;
            }
            const float c = (vx * ux + vy * uy) / dist;
            // c is the cosine of the angle to the pressed direction, so units up to about 84
            // degrees off are accepted. Dividing by it favours those straight ahead: 200 pixels at
            // c = 1 score 2.0 and beat 150 pixels at c = 0.5 with 3.0.
            if (c >= 0.1f) {
                const float score = dist * 0.01f / c;
                if (score < best) {
                    best = score;
                    found = n;
                }
            }
        }
        px -= 1000.0f * ux;
        py -= 1000.0f * uy;
    }
    if (found >= 0) {
        m_anTarget[0] = found;
        m_adwTargetStamp[found] = 1;
        return 1;
    }
    // Nobody unstamped was found in either pass, so the unit with the lowest stamp is taken; on
    // equal stamps the higher slot wins. If no candidate has a stamp, the target stays as it is.
    int32_t oldest = -1;
    for (int n = 0; n < kGridUnits; ++n) {
        if (sx[n] == kAbsent || m_adwTargetStamp[n] == 0) {
            continue;
        }
        if (oldest < 0 || m_adwTargetStamp[n] <= m_adwTargetStamp[oldest]) {
            oldest = n;
        }
    }
    if (oldest >= 0) {
        m_anTarget[0] = oldest;
        m_adwTargetStamp[oldest] = m_dwTargetStampCounter++;
    }
    return 1;
}

// Sets the actor's destination to the cell nearest the target, along the route, that it can reach
// with its own movement. It may be called with the kind already set to a move, and leaves kind and
// id as it found them.
void CBattle::MoveToReach(BtChrWork* actor, const BtChrWork* target)
{
    if (actor->m_pBody == nullptr) {
        return;
    }
    // This first grid ignores the movement range, so the route can lead all the way to the target;
    // the second one below applies the range.
    MakeMoveGrid(actor, true, false, true, kGridCells);
    // An attack turned into a move toward its target (kind 1, id 0) has no
    // reach of its own: the cells are those within its attack's reach, as
    // the target step and the command step both mean. With a reach of 0 the
    // only cells left would be the ones the target itself covers.
    const uint16_t kind = actor->m_wActKind;
    const uint16_t id = actor->m_wActId;
    if (kind == kActMove) {
        actor->m_wActKind = kActAttack;
        actor->m_wActId = actor->m_AttackAi.ActionId();
    }
    CVector goal;
    const bool found = SearchReachableCells(actor, target, &goal, false, false);
    actor->m_wActKind = kind;
    actor->m_wActId = id;
    MakeMoveGrid(actor, true, true, true, kGridCells);
    // The default is to stay put, which holds when no route exists or every cell on it is blocked.
    actor->m_vDestination = PosOf(actor);
    if (!found) {
        DebugPrint("%dは%dに移動距離無視でも到達できない。\n", actor->m_wNo, target->m_wNo);
        return;
    }
    // The route runs from the destination back toward the actor.
    const int32_t length = std::min(actor->m_nRouteLength, BtChrWork::kRouteCells);
    // The first cell open in the limited grid is the furthest the actor gets. On a route of six
    // cells with 0 to 2 out of range, cell 3 becomes the destination.
    for (int32_t i = 0; i < length; ++i) {
        const int32_t x = actor->m_aanRoute[i][0];
        const int32_t y = actor->m_aanRoute[i][1];
        if (!IsCellBlocked(x, y, m_aaanGrid[kMoveGrid])) {
            actor->m_vDestination = CVector(static_cast<float>(x), 0.0f, static_cast<float>(y));
            return;
        }
    }
}
