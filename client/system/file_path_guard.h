#pragma once

#include <string_view>

// Which host paths the file layer opens. Names read from data files (maps,
// movies, packs, files) end up in paths, so a path may not climb out of the
// place it was put in:
// - reading: no ".." component, and an absolute path only inside the user
//   folder; relative paths stay under the working folder, which holds the
//   data root "./data/";
// - writing: only inside the user folder, or under the data root while the
//   pack tool's mode allows it.
// Refusals are logged.

bool IsHostReadPathAllowed(std::string_view path);
bool IsHostWritePathAllowed(std::string_view path);

// The pack tool builds packs under the data root; the game never writes there.
void SetDataRootWritable(bool writable);
bool IsDataRootWritable();
