// The movement processes of arts and crafts that move their targets: drawn
// into a point or lifted, pulled together, swirled away, held, or thrown to
// random cells. One process runs at a time; the action's algo steps it once
// per logic step.
#include <algorithm>
#include <cmath>

#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/cdebug.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kExtraNoPart = 0x100;  // extra flag: the target takes no part
constexpr uint16_t kExtraGathered = 0x10; // extra flag: set while the gathering is worked out
constexpr uint16_t kBodyDragged = 0x10;   // body draw flag: drawn into the centre
constexpr float kLift = 2.0f;
// The swirl uses this twice: it is added to the travel time of each target, and it is then the
// time the body takes to shrink once that sum has run out.
constexpr float kShrinkMs = 1500.0f;
constexpr float kTumble = 45.0f;
// Attachment slots per target, and so the stride of the saved scales in m_avPos: slot e of target
// k sits at k * 16 + e, for example entry 35 for target 2, slot 3.
constexpr int kAttached = 16;

// kProcNone is a value of m_nType, kProcDone one of m_nState. A process returns its next state,
// and state 0 means that its setup has still to run.
enum : int16_t { kProcNone = 0, kProcDone = -1 };

// One listed target for the length of a single step. The list is built anew in each step, so
// nothing that has to last may be kept here.
struct ProcTarget {
    BtChrWork* work;
    int index; // the target's entry in the list: its vectors in the record
};

// The targets of the acting unit that take part: present, with a body and
// without extra flag 0x100.
int ListTargets(CBattle* battle, const BtChrWork* actor, ProcTarget* out, bool withExcluded)
{
    int n = 0;
    // The cap keeps n inside out, which callers size at kProcTargets, and keeps index inside the
    // per-target ranges of m_avPos.
    const int count = std::min<int>(actor->m_nTargetCount, CBattle::kProcTargets);
    for (int i = 0; i < count; ++i) {
        const uint16_t t = actor->m_awTarget[i];
        if (t >= CBattle::kActors) {
            continue;
        }
        BtChrWork* work = &battle->m_aChrWork[t];
        if (work->IsEmptySlot() || work->m_pBody == nullptr) {
            continue;
        }
        // With withExcluded set, flagged targets stay in the list. The drag asks for that and
        // counts them as done itself.
        if (!withExcluded && (work->m_wFlags2 & kExtraNoPart) != 0) {
            continue;
        }
        // The position in the actor's list is stored, not n. If an earlier target drops out
        // between two steps, the others still find the vectors saved for them in the first step.
        out[n++] = {work, i};
    }
    return n;
}

// Cell numbers are used directly as x and z, with the height at 0. Start vectors measured from
// this point therefore keep the target's own height in y.
CVector Centre(const BtChrWork* actor)
{
    return CVector(static_cast<float>(actor->m_anTargetCell[0]), 0.0f,
                   static_cast<float>(actor->m_anTargetCell[1]));
}

// A zero duration counts as arrived, which also avoids the division. The result is not capped: it
// goes on growing past 1 while elapsed does, and callers test for that.
float Ratio(float elapsed, float duration)
{
    return duration > 0.0f ? elapsed / duration : 1.0f;
}

} // namespace

// Runs one step of the current process and stores the state it returns. Whoever starts a process
// has to set m_nState to 0 along with the type, since that value triggers the setup in the types
// that have one.
void CBattle::TickMagicProc(BtChrWork* actor)
{
    int32_t result = m_MoveProc.m_nState;
    switch (m_MoveProc.m_nType) {
    case kProcNone:
        m_MoveProc.m_nType = kProcNone;
        return;
    case 1:
    case 2:
        result = MagicProcDrag(actor);
        break;
    case 3:
        result = MagicProcGather(actor);
        break;
    case 4:
        result = MagicProcVortex(actor);
        break;
    case 5:
        result = MagicProcHold(actor);
        break;
    case 6:
        result = MagicProcRandom(actor);
        break;
    default:
        if (m_pGlobal != nullptr) {
            m_pGlobal->m_Debug.AddMessage("unknown MagicProc\n", 1);
        }
        DebugPrint("CBattle::TickMagicProc: movement process type %d is unknown; it ends\n",
                   m_MoveProc.m_nType);
        result = kProcDone;
        break;
    }
    m_MoveProc.m_nState = static_cast<int16_t>(result);
    // Clearing the type makes later ticks return at once. m_nState keeps the value -1, so the end
    // of the process can still be read from it.
    if (result == kProcDone) {
        m_MoveProc.m_nType = kProcNone;
    }
}

// Moves the targets by a ratio of elapsed to planned time, relative to the centre: type 1 towards
// the centre, type 2 upwards. State 0 stores start and end and goes straight on to the first
// movement in the same step.
int32_t CBattle::MagicProcDrag(BtChrWork* actor)
{
    ProcTarget targets[kProcTargets];
    const int count = ListTargets(this, actor, targets, true);
    const CVector centre = Centre(actor);
    const bool drawIn = m_MoveProc.m_nType == 1;
    const int32_t p1 = m_MoveProc.m_anParam[0];
    const float rise = static_cast<float>(m_MoveProc.m_anParam[1]) / 1000.0f;
    const float goal = static_cast<float>(m_MoveProc.m_anParam[2]) / 1000.0f;

    if (m_MoveProc.m_nState == 0) {
        for (int i = 0; i < count; ++i) {
            BtChrWork* t = targets[i].work;
            CVector& start = m_MoveProc.m_avPos[kProcStart + targets[i].index];
            CVector& end = m_MoveProc.m_avPos[kProcEnd + targets[i].index];
            start = PosOf(t) - centre;
            if (drawIn) {
                t->m_pBody->m_wFlags2 |= kBodyDragged;
                end = CVector(0.0f, 0.0f, 0.0f);
            } else {
                end = start + CVector(0.0f, kLift, 0.0f);
            }
            // The length is cut to whole units before the time is worked out. With p1 = 2000 and a
            // distance of 5.7, that is 5 * (1000000 / 2000) = 2500, in the unit of m_fFrameTime. A
            // p1 of 0 gives no duration, so the target is at its end in the first step.
            const int64_t length = static_cast<int64_t>((end - start).Length());
            const int64_t perUnit = p1 != 0 ? 1000000 / p1 : 0;
            t->m_afMoveTime[0] = p1 != 0 ? static_cast<float>(length * perUnit) : 0.0f;
            t->m_afMoveTime[1] = 0.0f;
        }
        m_MoveProc.m_nState = 1;
    }

    int done = 0;
    for (int i = 0; i < count; ++i) {
        BtChrWork* t = targets[i].work;
        // A flagged target is not moved but still counts as done; otherwise done could not reach
        // count and the process would go on without end.
        if ((t->m_wFlags2 & kExtraNoPart) != 0) {
            ++done;
            continue;
        }
        const CVector& start = m_MoveProc.m_avPos[kProcStart + targets[i].index];
        const CVector& end = m_MoveProc.m_avPos[kProcEnd + targets[i].index];
        float& elapsed = t->m_afMoveTime[1];
        elapsed += m_fFrameTime;
        const float ratio = Ratio(elapsed, t->m_afMoveTime[0]);
        CVector offset;
        if (ratio >= 1.0f) {
            offset = end;
            t->m_pBody->m_wFlags2 &= static_cast<uint16_t>(~kBodyDragged);
        } else {
            CYr6Calc::LerpVec(offset, start, end, ratio);
        }
        // The angle grows with the square of the time, as ratio itself contains elapsed, so the
        // turning speeds up. The two types turn in opposite directions.
        CYr6Calc::RotateYDeg(offset, drawIn ? elapsed * ratio : -(elapsed * ratio));
        // Also quadratic in time. With a duration of 2000 and rise = 0.001, the added height is
        // 0.5 after 1000 and 2 after 2000. It keeps growing after the ratio passes 1.
        offset.y += elapsed * rise * ratio;
        // Height alone decides the end, not the ratio: type 1 has to sink below goal and type 2 to
        // climb above it. The sign of the second parameter must therefore suit the type.
        if (drawIn ? offset.y < goal : offset.y > goal) {
            ++done;
        }
        PosOf(t) = centre + offset;
    }
    // An empty list gives 0 == 0 and ends the process at once.
    return done == count ? kProcDone : 1;
}

// State 0 chooses a destination cell for every target and starts the moves; later calls only step
// them. As the setup returns 1, even an empty list takes a second call to end.
int32_t CBattle::MagicProcGather(BtChrWork* actor)
{
    ProcTarget targets[kProcTargets];
    const int count = ListTargets(this, actor, targets, false);
    if (m_MoveProc.m_nState != 0) {
        bool moving = false;
        for (int i = 0; i < count; ++i) {
            BtChrWork* t = targets[i].work;
            // The setup zeroes the duration, so zero marks a target without a move of its own. The
            // test keeps StepStraightMove away from it.
            if (t->m_dwMoveDuration != 0 && StepStraightMove(t) == 0) {
                moving = true;
            }
        }
        return moving ? 1 : kProcDone;
    }

    CVector point = Centre(actor);
    // With the second parameter set, the targets gather at an approach point worked out from the
    // actor and the first listed target, instead of the chosen cell.
    if (m_MoveProc.m_anParam[1] != 0 && count > 0 && actor->m_pBody != nullptr) {
        GetApproachPoint(&point, actor, targets[0].work, actor->m_fRadius);
    }
    for (int i = 0; i < count; ++i) {
        BtChrWork* t = targets[i].work;
        // Home is kept because the loop below really moves the targets while it searches. End
        // starts out equal to home, so it holds a valid position for targets that stay put.
        m_MoveProc.m_avPos[kProcHome + targets[i].index] = PosOf(t);
        m_MoveProc.m_avPos[kProcEnd + targets[i].index] = PosOf(t);
        t->m_wFlags2 |= kExtraGathered;
        t->m_dwMoveDuration = 0;
    }
    bool hit[kProcTargets] = {};
    for (int i = 0; i < count; ++i) {
        BtChrWork* t = targets[i].work;
        // A zero from GetHitResult means that the target is pulled. Any other value leaves it
        // where it stands, without a search or a move.
        hit[i] = !GetHitResult(actor, t);
        if (!hit[i]) {
            continue;
        }
        ClearWorkGrids();
        ResetMoveGrid(0, 0, kGridCells, kGridCells);
        const CVector at = PosOf(t);
        const float r = t->m_fRadius;
        const float a = CYr6Calc::AngleDeg2D(point.x - at.x, point.z - at.z) + 90.0f;
        // Corners in the order the quad test takes them.
        CVector corner[4] = {CVector(4 * r, 0, 0), CVector(-4 * r, 0, 0), CVector(-8 * r, 0, 5),
                             CVector(8 * r, 0, 5)};
        for (int c = 0; c < 4; ++c) {
            CYr6Calc::RotateYDeg(corner[c], a);
            corner[c] += c < 2 ? point : at;
        }
        // Sized for the whole grid, so found cannot overrun it even if the quad covers every cell.
        int16_t candidates[kGridCells * kGridCells][2];
        int found = 0;
        WorkGrid& grid = Grid(kMoveGrid);
        for (int y = 0; y < kGridCells; ++y) {
            for (int x = 0; x < kGridCells; ++x) {
                if (CYr6Calc::PointInQuad(corner[0].x, corner[0].z, corner[1].x, corner[1].z,
                                          corner[2].x, corner[2].z, corner[3].x, corner[3].z,
                                          static_cast<float>(x), static_cast<float>(y))) {
                    candidates[found][0] = static_cast<int16_t>(x);
                    candidates[found][1] = static_cast<int16_t>(y);
                    ++found;
                } else {
                    // Cells outside the strip are blocked before the flood, which keeps the search
                    // for reachable cells within the strip.
                    grid[y][x] = kCellBlocked;
                }
            }
        }
        FloodGrid(t, nullptr, grid, false, false, true, 0, 0, kGridCells, kGridCells);
        for (auto& row : grid) {
            for (int32_t& cell : row) {
                if (cell == kCellFree) {
                    cell = 0;
                }
            }
        }
        int best = -1;
        float bestDistance = 0.0f;
        for (int c = found - 1; c >= 0; --c) {
            const int x = candidates[c][0];
            const int y = candidates[c][1];
            if (IsCellBlocked(x, y, grid)) {
                continue;
            }
            const float d = CYr6Calc::DistanceSq2D(static_cast<float>(x), static_cast<float>(y),
                                                   point.x, point.z);
            // The strict comparison keeps the first of two equally near cells. As the loop runs
            // backwards, that is the one with the higher y, then the higher x.
            if (best < 0 || d < bestDistance) {
                best = c;
                bestDistance = d;
            }
        }
        // Without a usable cell the target keeps its present position, and its move then leads to
        // where it already is.
        const CVector destination = best < 0
                                        ? at
                                        : CVector(static_cast<float>(candidates[best][0]), 0.0f,
                                                  static_cast<float>(candidates[best][1]));
        // The target is put on its destination at once, so that the searches for the following
        // targets find it there. The order of the list thus decides who gets the nearest cell.
        PosOf(t) = destination;
        t->m_vDestination = destination;
        m_MoveProc.m_avPos[kProcEnd + targets[i].index] = destination;
    }
    const float speed = static_cast<float>(m_MoveProc.m_anParam[0]) / 1000.0f;
    for (int i = 0; i < count; ++i) {
        BtChrWork* t = targets[i].work;
        // Everyone goes back home only after the last search. The moves have to start from the
        // real positions, and no frame may be left with the trial ones.
        PosOf(t) = m_MoveProc.m_avPos[kProcHome + targets[i].index];
        t->m_wFlags2 &= static_cast<uint16_t>(~kExtraGathered);
        if (hit[i]) {
            StartStraightMove(t, m_MoveProc.m_avPos[kProcEnd + targets[i].index], speed);
        }
    }
    return 1;
}

// Draws the targets to the centre while they turn and tumble, then shrinks and hides them. The
// attached effects' scales are saved in state 0 and put back in the last step, after all targets
// are done.
int32_t CBattle::MagicProcVortex(BtChrWork* actor)
{
    ProcTarget targets[kProcTargets];
    const int count = ListTargets(this, actor, targets, true);
    const CVector centre = Centre(actor);
    const int32_t p1 = m_MoveProc.m_anParam[0];
    const float turn = static_cast<float>(m_MoveProc.m_anParam[1]) / 1000.0f;

    if (m_MoveProc.m_nState == 0) {
        for (int i = 0; i < count; ++i) {
            BtChrWork* t = targets[i].work;
            const int k = targets[i].index;
            for (int e = 0; e < kAttached; ++e) {
                CBattleEffect* work = t->m_apAttached[e];
                m_MoveProc.m_avPos[k * kAttached + e] =
                    work != nullptr ? work->m_vScale : CVector(1.0f, 1.0f, 1.0f, 1.0f);
            }
            CVector& start = m_MoveProc.m_avPos[kProcStart + k];
            start = PosOf(t) - centre;
            CYr6Calc::RandomInBox(m_MoveProc.m_avPos[kProcEnd + k], CVector(0.0f, 0.0f, 0.0f),
                                  CVector(kTumble, kTumble, kTumble));
            float duration = 0.0f;
            if (p1 != 0) {
                duration =
                    std::trunc(start.Length() / (static_cast<float>(p1) / 1000.0f) * 1000.0f);
            }
            // For a distance of 6 and p1 = 3000 the travel is 2000, so the target reaches the
            // centre after 3500 and has shrunk away after 5000.
            t->m_afMoveTime[0] = duration + kShrinkMs;
            t->m_afMoveTime[1] = 0.0f;
        }
        m_MoveProc.m_nState = 1;
    }

    int done = 0;
    for (int i = 0; i < count; ++i) {
        BtChrWork* t = targets[i].work;
        const int k = targets[i].index;
        BtChrObj& body = *t->m_pBody;
        float& elapsed = t->m_afMoveTime[1];
        const float duration = t->m_afMoveTime[0];
        elapsed += m_fFrameTime;
        const float ratio = Ratio(elapsed, duration);
        CVector offset(0.0f, 0.0f, 0.0f);
        if (ratio < 1.0f) {
            CYr6Calc::LerpVec(offset, m_MoveProc.m_avPos[kProcStart + k], CVector(0, 0, 0), ratio);
        } else {
            // Starts from 0 when the ratio reaches 1, so shrinking begins at the centre. From
            // there on offset stays zero.
            const float shrink = (elapsed - duration) / kShrinkMs;
            if (shrink < 1.0f) {
                CYr6Calc::LerpVec(body.m_vScale, CVector(1.0f, 1.0f, 1.0f), CVector(0, 0, 0),
                                  shrink);
            } else {
                // A finished target that is still listed comes through here again in each step
                // until the slowest one is done, so HideChr has to bear repeated calls.
                HideChr(t);
                ++done;
            }
            SetChrEffectScale(t, 255, &body.m_vScale);
        }
        // turn is the whole angle in degrees, reached when the ratio is 1: a parameter of 720000
        // gives two full turns on the way in.
        CYr6Calc::RotateYDeg(offset, CYr6Calc::Lerp(0.0f, turn, ratio));
        CYr6Calc::LerpVec(body.m_vRotate, CVector(0, 0, 0), m_MoveProc.m_avPos[kProcEnd + k],
                          ratio);
        body.m_vPos = centre + offset;
    }
    if (done < count) {
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        BtChrWork* t = targets[i].work;
        for (int e = 0; e < kAttached; ++e) {
            if (t->m_apAttached[e] != nullptr) {
                t->m_apAttached[e]->m_vScale = m_MoveProc.m_avPos[targets[i].index * kAttached + e];
            }
        }
    }
    return kProcDone;
}

// Moves nothing and hands back the state it finds. The process lasts until other code sets
// m_nState to -1, which the tick then turns into the end.
int32_t CBattle::MagicProcHold(BtChrWork*)
{
    return m_MoveProc.m_nState;
}

// Moves all targets within the first call and then just waits for the effects to finish. Without
// an effect definition the second call ends the process.
int32_t CBattle::MagicProcRandom(BtChrWork* actor)
{
    CEffectMngr* effects = m_pGlobal != nullptr ? &m_pGlobal->m_EffectMngr : nullptr;
    if (m_MoveProc.m_nState == 0) {
        DebugPrint("ランダムランダムランダム\n");
        // The definition is taken once: a later change of the system slot
        // does not touch the process.
        m_pRandomProcDef = effects != nullptr ? effects->m_apSystem[0] : nullptr;
        ProcTarget targets[kProcTargets];
        const int count = ListTargets(this, actor, targets, false);
        for (int i = 0; i < count; ++i) {
            BtChrWork* t = targets[i].work;
            if (m_pRandomProcDef != nullptr) {
                // Played once before and once after the jump, so the effect shows at the old cell
                // and at the new one.
                PlaySystemEffect(0, t, nullptr, 0, 1.0f, nullptr);
            }
            PlaceOnRandomFreeCell(t, false);
            if (m_pRandomProcDef != nullptr) {
                PlaySystemEffect(0, t, nullptr, 0, 1.0f, nullptr);
            }
        }
        return 1;
    }
    // The wait is on the definition, not on the effects started here, so another effect of the
    // same definition also holds the process up.
    if (effects != nullptr && m_pRandomProcDef != nullptr &&
        effects->IsDefPlaying(m_pRandomProcDef) != 0) {
        return 1;
    }
    m_pRandomProcDef = nullptr;
    return kProcDone;
}
