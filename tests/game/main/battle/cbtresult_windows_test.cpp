/*
 * Opens the result windows of a zero-filled battle and checks how they slide, count and draw frame
 * by frame. Each window keeps its place, alpha and flags in a work record behind m_, which
 * SetWindow or Open must create before a test writes to it. The tests skip real fades by writing
 * that record, then call Update, CountExp, StepDrop or Draw themselves and read the members back.
 * CountExp is timed by the global clock, while StepDrop is handed its milliseconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "host/system/crt_rand.h"

namespace {

constexpr uint32_t kTop = 36190; // the experience of level 50

// The result windows of the zero-filled battle: every sheet is the menu
// fixture's, the clock steps as each test sets it.
class ResultWindows : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        SetStep(33.0f);
    }
    void TearDown() override
    {
        m_g->RemoveAllWindows();
        BattleHudTest::TearDown();
    }
    // Both forms of the frame time are set so that they agree. The raw one has 16 bits and drops
    // the fraction, so a step must stay within 0 to 65535; the 40000 used below still fits.
    void SetStep(float ms)
    {
        m_g->m_Clock.m_fStep = ms;
        m_g->m_Clock.m_wRaw = static_cast<uint16_t>(ms);
    }
    // Puts a window at alpha `alpha`, fading in (or out with `closing`).
    static void Fading(CYr6Window& w, float alpha, bool closing)
    {
        // 127.5 is half of the full 255, so a slide tied to alpha stands at its middle. A fade
        // speed of 0 keeps it there when Update runs.
        w.m_->m_fAlpha = alpha;
        w.m_->m_fFadeSpeed = 0.0f;
        w.m_->m_wFlags = closing ? (kWorkShown | kWorkOpen | kWorkClosing) : kWorkShown;
    }
    // A counting window of actor 0 on the fixture's face sheet.
    CBTResultChara& Chara(int n, uint8_t level, uint32_t exp, float gained)
    {
        CBTResultChara& w = m_battle->m_aResultChara[n];
        w.SetWindow(0, n, 4, m_sheet, 16, 12, 0);
        w.m_byLevel = level;
        w.m_dwStartExp = exp;
        w.m_dwShownExp = exp;
        w.m_fGained = gained;
        w.m_fLeft = gained;
        return w;
    }
    // The boxes of the 2D draws of `draw`.
    template <class Record> std::vector<Box> Boxes(Record draw)
    {
        std::vector<Box> boxes;
        for (const stCueCommand& d : DrawsOf(draw)) {
            if (Is2D(d) && !Vertices2D(d).empty()) {
                boxes.push_back(BoundsOf(Vertices2D(d)));
            }
        }
        return boxes;
    }
    static bool HasBox(const std::vector<Box>& boxes, float x, float y, float w, float h)
    {
        for (const Box& b : boxes) {
            if (Near(b.x0, x) && Near(b.y0, y) && Near(b.Width(), w) && Near(b.Height(), h)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ResultWindows, CharaWindowsSlideInFromTheRightToTheirPlaces)
{
    const int places[6][2] = {{16, 12}, {246, 12}, {16, 92}, {246, 92}, {16, 172}, {246, 172}};
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        CBTResultChara& w = m_battle->m_aResultChara[n];
        w.SetWindow(0, n < 4 ? n : 12 + n, 4, m_sheet, places[n][0], places[n][1], n >= 4);
        ASSERT_NE(w.m_, nullptr);
        EXPECT_EQ(w.m_->m_nX, 480);
        EXPECT_EQ(w.m_->m_nY, places[n][1]);
        EXPECT_EQ(w.m_nArrow, -1);
        EXPECT_TRUE(m_g->IsWindowListed(&w));
        Fading(w, 127.5f, false);
        w.Update();
        // Alpha interpolates x from the right edge: for place 16 it is 480 + (16 - 480) * 0.5 =
        // 248, for 246 it is 363.
        EXPECT_EQ(w.m_->m_nX, static_cast<int>(480.0f + (places[n][0] - 480) * 0.5f));
        w.FinishSlide();
        EXPECT_EQ(w.m_->m_nX, places[n][0]) << "the skip puts it at its place";
    }
}

TEST_F(ResultWindows, CountingRaisesTheLevelToTheHighestReachedAndStopsAtTheTop)
{
    // 2,000 a frame: from level 3 past 4-8 in one frame.
    SetStep(40000.0f);
    // CountExp returns the highest level reached in the call, or 0 when none was gained. All 2,000
    // points go in at once, so levels 4 to 8 give the single result 8.
    CBTResultChara& many = Chara(0, 3, 0, 2000.0f);
    int32_t tick = 0;
    EXPECT_EQ(many.CountExp(&tick), 8);
    EXPECT_EQ(many.m_dwShownExp, 2000u);
    EXPECT_FLOAT_EQ(many.m_fGlow, 1.0f);
    EXPECT_FLOAT_EQ(many.m_fLabelOffset, 10.0f);
    EXPECT_EQ(many.CountExp(&tick), 0) << "nothing left";

    // Of the 100 points 10 fit below the cap, so the shown value stops at 36190. The rest must not
    // push a later call past it.
    CBTResultChara& top = Chara(1, 49, kTop - 10, 100.0f);
    EXPECT_EQ(top.CountExp(&tick), 50);
    EXPECT_EQ(top.m_dwShownExp, kTop);
    EXPECT_EQ(top.CountExp(&tick), 0);
    EXPECT_EQ(top.m_dwShownExp, kTop) << "never past the level-50 experience";
    EXPECT_EQ(CBTResultChara::GaugeFill(50, kTop), 130);

    // A record above the top level counts as level 50 and never falls.
    CBTResultChara& high = Chara(2, 60, kTop, 5.0f);
    EXPECT_EQ(high.CountExp(&tick), 0);
    EXPECT_EQ(high.m_byLevel, 60);
    EXPECT_EQ(CBTResultChara::GaugeFill(60, kTop), 130);
}

TEST_F(ResultWindows, OneTickSoundAFrameAndAnEmptyWindowNeverCounts)
{
    CBTResultChara& a = Chara(0, 3, 0, 100.0f);
    CBTResultChara& b = Chara(1, 3, 0, 100.0f);
    int32_t tick = 0;
    // The tick counter is shared by the windows of one frame: the first call raises it from 0 to
    // 1, the second finds it set and leaves it.
    a.CountExp(&tick);
    EXPECT_EQ(tick, 1) << "the first counting window sounds the tick";
    b.CountExp(&tick);
    EXPECT_EQ(tick, 1);
    EXPECT_LT(b.m_fLeft, 100.0f) << "the second still counts";

    CBTResultChara& empty = m_battle->m_aResultChara[2];
    // Actor -1 makes the window empty. Its 50 points are written by hand to show that CountExp
    // leaves them alone.
    empty.SetWindow(0, -1, 4, -1, 16, 92, 0);
    empty.m_fLeft = 50.0f;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.CountExp(&tick), 0);
    EXPECT_FLOAT_EQ(empty.m_fLeft, 50.0f);
    empty.FinishSlide();
    const std::vector<Box> bare = Boxes([&] { empty.Draw(); });
    EXPECT_FALSE(HasBox(bare, 16 + 4, 92 + 8, 64, 64)) << "no face";
    EXPECT_FALSE(bare.empty()) << "frame and bar";

    a.FinishSlide();
    const std::vector<Box> full = Boxes([&] { a.Draw(); });
    EXPECT_TRUE(HasBox(full, 16 + 4, 12 + 8, 64, 64)) << "the face";
    EXPECT_GT(full.size(), bare.size());
}

TEST_F(ResultWindows, TheNextLevelGaugeFill)
{
    struct Case {
        uint8_t level;
        uint32_t exp;
        int32_t fill;
    };
    // The fill is the way from this level's experience to the next one's, scaled to 130: (475 -
    // 310) / (640 - 310) * 130 = 65. Where there is no such way, at the top or between equal
    // thresholds, the gauge is full.
    const Case cases[] = {
        {4, 310, 0},  // just reached level 4 (310); level 5 at 640
        {4, 475, 65}, // half way
        {49, kTop, 130}, {50, kTop, 130}, {60, 0, 130},
        {1, 0, 130}, // levels 1 and 2 need the same experience: full, no division by 0
        {0, 0, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(CBTResultChara::GaugeFill(c.level, c.exp), c.fill);
    }
}

TEST_F(ResultWindows, TheLevelUpLabelFadesByTheGlowRule)
{
    struct Case {
        float glow;
        float after;
    };
    // The loss per draw depends on the glow: 0.004 at 1.0 and 0.96, 0.002 at 0.93, 0.07 at 0.5.
    // From 0.05 it ends at exactly 0.
    const Case cases[] = {
        {1.0f, 0.996f}, {0.96f, 0.956f}, {0.93f, 0.928f}, {0.5f, 0.43f}, {0.05f, 0.0f}};
    CBTResultChara& w = Chara(0, 3, 0, 0.0f);
    w.FinishSlide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glow);
        w.m_fGlow = c.glow;
        w.m_fLabelOffset = 10.0f;
        // Draw itself advances the glow, the label offset and the arrow, so each case writes its
        // values anew and draws once.
        DrawsOf([&] { w.Draw(); });
        EXPECT_NEAR(w.m_fGlow, c.after, 1e-5f);
        EXPECT_FLOAT_EQ(w.m_fLabelOffset, 9.75f);
    }
    // The arrow blinks from 0 to 30 and starts again.
    w.m_nArrow = 30;
    DrawsOf([&] { w.Draw(); });
    EXPECT_EQ(w.m_nArrow, 0);
}

TEST_F(ResultWindows, ItemWindowLinesAndSlides)
{
    // A drop slot holds an item number and a count. Three copies of one item share a line, and the
    // window has one line more than it has items.
    m_battle->m_aawDrop[0][0] = 1;
    m_battle->m_aawDrop[0][1] = 3;
    CBTResultItem& item = m_battle->m_ResultItem;
    item.Open(0, 0, CBTResultItem::kModeItems);
    ASSERT_NE(item.m_, nullptr);
    EXPECT_EQ(item.m_->m_nVisibleLines, 2);
    Fading(item, 127.5f, false);
    item.Update();
    EXPECT_EQ(item.m_->m_nY, 82);
    Fading(item, 127.5f, true);
    item.Update();
    EXPECT_EQ(item.m_->m_nY, 82) << "fading out";
    item.m_->m_wFlags = kWorkShown | kWorkOpen;
    item.Update();
    EXPECT_EQ(item.m_->m_nY, 100) << "at rest";
    Fading(item, 127.5f, false);
    item.SlideX(332, 292);
    EXPECT_EQ(item.m_->m_nX, 312);

    // Three drops, one of them unknown to the item table: 4 lines, the
    // unknown one drawn with an empty name.
    m_battle->m_aawDrop[2][0] = 9999;
    m_battle->m_aawDrop[2][1] = 1;
    m_battle->m_aawDrop[5][0] = 2;
    m_battle->m_aawDrop[5][1] = 1;
    m_battle->m_aawDrop[6][0] = 0xFFFF; // no item
    m_battle->m_aawDrop[6][1] = 1;
    // Slots 0, 2 and 5 count and slot 6 does not, so gaps between used slots are allowed.
    item.Open(0, 0, CBTResultItem::kModeItems);
    EXPECT_EQ(item.m_->m_nVisibleLines, 4);
    EXPECT_STREQ(m_g->m_ItemProc.GetItemName(9999), "");
    item.m_->m_wFlags = kWorkShown | kWorkOpen;
    EXPECT_FALSE(DrawsOf([&] { item.Draw(); }).empty());

    // The three drops are still recorded, yet this mode has 2 lines: its size does not follow the
    // drop table.
    item.Open(250, 0, CBTResultItem::kModeLearned);
    EXPECT_EQ(item.m_nMode, CBTResultItem::kModeLearned);
    EXPECT_EQ(item.m_->m_nVisibleLines, 2);
    item.m_->m_wFlags = kWorkShown | kWorkOpen;
    EXPECT_FALSE(DrawsOf([&] { item.Draw(); }).empty());
}

TEST_F(ResultWindows, VyriteShardsAndGauges)
{
    struct Case {
        uint16_t gain;
        int32_t large, small, height;
    };
    // Ten points make a large shard and the rest become small ones: 25 gives 2 and 5. At 20 large
    // shards the number stops and no small ones are added, as 999 shows.
    const Case cases[] = {
        {0, 0, 0, 0}, {25, 2, 5, 50}, {999, 20, 0, 82}, {200, 20, 0, 56}, {15, 1, 5, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        EXPECT_EQ(CBTResultVyrite::LargeShards(c.gain), c.large);
        EXPECT_EQ(CBTResultVyrite::SmallShards(c.gain), c.small);
        EXPECT_EQ(CBTResultVyrite::GaugeHeight(static_cast<uint16_t>(2 * c.gain)), c.height);
    }
}

TEST_F(ResultWindows, VyriteDropSweepsEverySlotOnceAFrame)
{
    CrtSrand(7);
    uint16_t gains[7] = {0, 25, 999, 200, 0, 3, 0};
    CBTResultVyrite& v = m_battle->m_ResultVyrite;
    v.Open(gains);
    ASSERT_NE(v.m_, nullptr);
    EXPECT_EQ(v.m_->m_nX, 480);
    v.m_->m_wFlags = kWorkShown | kWorkOpen;
    v.m_->m_nX = CBTResultVyrite::kOpenX;
    int frames = 0;
    // The limit of 1000 frames turns a stalled sweep into a failed check instead of an endless
    // loop.
    while (v.m_byRow < CBTResultVyrite::kRows && frames < 1000) {
        v.StepDrop(33.0f);
        ++frames;
    }
    // 100 ms pass in the fourth frame; then one slot a frame.
    EXPECT_EQ(frames, 3 + 140);
    EXPECT_EQ(v.m_awCounter[0], 0);
    EXPECT_EQ(v.m_awCounter[1], 50);
    EXPECT_EQ(v.m_awCounter[2], 1998);
    for (int row = 0; row < CBTResultVyrite::kRows; ++row) {
        EXPECT_EQ(v.m_aaShard[0][row].m_wFlags & CAnimeSprite::kShown, 0) << "gain 0";
        // A gain of 25 is 2 large and 5 small shards, so rows 0 to 6 are filled and the other 13
        // stay hidden.
        EXPECT_EQ((v.m_aaShard[1][row].m_wFlags & CAnimeSprite::kShown) != 0, row < 7);
    }
    // These frames let the last shards come down, so that the bounds below are checked on shards
    // that have had time to land.
    for (int i = 0; i < 200; ++i) {
        v.StepDrop(33.0f);
    }
    const float floor = static_cast<float>(v.m_->m_nY + 119);
    for (int kind = 0; kind < CBTResultVyrite::kKinds; ++kind) {
        const float centre = static_cast<float>(v.m_->m_nX + 52 + 57 * kind);
        for (int row = 0; row < CBTResultVyrite::kRows; ++row) {
            if ((v.m_aaShard[kind][row].m_wFlags & CAnimeSprite::kShown) == 0) {
                continue;
            }
            EXPECT_LE(v.m_afY[kind][row], floor);
            EXPECT_LE(v.m_afX[kind][row], centre + 15.0f);
            EXPECT_GE(v.m_afX[kind][row], centre - 15.0f);
        }
    }

    // A paused clock moves no shard and spawns nothing.
    float ys[7][20];
    std::copy(&v.m_afY[0][0], &v.m_afY[0][0] + 140, &ys[0][0]);
    for (float step : {0.0f, -5.0f}) {
        v.StepDrop(step);
        EXPECT_TRUE(std::equal(&ys[0][0], &ys[0][0] + 140, &v.m_afY[0][0]));
    }
    EXPECT_FALSE(DrawsOf([&] { v.Draw(); }).empty());
    // Close on an open window starts the fade out and keeps the work record; on a closed one it
    // frees the record and hides the shards. The shard array is part of the window object, so it
    // can be read after m_ is null.
    v.Close();
    EXPECT_NE(v.GetWorkFlags() & kWorkClosing, 0);
    v.m_->m_wFlags = kWorkClosed;
    v.Close();
    EXPECT_EQ(v.m_, nullptr) << "a closed window is destroyed at once";
    EXPECT_EQ(v.m_aaShard[1][0].m_wFlags & CAnimeSprite::kShown, 0);
}

} // namespace
