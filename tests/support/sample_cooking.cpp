/*
 * Builds the cooking files in memory: a recipe table, a dish picture and packs of labelled
 * portraits and pot animations. Files gathers them, drawing the pictures on canvases and
 * collecting them by name in two pack builders. The table and the packs both loop over kCooks, so
 * their cooks stay in step.
 */
#include "support/sample_cooking.h"

#include <cstdio>

#include "support/cclm_builder.h"
#include "support/item_table_writers.h"
#include "support/sample_canvas.h"
#include "support/sample_scene.h"

namespace sample_cooking {

namespace {

// The Rgb constants carry no alpha, so canvas, disc and fill colours need this ORed in; Text is
// given the bare colour.
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kPageRgb = 0xF0E6C8;
constexpr uint32_t kInkRgb = 0x302010;
constexpr int kCooks = 4;

std::string Picture(uint32_t rgb, const char* label)
{
    SampleCanvas sheet(128, 128, kOpaque | kPageRgb);
    sheet.Disc(64, 60, 40, kOpaque | rgb);
    sheet.Text(label, 16, 30, 104, kInkRgb);
    return sheet.Itp();
}

// Four 64 x 128 frames side by side: a pot whose lid rises frame by frame.
std::string Animation()
{
    SampleCanvas sheet(256, 128, 0);
    for (int frame = 0; frame < 4; ++frame) {
        const int x = 64 * frame;
        sheet.Fill(x + 8, 70, x + 56, 120, kOpaque | kInkRgb);
        // The lid climbs 6 rows a frame: its top goes from 60 in frame 0 to 42 in frame 3, while
        // the pot stays at 70.
        sheet.Fill(x + 4, 60 - 6 * frame, x + 60, 66 - 6 * frame, kOpaque | kStewRgb);
    }
    return sheet.Itp();
}

std::string Table()
{
    CookTableWriter::Shares shares[3] = {{20, 60, 10}, {10, 60, 20}, {5, 55, 30}};
    CookTableWriter w;
    // The doubled backslashes put a literal backslash and n into the text, not a line break.
    w.Add(CookTableWriter::Recipe(kRecipeId, kDish, {{kFirstIngredient, 1}, {kSecondIngredient, 1}},
                                  {0, 1, 2, 1}),
          "A hearty stew.\\nBig and warm.\\nA plain stew.\\nWarm enough.\\nA strange "
          "stew.\\nWho knows?");
    w.Failures(kFailureDishes);
    for (int c = 0; c < kCooks; ++c) {
        w.Chef(c, {shares[0], shares[1], shares[2]});
    }
    return w.Bytes();
}

} // namespace

std::vector<std::pair<std::string, std::string>> Files()
{
    CCLmBuilder portraits;
    CCLmBuilder animations;
    // The cook picker shows only the portraits: each carries its member's
    // name.
    const std::vector<std::string> names = sample_scene::Names();
    // Names must give at least kCooks entries, as the index is unchecked. A cook's three level
    // portraits differ only in file name, cookch00.itp to cookch32.itp overall.
    for (int c = 0; c < kCooks; ++c) {
        for (int level = 0; level < 3; ++level) {
            char name[32];
            std::snprintf(name, sizeof(name), "cookch%d%d.itp", c, level);
            portraits.Raw(name, Picture(kPortraitRgb, names[static_cast<size_t>(c)].c_str()));
        }
        char name[32];
        std::snprintf(name, sizeof(name), "cook_ch%d.itp", c);
        animations.Raw(name, Animation());
    }
    // Built once, because both animation packs hold the same bytes.
    const std::string scene = animations.Build();
    return {
        {"text/t_cook._dt", Table()},
        {"cooking/cook00.itp", Picture(kStewRgb, "Stew")},
        {"cooking/acook01.ccc", portraits.Build()},
        {"cooking/acook02.ccc", scene},
        {"cooking/acook03.ccc", scene},
    };
}

} // namespace sample_cooking
