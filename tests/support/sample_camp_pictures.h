#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_canvas.h"

// The camp's page pictures of the sample data, small and in flat colours
// so that each fits the 40,960-byte read-ahead buffer: the character
// pictures "etc/chrimg00.itp" to "etc/chrimg03.itp", the corvane
// "etc/orbimg00.itp" and the early caption "etc/capimg09.itp"; the slot
// tree "text/t_corvane._dt" of characters 0 to 3 (lines 0-1-2-3 and
// 0-4-5-6); and the corvane diagram's cells of the icon sheet
// "etc/c_icon2.itp".
namespace sample_camp_pictures {

constexpr int kCharacters = 4;
constexpr uint32_t kCorvaneRgb = 0x283850;
constexpr uint32_t kCaptionRgb = 0x806040;
constexpr uint32_t kLinkRgb = 0xC0E0F0;
constexpr uint32_t kCircleRgb = 0x8090A0;
constexpr uint32_t kMarkRgb = 0xF0D040;
constexpr uint32_t kLineMarkRgb = 0xFFFFFF;

uint32_t CharacterRgb(int chr);

// Paints the diagram's cells (slot circles, closed mark, quartz cells,
// links, cursor frame and arrow) onto the 256 x 256 icon sheet.
void PaintDiagramCells(SampleCanvas& sheet);
// "etc/capimg09.itp" (128 x 128).
SampleCanvas CaptionSheet();

std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_camp_pictures
