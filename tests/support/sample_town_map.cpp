#include "support/sample_town_map.h"

#include "host/text/cp932.h"
#include "support/item_table_writers.h"
#include "support/sample_canvas.h"
#include "support/sample_scene.h"
#include "support/world_table_writer.h"

namespace sample_town_map {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int32_t kSide = 512;

// A name's plate on the picture: a dark body in a light edge.
void Plate(SampleCanvas& picture, int32_t cx, int32_t cy, int32_t halfWidth, int32_t halfHeight)
{
    picture.Fill(cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight,
                 kOpaque | kPlateRgb);
    picture.Border(cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight, 1,
                   kOpaque | kPlateEdgeRgb);
}

std::string Picture()
{
    SampleCanvas picture(kSide, kSide, kOpaque | kGroundRgb);
    // A road across and one down, meeting at the marker's place.
    picture.Fill(0, kMarkerY - 6, kSide, kMarkerY + 6, kOpaque | kRoadRgb);
    picture.Fill(kMarkerX + 40, 0, kMarkerX + 52, kSide, kOpaque | kRoadRgb);
    // The town's name stands on a plate of the picture, right of the area
    // banner that hangs from the screen's top left corner.
    Plate(picture, kTownLabelX, kTownLabelY, 24, 8);
    // The village's name, under the marker, on a plate of its own.
    Plate(picture, kMarkerX, kMarkerY + kFieldLabelDy, kFieldPlateHalfWidth,
          kFieldPlateHalfHeight);
    return picture.Itp();
}

std::string Cp932(const char* utf8)
{
    char out[64];
    HostUtf8ToCp932(utf8, out, sizeof(out));
    return out;
}

} // namespace

std::vector<std::pair<std::string, std::string>> Files()
{
    // The town's name (style 0) and the test field (style 4) under the
    // marker that stands on the field's record.
    const std::string labels = WriteWorldTable(
        {{kTownLabelX, kTownLabelY, kTownNumber, 0, 0, 0, {}},
         {kMarkerX, kMarkerY, kFieldNumber, 4, kFieldLabelDy, 0, {sample_scene::kNewGameScene}}});
    TownTableWriter towns;
    towns.Add("").Add(Cp932(kTownName)).Add(Cp932(kFieldName));
    return {
        {"visual/c_world.itp", Picture()},
        {"text/t_world._dt", labels},
        {"text/t_town._dt", towns.Bytes()},
    };
}

void MarkerPins(SampleCanvas& frameSheet)
{
    for (int32_t x0 : {256, 320}) {
        const int32_t cx = x0 + 32;
        frameSheet.Disc(cx, 294, 11, kOpaque | kMarkerRgb);
        for (int32_t y = 300; y < 316; ++y) {
            const int32_t half = (316 - y) / 2;
            frameSheet.Fill(cx - half, y, cx + half + 1, y + 1, kOpaque | kMarkerRgb);
        }
        frameSheet.Disc(cx, 294, 4, kOpaque | 0xFFFFFF);
    }
}

} // namespace sample_town_map
