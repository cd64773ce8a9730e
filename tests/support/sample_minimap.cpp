#include "support/sample_minimap.h"

#include <bit>

#include "support/room_writer.h"
#include "support/sample_field.h"
#include "support/sample_landmarks.h"
#include "support/sample_quests.h"
#include "support/sample_scene.h"
#include "support/sample_shops.h"

namespace sample_minimap {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int32_t kCell = 16;
constexpr int32_t kGridSide = 64;
constexpr uint32_t kGridDark = 0x000000;
constexpr uint32_t kGridLight = 0x606060;
constexpr int32_t kArrowHeadRows = 8;

void FillCell(SampleCanvas& sheet, int32_t cell, uint32_t rgb)
{
    const int32_t x = cell % 16 * kCell;
    const int32_t y = cell / 16 * kCell;
    sheet.Fill(x, y, x + kCell, y + kCell, kOpaque | rgb);
}

ScnMarkerSpec Marker(float x, float y, int16_t kind, const char* text)
{
    ScnMarkerSpec marker;
    marker.pos = {std::bit_cast<int32_t>(x), 0, std::bit_cast<int32_t>(y)};
    marker.kind = kind;
    marker.text = text;
    return marker;
}

// The leader's arrow, pointing up the cell (the way the leader faces): a
// head as wide as the cell over a shaft a third as wide.
void PaintArrow(SampleCanvas& sheet, int32_t cell)
{
    const int32_t x = cell % 16 * kCell;
    const int32_t y = cell / 16 * kCell;
    for (int32_t row = 0; row < kArrowHeadRows; ++row) {
        const int32_t half = row + 1;
        sheet.Fill(x + kCell / 2 - half, y + 1 + row, x + kCell / 2 + half, y + 2 + row,
                   kOpaque | kArrowRgb);
    }
    sheet.Fill(x + kCell / 2 - 3, y + 1 + kArrowHeadRows, x + kCell / 2 + 3, y + kCell - 1,
               kOpaque | kArrowRgb);
}

// A house seen from above: its roof inside a dark eave.
void House(std::vector<stPatch>& plan, float x0, float y0, float x1, float y1)
{
    constexpr float kEave = 0.5f;
    plan.push_back({x0, y0, x1, y1, kRoofEdgeRgb});
    plan.push_back({x0 + kEave, y0 + kEave, x1 - kEave, y1 - kEave, kRoofRgb});
}

} // namespace

std::vector<stPatch> VillagePlan()
{
    using sample_scene::kStartX;
    constexpr float kWall = room::kWallX;
    constexpr float kEdge = 50.0f;
    // The shops' lane runs in front of the three keepers, their houses
    // behind them.
    constexpr float kLaneTop = sample_shops::kInnY + 2.0f;
    constexpr float kLaneBottom = sample_shops::kInnY - 0.5f;
    constexpr float kShopHalf = 1.8f;
    constexpr float kShopFront = sample_shops::kInnY - 1.5f;
    constexpr float kShopBack = sample_shops::kInnY - 5.5f;
    constexpr float kPlazaHalf = 9.0f;
    constexpr float kBlockHalf = 2.0f;
    std::vector<stPatch> plan = {
        {-kPlanHalf, -kPlanHalf, kPlanHalf, kPlanHalf, sample_field::kMinimapPastFloorRgb},
        {-kEdge, -kEdge, kEdge, kEdge, sample_field::kMinimapFloorRgb},
        // The main street through the plaza, the door and the start, the
        // street up the field from the shops' lane, the lane, and a lane
        // past the houses in the west.
        {-kEdge, -kPathHalf, kWall, kPathHalf, kPathRgb},
        {kStartX - kPathHalf, kLaneBottom, kStartX + kPathHalf, kEdge, kPathRgb},
        {sample_shops::kGoodsX - 4.0f, kLaneBottom, kWall, kLaneTop, kPathRgb},
        {-27.0f - kPathHalf, -30.0f, -27.0f + kPathHalf, 30.0f, kPathRgb},
        {sample_field::kPlatformX - kPlazaHalf, -kPlazaHalf, sample_field::kPlatformX + kPlazaHalf,
         kPlazaHalf, kPlazaRgb},
        {sample_field::kPlatformX - kBlockHalf, -kBlockHalf, sample_field::kPlatformX + kBlockHalf,
         kBlockHalf, sample_field::kPlatformRgb},
        {sample_field::kDoorX - kBlockHalf, -kBlockHalf, sample_field::kDoorX + kBlockHalf,
         kBlockHalf, sample_field::kDoorRgb},
    };
    for (const float x : {sample_shops::kGoodsX, sample_shops::kInnX, sample_shops::kWorkshopX}) {
        House(plan, x - kShopHalf, kShopBack, x + kShopHalf, kShopFront);
    }
    House(plan, -35.0f, 4.0f, -30.0f, 10.0f);
    House(plan, -35.0f, -11.0f, -30.0f, -5.0f);
    House(plan, -24.0f, 10.0f, -18.0f, 15.0f);
    House(plan, -5.0f, 14.0f, 1.0f, 20.0f);
    House(plan, -5.0f, -22.0f, 1.0f, -16.0f);
    // The wall's line on its outer side, so that the houses, the kiosk and
    // the pond built up to the wall keep their east edges.
    plan.push_back({kWall, -kEdge, kWall + 1.0f, kEdge, sample_field::kMinimapWallRgb});
    // The terminal's kiosk behind its look point, its screen glowing.
    constexpr float kKioskFront = sample_quests::kTerminalY + sample_landmarks::kKioskGap;
    plan.push_back({sample_quests::kTerminalX - 1.5f, kKioskFront, sample_quests::kTerminalX + 1.5f,
                    kKioskFront + 2.5f, kKioskRgb});
    plan.push_back({sample_quests::kTerminalX - 1.0f, kKioskFront + 0.4f,
                    sample_quests::kTerminalX + 1.0f, kKioskFront + 1.6f, kKioskScreenRgb});
    // The pond against the wall in its shore.
    constexpr float kShore = 0.4f;
    const sample_field::stFence water = sample_landmarks::PondFence();
    plan.push_back({water.x0 - kShore, water.y0 - kShore, water.x1, water.y1 + kShore, kShoreRgb});
    plan.push_back({water.x0, water.y0, water.x1, water.y1, kWaterRgb});
    return plan;
}

void PaintRim(SampleCanvas& statusSheet)
{
    constexpr int32_t kWidth = 256;
    constexpr int32_t kLine = 6;
    statusSheet.Fill(0, kRimTop, kWidth, kRimBottom, kOpaque | kRimEdgeRgb);
    statusSheet.Fill(0, kRimTop + kLine, kWidth, kRimBottom - kLine, kOpaque | kRimLightRgb);
    statusSheet.Fill(0, kRimTop + 2 * kLine, kWidth, kRimBottom - 2 * kLine,
                     kOpaque | kRimBodyRgb);
}

void PaintIcons(SampleCanvas& iconSheet)
{
    PaintArrow(iconSheet, 80);
    FillCell(iconSheet, kShopKind, kShopRgb);
    FillCell(iconSheet, 97, kMonsterRgb);
    FillCell(iconSheet, 98, kBoxRgb);
    FillCell(iconSheet, 99, kOpenBoxRgb);
}

std::string GridSheet()
{
    SampleCanvas sheet(kGridSide, kGridSide, kOpaque | kGridDark);
    sheet.Fill(0, 0, kGridSide, kGridSide / 8, kOpaque | kGridLight);
    return sheet.Itp();
}

std::vector<ScnMarkerSpec> Markers(float startX, float startY)
{
    return {Marker(startX + kLabelDx, startY, 0, kLabel),
            Marker(sample_shops::kGoodsX, sample_shops::kGoodsY, static_cast<int16_t>(kShopKind),
                   kShop)};
}

} // namespace sample_minimap
