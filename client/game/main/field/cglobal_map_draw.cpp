/*
 * Draws a map with its objects, and prepares a model's nodes for drawing. DrawMap works in a fixed
 * order: render states, objects that follow the camera without fog, then the fog if it is enabled,
 * the map itself and the remaining objects. The effect manager's dark level scales the map colour
 * that tints all of these. RemapMeshBlendModes changes render types on the nodes and ties frame
 * controllers to the clock of the field map or of a running battle.
 */
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/field/battle_object.h"
#include "graphics/cmeshpart.h"
#include "graphics/frame_controller.h"
#include "graphics/model_draw_list.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kObjectDrawBytes = 0x19000;
constexpr int32_t kMapDrawBytes = 0x32000;
constexpr uint32_t kModeFog = 0x10;
constexpr int32_t kAlphaReference = 15;

// The answer only decides whether the message is logged; the caller draws either way.
void CheckDrawSpace(CWindow& window, int32_t bytes)
{
    if (window.HasDrawSpace(bytes) == 0) {
        DebugPrint("描画キュー足りないので描画を分割した\n");
    }
}

bool HasMaterialFlag2(const CModelNode* node)
{
    const CMeshPart* part = node->m_meshpart;
    if (part == nullptr || part->m_matFlags == nullptr) {
        return false;
    }
    // One flagged material is enough, since the render type belongs to the whole node.
    for (int32_t e = 0; e < part->m_count; ++e) {
        if ((part->m_matFlags[e] & 2) != 0) {
            return true;
        }
    }
    return false;
}

// No result is itself a remapped number, so passing a node through twice gives the same type as
// once.
uint8_t RemappedRenderType(uint8_t type)
{
    switch (type) {
    case 30:
        return 8;
    case 54:
        return 0;
    case 52:
        return 51;
    case 56:
        return 55;
    default:
        return type;
    }
}

} // namespace

void CGlobal::DrawMap(CMapModel* map, int32_t layer)
{
    const float light = m_EffectMngr.m_fDarkLevel;
    // Only red, green and blue are darkened: at level 0.5 a red of 0.8 becomes 0.4, while alpha
    // keeps the map's value.
    const CVector colour(map->m_vColor.x * light, map->m_vColor.y * light,
                         map->m_vColor.z * light, map->m_vColor.w);
    m_Window.SetGuState(12, 1, 0);
    m_Window.SetGuState(19, 1, 0);
    m_Window.SetGuState(9, 1, 0);
    m_Window.SetGuState(14, 0, 0);
    m_Window.SetGuState(10, 0, 0);
    m_Window.SetGuState(0, 0, 0);
    m_Window.SetGuState(3, 1, kAlphaReference);
    ResetModelDrawList();
    m_Map.m_Fog.Off();

    const CMatrix& view = m_Camera.m_mView;
    const CMatrix& projection = m_Camera.m_mProjection;
    const OPSInfo& ops = map->m_OPS;
    // One pass over the objects that follow the camera (`followers`) or
    // over the others.
    auto drawObjects = [&](bool followers, const CVector& plain, const CVector& ambient) {
        for (int i = 0; i < ops.m_nObject; ++i) {
            const stObject& object = ops.m_pObject[i];
            const bool follows = (object.m_dwFlags & stObject::kFollowCamera) != 0;
            if (follows != followers || (object.m_dwFlags & stObject::kDisabled) != 0 ||
                object.m_pModel == nullptr) {
                continue;
            }
            CVector tint = (object.m_dwFlags & stObject::kAmbient) != 0 ? ambient : plain;
            // The map's and the object's alpha multiply, so 0.5 and 0.5 draw at 0.25. At 0 the
            // object is not drawn and no draw space is asked for.
            tint.w = colour.w * object.m_fAlpha;
            if (tint.w > 0.0f) {
                CheckDrawSpace(m_Window, kObjectDrawBytes);
                object.m_pModel->Draw(object.m_mWorld, view, projection, nullptr, -1, &tint,
                                      nullptr, layer, -1, nullptr);
            }
        }
    };

    // Both tints are the plain colour here, so the ambient flag has no effect on objects that
    // follow the camera.
    if (colour.w > 0.0f) {
        drawObjects(true, colour, colour);
    }
    // This has to come after the first object pass, or the objects that follow the camera would be
    // fogged too.
    if (m_SaveData.TestMode(kModeFog) != 0) {
        m_Map.m_Fog.Apply();
        m_Map.m_Fog.On();
    }
    if (map->m_pRoot != nullptr && colour.w > 0.0f) {
        CheckDrawSpace(m_Window, kMapDrawBytes);
        map->Draw(m_mIdentity, view, projection, nullptr, -1, &colour, nullptr, layer, -1,
                  nullptr);
    }
    if (colour.w > 0.0f) {
        const CVector ambient(colour.x * ops.m_afAmbient[0], colour.y * ops.m_afAmbient[1],
                              colour.z * ops.m_afAmbient[2], colour.w);
        drawObjects(false, colour, ambient);
    }
    // These are drawn whatever the map's alpha, even when the map and its objects were skipped.
    for (XFileWork& work : m_aXFileWork) {
        work.Draw();
    }
}

void CGlobal::RemapMeshBlendModes(CModelNode* model)
{
    for (int32_t i = 0; i < model->m_numlist1; ++i) {
        CModelNode* node = model->m_list1[i];
        if (node != nullptr && HasMaterialFlag2(node)) {
            node->m_rendertype = RemappedRenderType(node->m_rendertype);
        }
    }
    // With a plug hook set, the time sources are left alone; the render types above have already
    // been changed.
    if (m_Window.m_plugHook != nullptr) {
        return;
    }
    // While a battle runs its own map record's clock drives the model.
    float* clock = BattleObjectExists(m_BattleState) && m_pBattle != nullptr
                       ? &m_pBattle->m_BattleMap.m_fMapClock
                       : &m_Map.m_fMapClock;
    for (int32_t i = 0; i < model->m_numlist2; ++i) {
        CModelNode* node = model->m_list2[i];
        if (node == nullptr) {
            continue;
        }
        for (int32_t slot = 6; slot <= 7; ++slot) {
            if (node->m_plugtype[slot] == stFrameControllerPlug::kPlugType) {
                // The node gets the clock's address, not its value, so it follows later changes.
                // The record that owns the clock must outlive this link.
                node->m_timesrc = clock;
                break;
            }
        }
    }
}
