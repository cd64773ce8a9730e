#pragma once

#include <cstddef>
#include <string>

// Writes a whole file through the file layer: the path passes the write
// guard and is resolved as a plain file's (lower case, "data/" leading to
// the data root), and the bytes are written aside and renamed into place, so
// a write that fails part-way leaves the file that was there whole and no
// part of the new one. False when refused or failed; *why (if given) then
// says why.
bool WriteWholeFile(const char* path, const void* data, size_t size, std::string* why = nullptr);
