/*
 * Paints, encodes and writes a complete sample data root. WritePlayData drives it: it stops at
 * once without the host face, writes the logo movie, gathers the other files in memory as pairs of
 * name and bytes, and then writes them in list order. The title sheet's painter and the lettering
 * functions take their places from the same region list, so a caller asking where a menu word
 * stands gets the spot that was painted. Empty bytes stand for a picture that could not be made
 * and end the run with an error.
 */
#include "support/play_data_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>
#include <vector>

#include "game/main/savedata/save_icon.h"
#include "support/font_file_writer.h"
#include "support/it3_writer.h"
#include "support/movie_writer.h"
#include "support/sample_at_bar.h"
#include "support/sample_battle.h"
#include "support/sample_battle_hud.h"
#include "support/sample_camp.h"
#include "support/sample_combo_craft.h"
#include "support/sample_cooking.h"
#include "support/sample_emotion_sheet.h"
#include "support/sample_fishing.h"
#include "support/sample_font.h"
#include "support/sample_magic.h"
#include "support/sample_minigames.h"
#include "support/sample_minimap.h"
#include "support/sample_notebook.h"
#include "support/sample_quests.h"
#include "support/sample_records.h"
#include "support/sample_scene.h"
#include "support/sample_sheets.h"
#include "support/sample_shops.h"
#include "support/sample_town_map.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int32_t kWhiteSheetSide = 32;
// Indexed by the menu's item value, so the order has to match the strips "top 0" to "top 4".
constexpr const char* kTopWords[5] = {"New Game", "Continue", "Extra", "Settings", "Quit"};
constexpr const char* kDifficultyWords[4] = {"Easy", "Normal", "Hard", "Nightmare"};
constexpr const char* kPrompt = "Press any button";
constexpr const char* kGameName = "Varnel";
constexpr const char* kEmptySlot = "Empty";
constexpr int32_t kTopTextHeight = 20;
// The difficulty strips are narrower than the top menu's and show only
// from their 12th texel (they rest left of the screen's edge): their words
// are smaller and keep further from the strip's right end, so that even
// "Nightmare" leaves strip showing on both sides.
constexpr int32_t kDifficultyTextHeight = 15;
constexpr int32_t kTopTextMargin = 6;
constexpr int32_t kDifficultyTextMargin = 10;
// The logo is at full brightness between the two fades, so twice this has to stay below the
// movie's frame count.
constexpr int kLogoFadeFrames = 15;

// Distinct colours whose channels a 5-6-5 capture keeps exactly.
uint32_t TitleRegionColour(int32_t k)
{
    // Red drops in steps of 16 and green climbs in steps of 12, which fit the 8 and 4 steps of a
    // 5-6-5 pixel. Region 1 gets 0xE82CC0. The eleven regions use k from 0 to 10, and from k = 16
    // on red would fall below zero.
    const auto r = static_cast<uint32_t>(0xF8 - 16 * k);
    const auto g = static_cast<uint32_t>(0x20 + 12 * k);
    const auto b = static_cast<uint32_t>(k % 2 == 0 ? 0x38 : 0xC0);
    return r << 16 | g << 8 | b;
}

// `text` right-aligned in `region`, `margin` texels from its right end,
// centred down.
stLettering RightAligned(const std::string& text, int32_t pixelHeight, int32_t margin,
                         const stSheetRegion& region)
{
    // The width is measured at the size the line is later drawn in, so both have to use the same
    // pixelHeight. For a top strip of 30 rows and 20-pixel text the line starts (30 - 20) / 2 = 5
    // rows down, at row 349 for "top 0".
    const int32_t width = sample_face::Line(text, pixelHeight).width;
    return {text, pixelHeight, region.x1 - margin - width,
            region.y0 + (region.y1 - region.y0 - pixelHeight) / 2};
}

stLettering Centred(const std::string& text, int32_t pixelHeight, const stSheetRegion& region)
{
    // A line wider than the region starts left of it, as the difference then turns negative.
    const int32_t width = sample_face::Line(text, pixelHeight).width;
    return {text, pixelHeight, region.x0 + (region.x1 - region.x0 - width) / 2,
            region.y0 + (region.y1 - region.y0 - pixelHeight) / 2};
}

void Letter(SampleCanvas& canvas, const stLettering& line, uint32_t rgb)
{
    canvas.Text(line.text, line.pixelHeight, line.x, line.y, rgb);
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code error;
    // The result is not looked at here, because a folder that could not be made shows up as a
    // failed open below.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test so that an error in flushing the last buffered bytes is seen too.
    out.close();
    if (!out) {
        std::cerr << "cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

// The picture an empty slot of the save list shows.
std::string EmptySlotPicture()
{
    SampleCanvas canvas(kIconWidth, kIconHeight, kOpaque | 0x203040);
    canvas.Border(0, 0, kIconWidth, kIconHeight, 4, kOpaque | 0x8098C0);
    const int32_t width = sample_face::Line(kEmptySlot, 32).width;
    // The 32 given as the height is also in the width measurement and in both centring sums, so
    // the numbers have to change together.
    canvas.Text(kEmptySlot, 32, (kIconWidth - width) / 2, (kIconHeight - 32) / 2, 0xFFFFFF);
    TexturePicture picture;
    // A picture that cannot be converted becomes an empty string, which WritePlayData reports
    // under the file's name.
    return canvas.ToPicture(&picture) ? WritePng(picture) : std::string();
}

// The small logo a save's icon carries in its top-left corner: the game's
// name on a half-clear band of the logo band's colour. The band keeps below
// the icon's top kIconLogoClear rows, which stay clear: the save list shows
// its upper slot's picture under the header band (screen rows 17 to 34, the
// picture's first 17 rows at its half size), and the logo there stands
// under the header, not behind it.
std::string IconLogo()
{
    constexpr int32_t kWidth = 128;
    constexpr int32_t kBand = 32;
    constexpr int32_t kHeight = play_data::kIconLogoClear + kBand;
    SampleCanvas logo(kWidth, kHeight);
    // Rows 0 to 35 are left unpainted and the band takes rows 36 to 67. The top byte 0xC0 is the
    // alpha, three quarters opaque.
    logo.Fill(0, play_data::kIconLogoClear, kWidth, kHeight,
              0xC0000000u | play_data::kLogoBandRgb);
    logo.Fill(0, kHeight - 2, kWidth, kHeight, kOpaque | 0xC8A050);
    logo.Text(kGameName, 24, 8, play_data::kIconLogoClear + 3, 0xF0D080);
    return logo.Itp();
}

// The notebook shortcut ring: a band around a clear middle, which the
// notebooks' icons and plates stand on.
std::string ShortcutRing()
{
    constexpr int32_t kSide = 128;
    constexpr int32_t kCentre = kSide / 2;
    SampleCanvas ring(kSide, kSide);
    ring.Disc(kCentre, kCentre, kCentre - 1, kOpaque | 0x8098C0);
    ring.Disc(kCentre, kCentre, kCentre - 4, 0xC0203040);
    ring.Disc(kCentre, kCentre, kCentre - 28, kOpaque | 0x8098C0);
    ring.Disc(kCentre, kCentre, kCentre - 31, 0);
    return ring.Itp();
}

} // namespace

std::vector<stSheetRegion> TitleSheetRegions()
{
    std::vector<stSheetRegion> regions = {
        {"prompt", 0, 277, 224, 301, 0},
        {"logo band", 0, 307, 480, 344, 0},
    };
    // The strips touch one another: "top 0" ends at row 374, where "top 1" begins, and "top 4"
    // ends at row 494 of the 512.
    for (int32_t j = 0; j < 5; ++j) {
        regions.push_back({"top " + std::to_string(j), 0, 344 + 30 * j, 118, 374 + 30 * j, 0});
    }
    // These start at the same row as the top strips but in columns 118 to 218. "difficulty 3"
    // covers rows 416 to 440.
    for (int32_t r = 0; r < 4; ++r) {
        regions.push_back(
            {"difficulty " + std::to_string(r), 118, 344 + 24 * r, 218, 368 + 24 * r, 0});
    }
    for (size_t k = 0; k < regions.size(); ++k) {
        // Colours go by place in the list, so a region put in the middle changes the colours of
        // those after it.
        regions[k].rgb = TitleRegionColour(static_cast<int32_t>(k));
    }
    return regions;
}

stSheetRegion TitleSheetRegion(const std::string& name)
{
    // The list is built afresh for the call and dies with it, which is why a copy of the region is
    // returned.
    for (const stSheetRegion& region : TitleSheetRegions()) {
        if (region.name == name) {
            return region;
        }
    }
    // A misspelt name is not reported. It yields this empty region, and whatever is placed in it
    // ends up at the sheet's corner.
    return {};
}

namespace play_data {

stLettering TopEntry(int32_t value)
{
    // The value indexes the word table unchecked and has to be 0 to 4.
    return RightAligned(kTopWords[value], kTopTextHeight, kTopTextMargin,
                        TitleSheetRegion("top " + std::to_string(value)));
}

stLettering DifficultyEntry(int32_t row)
{
    // The row has to be 0 to 3, for the same reason.
    return RightAligned(kDifficultyWords[row], kDifficultyTextHeight, kDifficultyTextMargin,
                        TitleSheetRegion("difficulty " + std::to_string(row)));
}

stLettering PictureTitle()
{
    // This region is made up just for centring and is not on the menu sheet. The line box starts
    // at row 40 + (120 - 72) / 2 = 64.
    return Centred(kGameName, 72, {"name", 0, 40, kPlayLogoWidth, 160, 0});
}

stLettering LogoMovieName()
{
    return Centred(kGameName, 64, {"logo", 0, 0, kPlayLogoWidth, kPlayLogoHeight, 0});
}

stLettering LogoBandTitle()
{
    const stSheetRegion band = TitleSheetRegion("logo band");
    // The line box covers rows 310 to 339, clear of the two-row rule that TitleSheet draws from
    // row 342.
    return {kGameName, 30, band.x0 + 16, band.y0 + 3};
}

std::vector<std::string> Texts()
{
    // The list is put together by hand, so a word newly painted on a sheet has to be added here as
    // well. The "Extra" on the mode's background is covered by the top menu's words.
    std::vector<std::string> texts(std::begin(kTopWords), std::end(kTopWords));
    texts.insert(texts.end(), std::begin(kDifficultyWords), std::end(kDifficultyWords));
    texts.insert(texts.end(),
                 {kPrompt, kGameName, kEmptySlot, kSaveTitle, kSaveChapter, kSaveDetail});
    for (const std::string& name : sample_scene::Names()) {
        texts.push_back(name);
    }
    texts.insert(texts.end(), {sample_town_map::kTownName, sample_town_map::kFieldName});
    return texts;
}

} // namespace play_data

SampleCanvas TitleSheet()
{
    SampleCanvas sheet(kTitleSheetSide, kTitleSheetSide);
    // The extra mode's background over the top 480 x 272 texels.
    sheet.Fill(0, 0, kPlayLogoWidth, kPlayLogoHeight, kOpaque | 0x202838);
    sheet.Text("Extra", 40, 24, 16, 0xC0C8E0);
    const stSheetRegion prompt = TitleSheetRegion("prompt");
    // The prompt gets no fill behind it: only its letters are painted on the sheet.
    Letter(sheet, Centred(kPrompt, 18, prompt), play_data::kInkRgb);
    const stSheetRegion band = TitleSheetRegion("logo band");
    sheet.Fill(band.x0, band.y0, band.x1, band.y1, kOpaque | play_data::kLogoBandRgb);
    sheet.Fill(band.x0, band.y1 - 2, band.x1, band.y1, kOpaque | 0xC8A050);
    Letter(sheet, play_data::LogoBandTitle(), 0xF0D080);
    for (int32_t value = 0; value < 5; ++value) {
        const stSheetRegion strip = TitleSheetRegion("top " + std::to_string(value));
        // The fill leaves out the strip's first and last row. As the strips touch, two unpainted
        // rows, such as 373 and 374, part each neighbouring pair.
        sheet.Fill(strip.x0, strip.y0 + 1, strip.x1, strip.y1 - 1, kOpaque | play_data::kStripRgb);
        Letter(sheet, play_data::TopEntry(value), play_data::kInkRgb);
    }
    for (int32_t row = 0; row < 4; ++row) {
        const stSheetRegion strip = TitleSheetRegion("difficulty " + std::to_string(row));
        sheet.Fill(strip.x0, strip.y0 + 1, strip.x1, strip.y1 - 1, kOpaque | play_data::kStripRgb);
        Letter(sheet, play_data::DifficultyEntry(row), play_data::kInkRgb);
    }
    return sheet;
}

std::string WriteTitleSheet()
{
    return TitleSheet().Itp();
}

std::string WriteTitlePicture()
{
    SampleCanvas picture(kTitleSheetSide, kTitleSheetSide);
    // The sheet is 512 square, but the picture takes only the top left 480 x 272 and the rest
    // stays unpainted.
    picture.Fill(0, 0, kPlayLogoWidth, kPlayLogoHeight, kOpaque | play_data::kPictureRgb);
    Letter(picture, play_data::PictureTitle(), 0xF0F0FF);
    return picture.Itp();
}

std::string WriteLetterSheet()
{
    return sample_font::LetterSheet().Itp();
}

std::string WriteWhiteSheet()
{
    return WriteRegionSheet(kWhiteSheetSide, kWhiteSheetSide,
                            {{"white", 0, 0, kWhiteSheetSide, kWhiteSheetSide, 0xFFFFFF}});
}

bool WritePlayData(const std::string& dataDir)
{
    // Tested before anything is written, since the positions and letters of the pictures are
    // worked out from this face.
    if (!sample_face::IsOpen()) {
        std::cerr << "the sample data's lettering needs a CJK face (fonts-wqy-zenhei)\n";
        return false;
    }
    const std::filesystem::path root(dataDir);
    std::error_code error;
    std::filesystem::create_directories(root / "movie", error);
    TestMovie logo;
    logo.width = kPlayLogoWidth;
    logo.height = kPlayLogoHeight;
    logo.frames = kPlayLogoFrames;
    const stLettering name = play_data::LogoMovieName();
    const stCoverage letters = sample_face::Line(name.text, name.pixelHeight);
    // The lambda refers to name and letters, so both have to live until WriteTestMovie returns.
    // The line is rendered once up here instead of once a pixel.
    logo.pixels = [&](int n, int x, int y) {
        // The smallest of the frames since the start, the frames to the end and 15 sets the
        // brightness. Frame 0 gives 0, frame 5 gives 85, frames 15 to 74 give 255 and frame 89
        // gives 0 again.
        const int fade =
            std::min({n, kPlayLogoFrames - 1 - n, kLogoFadeFrames}) * 255 / kLogoFadeFrames;
        // Coverage is scaled by the fade: 128 at frame 5 becomes 128 * 85 / 255 = 42.
        const auto level = static_cast<uint8_t>(letters.At(x - name.x, y - name.y) * fade / 255);
        return TestRgb{level, level, level};
    };
    if (!WriteTestMovie((root / "movie/yr7_logo.dat").string(), logo)) {
        return false;
    }
    const std::vector<uint8_t> model = It3Writer().Info("c_title0").Bytes();
    // The pictures and tables named here are all made before the first of them is written. Names
    // are relative to the data root.
    std::vector<std::pair<std::string, std::string>> files = {
        {"visual/title.itp", WriteTitlePicture()},
        {"visual/extra00.itp", WriteTitleSheet()},
        {"etc/c_waku3.itp", sample_sheets::FrameSheet().Itp()},
        {"etc/c_icon1.itp", sample_sheets::IconSheet().Itp()},
        {"etc/c_emotio.itp", sample_emotion_sheet::Sheet().Itp()},
        {"etc/tm_filt2.itp", sample_minimap::GridSheet()},
        {"etc/c_font.itp", sample_font::LargeLetterSheet().Itp()},
        {"system/pspfont.dat", WriteFontFile(sample_font::MakeFont())},
        {"system/sfont.itp", WriteLetterSheet()},
        // The debug read-outs' ASCII font: the letter sheet's characters.
        {"system/ascii.itp", WriteLetterSheet()},
        {"system/white.itp", WriteWhiteSheet()},
        // The loading screen's sheet of special icons (64 x 64 cells of a
        // 128 x 128 sheet); the sample shows the standard icon, so plain
        // white does.
        {"etc/c_load00.itp", WriteRegionSheet(128, 128, {{"load", 0, 0, 128, 128, 0xFFFFFF}})},
        // The notebook shortcut ring, drawn 128 x 128 in the screen's
        // middle under the notebooks' icons.
        {"etc/shortcut.itp", ShortcutRing()},
        // The resident minimap sheet; the sample's radar draws the field's
        // own map, so plain white does.
        {"etc/minimap.itp", WriteRegionSheet(64, 64, {{"minimap", 0, 0, 64, 64, 0xFFFFFF}})},
        {"visual/c_title0.it3", std::string(model.begin(), model.end())},
        {"savefile/title.txt", play_data::kSaveTitle},
        {"savefile/dtitle.txt", play_data::kSaveChapter},
        {"savefile/detail.txt", play_data::kSaveDetail},
        {"savefile/icon_new.png", EmptySlotPicture()},
        {std::string(kIconLogoName), IconLogo()},
        {"text/t_magic._dt", sample_magic::Table()},
    };
    // The field a new game enters.
    for (auto& file : sample_scene::Files()) {
        // The loops from here on move their files into the one list. Writing follows the list's
        // order, so if two entries had the same name the later one would replace the earlier on
        // disk.
        files.push_back(std::move(file));
    }
    for (auto& file : sample_battle::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_combo_craft::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_at_bar::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_minigames::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_battle_hud::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_camp::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_notebook::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_cooking::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_records::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_quests::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_fishing::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_town_map::Files()) {
        files.push_back(std::move(file));
    }
    for (auto& file : sample_shops::Files()) {
        files.push_back(std::move(file));
    }
    for (const auto& [name, bytes] : files) {
        // Files that come before a failing one stay on disk, so a false answer can leave a partly
        // filled data root.
        if (bytes.empty()) {
            std::cerr << "cannot make " << name << "\n";
            return false;
        }
        // The name may hold folders, which WriteBytes makes as needed.
        if (!WriteBytes(root / name, bytes)) {
            return false;
        }
    }
    return true;
}
