#pragma once

#include <string>
#include <string_view>

// Where the file layer's host paths lead and which of them it opens.
//
// The game names its data by paths that begin with "data/" (or "./data/"):
// whoever opens such a path reads it from the data root, "./data/" unless
// set otherwise.
//
// Names read from data files (maps, movies, packs, files) end up in paths, so
// a path may not climb out of the place it was put in:
// - reading data: no ".." component, and only inside the data root or the
//   user folder;
// - writing: only inside the user folder, or under the data root while the
//   pack tool's mode allows it.
// While the pack tool runs, it reads and writes the files its command line
// and lists name wherever they lie. Refusals are logged.

// Sets the data root; null or empty sets "./data/" again.
void SetDataRootFolder(const char* folder);
// The data root, ending with a slash.
std::string GetDataRootFolder();
// A path whose first component (after any "./") is "data", in any case,
// with the data root in place of that component; any other path unchanged.
std::string ResolveDataRootPath(std::string_view path);

bool IsHostReadPathAllowed(std::string_view path);
// `path` where a reader of the data looks for it: a relative path that lies
// neither in the data root nor in the user folder ("etc/record.itp") names
// a file of the data root and becomes "./data/" and the path; any other
// path (one that climbs out of its folder too) stays as it is.
std::string DataReadPath(std::string_view path);
// When refused, *why (if given) says why.
bool IsHostWritePathAllowed(std::string_view path, std::string* why = nullptr);

// The pack tool builds packs under the data root; the game never writes there.
void SetDataRootWritable(bool writable);
bool IsDataRootWritable();

// The pack tool's run: every path is read and written as it is given.
void SetPackToolPathsOpen(bool open);
bool ArePackToolPathsOpen();
