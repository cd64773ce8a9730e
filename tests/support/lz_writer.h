#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Packs bytes into the game's LZ stream exactly as the pack writers do, for
// fixtures of packs, archives and packed model or texture chunks.
std::vector<uint8_t> LZPackBytes(const void* data, uint32_t size);
std::vector<uint8_t> LZPackBytes(const std::vector<uint8_t>& data);
std::vector<uint8_t> LZPackBytes(std::string_view text);
