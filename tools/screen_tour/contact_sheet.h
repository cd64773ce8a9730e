#pragma once

#include <string>
#include <vector>

// One picture of pictures: the tour's screens `names` (each read from
// `folder`/<name>.png) a quarter of their size in a grid, each with its name
// lettered under it from the host's CJK face, written as `folder`/sheet.png.
// Answers what went wrong, or an empty text.
std::string WriteContactSheet(const std::string& folder, const std::vector<std::string>& names);
