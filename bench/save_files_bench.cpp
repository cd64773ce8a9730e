// A game save and load on the started global object (null device) in a temp
// root, from a 480 x 272 capture: building the game record with its check
// words, the save icon (MakeSaveIcon: shrink, logo, PNG), the save's four
// atomic writes (SAVEDATA.DAT, info.txt, icon0.png, last.txt, each flushed
// and renamed into place) through a list screen that chooses at once, and
// a load of SAVEDATA.DAT with RestoreGame; libpng encodes the same 288 x 160
// picture as the peer of the icon's PNG step. Every character work holds
// running threads, so the record is full. Prints the milliseconds of each
// phase and its share of the 33.3 ms frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_icon.h"
#include "game/main/savedata/save_records.h"
#include "icon_capture.h"
#include "libpng_peer.h"
#include "null_global_start.h"
#include "ratio_reporter.h"
#include "support/fake_frame_clock.h"
#include "support/save_file_fakes.h"
#include "support/temp_root.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

constexpr int32_t kArenaSize = 96 * 1024 * 1024;
constexpr double kFrameMs = 33.3333;
constexpr uint32_t kGameLength = sizeof(stGameRecord) + kSaveCheckBytes;

class SaveGlobal {
public:
    bool Start()
    {
        if (!m_temp.Enter() || CPU::Init(kArenaSize) != 1) {
            return false;
        }
        FileSystemInit();
        m_g = NewGlobal();
        if (StartOnNullDevice(*m_g, m_clock) != 1) {
            return false;
        }
        m_g->m_Window.SetDataRoot("./data/");
        if (!m_capture.Start(*m_g) || MakeIcon() == 0) {
            return false;
        }
        m_temp.WriteFile("data/savefile/title.txt", "Varnel");
        m_temp.WriteFile("data/savefile/dtitle.txt", "Chapter 1");
        m_temp.WriteFile("data/savefile/detail.txt", std::string(600, 'd'));
        SaveFileSetRoot(m_temp.m_userDir.c_str());
        SaveFileSetList(&m_list);
        SaveFileSetIcon(m_icon.data(), m_iconLength);

        // A new game restored from its own record has all 128 works; each
        // gets four running threads.
        CSSaveData& save = m_g->m_SaveData;
        save.Init(nullptr, &m_g->m_Camera);
        save.BuildGameRecord(Record());
        m_g->m_pSD2 = CPU::NewBack(kGameRecordBuffer, "lpSD2");
        if (m_g->m_pSD2 == nullptr) {
            return false;
        }
        std::memcpy(m_g->m_pSD2, m_record.data(), sizeof(stGameRecord));
        save.RestoreGame();
        for (int i = 0; i < save.m_ObjectWorkNum; ++i) {
            for (ScriptThread& thread : save.m_ObjectWork[i].m_aThread) {
                thread.m_bActive = ScriptThread::kStateRunning;
                thread.m_dwPc = static_cast<uint32_t>(0x1000 + i);
            }
        }
        return save.m_ObjectWorkNum == CSSaveData::kWorks;
    }

    ~SaveGlobal()
    {
        SaveFileSetList(nullptr);
        SaveFileSetIcon(nullptr, 0);
        m_capture.Release();
        if (m_g != nullptr) {
            m_g->m_Window.Release();
            DeleteGlobal();
        }
        ClearFileCache();
        CPU::End();
        m_temp.Leave();
    }

    // The icon of the capture, as a save with the make-icon switch makes
    // it; its length, 0 when none was made.
    uint32_t MakeIcon()
    {
        m_iconLength = m_g->m_SaveData.MakeSaveIcon(m_icon.data(), kIconBufferBytes);
        return m_iconLength;
    }

    void BuildWithCheckWords()
    {
        m_g->m_SaveData.BuildGameRecord(Record());
        uint32_t words[2];
        SaveFileCheckWords(m_record.data(), sizeof(stGameRecord), &words[0], &words[1]);
        std::memcpy(m_record.data() + sizeof(stGameRecord), words, sizeof(words));
    }

    int Save()
    {
        m_list.Choose("SAV0001", 1);
        SaveFileStartSave(0, m_record.data(), kGameLength, nullptr, kSaveListModeScreen, 1);
        return RunUntilAnswer();
    }

    int LoadAndRestore()
    {
        m_g->m_pSD2 = CPU::NewBack(kGameRecordBuffer, "lpSD2");
        if (m_g->m_pSD2 == nullptr) {
            return 0;
        }
        SaveFileStartLoad(0, m_g->m_pSD2, kGameLength, "SAV0001", 0);
        const int answer = RunUntilAnswer();
        m_g->m_SaveData.RestoreGame();
        return answer;
    }

    stGameRecord* Record() { return reinterpret_cast<stGameRecord*>(m_record.data()); }

    CGlobal* m_g = nullptr;
    IconCapture m_capture;

private:
    TempRoot m_temp;
    FakeFrameClock m_clock;
    FakeSaveList m_list;
    std::vector<uint8_t> m_record = std::vector<uint8_t>(kGameRecordBuffer);
    std::vector<uint8_t> m_icon = std::vector<uint8_t>(kIconBufferBytes);
    uint32_t m_iconLength = 0;
};

SaveGlobal* g_save = nullptr;

void BM_BuildGameRecord(benchmark::State& state)
{
    for (auto _ : state) {
        g_save->BuildWithCheckWords();
        benchmark::DoNotOptimize(g_save->Record()->m_Money);
    }
}
BENCHMARK(BM_BuildGameRecord)->Unit(benchmark::kMillisecond);

void BM_MakeSaveIcon(benchmark::State& state)
{
    for (auto _ : state) {
        if (g_save->MakeIcon() == 0) {
            state.SkipWithError("no icon made");
            break;
        }
    }
}
BENCHMARK(BM_MakeSaveIcon)->Unit(benchmark::kMillisecond);

// libpng on the icon's own 288 x 160 picture: the peer of MakeSaveIcon's
// PNG step.
void BM_LibpngIcon(benchmark::State& state)
{
    const std::vector<uint8_t> rgb = g_save->m_capture.Shrunk();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        EncodeWithLibpng(rgb.data(), kIconWidth, kIconHeight, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LibpngIcon)->Unit(benchmark::kMillisecond);

void BM_SaveFourAtomicWrites(benchmark::State& state)
{
    g_save->BuildWithCheckWords();
    for (auto _ : state) {
        if (g_save->Save() != kSaveFileDone) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveFourAtomicWrites)->Unit(benchmark::kMillisecond);

void BM_LoadAndRestoreGame(benchmark::State& state)
{
    g_save->BuildWithCheckWords();
    if (g_save->Save() != kSaveFileDone) {
        state.SkipWithError("the save failed");
        return;
    }
    for (auto _ : state) {
        if (g_save->LoadAndRestore() != kSaveFileDone) {
            state.SkipWithError("the load failed");
            break;
        }
    }
}
BENCHMARK(BM_LoadAndRestoreGame)->Unit(benchmark::kMillisecond);

void PrintShare(const RatioReporter& reporter, const char* label, const char* name)
{
    const double ms = reporter.Time(name) * 1e3;
    if (ms > 0.0) {
        std::printf("%-40s %8.3f ms, %6.2f %% of the 33.3 ms frame\n", label, ms,
                    100.0 * ms / kFrameMs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SaveGlobal save;
    if (!save.Start()) {
        std::fprintf(stderr, "save_files_bench: the global object did not start\n");
        return 1;
    }
    g_save = &save;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nA game save of %zu bytes and its load:\n", sizeof(stGameRecord));
    PrintShare(reporter, "BuildGameRecord with the check words", "BM_BuildGameRecord");
    PrintShare(reporter, "MakeSaveIcon", "BM_MakeSaveIcon");
    PrintShare(reporter, "  libpng, the same 288 x 160 picture", "BM_LibpngIcon");
    PrintShare(reporter, "the four atomic writes", "BM_SaveFourAtomicWrites");
    PrintShare(reporter, "load and RestoreGame", "BM_LoadAndRestoreGame");
    g_save = nullptr;
    benchmark::Shutdown();
    return 0;
}
