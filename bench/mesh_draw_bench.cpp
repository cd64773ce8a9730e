// One frame of model drawing on the OpenGL device, headless: a 300-node map
// drawn in flat form with visibility cells (15 cell groups of 19 leaves,
// the look-at point seeing 10 of them, each leaf a quad in 4 material
// packs) and 30 skinned characters (the 60-bone character in 8 palette
// packs). The game thread records the frame into display list 0; the
// render thread replays it on the device. The counters give the game
// thread's microseconds to record, the render thread's milliseconds to
// replay, the commands, draws and vertex-shader constant registers a frame, and
// record and replay as shares of the 33.3 ms budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "device_root.h"
#include "graphics/model_draw_list.h"
#include "skinned_character.h"
#include "support/cclm_builder.h"

namespace {

constexpr int32_t kCharacters = 30;
constexpr int32_t kMapGroups = 15;
constexpr int32_t kMapLeaves = 19; // 15 groups of 19 leaves and the groups: 300 nodes
constexpr int32_t kMaterials = 4;
constexpr int32_t kSeenCells = 10;
constexpr int32_t kCellFadeFrames = 31;
constexpr double kFrameBudget = 1.0 / 30.0;
constexpr int32_t kDrawCommand = 1;
constexpr int32_t kVertexConstantsCommand = 10;

// Cell g holds group g, a 10-unit cube along x; cell 0 sees cells 1 to 9.
std::vector<uint8_t> MapCells()
{
    it3chunk::stCellTable table;
    for (int32_t g = 0; g < kMapGroups; ++g) {
        const float x = static_cast<float>(g) * 10.0f;
        table.box[g][0] = CVector(x, 0.0f, 0.0f);
        table.box[g][1] = CVector(x + 10.0f, 10.0f, 10.0f);
    }
    for (int32_t c = 1; c < kSeenCells; ++c) {
        table.visible[0].push_back(static_cast<uint8_t>(c));
    }
    return it3chunk::CellTable(table);
}

std::vector<uint8_t> MapFile()
{
    std::vector<CVertex> quad(4);
    for (int32_t i = 0; i < 4; ++i) {
        quad[i].m_pos.Set4(static_cast<float>(i & 1), static_cast<float>(i >> 1), 0.0f, 1.0f);
        quad[i].m_normal.Set4(0.0f, 0.0f, -1.0f, 1.0f);
        quad[i].m_color.Set4(1.0f, 1.0f, 1.0f, 1.0f);
    }
    std::vector<CMaterial> materials(kMaterials);
    for (CMaterial& material : materials) {
        material.InitFlags();
    }
    It3Writer w;
    w.Info("map");
    w.Chunk("CDLO", MapCells());
    std::vector<std::string> groups;
    for (int32_t g = 0; g < kMapGroups; ++g) {
        groups.push_back(NumberedName("CDL%02d-g", g));
    }
    w.Children(groups);
    for (int32_t g = 0; g < kMapGroups; ++g) {
        WriteNodeInfo(w, groups[g], MakeTranslateMatrix(static_cast<float>(g) * 10.0f, 0, 0));
        std::vector<std::string> leaves;
        for (int32_t l = 0; l < kMapLeaves; ++l) {
            leaves.push_back(NumberedName("CDL%02d-l%02d", g, l));
        }
        w.Children(leaves);
        for (const std::string& leaf : leaves) {
            WriteNodeInfo(w, leaf, MakeTranslateMatrix(0.0f, 0.0f, 0.5f));
            w.Chunk("RTYP", it3chunk::RenderType(8)); // an unskinned mesh
            w.Chunk("MAT3", it3chunk::Materials(materials, false));
            w.PacksPerMaterial(quad, {0, 1, 2, 1, 3, 2}, kMaterials);
        }
    }
    return w.Bytes();
}

// The two models in a pack mounted in memory, on the OpenGL device.
class DrawFixture : public DeviceRoot {
public:
    DrawFixture() : DeviceRoot("varnel-meshdrawbench", 256 * 1024 * 1024, HostDeviceBackend::Gl)
    {
        MountCharacterAndMap(*this, MapFile());
    }
};

DrawFixture& Fixture()
{
    static DrawFixture fixture;
    return fixture;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The draws and the constant registers the recorded list holds.
void CountList(const CDrawCue& cue, double* draws, double* registers)
{
    const stCueCommand* commands = cue.Commands(0);
    for (int32_t i = 0; i < cue.Count(0); ++i) {
        if (commands[i].kind == kDrawCommand) {
            *draws += 1.0;
        } else if (commands[i].kind == kVertexConstantsCommand) {
            *registers += static_cast<double>(commands[i].w[2]);
        }
    }
}

void BM_RecordAndReplayMapAndCharacters(benchmark::State& state)
{
    if (!Fixture().Ready()) {
        state.SkipWithError("no OpenGL device object");
        return;
    }
    CWindow& window = *Fixture().Window();
    std::vector<CModelNode*> characters;
    for (int32_t i = 0; i < kCharacters; ++i) {
        characters.push_back(LoadReady("character.it3"));
    }
    CModelNode* map = LoadReady("map.it3");
    bool loaded = map != nullptr;
    for (CModelNode* character : characters) {
        loaded = loaded && character != nullptr;
    }
    if (!loaded) {
        state.SkipWithError("a model did not load");
    }
    // Characters stand in two rows in front of the camera, which looks
    // down the y axis from inside cell 0.
    std::vector<CMatrix> places;
    for (int32_t i = 0; i < kCharacters; ++i) {
        places.push_back(MakeTranslateMatrix(static_cast<float>(i % 15) * 4.0f - 28.0f,
                                             static_cast<float>(i / 15) * 10.0f + 40.0f, 0.0f));
    }
    const CMatrix identity = MakeIdentityMatrix();
    const CMatrix view = MakeRotateXMatrix(-1.5707964f);
    const CMatrix projection = MakePerspectiveMatrix(1.0f, 1000.0f, 1.0f);
    window.m_lookAt = CVector(5.0f, 5.0f, 5.0f);
    const float loop = static_cast<float>((kKeys - 1) * kKeyStep);
    struct Totals {
        double record = 0.0;
        double replay = 0.0;
        double commands = 0.0;
        double draws = 0.0;
        double registers = 0.0;
    };
    float time = 0.0f;
    const auto frame = [&](Totals& totals) {
        for (int32_t i = 0; i < kCharacters; ++i) {
            characters[i]->UpdateTree(places[i], &identity, nullptr,
                                      std::fmod(time + static_cast<float>(i) * 1.3f, loop), nullptr,
                                      0);
        }
        map->UpdateTree(identity, &identity, nullptr, time, nullptr, 0);
        window.PumpMessages();
        window.SetGuState(17, 0, 0);
        window.SetGuState(4, 0x203040, 0);
        const auto record = std::chrono::steady_clock::now();
        ResetModelDrawList();
        map->Draw(identity, view, projection, nullptr, -1, nullptr, nullptr, -1, -1, nullptr);
        for (CModelNode* character : characters) {
            character->Draw(identity, view, projection, nullptr, -1, nullptr, nullptr, -1, -1,
                            nullptr);
        }
        totals.record += Since(record);
        totals.commands += window.Cue().Count(0);
        CountList(window.Cue(), &totals.draws, &totals.registers);
        const auto replay = std::chrono::steady_clock::now();
        window.SetGuState(23, 0, 0);
        window.SetGuState(21, 0, 0);
        totals.replay += Since(replay);
        window.Present();
        time = std::fmod(time + 0.5f, loop);
    };
    // The unseen cells fade out over their first 30 frames.
    Totals warmUp;
    for (int32_t i = 0; loaded && i < kCellFadeFrames; ++i) {
        frame(warmUp);
    }
    Totals totals;
    for (auto _ : state) {
        if (!loaded) {
            break;
        }
        frame(totals);
    }
    const auto frames = static_cast<double>(state.iterations());
    if (loaded && frames > 0) {
        state.counters["record us"] = totals.record / frames * 1e6;
        state.counters["replay ms"] = totals.replay / frames * 1e3;
        state.counters["commands"] = totals.commands / frames;
        state.counters["draws"] = totals.draws / frames;
        state.counters["const regs"] = totals.registers / frames;
        state.counters["record % budget"] = totals.record / frames / kFrameBudget * 100.0;
        state.counters["replay % budget"] = totals.replay / frames / kFrameBudget * 100.0;
    }
    ResetModelDrawList();
    for (CModelNode* model : characters) {
        if (model != nullptr) {
            model->Release(1);
            DeleteModelNode(model);
        }
    }
    if (map != nullptr) {
        map->Release(1);
        DeleteModelNode(map);
    }
}
BENCHMARK(BM_RecordAndReplayMapAndCharacters)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
