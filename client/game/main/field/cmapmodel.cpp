/*
 * Starts a map record with colour and target both white, a zero step and no colour frames, so no
 * colour change is pending.
 */
#include "game/main/field/cmapmodel.h"

CMapModel::CMapModel()
    : m_vColor(1.0f, 1.0f, 1.0f, 1.0f),
      m_vColorStep(),
      m_vColorTarget(1.0f, 1.0f, 1.0f, 1.0f),
      m_Fog(),
      m_pRoot(nullptr),
      m_pMapNode(nullptr),
      m_apCameraMesh(),
      m_apHitMesh(),
      m_nHitMesh(0),
      m_nCameraMesh(0),
      m_OPS(),
      m_nLightSample(0),
      m_fMapClock(0.0f),
      m_nMapTex(0),
      m_awMapTex(),
      m_nColorFrames(0),
      m_szMapName(),
      m_bMapHasBones(0)
{
}
