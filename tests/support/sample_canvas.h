#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/sample_face.h"
#include "support/texture_writer.h"

// A picture of the sample data painted in ARGB (alpha in the top byte) and
// stored as an 8-bit ".itp" whose palette holds its colours. Ink is laid in
// 16 steps of coverage, so a sheet of a few colours and text stays within
// the palette's 256 entries.
class SampleCanvas {
public:
    SampleCanvas(int32_t width, int32_t height, uint32_t argb = 0);

    uint32_t At(int32_t x, int32_t y) const;
    // [x0, x1) x [y0, y1), clipped to the picture.
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb);
    // A border `thickness` texels wide just inside [x0, x1) x [y0, y1).
    void Border(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thickness, uint32_t argb);
    // A disc of `radius` around the texel centre (cx, cy).
    void Disc(int32_t cx, int32_t cy, int32_t radius, uint32_t argb);
    // `mask` with its top left at (x, y) in the colour `rgb`, laid over
    // what is there by its coverage; over clear texels the coverage becomes
    // the ink's alpha.
    void Ink(const stCoverage& mask, int32_t x, int32_t y, uint32_t rgb);
    // `utf8` in the face at `pixelHeight`, its line box's top left at (x, y).
    void Text(const std::string& utf8, int32_t pixelHeight, int32_t x, int32_t y, uint32_t rgb);

    // The picture with a palette of its colours; false (and the count on
    // stderr) when it holds more than 256.
    bool ToPicture(TexturePicture* out) const;
    // Its ".itp" bytes; empty when the colours do not fit the palette.
    std::string Itp() const;

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint32_t> m_argb;
};

// The step (0..15) a coverage byte is laid in.
int32_t CoverageStep(uint8_t coverage);
