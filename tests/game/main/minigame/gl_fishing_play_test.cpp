// End to end on the OpenGL device with the play command's sample data: the
// leader walks to the fishing spot, examines it and fishes through the pad:
// one fish gets away, two are landed into the inventory and the records, and
// the field walks on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/effdata.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/minigame/cfishinggame.h"
#include "game/main/minigame/minigame_table.h"
#include "support/fake_input_source.h"
#include "support/frame_presser.h"
#include "support/sample_fishing.h"
#include "support/sample_minigames.h"
#include "support/sample_notebook.h"
#include "support/sample_scene.h"
#include "system/cyr6calc.h"

namespace {

constexpr uint16_t kSpotTarget = 128; // look point 0
constexpr float kGroundAfterFishing = -1000.0f;

// Fishes through the pad from inside the runner's frames: decide on the
// prompts, the rod and the bait, nothing while the line is out but on the
// second cast, whose bite it puts off with decide presses until the line has
// been out kLongWaitMs; decide at the bite and on the catch; then cancel in
// the bait and rod choices to leave. One press a frame at most, released in
// the next frame.
class PadAngler : public FramePresser {
public:
    PadAngler(FakeInputSource& input, int decide, int cancel)
        : FramePresser(input), m_decide(decide), m_cancel(cancel)
    {
    }

    void Frame()
    {
        CGlobal& g = *g_pGlobal;
        const uint32_t now = g.m_Clock.m_dwTime;
        if (!NextFrame(now)) {
            return;
        }
        auto* game = static_cast<CFishingGame*>(RunningMiniGame());
        if (game == nullptr) {
            return;
        }
        if (m_firstGameFrame < 0) {
            m_firstGameFrame = m_frames;
        }
        if (game->m_nState != m_state) {
            m_landed = m_landed && game->m_nState != 73;
            m_shownAt = game->m_nState == 51 ? -1 : m_shownAt;
            m_state = game->m_nState;
            m_states += std::to_string(m_state) + " ";
            m_idle = 0;
        }
        ++m_idle;
        switch (game->m_nState) {
        case 51: { // the bite, shown by its mark over the angler: the first one
                   // let go by, later ones struck as a person strikes, a
                   // reaction's time after the bite
            m_biteMarked = m_biteMarked || BiteMarked(g);
            if (m_atBite.empty()) {
                m_atBite = gl_capture::Capture(g.m_Window);
            }
            if (m_casts == 2 && m_atLongBite.empty()) {
                m_atLongBite = gl_capture::Capture(g.m_Window);
                m_longWait = now - m_castAt;
            }
            const auto sinceBite = static_cast<int32_t>(now - game->m_nTimer);
            const int32_t window =
                CFishingGame::kStrikeMs + game->IsHooked(game->m_nFish, game->m_nRod - 50);
            if (m_shownAt < 0 && MarkShown(g)) {
                m_shownAt = sinceBite;
                m_leftAfterShown = std::min(m_leftAfterShown, window - m_shownAt);
            }
            if (m_letGo ? sinceBite >= kReactionMs && sinceBite <= kReactionMs + 50
                        : sinceBite > window + kLateMs) {
                m_struck = m_letGo;
                Press(m_decide);
            }
            break;
        }
        case 43: // the line just cast: what shows where it landed
            if (m_idle == 1) {
                ++m_casts;
                m_castAt = now;
            }
            if (m_lineOut.empty() && m_idle > kCastFrames) {
                m_lineOut = gl_capture::Capture(g.m_Window);
            }
            break;
        case 45: { // waiting for the bite: the second cast's is put off, each
                   // press in its last half second well before it comes
            const auto left = static_cast<int32_t>(game->m_nTimer - now);
            if (m_casts == 2 && now - m_castAt < kLongWaitMs && left > 150 && left <= 500) {
                Press(m_decide);
            }
            break;
        }
        case 71: // the fish landed at the float point, the splash over
            if (m_idle == kLandedFrames) {
                m_linesIn.push_back(gl_capture::Capture(g.m_Window));
            }
            break;
        case 61: // the banner sliding in beside the angler posed at the spot
            if (game->m_nBannerPhase == 1 && now - game->m_dwBannerStart < 300) {
                m_banners.push_back(gl_capture::Capture(g.m_Window));
                m_pose = g.m_SaveData.m_ChrWork[0].m_adwSpriteTex[0];
                m_angler = g.m_SaveData.m_ChrWork[0].Position();
            }
            break;
        case 199: // "It got away." or the catch, whose picture has come in
            if (m_idle == 1 && game->m_nFish < 0) {
                m_linesIn.push_back(gl_capture::Capture(g.m_Window));
            }
            m_letGo = m_letGo || game->m_nFish < 0;
            if (m_idle > kPictureFrames) {
                Landed(*game, g);
                Press(m_decide);
                m_idle = 0;
            }
            break;
        case 10:
        case 30:
            if (m_idle == kChooserFrames) {
                Chooser(game->m_nState == 10 ? m_rods : m_baits, game->m_chooser, g);
            }
            Settled(m_catches.size() >= kCatches ? m_cancel : m_decide);
            break;
        case 2:
        case 21:
        case 201:
        case 254:
            Settled(m_decide);
            break;
        default:
            break;
        }
    }

    // The rod or bait list as it first came up: the list's and the help
    // window's tops and outer heights, and the frame.
    struct ChooserShown {
        int32_t listY = 0;
        int32_t listHeight = 0;
        int32_t listX = 0;
        int32_t listWidth = 0;
        int32_t helpY = 0;
        std::vector<uint16_t> frame;
    };
    // The frames after a list opens by which its fade-in is over.
    static constexpr int kChooserFrames = 8;
    ChooserShown m_rods;
    ChooserShown m_baits;

    // The fish landed one after the other, with the picture shown of each.
    struct Catch {
        int fish = -1;
        int size = -1;
        std::string picture; // the texture name of the caught fish's picture, empty for none
        std::vector<uint16_t> frame;
    };
    static constexpr size_t kCatches = 2;
    // The time past the strike window of a bite let go by, and the frames
    // after the catch by which its picture's half-second entrance is over.
    static constexpr int32_t kLateMs = 100;
    static constexpr int kPictureFrames = 60;
    // The frames after the cast by which its effect has spread on the water.
    static constexpr int kCastFrames = 6;
    // A person's strike: 350-400 ms after the bite, once the mark is seen.
    static constexpr int32_t kReactionMs = 350;
    // How long the second line waits for its bite at least, ms: longer than
    // any wait that nobody puts off.
    static constexpr uint32_t kLongWaitMs = 10000;
    // The frames after the landing splash starts by which it has faded out.
    static constexpr int kLandedFrames = 20;

    int m_firstGameFrame = -1;
    bool m_struck = false;
    bool m_biteMarked = false;
    bool m_letGo = false; // the first bite got away
    // The least time any bite's strike window had left once its mark was
    // fully shown, ms.
    int32_t m_leftAfterShown = 1 << 30;
    std::vector<Catch> m_catches;
    uint32_t m_pose = 0;
    CVector m_angler;
    std::vector<std::vector<uint16_t>> m_banners;
    std::vector<uint16_t> m_lineOut;    // a frame with the first line out
    std::vector<uint16_t> m_atBite;     // and one at its bite
    std::vector<uint16_t> m_atLongBite; // the second line's bite, put off
    uint32_t m_longWait = 0;            // from its cast, ms
    // After each line came in: the fish that got away and each one landed.
    std::vector<std::vector<uint16_t>> m_linesIn;
    std::string m_states;

private:
    static void Chooser(ChooserShown& shown, const CFishingItemMenu& chooser, CGlobal& g)
    {
        if (!shown.frame.empty() || chooser.m_list.m_ == nullptr || chooser.m_help.m_ == nullptr) {
            return;
        }
        shown.listX = chooser.m_list.m_->m_nX;
        shown.listY = chooser.m_list.m_->m_nY;
        shown.listWidth = chooser.m_list.m_->m_nOuterWidth;
        shown.listHeight = chooser.m_list.m_->m_nOuterHeight;
        shown.helpY = chooser.m_help.m_->m_nY;
        shown.frame = gl_capture::Capture(g.m_Window);
    }
    // The bite mark (frames 2-7 of the emotion sheet) runs over the leader
    // and the sheet is loaded, so it is drawn.
    static bool BiteMarked(const CGlobal& g)
    {
        for (const stEmotionIcon& icon : g.m_Emotion.m_aIcon) {
            if (icon.m_btPhase != stEmotionIcon::kFree && icon.m_wOwner == 0 &&
                icon.m_btFirst == 2 && icon.m_btLast == 7) {
                return g.m_Emotion.m_nTex >= 0;
            }
        }
        return false;
    }
    // The bite mark has faded in whole: a person sees it plainly.
    static bool MarkShown(const CGlobal& g)
    {
        for (const stEmotionIcon& icon : g.m_Emotion.m_aIcon) {
            if (icon.m_btPhase == stEmotionIcon::kLooping && icon.m_wOwner == 0 &&
                icon.m_btFirst == 2 && icon.m_btLast == 7) {
                return true;
            }
        }
        return false;
    }
    // The catch, once, with its picture standing beside the report.
    void Landed(const CFishingGame& game, CGlobal& g)
    {
        if (m_landed || game.m_nFish < 0) {
            return;
        }
        m_landed = true;
        Catch c{game.m_nFish, game.m_nSize, {}, gl_capture::Capture(g.m_Window)};
        const CPortrait* picture = g.m_Portrait.Find(0);
        if (picture != nullptr && picture->m_nTex >= 0 &&
            g.m_TexMgr.GetName(picture->m_nTex) != nullptr) {
            c.picture = g.m_TexMgr.GetName(picture->m_nTex);
        }
        m_catches.push_back(std::move(c));
    }
    // A press once the state's windows have had time to open.
    void Settled(int key)
    {
        if (m_idle > 8) {
            Press(key);
            m_idle = 0;
        }
    }
    const int m_decide;
    const int m_cancel;
    int m_state = -1;
    int m_idle = 0;
    int32_t m_shownAt = -1; // ms after the bite its mark was fully shown, -1 not yet
    int m_casts = 0;
    uint32_t m_castAt = 0; // clock time of the last cast
    bool m_landed = false;
};

// The item tables loaded as the run's start-up loads them, before the new
// game's scene stocks the tackle.
class GlFishingPlay : public GlPlayDataTest {
protected:
    void SetUp() override
    {
        GlPlayDataTest::SetUp();
        m_log += Capture([&] { m_g->m_ItemProc.Init(m_g->m_Window); }).log;
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_ItemProc.Release();
        }
        GlPlayDataTest::TearDown();
    }
    ChrWork& Leader() { return m_g->m_SaveData.m_ChrWork[0]; }
    int Count(int item) { return m_g->m_ItemProc.GetItemNum(item, 0); }
    // The window pixel of a field point.
    std::pair<int, int> Pixel(const CVector& p)
    {
        const float rect[4] = {0.0f, 0.0f, static_cast<float>(gl_capture::kWidth),
                               static_cast<float>(gl_capture::kHeight)};
        CVector out;
        CYr6Calc::WorldToScreen(out, p, rect, &m_g->m_Camera.m_mProjection, &m_g->m_Camera.m_mView,
                                nullptr, 0);
        return {static_cast<int>(out.x), static_cast<int>(out.y)};
    }
};

int CountNear(const std::vector<uint16_t>& frame, uint32_t rgb, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            n += NearColour(frame[static_cast<size_t>(y) * gl_capture::kSide + x], rgb) ? 1 : 0;
        }
    }
    return n;
}

TEST_F(GlFishingPlay, TheLeaderSeesEachBiteMarkedLandsTwoFishWithTheirPicturesAndWalksOn)
{
    constexpr int kDownSlot = 7;
    m_g->m_Input.m_keyCodes[kDownSlot] = 'X';
    const int down = Key(kPadDown);
    const int right = Key(kPadRight);
    const int left = Key(kPadLeft);
    const int decide = Key(field_pad::kDecide);
    const int cancel = CancelKey();
    EnterField();
    ASSERT_EQ(Count(sample_fishing::kRod), sample_fishing::kRods) << "the scene's init stocks it";
    ASSERT_EQ(Count(sample_fishing::kBait), sample_fishing::kBaits);
    ASSERT_EQ(m_g->m_Script.GetLookPointCount(), 2) << "the spot and the terminal";

    // Right beside the wall, then down to the spot.
    ASSERT_TRUE(WalkUntil(right, [&] { return Leader().m_afPos[0] >= sample_fishing::kLookX; }))
        << Leader().m_afPos[0];
    ASSERT_TRUE(WalkUntil(down, [&] { return m_g->m_wTalkTarget == kSpotTarget; }))
        << Leader().m_afPos[0] << ", " << Leader().m_afPos[1] << m_log;

    PadAngler angler(m_input, decide, cancel);
    constexpr int kFrameLimit = 3000;
    m_clock.onSleep = [&] {
        if (m_g->m_bScreenOpen == 0) {
            return;
        }
        angler.Frame();
        if (angler.m_frames > kFrameLimit) {
            m_g->m_Window.m_quit = 1; // a stuck game ends the test, not the run
        }
    };
    const int caughtBefore =
        m_g->m_SaveData.m_Fish[0].GetTotal() + m_g->m_SaveData.m_Fish[1].GetTotal();
    Tap(decide);
    m_clock.onSleep = nullptr;
    m_input.ReleaseAll();

    ASSERT_LE(angler.m_frames, kFrameLimit) << angler.m_states;
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
    EXPECT_NE(m_log.find("MINIGAME 031"), std::string::npos) << "result 1: " << m_log;
    EXPECT_LE(angler.m_firstGameFrame, 2) << "no fade before the game starts";
    ASSERT_TRUE(angler.m_letGo) << angler.m_states;
    ASSERT_TRUE(angler.m_struck) << angler.m_states;
    EXPECT_TRUE(angler.m_biteMarked) << "a mark over the angler shows the bite";
    // Each bite leaves a person half a second once its mark is plainly shown.
    EXPECT_GE(angler.m_leftAfterShown, 500);
    ASSERT_EQ(angler.m_catches.size(), PadAngler::kCatches) << angler.m_states;
    // Each catch after the fish that got away shows its fish's picture.
    for (const PadAngler::Catch& c : angler.m_catches) {
        ASSERT_TRUE(c.fish == 0 || c.fish == 1) << angler.m_states;
        EXPECT_GE(c.size, sample_fishing::kSmallest);
        EXPECT_LE(c.size, sample_fishing::kBiggest);
        EXPECT_EQ(c.picture, "fish0" + std::to_string(c.fish)) << &c - angler.m_catches.data();
        // The picture at its whole size, 128 units square about (230, 150):
        // the notebook picture's fish, in its own colour, fills much of it.
        EXPECT_GT(CountNear(c.frame, sample_notebook::kFishRgb[c.fish], 2 * 166, 2 * 86, 2 * 294,
                            2 * 214),
                  8000)
            << "the fish's picture, catch " << &c - angler.m_catches.data();
    }
    EXPECT_TRUE(gl_capture::WritePng(angler.m_catches.back().frame,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/fishing_catch.png"));

    // A capture of the banner sliding in over the field, left of the angler
    // posed at the spot: its blue and the figure's warm yellow.
    ASSERT_FALSE(angler.m_banners.empty()) << angler.m_states;
    EXPECT_GE(angler.m_pose, 0x850160u);
    EXPECT_LE(angler.m_pose, 0x850163u);
    EXPECT_NEAR(angler.m_angler.x, sample_fishing::kAnglerX, 1e-3f);
    EXPECT_NEAR(angler.m_angler.y, sample_fishing::kAnglerY, 1e-3f);
    const auto at = Pixel(angler.m_angler + CVector(0.0f, 0.0f, 0.4f));
    const auto figure = [&](const std::vector<uint16_t>& frame) {
        int n = 0;
        for (int y = at.second - 24; y < at.second + 24; ++y) {
            for (int x = at.first - 24; x < at.first + 24; ++x) {
                const uint16_t p = frame[static_cast<size_t>(y) * gl_capture::kSide + x];
                n += (p >> 11) > 16 && ((p >> 5) & 0x3F) > 24 && (p & 0x1F) < 12 ? 1 : 0;
            }
        }
        return n;
    };
    const std::vector<uint16_t>* both = nullptr;
    for (const std::vector<uint16_t>& frame : angler.m_banners) {
        if (both == nullptr && figure(frame) > 20 &&
            CountNear(frame, sample_minigames::kPictureRgb, 0, 48, at.first - 24, 432) > 3000) {
            both = &frame;
        }
    }
    ASSERT_NE(both, nullptr) << angler.m_banners.size() << " captures; the angler at " << at.first
                             << "," << at.second << ": " << figure(angler.m_banners.back());
    EXPECT_TRUE(gl_capture::WritePng(*both, std::string(VARNEL_TEST_LOG_DIR) + "/fishing.png"));

    // The rod and the bait lists, in their own size from the first time
    // they open, end above the help window: its top frame shows whole, as
    // bright under the list as beside it.
    for (const PadAngler::ChooserShown* shown : {&angler.m_rods, &angler.m_baits}) {
        const char* which = shown == &angler.m_rods ? "the rod list" : "the bait list";
        ASSERT_FALSE(shown->frame.empty()) << which << ": " << angler.m_states;
        EXPECT_LE(shown->listY + shown->listHeight, shown->helpY) << which;
        const auto frameLit = [&](int32_t x0, int32_t x1) {
            return gl_capture::PixelsWhere(2 * x0, 2 * shown->helpY, 2 * x1, 2 * (shown->helpY + 8),
                                           [&](size_t i) {
                                               const uint16_t p = shown->frame[i];
                                               return (p >> 11) > 20 && ((p >> 5) & 0x3F) > 44 &&
                                                      (p & 0x1F) > 24;
                                           })
                .count;
        };
        constexpr int32_t kSpan = 60;
        const int32_t under = shown->listX + shown->listWidth / 2 - kSpan / 2;
        const int lit = frameLit(under, under + kSpan);
        EXPECT_GT(lit, 2 * kSpan) << which;
        EXPECT_GE(lit, frameLit(60, 60 + kSpan) * 9 / 10) << which << " over the help's frame";
    }
    EXPECT_TRUE(gl_capture::WritePng(angler.m_rods.frame,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/fishing_rods.png"));

    // The first line out: the cast's light ripple spreads on the pond's
    // water where the line landed.
    ASSERT_FALSE(angler.m_lineOut.empty()) << angler.m_states;
    ASSERT_FALSE(angler.m_atBite.empty()) << angler.m_states;
    const auto landed = Pixel(CVector(sample_fishing::kLandingX, sample_fishing::kLandingY,
                                      sample_fishing::kLandingHeight));
    // The float's red just about the point, the ripple's light blue (over
    // the water's deep blue) around it.
    const auto around = [&](const std::vector<uint16_t>& frame, int reach, auto shade) {
        int n = 0;
        for (int y = landed.second - reach / 2; y <= landed.second + reach / 2; ++y) {
            for (int x = landed.first - reach; x <= landed.first + reach; ++x) {
                const uint16_t p = frame[static_cast<size_t>(y) * gl_capture::kSide + x];
                n += shade(p >> 11, (p >> 5) & 0x3F, p & 0x1F) ? 1 : 0;
            }
        }
        return n;
    };
    const auto red = [](int r, int g, int b) { return r > 24 && g < 24 && b < 12; };
    const auto light = [](int r, int g, int b) { return r > 10 && g > 40 && b > 26; };
    EXPECT_GT(around(angler.m_lineOut, 12, red), 20)
        << "the float, at " << landed.first << "," << landed.second;
    EXPECT_GT(around(angler.m_lineOut, 40, light), 300) << "the ripple";
    EXPECT_GT(around(angler.m_atBite, 12, red), 20) << "the float still out at the bite";
    // The float stays out however long the bite is put off, and goes once
    // the line comes in, whether the fish got away or was landed.
    ASSERT_FALSE(angler.m_atLongBite.empty()) << angler.m_states;
    EXPECT_GE(angler.m_longWait, PadAngler::kLongWaitMs);
    EXPECT_GT(around(angler.m_atLongBite, 12, red), 20)
        << "the float still out at a bite " << angler.m_longWait << " ms after the cast";
    ASSERT_EQ(angler.m_linesIn.size(), 1 + PadAngler::kCatches) << angler.m_states;
    for (const std::vector<uint16_t>& frame : angler.m_linesIn) {
        EXPECT_LT(around(frame, 12, red), 3)
            << "no float once line " << &frame - angler.m_linesIn.data() << " is in";
    }
    EXPECT_TRUE(gl_capture::WritePng(angler.m_lineOut,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/fishing_cast.png"));

    // The fish in the inventory and the records; a bait used for each bite.
    int items[2] = {};
    uint16_t largest[2] = {};
    for (const PadAngler::Catch& c : angler.m_catches) {
        ++items[c.fish];
        largest[c.fish] = std::max(largest[c.fish], static_cast<uint16_t>(c.size));
    }
    EXPECT_EQ(Count(sample_fishing::kCarp), items[0]);
    EXPECT_EQ(Count(sample_fishing::kTrout), items[1]);
    EXPECT_EQ(Count(sample_fishing::kBait), sample_fishing::kBaits - 3);
    EXPECT_EQ(m_g->m_SaveData.m_Fish[0].GetTotal() + m_g->m_SaveData.m_Fish[1].GetTotal(),
              caughtBefore + 2);
    for (int fish = 0; fish < 2; ++fish) {
        const CPlayStats& record = m_g->m_SaveData.m_Fish[fish];
        EXPECT_EQ(record.m_awCount[sample_fishing::kSpot], items[fish]) << fish;
        EXPECT_EQ(record.m_wLargest, largest[fish]) << fish;
    }

    // The cast and landing effects have all run out.
    for (const CBattleEffect& work : m_g->m_EffectMngr.m_aWork) {
        EXPECT_TRUE(work.m_wFlags == 0 || work.m_pDef == nullptr ||
                    std::string(work.m_pDef->m_szPath).find("mgm03") == std::string::npos)
            << work.m_pDef->m_szPath;
    }

    // Every scene character's ground was reset; the field walks again.
    for (int i = 0; i < m_g->m_SaveData.m_ChrWorkNum; ++i) {
        EXPECT_EQ(m_g->m_SaveData.m_ChrWork[i].m_afDraw3[0], kGroundAfterFishing) << i;
    }
    Frames(20);
    const float x0 = Leader().m_afPos[0];
    ASSERT_TRUE(WalkUntil(
        left, [&] { return Leader().m_afPos[0] < x0 - 0.5f; }, 60))
        << "the leader walks after the game: " << x0 << " -> " << Leader().m_afPos[0];
    EXPECT_EQ(m_g->m_nScene, 2);
}

} // namespace
