/*
 * Keeps the camera target on the camera meshes and applies the preset that belongs to the mesh
 * beneath it. TestCameraMesh probes downwards and stores the number it hits in m_nRequestedNode,
 * which ApplyNodeSetting uses as an index into the table given to SetNodeTable. ClampToCameraMesh
 * moves a point one step towards a wanted place and holds it at mesh borders;
 * FixTargetOnCameraMesh repeats that until the point settles. SetCameraNode takes the node from
 * its caller instead and prepares a timed blend to it.
 */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "host/window/host_window.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr float kProbeUp = 2.0f;       // a mesh test looks down from this far above
constexpr float kProbeDown = 1000.0f;  // to this far below
constexpr float kFollowScale = 70.0f;  // the follow speed's scale per unit of gap
constexpr float kFollowRate = 0.000125f;
// The look-at search of a scene entry: rings 0-15 of 16 directions, then up
// to 10,000 settling steps at speed 10.
constexpr int kFixRings = 16;
constexpr int kFixDirections = 16;
constexpr int kFixSettleSteps = 10000;
constexpr float kFixSpeed = 10.0f;

float DistanceSqXY(const CVector& a, const CVector& b)
{
    return CYr6Calc::DistanceSq2D(a.x, a.y, b.x, b.y);
}

} // namespace

// Only the pointer is kept, so the table must outlive its use by the camera. Entries beyond the
// limit are left unused.
void CCamera::SetNodeTable(CameraNodePreset* table, uint8_t count)
{
    if (count > kCameraNodePresets) {
        DebugPrint("CCamera::SetNodeTable: %u camera nodes for a table of %d, using %d\n", count,
                   kCameraNodePresets, kCameraNodePresets);
        count = kCameraNodePresets;
    }
    m_pPresets = table;
    m_nNodeCount = count;
}

// With debug text on, holding Control makes TestCameraMesh accept any point and leave the
// requested node alone.
bool CCamera::RegionAidHeld() const
{
    if (g_bDebugText == 0 || m_pWindow == nullptr) {
        return false;
    }
    const HostWindow* host = m_pWindow->GetHwnd();
    return host != nullptr && host->IsKeyHeld(HostKey::Control);
}

// Returns 0 only when meshes exist and none lies under the point. With no meshes any point passes,
// and node 0 is requested if the table has entries.
int CCamera::TestCameraMesh(float x, float y, float z)
{
    if (RegionAidHeld()) {
        return 1;
    }
    if (!HasCameraMeshes()) {
        if (m_nNodeCount != 0) {
            m_nRequestedNode = 0;
        }
        return 1;
    }
    CameraRegion::Hit hit;
    // The probe is a vertical segment: for z 50 it runs from 52 down to -950. Starting a little
    // above still finds a mesh lying exactly at z.
    if (!m_pRegion->Query(CVector(x, y, z + kProbeUp), CVector(x, y, z - kProbeDown), &hit)) {
        return 0;
    }
    if (hit.number < static_cast<int32_t>(m_nNodeCount)) {
        m_nRequestedNode = static_cast<uint8_t>(hit.number);
    } else if (m_pGlobal != nullptr) {
        char line[96];
        std::snprintf(line, sizeof(line), "CameraNode is over CameraNum %d/%d CS[%d]\n",
                      hit.number, m_nNodeCount, m_pRegion->MeshCount());
        m_pGlobal->m_Debug.AddMessage(line, 1);
    }
    return 1;
}

// Makes a single step, so callers repeat it to arrive. The speed affects x and y only: z closes an
// eighth of its gap per call, so a gap of 8 shrinks by 1, even when a border stops the rest.
void CCamera::ClampToCameraMesh(CameraParam* /*record*/, const CVector& want, CVector* cur,
                                float zref, float speed, uint8_t search)
{
    if (InBattle()) {
        return;
    }
    CVector w = want;
    const CVector w0 = want;
    cur->z += (w.z - cur->z) * 0.125f;
    if (search != 0) {
        if (w.x == cur->x && w.y == cur->y) {
            TestCameraMesh(w.x, w.y, zref);
            return;
        }
        if (HasCameraMeshes() && !TestMode2(kMode2NoRegion) && TestCameraMesh(w.x, w.y, zref) == 0) {
            CVector a(w.x, w.y, w.z + 1.0f);
            // The segment ends an eighth of the gap behind the current point, so a border is still
            // crossed when the point already stands on it. With cur.x 0 and w.x 8, b.x is -1.
            const CVector b(cur->x + (cur->x - w.x) / 8.0f, cur->y + (cur->y - w.y) / 8.0f,
                            w.z + 1.0f);
            CameraRegion::Hit hit;
            if (!m_pRegion->Query(a, b, &hit)) {
                return;
            }
            w.x = hit.point.x;
            w.y = hit.point.y;
            // Slide: drop the wanted point onto the crossed border's plane
            // and look for the border again from there.
            const float nn = hit.normal.LengthSq();
            if (nn > 0.0f) {
                // Dividing by the squared length makes the projection right for a normal of any
                // length. With normal (2, 0, 0) and a point 3 beyond the plane, the dot product is
                // 6, s is 1.5, and the point moves back by 3.
                const float s = VecDot(a - hit.point, hit.normal) / nn;
                a = a - hit.normal * s;
                w.x = a.x;
                w.y = a.y;
                if (m_pRegion->Query(a, b, &hit)) {
                    w.x = hit.point.x;
                    w.y = hit.point.y;
                }
            }
        }
    }
    if (w.x == cur->x && w.y == cur->y) {
        return;
    }
    const float dx = kFollowScale * std::fabs(w.x - cur->x);
    const float dy = kFollowScale * std::fabs(w.y - cur->y);
    // Works out at 0.00875 of the gap times the speed: at speed 10 a gap of 10 gives a step of
    // 0.875, so the motion slows as it closes in.
    const float step = std::sqrt(dx * dx + dy * dy) * speed * kFollowRate;
    const float heading = CYr6Calc::AngleDeg2D(w.y - cur->y, w.x - cur->x) * 0.017453292f;
    const CVector candidate(cur->x + step * std::sin(heading), cur->y + step * std::cos(heading),
                            cur->z);
    // The step is taken only if it brings the point nearer to the place first asked for, not
    // merely to the slid one. This ends the slide along a border once it gains nothing more.
    if (DistanceSqXY(candidate, w0) < DistanceSqXY(*cur, w0)) {
        cur->x = candidate.x;
        cur->y = candidate.y;
    }
}

void CCamera::FixTargetOnCameraMesh()
{
    if (m_pParam == nullptr) {
        return;
    }
    CameraParam& r = *m_pParam;
    CVector at(r.m_afTarget[0], r.m_afTarget[1], r.m_afTarget[2], r.m_afTarget[3]);
    bool placed = false;
    // Ring 0 tests the target itself, and each further ring lies one unit out, so an inner ring
    // wins over an outer one. Ring 3 with k 4 tests the point 3 units along +y. If no point
    // passes, the target keeps its place.
    for (int ring = 0; ring < kFixRings && !placed; ++ring) {
        for (int k = 0; k < kFixDirections && !placed; ++k) {
            const float a = static_cast<float>(k) * (360.0f / kFixDirections) * 0.017453292f;
            const float x = at.x + std::cos(a) * static_cast<float>(ring);
            const float y = at.y + std::sin(a) * static_cast<float>(ring);
            if (TestCameraMesh(x, y, at.z) == 1) {
                at.x = x;
                at.y = y;
                placed = true;
            }
        }
    }
    const ChrWork* leader = m_pSaveData != nullptr ? m_pSaveData->GetChrWork(0) : nullptr;
    if (leader != nullptr) {
        const CVector want(leader->m_afPos[0], leader->m_afPos[1],
                           leader->m_afPos[2] + r.m_fTargetHeight);
        for (int i = 0; i < kFixSettleSteps; ++i) {
            const CVector before = at;
            // The probe height is the leader's own z, without the target height that want
            // includes.
            ClampToCameraMesh(&r, want, &at, leader->m_afPos[2], kFixSpeed, 1);
            if (at == before) {
                break;
            }
        }
    }
    SetTargetVec(at);
}

void CCamera::SetCameraNode(uint8_t node, uint16_t time)
{
    // The node already requested must be within the table too, not only the new one; otherwise the
    // call does nothing.
    if (m_pPresets == nullptr || m_pParam == nullptr || node == kNoNode ||
        m_nRequestedNode >= m_nNodeCount || node >= m_nNodeCount) {
        return;
    }
    m_nRequestedNode = node;
    // Running moves must stop first, or their next step would write over the preset's values.
    StopAllMoves();
    const CameraNodePreset& p = m_pPresets[node];
    // The start is saved before m_pParam is overwritten, and the end begins as a copy of it, so
    // fields the preset doesn't set keep their present values.
    m_BlendStart = *m_pParam;
    CameraParam end = m_BlendStart;
    std::memcpy(end.m_afBase, p.m_afBase, sizeof(end.m_afBase));
    end.m_fPitch = p.m_afAngle[0];
    end.m_fRoll = p.m_afAngle[1];
    end.m_fYaw = p.m_afAngle[2];
    end.m_fAngle4 = p.m_afAngle[3];
    end.m_fDistance = p.m_fDistance;
    end.m_fFov = p.m_fFov;
    end.m_wFlags = p.m_wFlags;
    end.m_fTargetHeight = p.m_afTarget[3];
    if ((p.m_wFlags & CameraNodePreset::kFixedEye) != 0) {
        std::memcpy(end.m_afEye, p.m_afBase, sizeof(end.m_afEye));
    }
    if ((p.m_wFlags & CameraNodePreset::kLookPast) != 0) {
        std::memcpy(end.m_afTarget, p.m_afTarget, 3 * sizeof(float));
        end.m_afBase[3] = p.m_fDistance;
    } else {
        end.m_afBase[3] = 0.0f;
    }
    m_BlendEnd = end;
    *m_pParam = end;
    m_nNode = node;
    m_dwBlendStart = Now();
    // A time of 0xFFFF selects the preset's own blend time.
    m_dwBlendTime = time == 0xFFFF ? p.m_wBlendTime : time;
}

void CCamera::ApplyNodeSetting()
{
    if (m_pParam == nullptr) {
        return;
    }
    CameraParam& r = *m_pParam;
    // Refreshes m_nRequestedNode from the present target before it is used as the index below.
    TestCameraMesh(r.m_afTarget[0], r.m_afTarget[1], r.m_afTarget[2]);
    if (m_pPresets != nullptr && m_nRequestedNode != kNoNode && m_nRequestedNode < m_nNodeCount) {
        const CameraNodePreset& p = m_pPresets[m_nRequestedNode];
        r.m_fFov = p.m_fFov;
        r.m_fDistance = p.m_fDistance;
        r.m_fPitch = p.m_afAngle[0];
        r.m_fRoll = p.m_afAngle[1];
        r.m_fYaw = p.m_afAngle[2];
        r.m_fAngle4 = p.m_afAngle[3];
        std::memcpy(r.m_afBase, p.m_afBase, sizeof(r.m_afBase));
        std::memcpy(r.m_afTarget, p.m_afTarget, sizeof(r.m_afTarget));
        r.m_fTargetHeight = p.m_afTarget[3];
        r.m_wFlags = p.m_wFlags;
        if ((p.m_wFlags & CameraNodePreset::kFixedEye) != 0) {
            std::memcpy(r.m_afEye, p.m_afBase, sizeof(r.m_afEye));
            DebugPrint("World %f %f %f (%f)\n", p.m_afBase[0], p.m_afBase[1], p.m_afBase[2],
                       p.m_fDistance);
        }
        m_nNode = m_nRequestedNode;
        // Copied before the leader's position replaces the target, so m_BlendEnd holds the
        // preset's own target.
        m_BlendEnd = r;
        const ChrWork* leader =
            m_pSaveData != nullptr ? m_pSaveData->GetChrWork(0) : nullptr;
        if (leader != nullptr) {
            SetTarget(leader->m_afPos[0], leader->m_afPos[1],
                      leader->m_afPos[2] + r.m_fTargetHeight);
        }
    }
    m_dwBlendTime = 0;
}
