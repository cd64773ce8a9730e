#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/notebook/ccooknote.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "host/input/virtual_keys.h"
#include "support/sample_cooking.h"
#include "support/sample_notebook.h"
#include "support/sample_supplies.h"
#include "support/sample_town_map.h"

namespace {

// A listed window that runs a script of its own each step, in the field
// and inside the notebooks' and maps' modal loops alike.
struct StepScript : CRedraw {
    StepScript(CGlobal& g, std::function<void()> step) : g(g), step(std::move(step)) { m_ = &work; }
    void Update() override
    {
        ++steps;
        step();
        if (steps > kMostSteps) {
            g.m_Window.m_quit = 1;
        }
    }
    static constexpr int kMostSteps = 1000;
    CGlobal& g;
    std::function<void()> step;
    int steps = 0;
    CWindowWork work{};
};

int FixedSuccess()
{
    return 50;
}

// The notebooks on the play command's data and on the sample-data tool's
// output.
class GlNotebookPlay : public GlPlayOrToolDataTest {
protected:
    // The default keyboard's cancel key.
    static constexpr int kCancel = kVkControl;
    void SetUp() override
    {
        GlPlayOrToolDataTest::SetUp();
        m_up = Key(kPadUp);
        m_right = Key(kPadRight);
        m_shortcut = Key(field_pad::kShortcut);
        m_decide = Key(field_pad::kDecide);
        m_map = Key(field_pad::kMap);
        EnterField();
        Frames(10);
    }
    // Runs frames with `script` listed until it answers true or the frames
    // run out; true when it answered true.
    bool RunScript(const std::function<bool()>& script, int frames = 400)
    {
        bool done = false;
        StepScript runner(*m_g, [&] { done = done || script(); });
        m_g->AddWindow(&runner, 0, 0);
        for (int i = 0; i < frames && !done && m_g->m_Window.m_quit == 0; ++i) {
            Frames(1);
        }
        m_g->RemoveWindow(&runner);
        Release();
        return done;
    }
    void PressCancel() { m_input.PressVirtualKey(kCancel); }
    void Release() { m_input.ReleaseAll(); }
    // Holds the shortcut, then the stick direction `key` with it, until a
    // notebook opens; then runs `inside` each step of it until it closes.
    bool ThroughTheRing(int key, const std::function<void(int step)>& inside)
    {
        int held = 0;
        int step = 0;
        bool opened = false;
        return RunScript([&] {
            if (!opened) {
                m_input.PressVirtualKey(m_shortcut);
                if (++held > 2) {
                    m_input.PressVirtualKey(key);
                }
                opened = m_g->m_bScreenOpen != 0;
                if (!opened) {
                    return false;
                }
            }
            Release();
            if (m_g->m_bScreenOpen == 0) {
                return true;
            }
            inside(++step);
            return false;
        });
    }
    // Pixels of the frame near `rgb`.
    static int Count(const std::vector<uint16_t>& frame, uint32_t rgb)
    {
        int n = 0;
        for (int y = 0; y < gl_capture::kHeight; ++y) {
            for (int x = 0; x < gl_capture::kWidth; ++x) {
                n += NearColour(frame[static_cast<size_t>(y) * gl_capture::kSide + x], rgb) ? 1 : 0;
            }
        }
        return n;
    }
    static uint16_t At(const std::vector<uint16_t>& frame, int x, int y)
    {
        return frame[static_cast<size_t>(2 * y) * gl_capture::kSide + 2 * x];
    }
    std::string LogTail() const
    {
        return m_log.substr(m_log.size() > 4000 ? m_log.size() - 4000 : 0);
    }

    int m_up = 0;
    int m_right = 0;
    int m_shortcut = 0;
    int m_decide = 0;
    int m_map = 0;
};

TEST_P(GlNotebookPlay, TheRingOpensTheCookingNotebookWhichCooksTheStewThenTheMapShowsTheTown)
{
    CItemProc& items = m_g->m_ItemProc;
    using sample_cooking::kDish;
    using sample_cooking::kFirstIngredient;
    using sample_cooking::kSecondIngredient;
    ASSERT_EQ(items.GetItemNum(kFirstIngredient, 0), 1) << "the new game's supplies";
    ASSERT_EQ(items.GetItemNum(kSecondIngredient, 0), 1);
    ASSERT_EQ(items.GetItemNum(kDish, 0), 0);

    // Decide through the recipe, the quantity, the cook and the results
    // until the stew is held, then cancel out.
    const CookRandFn saved = CCookNote::s_pfnRand;
    CCookNote::s_pfnRand = &FixedSuccess;
    const bool closed = ThroughTheRing(m_up, [&](int step) {
        if (step % 10 == 0) {
            if (items.GetItemNum(kDish, 0) == 0) {
                m_input.PressVirtualKey(m_decide);
            } else {
                PressCancel();
            }
        }
    });
    CCookNote::s_pfnRand = saved;
    ASSERT_TRUE(closed) << LogTail();
    EXPECT_NE(m_log.find("ASynckLoadCookPack( ./data/cooking/acook03.ccc ):LoadEnd."),
              std::string::npos)
        << "the cooking scene's pack";
    EXPECT_EQ(items.GetItemNum(kDish, 0), 1);
    EXPECT_EQ(items.GetItemNum(kFirstIngredient, 0), 0);
    EXPECT_EQ(items.GetItemNum(kSecondIngredient, 0), 0);
    Frames(10);

    // The map button: the new game's scene is no district, so the map item
    // opens the town map, centred on the marker. The marker's pin stands in
    // frames 0 and 1 of its four 100 ms frames: the capture is taken when
    // the frames before and after its draw both showed it.
    std::vector<uint16_t> frame;
    int shown = 0;
    uint32_t before = 4;
    bool pressed = false;
    const bool left = RunScript([&] {
        Release();
        if (m_g->m_bScreenOpen == 0) {
            if (!pressed) {
                m_input.PressVirtualKey(m_map);
                pressed = true;
                return false;
            }
            return shown > 0;
        }
        ++shown;
        const uint32_t now = (m_g->m_Clock.m_dwTime / 100) % 4;
        if (frame.empty() && shown > 40 && before < 2 && now < 2) {
            frame = gl_capture::Capture(m_g->m_Window);
            gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/town_map.png");
        } else if (!frame.empty()) {
            PressCancel();
        }
        before = now;
        return false;
    });
    ASSERT_TRUE(left) << LogTail();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(m_g->m_pCampMenu, nullptr);
    // The picture's ground either side, the road through the marker's
    // place, and the pin's red ring above it (screen 237, 122).
    for (const auto& [x, y] : {std::pair{40, 240}, std::pair{440, 240}}) {
        EXPECT_TRUE(NearColour(At(frame, x, y), sample_town_map::kGroundRgb))
            << x << "," << y << ": " << std::hex << At(frame, x, y);
    }
    EXPECT_TRUE(NearColour(At(frame, 100, 135), sample_town_map::kRoadRgb))
        << std::hex << At(frame, 100, 135);
    EXPECT_TRUE(NearColour(At(frame, 237, 122), sample_town_map::kMarkerRgb))
        << std::hex << At(frame, 237, 122);
    // The village's label under the marker: white letters outlined in black
    // (style 4) over the ground.
    int white = 0;
    int black = 0;
    for (int y = 145; y < 162; ++y) {
        for (int x = 200; x < 280; ++x) {
            white += NearColour(At(frame, x, y), 0xFFFFFF) ? 1 : 0;
            black += NearColour(At(frame, x, y), 0x000000) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 20) << "the village's name";
    EXPECT_GT(black, 20) << "its outline";
}

TEST_P(GlNotebookPlay, TheRingOpensTheMonsterNotebookOnTheRecordedMonsterAndCancelReturnsToTheField)
{
    // The slime met once, as a save that fought it holds it (the new game
    // records no monster).
    MonsNoteEntries()[0] = {sample_notebook::kFirstMonster, 1, 0, 0x01, 0};
    ASSERT_EQ(m_g->m_ItemProc.GetItemNum(sample_supplies::kMonsterNotebook, 0), 1);

    // Decide opens the slime's sheet; its picture is read while the sheet
    // turns in. Two cancels leave the sheet and the notebook.
    std::vector<uint16_t> frame;
    const bool closed = ThroughTheRing(m_right, [&](int step) {
        if (step == 30) {
            m_input.PressVirtualKey(m_decide);
        } else if (step == 100) {
            frame = gl_capture::Capture(m_g->m_Window);
            gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/monster_notebook.png");
        } else if (step > 100 && step % 20 == 0) {
            PressCancel();
        }
    });
    ASSERT_TRUE(closed) << LogTail();
    EXPECT_NE(m_log.find("CNoteBase::Success ./data/monsnote/mn00001.itp"), std::string::npos)
        << "the slime's picture was read";
    ASSERT_FALSE(frame.empty());
    EXPECT_GT(Count(frame, sample_notebook::kBookRgb), 20000) << "the book's cover";
    EXPECT_GT(Count(frame, sample_notebook::kMonsterRgb), 2000) << "the slime's picture";

    // Back in the field: no menu, and the leader walks.
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
    EXPECT_EQ(m_g->m_pCampMenu, nullptr);
    Frames(5);
    m_input.PressVirtualKey(m_up);
    Frames(4);
    EXPECT_GT(m_g->m_SaveData.m_ObjectWork[0].m_fSpeed, 0.0f) << LogTail();
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlNotebookPlay, testing::Bool(), PlayOrToolDataName);

} // namespace
