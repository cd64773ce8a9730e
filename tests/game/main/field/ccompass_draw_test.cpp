/*
 * Draws the minimap on a device without output and checks the boxes, colours and texture corners
 * of what it queued. Frame opens a draw list, lets the compass draw, turns each command into a
 * plain record and closes the list again; Count and the lambdas then search those records. Since
 * the draws carry no names, a thing is recognised by its position on the screen or by its cell in
 * the icon texture. Tests set states and alphas directly, so that no fade has to run first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/menu/menu_fixture.h"
#include "system/cconfig.h"
#include "system/log_capture.h"

namespace {

// Width of one icon cell in texture coordinates: 16 of 256 pixels, or 0.0625.
constexpr float kCell = 16.0f / 256.0f;

// The minimap's draws on the NullDevice, read back from the open list: the
// status strip at full alpha (its top at y 238) and the radar's dots.
class MinimapDraw : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        m_status = m_g->m_TexMgr.CreateTexture("status", 256, 256, nullptr, nullptr, 0);
        ASSERT_GE(m_status, 0);
        m_g->m_nTexStatus = static_cast<int16_t>(m_status);
        Capture([&] { m_compass.Init(); });
        // Assigned after Init, so that the icon texture in use is the one from the fixture.
        m_compass.m_nTexIcon = static_cast<int16_t>(m_icon);
        m_g->m_pCompass = &m_compass;
        m_g->m_Clock.m_fStep = 33.0f;
        m_g->m_Config.m_settingWord = CConfig::kSettingStatus | CConfig::kSettingMiniMap;
        m_chr.assign(kWorks, ChrWork{});
        m_g->m_SaveData.m_ChrWork = m_chr.data();
        m_g->m_SaveData.m_ChrWorkNum = kWorks;
        // Filling the slots with 255 first leaves character 0 as the one member, which keeps its
        // plate at the left edge.
        for (uint16_t& member : m_g->m_SaveData.m_Party) {
            member = 255;
        }
        m_g->m_SaveData.m_Party[0] = 0;
    }
    void TearDown() override
    {
        // Google Test calls TearDown even after a failed SetUp, when there may be no global object
        // to clean up.
        if (m_g != nullptr) {
            // The object list points to an array local to a test, which is already gone at this
            // time, so it is cut off before anything else is taken down.
            m_g->m_Map.m_OPS.m_pObject = nullptr;
            m_g->m_Map.m_OPS.m_nObject = 0;
            m_compass.Release();
            // The save data borrows the fixture's vector; the pointer must not stay behind when
            // that is destroyed.
            m_g->m_SaveData.m_ChrWork = nullptr;
            m_g->m_SaveData.m_ChrWorkNum = 0;
            m_g->m_pCompass = nullptr;
        }
        MenuDrawTest::TearDown();
    }

    // One queued draw in a form that is easy to search: its bounds, the colour of its first vertex
    // and the smallest texture coordinates.
    struct stDrawn {
        Box box;
        uint32_t colour;
        float u0, v0;
        size_t vertices;
    };
    std::vector<stDrawn> Frame()
    {
        Open();
        Capture([&] { m_compass.Draw(); });
        std::vector<stDrawn> out;
        for (const stCueCommand& d : Draws()) {
            if (IsPolygon(d)) {
                // Quads of the polygon path: only their texture corner.
                const auto v = Polygon(d);
                if (!v.empty()) {
                    float u0 = v[0].m_uv.x;
                    float v0 = v[0].m_uv.y;
                    for (const CVertex& p : v) {
                        u0 = std::min(u0, p.m_uv.x);
                        v0 = std::min(v0, p.m_uv.y);
                    }
                    // Polygon draws get an empty box and plain white, so they can be found by
                    // texture corner and vertex count but not by position or colour.
                    out.push_back({Box{0, 0, 0, 0}, 0xFFFFFFFFu, u0, v0, v.size()});
                }
                continue;
            }
            const auto v = Vertices2D(d);
            if (v.empty()) {
                continue;
            }
            // The minimum over all vertices gives the top left texture corner whatever order the
            // vertices were queued in.
            float u0 = v[0].u;
            float v0 = v[0].v;
            for (const DeviceVertex2D& p : v) {
                u0 = std::min(u0, p.u);
                v0 = std::min(v0, p.v);
            }
            out.push_back({BoundsOf(v), v[0].diffuse, u0, v0, v.size()});
        }
        // The list is closed only after its commands have been read into the copies that are
        // returned.
        Close();
        return out;
    }
    static int Count(const std::vector<stDrawn>& d, float x0, float y0, float x1, float y1)
    {
        int n = 0;
        for (const stDrawn& e : d) {
            // All four edges must agree to within half a pixel, so a bar of another length at the
            // same place is not counted.
            n += std::fabs(e.box.x0 - x0) < 0.5f && std::fabs(e.box.y0 - y0) < 0.5f &&
                         std::fabs(e.box.x1 - x1) < 0.5f && std::fabs(e.box.y1 - y1) < 0.5f
                     ? 1
                     : 0;
        }
        return n;
    }
    void ShowStrip()
    {
        // State and alpha are set together, as if the fade in had just ended.
        m_compass.m_bStripState = CCompass::kStripShown;
        m_compass.m_fStripAlpha = 1.0f;
    }

    static constexpr int kWorks = 8;
    std::vector<ChrWork> m_chr;
    CCompass m_compass;
    int32_t m_status = -1;
};

TEST_F(MinimapDraw, TheStatusOptionHidesTheStripButItStillFades)
{
    m_g->m_SaveData.m_PartyParam[0].m_dwHP = 50;
    m_g->m_SaveData.m_PartyParam[0].m_dwMaxHP = 100;
    m_compass.m_bStripState = CCompass::kStripFadingIn;
    // Just short of full, so the plate is already drawn, yet a single Update is enough to finish
    // the fade.
    m_compass.m_fStripAlpha = 1.0f - 1e-6f;
    EXPECT_EQ(Count(Frame(), 8, 238, 88, 270), 1) << "the member's plate";
    // Takes away the status bit alone. The strip must vanish from the draws while its state still
    // moves on in Update, so that it is in the right state when the option returns.
    m_g->m_Config.m_settingWord = CConfig::kSettingMiniMap;
    EXPECT_EQ(Count(Frame(), 8, 238, 88, 270), 0);
    m_compass.Update();
    EXPECT_EQ(m_compass.m_bStripState, CCompass::kStripShown) << "faded in all the same";
}

TEST_F(MinimapDraw, TheCrystalDropCounterShowsOnlyWithTheStrip)
{
    // Neither option is on, so the counter seen below depends on the strip's state and not on the
    // settings.
    m_g->m_Config.m_settingWord = 0;
    for (uint8_t state : {CCompass::kStripShown, CCompass::kStripHidden}) {
        m_g->m_fVyriteShowTime = 5.0f;
        m_g->m_abyVyriteShown[0] = 3;
        m_compass.m_bStripState = state;
        bool counted = false;
        for (const stDrawn& d : Frame()) {
            // The right edge at 20 is part of the test because other draws may begin at the same
            // corner.
            if (std::fabs(d.box.x0 - 8) < 0.5f && std::fabs(d.box.y0 - 8) < 0.5f &&
                std::fabs(d.box.x1 - 20) < 0.5f) {
                counted = true;
                // The top byte is the alpha. While the strip is hidden the counter is still
                // queued, but fully clear, so looking for a missing draw would not work.
                EXPECT_EQ(d.colour >> 24, state == CCompass::kStripHidden ? 0u : 0xFFu);
            }
        }
        // Without this, a frame with no counter at all would pass, as the colour check would never
        // run.
        EXPECT_TRUE(counted) << static_cast<int>(state);
    }
}

TEST_F(MinimapDraw, ACpAboveAHundredDrawsASecondBarOverTheFullOne)
{
    ShowStrip();
    m_g->m_SaveData.m_PartyParam[0].m_wCP = 150;
    const auto d = Frame();
    // Member 0 at x 8: CP bars from x 32, rows 264 to 266.
    EXPECT_EQ(Count(d, 32, 264, 72, 266), 1) << "the full CP bar";
    EXPECT_EQ(Count(d, 32, 264, 52, 266), 1) << "half a bar above 100";
}

TEST_F(MinimapDraw, AMemberWithoutAFaceCellStillGetsItsBars)
{
    ShowStrip();
    m_g->m_SaveData.m_PartyParam[0].m_dwHP = 100;
    m_g->m_SaveData.m_PartyParam[0].m_dwMaxHP = 100;
    m_g->m_SaveData.m_PartyParam[11].m_dwHP = 100;
    m_g->m_SaveData.m_PartyParam[11].m_dwMaxHP = 100;
    EXPECT_EQ(Count(Frame(), 8, 238, 40, 270), 1) << "member 0's face";
    // Character 0 moves to the second place, so a face at the first place could only belong to
    // number 14.
    m_g->m_SaveData.m_Party[0] = 14;
    m_g->m_SaveData.m_Party[1] = 0;
    const auto d = Frame();
    EXPECT_EQ(Count(d, 8, 238, 40, 270), 0) << "number 14 has no face cell";
    // The bar spans the full 40 pixels, from 38 to 78, so the missing face does not stop the rest
    // of the member's display.
    EXPECT_EQ(Count(d, 38, 258, 78, 260), 1) << "its HP bar";
}

TEST_F(MinimapDraw, TheBoxQuartzShowsBoxesByStateAndAPulseOnceASecond)
{
    m_g->m_SaveData.m_Quartz[0][0].m_wId = 173;
    // Reads the equipped quartz: 173 gives reveal bit 0x2 and switches to radar mode. Both are
    // asserted because nothing below would be drawn otherwise.
    m_compass.UpdateMode(1);
    ASSERT_EQ(m_compass.m_bReveal, 0x2);
    ASSERT_EQ(m_compass.m_bMode, CCompass::kModeRadar);
    // Skips the radar's fade in, which would otherwise scale the alpha of the dots and the ring.
    m_compass.m_bRadarState = CCompass::kShown;
    m_compass.m_fRadarAlpha = 1.0f;
    stObject boxes[3] = {};
    std::strcpy(boxes[0].m_szName, "box_a");
    boxes[0].m_wFrame = 11;
    std::strcpy(boxes[1].m_szName, "box_b");
    boxes[1].m_wFrame = 10;
    std::strcpy(boxes[2].m_szName, "door");
    m_g->m_Map.m_OPS.m_pObject = boxes;
    m_g->m_Map.m_OPS.m_nObject = 3;

    auto dots = [&](uint32_t time) {
        m_g->m_Clock.m_dwTime = time;
        std::vector<stDrawn> found;
        for (const stDrawn& d : Frame()) {
            // Row 6 of the icon texture holds the box dots, so the top texture coordinate picks
            // them out of the whole frame.
            if (std::fabs(d.v0 - 6 * kCell) < 1e-4f) {
                found.push_back(d);
            }
        }
        return found;
    };
    const auto d = dots(250);
    ASSERT_EQ(d.size(), 2u) << "two boxes, no door";
    // Dots come in the order of the object list: frame 11 is the opened box and frame 10 the
    // closed one.
    EXPECT_NEAR(d[0].u0, 3 * kCell, 1e-4f) << "opened: cell 3 of row 6";
    EXPECT_NEAR(d[1].u0, 2 * kCell, 1e-4f) << "closed: cell 2";

    // The pulse ring: the fan whose centre is clear.
    auto ring = [&](uint32_t time) {
        m_g->m_Clock.m_dwTime = time;
        for (const stDrawn& e : Frame()) {
            if (e.vertices >= 18 && e.colour == 0) {
                return e.box.Width();
            }
        }
        // A width cannot be negative, so -1 says that no ring was found.
        return -1.0f;
    };
    const float first = ring(250);
    // Two frames without a ring would both give -1 and compare as equal, so a real width is
    // required first.
    EXPECT_GT(first, 0.0f);
    // 250 and 1250 lie at the same point of a 1000 ms cycle and give the same width; 750 is half a
    // cycle away.
    EXPECT_FLOAT_EQ(ring(1250), first) << "one pulse a second";
    EXPECT_NE(ring(750), first);
}

} // namespace
