// Loading a battle's data: the sample battle map from its map pack, four
// party members and eight enemies of four kinds with their data files,
// action scripts, symbols and faces, and the system textures, all files
// in the host's file cache after the first run. Each iteration starts a
// fresh battle block, loads it and releases it. After the run:
// milliseconds per load and the bytes of the files one load reads.
//
// The next battle of a chain: in a loaded block, top phase 12 from step 0
// to step 5, releasing the eight enemies and loading the next row's eight.
// Time runs on a fake 33 ms frame, so the fades, the walk-in gaps and the
// settling wait cost only the calls that step them; the walk-in itself is
// the frame loop's and ends at once. After the run: milliseconds per set-up
// (the budget 300 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "null_global.h"
#include "support/actor_data_writer.h"
#include "support/cclm_builder.h"
#include "support/sample_battle.h"
#include "support/sample_scene.h"

namespace {

constexpr uint32_t kKinds[4] = {0x2, 0x7011, 0x7012, 0x7013};

class BattleLoadFixture {
public:
    bool Start()
    {
        if (!m_global.Start()) {
            return false;
        }
        TempRoot& temp = m_global.Temp();
        for (const auto& [name, bytes] : sample_scene::Files()) {
            temp.WriteFile("data/" + name, bytes);
        }
        for (const auto& [name, bytes] : sample_battle::Files()) {
            temp.WriteFile("data/" + name, bytes);
        }
        CCLmBuilder pack;
        for (const auto& [name, bytes] : sample_battle::MapFiles()) {
            pack.Raw(std::filesystem::path(name).filename().string(), bytes);
            std::filesystem::remove(std::filesystem::path(temp.m_dataDir) / name);
        }
        temp.WriteFile("data/cclm/battle0/b0001.bcm", pack.Build());
        for (int k = 1; k < 4; ++k) {
            ActorDataSpec enemy;
            enemy.packId = sample_battle::kEnemyPackId;
            enemy.symbolId = sample_battle::kEnemySymbol;
            char name[40];
            std::snprintf(name, sizeof(name), "data/battle/dat/ms%05x.dat", kKinds[k]);
            temp.WriteFile(name, WriteActorData(enemy));
        }
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetDataRoot("./data/");
        g.InitGameData();
        g.m_dwPackMode |= 0x2;
        CSSaveData& save = g.m_SaveData;
        save.InitPartyWork();
        for (int i = 0; i < CSSaveData::kPartySlots; ++i) {
            save.m_Party[i] = i < 4 ? static_cast<uint16_t>(i) : CSSaveData::kNoMember;
        }
        uint8_t* row = g.m_BattleSetup.m_aabRow[0];
        for (int e = 0; e < 8; ++e) {
            const uint32_t id = kKinds[e / 2];
            for (int b = 0; b < 4; ++b) {
                row[BattleSetupArea::kVariant + 4 * e + b] = static_cast<uint8_t>(id >> (8 * b));
            }
        }
        std::snprintf(reinterpret_cast<char*>(row + BattleSetupArea::kMapName),
                      BattleSetupArea::kMapNameBytes, "%s", sample_battle::kBattleMap);
        m_bytes = BytesPerLoad(temp);
        return true;
    }

    // One battle block started, loaded and released; false when the load
    // did not answer 1.
    bool LoadOnce()
    {
        CGlobal& g = *g_pGlobal;
        CBattle* battle = g.NewBattleBlock();
        if (battle == nullptr) {
            return false;
        }
        g.m_pBattle = battle;
        const float light[4] = {1, 1, 1, 1};
        battle->Start(0, 1, 0, 0, 0, light);
        battle->RequestMapPack();
        battle->WaitMapPack();
        const int32_t loaded = battle->LoadBattleData();
        for (int a = 0; a < CBattle::kActors; ++a) {
            battle->ReleaseChr(a);
        }
        for (int32_t& slot : battle->m_anTexSlot) {
            g.ReleaseTexSlot(&slot);
        }
        g.FreeBattleBlock();
        g.m_EffectMngr.RunDeferredRelease();
        return loaded == 1;
    }

    // A battle block started and loaded, its row 1 the same eight enemies
    // as row 0; null when the load did not answer 1.
    CBattle* LoadChain()
    {
        CGlobal& g = *g_pGlobal;
        CBattle* battle = g.NewBattleBlock();
        if (battle == nullptr) {
            return nullptr;
        }
        g.m_pBattle = battle;
        const float light[4] = {1, 1, 1, 1};
        battle->Start(0, 1, 0, 0, 0, light);
        battle->RequestMapPack();
        battle->WaitMapPack();
        if (battle->LoadBattleData() != 1) {
            return nullptr;
        }
        std::memcpy(g.m_BattleSetup.m_aabRow[1], g.m_BattleSetup.m_aabRow[0],
                    BattleSetupArea::kRowBytes);
        battle->m_nChainBattles = 3;
        return battle;
    }

    // One chained set-up from step 0 to step 5 on 33 ms frames; false when
    // it did not reach step 5.
    static bool NextBattle(CBattle& battle)
    {
        constexpr float kFrameMs = 33.0f;
        CGlobal& g = *g_pGlobal;
        battle.m_byChainIndex = 1;
        battle.m_nTopPhase = CBattle::kTopPhaseNextBattle;
        battle.m_nStep = 0;
        battle.m_nSubStep = 0;
        for (int frame = 0; frame < 1000; ++frame) {
            battle.m_fFrameTime = kFrameMs;
            battle.m_nElapsed += static_cast<int32_t>(kFrameMs);
            g.m_Capture.UpdateFade(kFrameMs);
            if (battle.m_nStep == 3) {
                for (int n = 8; n < 16; ++n) {
                    battle.SetAlgo(0, &battle.m_aChrWork[n]);
                }
            }
            battle.NextBattleSetup();
            if (battle.m_nTopPhase != CBattle::kTopPhaseNextBattle) {
                return true;
            }
        }
        return false;
    }

    static void ReleaseChain()
    {
        CGlobal& g = *g_pGlobal;
        CBattle* battle = g.m_pBattle;
        for (int a = 0; a < CBattle::kActors; ++a) {
            battle->ReleaseChr(a);
        }
        for (int32_t& slot : battle->m_anTexSlot) {
            g.ReleaseTexSlot(&slot);
        }
        g.FreeBattleBlock();
        g.m_EffectMngr.RunDeferredRelease();
    }

    int64_t Bytes() const { return m_bytes; }

private:
    // The files one load reads: the map pack, the common scripts, each
    // actor's data file and action script, the symbols, faces and the
    // system textures.
    static int64_t BytesPerLoad(const TempRoot& temp)
    {
        const std::filesystem::path data = temp.m_dataDir;
        const auto size = [&](const std::string& name) {
            return static_cast<int64_t>(std::filesystem::file_size(data / name));
        };
        int64_t bytes = size("cclm/battle0/b0001.bcm") + size("battle/dat/as90000.dat") +
                        size("battle/dat/as90001.dat");
        const int64_t script = size(sample_battle::kActorScript);
        char name[48];
        for (int n = 0; n < 4; ++n) {
            std::snprintf(name, sizeof(name), "battle/dat/ms%05x.dat",
                          sample_battle::kPartyDataId + static_cast<uint32_t>(n));
            bytes += size(name) + script;
            std::snprintf(name, sizeof(name), "battle/itp/bface%03d.itp", n);
            bytes += size(name);
            std::snprintf(name, sizeof(name), "battle/symbol/sy%05x.itp",
                          sample_battle::kPartySymbol + static_cast<uint32_t>(n));
            bytes += size(name);
        }
        for (int e = 0; e < 8; ++e) {
            std::snprintf(name, sizeof(name), "battle/dat/ms%05x.dat", kKinds[e / 2]);
            bytes += size(name) + script;
        }
        bytes += size("battle/symbol/sy00002.itp");
        for (const char* sheet : {"battle", "battle1", "battle2", "tile"}) {
            bytes += size(std::string("battle/itp/") + sheet + ".itp");
        }
        return bytes;
    }

    NullGlobal m_global;
    int64_t m_bytes = 0;
};

void BM_LoadBattleData(benchmark::State& state)
{
    BattleLoadFixture fixture;
    if (!fixture.Start()) {
        state.SkipWithError("the global object did not start");
        return;
    }
    for (auto _ : state) {
        if (!fixture.LoadOnce()) {
            state.SkipWithError("LoadBattleData did not answer 1");
            return;
        }
    }
    state.counters["bytes_per_load"] = static_cast<double>(fixture.Bytes());
}
BENCHMARK(BM_LoadBattleData)->Unit(benchmark::kMillisecond);

void BM_NextBattleSetup(benchmark::State& state)
{
    BattleLoadFixture fixture;
    if (!fixture.Start()) {
        state.SkipWithError("the global object did not start");
        return;
    }
    CBattle* battle = fixture.LoadChain();
    if (battle == nullptr) {
        state.SkipWithError("LoadBattleData did not answer 1");
        return;
    }
    for (auto _ : state) {
        if (!BattleLoadFixture::NextBattle(*battle)) {
            state.SkipWithError("NextBattleSetup did not reach its last step");
            break;
        }
    }
    int enemies = 0;
    for (int n = 8; n < 16; ++n) {
        enemies += battle->m_aChrWork[n].IsEmptySlot() ? 0 : 1;
    }
    BattleLoadFixture::ReleaseChain();
    state.counters["enemies_loaded"] = enemies;
    state.counters["budget_ms"] = 300.0;
}
BENCHMARK(BM_NextBattleSetup)->Unit(benchmark::kMillisecond);

} // namespace
