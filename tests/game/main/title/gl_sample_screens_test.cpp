// The sample data root as a person sees it, on the OpenGL device at
// 960 x 544 through the real file layer, scenes and render thread: the
// title's top menu, the save list after a save and a list menu's hand. The words on screen are
// compared with the same words drawn from the host's face at the same size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cyr6menu.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_icon.h"
#include "game/main/savedata/save_list_game_host.h"
#include "game/main/savedata/save_list_steps.h"
#include "game/main/savedata/save_records.h"
#include "game/main/title/gl_title_fixture.h"
#include "host/text/cp932.h"
#include "platform/cinput.h"
#include "support/key_for_pad_bit.h"
#include "support/play_data_writer.h"
#include "support/sample_canvas.h"
#include "support/sample_face.h"
#include "support/sample_sheets.h"
#include "support/save_file_fakes.h"
#include "system/cpu.h"
#include "system/file_system.h"

namespace {

constexpr uint32_t kRawDecide = 0x8;
constexpr int kNewGameValue = 0;
// The face's cells of the TrueType line cache, and the share of a line's
// 16-pixel height a cached line is drawn at.
constexpr int32_t kCellSide = 32;
constexpr float kCachedLineHeight = 16.0f * 0.95f;
// The save list's title line: its place and colour.
constexpr int32_t kSaveTitleX = 180;
constexpr int32_t kSaveTitleY = 18;
constexpr uint32_t kSaveTitleRgb = 0xE0E0E0;
constexpr int32_t kSaveBandY0 = 17;
constexpr int32_t kSaveBandY1 = 34;
// The save list's empty-slot text: its place and colour.
constexpr int32_t kNoDataX = 180;
constexpr int32_t kNoDataY = 118;
constexpr uint32_t kNoDataRgb = 0xBDC6D6;
constexpr const char* kFixedDate = "2026/01/01 12:00";

int Luma(uint16_t p)
{
    return (p >> 11) * 2 * 2 + ((p >> 5) & 0x3F) * 2 + (p & 0x1F) * 2;
}

int LumaOf(uint32_t rgb)
{
    return Luma(gl_capture::Packed565(rgb));
}

// The expected ink of a line in window pixels, with its top left.
struct Expected {
    int32_t left = 0;
    int32_t top = 0;
    stCoverage ink; // 255 where ink is expected, 0 elsewhere
};

// How the capture shows the expected ink: the share of its pixels that are
// ink, and the share of the row's other pixels that are.
struct Match {
    double found = 0.0;
    double stray = 0.0;
};

// A pixel is ink when its luma lies past the middle between the row's
// background and the ink colour.
Match Compare(const std::vector<uint16_t>& frame, const Expected& want, int32_t rowX0,
              int32_t rowY0, int32_t rowX1, int32_t rowY1, uint16_t background, uint32_t inkRgb)
{
    const int threshold = (Luma(background) + LumaOf(inkRgb)) / 2;
    const auto isInk = [&](int32_t x, int32_t y) {
        return Luma(frame[static_cast<size_t>(y) * gl_capture::kSide + x]) >= threshold;
    };
    int32_t expected = 0;
    int32_t found = 0;
    int32_t others = 0;
    int32_t stray = 0;
    for (int32_t y = rowY0; y < rowY1; ++y) {
        for (int32_t x = rowX0; x < rowX1; ++x) {
            const bool inked = want.ink.At(x - want.left, y - want.top) != 0;
            (inked ? expected : others) += 1;
            if (isInk(x, y)) {
                (inked ? found : stray) += 1;
            }
        }
    }
    Match match;
    match.found = expected > 0 ? static_cast<double>(found) / expected : 0.0;
    match.stray = others > 0 ? static_cast<double>(stray) / others : 1.0;
    return match;
}

// Compare with the expected ink moved by up to two window pixels each way
// (a screen unit of the 2D pass is two window pixels, and its texel centres
// sit half a unit off): the best match.
Match CompareNear(const std::vector<uint16_t>& frame, Expected want, int32_t rowX0, int32_t rowY0,
                  int32_t rowX1, int32_t rowY1, uint16_t background, uint32_t inkRgb)
{
    Match best{0.0, 1.0};
    const int32_t left = want.left;
    const int32_t top = want.top;
    for (int32_t dy = -2; dy <= 2; ++dy) {
        for (int32_t dx = -2; dx <= 2; ++dx) {
            want.left = left + dx;
            want.top = top + dy;
            const Match m = Compare(frame, want, rowX0, rowY0, rowX1, rowY1, background, inkRgb);
            if (m.found - m.stray > best.found - best.stray) {
                best = m;
            }
        }
    }
    return best;
}

// A lettering line of a sheet drawn texel for texel at twice the size, ink
// where its coverage is at least half.
Expected SheetLine(const stLettering& line, int32_t screenX, int32_t screenY)
{
    const stCoverage mask = sample_face::Line(line.text, line.pixelHeight);
    Expected want{2 * screenX, 2 * screenY, {2 * mask.width, 2 * mask.height, {}}};
    want.ink.pixels.resize(static_cast<size_t>(want.ink.width) * want.ink.height);
    for (int32_t y = 0; y < want.ink.height; ++y) {
        for (int32_t x = 0; x < want.ink.width; ++x) {
            want.ink.pixels[static_cast<size_t>(y) * want.ink.width + x] =
                CoverageStep(mask.At(x / 2, y / 2)) >= 8 ? 255 : 0;
        }
    }
    return want;
}

// A line of the TrueType line cache at scale 1: each code unit's cell of
// the face at 32 pixels, its baseline on the face's cell baseline row (16
// columns for 0x20-0x7F, 32 for the others) side by side, drawn one column
// a window pixel across and 32 cell rows over 15.2 screen units down; ink
// where the texture, sampled linearly, is at least half opaque.
Expected CachedLine(const std::string& utf8, int32_t screenX, int32_t screenY)
{
    char cp932[256];
    HostUtf8ToCp932(utf8.c_str(), cp932, sizeof(cp932));
    uint16_t units[256];
    const size_t count = HostCp932ToUcs2(cp932, std::strlen(cp932), units, 256);
    const int32_t baseline = sample_face::GameBaseline(kCellSide);
    std::vector<uint8_t> line; // row r (a window column), 32 coverage values
    for (size_t k = 0; k < count; ++k) {
        const stFaceGlyph g = sample_face::GameGlyph(units[k], kCellSide);
        const int32_t columns = units[k] >= 0x20 && units[k] <= 0x7F ? 16 : 32;
        for (int32_t x = 0; x < columns; ++x) {
            for (int32_t y = 0; y < kCellSide; ++y) {
                line.push_back(g.bitmap.At(x - g.left, y - baseline + g.top) / 64);
            }
        }
    }
    const auto rows = static_cast<int32_t>(line.size() / kCellSide);
    const auto height = static_cast<int32_t>(2.0f * kCachedLineHeight);
    // The line texture's alpha (0, 5, 10 or 15 of 15) at a texel, and
    // sampled linearly between texel centres at texel coordinates (s, t).
    const auto alpha = [&](int32_t r, int32_t c) {
        r = std::clamp(r, 0, rows - 1);
        c = std::clamp(c, 0, kCellSide - 1);
        return static_cast<float>(line[static_cast<size_t>(r) * kCellSide + c]) / 3.0f;
    };
    const auto sample = [&](float s, float t) {
        const float fs = s - 0.5f;
        const float ft = t - 0.5f;
        const auto r = static_cast<int32_t>(std::floor(fs));
        const auto c = static_cast<int32_t>(std::floor(ft));
        const float ws = fs - static_cast<float>(r);
        const float wt = ft - static_cast<float>(c);
        return (alpha(r, c) * (1 - ws) + alpha(r + 1, c) * ws) * (1 - wt) +
               (alpha(r, c + 1) * (1 - ws) + alpha(r + 1, c + 1) * ws) * wt;
    };
    // Screen x runs along the texture's rows from 0.0008 to rows / 1024
    // less 0.0008, screen y along its columns from 0.02 to 0.9992.
    Expected want{2 * screenX, 2 * screenY, {rows, height, {}}};
    want.ink.pixels.resize(static_cast<size_t>(rows) * height);
    const float rowSpan = static_cast<float>(rows) - 2.0f * 0.0008f * 1024.0f;
    for (int32_t y = 0; y < height; ++y) {
        const float t = kCellSide * (0.02f + (static_cast<float>(y) + 0.5f) /
                                                 (2.0f * kCachedLineHeight) * 0.9792f);
        for (int32_t x = 0; x < rows; ++x) {
            const float s = 0.0008f * 1024.0f +
                            (static_cast<float>(x) + 0.5f) / static_cast<float>(rows) * rowSpan;
            want.ink.pixels[static_cast<size_t>(y) * rows + x] = sample(s, t) >= 0.5f ? 255 : 0;
        }
    }
    return want;
}

// The sample data root with the start-up's system sheets, window sheets
// and font read from it, under the real logo and title scenes.
class GlSampleScreensTest : public GlTitleTest, protected SaveFileLayerReset {
protected:
    void SetUp() override
    {
        GlStartedTest::SetUp();
        ASSERT_TRUE(WritePlayData(m_temp.m_dataDir));
        // The fixture's own letter sheet goes first: sheets are kept by name.
        m_g->m_Font.Release();
        m_g->m_TexMgr.Release(m_g->m_nTexSFont, 1);
        ASSERT_EQ(m_g->LoadSystemTextures(), 1);
        ASSERT_GE(m_g->m_nTexSFont, 0);
        ASSERT_EQ(m_g->m_Font.Load(&m_g->m_Window, "./data/system/pspfont.dat", &m_g->m_nTexSFont),
                  1);
        m_g->m_Font.m_nSize = 16;
        m_g->m_nTexLoading = -1;
        m_g->LoadResidentSheets();
        StartScenes();
        m_g->m_SaveData.m_SystemLoaded = 1;
    }
    void TearDown() override
    {
        GetGameSaveList().ReleaseIcons();
        const std::string readDir = GetReadDir();
        SaveFileInit(nullptr, nullptr, "", readDir.c_str(), nullptr);
        GlTitleTest::TearDown();
    }

    // The logo, the intro and a decide press, until the top menu rests
    // with its cursor on `cursor`.
    void ToTopMenu(int cursor)
    {
        const int decide = KeyForPadBit(*m_g, m_input, kRawDecide);
        const int up = KeyForPadBit(*m_g, m_input, kPadUp);
        ASSERT_NE(decide, 0);
        ASSERT_NE(up, 0);
        Capture([&] { CGlobal::LogoScene(*m_g, 0); });
        ASSERT_TRUE(FramesUntil([&] {
            return Title() != nullptr && Title()->m_nState == 1 && Title()->m_nSubState == 3;
        })) << "the intro's prompt is shown";
        m_input.PressVirtualKey(decide);
        Capture([&] { m_g->Frame(); });
        m_input.ReleaseAll();
        const auto atRest = [&] { return TopMenuAtRest(); };
        ASSERT_TRUE(FramesUntil(atRest)) << "the top menu at rest";
        while (Title()->m_TopMenu.m_->m_nCursor > cursor) {
            m_input.PressVirtualKey(up);
            Capture([&] { m_g->Frame(); });
            m_input.ReleaseAll();
            Capture([&] { m_g->Frame(); });
        }
        ASSERT_TRUE(FramesUntil(atRest)) << "the top menu at rest again";
        Capture([&] { m_g->Frame(); });
    }
};

TEST_F(GlSampleScreensTest, TheTitlesLitEntryReadsNewGame)
{
    ToTopMenu(kNewGameValue);
    ASSERT_EQ(Title()->m_TopMenu.m_->m_nCursor, kNewGameValue);
    const std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);

    // The lit strip at its place on screen: its lettering where the sheet
    // has it, the row its 30 screen units.
    const CAnimeSprite& item = Title()->m_TopMenu.m_aItem[0];
    const stSheetRegion strip = TitleSheetRegion("top 0");
    const stLettering word = play_data::TopEntry(kNewGameValue);
    ASSERT_EQ(word.text, "New Game");
    const Expected want =
        SheetLine(word, item.m_x + word.x - strip.x0, item.m_y + word.y - strip.y0);
    // Right of the cursor's hand, which lies over the strip's left end.
    const int32_t rowX0 = 2 * (item.m_x + 24);
    const int32_t rowX1 = 2 * (item.m_x + strip.x1 - strip.x0);
    const uint16_t background = frame[static_cast<size_t>(2 * item.m_y + 4) * gl_capture::kSide +
                                      static_cast<size_t>(rowX1 - 4)];
    const Match match = CompareNear(frame, want, rowX0, 2 * item.m_y + 2, rowX1, 2 * item.m_y + 58,
                                    background, play_data::kInkRgb);
    EXPECT_GE(match.found, 0.9) << "of New Game's ink";
    EXPECT_LE(match.stray, 0.1) << "ink elsewhere in the row";

    // An unlit entry reads as its own word too, and not as the lit one.
    const CAnimeSprite& next = Title()->m_TopMenu.m_aItem[1];
    const stSheetRegion nextStrip = TitleSheetRegion("top 1");
    const stLettering other = play_data::TopEntry(1);
    const Expected otherWant =
        SheetLine(other, next.m_x + other.x - nextStrip.x0, next.m_y + other.y - nextStrip.y0);
    const uint16_t unlit = frame[static_cast<size_t>(2 * next.m_y + 4) * gl_capture::kSide +
                                 static_cast<size_t>(2 * (next.m_x + 114))];
    const Match unlitMatch =
        CompareNear(frame, otherWant, 2 * (next.m_x + 24), 2 * next.m_y + 2, 2 * (next.m_x + 118),
                    2 * next.m_y + 58, unlit, play_data::kInkRgb);
    EXPECT_GE(unlitMatch.found, 0.9) << other.text;
    EXPECT_LE(unlitMatch.stray, 0.1) << other.text;
    const Expected misplaced =
        SheetLine(word, next.m_x + word.x - strip.x0, next.m_y + word.y - strip.y0);
    EXPECT_LT(CompareNear(frame, misplaced, 2 * (next.m_x + 24), 2 * next.m_y + 2,
                          2 * (next.m_x + 118), 2 * next.m_y + 58, unlit, play_data::kInkRgb)
                  .found,
              0.9)
        << "the second entry is not New Game";
}

TEST_F(GlSampleScreensTest, TheSaveListShowsTheSavesTitleLine)
{
    const std::string readDir = GetReadDir();
    SaveFileInit(&m_g->m_Window, &m_g->m_Font, "NO DATA", readDir.c_str(), nullptr);
    SaveFileSetRoot(m_temp.m_userDir.c_str());
    std::string names(3 * kSaveSlotNameBytes, '\0');
    for (int i = 0; i < 3; ++i) {
        std::snprintf(&names[static_cast<size_t>(i) * kSaveSlotNameBytes], kSaveSlotNameBytes,
                      "SAV0%03d", i + 1);
    }
    SaveFileSetNames(names.data(), 3);
    // The save's picture, as the game takes one of the field.
    SampleCanvas picture(kIconWidth, kIconHeight, 0xFF000000u | play_data::kPictureRgb);
    picture.Text("Varnel", 64, 60, 48, 0xF0F0FF);
    TexturePicture pixels;
    ASSERT_TRUE(picture.ToPicture(&pixels));
    const std::string icon = WritePng(pixels);
    SaveFileSetIcon(icon.data(), static_cast<uint32_t>(icon.size()));
    CSSaveData& save = m_g->m_SaveData;
    save.Init(nullptr, &m_g->m_Camera);
    std::vector<uint8_t> record(kGameRecordBuffer);
    save.BuildGameRecord(reinterpret_cast<stGameRecord*>(record.data()));
    const auto length = static_cast<uint32_t>(sizeof(stGameRecord) + kSaveCheckBytes);
    const int decide = KeyForPadBit(*m_g, m_input, kRawDecide);

    // Steps the list a nested frame at a time, deciding at frame
    // `decideAt` (none when negative); the layer's last answer.
    const auto run = [&](int frames, int decideAt) {
        const int answer = StepSaveListFrames(*m_g, frames, [&](int frame) {
            if (frame == decideAt) {
                m_input.PressVirtualKey(decide);
            } else {
                m_input.ReleaseAll();
            }
        });
        m_input.ReleaseAll();
        return answer;
    };
    // A save into the first slot, with the sample data's save texts.
    SaveFileStartSave(0, record.data(), length, nullptr, kSaveListModeScreen, 1);
    int answer = kSaveFileBusy;
    m_log += Capture([&] { answer = run(400, 5); }).log;
    ASSERT_EQ(answer, kSaveFileDone) << m_log;
    // The date of the save is made fixed, so that the picture is.
    const std::string infoPath = m_temp.m_userDir + "/savedata/SAV0001/info.txt";
    std::fstream info(infoPath, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(info.good()) << infoPath;
    info.seekp(kSaveInfoTitleBytes + kSaveInfoSubTitleBytes + kSaveInfoDetailBytes);
    info.write(kFixedDate, static_cast<std::streamsize>(std::strlen(kFixedDate)));
    info.close();

    // The list of the next save shows the first slot with its texts.
    SaveFileStartSave(0, record.data(), length, nullptr, kSaveListModeScreen, 1);
    m_log += Capture([&] { answer = run(40, -1); }).log;
    ASSERT_EQ(answer, kSaveFileBusy) << m_log;
    ASSERT_TRUE(GetGameSaveList().m_slots[CSaveListScreen::kMiddle].hasInfo) << m_log;
    const std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);

    // The title line, single-byte text drawn cell by cell from the letter
    // sheet: its ink inside the band, from the line's place to the width
    // the font gives the title.
    const int width = m_g->m_Font.GetTextWidth(play_data::kSaveTitle, 1.0f, nullptr, nullptr, 1.0f);
    ASSERT_GT(width, 0);
    // The letters' thin strokes blend with the band, so a pixel counts as
    // ink when it is closer to the title's colour than to the band's.
    const int inkLuma = LumaOf(kSaveTitleRgb);
    const uint16_t background =
        frame[static_cast<size_t>(kSaveBandY0 + kSaveBandY1) * gl_capture::kSide + 20];
    const gl_capture::Lit ink = gl_capture::PixelsWhere(
        0, 2 * kSaveTitleY, gl_capture::kWidth, 2 * kSaveBandY1 - 2,
        [&](size_t at) { return 2 * Luma(frame[at]) > inkLuma + Luma(background); });
    EXPECT_NEAR(ink.x0, 2 * kSaveTitleX, 6) << "the line's start";
    EXPECT_LE(ink.x1, 2 * (kSaveTitleX + width)) << "no ink past the line";
    EXPECT_GE(ink.x1, 2 * (kSaveTitleX + width) - 32) << "the line's last letter";
    EXPECT_GT(ink.count, 10 * static_cast<int>(std::strlen(play_data::kSaveTitle)))
        << "the letters' ink";

    // The empty-slot text of the frames before the save is not left under
    // the filled slot's detail lines. The text is drawn from the letter
    // sheet, so the line cache's mask of it is rough: a left-over text
    // still matches it at about 40 %, the detail lines alone at about 6 %.
    const Expected stale = CachedLine("NO DATA", kNoDataX, kNoDataY);
    const uint16_t black = frame[static_cast<size_t>(300) * gl_capture::kSide + 800];
    const Match ghost =
        CompareNear(frame, stale, 2 * kNoDataX, 2 * kNoDataY, 2 * kNoDataX + stale.ink.width + 8,
                    2 * kNoDataY + stale.ink.height + 4, black, kNoDataRgb);
    EXPECT_LT(ghost.found, 0.2) << "of the empty-slot text's ink";
}

// A list menu of three items with the sample's window sheets, the cursor on
// the second, its hand drawn as the lists draw it (from 8 pixels left of the
// window) and as the corvane slot menu does (from 12 left), in the plain
// frame (its edge and shade in the window's first 3 pixels) and the lists'
// frame (from 4 pixels in, its body from 7): the hand stands on the frame's
// body, right of its edge and shade, ends a clear pixel before the chosen
// line's letters, and stands taller than it is wide, its finger (the rows
// reaching its right edge) at the middle of the chosen line's bar.
TEST_F(GlSampleScreensTest, AListMenusHandStandsInsideItsFrameLeftOfTheText)
{
    constexpr int32_t kX = 100;
    constexpr int32_t kY = 60;
    constexpr int32_t kCursor = 1;
    constexpr int32_t kTextLeft = kX + 16;
    constexpr int32_t kBarLeft = kX + 12;
    constexpr int32_t kHandWidth =
        sample_sheets::kListHandColumns[1] - sample_sheets::kListHandColumns[0];
    const struct {
        const char* list;
        uint8_t style;
        float handX; // -1: the lists' own place
        int32_t bodyLeft;
    } cases[] = {{"a plain list", 0, -1.0f, kX + 3},
                 {"a framed list", 2, -1.0f, kX + 7},
                 {"the slot menu", 2, static_cast<float>(kX - 12), kX + 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        CYr6Menu menu;
        Capture([&] { ASSERT_TRUE(menu.Setup(3, 32, 3, nullptr, nullptr, nullptr)); });
        for (const char* item : {"Retry", "Lower Difficulty", "Return to Title"}) {
            menu.AddItem(item, 0, 1);
        }
        menu.AutoSize(kX, kY, 0, 0, 1, kCursor);
        for (int i = 0; i < 5; ++i) {
            m_g->m_Clock.Step();
        }
        CWindowWork& w = *menu.m_;
        ASSERT_NE(w.m_wFlags & kWorkOpen, 0);
        ASSERT_NE(w.m_wFlags & kWorkFocus, 0);
        ASSERT_EQ(w.m_nCursor, kCursor);
        w.m_bStyle = c.style;
        // The hand bobs with the clock's wave: held at its rest.
        m_g->m_Clock.m_fWave = 0.0f;
        const int32_t textTop = w.m_nY + 16 + w.m_nTitleMargin + kCursor * w.m_nLineHeight +
                                (w.m_nLineHeight - w.m_nGlyphHeight) / 2;
        const int32_t barTop = w.m_nY + 16 + w.m_nTitleMargin + kCursor * w.m_nLineHeight -
                               (w.m_nLineHeight - w.m_nGlyphHeight) / 2;
        // The hand is what a frame of the menu without it lacks: a closed
        // menu draws all else the same, and no hand.
        const auto draw = [&](bool hand) {
            w.m_wFlags |= kWorkClosed;
            menu.Draw();
            w.m_wFlags &= ~kWorkClosed;
            if (hand) {
                menu.DrawCursor(c.handX, -1.0f, 1.0f);
            }
        };
        const std::vector<uint16_t> frame = Frame([&] { draw(true); });
        const std::vector<uint16_t> bare = Frame([&] { draw(false); });
        m_g->RemoveAllWindows();

        const gl_capture::Lit hand =
            gl_capture::PixelsWhere(0, 0, gl_capture::kWidth, gl_capture::kHeight,
                                    [&](size_t at) { return frame[at] != bare[at]; });
        ASSERT_GT(hand.count, 0);
        EXPECT_GE(hand.x0, 2 * c.bodyLeft) << "the hand on the frame's edge or outside the window";
        EXPECT_GE(hand.Width(), 2 * kHandWidth - 1) << "the hand narrower than its room";
        EXPECT_GT(hand.Height(), hand.Width());
        const gl_capture::Lit finger =
            gl_capture::PixelsWhere(hand.x1 - 1, 0, hand.x1 + 1, gl_capture::kHeight,
                                    [&](size_t at) { return frame[at] != bare[at]; });
        EXPECT_LE(std::abs(finger.y0 + finger.y1 + 1 - 2 * (2 * barTop + w.m_nLineHeight)), 8)
            << "the finger over rows " << finger.y0 << " to " << finger.y1 << ", the bar over "
            << 2 * barTop << " to " << 2 * (barTop + w.m_nLineHeight);
        // The line's letters, bright on the chosen line's bar, start a pixel
        // or more right of the hand.
        const uint16_t bar = gl_capture::At(bare, w.m_nX + w.m_nOuterWidth - 20, textTop);
        const int threshold = (Luma(bar) + LumaOf(0xFFFFFF)) / 2;
        const gl_capture::Lit letters = gl_capture::PixelsWhere(
            2 * kBarLeft, 2 * textTop, 2 * (kTextLeft + 24), 2 * (textTop + w.m_nGlyphHeight),
            [&](size_t at) { return Luma(bare[at]) >= threshold; });
        ASSERT_GT(letters.count, 0);
        EXPECT_GE(letters.x0 - hand.x1, 3) << "no clear pixel between the hand and the text";
    }
}

} // namespace
