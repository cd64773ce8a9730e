#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/png_check.h"

namespace {

PngCheck ReadPng(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return CheckPng(file.data(), file.size());
}

// The screen tour's first three screens on the sample game: the title, its
// settings and the load list before any save, each a whole picture of the
// window with more than a few colours, and the contact sheet of them.
TEST(PlayScreenTour, TheFirstScreensAndTheirSheetComeOut)
{
    namespace fs = std::filesystem;
    const fs::path out = fs::temp_directory_path() / "varnel_screen_tour_test";
    fs::remove_all(out);
    const std::string command = std::string(VARNEL_SCREEN_TOUR) + " '" + out.string() + "' 3";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"title", "settings", "load_empty"}) {
        const PngCheck picture = ReadPng(out / (std::string(name) + ".png"));
        ASSERT_TRUE(picture.ok) << name << ": " << picture.error;
        EXPECT_EQ(picture.width, 960u) << name;
        EXPECT_EQ(picture.height, 544u) << name;
        std::set<uint32_t> colours;
        for (size_t at = 0; at + 2 < picture.rgb.size(); at += 3) {
            colours.insert(picture.rgb[at] << 16 | picture.rgb[at + 1] << 8 | picture.rgb[at + 2]);
        }
        EXPECT_GT(colours.size(), 8u) << name << " is not a screen";
    }
    EXPECT_FALSE(fs::exists(out / "difficulty.png")) << "the tour stops after three screens";
    const PngCheck sheet = ReadPng(out / "sheet.png");
    ASSERT_TRUE(sheet.ok) << sheet.error;
    EXPECT_GT(sheet.width, 3 * 240u) << "three pictures a quarter of their size side by side";
    fs::remove_all(out);
}

} // namespace
