#include "game/main/notebook/cnotebase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/menu_fixture.h"
#include "game/main/notebook/cnotebaseleft.h"
#include "game/main/notebook/fit_text_scale.h"
#include "support/texture_writer.h"
#include "system/log_capture.h"

namespace {

// A reader standing in for the file layer's: it answers at once, holds the
// read until Deliver, or fails, and counts what it was asked.
struct FakeReader {
    enum Mode { kImmediate, kDelayed, kFailing };
    static Mode s_mode;
    static std::vector<std::string> s_paths;
    static AsyncReadCallback s_callback;
    static void* s_user;
    static void* s_buffer;
    static int32_t s_size;

    static int Read(const char* path, void* buffer, int32_t size, int32_t* status,
                    AsyncReadCallback callback, void* user)
    {
        s_paths.push_back(path);
        s_callback = callback;
        s_user = user;
        s_buffer = buffer;
        s_size = size;
        if (s_mode == kImmediate) {
            return AsyncRead(path, buffer, size, status, callback, user);
        }
        if (s_mode == kFailing) {
            callback(0, 0, 1, user);
        }
        return 1;
    }
    static void Deliver()
    {
        (void)AsyncRead(s_paths.back().c_str(), s_buffer, s_size, nullptr, s_callback, s_user);
    }
};
FakeReader::Mode FakeReader::s_mode = FakeReader::kImmediate;
std::vector<std::string> FakeReader::s_paths;
AsyncReadCallback FakeReader::s_callback = nullptr;
void* FakeReader::s_user = nullptr;
void* FakeReader::s_buffer = nullptr;
int32_t FakeReader::s_size = 0;

constexpr int32_t kBuffer = 40960;
constexpr const char* kFolder = "monsnote/";

class NoteBaseTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        CNoteBase::s_pfnRead = &FakeReader::Read;
        FakeReader::s_mode = FakeReader::kImmediate;
        FakeReader::s_paths.clear();
        m_g->m_Clock.m_fStep = 33.0f;
        m_g->m_Window.SetDataRoot("./data/");
        m_note.Reset();
        Capture([&] { m_note.UpdatePicture(0, nullptr); });
        ASSERT_EQ(m_note.m_nLoaderState, CNoteBase::kLoaderIdle);
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_note.ReleasePicture();
        }
        CNoteBase::s_pfnRead = &AsyncRead;
        MenuDrawTest::TearDown();
    }
    void WritePicture(const std::string& name, int32_t size = 64)
    {
        m_temp.WriteFile("data/monsnote/" + name,
                         WriteItp(1000, MakeTexturePicture(size, size, 4, false)));
    }
    // Loader steps until it is idle again (at most `limit`); the steps taken.
    int StepUntilIdle(int limit = 10)
    {
        int steps = 0;
        Capture([&] {
            do {
                m_note.UpdatePicture(kBuffer, kFolder);
                ++steps;
            } while (m_note.IsPictureBusy() && steps < limit);
        });
        return steps;
    }

    CNoteBase m_note{};
};

TEST_F(NoteBaseTest, APictureIsReadOnceMadeIntoATextureAndFadesIn)
{
    WritePicture("mn00001.itp");
    ASSERT_TRUE(m_note.RequestPicture("mn00001.itp"));
    StepUntilIdle();
    ASSERT_EQ(m_note.m_nLoaderState, CNoteBase::kLoaderIdle);
    ASSERT_EQ(FakeReader::s_paths.size(), 1u);
    EXPECT_NE(FakeReader::s_paths[0].find("monsnote/mn00001.itp"), std::string::npos);
    ASSERT_TRUE(m_g->m_TexMgr.IsLive(m_note.m_nPictureTex));
    EXPECT_EQ(m_note.m_pPictureBuf, nullptr) << "the buffer goes once the texture is made";
    EXPECT_STREQ(m_note.m_szLoaded, "mn00001.itp");
    EXPECT_EQ(m_note.m_dwPictureColour >> 24, 0u) << "it starts transparent";
    m_note.UpdatePicture(kBuffer, kFolder);
    EXPECT_EQ(m_note.m_dwPictureColour, 0x21FFFFFFu) << "33 ms of fade";
    for (int i = 0; i < 10; ++i) {
        m_note.UpdatePicture(kBuffer, kFolder);
    }
    EXPECT_EQ(m_note.m_dwPictureColour, 0xFFFFFFFFu);

    const int32_t first = m_note.m_nPictureTex;
    ASSERT_TRUE(m_note.RequestPicture("mn00001.itp"));
    StepUntilIdle();
    EXPECT_EQ(FakeReader::s_paths.size(), 1u) << "the same name again does nothing";
    EXPECT_EQ(m_note.m_nPictureTex, first);
    EXPECT_EQ(m_note.m_dwPictureColour, 0xFFFFFFFFu);

    WritePicture("mn00002.itp", 32);
    ASSERT_TRUE(m_note.RequestPicture("mn00002.itp"));
    Capture([&] {
        m_note.UpdatePicture(kBuffer, kFolder);
        m_note.UpdatePicture(kBuffer, kFolder);
    });
    EXPECT_FALSE(m_g->m_TexMgr.IsLive(first)) << "the old texture is released first";
    EXPECT_EQ(m_note.m_dwPictureColour >> 24, 0u);
    StepUntilIdle();
    ASSERT_TRUE(m_g->m_TexMgr.IsLive(m_note.m_nPictureTex));
    EXPECT_EQ(m_g->m_TexMgr.GetWidth(m_note.m_nPictureTex), 32);
    EXPECT_EQ(m_note.m_dwPictureColour >> 24, 0u) << "the new one fades in from transparent";
}

TEST_F(NoteBaseTest, ADelayedReadIsTakenByALaterStepWithoutWaiting)
{
    WritePicture("mn00003.itp");
    FakeReader::s_mode = FakeReader::kDelayed;
    ASSERT_TRUE(m_note.RequestPicture("mn00003.itp"));
    EXPECT_EQ(StepUntilIdle(5), 5);
    EXPECT_EQ(m_note.m_nLoaderState, CNoteBase::kLoaderReading);
    EXPECT_TRUE(m_note.IsPictureBusy());
    EXPECT_EQ(FakeReader::s_paths.size(), 1u);
    FakeReader::Deliver();
    StepUntilIdle();
    EXPECT_EQ(m_note.m_nLoaderState, CNoteBase::kLoaderIdle);
    EXPECT_TRUE(m_g->m_TexMgr.IsLive(m_note.m_nPictureTex));
}

TEST_F(NoteBaseTest, APictureThatCannotBeShownIsAskedForOnce)
{
    struct Case {
        const char* name;
        FakeReader::Mode mode;
        int32_t pictureSize; // 0: no file
        size_t reads;
        const char* log;
    };
    // A 128 x 128 8-bit picture is about 17 KB; 256 x 256 is over 40,960 bytes.
    const Case cases[] = {
        {"the read fails", FakeReader::kFailing, 0, 1, "the read failed"},
        {"the file is larger than the buffer", FakeReader::kImmediate, 256, 0,
         "do not fit the 40960-byte buffer"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReader::s_paths.clear();
        FakeReader::s_mode = c.mode;
        const std::string name = "mn0010" + std::to_string(n++) + ".itp";
        if (c.pictureSize > 0) {
            WritePicture(name, c.pictureSize);
        }
        ASSERT_TRUE(m_note.RequestPicture(name.c_str()));
        const std::string log = Capture([&] {
                                    for (int i = 0; i < 20; ++i) {
                                        m_note.UpdatePicture(kBuffer, kFolder);
                                    }
                                }).log;
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_EQ(FakeReader::s_paths.size(), c.reads);
        EXPECT_EQ(m_note.m_nLoaderState, CNoteBase::kLoaderIdle);
        EXPECT_EQ(m_note.m_nPictureTex, -1);
        EXPECT_EQ(m_note.m_pPictureBuf, nullptr);
    }
}

TEST_F(NoteBaseTest, APictureNameLongerThanFifteenBytesIsRefused)
{
    ASSERT_TRUE(m_note.RequestPicture("fish01.itp"));
    const std::string log =
        Capture([&] { EXPECT_FALSE(m_note.RequestPicture("a-sixteen-bytes!")); }).log;
    EXPECT_NE(log.find("longer than 15 bytes"), std::string::npos);
    EXPECT_STREQ(m_note.m_szRequest, "fish01.itp") << "the earlier request stands";
}

// Sheets launched by each call of StartPageTurn, one call a frame.
std::vector<int> Launches(CNoteBase& note, int delta, int frames)
{
    std::vector<int> launched;
    for (int f = 0; f < frames; ++f) {
        const int ring = note.m_nSheetRing;
        note.StartPageTurn(f == 0 ? delta : 0);
        launched.push_back(note.m_nSheetRing != ring ? 1 : 0);
    }
    return launched;
}

TEST_F(NoteBaseTest, AMoveOfNEntriesLaunchesNPlusOneSheetsAtMostFive)
{
    struct Case {
        int delta;
        int sheets;
    };
    for (const Case& c : {Case{3, 4}, Case{9, 5}, Case{-2, 3}, Case{1, 2}}) {
        SCOPED_TRACE(c.delta);
        m_note.Reset();
        const std::vector<int> launched = Launches(m_note, c.delta, 8);
        int total = 0;
        for (int f = 0; f < 8; ++f) {
            EXPECT_EQ(launched[f], f < c.sheets ? 1 : 0) << "frame " << f;
            total += launched[f];
        }
        EXPECT_EQ(total, c.sheets);
        EXPECT_EQ(m_note.m_nQueuedTurns, 0);
    }
}

TEST_F(NoteBaseTest, ReversingFreesTheSheetsStillTurningTheOtherWayAndThePageFadesWithTheNewest)
{
    m_note.StartPageTurn(2);
    m_note.StartPageTurn(0);
    int forwards = 0;
    for (int i = 0; i < CNoteBase::kSheets; ++i) {
        forwards += m_note.m_anSheetActive[i] != 0 && m_note.m_afSheetDir[i] > 0.0f ? 1 : 0;
    }
    EXPECT_EQ(forwards, 2);
    m_note.m_nQueuedTurns = 0;
    m_note.StartPageTurn(-1);
    for (int i = 0; i < CNoteBase::kSheets; ++i) {
        if (m_note.m_anSheetActive[i] != 0) {
            EXPECT_LT(m_note.m_afSheetDir[i], 0.0f) << "sheet " << i;
        }
    }
    const int newest = m_note.m_nSheetRing;
    EXPECT_FLOAT_EQ(m_note.m_afSheetAngle[newest], 90.0f);
    m_note.StepPageTurn();
    // 90 - 33 x 0.33 degrees turned back: the page is 10.89 / 90 opaque.
    EXPECT_NEAR(m_note.m_afSheetAngle[newest], 79.11f, 0.01f);
    EXPECT_EQ(m_note.m_dwPageColour >> 24, static_cast<uint32_t>(10.89f / 90.0f * 255.0f));
    for (int i = 0; i < 10; ++i) {
        m_note.StepPageTurn();
    }
    EXPECT_EQ(m_note.m_anSheetActive[newest], 0) << "a sheet is freed when it reaches 0";
    EXPECT_EQ(m_note.m_dwPageColour, 0xFFFFFFFFu);
}

TEST_F(NoteBaseTest, TheScrollBarAppearsOnlyWhenEntriesOverflowAndItsThumbKeepsItsCaps)
{
    CNoteBase::stScrollBar bar{};
    EXPECT_FALSE(CNoteBase::MeasureScrollBar(55, 10, 10, 0, 16, 0, &bar));
    ASSERT_TRUE(CNoteBase::MeasureScrollBar(55, 10, 11, 1, 16, 0, &bar));
    EXPECT_GE(bar.thumbMiddle + 32, 48);
    EXPECT_EQ(bar.baseY, 87);
    EXPECT_EQ(bar.trackMiddle, 144) << "(int)(1.1 x 10 x 16) - 32";
    EXPECT_EQ(bar.thumbY, 87 + (144 - bar.thumbMiddle)) << "the last top line puts it at the end";
    ASSERT_TRUE(CNoteBase::MeasureScrollBar(0, 9, 400, 0, 16, 1, &bar));
    EXPECT_EQ(bar.thumbMiddle, 16) << "a tiny thumb keeps a middle of 16";
}

TEST_F(NoteBaseTest, LinesSlideInAndTheHandBobs)
{
    for (int i = 0; i < CNoteBase::kLines; ++i) {
        m_note.m_afLineOffset[i][0] = 120.0f;
        m_note.m_anLineCountdown[i] = 180;
    }
    EXPECT_FALSE(m_note.StepLineSlide(100.0f, 0.0f, 50.0f, 0.65f));
    // cos(90 degrees) is 0 on the first step: every line is still its full
    // length away, line i by 100 + 50 i.
    EXPECT_NEAR(m_note.m_afLineOffset[0][0], 100.0f, 1.0f);
    EXPECT_NEAR(m_note.m_afLineOffset[3][0], 250.0f, 1.0f);
    EXPECT_EQ(m_note.m_anLineCountdown[0], 180 - 21);
    int steps = 1;
    bool arrived = false;
    while (!arrived && steps < 100) {
        arrived = m_note.StepLineSlide(100.0f, 0.0f, 50.0f, 0.65f);
        ++steps;
    }
    EXPECT_EQ(steps, 9) << "21 of 180 a step";
    EXPECT_FLOAT_EQ(m_note.m_afLineOffset[9][0], 0.0f);

    m_note.m_nHandCountdown = 0;
    float highest = 0.0f;
    float lowest = 10.0f;
    for (int i = 0; i < 60; ++i) {
        m_note.StepCursorBob(0.0f, 2.0f, 1.1f);
        highest = std::max(highest, m_note.m_fHandY);
        lowest = std::min(lowest, m_note.m_fHandY);
        EXPECT_GE(m_note.m_nHandCountdown, -360);
        EXPECT_LE(m_note.m_nHandCountdown, 360);
    }
    EXPECT_NEAR(highest, 4.0f, 0.1f);
    EXPECT_NEAR(lowest, 0.0f, 0.1f);
}

TEST_F(NoteBaseTest, AClickTakesOnlyAnEntryLineAndADisabledEntryIsNoted)
{
    constexpr int kItems = 3;
    // ClearItems zeroes as many values as there are visible lines.
    uint32_t values[10] = {};
    uint8_t enable[10] = {};
    char lines[kItems * 32] = {};
    CNoteBaseLeft page;
    ASSERT_TRUE(page.Setup(kItems, 32, 10, lines, values, enable));
    for (int i = 0; i < kItems; ++i) {
        page.AddItem("entry", 1, i == 2 ? 0 : 1);
    }
    page.AutoSize(5, 35, 0, 0, 1, 0);
    for (int i = 0; i < 5; ++i) {
        m_g->m_Clock.Step();
    }
    ASSERT_NE(page.GetWorkFlags() & kWorkOpen, 0);
    for (int i = 0; i < 10; ++i) {
        const int32_t rect[4] = {0, 20 * i, 100, 20 * i + 19};
        std::memcpy(page.m_aLineRect[i], rect, sizeof(rect));
    }
    auto clickLine = [&](int line) {
        m_host->m_cursorX = 50;
        m_host->m_cursorY = 20 * line + 10;
        m_g->m_Pad.Apply(0, 0, 0);
        m_g->m_Pad.Apply(kPadMouseLeft, 0, 0);
        return page.Input(m_g->m_Pad.m_dwMenuWord);
    };
    EXPECT_EQ(clickLine(5), CYr6Menu::kNone) << "below the last entry";
    EXPECT_EQ(page.m_->m_nCursor, 0);
    EXPECT_EQ(clickLine(1), 0);
    EXPECT_EQ(page.m_->m_nCursor, 1);
    EXPECT_EQ(page.m_->m_nResult, 1);
    EXPECT_EQ(clickLine(2), 0);
    EXPECT_EQ(page.m_->m_nResult, CYr6Menu::kDisabled);
    m_g->m_Pad.Apply(0, 0, 0);
    m_g->m_Pad.Apply(0x4, 0, 0);
    EXPECT_EQ(page.Input(m_g->m_Pad.m_dwMenuWord), CYr6Menu::kJump) << "the page-turn button";
    m_g->RemoveWindow(&page);
}

TEST(FitTextScale, SqueezesOrCentresTheFirstWordAndLeavesTheTextAlone)
{
    struct Case {
        const char* text;
        int32_t max;
        int32_t width;
        float scale;
        int32_t offset;
        int32_t length;
    };
    const Case cases[] = {
        {"Seven77 Fish", 10, 0, 1.0f, -17, 7},
        {"Fourteen-bytes", 10, 0, 0.764f, 0, 14},
        {"Ten-bytes!", 10, 78, 1.0f, 0, 10},
        {"Wolf", 12, 78, 1.0f, 27, 4},
        {"", 8, 0, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const stTextFit fit = FitTextScale(c.text, c.max, c.width);
        EXPECT_NEAR(fit.scale, c.scale, 1e-5f);
        EXPECT_EQ(fit.offset, c.offset);
        EXPECT_EQ(fit.length, c.length);
    }
}

} // namespace
