// One line of 40 two-byte CP932 characters drawn through the font's line
// cache on the OpenGL device, headless: as a cache hit (one quad per part),
// and as a forced miss (the line composed from the glyph cells and written
// to its texture). Beside them, FreeType's own FT_Load_Char with
// FT_LOAD_RENDER renders the same characters, as a drawer without a cache
// would. Each reports microseconds per line; the cached draws also report
// their time over FreeType's.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "game/main/menu/cfont.h"
#include "game/main/menu/cfreetypefont.h"
#include "graphics/ctexmgr.h"
#include "host/fs/font_face.h"
#include "host/text/cp932.h"
#include "platform/cwindow.h"
#include "support/font_file_writer.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/file_system.h"

#include "gl_device_window.h"

namespace {

constexpr int kCharacters = 40;
// Lines drawn into one 2D list before the frame is presented.
constexpr int kLinesPerFrame = 256;
constexpr const char kFontName[] = "pspfont.dat";

// Forty hiragana from U+3042 on (CP932 0x82A0 on).
std::string HiraganaLine()
{
    std::string line;
    for (int i = 0; i < kCharacters; ++i) {
        line += static_cast<char>(0x82);
        line += static_cast<char>(0xA0 + i);
    }
    return line;
}

// The OpenGL device with the font loaded from the test font file (lent
// through the file cache) and the host's Japanese face.
class TextFixture {
public:
    TextFixture()
    {
        m_window = StartGlDeviceWindow(96 * 1024 * 1024, m_texMgr, m_clock);
        if (m_window == nullptr) {
            return;
        }
        FileSystemInit();
        const std::string file = WriteFontFile(MakeTestFont());
        if (ClaimFileCacheSlot(kFontName, static_cast<uint32_t>(file.size()), file.data(), 0) !=
            0) {
            return;
        }
        m_font = std::make_unique<CFont>();
        m_font->Load(m_window.get(), kFontName, &m_sheetSlot);
        m_font->m_nSize = 16;
        ReleaseFileCacheSlot(0);
    }
    ~TextFixture()
    {
        if (m_font != nullptr) {
            m_font->Release();
        }
        g_FreeTypeFont.Release();
        if (m_window != nullptr) {
            m_texMgr.Shutdown();
            m_window->Release();
        }
        FileBuffersRelease();
        CPU::End();
    }
    bool Ready() const { return m_font != nullptr && g_FreeTypeFont.IsOpen(); }
    CFont& Font() { return *m_font; }

    void OpenList()
    {
        m_window->PumpMessages();
        m_window->SetGuState(18, 0, 0);
    }
    void CloseList()
    {
        m_window->SetGuState(20, 0, 0);
        m_window->SetGuState(22, 0, 0);
        m_window->Present();
    }

private:
    CUnpacedClock m_clock;
    CTexMgr m_texMgr;
    std::unique_ptr<CWindow> m_window;
    std::unique_ptr<CFont> m_font;
    int16_t m_sheetSlot = -1;
};

TextFixture& Fixture()
{
    static TextFixture fixture;
    return fixture;
}

// Seconds per line of the FreeType loop, once it has run.
double g_freeTypeSeconds = 0.0;

// Microseconds per line, and with `compare` the time over FreeType's.
void ReportPerLine(benchmark::State& state, double seconds, bool compare)
{
    const double perLine = seconds / static_cast<double>(state.iterations());
    state.counters["us_per_line"] = perLine * 1e6;
    if (compare && g_freeTypeSeconds > 0.0) {
        state.counters["vs_freetype"] = perLine / g_freeTypeSeconds;
    }
}

void BM_FreeTypeLoadCharLine(benchmark::State& state)
{
    const HostFontFace match = HostMatchFontFace("ja", true);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (match.path.empty() || FT_Init_FreeType(&library) != 0) {
        state.SkipWithError("no Japanese face");
        return;
    }
    if (FT_New_Face(library, match.path.c_str(), match.index, &face) != 0) {
        FT_Done_FreeType(library);
        state.SkipWithError("the Japanese face does not open");
        return;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FT_Set_Pixel_Sizes(face, 0, 32);
    const std::string line = HiraganaLine();
    uint16_t units[kCharacters];
    const size_t count = HostCp932ToUcs2(line.data(), line.size(), units, kCharacters);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(FT_Load_Char(face, units[i], FT_LOAD_RENDER));
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
    }
    g_freeTypeSeconds = seconds / static_cast<double>(state.iterations());
    ReportPerLine(state, seconds, false);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeLoadCharLine)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Draws the line once per iteration, timing only the draw; the list is
// presented every kLinesPerFrame lines. `miss` empties every line key first.
// The iteration counts are fixed: the presents, untimed, would otherwise
// stretch the run far beyond the measured time.
void DrawLines(benchmark::State& state, bool miss)
{
    TextFixture& fixture = Fixture();
    if (!fixture.Ready()) {
        state.SkipWithError("no OpenGL device, font file or Japanese face");
        return;
    }
    CFont& font = fixture.Font();
    const std::string line = HiraganaLine();
    fixture.OpenList();
    font.DrawCachedLine(0, 0, line.c_str(), 0, 0, 0, 0, 0xFFFFFF, 0.0f, 1.0f, 1.0f, 1.0f);
    double seconds = 0.0;
    int drawn = 0;
    for (auto _ : state) {
        if (++drawn == kLinesPerFrame) {
            fixture.CloseList();
            fixture.OpenList();
            drawn = 0;
        }
        if (miss) {
            for (auto& key : font.m_aszLineKey) {
                key[0] = '\0';
            }
        }
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(font.DrawCachedLine(0, 0, line.c_str(), 0, 0, 0, 0, 0xFFFFFF,
                                                     0.0f, 1.0f, 1.0f, 1.0f));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
    }
    fixture.CloseList();
    ReportPerLine(state, seconds, true);
}

void BM_CachedLineHit(benchmark::State& state)
{
    DrawLines(state, false);
}
BENCHMARK(BM_CachedLineHit)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(50000);

void BM_CachedLineMiss(benchmark::State& state)
{
    DrawLines(state, true);
}
BENCHMARK(BM_CachedLineMiss)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5000);

} // namespace
