#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/field/ops_info.h"

// Builds ".op2" placement files for the placement loader's tests, the
// sample field and the fuzz seeds.
struct Op2ObjectDesc {
    std::string name; // written into the 16-byte field, cut to 16
    float pos[4] = {0, 0, 0, 1};
    float rot[4] = {};
    float scale[4] = {1, 1, 1, 1};
    uint32_t flags = 0;
    uint16_t shownFrame = 0;
    uint16_t startFrame = 0;
    uint16_t endFrame = 0;
    uint16_t sound = 0;
    uint8_t speed = 30;
};

struct Op2Desc {
    std::string tag = "__OPS__VER__4TH_";
    std::vector<Op2ObjectDesc> objects;
    stOPSHeader header{};
    uint32_t mode = 0;
    uint32_t fogColor = 0; // ARGB
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    float fogDensity = 0.0f;
    uint32_t lightWord = 0;
    float ambient[4] = {1, 1, 1, 1};
    float overflow = 1.0f;
    float shadowDir[4] = {0, 0, -1, 0};
    uint32_t shadowColor = 0xFFFFFFFFu;
    uint8_t shadowAlpha = 128;
    std::vector<stLight> lights;
};

std::string WriteOp2(const Op2Desc& desc);
// A light at (x, y, z) with a colour, intensity, radius and flags.
stLight MakeLight(float x, float y, float z, uint8_t r, uint8_t g, uint8_t b, float intensity,
                  float radius, uint16_t flags = 0);
