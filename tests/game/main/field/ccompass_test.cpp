/*
 * Drives the compass object one logic step at a time against a sample map and checks its mode
 * choice, the opening, zooming and closing of the full map, the scroll limits, the heading and the
 * collected markers. A test that opens the map first loads a field, then calls UpdateMode to weigh
 * the map's node and the leader's quartz, and only then presses the button. Markers have to be in
 * place before that press, because opening collects them. The object under test is the fixture's
 * m_compass, while pad, clock step, save data and scene pointer sit in the global object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/field/map_fixture.h"
#include "game/main/gu_state.h"
#include "game/scenario/scn_file.h"
#include "system/le_bytes.h"
#include "system/log_capture.h"

namespace {

// These two bits are raised together as the map starts to open and dropped when cancel starts the
// closing, not when the closing ends.
constexpr uint32_t kModeFieldHeld = 0x80;
constexpr uint32_t kModeSymbolsHeld = 0x8000000;
constexpr uint32_t kMode2MapClear = 0x10;
constexpr uint32_t kPadMap = 0x20;
constexpr uint32_t kPadCancel = 0x2;
constexpr uint32_t kPadZoom = 0x8;

// One marker as SetMarkers writes it. Bit 0 of flags hides it; kind 0 makes it a text label, while
// the other kinds used here are counted as icons.
struct stMarker {
    float x, y;
    uint16_t flags;
    uint16_t kind;
    std::string text;
};

// The minimap on the started global object with the sample field's map
// (with or without its "MAP150" node), the leader's quartz and a scene of
// map markers as the test asks.
class Minimap : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        // The works belong to the fixture and the save data only points at them. Party slot 0
        // names work 0, so that work is the leader whose facing and quartz the tests change.
        m_chr.assign(kWorks, ChrWork{});
        m_g->m_SaveData.m_ChrWork = m_chr.data();
        m_g->m_SaveData.m_ChrWorkNum = kWorks;
        m_g->m_SaveData.m_Party[0] = 0;
        Capture([&] { m_compass.Init(); });
        // Every timing below counts in these 33 ms steps, except where a test sets its own step.
        m_g->m_Clock.m_fStep = 33.0f;
    }
    void TearDown() override
    {
        // TearDown also runs after a failed set-up, when there may be no global object. The
        // borrowed work and scene pointers are cleared before the base class ends that object,
        // since their memory belongs to the fixture's vectors.
        if (m_g != nullptr) {
            m_g->RemoveAllWindows();
            m_compass.Release();
            m_g->m_SaveData.m_ChrWork = nullptr;
            m_g->m_SaveData.m_ChrWorkNum = 0;
            m_g->m_Script.m_apScript[0] = nullptr;
            m_g->m_Script.m_anScriptSize[0] = 0;
        }
        MapTest::TearDown();
    }

    // A failed ASSERT leaves only this helper, not the calling test, so the checks after it still
    // run and may fail as a consequence.
    void LoadField(bool node)
    {
        sample_field::stOptions options;
        options.mapNode = node ? "MAP150" : "";
        WriteSampleField(options);
        ASSERT_EQ(LoadMap(), 0) << m_log;
    }
    void WearQuartz(uint16_t id) { m_g->m_SaveData.m_Quartz[0][0].m_wId = id; }
    // A scene file holding only the header and the markers.
    void SetMarkers(const std::vector<stMarker>& markers)
    {
        // The records start right behind the header and the names follow the last record. Each
        // record holds its name's offset from the start of the scene.
        m_scene.assign(scn::kHeaderSize + scn::kMarkerSize * markers.size(), 0);
        WriteLE16(&m_scene[scn::kMarkers], static_cast<uint16_t>(scn::kHeaderSize));
        // The count is a single byte, so a list of more than 255 markers would wrap.
        m_scene[scn::kMarkerCount] = static_cast<uint8_t>(markers.size());
        for (size_t i = 0; i < markers.size(); ++i) {
            const uint32_t text = static_cast<uint32_t>(m_scene.size());
            m_scene.insert(m_scene.end(), markers[i].text.begin(), markers[i].text.end());
            m_scene.push_back(0);
            // The record's address is taken only after the name is appended, because growing the
            // vector can move its storage and leave an earlier pointer dangling.
            uint8_t* record = &m_scene[scn::kHeaderSize + scn::kMarkerSize * i];
            uint32_t bits;
            std::memcpy(&bits, &markers[i].x, 4);
            WriteLE32(record, bits);
            std::memcpy(&bits, &markers[i].y, 4);
            WriteLE32(record + 8, bits);
            WriteLE16(record + 12, markers[i].flags);
            WriteLE16(record + 14, markers[i].kind);
            WriteLE32(record + scn::kMarkerText, text);
        }
        // The script keeps a raw pointer into m_scene, so it is set once the vector has its final
        // size. A later change that reallocates the vector would need it set again.
        m_g->m_Script.m_apScript[0] = m_scene.data();
        m_g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(m_scene.size());
    }
    // One logic step with `pad` held (a bit held over two steps is pressed
    // only in the first).
    void Step(uint32_t pad = 0)
    {
        // The pad is applied before the update so that this step already sees the press.
        m_g->m_Pad.Apply(pad, 0, 0);
        m_compass.Update();
    }
    void Tap(uint32_t pad)
    {
        // The release goes to the pad without an update, so no time passes, yet the next Tap of
        // the same button counts as a new press instead of a held one.
        Step(pad);
        m_g->m_Pad.Apply(0, 0, 0);
    }
    // Opens the map and steps until it is open; the log in m_log.
    void OpenMap()
    {
        m_log = Capture([&] {
                    Tap(kPadMap);
                    // At 33 ms a step the map is open after seven steps; the limit of ten keeps a
                    // map stuck in opening from hanging the test.
                    for (int i = 0; i < 10 && m_compass.m_bMapState == CCompass::kMapOpening; ++i) {
                        Step();
                    }
                }).log;
        ASSERT_EQ(m_compass.m_bMapState, CCompass::kMapOpen);
    }

    static constexpr int kWorks = 8;
    std::vector<ChrWork> m_chr;
    std::vector<uint8_t> m_scene;
};

TEST_F(Minimap, ModeFollowsTheLeadersQuartzAndTheMapsNode)
{
    struct Case {
        uint16_t quartz;
        bool node;
        uint8_t reveal;
        uint8_t mode;
    };
    // Quartz 167 and 168 give reveal bit 1, quartz 173 gives bit 2 and the map's node gives bit 4,
    // so 173 with a node makes 6. Any reveal bit selects mode 2, and none leaves mode 1.
    for (const Case& c : {Case{0, false, 0, 1}, Case{167, false, 1, 2}, Case{168, false, 1, 2},
                          Case{173, false, 2, 2}, Case{0, true, 4, 2}, Case{173, true, 6, 2}}) {
        LoadField(c.node);
        WearQuartz(c.quartz);
        // Each case starts with no mode and both displays hidden, so a fade left by the case
        // before cannot pass for the expected one.
        m_compass.m_bMode = CCompass::kModeNone;
        m_compass.m_bRadarState = CCompass::kHidden;
        m_compass.m_bCompassState = CCompass::kHidden;
        m_compass.UpdateMode(1);
        EXPECT_EQ(m_compass.m_bReveal, c.reveal) << c.quartz << " " << c.node;
        EXPECT_EQ(m_compass.m_bMode, c.mode) << c.quartz << " " << c.node;
        EXPECT_EQ(m_compass.m_bCompassState, c.mode == 1 ? CCompass::kFadingIn : CCompass::kHidden);
        EXPECT_EQ(m_compass.m_bRadarState, c.mode == 2 ? CCompass::kFadingIn : CCompass::kHidden);
        EXPECT_FLOAT_EQ(m_compass.m_fMapScale, c.node ? 1.5f : 1.0f);
        EXPECT_FLOAT_EQ(m_compass.m_afMapBox[0], c.node ? -kSampleMapBound : 0.0f);
        EXPECT_FLOAT_EQ(m_compass.m_afMapBox[3], c.node ? kSampleMapBound : 0.0f);
    }
}

TEST_F(Minimap, SwitchingModesHidesAtOnceOrFadesFromTheCurrentAlpha)
{
    LoadField(true);
    m_compass.UpdateMode(1);
    m_compass.m_bRadarState = CCompass::kShown;
    m_compass.m_fRadarAlpha = 0.5f;
    // The same mode again fades out and in from where it stands.
    m_compass.UpdateMode(0);
    EXPECT_EQ(m_compass.m_bRadarState, CCompass::kFadingIn);
    EXPECT_FLOAT_EQ(m_compass.m_fRadarAlpha, 0.5f);

    // Reloading without the node takes away the only reveal source, so the next UpdateMode has to
    // go from radar to compass.
    LoadField(false);
    m_compass.UpdateMode(1);
    EXPECT_EQ(m_compass.m_bMode, CCompass::kModeCompass);
    EXPECT_EQ(m_compass.m_bRadarState, CCompass::kHidden) << "no fade-out";
    EXPECT_EQ(m_compass.m_bCompassState, CCompass::kFadingIn);
}

TEST_F(Minimap, TheMapButtonInCompassModeWithoutRevealQuartzDoesNothing)
{
    LoadField(false);
    m_compass.UpdateMode(1);
    Tap(kPadMap);
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapClosed);
    EXPECT_EQ(m_g->m_SaveData.TestMode(kModeFieldHeld | kModeSymbolsHeld), 0u);
}

TEST_F(Minimap, TheMapOpensInTwoHundredMillisecondsAndCancelClosesIt)
{
    LoadField(true);
    m_compass.UpdateMode(1);
    // The strip is put on screen by hand so that opening the map has something to fade out.
    m_compass.m_bStripState = CCompass::kStripShown;
    Capture([&] { Tap(kPadMap); });
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapOpening);
    // The result is compared with the whole mask, so one bit alone would fail.
    EXPECT_EQ(m_g->m_SaveData.TestMode(kModeFieldHeld | kModeSymbolsHeld),
              kModeFieldHeld | kModeSymbolsHeld);
    EXPECT_EQ(m_compass.m_bRadarState, CCompass::kFadingOut);
    EXPECT_EQ(m_compass.m_bStripState, CCompass::kStripFadingOut);
    // 0.005 a millisecond: at 198 ms still opening, open past 200 ms.
    for (int i = 0; i < 6; ++i) {
        Step();
    }
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapOpening);
    Step();
    EXPECT_FLOAT_EQ(m_compass.m_fOpen, 1.0f);
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapOpen);

    // Set beforehand so that the check after cancel shows the bit being cleared, not merely
    // absent.
    m_g->m_SaveData.SetMode2(kMode2MapClear);
    Capture([&] { Tap(kPadCancel); });
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapClosing);
    EXPECT_EQ(m_g->m_SaveData.TestMode(kModeFieldHeld | kModeSymbolsHeld), 0u);
    EXPECT_EQ(m_g->m_SaveData.TestMode2(kMode2MapClear), 0u);
    EXPECT_EQ(m_compass.m_bRadarState, CCompass::kFadingIn);
    EXPECT_EQ(m_compass.m_bStripState, CCompass::kStripFadingIn);
    // Nine steps are 297 ms, more than the opening took.
    for (int i = 0; i < 9; ++i) {
        Step();
    }
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapClosed);
}

TEST_F(Minimap, ZoomTogglesByTheZoomAndReversesMidway)
{
    LoadField(true);
    m_compass.UpdateMode(1);
    OpenMap();
    // The first toggle zooms in only from a zoom above 1.0, so the test depends on the map opening
    // zoomed out.
    ASSERT_GT(m_compass.m_fZoom, 1.0f);
    Tap(kPadZoom);
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapZoomingIn);
    Step();
    Tap(kPadZoom);
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapZoomingOut) << "reversed";
    for (int i = 0; i < 20 && m_compass.m_bMapState != CCompass::kMapOpen; ++i) {
        Step();
    }
    // Zoomed in (phase 0, zoom 1.0), the toggle zooms out.
    m_compass.m_fZoomPhase = 0.0f;
    m_compass.m_fZoom = 1.0f;
    Tap(kPadZoom);
    EXPECT_EQ(m_compass.m_bMapState, CCompass::kMapZoomingOut);
}

TEST_F(Minimap, ScrollingStaysInsideTheBoundsAndASmallBoxHoldsTheCentre)
{
    LoadField(true);
    m_compass.UpdateMode(1);
    OpenMap();
    // Both axes start 6 units inside their limit. Right raises x and down lowers y, so the five
    // steps run into the right and lower bounds.
    m_compass.m_fCentreX = kSampleMapBound - 6.0f;
    m_compass.m_fCentreY = -kSampleMapBound + 6.0f;
    for (int i = 0; i < 5; ++i) {
        Step(kPadRight | kPadDown);
        EXPECT_LE(m_compass.m_fCentreX, kSampleMapBound);
        EXPECT_GE(m_compass.m_fCentreY, -kSampleMapBound);
    }
    EXPECT_FLOAT_EQ(m_compass.m_fCentreX, kSampleMapBound);
    EXPECT_FLOAT_EQ(m_compass.m_fCentreY, -kSampleMapBound);

    // A box smaller than 8 units: minimum above maximum after the inset.
    const float box[4] = {2.0f, -1.0f, -2.0f, -3.0f};
    std::memcpy(m_compass.m_afMapBox, box, sizeof(box));
    Step(kPadLeft);
    EXPECT_FLOAT_EQ(m_compass.m_fCentreX, 0.0f);
    EXPECT_FLOAT_EQ(m_compass.m_fCentreY, -2.0f);
}

TEST_F(Minimap, HeadingTurnsTheShortWayInWholeDegreesAndStopsNearTheAim)
{
    m_g->m_Clock.m_fStep = 4.0f;
    // From 350 to 10 is 20 degrees upwards but 340 downwards, so the short way has to cross the
    // wrap at 360.
    m_g->m_SaveData.m_ChrWork[0].m_fFacing = 10.0f;
    m_compass.m_fHeading = 350.0f;
    bool passed360 = false;
    for (int i = 0; i < 20; ++i) {
        Step();
        const float h = m_compass.m_fHeading;
        EXPECT_EQ(h, std::floor(h));
        EXPECT_GE(h, 0.0f);
        EXPECT_LE(h, 360.0f);
        passed360 = passed360 || h > 350.0f;
        if (i == 0) {
            EXPECT_EQ(h, 354.0f) << "up through 360";
        }
    }
    EXPECT_TRUE(passed360);
    // The turn may stop short of the aim, hence a tolerance of 2 degrees instead of equality.
    EXPECT_LE(std::fabs(m_compass.m_fHeading - 10.0f), 2.0f);
}

TEST_F(Minimap, AHeadingFromAnyFacingComesBackIntoOneTurn)
{
    // The compass takes the leader's facing as it opens; a save can hold
    // any float there.
    m_g->m_Clock.m_fStep = 4.0f;
    const float facings[] = {std::nanf(""), 1e30f, -1e30f, 725.0f};
    for (float facing : facings) {
        SCOPED_TRACE(facing);
        m_g->m_SaveData.m_ChrWork[0].m_fFacing = facing;
        m_compass.m_fHeading = facing;
        Step();
        // Comparisons with NaN are false, so these two checks also prove that a NaN facing was
        // replaced by a number.
        EXPECT_GE(m_compass.m_fHeading, 0.0f);
        EXPECT_LE(m_compass.m_fHeading, 360.0f);
    }
}

TEST_F(Minimap, OpeningCollectsVisibleMarkersUpToSixteenOfEachSort)
{
    LoadField(true);
    m_compass.UpdateMode(1);
    std::vector<stMarker> markers;
    // Twenty labels exceed the limit of 16. They take indices 0 to 19, which puts the hidden shop
    // at 20 and the visible one at 21.
    for (int i = 0; i < 20; ++i) {
        markers.push_back({static_cast<float>(i), 0.0f, 0, 0, "label" + std::to_string(i)});
    }
    markers.push_back({1.0f, 1.0f, 0x1, 83, "hidden shop"});
    markers.push_back({2.0f, 2.0f, 0, 83, "shop"});
    markers.push_back({3.0f, 3.0f, 0, 85, "bus"});
    markers.push_back({4.0f, 4.0f, 0, 300, "past the sheet"});
    SetMarkers(markers);
    OpenMap();
    EXPECT_EQ(m_compass.m_nLabels, 16);
    // Shop, bus and kind 300 are counted. Kind 300 is collected like the others but adds no legend
    // bit.
    EXPECT_EQ(m_compass.m_nMarkers, 3) << "the hidden marker is left out";
    EXPECT_EQ(m_compass.m_anMarker[0], 21);
    EXPECT_EQ(m_compass.m_dwLegendBits, 0x04u | 0x20u);
    ASSERT_NE(m_compass.m_Info.m_, nullptr);
    EXPECT_EQ(m_compass.m_Info.m_->m_nInnerHeight, 14 * 2);
    // Its whole frame and a gap of 8 above the screen's bottom.
    EXPECT_GT(m_compass.m_Info.m_->m_nOuterHeight, 14 * 2);
    EXPECT_EQ(m_compass.m_Info.m_->m_nY, 272 - m_compass.m_Info.m_->m_nOuterHeight - 8);
}

TEST_F(Minimap, MalformedMarkersAreLoggedAndTheMapStillDraws)
{
    LoadField(true);
    m_compass.UpdateMode(1);
    SetMarkers({{2.0f, 2.0f, 0, 300, "past the sheet"}, {0.0f, 0.0f, 0, 0, "cut"}});
    // The last name loses its end: it runs off the scene file.
    m_scene.pop_back();
    // Removing the last byte does not move the vector's storage, so the script's pointer still
    // holds and only its size has to follow.
    m_g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(m_scene.size());
    OpenMap();
    EXPECT_NE(m_log.find("map marker 1's name runs off the scene file"), std::string::npos)
        << m_log;
    // The broken label is dropped, while kind 300 stays in the list and is refused only when
    // drawn.
    EXPECT_EQ(m_compass.m_nMarkers, 1);
    // Hidden and headless, the window never hears that it is active.
    CWindow::MainWindow().m_active = 1;
    const std::string log = Capture([&] {
                                ASSERT_EQ(m_g->m_Window.PumpMessages(), 1);
                                // Drawing needs an open list, so Draw stands between opening and
                                // submitting, and the frame is presented after the wait.
                                m_g->m_Window.SetGuState(kGuOpenList1, 0, 0);
                                m_compass.Draw();
                                m_g->m_Window.SetGuState(kGuSubmitList1, 0, 0);
                                m_g->m_Window.SetGuState(kGuWaitList1, 0, 0);
                                m_g->m_Window.Present();
                            }).log;
    EXPECT_NE(log.find("an icon past the sheet's 256 cells is not drawn"), std::string::npos)
        << log;
}

} // namespace
