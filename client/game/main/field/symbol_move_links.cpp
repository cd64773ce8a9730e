// The symbols' links to the character movement and the camera.
#include "game/main/cglobal.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/savedata/chrwork.h"
#include "game/scenario/monster_def.h"
#include "system/debug_print.h"

bool SymbolWayFree(CGlobal& global, ChrWork& chr, const CVector& to)
{
    static bool reported = false;
    DebugPrintOnce(reported,
                   "symbols: a step tests walls only, not characters or placed objects\n");
    constexpr float kBodyLift = 0.76f;
    const float lift = chr.m_fRadius + kBodyLift;
    const CVector from(chr.m_afPos[0], chr.m_afPos[1], chr.m_afPos[2] + lift, 0.0f);
    const CVector end(to.x, to.y, to.z + lift, 0.0f);
    if (global.m_Map.m_nHitMesh > 0 &&
        CGlobal::QueryCapsuleMeshes(global.m_Map.m_apHitMesh, global.m_Map.m_nHitMesh, from, end,
                                    chr.m_fRadius) != 0) {
        return false;
    }
    return global.QueryScriptWalls(from, end, chr.m_fRadius) == 0;
}

void SymbolUpdateGround(CGlobal&, ChrWork&)
{
    static bool reported = false;
    DebugPrintOnce(reported, "symbols: the ground under a moving symbol is not followed yet\n");
}

void SymbolStepAnime(CGlobal& global, ChrWork& chr, float stepMs)
{
    constexpr uint16_t kAnimeHeld = 0x20;
    MonsterAnimeEntry entry{};
    if ((chr.m_wFlags & kAnimeHeld) != 0 ||
        !global.m_Script.GetMonsterAnimeEntry(chr.m_nIndex, chr.m_wAnime, &entry)) {
        return;
    }
    chr.m_wFrame = StepMonsterAnime(entry, &chr.m_fFramePos, stepMs, chr.m_wFrame);
}

void SymbolEncountShake(CGlobal& global)
{
    constexpr float kAmplitude = 0.3f;
    constexpr uint32_t kShakeMs = 100;
    global.m_Camera.StartShake(kAmplitude, kAmplitude, kAmplitude, kShakeMs,
                               CCamera::kShakeChannel);
}
