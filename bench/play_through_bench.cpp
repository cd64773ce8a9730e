// The sample game played from the logo to the loaded save, headless on the
// OpenGL device at 960 x 544 with the frame clock unthrottled (a sleep
// passes at once), by the play-through test's own driver: New Game, the
// villager's talk, a save, the battle won with attacks and the combination
// craft, the camp's equipment, item and save, the return to the title and
// the load. The game thread's milliseconds per frame (one logic step of the 30 Hz game)
// are printed for the field, the battle and the camp menu: their mean and
// 99th percentile against the 33.3 ms budget; the target is a 99th
// percentile under 10 ms in each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "frame_time.h"
#include "game/main/cglobal.h"
#include "game/main/savedata/save_file.h"
#include "gl_play_files.h"
#include "support/fake_input_source.h"
#include "support/play_through.h"
#include "support/save_file_fakes.h"
#include "system/file_system.h"

namespace {

constexpr double kTargetMs = 10.0;
constexpr int16_t kFontSizeClass = 16;

// The play command's sample data started as the game's run starts it (the
// file layer, the save-file layer, the system sheets, the effect manager,
// the keyboard, the font, the item rules, the resident sheets and the game
// state), the keyboard scripted.
class PlayThroughRoot {
public:
    bool Start(benchmark::State& state)
    {
        if (!m_files.Start(state)) {
            return false;
        }
        CGlobal& g = *g_pGlobal;
        SaveFileInit(&g.m_Window, &g.m_Font, "NO DATA", "./data/system/jis2ucs.bin",
                     "./data/system/ucs2jis.bin");
        SaveFileSetRoot(g.m_Window.GetUserPath(""));
        g.m_EffectMngr.Init();
        g.m_Input.SetSource(&m_input);
        g.InitKeyConfig();
        if (g.m_Font.Load(&g.m_Window, "./data/system/pspfont.dat", &g.m_nTexSFont) != 1) {
            state.SkipWithError("the sample font was not read");
            return false;
        }
        g.m_Font.m_nSize = kFontSizeClass;
        g.m_ItemProc.Init(g.m_Window);
        g.LoadResidentSheets();
        g.m_TexMgr.SetLoadLevelAll(0);
        if (g.InitGameData() != 1) {
            state.SkipWithError("the game data did not start");
            return false;
        }
        return true;
    }
    ~PlayThroughRoot()
    {
        if (g_pGlobal != nullptr) {
            if (g_pGlobal->m_pGameData != nullptr) {
                CGlobal::GameScene(*g_pGlobal, 1);
            }
            g_pGlobal->m_EffectMngr.ReleaseAll();
            g_pGlobal->m_ItemProc.Release();
            g_pGlobal->m_Font.Release();
        }
        const std::string readDir = GetReadDir();
        SaveFileInit(nullptr, nullptr, "", readDir.c_str(), nullptr);
    }

    FakeInputSource m_input;

private:
    SaveFileLayerReset m_layer;
    GlPlayFiles m_files;
};

// The whole play, its failure reported; false when a stage did not reach
// its goal.
bool Play(CGlobal& g, PlayThrough& play)
{
    const auto none = [] {};
    // The tonic goes to the fourth member, who sits the battle out: as in
    // the test, its HP is lowered first so that the item has work to do.
    const auto hurt = [&g] {
        CSSaveData& save = g.m_SaveData;
        if (save.m_Party[3] >= std::size(save.m_PartyParam)) {
            return false;
        }
        save.m_PartyParam[save.m_Party[3]].m_dwHP = 1;
        return true;
    };
    const bool done = play.ToTopMenu() && play.NewGame() && play.WalkToVillager() &&
                      play.TalkToVillager(none) && play.Save() && play.WalkIntoMonster() &&
                      play.WinBattle(none) && play.ChangeEquipment(none) && hurt() &&
                      play.UseItem() && play.Save() && play.ReturnToTitle() && play.LoadFirstSlot();
    if (!done) {
        std::printf("the play-through stopped: %s\n", play.m_failure.c_str());
    }
    return done;
}

void BM_PlayThrough(benchmark::State& state)
{
    std::vector<double> ms[PlayThrough::kParts];
    for (auto _ : state) {
        state.PauseTiming();
        PlayThroughRoot root;
        const bool started = root.Start(state);
        state.ResumeTiming();
        if (!started) {
            return;
        }
        CGlobal& g = *g_pGlobal;
        PlayThrough play(g, root.m_input, [&g] { g.Frame(); });
        if (!Play(g, play)) {
            state.SkipWithError(play.m_failure.c_str());
            return;
        }
        for (int part = 0; part < PlayThrough::kParts; ++part) {
            ms[part].insert(ms[part].end(), play.m_ms[part].begin(), play.m_ms[part].end());
        }
    }
    for (const PlayThrough::Part part :
         {PlayThrough::kFieldPart, PlayThrough::kBattlePart, PlayThrough::kCampPart}) {
        std::vector<double>& steps = ms[part];
        if (steps.empty()) {
            continue;
        }
        std::sort(steps.begin(), steps.end());
        const double mean =
            std::accumulate(steps.begin(), steps.end(), 0.0) / static_cast<double>(steps.size());
        const double p99 = steps[std::min(steps.size() - 1, steps.size() * 99 / 100)];
        const std::string name = PlayThrough::PartName(part);
        state.counters[name + " mean ms"] = mean;
        state.counters[name + " p99 ms"] = p99;
        std::printf("%s: %zu steps, game thread mean %.3f ms, 99th percentile %.3f ms (budget "
                    "%.1f ms, %.1f%%; target p99 under %.0f ms)\n",
                    name.c_str(), steps.size(), mean, p99, kFrameBudgetMs,
                    100.0 * p99 / kFrameBudgetMs, kTargetMs);
    }
}
BENCHMARK(BM_PlayThrough)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
