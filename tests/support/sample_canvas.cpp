/*
 * Paints into one row-major ARGB array and turns it into an indexed picture at the end. Fill
 * overwrites texels and does the clipping for Border and Disc, while Text passes a line's coverage
 * mask to Ink, which blends it over what is already there, so grounds must be painted before their
 * lettering. Itp goes through ToPicture, which builds the palette from the finished texels.
 */
#include "support/sample_canvas.h"

#include <algorithm>
#include <iostream>
#include <unordered_map>

namespace {

constexpr int32_t kItpVersion = 1000;
constexpr int32_t kSteps = 15;

uint32_t Channel(uint32_t argb, int shift)
{
    return argb >> shift & 0xFF;
}

} // namespace

// Rounds to the nearest step: coverage 8 gives 247 / 255 = 0 and leaves no ink, 9 gives 262 / 255
// = 1, and 255 gives 15.
int32_t CoverageStep(uint8_t coverage)
{
    return (coverage * kSteps + 127) / 255;
}

SampleCanvas::SampleCanvas(int32_t width, int32_t height, uint32_t argb)
    : m_width(width), m_height(height), m_argb(static_cast<size_t>(width) * height, argb)
{
}

// Unlike Fill and Ink this does not clip, so x and y must lie inside the picture.
uint32_t SampleCanvas::At(int32_t x, int32_t y) const
{
    return m_argb[static_cast<size_t>(y) * m_width + x];
}

// Replaces the alpha too, so an argb of 0 clears texels back to transparent.
void SampleCanvas::Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb)
{
    for (int32_t y = std::max(y0, 0); y < std::min(y1, m_height); ++y) {
        for (int32_t x = std::max(x0, 0); x < std::min(x1, m_width); ++x) {
            m_argb[static_cast<size_t>(y) * m_width + x] = argb;
        }
    }
}

void SampleCanvas::Border(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thickness,
                          uint32_t argb)
{
    Fill(x0, y0, x1, y0 + thickness, argb);
    Fill(x0, y1 - thickness, x1, y1, argb);
    Fill(x0, y0, x0 + thickness, y1, argb);
    Fill(x1 - thickness, y0, x1, y1, argb);
}

void SampleCanvas::Disc(int32_t cx, int32_t cy, int32_t radius, uint32_t argb)
{
    for (int32_t y = cy - radius; y <= cy + radius; ++y) {
        for (int32_t x = cx - radius; x <= cx + radius; ++x) {
            const int32_t dx = x - cx;
            const int32_t dy = y - cy;
            if (dx * dx + dy * dy <= radius * radius) {
                Fill(x, y, x + 1, y + 1, argb);
            }
        }
    }
}

void SampleCanvas::Ink(const stCoverage& mask, int32_t x, int32_t y, uint32_t rgb)
{
    for (int32_t my = 0; my < mask.height; ++my) {
        for (int32_t mx = 0; mx < mask.width; ++mx) {
            const int32_t tx = x + mx;
            const int32_t ty = y + my;
            const auto step = static_cast<uint32_t>(CoverageStep(mask.At(mx, my)));
            if (step == 0 || tx < 0 || ty < 0 || tx >= m_width || ty >= m_height) {
                continue;
            }
            uint32_t& texel = m_argb[static_cast<size_t>(ty) * m_width + tx];
            const uint32_t alpha = Channel(texel, 24);
            if (alpha == 0) {
                // Step times 17 spreads 0 to 15 over 0 to 255 (8 becomes 136). The ink's colour is
                // taken whole, since mixing in a clear texel's colour would tint the glyph's
                // edges.
                texel = (step * 17) << 24 | (rgb & 0xFFFFFF);
                continue;
            }
            // An opaque texel stays opaque; one of alpha 136 under step 5 rises to 136 + 119 * 5 /
            // 15 = 175.
            uint32_t out = (alpha + (255 - alpha) * step / kSteps) << 24;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t under = Channel(texel, shift);
                const uint32_t over = Channel(rgb, shift);
                out |= (under * (kSteps - step) + over * step) / kSteps << shift;
            }
            texel = out;
        }
    }
}

void SampleCanvas::Text(const std::string& utf8, int32_t pixelHeight, int32_t x, int32_t y,
                        uint32_t rgb)
{
    Ink(sample_face::Line(utf8, pixelHeight), x, y, rgb);
}

bool SampleCanvas::ToPicture(TexturePicture* out) const
{
    std::unordered_map<uint32_t, uint8_t> entries;
    TexturePicture picture;
    picture.width = m_width;
    picture.height = m_height;
    picture.indices.resize(m_argb.size());
    for (size_t i = 0; i < m_argb.size(); ++i) {
        const uint32_t argb = m_argb[i];
        auto found = entries.find(argb);
        if (found == entries.end()) {
            // Tested before adding, so the last index is 255; a 257th colour would wrap to index 0
            // in the byte.
            if (entries.size() == 256) {
                std::cerr << "SampleCanvas: more than 256 colours in a " << m_width << " x "
                          << m_height << " picture\n";
                return false;
            }
            const auto index = static_cast<uint8_t>(entries.size());
            // Palette entries are stored as red, green, blue, alpha, numbered in the order the
            // scan first meets each colour, so the map's own ordering never affects the output.
            uint8_t* e = &picture.palette[static_cast<size_t>(index) * 4];
            e[0] = static_cast<uint8_t>(Channel(argb, 16));
            e[1] = static_cast<uint8_t>(Channel(argb, 8));
            e[2] = static_cast<uint8_t>(Channel(argb, 0));
            e[3] = static_cast<uint8_t>(Channel(argb, 24));
            found = entries.emplace(argb, index).first;
        }
        picture.indices[i] = found->second;
    }
    *out = std::move(picture);
    return true;
}

std::string SampleCanvas::Itp() const
{
    TexturePicture picture;
    return ToPicture(&picture) ? WriteItp(kItpVersion, picture) : std::string();
}
