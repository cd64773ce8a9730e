#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_global.h"
#include "game/main/cglobal.h"
#include "game/main/savedata/chrwork.h"
#include "system/sintable.h"

// The harness's started global object, the angle tables built.
inline CGlobal* SymbolFuzzGlobal()
{
    static CGlobal* s_global = [] {
        CGlobal* global = StartFuzzGlobal();
        InitAngleTables();
        return global;
    }();
    return s_global;
}

// The bytes as the current scene's main script (script slot 0) with the
// party's eight characters (only the leader in use) and the scene's
// monsters placed as the scene set-up places them (state new; a battle
// set-up the accessors refuse leaves the behaviour zero), lent to the save
// data until Return.
class FuzzSymbolScene {
public:
    static constexpr int kParty = 8;
    static constexpr int kMaxWorks = 128;

    FuzzSymbolScene(CGlobal* g, const uint8_t* data, size_t size) : m_g(g), m_bytes(data, data + size)
    {
        CScript& script = g->m_Script;
        script.m_apScript[0] = m_bytes.data();
        script.m_anScriptSize[0] = static_cast<uint32_t>(m_bytes.size());
        base = script.GetMonsterChrBase();
        works = std::min(base + script.GetMonsterCount(), kMaxWorks);
        chr.assign(static_cast<size_t>(works), ChrWork{});
        obj.assign(static_cast<size_t>(works), ObjectWork{});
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
    }
    FuzzSymbolScene(const FuzzSymbolScene&) = delete;
    FuzzSymbolScene& operator=(const FuzzSymbolScene&) = delete;
    ~FuzzSymbolScene()
    {
        CSSaveData& save = m_g->m_SaveData;
        save.m_ChrWork = nullptr;
        save.m_ObjectWork = nullptr;
        save.m_ChrWorkNum = 0;
        save.m_ObjectWorkNum = 0;
        m_g->m_Script.m_apScript[0] = nullptr;
        m_g->m_Script.m_anScriptSize[0] = 0;
    }

    int base = 0;
    int works = 0;
    std::vector<ChrWork> chr;
    std::vector<ObjectWork> obj;

private:
    CGlobal* m_g;
    std::vector<uint8_t> m_bytes;
};
