/*
 * Tests the icons that appear over characters, battle actors and points in the world. Time is set
 * by hand and a frame is drawn; the recorded polygons are then turned back into a sheet frame and
 * an alpha. Drawing also moves an icon through appearing, playing, vanishing and free, so the
 * order and times of the draws are part of each test. Owners are looked up in character works,
 * battle actors or look points, which the tests supply through raw pointers into their own memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "menu_fixture.h"
#include "support/texture_writer.h"
#include "system/le_bytes.h"

namespace {

constexpr uint16_t kWorld = CEmotionMgr::kNoOwner;

// One drawn quad: the sheet frame its texture coordinates show and its alpha.
struct Quad {
    int frame;
    int alpha;
    bool operator==(const Quad&) const = default;
};

class Emotions : public MenuDrawTest {
protected:
    // The sheet file has to exist before Init, which loads it. The clock starts at 1000, so an
    // icon added right after has an age of the draw time minus 1000.
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        m_temp.WriteFile("data/etc/c_emotio.itp",
                         WriteItp(1000, MakeTexturePicture(256, 256, 2, false)));
        Mgr().Init();
        ASSERT_GE(Mgr().m_nTex, 0);
        m_g->m_Clock.m_dwTime = 1000;
    }

    CEmotionMgr& Mgr() { return m_g->m_Emotion; }

    // Draws at play time `now`; the quads recorded.
    std::vector<Quad> DrawAt(uint32_t now)
    {
        // The call is not a mere query: Draw advances the phases and can free records, so times
        // should not run backwards within a test.
        m_g->m_Clock.m_dwTime = now;
        Open();
        Mgr().Draw();
        std::vector<Quad> quads;
        for (const stCueCommand& draw : Draws()) {
            const std::vector<CVertex> v = Polygon(draw);
            // Undoes the half-texel inset and the 32 pixel cells, eight to a row. For u = 64.5 /
            // 256 and v = 224.5 / 256 this gives column 2 and row 7, so frame 58.
            const int column = static_cast<int>(std::lround((v[0].m_uv.x * 256.0f - 0.5f) / 32.0f));
            const int row = static_cast<int>(std::lround((v[0].m_uv.y * 256.0f - 0.5f) / 32.0f));
            quads.push_back({row * 8 + column, static_cast<int>(std::lround(v[0].m_color.w * 255.0f))});
        }
        Close();
        return quads;
    }

    // `count` character works at (i, 2i, 0), opaque.
    void PlaceCharacters(int count)
    {
        m_chr.assign(static_cast<size_t>(count), ChrWork{});
        for (int i = 0; i < count; ++i) {
            m_chr[i].m_afPos[0] = static_cast<float>(i);
            m_chr[i].m_afPos[1] = 2.0f * i;
            m_chr[i].m_dwColor = 0xFFFFFFFF;
            m_chr[i].m_fVisibility = 1.0f;
        }
        // The save data gets a bare pointer into m_chr, so the vector must not grow or be
        // reassigned without setting it again.
        m_g->m_SaveData.m_ChrWork = m_chr.data();
        m_g->m_SaveData.m_ChrWorkNum = count;
    }

    // The works and look points belong to the test, and the look points are a local array already
    // gone by now. Both pointers are cleared before the shared teardown can meet them; m_g may be
    // null if the setup failed.
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_SaveData.m_ChrWork = nullptr;
            m_g->m_Script.m_pLookPoints = nullptr;
        }
        MenuDrawTest::TearDown();
    }

    std::vector<ChrWork> m_chr;
};

// Alpha rises by one a millisecond, reaching 255 at 1255, and the frame time counts from there:
// frame 13 at 1355, end of the single pass at 1455. Vanishing takes 255 ms more, so 1555 shows
// 155. At 1710 a last quad with alpha 0 is still drawn as the record becomes free.
TEST_F(Emotions, AnIconFadesInPlaysItsFramesFadesOutAndFreesItsRecord)
{
    Mgr().Add(kWorld, 0.0f, 2.0f, 12, 13, 100, 1, 1.0f);
    const stEmotionIcon& icon = Mgr().m_aIcon[0];
    EXPECT_EQ(DrawAt(1128), (std::vector<Quad>{{12, 128}})) << "fading in";
    EXPECT_EQ(DrawAt(1255), (std::vector<Quad>{{12, 255}})) << "in after 255 ms";
    EXPECT_EQ(DrawAt(1354), (std::vector<Quad>{{12, 255}}));
    EXPECT_EQ(DrawAt(1355), (std::vector<Quad>{{13, 255}})) << "frame 13 after 100 ms";
    EXPECT_EQ(DrawAt(1454), (std::vector<Quad>{{13, 255}}));
    EXPECT_EQ(DrawAt(1455), (std::vector<Quad>{{13, 255}})) << "the pass ends: vanishing";
    EXPECT_EQ(icon.m_btPhase, stEmotionIcon::kVanishing);
    EXPECT_EQ(DrawAt(1555), (std::vector<Quad>{{13, 155}}));
    EXPECT_EQ(DrawAt(1710), (std::vector<Quad>{{13, 0}}));
    EXPECT_EQ(icon.m_btPhase, stEmotionIcon::kFree);
    EXPECT_TRUE(DrawAt(1800).empty());
}

TEST_F(Emotions, EndlessIconsLoopUntilStopWhichVanishesFromFullAlpha)
{
    // A pass count of 0 repeats without end. The loop draws every 33 ms for about three seconds,
    // many times the 100 ms of one pass.
    Mgr().Add(kWorld, 0.0f, 0.0f, 3, 4, 50, 0, 1.0f);
    Mgr().Add(kWorld, 0.0f, 0.0f, 5, 5, 50, 0, 1.0f);
    for (uint32_t t = 1000; t < 4000; t += 33) {
        ASSERT_EQ(DrawAt(t).size(), 2u) << t;
    }
    // The phase is set explicitly so that the record counts as free, and the next Add takes it.
    // This gives an icon that is still appearing when Stop comes.
    Mgr().m_aIcon[1] = stEmotionIcon{};
    Mgr().m_aIcon[1].m_btPhase = stEmotionIcon::kFree;
    m_g->m_Clock.m_dwTime = 4000;
    Mgr().Add(kWorld, 0.0f, 0.0f, 5, 5, 50, 0, 1.0f);
    const std::vector<Quad> before = DrawAt(4100);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[1], (Quad{5, 100})) << "the re-added icon is still appearing";

    Mgr().Stop(kWorld);
    // Stop starts the vanishing at full alpha, even for the icon that had reached just 100. From
    // 4100 on, 254 ms leave 1 and 255 ms leave 0.
    EXPECT_EQ(DrawAt(4100), (std::vector<Quad>{{4, 255}, {5, 255}}));
    EXPECT_EQ(DrawAt(4354), (std::vector<Quad>{{4, 1}, {5, 1}}));
    EXPECT_EQ(DrawAt(4355), (std::vector<Quad>{{4, 0}, {5, 0}})) << "255 ms later: free";
    EXPECT_TRUE(DrawAt(4356).empty());
    EXPECT_EQ(Mgr().m_aIcon[0].m_btPhase, stEmotionIcon::kFree);
    EXPECT_EQ(Mgr().m_aIcon[1].m_btPhase, stEmotionIcon::kFree);
}

TEST_F(Emotions, FramesMapToSheetCellsAndA161stIconIsIgnored)
{
    int column = 0;
    int row = 0;
    CEmotionMgr::CellOf(58, &column, &row);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 7);
    Mgr().Add(kWorld, 0.0f, 0.0f, 58, 58, 100, 0, 2.0f);
    m_g->m_Clock.m_dwTime = 1300;
    Open();
    Mgr().Draw();
    const std::vector<stCueCommand> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<CVertex> v = Polygon(draws[0]);
    ASSERT_EQ(v.size(), 4u);
    // The corners lie half a texel inside the cell, 64 to 96 across and 224 to 256 down, which
    // keeps neighbouring cells out of the picture.
    EXPECT_FLOAT_EQ(v[0].m_uv.x, 64.5f / 256.0f);
    EXPECT_FLOAT_EQ(v[0].m_uv.y, 224.5f / 256.0f);
    EXPECT_FLOAT_EQ(v[3].m_uv.x, 95.5f / 256.0f);
    EXPECT_FLOAT_EQ(v[3].m_uv.y, 255.5f / 256.0f);
    EXPECT_FLOAT_EQ(v[0].m_pos.x, -0.5f) << "scale 2: one unit wide";
    EXPECT_FLOAT_EQ(v[3].m_pos.y, -0.5f);
    Close();

    // The world icon holds the first record, so the loop fills the others. The icon for owner 8
    // then finds none free and must be dropped without replacing another.
    for (int i = 1; i < CEmotionMgr::kIcons; ++i) {
        Mgr().Add(7, 0.0f, 0.0f, 1, 1, 100, 0, 1.0f);
    }
    Mgr().Add(8, 0.0f, 0.0f, 1, 1, 100, 0, 1.0f);
    for (const stEmotionIcon& icon : Mgr().m_aIcon) {
        EXPECT_NE(icon.m_wOwner, 8);
    }
    Mgr().Clear();
    for (const stEmotionIcon& icon : Mgr().m_aIcon) {
        EXPECT_EQ(icon.m_btPhase, stEmotionIcon::kFree);
    }
}

TEST_F(Emotions, OwnersOutsideTheirRangesDrawNothing)
{
    PlaceCharacters(10);
    m_chr[1].m_dwColor = 0x80FFFFFF;
    m_chr[9].m_fVisibility = 0.5f;
    m_chr[2].m_fVisibility = 0.5f;
    for (uint16_t owner : {0, 1, 2, 9, 10, 127, 200}) {
        Mgr().Add(owner, 0.0f, 2.0f, 1, 1, 100, 0, 1.0f);
    }
    // At 1300 the icons are past their 255 ms fade-in, so differences come from the owners alone.
    // For character 9, 0.5 * 255 = 127.5 is cut to 127.
    const std::vector<Quad> quads = DrawAt(1300);
    EXPECT_EQ(quads, (std::vector<Quad>{{1, 255}, {1, 128}, {1, 255}, {1, 127}}))
        << "characters 0, 1 (colour alpha 0x80), 2 (not a monster: no fade), 9 (a monster, "
           "fade 0.5, truncated); 10 and above have no work, 200 is no character";

    Mgr().Hide(1);
    EXPECT_EQ(DrawAt(1300).size(), 3u);
    Mgr().Show(1);
    Mgr().Hide(kWorld);
    EXPECT_EQ(DrawAt(1300).size(), 4u) << "hiding owner 0xFFFF does nothing";

    // With this mode and a running battle the same owner numbers mean battle actors, so the
    // character colours and fades set above no longer count.
    m_g->m_SaveData.m_Mode = 0x40000;
    m_g->m_BattleState = BattleState::Running;
    EXPECT_TRUE(DrawAt(1300).empty()) << "without a battle object there is no actor to stand over";
    auto battle = std::make_unique<CBattle>();
    m_g->m_pBattle = battle.get();
    Mgr().Add(CBattle::kActors, 0.0f, 2.0f, 1, 1, 100, 0, 1.0f);
    const std::vector<Quad> inBattle = DrawAt(1300);
    EXPECT_EQ(inBattle, (std::vector<Quad>(5, Quad{1, 255})))
        << "in a battle owners 0, 1, 2, 9 and 10 are actors, drawn at the icon's own alpha; "
           "23, 127 and 200 are none";
    // The battle object ends with this test body, so the global pointer is cleared before teardown
    // could follow it.
    m_g->m_pBattle = nullptr;
}

TEST_F(Emotions, TalkIndicatorsFollowTheLeaderAndTheTarget)
{
    PlaceCharacters(3);
    Mgr().SetTalkIndicators(0, 2, 58, 59, 200);
    EXPECT_EQ(Mgr().m_anTalkOwner[1], 2);
    EXPECT_FLOAT_EQ(Mgr().m_aTalk[1].m_fOffsetZ, 2.1f);
    EXPECT_EQ(DrawAt(1100), (std::vector<Quad>{{58, 100}, {58, 100}}));

    Mgr().SetTalkIndicators(0, 2, 58, 59, 200);
    EXPECT_EQ(Mgr().m_aTalk[0].m_dwStart, 1000u) << "the same owners and frames go on";
    m_g->m_Clock.m_dwTime = 1200;
    Mgr().SetTalkIndicators(0, 1, 58, 59, 200);
    EXPECT_EQ(Mgr().m_aTalk[0].m_dwStart, 1000u);
    EXPECT_EQ(Mgr().m_aTalk[1].m_dwStart, 1200u) << "a new target restarts B";

    // A look point: x, up, y in thousandths.
    uint8_t points[2 * 36] = {};
    // The second record starts at byte 36. Its words -4000, 1500 and 8000 become x -4, z 1.5 and y
    // 8, because the stored order has the height in the middle.
    WriteLE32(points + 36, static_cast<uint32_t>(-4000));
    WriteLE32(points + 40, 1500);
    WriteLE32(points + 44, 8000);
    m_g->m_Script.m_pLookPoints = points;
    m_g->m_Script.m_nLookPoints = 2;
    // Owners from 128 on are look points: 129 is point 1, while 130 would be point 2 of a list
    // that holds 0 and 1.
    Mgr().SetTalkIndicators(0, 129, 60, 61, 200);
    EXPECT_FLOAT_EQ(Mgr().m_vTalkPoint.x, -4.0f);
    EXPECT_FLOAT_EQ(Mgr().m_vTalkPoint.y, 8.0f);
    EXPECT_FLOAT_EQ(Mgr().m_vTalkPoint.z, 1.5f);
    EXPECT_FLOAT_EQ(Mgr().m_aTalk[1].m_fOffsetZ, 0.5f);
    EXPECT_EQ(DrawAt(1300).size(), 2u);
    Mgr().SetTalkIndicators(0, 130, 60, 61, 200);
    EXPECT_EQ(DrawAt(1300).size(), 1u) << "look point 2 does not exist";

    // An owner of -1 begins the vanishing but keeps the old owner, so the icon still has a place
    // to be drawn. Once the draw at 1555 has ended the fade, the next call drops the owner.
    Mgr().SetTalkIndicators(-1, -1, 58, 59, 200);
    EXPECT_EQ(Mgr().m_aTalk[0].m_btPhase, stEmotionIcon::kVanishing);
    EXPECT_EQ(Mgr().m_anTalkOwner[0], 0) << "kept while it vanishes";
    EXPECT_EQ(DrawAt(1555).size(), 1u);
    Mgr().SetTalkIndicators(-1, -1, 58, 59, 200);
    EXPECT_EQ(Mgr().m_anTalkOwner[0], -1);
}

TEST_F(Emotions, AFullDisplayListEndsTheDraw)
{
    Mgr().Add(kWorld, 0.0f, 0.0f, 1, 1, 100, 0, 1.0f);
    Mgr().Add(kWorld, 0.0f, 0.0f, 1, 1, 100, 0, 1.0f);
    m_g->m_Clock.m_dwTime = 1100;
    Open();
    // Submitting the list first leaves Draw no room. The first icon is advanced before room is
    // sought, hence its alpha of 100, and the draw then stops before the second.
    m_g->m_Window.SetGuState(kGuSubmitList1, 0, 0);
    Mgr().Draw();
    EXPECT_EQ(Mgr().m_aIcon[0].m_nAlpha, 100) << "advanced, then no room for its quad";
    EXPECT_EQ(Mgr().m_aIcon[1].m_nAlpha, 0) << "never reached";
    // The list is already submitted, so the frame is ended by hand with a wait and a present.
    m_g->m_Window.SetGuState(kGuWaitList1, 0, 0);
    ASSERT_EQ(m_g->m_Window.Present(), 1);
}

} // namespace
