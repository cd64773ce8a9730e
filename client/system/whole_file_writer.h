#pragma once

#include <cstddef>
#include <string>

// Writes a whole file through the file layer: the path passes the write
// guard and is resolved as a plain file's (lower case, "data/" leading to
// the data root), and the bytes are written aside and renamed into place, so
// a write that fails part-way leaves the file that was there whole and no
// part of the new one. False when refused or failed; *why (if given) then
// says why. A place that holds something other than a regular file is
// refused (WholeFileTargetRefusal).
bool WriteWholeFile(const char* path, const void* data, size_t size, std::string* why = nullptr);

// Why a whole file may not be written at the host path `path`: something
// that is no regular file (a folder, a device, a named pipe, a symbolic
// link) stands there, which the rename would replace; empty when the place
// is free or holds a regular file.
std::string WholeFileTargetRefusal(const std::string& path);
