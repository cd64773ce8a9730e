/*
 * Writes the bytes of the two small battle map files, each returned as a string that may contain
 * zero bytes.
 */
#include "support/battle_map_writer.h"

std::string WriteBmh(const std::function<bool(int x, int z)>& blocked)
{
    std::string bytes(294, '\0');
    for (int z = 0; z < 17; ++z) {
        for (int x = 0; x < 17; ++x) {
            bytes[4 + 17 * static_cast<size_t>(z) + static_cast<size_t>(x)] =
                blocked(x, z) ? '\1' : '\0';
        }
    }
    return bytes;
}

std::string WriteDtb(const std::vector<std::pair<uint8_t, uint8_t>>& pairs, int count, size_t size)
{
    // A negative count stands for the real number of pairs. The value is cut to one byte, so 256
    // would be written as 0.
    std::string bytes(1, static_cast<char>(count < 0 ? static_cast<int>(pairs.size()) : count));
    for (const auto& [from, to] : pairs) {
        bytes.push_back(static_cast<char>(from));
        bytes.push_back(static_cast<char>(to));
    }
    // Padding can lengthen the file but never cuts off pairs.
    if (bytes.size() < size) {
        bytes.resize(size, '\0');
    }
    return bytes;
}
