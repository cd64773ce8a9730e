#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/field/ccompass.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/fieldmap/cworldmap.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/play_through_fixture.h"
#include "support/key_for_pad_bit.h"
#include "support/sample_town_map.h"

namespace {

// The sample game with the field's minimap, started as the run starts it:
// the town map's area banner belongs to it.
class PlayTownMap : public GlPlayThrough {
protected:
    void SetUp() override
    {
        GlPlayThrough::SetUp();
        if (!HasFatalFailure()) {
            StartCompass(m_compass);
        }
    }
    void TearDown() override
    {
        StopCompass(m_compass);
        GlPlayThrough::TearDown();
    }

    CCompass m_compass;
};

// A place label of the open town map: the name it draws and where.
struct Shown {
    std::string name;
    uint16_t x;
    uint16_t y;
};

// A new game's A opens the town map: its labels name the town "Varnel" and
// the "First Village", the village's label standing at the party's marker,
// and the banner at the top left names the village the party stands in.
// Each name is drawn: light letters over the picture where its label
// stands.
TEST_F(PlayTownMap, TheMapNamesTheTownAndTheVillageWhereThePartyStands)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    const int map = KeyForPadBit(*m_g, m_input, field_pad::kMap);
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    std::vector<Shown> labels;
    uint16_t markerX = 0;
    uint16_t markerY = 0;
    std::string banner;
    std::vector<uint16_t> frame;
    ASSERT_TRUE(play.ThroughScreen(
        {map},
        [&] {
            for (CRedraw* window : m_g->m_WindowList.m_apWindowList) {
                const auto* town = dynamic_cast<const CWorldMap*>(window);
                if (town == nullptr) {
                    continue;
                }
                markerX = town->m_Labels.markerX;
                markerY = town->m_Labels.markerY;
                for (int i = 0; i < town->m_Labels.count; ++i) {
                    const stWorldLabel& label = town->m_Labels.labels[i];
                    const char* name = m_g->m_ItemProc.GetTownName(label.town);
                    labels.push_back({name != nullptr ? name : "", label.x, label.y});
                }
            }
            const CMessageWork* area = m_compass.m_AreaName.GetWork();
            if (area != nullptr && m_g->IsWindowListed(&m_compass.m_AreaName) != 0) {
                banner = area->m_szText;
            }
            frame = CaptureAs("play_town_map.png");
        }))
        << play.m_failure << LogTail();

    ASSERT_EQ(labels.size(), 2u) << "the town's label and the village's";
    EXPECT_EQ(labels[0].name, sample_town_map::kTownName);
    EXPECT_EQ(labels[1].name, sample_town_map::kFieldName);
    EXPECT_EQ(labels[1].x, markerX) << "the village's label at the party's marker";
    EXPECT_EQ(labels[1].y, markerY);
    EXPECT_NE(markerX, 0) << "the party's marker";
    EXPECT_NE(banner.find(sample_town_map::kFieldName), std::string::npos) << banner;
    // At zoom 1 the map is centred on the marker: a label stands
    // (x - marker x + 240, y - marker y + 136) on the screen, the village's
    // text 18 below its place. Their letters (white, and the town's light
    // cyan) are brighter in green and blue than the ground, the roads and
    // the plates (whose dark body leaves fewer of the letters' smoothed
    // edges light).
    ASSERT_FALSE(frame.empty());
    const auto letters = [&](int32_t cx, int32_t cy) {
        return gl_capture::PixelsWhere(2 * (cx - 30), 2 * (cy - 10), 2 * (cx + 30), 2 * (cy + 10),
                                       [&](size_t at) {
                                           const uint16_t p = frame[at];
                                           return ((p >> 5) & 0x3F) >= 50 && (p & 0x1F) >= 24;
                                       })
            .count;
    };
    const int32_t townX = sample_town_map::kTownLabelX - markerX + 240;
    const int32_t townY = sample_town_map::kTownLabelY - markerY + 136;
    EXPECT_GT(letters(townX, townY), 12) << "\"Varnel\" on its plate";
    EXPECT_GT(letters(240, 136 + 18), 20) << "\"First Village\" under the marker";
    // Each name stands on its plate: the plate's body shows just past both
    // ends of the name and above and below it, not the ground beside it.
    const auto plate = [&](int32_t x, int32_t y) {
        const uint16_t p = frame[static_cast<size_t>(2 * y) * gl_capture::kSide + 2 * x];
        return p == gl_capture::Packed565(sample_town_map::kPlateRgb);
    };
    struct stName {
        const char* name;
        int32_t x, y, halfWidth, halfHeight;
    };
    const stName names[] = {
        {sample_town_map::kTownName, townX, townY - 1, 21, 7},
        {sample_town_map::kFieldName, 240, 135 + sample_town_map::kFieldLabelDy, 35, 7},
    };
    for (const stName& n : names) {
        EXPECT_TRUE(plate(n.x - n.halfWidth, n.y)) << n.name << " left";
        EXPECT_TRUE(plate(n.x + n.halfWidth, n.y)) << n.name << " right";
        EXPECT_TRUE(plate(n.x, n.y - n.halfHeight)) << n.name << " above";
        EXPECT_TRUE(plate(n.x, n.y + n.halfHeight - 1)) << n.name << " below";
    }
}

} // namespace
