// The field area, placement effect and display commands: they define the
// field's damage and healing areas, tune the map's placement effects, add
// points to the placed scene sound's path, fade a script effect's colour,
// set the camera's clip distances, a character's culling and the effect
// manager's range factor. Each hands its operands to the service that owns
// the setting; only the placement and the colour commands can wait.
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_pack_wait.h"
#include "game/scenario/script_thread.h"

namespace {

constexpr uint8_t kAreaSetParam = 2;
constexpr uint16_t kScriptAreaParams = 2;
constexpr uint8_t kPlacementFirst = 128;
constexpr uint8_t kPlacementLast = 143;
constexpr uint8_t kPlacementDamage = 1;
constexpr uint8_t kPlacementInterval = 2;
constexpr uint8_t kClipNear = 0;
constexpr uint8_t kClipFar = 1;

bool DefinitionLoaded(const EffData* def)
{
    return def != nullptr && (def->m_wState & EffData::kLoaded) != 0;
}

// Whether the manager may still start the placement's effect: it starts a
// placement once, and never one whose definition did not load.
bool MayStillStart(const EpsEntry& entry)
{
    return entry.m_bStarted == 0 && entry.m_pDef != nullptr &&
           (entry.m_pDef->m_wState & EffData::kFailed) == 0;
}

} // namespace

int CScript::scp_set_field_area(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t area = in.U8();
    const uint8_t action = in.U8();
    const uint16_t flags = in.U16();
    const uint16_t param0 = in.U16();
    const uint16_t param1 = in.U16();
    const uint8_t shape = in.U8();
    float v[6];
    for (float& value : v) {
        value = in.Milli();
    }
    if (const auto answer = EndOperands(thread, in, "scp_set_field_area")) {
        return *answer;
    }
    if (!g_pGlobal->m_FieldArea.SetArea(area, action, flags, param0, param1, shape, v[0], v[1],
                                        v[2], v[3], v[4], v[5])) {
        m_ScriptFaults.Print("scp_set_field_area: area %d is not one of the %d: ignored\n", area,
                             CFieldAreaList::kAreas);
    }
    return 1;
}

int CScript::scp_field_area_param(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t area = in.U8();
    const uint8_t kind = in.U8();
    const uint16_t value = in.U16();
    const uint16_t value2 = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_field_area_param")) {
        return *answer;
    }
    // The scripts reach the two action parameters; the other two hold the
    // interval of a periodic area, which only its definition sets.
    if (kind == kAreaSetParam && value >= kScriptAreaParams) {
        m_ScriptFaults.Print("scp_field_area_param: parameter %d is not one of the %d: ignored\n",
                             value, kScriptAreaParams);
        return 1;
    }
    g_pGlobal->m_FieldArea.ModifyArea(area, kind, value, value2);
    return 1;
}

int CScript::scp_placement_effect(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t effect = in.U8();
    const uint8_t kind = in.U8();
    const uint32_t param = in.U32();
    if (const auto answer = HoldOperands(*this, thread, in, "scp_placement_effect")) {
        return *answer;
    }
    CEffectMngr& fx = g_pGlobal->m_EffectMngr;
    const int n = effect - kPlacementFirst;
    if (effect >= kPlacementFirst && effect <= kPlacementLast && fx.m_pEps != nullptr &&
        n < fx.m_nEpsCount) {
        EpsEntry& entry = fx.m_pEps[n];
        if (!DefinitionLoaded(entry.m_pDef)) {
            fx.ReloadEPS();
            if (entry.m_pDef != nullptr) {
                fx.EffDataSet(entry.m_pDef);
                fx.BlockWhileASyncLoading(entry.m_pDef);
            }
        }
        if (CBattleEffect* work = entry.m_pWork) {
            if (kind == kPlacementDamage) {
                work->m_wFieldDamage = static_cast<uint16_t>(param);
            } else if (kind == kPlacementInterval) {
                work->m_dwHitCooldown = param;
            }
        } else if ((entry.m_wFlags & EpsEntry::kScriptOnly) == 0) {
            // The manager starts the placement's effect at the end of a
            // loading pass; the command runs again until it has.
            if (MayStillStart(entry)) {
                return 0;
            }
            m_ScriptFaults.Print(
                "scp_placement_effect: placement %d has no running effect and none will "
                "start: not waited for\n",
                n);
        }
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_se_point(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const float x = in.Milli();
    const float height = in.Milli();
    const float y = in.Milli();
    if (const auto answer = EndOperands(thread, in, "scp_se_point")) {
        return *answer;
    }
    CSeMgr& se = g_pGlobal->m_Se;
    if (se.Positional().id < 0) {
        m_ScriptFaults.Print("scp_se_point: no scene sound is placed: point ignored\n");
        return 1;
    }
    se.AddPathPoint(se.SlotCount() - 1, x, y, height);
    return 1;
}

int CScript::scp_effect_colour(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t selector = in.U8();
    const uint8_t handle = in.U8();
    const uint8_t r = in.U8();
    const uint8_t g = in.U8();
    const uint8_t b = in.U8();
    const uint8_t a = in.U8();
    const uint32_t time = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_effect_colour")) {
        return *answer;
    }
    return SetupEffectColor(selector, handle, r, g, b, a, time, thread) != 0 ? 0 : 1;
}

int CScript::scp_camera_clip(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t kind = in.U8();
    const uint16_t range = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_camera_clip")) {
        return *answer;
    }
    if (kind == kClipNear) {
        g_pGlobal->m_Camera.SetNearClip(range);
    } else if (kind == kClipFar) {
        g_pGlobal->m_Camera.SetFarClip(range);
    }
    return 1;
}

int CScript::scp_chr_cull(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const uint8_t culled = in.U8();
    const float radius = in.Milli();
    if (const auto answer = EndOperands(thread, in, "scp_chr_cull")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    if (!__SCP_CHR_NO_OK_AL(actor)) {
        return 1;
    }
    ChrWork& chr = g_pGlobal->m_SaveData.m_ChrWork[actor];
    if (culled != 0) {
        chr.m_wFlags &= static_cast<uint16_t>(~ChrWork::kFlagNeverCulled);
    } else {
        chr.m_wFlags |= ChrWork::kFlagNeverCulled;
    }
    chr.m_fField2 = radius;
    return 1;
}

int CScript::scp_effect_clip_range(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const float range = in.Milli();
    if (const auto answer = EndOperands(thread, in, "scp_effect_clip_range")) {
        return *answer;
    }
    g_pGlobal->m_EffectMngr.m_fVisibilityScale = range;
    return 1;
}
