#include "support/play_data_writer.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>
#include <vector>

#include "support/font_file_writer.h"
#include "support/it3_writer.h"
#include "support/movie_writer.h"
#include "support/sample_scene.h"

namespace {

constexpr int32_t kLetterSheetWidth = 256;
constexpr int32_t kLetterSheetHeight = 512;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kWhiteSheetSide = 32;

// Distinct colours whose channels a 5-6-5 capture keeps exactly.
uint32_t TitleRegionColour(int32_t k)
{
    const auto r = static_cast<uint32_t>(0xF8 - 16 * k);
    const auto g = static_cast<uint32_t>(0x20 + 12 * k);
    const auto b = static_cast<uint32_t>(k % 2 == 0 ? 0x38 : 0xC0);
    return r << 16 | g << 8 | b;
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

} // namespace

std::vector<stSheetRegion> TitleSheetRegions()
{
    std::vector<stSheetRegion> regions = {
        {"prompt", 0, 277, 224, 301, 0},
        {"logo band", 0, 307, 480, 344, 0},
    };
    for (int32_t j = 0; j < 5; ++j) {
        regions.push_back({"top " + std::to_string(j), 0, 344 + 30 * j, 118, 374 + 30 * j, 0});
    }
    for (int32_t r = 0; r < 4; ++r) {
        regions.push_back(
            {"difficulty " + std::to_string(r), 118, 344 + 24 * r, 218, 368 + 24 * r, 0});
    }
    for (size_t k = 0; k < regions.size(); ++k) {
        regions[k].rgb = TitleRegionColour(static_cast<int32_t>(k));
    }
    return regions;
}

stSheetRegion TitleSheetRegion(const std::string& name)
{
    for (const stSheetRegion& region : TitleSheetRegions()) {
        if (region.name == name) {
            return region;
        }
    }
    return {};
}

uint32_t TitlePictureColour()
{
    return 0x3060A0;
}

std::string WriteTitleSheet()
{
    return WriteRegionSheet(kTitleSheetSide, kTitleSheetSide, TitleSheetRegions());
}

std::string WriteTitlePicture()
{
    return WriteRegionSheet(
        kTitleSheetSide, kTitleSheetSide,
        {{"picture", 0, 0, kPlayLogoWidth, kPlayLogoHeight, TitlePictureColour()}});
}

std::string WriteLetterSheet()
{
    std::vector<stSheetRegion> letters;
    for (int32_t c = 33; c < 127; ++c) {
        const int32_t u = (c - 32) % 16 * 16;
        const int32_t v = (c - 32) / 16 * 32 + 128;
        letters.push_back(
            {std::string(1, static_cast<char>(c)), u + 3, v + 8, u + 13, v + 28, kWhite});
    }
    return WriteRegionSheet(kLetterSheetWidth, kLetterSheetHeight, letters);
}

std::string WriteWhiteSheet()
{
    return WriteRegionSheet(kWhiteSheetSide, kWhiteSheetSide,
                            {{"white", 0, 0, kWhiteSheetSide, kWhiteSheetSide, kWhite}});
}

bool WritePlayData(const std::string& dataDir)
{
    const std::filesystem::path root(dataDir);
    std::error_code error;
    std::filesystem::create_directories(root / "movie", error);
    TestMovie logo;
    logo.width = kPlayLogoWidth;
    logo.height = kPlayLogoHeight;
    logo.frames = kPlayLogoFrames;
    if (!WriteTestMovie((root / "movie/yr7_logo.dat").string(), logo)) {
        return false;
    }
    const std::vector<uint8_t> model = It3Writer().Info("c_title0").Bytes();
    std::vector<std::pair<std::string, std::string>> files = {
        {"visual/title.itp", WriteTitlePicture()},
        {"visual/extra00.itp", WriteTitleSheet()},
        {"etc/c_waku3.itp", WriteFrameSheet()},
        {"etc/c_icon1.itp", WriteIconSheet()},
        {"system/pspfont.dat", WriteFontFile(MakeTestFont())},
        {"system/sfont.itp", WriteLetterSheet()},
        {"system/white.itp", WriteWhiteSheet()},
        {"visual/c_title0.it3", std::string(model.begin(), model.end())},
    };
    // The field a new game enters.
    for (auto& file : sample_scene::Files()) {
        files.push_back(std::move(file));
    }
    for (const auto& [name, bytes] : files) {
        if (!WriteBytes(root / name, bytes)) {
            return false;
        }
    }
    return true;
}
