// The sample game played from the logo to the loaded save, headless on the
// OpenGL device at 960 x 544 with the frame clock unthrottled (a sleep
// passes at once), by the play-through test's own driver: New Game, the
// villager's talk, a save, the battle won with attacks and the combination
// craft, the camp's equipment, item and save, the return to the title and
// the load. The game thread's milliseconds per frame (one logic step of the
// 30 Hz game, from one present to the next) are printed for the field, the
// battle and the camp menu, their mean and 99th percentile: the whole frame,
// the game's own time (the frame less its wait for the render thread in
// CDrawCue::Sync), that wait, and the thread's CPU time (its own clock, so
// time pre-empted on a busy machine does not count). The target is the own
// time's 99th percentile under 5 ms in each.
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

constexpr double kTargetMs = 5.0;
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

// Mean and 99th percentile of one kind of time of a part's frames.
struct Spread {
    double mean = 0.0;
    double p99 = 0.0;
};

Spread SpreadOf(std::vector<double> ms)
{
    if (ms.empty()) {
        return {};
    }
    std::sort(ms.begin(), ms.end());
    const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    return {mean, ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

void BM_PlayThrough(benchmark::State& state)
{
    std::vector<double> whole[PlayThrough::kParts];
    std::vector<double> own[PlayThrough::kParts];
    std::vector<double> wait[PlayThrough::kParts];
    std::vector<double> cpu[PlayThrough::kParts];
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
            const std::vector<double>& ms = play.m_ms[part];
            const std::vector<double>& waited = play.m_waitMs[part];
            whole[part].insert(whole[part].end(), ms.begin(), ms.end());
            wait[part].insert(wait[part].end(), waited.begin(), waited.end());
            cpu[part].insert(cpu[part].end(), play.m_cpuMs[part].begin(), play.m_cpuMs[part].end());
            for (size_t i = 0; i < ms.size() && i < waited.size(); ++i) {
                own[part].push_back(ms[i] - waited[i]);
            }
        }
    }
    for (const PlayThrough::Part part :
         {PlayThrough::kFieldPart, PlayThrough::kBattlePart, PlayThrough::kCampPart}) {
        if (whole[part].empty()) {
            continue;
        }
        const std::string name = PlayThrough::PartName(part);
        const struct {
            const char* label;
            Spread spread;
        } kinds[] = {{"frame", SpreadOf(whole[part])},
                     {"own", SpreadOf(own[part])},
                     {"render wait", SpreadOf(wait[part])},
                     {"cpu", SpreadOf(cpu[part])}};
        for (const auto& kind : kinds) {
            state.counters[name + " " + kind.label + " mean ms"] = kind.spread.mean;
            state.counters[name + " " + kind.label + " p99 ms"] = kind.spread.p99;
        }
        std::printf("%s: %zu steps; game thread p99 (mean) ms: frame %.3f (%.3f), own %.3f "
                    "(%.3f), render wait %.3f (%.3f), CPU %.3f (%.3f); budget %.1f ms, own "
                    "p99 %.1f%% of it; target own p99 under %.0f ms\n",
                    name.c_str(), whole[part].size(), kinds[0].spread.p99, kinds[0].spread.mean,
                    kinds[1].spread.p99, kinds[1].spread.mean, kinds[2].spread.p99,
                    kinds[2].spread.mean, kinds[3].spread.p99, kinds[3].spread.mean, kFrameBudgetMs,
                    100.0 * kinds[1].spread.p99 / kFrameBudgetMs, kTargetMs);
    }
}
BENCHMARK(BM_PlayThrough)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
