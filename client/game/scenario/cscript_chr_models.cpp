// The scene characters' models: sprite textures from the scene's model id
// table, the textures of the whole list at map load, and the placed map
// objects that follow a character.
#include <algorithm>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "system/debug_print.h"
#include "system/file_cache.h"

namespace {

constexpr float kDegToRad = 0.0174533f;
constexpr uint8_t kCharacterPackKind = 4;
// Tested on the pack's cache slot; only a pack with this flag and an ADR has its textures
// requested one by one.
constexpr uint16_t kPackHeldAsArchive = 0x04;
constexpr uint16_t kChrFlagFacingTurnsObject = 0x100;

} // namespace

void CScript::SetChrModel(ChrWork* chr, int index, int slot)
{
    if (chr == nullptr || slot < 0 || slot > 1) {
        return;
    }
    const uint8_t* header = GetHeader();
    const int models = header != nullptr ? header[scn::kModelCount] : 0;
    // An index past the scene's count or the id table empties the sprite slot. MonsterSec relies
    // on this when it asks for model + 1: with 5 models, model 4 fills slot 0 and index 5 clears
    // slot 1. Without a header the count is 0, so every index clears.
    if (index < 0 || index >= models || index >= kModelIds) {
        chr->m_awSpriteKind[slot] = 0;
        chr->m_adwSpriteTex[slot] = 0;
        return;
    }
    const int32_t id = m_anModelId[index];
    // Unlike a bad index, an id of -1 leaves the slot's former kind and texture in place.
    if (id == -1) {
        return;
    }
    chr->m_awSpriteKind[slot] =
        static_cast<uint16_t>(CGlobal::GetChrIdKind(static_cast<uint32_t>(id)));
    chr->m_adwSpriteTex[slot] = CGlobal::MapChrId(static_cast<uint32_t>(id));
}

int CScript::LoadSceneChrTex(uint32_t fileId)
{
    CGlobal& g = *g_pGlobal;
    // The ids are copied first: loading may run the loading callback.
    int32_t ids[kModelIds];
    std::copy(m_anModelId, m_anModelId + kModelIds, ids);
    const int slot = g.m_CCC.FindSlot(fileId, 0, kCharacterPackKind);
    // The slot test must come first, as a failed search gives a negative slot that the other calls
    // would receive.
    const bool archive =
        slot >= 0 && (g.m_CCC.GetFlags(slot, 0) & kPackHeldAsArchive) != 0 && g.m_CCC.HasADR(slot);
    for (const int32_t id : ids) {
        if (id == 0 || id == -1) {
            continue;
        }
        const auto mapped = static_cast<int>(CGlobal::MapChrId(static_cast<uint32_t>(id)));
        const int kind = CGlobal::GetChrIdKind(static_cast<uint32_t>(id));
        bool fetched = false;
        // A texture that is already loaded needs no file from the pack, but LoadChrTex below still
        // runs for it.
        if (archive && g.IsChrTexLoaded(mapped, kind) == 0) {
            char name[32];
            std::snprintf(name, sizeof(name), "%s.itc", CGlobal::GetChrTexName(mapped));
            fetched = g.m_CCC.RequestADRFile(slot, name, 0, 1) != 0;
        }
        g.LoadChrTex(mapped, kind, nullptr, 0);
        // The cache is cleared only after LoadChrTex has run, and only when this pass requested a
        // file, so other cached files are not dropped without need.
        if (fetched) {
            ClearFileCache();
        }
    }
    return 1;
}

void CScript::SyncObjectsToMap()
{
    CSSaveData& save = g_pGlobal->m_SaveData;
    const OPSInfo& ops = g_pGlobal->m_Map.m_OPS;
    if (save.m_ObjectWork == nullptr || save.m_ChrWork == nullptr || ops.m_pObject == nullptr) {
        return;
    }
    // Works are paired by index, so the smaller count bounds both arrays.
    const int works = std::min(save.m_ChrWorkNum, save.m_ObjectWorkNum);
    for (int i = 0; i < works; ++i) {
        const uint8_t link = save.m_ObjectWork[i].m_btMapObject;
        // ClearSceneChr sets the link to kNone, so a freshly cleared character moves no object. If
        // two characters share a link, the later one decides the object's place.
        if (link == ObjectWork::kNone || link >= ops.m_nObject) {
            continue;
        }
        const ChrWork& chr = save.m_ChrWork[i];
        stObject& object = ops.m_pObject[link];
        object.m_vPos.x = chr.m_afPos[0];
        object.m_vPos.y = chr.m_afPos[1];
        object.m_vPos.z = chr.m_afPos[2];
        // The object turns about z, its height axis, by the character's yaw.
        const float yaw = (chr.m_wFlags & kChrFlagFacingTurnsObject) != 0
                              ? chr.m_fFacing
                              : chr.m_afRot[ChrWork::kRotYaw];
        // Character angles are in degrees and the map object takes radians: 90 becomes about
        // 1.5708.
        object.m_vRot.x = chr.m_afRot[0] * kDegToRad;
        object.m_vRot.y = chr.m_afRot[1] * kDegToRad;
        object.m_vRot.z = yaw * kDegToRad;
    }
}
