#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The notebooks' files of the sample data: the book "etc/c_note.itp" (a
// brown cover with two cream pages), the piece sheet "etc/c_note_i.itp"
// (banners, plates, frame and bar pieces, the hand), two monsters in
// "text/t_mons._dt" and "monsnote/monsnote.dt2" with their pictures, and
// the two fish of "text/t_fish._dt" (support/sample_fishing.h) with their
// pictures.
namespace sample_notebook {

constexpr uint32_t kBookRgb = 0x6A4028;
constexpr uint32_t kPageRgb = 0xF0E6C8;
constexpr uint32_t kMonsterRgb = 0x3C8C50;
constexpr uint32_t kFishRgb = 0x3C64B4;
constexpr uint32_t kFirstMonster = 0x30000001;
constexpr uint32_t kSecondMonster = 0x30000002;

std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_notebook
