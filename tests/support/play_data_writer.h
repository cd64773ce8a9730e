#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/sample_canvas.h"
#include "support/window_sheet_writer.h"

// The sample data root the play command starts on and the end-to-end tests
// read: the logo movie, the title's picture and menu sheet, the window
// sheets, the font files, the white sheet, the title model, the save texts
// and the field a new game enters. Its pictures are lettered from the host's
// CJK face (support/sample_face.h) so that a person can read them.

constexpr int32_t kPlayLogoWidth = 480;
constexpr int32_t kPlayLogoHeight = 272;
constexpr int32_t kPlayLogoFrames = 90;
constexpr int32_t kTitleSheetSide = 512;

// The regions of the title's menu sheet "visual/extra00.itp": "prompt",
// "logo band", "top 0" to "top 4" (the top menu's strips, by item value)
// and "difficulty 0" to "difficulty 3". The difficulty strips lie right of
// the top strips' rows. Each has a colour of its own (exact in a 5-6-5
// capture) for sheets that paint them flat.
std::vector<stSheetRegion> TitleSheetRegions();
// The region named `name`; an empty one for a name not in the list.
stSheetRegion TitleSheetRegion(const std::string& name);

// A line of the sample data's lettering: its text (UTF-8), its size in
// pixels and its line box's top left in the picture's texels.
struct stLettering {
    std::string text;
    int32_t pixelHeight = 0;
    int32_t x = 0;
    int32_t y = 0;
};
namespace play_data {
// The top menu's words by item value (New Game, Continue, Extra,
// Settings, Quit) and the difficulty rows' (Easy, Normal, Hard,
// Nightmare), white on the strips' colour kStripRgb.
stLettering TopEntry(int32_t value);
stLettering DifficultyEntry(int32_t row);
constexpr uint32_t kStripRgb = 0x182C4C;
constexpr uint32_t kInkRgb = 0xFFFFFF;
// The intro picture's colour in "visual/title.itp" (its top 480 x 272
// texels) and its lettering, the game's name.
constexpr uint32_t kPictureRgb = 0x3060A0;
stLettering PictureTitle();
// The logo movie's lettering: the game's name, white on black, fading in
// over the first frames and out over the last.
stLettering LogoMovieName();
// The logo band's colour and lettering, the game's name.
constexpr uint32_t kLogoBandRgb = 0x101C30;
// The clear rows above the band of the save icon's logo
// ("savefile/iconlogo.itp"): the save list's header band covers the upper
// slot's picture that far.
constexpr int32_t kIconLogoClear = 36;
stLettering LogoBandTitle();
// The save texts a save takes from "savefile/" (title, chapter, detail).
constexpr const char* kSaveTitle = "Varnel  Travel Journal";
constexpr const char* kSaveChapter = "Chapter 1  The First Village";
constexpr const char* kSaveDetail = "Leader  Arin\nPlace  The test field";
// Every text the sample data carries.
std::vector<std::string> Texts();
} // namespace play_data

// ".itp" bytes of the menu sheet, the intro picture, the letter sheet
// "system/sfont.itp" and the white sheet "system/white.itp" that filled
// rectangles draw with (32 x 32, opaque white). Empty when a picture cannot
// be made.
std::string WriteTitleSheet();
std::string WriteTitlePicture();
std::string WriteLetterSheet();
std::string WriteWhiteSheet();
// The menu sheet as painted.
SampleCanvas TitleSheet();

// Writes the sample data root into `dataDir` (made when missing). False,
// with the reason on stderr, when a file cannot be made or written.
bool WritePlayData(const std::string& dataDir);
