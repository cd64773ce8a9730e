// One frame of model updates: 30 skinned characters (a 60-bone Bip01 tree,
// each bone with 40-key position, rotation and scale tracks, and a mesh
// skinned by palette in 8 packs) and a 400-node static map, each loaded from
// a generated ".it3" file, set up, listed by BuildNodeLists and updated with
// UpdateTree. The characters play at staggered times, so no two share a
// controller's cached matrix within a frame. The counters give microseconds
// per character, the frame's share of the 33.3 ms budget in percent, and
// the palette pass's whole-tree reruns per frame (zero while list 2 holds
// every bone before its mesh).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "device_root.h"
#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "graphics/key_tcb.h"
#include "skinned_character.h"
#include "support/cclm_builder.h"
#include "support/it3_motion_writer.h"

namespace {

constexpr int32_t kCharacters = 30;
constexpr int32_t kMapGroups = 20;
constexpr int32_t kMapLeaves = 19; // 20 groups of 19 leaves and the groups: 400 nodes
constexpr double kFrameBudget = 1.0 / 30.0;

std::vector<uint8_t> MapFile()
{
    std::vector<CVertex> triangle(3);
    for (int32_t i = 0; i < 3; ++i) {
        triangle[i].m_pos.Set4(static_cast<float>(i & 1), static_cast<float>(i >> 1), 0.0f, 1.0f);
        triangle[i].m_color.Set4(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // Render type 8: an unskinned mesh.
    std::vector<uint8_t> renderType(16, 0);
    renderType[0] = 8;
    It3Writer w;
    w.Info("map");
    std::vector<std::string> groups;
    for (int32_t g = 0; g < kMapGroups; ++g) {
        groups.push_back(NumberedName("g%d", g));
    }
    w.Children(groups);
    for (int32_t g = 0; g < kMapGroups; ++g) {
        WriteNodeInfo(w, groups[g], MakeTranslateMatrix(static_cast<float>(g) * 10.0f, 0, 0));
        std::vector<std::string> leaves;
        for (int32_t l = 0; l < kMapLeaves; ++l) {
            leaves.push_back(NumberedName("g%dl%d", g, l));
        }
        w.Children(leaves);
        for (const std::string& leaf : leaves) {
            WriteNodeInfo(w, leaf, MakeTranslateMatrix(0.0f, 0.0f, 1.0f));
            w.Chunk("RTYP", renderType);
            w.Mesh("VPA7", triangle, {0, 1, 2});
        }
    }
    return w.Bytes();
}

// The two models in a pack mounted in memory.
class UpdateFixture : public DeviceRoot {
public:
    UpdateFixture() : DeviceRoot("varnel-updatebench", 256 * 1024 * 1024)
    {
        MountCharacterAndMap(*this, MapFile());
    }
};

UpdateFixture& Fixture()
{
    static UpdateFixture fixture;
    return fixture;
}

void BM_UpdateCharactersAndMap(benchmark::State& state)
{
    if (!Fixture().Ready()) {
        state.SkipWithError("no device object");
        return;
    }
    std::vector<CModelNode*> models;
    for (int32_t i = 0; i < kCharacters; ++i) {
        models.push_back(LoadReady("character.it3"));
    }
    CModelNode* map = LoadReady("map.it3");
    models.push_back(map);
    for (CModelNode* model : models) {
        if (model == nullptr) {
            state.SkipWithError("a model did not load");
            break;
        }
    }
    const CMatrix identity = MakeIdentityMatrix();
    const float loop = static_cast<float>((kKeys - 1) * kKeyStep);
    const int64_t reruns = CModelNode::sm_paletteReruns;
    double characterSeconds = 0.0;
    double frameSeconds = 0.0;
    float time = 0.0f;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < kCharacters; ++i) {
            models[i]->UpdateTree(identity, &identity, nullptr,
                                  std::fmod(time + static_cast<float>(i) * 1.3f, loop), nullptr, 0);
        }
        characterSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        map->UpdateTree(identity, &identity, nullptr, time, nullptr, 0);
        frameSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        time = std::fmod(time + 0.5f, loop);
    }
    const auto frames = static_cast<double>(state.iterations());
    if (frames > 0) {
        state.counters["us/character"] = characterSeconds / frames / kCharacters * 1e6;
        state.counters["% of budget"] = frameSeconds / frames / kFrameBudget * 100.0;
        state.counters["reruns/frame"] =
            static_cast<double>(CModelNode::sm_paletteReruns - reruns) / frames;
    }
    for (CModelNode* model : models) {
        if (model != nullptr) {
            model->Release(0);
            DeleteModelNode(model);
        }
    }
}
BENCHMARK(BM_UpdateCharactersAndMap)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
