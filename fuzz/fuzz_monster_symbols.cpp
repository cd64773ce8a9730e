// The bytes as the current scene's main script (script slot 0, a block of
// exactly their size), its monsters placed as the scene set-up places them
// (a battle set-up the accessors refuse leaves the behaviour zero), then
// the symbol steps, the touch test, the encounter sequence, the first
// strike, the battle outcome and the resets run over them for a while with
// the leader walking through the scene.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_global.h"
#include "game/scenario/monster_def.h"
#include "system/sintable.h"

namespace {

constexpr int kParty = 8;
constexpr int kMaxWorks = 128;
constexpr int kSteps = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGlobal* g = [] {
        CGlobal* global = StartFuzzGlobal();
        InitAngleTables();
        return global;
    }();
    const std::vector<uint8_t> bytes(data, data + size);
    CScript& script = g->m_Script;
    script.m_apScript[0] = bytes.data();
    script.m_anScriptSize[0] = static_cast<uint32_t>(bytes.size());

    const int base = script.GetMonsterChrBase();
    int works = base + script.GetMonsterCount();
    works = works > kMaxWorks ? kMaxWorks : works;
    std::vector<ChrWork> chr(static_cast<size_t>(works), ChrWork{});
    std::vector<ObjectWork> obj(static_cast<size_t>(works), ObjectWork{});
    for (int i = 0; i < works; ++i) {
        chr[i].m_nIndex = i;
        chr[i].m_fRadius = 0.5f;
        chr[i].m_fTouchRadius = 1.0f;
        obj[i].m_pChrWork = &chr[i];
        if (i > 0 && i < kParty) {
            chr[i].m_wFlags = ChrWork::kFlagOff;
        }
    }
    for (int sym = base; sym < works; ++sym) {
        const uint8_t* battleSet = script.GetMonsterBattleSet(sym - base);
        if (battleSet != nullptr) {
            std::memcpy(obj[sym].m_abMonster, battleSet, sizeof(obj[sym].m_abMonster));
        }
        obj[sym].m_wFlags = ObjectWork::kFlagMonster;
        obj[sym].m_fSpeed = 0.025f;
        obj[sym].m_btSymbolState = 100;
    }
    CSSaveData& save = g->m_SaveData;
    save.m_ChrWork = chr.data();
    save.m_ObjectWork = obj.data();
    save.m_ChrWorkNum = works;
    save.m_ObjectWorkNum = works;
    save.m_Mode = 0;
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

    save.m_ChrWork = nullptr;
    save.m_ObjectWork = nullptr;
    save.m_ChrWorkNum = 0;
    save.m_ObjectWorkNum = 0;
    script.m_apScript[0] = nullptr;
    script.m_anScriptSize[0] = 0;
    return 0;
}
