// Menu-phase title frames on the OpenGL device, headless at 960 x 544: the
// title model (a grid of 3,072 vertices in one material, built with the
// tests' model writer) under the logo band, with the top menu and the
// difficulty menu open and at rest; beside them the same frames without the
// model, the floor. The game thread records the frame into display list 1
// (the menus' steps and the title's draw hook); the render thread replays
// it. Both are printed in milliseconds a frame against the 33.3 ms budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "frame_time.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/title/ctitlemenu.h"
#include "gl_play_root.h"
#include "graphics/cmaterial.h"
#include "graphics/cmodelnode.h"
#include "support/it3_chunk_builders.h"
#include "support/it3_writer.h"

namespace {

constexpr int32_t kGridColumns = 64;
constexpr int32_t kGridRows = 48;

// A grid facing the title's camera (which looks along +y from 1,000 units
// away, through a field of view a tenth of a degree wide), filling the view.
std::vector<uint8_t> TitleModelFile()
{
    std::vector<CVertex> grid;
    for (int32_t r = 0; r < kGridRows; ++r) {
        for (int32_t c = 0; c < kGridColumns; ++c) {
            CVertex v;
            const float x = -2.4f + 4.8f * static_cast<float>(c) / (kGridColumns - 1);
            const float z = -1.4f + 2.8f * static_cast<float>(r) / (kGridRows - 1);
            v.m_pos.Set4(x, 0.0f, z, 1.0f);
            v.m_normal.Set4(0.0f, -1.0f, 0.0f, 1.0f);
            v.m_color.Set4(static_cast<float>(c) / kGridColumns, static_cast<float>(r) / kGridRows,
                           0.5f, 1.0f);
            grid.push_back(v);
        }
    }
    std::vector<uint32_t> indices;
    for (int32_t r = 0; r + 1 < kGridRows; ++r) {
        for (int32_t c = 0; c + 1 < kGridColumns; ++c) {
            const auto a = static_cast<uint32_t>(r * kGridColumns + c);
            const auto b = a + kGridColumns;
            indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    std::vector<CMaterial> materials(1);
    materials[0].InitFlags();
    It3Writer w;
    w.Info("c_title0");
    w.Chunk("RTYP", it3chunk::RenderType(8)); // an unskinned mesh
    w.Chunk("MAT3", it3chunk::Materials(materials, false));
    w.PacksPerMaterial(grid, indices, 1);
    return w.Bytes();
}

// The started global on the OpenGL device in a temp root holding the sample
// data root with the benchmark's title model, the title scene entered and
// put into its menu phase with both menus open.
class TitleOnGl {
public:
    bool Start(benchmark::State& state)
    {
        const std::vector<uint8_t> model = TitleModelFile();
        if (!m_root.Start(state,
                          {{"visual/c_title0.it3", std::string(model.begin(), model.end())}})) {
            return false;
        }
        CGlobal& g = *g_pGlobal;
        CGlobal::TitleScene(g, 0);
        m_title = static_cast<CTitleMenu*>(g.m_pTitleData);
        if (m_title == nullptr || m_title->m_pModel == nullptr) {
            state.SkipWithError("the title scene did not start");
            return false;
        }
        m_title->m_nState = 3;
        m_title->m_fMenuTime = 52.0f;
        m_title->m_TopMenu.Setup(m_title, CTitleTopMenu::kTopMode);
        m_title->m_DiffMenu.Setup(m_title, CTitleTopMenu::kDiffMode);
        // The menus fade in and their strips slide to rest.
        for (int i = 0; i < 30; ++i) {
            Frame();
        }
        return true;
    }
    ~TitleOnGl()
    {
        if (g_pGlobal != nullptr && m_title != nullptr) {
            m_title->m_pModel = m_model != nullptr ? m_model : m_title->m_pModel;
            CGlobal::TitleScene(*g_pGlobal, 1);
            g_pGlobal->RemoveAllWindows();
        }
    }

    // Holds the model aside: the frames draw without it.
    void WithoutModel()
    {
        m_model = m_title->m_pModel;
        m_title->m_pModel = nullptr;
    }

    // One frame of the menu phase; the game thread's and the render
    // thread's seconds are added to `record` and `replay`, the recorded
    // commands to `commands`.
    void Frame(double* record = nullptr, double* replay = nullptr, double* commands = nullptr)
    {
        CGlobal& g = *g_pGlobal;
        CWindow& window = g.m_Window;
        window.PumpMessages();
        g.m_Clock.Step();
        g.m_Clock.Advance();
        const auto recordStart = std::chrono::steady_clock::now();
        window.SetGuState(kGuOpenList1, 0, 0);
        m_title->m_TopMenu.Update();
        m_title->m_DiffMenu.Update();
        CGlobal::TitleDraw2D(g);
        m_title->m_fTime += 0.5f;
        const double recorded = Since(recordStart);
        const int32_t listed = window.Cue().Count(1);
        const auto replayStart = std::chrono::steady_clock::now();
        window.SetGuState(kGuSubmitList1, 0, 0);
        window.SetGuState(kGuWaitList1, 0, 0);
        const double replayed = Since(replayStart);
        window.Present();
        g.RunDeferredRequests();
        if (record != nullptr) {
            *record += recorded;
            *replay += replayed;
            *commands += listed;
        }
    }

private:
    GlPlayRoot m_root;
    CTitleMenu* m_title = nullptr;
    CModelNode* m_model = nullptr;
};

void TitleFrames(benchmark::State& state, bool model)
{
    TitleOnGl title;
    if (!title.Start(state)) {
        return;
    }
    if (!model) {
        title.WithoutModel();
    }
    TimeRecordAndReplay(state,
                        model ? "title menu frame with the model"
                              : "title menu frame without the model (floor)",
                        [&](double* record, double* replay, double* commands) {
                            title.Frame(record, replay, commands);
                        });
}

void BM_TitleMenuFrameWithModel(benchmark::State& state)
{
    TitleFrames(state, true);
}

void BM_TitleMenuFrameWithoutModel(benchmark::State& state)
{
    TitleFrames(state, false);
}

} // namespace

BENCHMARK(BM_TitleMenuFrameWithModel)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_TitleMenuFrameWithoutModel)->Unit(benchmark::kMillisecond)->Iterations(100);
