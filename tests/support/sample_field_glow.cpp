/*
 * Builds the three files of one glowing square: a placement, an effect and a texture. Each finds
 * the next by name: the placement record names glow.eff, whose texture slot names glow. The
 * texture is plain white, so the colour comes from the effect's colour key.
 */
#include "support/sample_field_glow.h"

#include "support/eff_writer.h"
#include "support/eps_writer.h"
#include "support/texture_writer.h"

namespace sample_field_glow {

namespace {

// Placed with the map and started at once.
constexpr uint16_t kLoadAtOnce = 0x8000;
// Drawn from either side.
constexpr uint32_t kNoCulling = 0x800;

std::string GlowTexture()
{
    TexturePicture white;
    white.width = 16;
    white.height = 16;
    // Every texel uses palette entry 1. Entries take four bytes, so bytes 4 to 7 are set to 255,
    // opaque white.
    white.indices.assign(16 * 16, 1);
    for (int c = 0; c < 4; ++c) {
        white.palette[4 + c] = 255;
    }
    return WriteItp(1004, white);
}

std::string GlowEffect()
{
    EffFileDesc desc;
    desc.textures[0] = "glow";
    EffTrackDesc& square = desc.tracks[0];
    square.polyType = 0;
    square.life = 0;
    square.renderFlags = kNoCulling;
    // The middle coordinate is the height; 0 in both corners keeps the square flat.
    square.cornerA = {-kGlowHalfSide, 0, -kGlowHalfSide};
    square.cornerB = {kGlowHalfSide, 0, kGlowHalfSide};
    square.vecKeys[2][0].min = {1, 1, 1};
    square.vecKeys[2][0].max = {1, 1, 1};
    // Alpha comes first: 0xF0D040 becomes 255, 240, 208, 64.
    square.colorKeys[0][0].argb = {255, static_cast<uint8_t>(kGlowRgb >> 16),
                                   static_cast<uint8_t>(kGlowRgb >> 8),
                                   static_cast<uint8_t>(kGlowRgb)};
    // The fifth count belongs to colorKeys[0], so adding a colour key means raising it as well.
    square.keyCounts = {1, 0, 1, 0, 1, 0};
    return WriteEff(desc);
}

} // namespace

std::vector<std::pair<std::string, std::string>> Files()
{
    EpsRecordDesc glow{"glow.eff"};
    // Placements lie in the effects' axes, where y is the height.
    glow.pos = {kGlowX, kGlowHeight, kGlowY};
    glow.flags = kLoadAtOnce;
    return {
        {"effect/eps/test.eps", WriteEps({glow})},
        {"effect/map/glow.eff", GlowEffect()},
        {"effect/texture/glow.itp", GlowTexture()},
    };
}

} // namespace sample_field_glow
