#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/window_sheet_writer.h"

// The sample data root the play command starts on and the end-to-end title
// test reads: the logo movie, the title's picture and menu sheet, the window
// sheets, the font and its letter sheet, the white sheet and the title
// model. Every region a scene draws is one flat, opaque colour of its own
// that a 5-6-5 capture keeps exactly, so a capture shows which region landed
// where.

constexpr int32_t kPlayLogoWidth = 480;
constexpr int32_t kPlayLogoHeight = 272;
constexpr int32_t kPlayLogoFrames = 90;
constexpr int32_t kTitleSheetSide = 512;

// The regions of the title's menu sheet "visual/extra00.itp": "prompt",
// "logo band", "top 0" to "top 4" (the top menu's strips) and "difficulty 0"
// to "difficulty 3". The difficulty strips lie over the right of the first
// top strips' rows; a later region covers an earlier one.
std::vector<stSheetRegion> TitleSheetRegions();
// The region named `name`; an empty one for a name not in the list.
stSheetRegion TitleSheetRegion(const std::string& name);
// The intro picture's colour in "visual/title.itp" (its top 480 x 272 texels).
uint32_t TitlePictureColour();

// ".itp" bytes of the menu sheet, the intro picture and the letter sheet
// "system/sfont.itp" (256 x 512, one opaque block in each printable ASCII
// cell of 16 x 32 texels from row 128).
std::string WriteTitleSheet();
std::string WriteTitlePicture();
std::string WriteLetterSheet();
// ".itp" bytes of the white sheet "system/white.itp" that filled rectangles
// draw with (32 x 32, opaque white).
std::string WriteWhiteSheet();

// Writes the sample data root into `dataDir` (made when missing). False,
// with the reason on stderr, when a file cannot be written.
bool WritePlayData(const std::string& dataDir);
