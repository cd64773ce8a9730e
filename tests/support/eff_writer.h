#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Writes ".eff" effect definition files for the tests, every field by name.
// Names are written as given, cut to their field: a name as long as its
// field has no terminator.

struct EffVecKeyDesc {
    uint8_t flags = 0;
    uint32_t time = 0;
    std::array<float, 3> min = {0, 0, 0};
    std::array<float, 3> max = {0, 0, 0};
};

struct EffColorKeyDesc {
    uint32_t time = 0;
    uint16_t randomTime = 0;
    std::array<uint8_t, 4> argb = {255, 255, 255, 255};
};

struct EffEmitterDesc {
    uint8_t kind = 0;
    uint8_t target = 0;
    uint8_t limit = 1;
    uint8_t count = 1;
    uint8_t trigger = 0;
    uint8_t placement = 0;
    float firstTime = 0;
    float interval = 0;
    float intervalRange = 0;
    float timer = 0;
};

struct EffTrackDesc {
    uint8_t polyType = 0;
    uint8_t startBits = 2;
    uint32_t renderFlags = 0;
    uint32_t flags = 0;
    float life = 1000;
    std::string name;
    uint8_t layer = 0;
    uint8_t grid = 0;
    uint8_t texIndex = 0;
    uint8_t priority = 0;
    uint8_t moveMode = 0;
    std::array<float, 3> rot = {0, 0, 0};
    std::array<float, 3> cornerA = {-1, 0, -1};
    std::array<float, 3> cornerB = {1, 0, 1};
    std::array<float, 4> uv = {0, 0, 1, 1};
    float trailLife = 0, riseMin = 0, riseMax = 0, gravity = 0, bounce = 0;
    float fadeThreshold = 0, hitRadius = 0, captureFactor = 0, shakeStrength = 0,
          shakeTime = 0;
    std::array<float, 3> wobbleAmp = {0, 0, 0};
    std::array<float, 3> wobbleMin = {0, 0, 0};
    std::array<float, 3> wobbleMax = {0, 0, 0};
    std::array<uint16_t, 3> wobblePhase = {0, 0, 0};
    uint16_t shakeParam = 0;
    uint16_t seId = 0;
    uint16_t extraFlags = 0;
    uint32_t startTime = 0;
    uint32_t loopEnd = 0;
    std::array<std::array<EffVecKeyDesc, 4>, 4> vecKeys{};   // position, rotation, scale, offset rotation
    std::array<std::array<EffColorKeyDesc, 4>, 2> colorKeys{}; // colour, second colour
    std::array<uint8_t, 6> keyCounts = {0, 0, 0, 0, 1, 0};
    uint16_t uvMode = 0;
    uint8_t lastFrame = 0;
    uint8_t loopFrame = 0;
    float scrollU = 0, scrollV = 0;
    uint32_t frameTime = 0;
    std::vector<EffEmitterDesc> emitters;
    // When set, written as the emitter count in place of emitters.size().
    int emitterCount = -1;
};

struct EffFileDesc {
    uint16_t radius = 255;
    uint16_t flags = 0;
    std::array<std::string, 4> textures;
    std::array<std::string, 2> subEffects;
    std::map<int, EffTrackDesc> tracks; // by track number 0-15
    // When set, written as the track mask in place of the tracks' bits.
    int trackMask = -1;
};

// The file's bytes.
std::string WriteEff(const EffFileDesc& desc);
