#pragma once

#include <cstddef>
#include <cstdint>

// One record of a map's light-pattern file (".opp"): the light set-up a
// scene had when its light was baked. The file holds these records back to
// back; a pattern's number is its record's index.
struct LightPatternRecord {
    static constexpr int kObjects = 64;
    static constexpr int kObjectBytes = 36;
    char m_szPlacement[16];                     // the placement (".op2") name
    float m_afLight[4];                         // the scene light colour
    float m_fValue;                             // the scene light value
    int32_t m_nObjects;                         // the placed objects of the scene
    uint8_t m_abObject[kObjects][kObjectBytes]; // per-object light, zero past the count
};
static_assert(sizeof(LightPatternRecord) == 2344);
static_assert(offsetof(LightPatternRecord, m_szPlacement) == 0);
static_assert(offsetof(LightPatternRecord, m_afLight) == 16);
static_assert(offsetof(LightPatternRecord, m_fValue) == 32);
static_assert(offsetof(LightPatternRecord, m_nObjects) == 36);
static_assert(offsetof(LightPatternRecord, m_abObject) == 40);

// The record's 2,344 bytes, little-endian, field by field.
void WriteLightPattern(const LightPatternRecord& record, uint8_t* out);

// The ".vcp" pattern suffix: `n` in base 36, two digits ("00" - "zz").
void LightPatternSuffix(int n, char out[3]);
