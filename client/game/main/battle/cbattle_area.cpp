// Target areas on the 17 x 17 grid: the cells the cursor may rest on, the
// units an action catches by its area shape, and the camera and marker of
// the target step.
#include <cmath>
#include <cstring>
#include <iterator>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "game/main/field/ccamera.h"
#include "platform/cwindow.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

using namespace battle_act;

namespace {

// A full list is 17 x 17 = 289 pairs. It bounds both the member cell lists and the local candidate
// array in MakeTargetArea, whose loops visit each grid cell once and so can't run past it.
constexpr int kAllCells = kGridCells * kGridCells;
constexpr int kGridUnits = 16; // units 0-15 stand on the grid
constexpr uint16_t kProcMerge = 145;
constexpr uint32_t kMergeExcluded = 0x8000830E;
// Starting limit for actions whose record is not kProcMerge; AddTarget still stops at the size of
// m_awTarget whatever the limit says.
constexpr uint32_t kNoLimit = 255;
constexpr uint32_t kModeTargetCamera = 0x20;
constexpr float kDegToRad = 0.0174533f;

bool IsGridUnit(int32_t n)
{
    return n >= 0 && n < kGridUnits;
}

// Appends (x, z) to a cell list unless it is full, the map blocks the cell
// or the pair is listed (searched from the last entry back).
void AddCell(int16_t (*list)[2], int32_t& count, uint8_t blocked, int16_t x, int16_t z)
{
    // The capacity test comes first, so a full list drops the cell silently; callers get no sign
    // of it and must read the count.
    if (count >= kAllCells || blocked != 0) {
        return;
    }
    for (int32_t i = count - 1; i >= 0; --i) {
        if (list[i][0] == x && list[i][1] == z) {
            return;
        }
    }
    list[count][0] = x;
    list[count][1] = z;
    ++count;
}

// Overwrites every slot with -1, not just the used ones, so no old pair stays behind the count.
void ClearCells(int16_t (*list)[2], int32_t& count)
{
    for (int i = 0; i < kAllCells; ++i) {
        list[i][0] = -1;
        list[i][1] = -1;
    }
    count = 0;
}

// Appends without looking for duplicates, so a caller that may meet a unit twice asks IsListed
// first. Once m_awTarget is full, further units are dropped silently, which makes the order of
// calls decide who stays in.
void AddTarget(BtChrWork* user, int32_t n)
{
    if (user->m_nTargetCount < std::size(user->m_awTarget)) {
        user->m_awTarget[user->m_nTargetCount] = static_cast<uint16_t>(n);
        ++user->m_nTargetCount;
    }
}

bool IsListed(const BtChrWork* user, int32_t n)
{
    for (int i = 0; i < user->m_nTargetCount; ++i) {
        if (user->m_awTarget[i] == n) {
            return true;
        }
    }
    return false;
}

struct Point2 {
    float x, z;
};

// Twice the signed area of the triangle a-b-c.
float Cross(Point2 a, Point2 b, Point2 c)
{
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

// The three cross products tell on which side of each edge p lies; only mixed signs put it
// outside. That works for either winding, and a zero, meaning p is on an edge line, counts for
// neither sign. With a (0,0), b (4,0), c (0,4), the point (1,1) gives 4, 8, 4 and is inside, while
// (5,0) gives 0, -4, 20 and is outside.
bool InTriangle(Point2 p, Point2 a, Point2 b, Point2 c)
{
    const float d1 = Cross(a, b, p);
    const float d2 = Cross(b, c, p);
    const float d3 = Cross(c, a, p);
    const bool negative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool positive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    return !(negative && positive);
}

// Projects p on the segment and clamps t to 0..1, so beyond an end the distance is to that end
// point. The result stays squared, so callers compare it with a squared radius and need no root.
float SegmentDistanceSq(Point2 p, Point2 a, Point2 b)
{
    const float ex = b.x - a.x;
    const float ez = b.z - a.z;
    const float length = ex * ex + ez * ez;
    // A segment of zero length would divide by zero; t = 0 measures to point a instead.
    float t = length > 0.0f ? ((p.x - a.x) * ex + (p.z - a.z) * ez) / length : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float dx = a.x + t * ex - p.x;
    const float dz = a.z + t * ez - p.z;
    return dx * dx + dz * dz;
}

// A projected coordinate truncated; points far off screen (or behind the
// eye) are held to a range an int holds.
int32_t ScreenCoord(float v)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also lands here
    // and never reaches the cast, where a value outside the int range would be undefined.
    if (!(v > -1.0e6f)) {
        return -1000000;
    }
    return v < 1.0e6f ? static_cast<int32_t>(v) : 1000000;
}

} // namespace

void CBattle::AddAreaCell(int16_t x, int16_t z)
{
    AddCell(m_aaanCellList[kAreaList], m_anCellCount[kAreaList], GetBlockedCell(x, z), x, z);
}

void CBattle::AddCircleCell(int16_t x, int16_t z)
{
    AddCell(m_aaanCellList[kCircleList], m_anCellCount[kCircleList], GetBlockedCell(x, z), x, z);
}

// Fills the hole with the last entry, so the order of the list is not kept. Removing index 1 of 5
// moves entry 4 to slot 1, sets slot 4 to -1 and leaves a count of 4. If the cell is the last
// entry, it is copied onto itself and then cleared.
void CBattle::RemoveAreaCell(int16_t x, int16_t z)
{
    int16_t(*list)[2] = m_aaanCellList[kAreaList];
    int32_t& count = m_anCellCount[kAreaList];
    for (int32_t i = 0; i < count; ++i) {
        if (list[i][0] != x || list[i][1] != z) {
            continue;
        }
        --count;
        list[i][0] = list[count][0];
        list[i][1] = list[count][1];
        list[count][0] = -1;
        list[count][1] = -1;
        return;
    }
}

void CBattle::ClearCircleCells()
{
    ClearCells(m_aaanCellList[kCircleList], m_anCellCount[kCircleList]);
}

// Looks at the area list only; cells gathered by CollectCircleTargets are in the other list and
// are not found here.
bool CBattle::IsCellInList(int16_t x, int16_t z) const
{
    const int32_t count = m_anCellCount[kAreaList];
    for (int32_t i = 0; i < count && i < kAllCells; ++i) {
        if (m_aaanCellList[kAreaList][i][0] == x && m_aaanCellList[kAreaList][i][1] == z) {
            return true;
        }
    }
    return false;
}

// Rebuilds the area list from the action's shape, then lets a charm condition narrow it. The area
// grid is refreshed from the move grid and flooded for the unit before any shape is looked at, so
// the grid changes even when the list ends up empty. An item adds no cells at all.
void CBattle::MakeTargetArea(BtChrWork* unit, int32_t actionKind)
{
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors || unit->m_pBody == nullptr) {
        return;
    }
    uint8_t shape = 0;
    GetActionArea(unit, &shape, nullptr);
    // FloodGrid works on this copy, so the move grid keeps its contents; shape 19 still tests
    // against that one below.
    std::memcpy(Grid(kAreaGrid), Grid(kMoveGrid), sizeof(WorkGrid));
    FloodGrid(unit, nullptr, Grid(kAreaGrid), true, false, true, 0, 0, kGridCells, kGridCells);
    ClearAreaCells();
    const int16_t ownX = static_cast<int16_t>(CellOf(PosOf(unit).x));
    const int16_t ownZ = static_cast<int16_t>(CellOf(PosOf(unit).z));

    if (actionKind != kActItem) {
        // Shapes below 10 leave the list empty; SetTargetCamera draws the same line when it adds
        // the marker body for shapes above 9.
        if (shape < 10) {
            return;
        }
        if (shape == 13) {
            // The middle of the grid: indices run from 0 to 16, so 8 has eight cells on either
            // side.
            AddAreaCell(8, 8);
        } else if (shape == 14) {
            AddAreaCell(ownX, ownZ);
        } else if (shape == 19) {
            for (int16_t z = 0; z < kGridCells; ++z) {
                for (int16_t x = 0; x < kGridCells; ++x) {
                    if (!IsCellBlocked(x, z, Grid(kMoveGrid))) {
                        AddAreaCell(x, z);
                    }
                }
            }
            // Returns before the charm test, so this shape keeps its full list even for a charmed
            // unit.
            return;
        } else if (actionKind == kActArt) {
            // An art gets the whole grid without a range search; AddAreaCell still leaves out
            // cells the map blocks.
            for (int16_t z = 0; z < kGridCells; ++z) {
                for (int16_t x = 0; x < kGridCells; ++x) {
                    AddAreaCell(x, z);
                }
            }
            if (shape == 12) {
                RemoveAreaCell(ownX, ownZ);
            }
        } else {
            // Three switches steer the remaining shapes. freeOnly limits candidates to cells open
            // in the flooded grid, listOnly takes those candidates as the result without a search,
            // and direct builds no candidates and has SearchCellInRange work without a list. Shape
            // 15 thus searches among open cells, 17 accepts the open cells as they are, and 11, 12
            // and 18 go direct.
            const bool freeOnly = shape == 15 || shape == 17;
            const bool listOnly = shape == 17;
            const bool direct = shape == 11 || shape == 12 || shape == 18;
            int16_t candidates[kAllCells][2];
            int32_t count = 0;
            if (!direct) {
                for (int16_t z = 0; z < kGridCells; ++z) {
                    for (int16_t x = 0; x < kGridCells; ++x) {
                        if (!freeOnly || !IsCellBlocked(x, z, Grid(kAreaGrid))) {
                            candidates[count][0] = x;
                            candidates[count][1] = z;
                            ++count;
                        }
                    }
                }
            }
            if (listOnly) {
                for (int32_t i = 0; i < count; ++i) {
                    AddAreaCell(candidates[i][0], candidates[i][1]);
                }
            } else {
                // The route searches walk the grid just marked for the unit.
                std::memcpy(Grid(kRouteGrid), Grid(kAreaGrid), sizeof(WorkGrid));
                for (int16_t z = 0; z < kGridCells; ++z) {
                    for (int16_t x = 0; x < kGridCells; ++x) {
                        const CVector point(x, 0.0f, z);
                        if (SearchCellInRange(unit, point, freeOnly, direct, nullptr,
                                              direct ? nullptr : candidates, count)) {
                            AddAreaCell(x, z);
                        }
                    }
                }
            }
        }
    }

    if (FindCondition(unit, kCondCharm, 0) == nullptr) {
        return;
    }
    // The value is unsigned, so one upper bound check is enough before it indexes m_aChrWork.
    const uint16_t charm = unit->m_wCharmTarget;
    if (charm >= kActors || m_aChrWork[charm].m_pBody == nullptr) {
        DebugPrint("CBattle::MakeTargetArea: actor %u's charm target %u is no actor\n", unit->m_wNo,
                   charm);
        return;
    }
    const int16_t cx = static_cast<int16_t>(CellOf(PosOf(&m_aChrWork[charm]).x));
    const int16_t cz = static_cast<int16_t>(CellOf(PosOf(&m_aChrWork[charm]).z));
    // The list shrinks to the charm target's cell only if that cell was already reachable by the
    // shape; otherwise the whole list stays as built.
    if (IsCellInList(cx, cz)) {
        ClearAreaCells();
        AddAreaCell(cx, cz);
    }
}

// Fills the user's target list for the action at hand. The old list is cleared first, so each
// later early return leaves it empty rather than stale. The centre is the aimed unit's position if
// it has a body, else the given cell, else (0,0). The shape then picks the test: the aimed unit
// alone, reach around the centre, the whole grid, a circle of cells, or a turned rectangle.
void CBattle::CollectAreaTargets(int32_t user, int32_t target, const int16_t* cell)
{
    if (user < 0 || user >= kActors) {
        DebugPrint("CBattle::CollectAreaTargets: %d is no actor\n", user);
        return;
    }
    BtChrWork* u = &m_aChrWork[user];
    ClearTargetList(u);
    if (target == kTgtInvalid || u->m_pBody == nullptr) {
        return;
    }
    const bool aimed = IsGridUnit(target) && m_aChrWork[target].m_pBody != nullptr;
    float cx = 0.0f;
    float cz = 0.0f;
    if (aimed) {
        cx = PosOf(&m_aChrWork[target]).x;
        cz = PosOf(&m_aChrWork[target]).z;
    } else if (cell != nullptr) {
        cx = cell[0];
        cz = cell[1];
    }
    uint8_t shape = 0;
    float size = 0.0f;
    GetActionArea(u, &shape, &size);

    const TargetRule rule = GetTargetRule(u, u->m_wActKind);
    if (!rule.found) {
        return;
    }
    bool allowFallen = false;
    bool self = false;
    uint32_t limit = kNoLimit;
    uint32_t required = 0;
    uint32_t excluded = 0;
    if (rule.record != nullptr) {
        allowFallen = rule.allowFallen;
        self = rule.allowSelf;
        // For this record the count limit and the required mask come from the record's own bytes;
        // other records use m_dwRequiredDataId. Without a record, nobody fallen and not the user
        // is allowed, and both masks stay 0.
        if (ReadLE16(rule.record) == kProcMerge) {
            limit = ReadLE16(rule.record + 22);
            required = ReadLE32(rule.record + 24);
            excluded = kMergeExcluded;
        } else {
            required = m_dwRequiredDataId;
        }
    }

    // CollectCircleTargets clears the list and fetches the rule again, so the limit and the two
    // masks worked out above have no effect on this shape.
    if (shape == 18) {
        const int16_t centre[2] = {static_cast<int16_t>(CellOf(cx)),
                                   static_cast<int16_t>(CellOf(cz))};
        CollectCircleTargets(user, centre);
        return;
    }
    auto valid = [&](int32_t n, bool withSelf) {
        return IsValidTarget(u, n, rule.sideMask, allowFallen, withSelf, required, excluded, false);
    };
    bool line = false;
    switch (shape) {
    case 1:
    case 4:
        if (IsGridUnit(target)) {
            AddTarget(u, target);
        }
        return;
    case 2:
    case 5:
    case 6:
    case 11:
        if (IsGridUnit(target)) {
            // The aimed unit goes in first and without a validity test. It stays alone if it lacks
            // the rule's side bits or the rule covers both sides; otherwise units within reach of
            // it follow. When a bare cell is aimed at, the reach loop runs directly.
            AddTarget(u, target);
            if ((m_aChrWork[target].m_wFlags & rule.sideMask) != rule.sideMask ||
                rule.sideMask == kSideBoth) {
                return;
            }
        }
        for (int n = 0; n < kGridUnits; ++n) {
            if (!IsListed(u, n) && valid(n, self) && IsWithinReach(&m_aChrWork[n], cx, cz, size)) {
                AddTarget(u, n);
            }
        }
        return;
    case 3:
        if (IsGridUnit(target)) {
            AddTarget(u, target);
        }
        line = true;
        break;
    case 12:
    case 17:
        line = true;
        break;
    case 13:
        if (self) {
            AddTarget(u, user);
        }
        // No reach test here: position and size play no part, and each valid unit on the grid is
        // taken until the list is full.
        for (int n = 0; n < kGridUnits; ++n) {
            if (valid(n, false)) {
                AddTarget(u, n);
            }
        }
        return;
    case 14:
    case 15:
        if (self) {
            AddTarget(u, user);
        }
        // The limit counts the user too: with a limit of 3 and the user listed, two more units
        // fit. Units are tried in index order, so lower numbers win when places run out.
        for (int n = 0; n < kGridUnits && u->m_nTargetCount < limit; ++n) {
            if (!IsListed(u, n) && valid(n, false) && IsWithinReach(&m_aChrWork[n], cx, cz, size)) {
                AddTarget(u, n);
            }
        }
        return;
    default:
        return;
    }
    if (!line) {
        return;
    }

    const CVector& from = PosOf(u);
    const float dx = cx - from.x;
    const float dz = cz - from.z;
    // Shape 17 ends at the chosen centre, while the other lines run the action's full range
    // through it. For 17 a centre on the user's own position gives length 0 and no direction,
    // hence the return below.
    const float length = shape == 17 ? std::sqrt(dx * dx + dz * dz) : GetActionRange(u, false);
    if (!(length > 0.0f)) {
        return;
    }
    const float angle = CYr6Calc::AngleDeg2D(dz, dx) * kDegToRad;
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // The rectangle's corners, across by `size` and along by `length`,
    // turned toward the centre and moved to the user's body.
    static constexpr float kCorner[4][2] = {
        {-0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {-0.5f, 1.0f}};
    Point2 corner[4];
    for (int i = 0; i < 4; ++i) {
        const float a = kCorner[i][0] * size;
        const float b = kCorner[i][1] * length;
        // Angle 0 lays the length along +z. With size 2 and length 5 the corners, relative to the
        // user, are (-1,0), (1,0), (1,5), (-1,5); at 90 degrees they become (0,1), (0,-1), (5,-1),
        // (5,1), so the length runs along +x.
        corner[i] = {from.x + a * c + b * s, from.z - a * s + b * c};
    }
    for (int n = 0; n < kGridUnits; ++n) {
        const BtChrWork& other = m_aChrWork[n];
        // For shape 3 the aimed unit already heads the list, so it is passed over. The body test
        // must come before PosOf and the radius are used below.
        if (n == target || IsListed(u, n) || !valid(n, self) || other.m_pBody == nullptr) {
            continue;
        }
        const Point2 p{PosOf(&other).x, PosOf(&other).z};
        const float rr = other.m_fRadius * other.m_fRadius;
        // The diagonal from corner 0 to corner 2 splits the rectangle into two triangles. A centre
        // outside both still counts if the unit's radius reaches both long sides: with width 1 and
        // a centre 0.3 past the end on the axis, each side is about 0.58 away, so radius 0.6 is
        // caught and 0.5 is not.
        if (InTriangle(p, corner[0], corner[1], corner[2]) ||
            InTriangle(p, corner[0], corner[2], corner[3]) ||
            (SegmentDistanceSq(p, corner[0], corner[3]) <= rr &&
             SegmentDistanceSq(p, corner[1], corner[2]) <= rr)) {
            AddTarget(u, n);
        }
    }
}

// Works in two passes: it fills the circle list with open cells around the centre, then takes the
// valid units standing on one of them. Both lists are cleared before the rule or the cell is
// checked, so a failure leaves them empty. The user is passed as not allowed, whatever the rule's
// allowSelf says.
void CBattle::CollectCircleTargets(int32_t user, const int16_t* cell)
{
    if (user < 0 || user >= kActors) {
        DebugPrint("CBattle::CollectCircleTargets: %d is no actor\n", user);
        return;
    }
    BtChrWork* u = &m_aChrWork[user];
    ClearCircleCells();
    ClearTargetList(u);
    TargetRule rule = GetTargetRule(u, u->m_wActKind);
    if (!rule.found || cell == nullptr) {
        return;
    }
    // Either flag widens the rule to both sides; this changes the local copy of the rule only.
    if ((rule.flags & (kTargetOtherSide | kTargetOwnSideToo)) != 0) {
        rule.sideMask = kSideBoth;
    }
    float size = 0.0f;
    GetActionArea(u, nullptr, &size);
    const float sizeSq = size * size;
    for (int16_t z = 0; z < kGridCells; ++z) {
        for (int16_t x = 0; x < kGridCells; ++x) {
            const float dx = static_cast<float>(x - cell[0]);
            const float dz = static_cast<float>(z - cell[1]);
            // The comparison is strict, so a cell exactly at the radius is left out. Size 1 gives
            // the centre alone, and size 2 gives the 3 x 3 block around it, since a diagonal
            // neighbour has 2 < 4 but a cell two steps away has 4.
            if (dx * dx + dz * dz < sizeSq) {
                AddCircleCell(x, z);
            }
        }
    }
    const int32_t count = m_anCellCount[kCircleList];
    for (int n = 0; n < kGridUnits; ++n) {
        const BtChrWork& other = m_aChrWork[n];
        if (other.m_pBody == nullptr ||
            !IsValidTarget(u, n, rule.sideMask, rule.allowFallen, false, 0, 0, false)) {
            continue;
        }
        const CVector& p = PosOf(&other);
        for (int32_t i = 0; i < count; ++i) {
            // Exact comparison: a unit at x = 5.0 matches cell 5, one at 5.5 matches none. Unit
            // radius is not considered, unlike in the line shapes.
            if (p.x == m_aaanCellList[kCircleList][i][0] &&
                p.z == m_aaanCellList[kCircleList][i][1]) {
                AddTarget(u, n);
                break;
            }
        }
    }
}

// Empties the camera's list of subjects first, so subjects of an earlier step don't remain. Steps
// other than 14 and 16 stop after that and the mode bit, with no camera move.
void CBattle::SetTargetCamera(int32_t step)
{
    if (m_pCamera == nullptr) {
        return;
    }
    m_pCamera->LookingTgt_Clear();
    if (m_pSaveData != nullptr) {
        m_pSaveData->SetMode2(kModeTargetCamera);
    }
    if (step == 14) {
        if (m_nCurrentActor >= 0 && m_nCurrentActor < kActors) {
            m_pCamera->LookingTgt_Add(static_cast<uint16_t>(m_nCurrentActor), "", 0.0f);
        }
        // The candidates end at the count or at the first null entry, whichever comes first.
        for (int i = 0; i < m_wCandidateCount && m_apCandidate[i] != nullptr; ++i) {
            m_pCamera->LookingTgt_Add(m_apCandidate[i]->m_wNo, "", 0.0f);
        }
        uint8_t shape = 0;
        if (m_nCurrentActor >= 0 && m_nCurrentActor < kActors) {
            GetActionArea(&m_aChrWork[m_nCurrentActor], &shape, nullptr);
        }
        if (shape > 9) {
            m_pCamera->LookingTgt_Add(kMarkerBody, "", 0.0f);
        }
        m_pCamera->LookingTgt_MoveTo(50, 25.0f, 40.0f);
    } else if (step == 16) {
        m_pCamera->LookingTgt_Add(kMarkerBody, "", 0.0f);
        m_pCamera->LookingTgt_MoveTo(100, 20.0f, 20.0f);
    }
}

// Picks the point to show, puts the marker body there, turns the camera to it and stores the
// marker's screen corners. In the list step, or when the target has no body, the point stays the
// camera's present focus.
void CBattle::UpdateTargetMarker()
{
    if ((m_nStep != battle_turn::kStepTarget && m_nStep != battle_turn::kStepList &&
         m_nStep != battle_turn::kStepMove) ||
        m_nCurrentActor < 0 || m_nCurrentActor >= kActors || m_pCamera == nullptr) {
        return;
    }
    // The camera keeps its look point in scene order (height last).
    CVector at;
    CopySwapYZ(at, m_pCamera->m_vFocus);
    const int32_t target = m_anTarget[0];
    if (m_nStep == battle_turn::kStepTarget && (target == kTgtInvalid || target == kTgtAreaCell)) {
        // The cursor position is two-dimensional: its y is the grid's z, and the height is fixed
        // at 1.
        at = CVector(m_vCursorPos.x, 1.0f, m_vCursorPos.y);
    } else if (m_nStep == battle_turn::kStepTarget && target >= 0 && target < 20 &&
               m_aChrWork[target].m_pBody != nullptr) {
        const BtChrObj* body = m_aChrWork[target].m_pBody;
        at = body->m_vPos + body->m_vCentre;
    } else if (m_nStep == battle_turn::kStepMove) {
        at = CVector(m_vCursorPos.x, 1.0f, m_vCursorPos.y);
    }
    BtChrObj* marker = m_aChrWork[kMarkerBody].m_pBody;
    if (marker == nullptr) {
        return;
    }
    marker->m_vPos = at;
    CVector scene;
    // The marker keeps battle order with y as height, so the point is swapped back before it goes
    // to the camera.
    CopySwapYZ(scene, at);
    m_pCamera->SetFocusPoint(scene.x, scene.y, scene.z);
    const float screen[4] = {0.0f, 0.0f, static_cast<float>(CWindow::kVirtualWidth),
                             static_cast<float>(CWindow::kVirtualHeight)};
    // Two opposite corners of a 2 x 2 square on the ground: around (8,1,8) they are (7,1,9) and
    // (9,1,7). They are stored as x, y pairs in this order and are not sorted, so after projection
    // the first need not be the smaller.
    const CVector corners[2] = {CVector(-1.0f, 0.0f, 1.0f), CVector(1.0f, 0.0f, -1.0f)};
    for (int i = 0; i < 2; ++i) {
        CVector p;
        CVector s;
        CYr6Calc::WorldToScreen(s, CopySwapYZ(p, at + corners[i]), screen,
                                &m_pCamera->m_mProjection, &m_pCamera->m_mView, nullptr, 0);
        marker->m_anScreenRect[2 * i] = ScreenCoord(s.x);
        marker->m_anScreenRect[2 * i + 1] = ScreenCoord(s.y);
    }
}
