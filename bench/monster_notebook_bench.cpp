// One frame of the monster notebook's monster list during a page turn: both
// pages (32 listed monsters, 9 shown, the scroll bar, the sheet's first
// page with its frames, element rows and texts) and five turning sheets
// launched one a frame. The game thread steps the notebook and records the
// window list into the 2D list; the render thread replays it on the OpenGL
// device (headless). Reports game-thread and render-thread milliseconds per
// frame against the 33.3 ms budget of a 30 Hz step.
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>

#include "game/main/notebook/cmonsnote.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "gl_global.h"
#include "list1_frame.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int kMonsters = 32;
constexpr int kSettleSteps = 30;
constexpr int kTurnEvery = 12; // frames between page turns of 4 entries (5 sheets)

struct OpenNotebook {
    OpenNotebook()
    {
        CGlobal& g = *g_pGlobal;
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        std::memset(g.m_abNoteBlock, 0, sizeof(g.m_abNoteBlock));
        m_block = CPU::New(static_cast<int32_t>(sizeof(CMonsNote)), "MonsNote");
        std::memset(m_block, 0, sizeof(CMonsNote));
        m_note = new (m_block) CMonsNote();
        CMonsNote& note = *m_note;
        note.BuildWindows();
        note.SetupWindows();
        note.Reset();
        const auto white = static_cast<int32_t>(g.m_nTexWhite);
        note.m_nBookTex = white;
        note.m_nIconTex = white;
        note.m_pIndex = static_cast<stMonsIndex*>(
            CPU::New(CMonsNote::kIndexSize * static_cast<int32_t>(sizeof(stMonsIndex)), "monIdx"));
        std::memset(static_cast<void*>(note.m_pIndex), 0,
                    CMonsNote::kIndexSize * sizeof(stMonsIndex));
        for (int i = 0; i < kMonsters; ++i) {
            stMonsIndex& m = note.m_pIndex[i];
            m.id = 0x30000001u + static_cast<uint32_t>(i);
            m.place = 1;
            m.recorded = 1;
            note.m_apOrder[i] = &m;
            note.m_awList[i] = static_cast<uint16_t>(i);
            MonsNoteEntries()[i] = {m.id, 20, 0x7F, 0xFF, 0};
        }
        note.m_wListCount = kMonsters;
        note.m_wSelectedPlace = 1;
        note.m_nState = CMonsNote::kMonsters;
        g.AddWindow(&note.m_Left, 1, 0);
        g.AddWindow(&note.m_Right, 1, 0);
        note.m_Left.Open(1);
        note.m_Right.Open(0);
        note.m_Left.m_->m_nLineCount = kMonsters;
        for (int i = 0; i < kSettleSteps; ++i) {
            g.m_Clock.Step(0);
        }
    }
    ~OpenNotebook()
    {
        g_pGlobal->RemoveAllWindows();
        m_note->m_Left.Destroy();
        m_note->m_Right.Destroy();
        m_note->m_Loop.Destroy();
        CPU::Del(m_note->m_pIndex);
        m_note->m_pIndex = nullptr;
        m_note->~CMonsNote();
        CPU::Del(m_block);
        SetDebugPrintMute(nullptr, nullptr);
    }

    void* m_block = nullptr;
    CMonsNote* m_note = nullptr;
};

void BM_MonsterNotebookPageTurnFrame(benchmark::State& state)
{
    GlGlobal global;
    if (!global.StartWithFrame(state)) {
        return;
    }
    OpenNotebook open;
    CGlobal& g = *g_pGlobal;
    CMonsNote& note = *open.m_note;
    int frame = 0;
    TimeList1Frames(
        state, g.m_Window, [] {},
        [&] {
            g.m_Clock.Step(0);
            note.StartPageTurn(frame++ % kTurnEvery == 0 ? 4 : 0);
            note.StepPageTurn();
        },
        [&] { g.DrawWindowList(); });
}
BENCHMARK(BM_MonsterNotebookPageTurnFrame)->Unit(benchmark::kMillisecond);

} // namespace
