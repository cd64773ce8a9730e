#pragma once

#include <array>
#include <cstdint>
#include <string>

// Writer of "config.bin", the save screen's key and button assignment: the
// pad codes of the 29 logical inputs, then the key codes of the 39 keyboard
// slots, one byte each (68 bytes).
struct ConfigBinCodes {
    std::array<uint8_t, 29> pad{};
    std::array<uint8_t, 39> keys{};
};
std::string WriteConfigBin(const ConfigBinCodes& codes);
