/*
 * Answers camera-region crossings by passing the bound map's camera meshes to the shared mesh
 * query and copying out what it reports.
 */
#include "game/main/field/map_camera_region.h"

#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"

namespace {

// Camera meshes are tested by their special-node flag.
constexpr uint32_t kCameraMeshMask = 0x4;

} // namespace

int32_t MapCameraRegion::MeshCount() const
{
    return m_pMap != nullptr ? m_pMap->m_nCameraMesh : 0;
}

bool MapCameraRegion::Query(const CVector& start, const CVector& end, Hit* hit) const
{
    // A null map counts as zero meshes, so this test also guards the m_pMap reads below.
    if (MeshCount() <= 0) {
        return false;
    }
    CollisionHit result;
    if (CGlobal::QueryMeshes(m_pMap->m_apCameraMesh, m_pMap->m_nCameraMesh, kCameraMeshMask,
                             start, end, nullptr, 0, &result) == 0) {
        return false;
    }
    hit->point = result.point;
    hit->normal = result.normal;
    hit->number = result.node != nullptr ? result.node->m_group : 0;
    return true;
}
