#pragma once

#include <cstdint>

#include "game/main/field/cfog.h"
#include "game/main/field/ops_info.h"
#include "graphics/cmodelnode.h"
#include "system/cvector.h"

// A map: the root node of the loaded map model, followed by what the field
// keeps about it: its colour, fog, special nodes, placement, clock and the
// texture slots of the map and its placed objects. Empty (m_pRoot null)
// until a map is loaded.
class CMapModel : public CModelNode {
public:
    static constexpr int kHitMeshes = 8;
    static constexpr int kCameraMeshes = 4;
    static constexpr int kMapTextures = 64;
    static constexpr int kNameBytes = 16;

    CMapModel();

    CVector m_vColor; // multiplies the map's drawing; r, g, b, a
    CVector m_vColorStep;
    CVector m_vColorTarget;
    CFog m_Fog;
    CModelNode* m_pRoot; // this record while a map is loaded, else null
    CModelNode* m_pMapNode;
    CModelNode* m_apCameraMesh[kCameraMeshes];
    CModelNode* m_apHitMesh[kHitMeshes];
    int16_t m_nHitMesh;
    int16_t m_nCameraMesh;
    OPSInfo m_OPS;
    int32_t m_nLightSample; // always 0
    float m_fMapClock;      // frames
    int32_t m_nMapTex;
    int16_t m_awMapTex[kMapTextures];
    int16_t m_nColorFrames; // steps left of a timed colour change
    char m_szMapName[kNameBytes];
    uint8_t m_bMapHasBones;
};
