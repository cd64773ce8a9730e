#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The battle map's small files for the loader's tests and the sample data.
//
// ".bmh": 294 bytes, a 4-byte header, then the 17 x 17 cells row after row
// (cell x, z at 4 + 17 z + x; non-zero blocked) and one spare byte. The
// cells `blocked` answers true for are written 1.
std::string WriteBmh(const std::function<bool(int x, int z)>& blocked);

// ".dtb": a count byte, then the pairs (from, to). `count` is written as
// given, so a table can claim more pairs than it holds; `size` pads the file
// with zeros up to that many bytes (0: no padding).
std::string WriteDtb(const std::vector<std::pair<uint8_t, uint8_t>>& pairs, int count = -1,
                     size_t size = 0);
