#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/main/field/ops_info.h"

// The ".op2" placement file, little-endian: a 16-character tag, the object
// count n, n object records of 80 bytes, the 16 header bytes, the mode
// bits, the fog (ARGB word, start, end, density), the 48 light-settings
// bytes, the light count m and m lights of 36 bytes.
constexpr char kOp2Tag[] = "__OPS__VER__4TH_";
constexpr size_t kOp2TagBytes = 16;
constexpr size_t kOp2ObjectBytes = 80;

// One object record as the file gives it; the name is terminated (its
// first 15 characters).
struct stOp2Object {
    char name[stObject::kNameBytes];
    float pos[4];
    float rot[4];
    float scale[4];
    uint32_t flags;
    uint16_t shownFrame;
    uint16_t startFrame;
    uint16_t endFrame;
    uint16_t sound;
    uint8_t speed;
};

struct stOp2File {
    std::vector<stOp2Object> objects;
    stOPSHeader header{};
    uint32_t mode = 0;
    uint32_t fogColor = 0; // ARGB
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    float fogDensity = 0.0f;
    uint32_t lightWord = 0;
    float ambient[4] = {};
    float overflow = 0.0f;
    stShadowRecord shadow{};
    std::vector<stLight> lights;
};

enum class Op2Result {
    Ok,
    WrongTag,  // not a placement file
    Truncated, // a count or record reaches past the end of the file
};

// Reads the file's `size` bytes field by field. On a refusal `out` is left
// as it was.
Op2Result ParseOp2(const uint8_t* data, size_t size, stOp2File* out);
