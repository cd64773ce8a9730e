// Whether an action of the AI can be used now, and for the three procedures
// that bring a new unit onto the grid (145 merge, 146 split, 147 summon)
// the free enemy slot the unit is copied into from its reserve record and
// the cell it will take when the procedure opens it.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "system/ccc.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// ThinkMagicTarget reads the procedure number of an action's record and hands the three
// unit-creating procedures to their own planners; other actions are accepted at once. A planner
// checks its conditions, claims an enemy slot, has the movement grid built, looks for a cell where
// the reserve body fits and, last, copies the reserve record into the slot, hidden. The result
// waits there for the procedure: merge notes the slot on the caster, while split and summon share
// the m_anPrepared values, which hold one plan at a time. Changes made to the caster for the grid
// build are undone straight after it.
constexpr uint16_t kProcMerge = 145;
constexpr uint16_t kProcSplit = 146;
constexpr uint16_t kProcSummon = 147;
constexpr int kFirstEnemy = 8;
constexpr int kLastEnemy = 15;
constexpr uint16_t kBodyReserveOff = 0x80; // a reserve body not to be used
constexpr uint16_t kBodyGridBuild = 0x40;
constexpr uint16_t kBodyHidden = 0x8;
constexpr uint32_t kFlagAutomatic = 0x20;
constexpr uint32_t kPackModePacks = 0x2;
constexpr int32_t kWholeGrid = 9999;
constexpr uint16_t kUnlimitedUses = 255;
constexpr float kAway = 1000.0f;

// Bytes of an action record read here: the procedure number, effect slot
// 1's p0 and p1, slot 2's p0 and p1 (also read together as a 32-bit id).
constexpr int kRecProc = 0;
constexpr int kRecSlot1P0 = 20;
constexpr int kRecSlot1P1 = 22;
constexpr int kRecSlot2P0 = 24;
constexpr int kRecSlot2 = 24;
// The own-table word that holds a summon's remaining uses (slot 2's p0).
constexpr int kUsesWord = 8;
constexpr int kOwnFirst = 1000;

// Packs requested for a summoned unit's model: pack-cache slots 0-19.
constexpr int kSummonPackFirst = 0;
constexpr int kSummonPackLast = 19;
constexpr uint16_t kSummonPackFlags = 10;
constexpr uint8_t kSummonPackKind = 9;

// The cells around a caster in three rings of Chebyshev radius 1, 2 and 3.
struct Ring {
    // Index of the ring's first entry in the output of RingOffsets, so it depends on the order in
    // which that function writes.
    int first;
    int count;
};
// A ring of radius r has 8r cells: the square of side 2r+1 without the one of side 2r-1, for r = 2
// that is 25 - 9 = 16. The starts are the running sums 0, 8 and 24, and the total of 48 is the
// size of the arrays in ThinkSplit. This table, the loop in RingOffsets and those arrays have to
// change together.
constexpr Ring kRings[3] = {{0, 8}, {8, 16}, {24, 24}};

// Writes (dx, dz) pairs ring by ring, the nearest ring first, and returns their number. The caller
// must provide room for 48 pairs.
int RingOffsets(int16_t (*out)[2])
{
    int n = 0;
    for (int r = 1; r <= 3; ++r) {
        for (int dz = -r; dz <= r; ++dz) {
            for (int dx = -r; dx <= r; ++dx) {
                // Keeps only the border of the square; its inside belongs to the smaller rings,
                // and (0, 0) to none. For r = 2, (2, -1) is kept and (1, 1) is dropped.
                if (std::max(std::abs(dx), std::abs(dz)) == r) {
                    out[n][0] = static_cast<int16_t>(dx);
                    out[n][1] = static_cast<int16_t>(dz);
                    ++n;
                }
            }
        }
    }
    return n;
}

} // namespace

// The lowest free slot wins, and -1 means that all eight are taken. Nothing is reserved here: the
// same slot is found again until somebody fills it.
int32_t CBattle::FindFreeEnemySlot() const
{
    for (int n = kFirstEnemy; n <= kLastEnemy; ++n) {
        if (m_aChrWork[n].IsEmptySlot()) {
            return n;
        }
    }
    return -1;
}

// Finds a free enemy slot and resets its body and work records for a new unit. A reserve index of
// 0 or more must also name a usable reserve unit; a negative one skips that test, which ThinkSplit
// uses because it picks its reserve itself. A slot that was reset and then not used simply stays
// without a unit.
int32_t CBattle::ClaimEnemySlot(int32_t reserve)
{
    const int32_t slot = FindFreeEnemySlot();
    if (slot < 0) {
        return -1;
    }
    InitChrObj(slot);
    InitChrWork(slot);
    if (reserve >= 0 && !IsReserveUnitReady(reserve)) {
        return -1;
    }
    return slot;
}

// Takes the reserve index (0 to kReserves - 1), not the actor number; kReserveFirst is added here.
bool CBattle::IsReserveUnitReady(int32_t n) const
{
    if (n < 0 || n >= kReserves) {
        return false;
    }
    const BtChrWork& reserve = m_aChrWork[kReserveFirst + n];
    return !reserve.IsEmptySlot() && (m_aChrObj[kReserveFirst + n].m_wFlags & kBodyReserveOff) == 0;
}

// Copies both records whole and then repairs what must not be shared with the reserve. Here from
// is an actor number, so callers add kReserveFirst to a reserve index. The caller must have
// claimed the slot, as its former contents are overwritten without any release.
void CBattle::CopyReserveUnit(int32_t slot, int32_t from, const CVector& pos, float facing)
{
    BtChrWork& work = m_aChrWork[slot];
    BtChrObj& body = m_aChrObj[slot];
    work = m_aChrWork[from];
    body = m_aChrObj[from];
    // The assignments above also brought over the reserve's number and the links between its two
    // records. Without these three lines the new unit would act on the reserve's body.
    work.m_wNo = static_cast<uint16_t>(slot);
    work.m_pBody = &body;
    body.m_pWork = &work;
    // The copy owns none of the reserve's blocks, definitions or works:
    // they stay with the reserve record, which frees them.
    for (void*& range : work.m_apSpecialRange) {
        range = nullptr;
    }
    for (int i = 0; i < 16; ++i) {
        work.m_apEffect[i] = nullptr;
        work.m_apAttached[i] = nullptr;
    }
    work.m_pOwnEffect = nullptr;
    work.m_pAreaMarker = nullptr;
    for (BtCondition& condition : work.m_aCondition) {
        condition.m_pEffect = nullptr;
    }
    body.m_vPos = pos;
    body.m_fYaw = facing;
    work.m_fFacing = facing;
    // With the destination equal to the position, the copy does not inherit a move from the
    // reserve record.
    work.m_vDestination = pos;
    body.m_wFlags |= kBodyHidden;
    work.m_wFlags |= kSideEnemyBit;
}

// Returns 1 when the action may be used and 0 when its planner refuses it. An action without a
// record is not refused here. A planner that succeeds has already filled a slot, so this is more
// than a query.
int32_t CBattle::ThinkMagicTarget(BtChrWork* actor, uint16_t id, const BtAiEntry*)
{
    const uint8_t* record = GetMagicData(actor, id);
    if (record == nullptr) {
        return 1;
    }
    switch (ReadLE16(record + kRecProc)) {
    case kProcMerge:
        return ThinkMerge(actor, record) ? 1 : 0;
    case kProcSplit:
        return ThinkSplit(actor, record) ? 1 : 0;
    case kProcSummon:
        return ThinkSummon(actor, id, record) ? 1 : 0;
    default:
        return 1;
    }
}

namespace {

// The reserve index of effect slot 1's p0: 0-2, else the procedure is
// refused (logged).
int ReserveIndex(const uint8_t* record, const char* procedure)
{
    const uint16_t n = ReadLE16(record + kRecSlot1P0);
    if (n >= CBattle::kReserves) {
        DebugPrint("CBattle::ThinkMagicTarget: %s names reserve %u; only 0-2 exist, refused\n",
                   procedure, n);
        return -1;
    }
    return n;
}

} // namespace

// Needs enough units of the wanted kind around the caster and room for the merged body on the
// caster's own cell. The targets are counted before a slot is claimed, so too few of them leaves
// the slots untouched.
bool CBattle::ThinkMerge(BtChrWork* caster, const uint8_t* record)
{
    if (caster->m_pBody == nullptr) {
        return false;
    }
    const int n = ReserveIndex(record, "the merge");
    if (n < 0) {
        return false;
    }
    // A copy is needed, since PosOf gives access to the position itself and the caster is moved
    // away below.
    const CVector home = PosOf(caster);
    caster->m_anTargetCell[0] = static_cast<int16_t>(CellOf(home.x));
    caster->m_anTargetCell[1] = static_cast<int16_t>(CellOf(home.z));
    CollectAreaTargets(caster->m_wNo, kTgtNone, caster->m_anTargetCell);
    const uint32_t monster = ReadLE32(record + kRecSlot2);
    const uint16_t minimum = ReadLE16(record + kRecSlot1P1);
    int32_t matching = 0;
    const int count = std::min<int>(caster->m_nTargetCount, 16);
    for (int i = 0; i < count; ++i) {
        const uint16_t t = caster->m_awTarget[i];
        // An id of 0 accepts any unit. With a minimum of 3 and four targets, two of them of the
        // wanted id, matching is 2 and the merge is refused.
        if (t < kActors && (monster == 0 || m_aChrWork[t].m_dwDataId == monster)) {
            ++matching;
        }
    }
    if (matching < minimum) {
        return false;
    }
    const int32_t slot = ClaimEnemySlot(n);
    if (slot < 0) {
        return false;
    }
    // The caster steps aside so that its own body does not block the test
    // of its cell.
    const CVector away(kAway, 0.0f, kAway);
    const CVector destination = caster->m_vDestination;
    PosOf(caster) = away;
    caster->m_vDestination = away;
    MakeMoveGrid(caster, false, false, true, kWholeGrid);
    const bool fits = IsPositionFree(&m_aChrWork[kReserveFirst + n], home, true);
    // Position and destination go back before the result is looked at, so the refusal path leaves
    // the caster in place too.
    PosOf(caster) = home;
    caster->m_vDestination = destination;
    if (!fits) {
        return false;
    }
    CopyReserveUnit(slot, kReserveFirst + n, home, caster->m_pBody->m_fYaw);
    // The copied flags come from an occupied reserve record, so the slot has to be marked empty
    // again; until the merge takes place the unit does not count as present.
    m_aChrWork[slot].m_wFlags |= BtChrWork::kEmptySlot;
    if ((m_dwFlags & kFlagAutomatic) == 0) {
        AddMonsNoteItem(m_aChrWork[slot].m_dwDataId, 0, -1);
    }
    caster->m_nPreparedSlot = slot;
    return true;
}

// Copies the reserve unit with the caster's own data id to a random reachable cell in the nearest
// ring that has one. Only the first two reserves are searched, and a caster with fewer than 2 HP
// cannot split. The action record is not read.
bool CBattle::ThinkSplit(BtChrWork* caster, const uint8_t*)
{
    if (caster->m_pBody == nullptr) {
        return false;
    }
    int32_t from = -1;
    for (int r = kReserveFirst; r <= kReserveFirst + 1; ++r) {
        if (m_aChrWork[r].m_dwDataId == caster->m_dwDataId) {
            from = r;
            break;
        }
    }
    if (from < 0 || caster->m_Status.m_dwHP < 2) {
        return false;
    }
    const int32_t slot = ClaimEnemySlot(-1);
    if (slot < 0) {
        return false;
    }

    // The flag is up only while the grid is built, and is cleared whatever its state was before.
    caster->m_pBody->m_wFlags |= kBodyGridBuild;
    MakeMoveGrid(caster, true, true, true, kWholeGrid);
    caster->m_pBody->m_wFlags &= static_cast<uint16_t>(~kBodyGridBuild);

    int16_t offsets[48][2];
    RingOffsets(offsets);
    const CVector home = PosOf(caster);
    const int32_t cx = CellOf(home.x);
    const int32_t cz = CellOf(home.z);
    int16_t candidates[48][2];
    int count = 0;
    for (const Ring& ring : kRings) {
        for (int i = ring.first; i < ring.first + ring.count; ++i) {
            const CVector at(home.x + offsets[i][0], home.y, home.z + offsets[i][1]);
            if (!IsPositionFree(&m_aChrWork[from], at, false)) {
                continue;
            }
            // Every candidate's route search starts from the same grid, not from what the previous
            // search left in the route grid.
            std::memcpy(Grid(kRouteGrid), Grid(kMoveGrid), sizeof(WorkGrid));
            if (SearchMoveRoute(caster, home, at) < 0.0f) {
                continue;
            }
            candidates[count][0] = offsets[i][0];
            candidates[count][1] = offsets[i][1];
            ++count;
        }
        // A wider ring is tried only when the nearer one gave nothing. If ring 1 has no usable
        // cell and ring 2 has three, the pick is among those three and ring 3 is never tested.
        if (count > 0) {
            break;
        }
    }
    // Has to come before the draw, which needs at least one candidate.
    if (count == 0) {
        return false;
    }
    const int pick = CYr6Calc::RandN(static_cast<uint16_t>(count));
    const int32_t x = cx + candidates[pick][0];
    const int32_t z = cz + candidates[pick][1];
    CopyReserveUnit(slot, from, CVector(static_cast<float>(x), 0.0f, static_cast<float>(z)),
                    caster->m_pBody->m_fYaw);
    m_anPrepared[kPreparedSlot] = slot;
    m_anPrepared[kPreparedX] = x;
    m_anPrepared[kPreparedZ] = z;
    return true;
}

// Puts the reserve unit on a random free cell, within a movement limit if the record gives one.
// All changes that outlast the call, apart from the slot reset, are made only after a cell has
// been found.
bool CBattle::ThinkSummon(BtChrWork* caster, uint16_t id, const uint8_t* record)
{
    DebugPrint("召還\n");
    if (caster->m_pBody == nullptr) {
        return false;
    }
    uint8_t copy[32];
    std::memcpy(copy, record, sizeof(copy));
    const uint16_t uses = ReadLE16(copy + kRecSlot2P0);
    if (uses == 0) {
        return false;
    }
    const int n = ReserveIndex(copy, "the summon");
    if (n < 0) {
        return false;
    }
    const int32_t slot = ClaimEnemySlot(n);
    if (slot < 0) {
        return false;
    }
    const int32_t from = kReserveFirst + n;
    const BtChrWork& reserve = m_aChrWork[from];

    // The grid is built as if the caster had the summoned unit's body and,
    // with a limit, that movement range.
    const uint16_t limit = ReadLE16(copy + kRecSlot1P1);
    const float radius = caster->m_fRadius;
    const int16_t mov = caster->m_Status.m_nMOV;
    // Radius and movement are borrowed for this one grid build and restored right after it. With a
    // limit of 5 the grid is built for a movement of 5; with 0 the caster's value stays and the
    // range flag passed is false.
    caster->m_fRadius = reserve.m_fRadius;
    if (limit != 0) {
        caster->m_Status.m_nMOV = static_cast<int16_t>(limit);
    }
    MakeMoveGrid(caster, false, limit != 0, true, kWholeGrid);
    caster->m_fRadius = radius;
    caster->m_Status.m_nMOV = mov;

    const int32_t ownX = CellOf(PosOf(caster).x);
    const int32_t ownZ = CellOf(PosOf(caster).z);
    // Cells are drawn blindly, so a crowded grid can use up all tries although a free cell exists;
    // the summon is then refused and no use is spent.
    for (int tries = 0; tries < kSummonTries; ++tries) {
        const int32_t x = CYr6Calc::RandN(kGridCells);
        const int32_t z = CYr6Calc::RandN(kGridCells);
        if (x == ownX && z == ownZ) {
            continue;
        }
        const CVector at(static_cast<float>(x), 0.0f, static_cast<float>(z));
        if (!IsPositionFree(&reserve, at, false)) {
            continue;
        }
        CopyReserveUnit(slot, from, at, 180.0f);
        CCC* packs = PackCache();
        const uint32_t pack = m_aChrWork[slot].m_dwPackId;
        // The model is requested now, ahead of the summon itself, and only when packs are in use
        // and the cache does not hold it yet.
        if (m_pGlobal != nullptr && (m_pGlobal->m_dwPackMode & kPackModePacks) != 0 &&
            packs != nullptr && packs->FindSlot(pack, 0, kSummonPackKind) < 0) {
            packs->RequestRange(kSummonPackFirst, kSummonPackLast, pack, 0, kSummonPackFlags,
                                kSummonPackKind, 0);
        }
        m_anPrepared[kPreparedSlot] = slot;
        m_anPrepared[kPreparedX] = x;
        m_anPrepared[kPreparedZ] = z;
        ++m_bySummonCount;
        // The use is charged here, at planning time. An id of 1002 with 3 uses left writes 2 into
        // entry 2 of the caster's table; 255 is never counted down.
        if (uses != kUnlimitedUses) {
            if (id >= kOwnFirst && id < kOwnFirst + BtChrWork::kOwnMagic) {
                caster->m_aMagic[id - kOwnFirst].m_awWord[kUsesWord] =
                    static_cast<uint16_t>(uses - 1);
            } else {
                DebugPrint("CBattle::ThinkMagicTarget: summon %u is not of the caster's own "
                           "table; its uses are not counted\n",
                           id);
            }
        }
        // The new unit becomes the action's only target, and its cell the target cell.
        caster->m_anTargetCell[0] = static_cast<int16_t>(x);
        caster->m_anTargetCell[1] = static_cast<int16_t>(z);
        ClearTargetList(caster);
        caster->m_awTarget[0] = static_cast<uint16_t>(slot);
        caster->m_nTargetCount = 1;
        DebugPrint("ChrWork[%d] summon on (%d %d)\n", slot, x, z);
        return true;
    }
    return false;
}
