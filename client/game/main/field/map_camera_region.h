#pragma once

#include "game/main/field/ccamera.h"

class CMapModel;

// The camera region of a loaded field map: its camera meshes ("@CS"
// nodes) asked through the field's mesh query. A crossing answers the
// crossed polygon's normal and the group number of the node that holds it,
// which selects the camera node. Without a bound map there are no meshes.
class MapCameraRegion : public CameraRegion {
public:
    void Bind(const CMapModel* map) { m_pMap = map; }
    const CMapModel* Map() const { return m_pMap; }

    int32_t MeshCount() const override;
    bool Query(const CVector& start, const CVector& end, Hit* hit) const override;

private:
    const CMapModel* m_pMap = nullptr;
};
