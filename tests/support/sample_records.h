#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/sample_canvas.h"

// The records of the sample data: "text/t_record._dt" with records 0 to
// kRecords - 1 and their icon sheet "etc/record.itp". Every record keeps
// its name and description hidden until earned; those the sample's battles
// can earn lead the grid. PaintBanner lays the "Accolade" banner's bar and
// icon into the status sheet.
namespace sample_records {

constexpr int kRecords = 26;
// "Chain Fighter": earned by winning a chain of three battles.
constexpr int kChainFighter = 20;

std::vector<std::pair<std::string, std::string>> Files();

// The banner's pieces on the 256-texel status sheet: its bar, three
// 16-texel columns from (208, 224) 32 high, and its icon at (176, 224).
void PaintBanner(SampleCanvas& statusSheet);

} // namespace sample_records
