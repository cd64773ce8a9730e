#include "support/sample_fishing.h"

#include <cstdio>

#include "support/eff_writer.h"
#include "support/itc_writer.h"
#include "support/item_table_writers.h"
#include "support/notebook_writers.h"
#include "support/sample_canvas.h"
#include "support/sample_landmarks.h"
#include "support/sample_scene.h"

namespace sample_fishing {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
// An item of no use: a rod is named by its id, and the battle lists type 22
// among its attack items.
constexpr uint8_t kRodType = 16;
constexpr uint8_t kBaitType = 23;
constexpr uint8_t kFishType = 25;
constexpr uint16_t kRodHookMs = 100;
constexpr uint32_t kFirstPose = 0x850160;
constexpr int kPoses = 4;
constexpr float kFloatHalf = 0.1f;
constexpr float kFloatRise = 0.02f; // over the ripples
constexpr float kRippleHalf = 0.4f;
constexpr float kSplashHalf = 0.6f;
constexpr float kRippleMs = 1400.0f;
constexpr float kSplashMs = 800.0f;
constexpr uint8_t kEndless = 255; // an emitter's limit that never runs out
static_assert(kLandingHeight > sample_landmarks::kWaterHeight);

int32_t Thousandths(float v)
{
    return static_cast<int32_t>(v * 1000.0f);
}

FishRow Fish(uint16_t number, uint16_t item, uint16_t weight, const char* description)
{
    FishRow f;
    f.number = number;
    f.item = item;
    f.hookMs = kHookMs;
    f.smallest = kSmallest;
    f.biggest = kBiggest;
    f.baits[0] = {kBait, weight};
    f.description = description;
    return f;
}

// The leader's figure as sample_scene draws it, facing the viewer, with the
// rod held out to the upper right.
std::string AnglerFrame()
{
    constexpr int32_t side = sample_scene::kChipSide;
    SampleCanvas figure(side, side);
    figure.Fill(sample_scene::kFigureX0, side - sample_scene::kFigureHeight,
                sample_scene::kFigureX1, side, kOpaque | sample_scene::kPartyChipRgb[0]);
    const int32_t middle = (sample_scene::kFigureX0 + sample_scene::kFigureX1) / 2;
    figure.Disc(middle, side - sample_scene::kFigureHeight - 5, 5, 0xFFF0D0B0u);
    for (int32_t i = 0; i < 12; ++i) {
        const int32_t x = sample_scene::kFigureX1 + i / 2;
        const int32_t y = side - sample_scene::kFigureHeight + 4 - i;
        figure.Fill(x, y, x + 2, y + 1, kOpaque | kRodRgb);
    }
    return figure.Itp();
}

// Drawn from either side; the float and its ripples glow in their own
// colours, not lit by the field's lamp.
constexpr uint32_t kNoCulling = 0x800;
constexpr uint16_t kUnlit = 0x08;

// A flat square of `half` its side over the float point, `rise` above it,
// glowing in `rgb` on the field's glow texture for `lifeMs` (0: until its
// effect is ended); with `fadeMs` its light fades out by then.
EffTrackDesc Square(uint32_t rgb, float half, float rise, float lifeMs, uint32_t fadeMs)
{
    EffTrackDesc square;
    square.life = lifeMs;
    square.renderFlags = kNoCulling;
    square.cornerA = {-half, rise, -half};
    square.cornerB = {half, rise, half};
    square.vecKeys[2][0].min = {1, 1, 1};
    square.vecKeys[2][0].max = {1, 1, 1};
    const auto r = static_cast<uint8_t>(rgb >> 16);
    const auto g = static_cast<uint8_t>(rgb >> 8);
    const auto b = static_cast<uint8_t>(rgb);
    square.colorKeys[0][0].argb = {255, r, g, b};
    square.colorKeys[0][1].time = fadeMs;
    square.colorKeys[0][1].argb = {0, r, g, b};
    square.keyCounts = {1, 0, 1, 0, static_cast<uint8_t>(fadeMs != 0 ? 2 : 1), 0};
    return square;
}

EffFileDesc GlowingSquares()
{
    EffFileDesc desc;
    desc.textures[0] = "glow";
    desc.flags = kUnlit;
    return desc;
}

// The cast: the float on the water with no end of its own, ringed by a
// ripple that fades out and comes again; the game ends it when the line
// comes in, and the last ripple runs out.
std::string FloatOnTheWater()
{
    EffFileDesc desc = GlowingSquares();
    EffTrackDesc& bob = desc.tracks[0] = Square(kFloatRgb, kFloatHalf, kFloatRise, 0.0f, 0);
    EffEmitterDesc ripples;
    ripples.target = 1;
    ripples.limit = kEndless;
    ripples.interval = kRippleMs;
    bob.emitters = {ripples};
    desc.tracks[1] = Square(kRippleRgb, kRippleHalf, 0.0f, kRippleMs, kRippleMs);
    return WriteEff(desc);
}

// The landing: a splash over the float point, fading out.
std::string Splash()
{
    EffFileDesc desc = GlowingSquares();
    desc.tracks[0] = Square(kSplashRgb, kSplashHalf, 0.0f, kSplashMs, kSplashMs);
    return WriteEff(desc);
}

} // namespace

std::string FishTable()
{
    FishSpotRow none;
    none.fish.fill(0xFF);
    FishSpotRow spot = none;
    spot.town = 1;
    spot.fish[0] = 0;
    spot.fish[1] = 1;
    FishRodRow rod;
    rod.hookMs = kRodHookMs;
    rod.baits = {kBait};
    return WriteFishTable({Fish(0, kCarp, 3, "A fish of the river."),
                           Fish(1, kTrout, 1, "A quick fish of cold water.")},
                          {none, spot}, std::vector<FishRodRow>{rod});
}

void AddItems(ItemTableWriter& items, ItemTextWriter& texts)
{
    const auto add = [&](uint16_t id, uint8_t type, const char* name, const char* help) {
        ItemData d{};
        d.id = id;
        d.stackLimit = 99;
        d.type = type;
        items.Set(d);
        texts.Set(id, name, help);
    };
    add(kRod, kRodType, "Rod", "A plain fishing rod.");
    add(kBait, kBaitType, "Worm", "Bait most fish take.");
    add(kCarp, kFishType, "Carp", "A fish of the river.");
    add(kTrout, kFishType, "Trout", "A quick fish of cold water.");
}

std::string SpotFunction()
{
    char text[160];
    std::snprintf(text, sizeof(text), "call_C 6 %d %d 0 %d %d %d %d %d\nevent_end 0\nend\n", kSpot,
                  Thousandths(kAnglerX), Thousandths(kAnglerY), kAnglerFacing,
                  Thousandths(kLandingX), Thousandths(kLandingHeight), Thousandths(kLandingY));
    return text;
}

std::string StockTackle()
{
    char text[160];
    std::snprintf(text, sizeof(text),
                  "if [f%d !] stocked\nadd_item %d %d\nadd_item %d %d\nset_flag %d\nstocked:\n",
                  kTackleFlag, kRod, kRods, kBait, kBaits, kTackleFlag);
    return text;
}

std::vector<std::pair<std::string, std::string>> Files()
{
    std::vector<std::pair<std::string, std::string>> files;
    const std::string pose = WriteRepeatingItc({AnglerFrame()});
    for (int p = 0; p < kPoses; ++p) {
        char name[32];
        std::snprintf(name, sizeof(name), "apl/ch%05x.itc", (kFirstPose + p) & 0xFFFFF);
        files.emplace_back(name, pose);
    }
    files.emplace_back("effect/eff/mgm03_00.eff", FloatOnTheWater());
    files.emplace_back("effect/eff/mgm03_01.eff", Splash());
    return files;
}

} // namespace sample_fishing
