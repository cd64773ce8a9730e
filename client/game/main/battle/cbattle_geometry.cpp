/*
 * Works out places, distances and turn directions on the battle's ground plane, reading the bodies
 * and target lists of the actor records. Horizontal work uses x and z, with y as the height.
 * Vector results are written through an out pointer that is also returned. An action's position
 * takes two calls: a mode and an offset are stored first, then read back relative to a target
 * cell, to a turned body or as they are. Queries on extra actors and support, and the release of a
 * body's resources, sit beside this.
 */
#include <cmath>

#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kBodyHidden = 0x80;
constexpr int kFirstExtra = 20;
constexpr int kResourceSlots = 10;
constexpr uint16_t kSupportFlag = 722;
constexpr int kSupportActor = 6;
constexpr float kApproachStep = 0.25f;
constexpr int kApproachSteps = 4096; // far beyond the grid's diagonal
constexpr float kDegToRad = 0.0174533f;

// Formation offsets (x, grid y) by the parity of the number of targets.
constexpr float kFormation[2][8][2] = {
    {{2, 2}, {-2, -2}, {2, -2}, {-2, 2}, {0, 2.5f}, {0, -2.5f}, {2.5f, 0}, {-2.5f, 0}},
    {{-2, 2}, {2, 2}, {0, -2.5f}, {2, -2}, {-2, -2}, {-2.5f, 0}, {2.5f, 0}, {0, 2.5f}},
};

} // namespace

// Averages body position plus body centre over the targets that have a body. With none, the
// actor's target cell stands in, which also avoids a division by zero.
CVector* CBattle::GetTargetsCentre(CVector* out, const BtChrWork* actor, bool flat) const
{
    CVector sum;
    int count = 0;
    for (int i = 0; i < actor->m_nTargetCount && i < 16; ++i) {
        const uint16_t n = actor->m_awTarget[i];
        if (n < kActors && m_aChrWork[n].m_pBody != nullptr) {
            const BtChrObj* body = m_aChrWork[n].m_pBody;
            sum += body->m_vPos + body->m_vCentre;
            ++count;
        }
    }
    if (count == 0) {
        *out = CVector(actor->m_anTargetCell[0], 0.0f, actor->m_anTargetCell[1]);
    } else {
        *out = sum * (1.0f / static_cast<float>(count));
    }
    if (flat) {
        out->y = 0.0f;
    }
    return out;
}

// Starts at the target and goes towards the attacker by the first multiple of 0.25 that reaches
// radius + 0.25: radius 1.1 needs 1.35, so 6 steps give 1.5. The attacker's distance does not cap
// it, and y stays the target's.
CVector* CBattle::GetApproachPoint(CVector* out, const BtChrWork* attacker, const BtChrWork* target,
                                   float radius) const
{
    const CVector& from = PosOf(target);
    const CVector& to = PosOf(attacker);
    *out = from;
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // The negated test also catches a NaN length.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        // Both on one point: there is no direction to step in.
        return out;
    }
    int steps = 0;
    while (steps < kApproachSteps && static_cast<float>(steps) * kApproachStep < radius + 0.25f) {
        ++steps;
    }
    const float distance = static_cast<float>(steps) * kApproachStep;
    out->x = from.x + dx / length * distance;
    out->z = from.z + dz / length * distance;
    return out;
}

float CBattle::GetDistanceSq(const BtChrWork* a, const BtChrWork* b) const
{
    const CVector& p = PosOf(a);
    const CVector& q = PosOf(b);
    return GroundDistanceSq(p.x, p.z, q.x, q.z);
}

// Returns 2 when the wrapped difference to the facing is exactly 0, 1 up to 180 degrees and 0
// above that: 90 gives 1, 270 gives 0.
int32_t CBattle::GetTurnSide(const BtChrWork* actor, const CVector& point) const
{
    const CVector& pos = PosOf(actor);
    const float angle = CYr6Calc::AngleDeg2D(point.z - pos.z, point.x - pos.x);
    const float above = CYr6Calc::WrapDeg(angle - CYr6Calc::WrapDeg(actor->m_fFacing));
    if (above == 0.0f) {
        return 2;
    }
    return above <= 180.0f ? 1 : 0;
}

int32_t CBattle::GetTurnSideToTarget(const BtChrWork* actor) const
{
    const uint16_t target = actor->m_wMoveTarget;
    if (target >= kActors || m_aChrWork[target].m_pBody == nullptr) {
        return 2;
    }
    return GetTurnSide(actor, PosOf(&m_aChrWork[target]));
}

void CBattle::PlaceFormation(const BtChrWork* actor)
{
    // The parity picks the table, so the others are counted before a body is moved: three others
    // give 3 % 2 = 1, the second table, whose first offset is (-2, 2).
    int others = 0;
    for (int i = 0; i < actor->m_nTargetCount && i < 16; ++i) {
        if (actor->m_awTarget[i] < kActors && &m_aChrWork[actor->m_awTarget[i]] != actor) {
            ++others;
        }
    }
    const auto& table = kFormation[others % 2];
    const CVector& centre = PosOf(actor);
    int j = 0;
    for (int i = 0; i < actor->m_nTargetCount && i < 16 && j < 8; ++i) {
        const uint16_t n = actor->m_awTarget[i];
        if (n >= kActors || &m_aChrWork[n] == actor) {
            continue;
        }
        BtChrObj* body = m_aChrWork[n].m_pBody;
        if (body != nullptr) {
            body->m_vPos.x = centre.x + table[j][0];
            body->m_vPos.z = centre.z + table[j][1];
            body->m_fYaw = 0.0f;
        }
        // A target without a body still uses up its slot, as it was counted above, so the others
        // keep their places.
        ++j;
    }
}

void CBattle::SetActionState(const BtChrWork* actor, float x, float y, uint8_t mode)
{
    (void)actor;
    m_byActionMode = mode;
    m_vActionPos.x = x;
    m_vActionPos.z = y;
}

CVector* CBattle::GetActionPosition(CVector* out, const BtChrWork* actor) const
{
    if (m_byActionMode == 2 && actor != nullptr) {
        *out = CVector(actor->m_anTargetCell[0], 0.0f, actor->m_anTargetCell[1]) + m_vActionPos;
    } else if (m_byActionMode == 0 && actor != nullptr && actor->m_pBody != nullptr) {
        // Yaw 90 makes theta -90 degrees, which turns the offset (0, 1) into (1, 0).
        const float theta = -actor->m_pBody->m_fYaw * kDegToRad;
        const float x = m_vActionPos.x * std::cos(theta) - m_vActionPos.z * std::sin(theta);
        const float y = m_vActionPos.x * std::sin(theta) + m_vActionPos.z * std::cos(theta);
        const CVector& pos = actor->m_pBody->m_vPos;
        *out = CVector(pos.x + x, 0.0f, pos.z + y);
    } else {
        *out = m_vActionPos;
    }
    return out;
}

int32_t CBattle::IsExtraVisible(int32_t n) const
{
    // The sum is checked at both ends before it indexes the actors, so a negative n gives 0
    // instead of reaching an ordinary actor.
    const int32_t slot = kFirstExtra + n;
    if (slot < kFirstExtra || slot >= kActors) {
        return 0;
    }
    const BtChrWork& extra = m_aChrWork[slot];
    return IsPresent(extra) && (extra.m_pBody->m_wFlags & kBodyHidden) == 0 ? 1 : 0;
}

int32_t CBattle::CanCallSupport()
{
    if (m_pGlobal == nullptr || m_pGlobal->m_SaveData.TestFlag(kSupportFlag) == 0) {
        return 0;
    }
    return m_ActTurn.FindChrIcon(&m_aChrWork[kSupportActor], 0) == nullptr ? 1 : 0;
}

void CBattle::ReleaseChrWork(int32_t n, uint32_t keep)
{
    if (!__BT_CHR_NO_OK_AL(n)) {
        return;
    }
    DebugPrint("CBattle::ReleaseChrWork %d\n", n);
    BtChrObj* body = m_aChrWork[n].m_pBody;
    if (body == nullptr || (body->m_wFlags & kBodyHidden) != 0) {
        return;
    }
    // Bit i of keep spares slot i: 0x5 keeps slots 0 and 2. A released slot becomes -1, so a
    // second call passes over it.
    for (int i = 0; i < kResourceSlots; ++i) {
        int32_t& id = body->m_anChrTex[i];
        if ((keep & (1u << i)) != 0 || id == -1) {
            continue;
        }
        ReleaseChrAtode(id, (id >> 20) & 0xF, 1);
        id = -1;
    }
}
