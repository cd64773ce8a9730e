#pragma once

#include <string>

#include "support/sample_face.h"

// A hand-set capital font five texels tall, for labels too small for the
// face's outlines: at six rows or fewer the face's strokes blur into each
// other (an E reads as a B), while these letters are whole texels, full or
// clear, one texel apart.
namespace sample_pixel_font {

constexpr int32_t kRows = 5;

// `word` in the font: full coverage on its strokes, none elsewhere,
// kRows tall and as wide as its letters and their one-texel gaps. Letters
// the font lacks are left out.
stCoverage Word(const std::string& word);

} // namespace sample_pixel_font
