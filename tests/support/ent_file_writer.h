#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/main/field/camera_node_preset.h"

// Writes a map's ".ent" file: the byte count N, the exits and the camera
// presets. The counts can be overridden to break the file.
struct EntExitSpec {
    std::array<float, 3> centre = {0, 0, 0}; // x, y, base height
    std::array<float, 3> size = {1, 1, 1};   // x, y, height
    uint16_t angle = 0;                      // degrees
    uint16_t flags = 0;
    int32_t target = 0; // file id of the target scene
    uint16_t change = 0;
    uint16_t north = 0;
    uint16_t entry = 0;
    uint16_t place = 0;
};

struct EntFileBuilder {
    std::vector<EntExitSpec> exits;
    std::vector<CameraNodePreset> presets;
    std::optional<uint32_t> byteCount;   // N; default: what follows it
    std::optional<uint32_t> exitCount;   // E; default: exits.size()
    std::optional<uint32_t> presetCount; // C; default: presets.size()

    std::vector<uint8_t> Build() const;
};
