// The first 160 bytes as the attack script of slot 0, the next 8 as the
// run's controls (which steps press the attack, the target, the leader's
// level and quartz, the effect load count, crystal amounts), the rest as
// the current scene's main script with its monsters. The leader attacks
// while the symbols step; every symbol is hit now and then and crystals are
// dropped under the given load. An input whose scene places a monster is
// read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_symbol_scene.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/item/citemproc.h"

namespace {

constexpr int kSteps = 60;
constexpr size_t kControls = 8;
constexpr int32_t kQuartz[4] = {145, 154, 174, 159};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGlobal* g = SymbolFuzzGlobal();
    const size_t scriptBytes = std::min<size_t>(size, CGlobal::kAttackScriptSize);
    std::memset(g->m_abyAttackScript[0], 0, CGlobal::kAttackScriptSize);
    std::memcpy(g->m_abyAttackScript[0], data, scriptBytes);
    uint8_t control[kControls] = {};
    const size_t controlBytes = std::min(size - scriptBytes, kControls);
    std::memcpy(control, data + scriptBytes, controlBytes);
    const size_t sceneAt = scriptBytes + controlBytes;
    FuzzSymbolScene scene(g, data + sceneAt, size - sceneAt);
    MarkFuzzInputRead(scene.works > scene.base);
    std::vector<ChrWork>& chr = scene.chr;
    std::vector<ObjectWork>& obj = scene.obj;
    CSSaveData& save = g->m_SaveData;
    save.m_Party[0] = static_cast<uint16_t>(control[2] % 13);
    const int leader = save.m_Party[0] < 12 ? save.m_Party[0] : 0;
    save.m_PartyParam[leader].m_wLevel = control[2];
    save.m_PartyParam[leader].m_nMaxCP = 200;
    for (int q = 0; q < 4; ++q) {
        CItemProc::SetQuartzRaw(leader, (control[3] >> q & 1) != 0 ? kQuartz[q] : 0, q);
    }
    g->m_wEncountSymbol = CGlobal::kNoEncountSymbol;
    g->m_wAttackTarget = control[1];
    g->m_nAttackSlot = control[7] & 7; // slots past the four included
    g->m_nAttackPresses = 0;
    g->m_EffectMngr.m_dwPartsLastFrame = control[4];
    g->m_Clock.m_fStep = 33.0f;

    for (int step = 0; step < kSteps; ++step) {
        chr[0].m_afPos[1] = static_cast<float>(step) * 0.2f - 3.0f;
        if ((control[0] >> (step & 7) & 1) != 0) {
            g->SetLeaderHit();
        }
        if (obj[0].m_btSymbolState == kSymbolAttacking) {
            g->RunFieldAttack();
        }
        g->UpdateMonsterSymbols();
        for (int sym = scene.base; sym < scene.works; ++sym) {
            if ((sym + step) % 5 == 0) {
                g->HitSymbol(sym);
            }
        }
        if (step % 17 == 16) {
            const float amounts[CGlobal::kVyriteColours] = {
                static_cast<float>(control[5]), static_cast<float>(control[6]), 9.0f, 2.0f,
                1.0f, 0.0f, static_cast<float>(control[5] ^ control[6])};
            g->PutVyriteDrop(CVector(), amounts, 1, 0.0f);
            g->ResetSymbolState(control[6]);
        }
    }
    g->ResetSymbolState(0);
    g->m_EffectMngr.KillAllWorks();
    return 0;
}
