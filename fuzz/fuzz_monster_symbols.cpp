// The bytes as the current scene's main script (script slot 0, a block of
// exactly their size), its monsters placed as the scene set-up places them
// (a battle set-up the accessors refuse leaves the behaviour zero), then
// the symbol steps, the touch test, the encounter sequence, the first
// strike, the battle outcome and the resets run over them for a while with
// the leader walking through the scene. A scene that places a monster is
// read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_symbol_scene.h"
#include "game/scenario/monster_def.h"

namespace {

constexpr int kSteps = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGlobal* g = SymbolFuzzGlobal();
    FuzzSymbolScene scene(g, data, size);
    MarkFuzzInputRead(scene.works > scene.base);
    std::vector<ChrWork>& chr = scene.chr;
    std::vector<ObjectWork>& obj = scene.obj;
    CSSaveData& save = g->m_SaveData;
    save.m_Party[0] = 0;
    g->m_wEncountSymbol = CGlobal::kNoEncountSymbol;
    g->m_nFieldGraceTime = 2000;
    g->m_Clock.m_fStep = 33.0f;

    for (int step = 0; step < kSteps; ++step) {
        chr[0].m_afPos[1] = static_cast<float>(step) * 0.5f - 5.0f;
        chr[0].m_wAnime = static_cast<uint16_t>(step & 1);
        obj[0].m_fSpeed = static_cast<float>(step & 1) * 0.05f;
        g->UpdateMonsterSymbols();
        if (g->m_wEncountSymbol == CGlobal::kNoEncountSymbol) {
            g->CheckSymbolTouch();
        } else if (g->RunEncountSequence() != CGlobal::kNoEncountSymbol) {
            g->GetEncountAdvantage(g->m_wEncountSymbol);
            g->m_byTouchCount = static_cast<uint8_t>(g->m_byTouchCount | (step & 0x30));
            g->m_byBattleResult = static_cast<uint8_t>(step & 3);
            g->ApplyBattleResultToSymbols();
            save.m_Mode = 0;
        }
        if (step % 13 == 12) {
            g->ResetSymbols(step % 3);
            g->RestoreSymbolSpeeds();
        }
    }
    g->HideAllSymbols();
    return 0;
}
