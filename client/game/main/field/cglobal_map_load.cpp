/*
 * Loads a field map with its collision, camera, minimap and texture data, and releases it again.
 * LoadMap first drops the old map and the field's effects, then reads the model while the pack's
 * directory image is registered in a file-layer slot. The special nodes are looked up by name once
 * the hierarchy is set up, and are kept in the CMapModel with their counts. ReleaseMap takes the
 * camera off the map before the model goes. A non-null m_pRoot is what marks a map as loaded.
 */
#include <cstdio>
#include <cstdlib>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/field/map_textures.h"
#include "graphics/it3_reader.h"
#include "graphics/model_new_textures.h"
#include "system/csafefile.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/pack_cache_link.h"

namespace {

constexpr int kMapDirSlot = 3; // file-layer slot of the map pack's directory image
constexpr uint8_t kMapPackKind = 2;
constexpr uint32_t kPackModeDirOnly = 0x8;
constexpr int32_t kMapNodeRenderType = 55;
constexpr float kMinimapInset = 4.0f;

// The field's effects go before a new map comes: character after-images,
// field effects, the map's placed effects and the effect models.
void ResetFieldEffects(CGlobal& global)
{
    CEffectMngr& effects = global.m_EffectMngr;
    global.m_AfterImage.Init(&global);
    effects.ReleaseFieldEffects();
    effects.ReleaseEPS();
    effects.ReleaseObjects();
}

// Registers the ".mc2" pack's directory image in the map's file-layer slot
// unless the pack cache already holds the pack; the image made, or null.
CCLmImage* OpenMapPackDirectory(CCC& ccc, uint32_t scenario)
{
    const int slot = ccc.FindSlot(scenario, 0, kMapPackKind);
    // A slot may be found while its pack is still on the way, so the wait decides. Only a pack
    // that arrived makes the directory image unnecessary.
    if (slot >= 0 && ccc.WaitSlot(slot) != 0) {
        ccc.Touch(slot);
        return nullptr;
    }
    CCLmImage* image = nullptr;
    if ((PackModeWord() & kPackModeDirOnly) != 0) {
        char path[CCC::kPathSize] = {};
        CCC::MakePackPath(path, scenario, 0, kMapPackKind);
        image = CSafeFile::LoadCCLmDir(path, 1, "map_cclmdr");
        DebugPrint("mc2 => CCLm-DR\n");
    }
    // Runs with a null image too, so the slot does not keep a directory from an earlier load.
    CSafeFile::SetCCLm(image, kMapDirSlot);
    return image;
}

void CloseMapPackDirectory(CCLmImage* image)
{
    // Unregistered before deletion, so the slot never points at a deleted image. The caller may
    // pass null when no image was made.
    CSafeFile::SetCCLm(nullptr, kMapDirSlot);
    if (image != nullptr) {
        CSafeFile::DeleteCCLm(image);
    }
}

// The minimap's scale and box from the "MAP" node: the number after the
// three letters is the scale in hundredths (1.0 when it is not a positive
// number); the box is the node's, 4 units inside. Without the node, scale 1
// and an empty box.
void SetMinimap(CCompass* compass, const CModelNode* node)
{
    if (compass == nullptr) {
        static bool s_reported = false;
        DebugPrintOnce(s_reported, "LoadMap: the field has no minimap; its scale and box are not kept\n");
        return;
    }
    if (node == nullptr) {
        compass->m_fMapScale = 1.0f;
        for (float& value : compass->m_afMapBox) {
            value = 0.0f;
        }
        return;
    }
    // A name without a positive number would collapse the radar's view.
    const int hundredths = std::atoi(node->m_name + 3);
    // A number of 150 gives scale 1.5. Text that does not start with a number makes atoi return 0,
    // which takes the fallback below.
    if (hundredths > 0) {
        compass->m_fMapScale = static_cast<float>(hundredths) / 100.0f;
    } else {
        DebugPrint("LoadMap: the minimap node \"%s\" names no scale; scale 1.0\n", node->m_name);
        compass->m_fMapScale = 1.0f;
    }
    // The low corner moves up and the high corner down: a side from 0 to 100 becomes 4 to 96.
    compass->m_afMapBox[0] = node->m_box[0].x + kMinimapInset;
    compass->m_afMapBox[1] = node->m_box[0].y + kMinimapInset;
    compass->m_afMapBox[2] = node->m_box[1].x - kMinimapInset;
    compass->m_afMapBox[3] = node->m_box[1].y - kMinimapInset;
}

} // namespace

// Returns 0 when the map is loaded and 1 when the model cannot be read. The name is normalised in
// place, so it must be a writable buffer and the caller sees it changed.
int CGlobal::LoadMap(CMapModel* map, char* name)
{
    if (map->m_pRoot != nullptr) {
        ReleaseMap(map);
    }
    ResetFieldEffects(*this);
    NormalizePath(name, name);
    PrepareMapLoad(map, name);
    CCLmImage* directory = OpenMapPackDirectory(m_CCC, m_dwScenarioId);

    // Cleared before the read, so a failed load leaves empty lists instead of nodes of the
    // previous map.
    map->m_pMapNode = nullptr;
    for (CModelNode*& node : map->m_apHitMesh) {
        node = nullptr;
    }
    for (CModelNode*& node : map->m_apCameraMesh) {
        node = nullptr;
    }
    map->m_nHitMesh = 0;
    map->m_nCameraMesh = 0;
    ResetNewTextures();
    map->m_nMapTex = 0;

    char path[CScript::kPathBytes];
    std::snprintf(path, sizeof(path), "data/%s", name);
    if (LoadIt3(map, path, 0, 0, 0, 1, 0, 0, 0) == 0) {
        DebugPrint("%sのロードに失敗しました。\n", name);
        // With a null root DrawMap skips the map model, and the next LoadMap does not try to
        // release it.
        map->m_pRoot = nullptr;
        map->m_nMapTex = 0;
        // Each way out after the directory was opened has to close it, or the slot would stay
        // registered and the image would leak.
        CloseMapPackDirectory(directory);
        return 1;
    }
    ScpRemoveCodeFromNodeName(map, 10);
    // The map object is itself the root node, so this pointer only serves as the loaded mark and
    // owns nothing extra.
    map->m_pRoot = map;
    map->SetupHierarchy();
    map->PrepareMeshParts(1, 0, 0);

    FindMapNodes(map, "@CA", map->m_apHitMesh, &map->m_nHitMesh, CMapModel::kHitMeshes);
    FindMapNodes(map, "@CS", map->m_apCameraMesh, &map->m_nCameraMesh, CMapModel::kCameraMeshes);
    // Relies on the count FindMapNodes has just stored. Each collision node gets node lists of its
    // own before its bounds are trimmed.
    for (int i = 0; i < map->m_nHitMesh; ++i) {
        CModelNode* node = map->m_apHitMesh[i];
        node->BuildNodeLists(nullptr, 0, 0, 0);
        TrimCollisionBounds(node, nullptr);
        node->m_flags |= 0x40;
    }
    for (int i = 0; i < map->m_nCameraMesh; ++i) {
        map->m_apCameraMesh[i]->BuildNodeLists(nullptr, 0, 0, 0);
    }
    m_CameraRegion.Bind(map);
    m_Camera.SetRegion(&m_CameraRegion);

    map->m_pMapNode = map->Find("@MAP", 0);
    if (map->m_pMapNode != nullptr) {
        map->m_pMapNode->m_rendertype = kMapNodeRenderType;
    }
    SetMinimap(m_pCompass, map->m_pMapNode);

    map->BuildNodeLists(nullptr, 0, 0, 0);
    map->UpdateTree(m_mIdentity, &m_mIdentity, &m_mIdentity, 0.0f, nullptr, 0);
    map->m_bMapHasBones = map->HasBones() != 0 ? 1 : 0;
    if (map->m_bMapHasBones != 0) {
        DebugPrint("マップ \"%s\" ボーンあるやも？？\n", name);
    }

    const int32_t added = MergeMapTextures(map);
    DebugPrint("map texture count (LoadMap): %d\n", map->m_nMapTex);
    // Closed only after the textures are merged, so the directory is registered through the whole
    // of the loading work.
    CloseMapPackDirectory(directory);
    // Reaching the limit is only reported; the load still counts as a success.
    if (added >= CMapModel::kMapTextures) {
        DebugPrint("テクスチャ多すぎ。マップとオブジェクトの合計枚数 %d\n", added);
    }
    return 0;
}

void CGlobal::FindMapNodes(CModelNode* root, const char* prefix, CModelNode** out, int16_t* count,
                           int max)
{
    // The number found so far doubles as the ordinal for the next Find: 0, then 1, then 2. The
    // search ends at the first miss or at max, and matches beyond max are dropped. Entries past
    // the count are not written, which is why LoadMap nulls the lists first.
    int16_t found = 0;
    while (found < max) {
        CModelNode* node = root->Find(prefix, found);
        if (node == nullptr) {
            break;
        }
        out[found++] = node;
    }
    *count = found;
}

int CGlobal::ReleaseMap(CMapModel* map)
{
    OnMapRelease(map);
    // The camera is detached only if its region is bound to this very map, so releasing another
    // map leaves the camera's limits alone.
    if (m_CameraRegion.Map() == map) {
        m_Camera.SetRegion(nullptr);
        m_CameraRegion.Bind(nullptr);
    }
    ReleaseOPS(&map->m_OPS);
    // The texture directory points at the map's textures only while the model is released, and
    // goes back to the data root right after.
    m_Window.SetTexDir(m_Window.MakeDataPath("map/texture"));
    map->Release(1);
    m_Window.SetTexDir(m_Window.MakeDataPath(""));
    map->m_pRoot = nullptr;
    map->m_fMapClock = 0.0f;
    // A frame count of 0 sets white at once and stops any colour fade left from this map.
    SetMapColor(map, 0, 1.0f, 1.0f, 1.0f, 1.0f);
    ReleaseTempModel();
    ClearFileCache();
    map->m_bMapHasBones = 0;
    map->m_nMapTex = 0;
    map->m_nHitMesh = 0;
    map->m_nCameraMesh = 0;
    return 0;
}

int CGlobal::CheckMapSeLoaded(int)
{
    return 0;
}

// LoadMap calls this once the name is normalised and before the node lists are cleared, and
// ignores the result.
int CGlobal::PrepareMapLoad(CMapModel*, const char*)
{
    return 0;
}

// Called first in ReleaseMap, while the model, its objects and the camera region are still in
// place.
void CGlobal::OnMapRelease(CMapModel*)
{
}
