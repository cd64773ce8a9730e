#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A material (the 384-byte record of model files). The alpha word holds a
// float from Init and an integer from InitFlags; nothing reads it, so it is
// kept as the raw 32 bits.
struct CMaterial {
    static constexpr int32_t kTextBytes = 64;
    // Bit of the entry's flag word (flag bytes 0-3, byte 0 lowest) that
    // hides the entry.
    static constexpr int32_t kHidden = 0x1000;

    char m_name[kTextBytes];
    char m_tex1[kTextBytes];
    char m_tex2[kTextBytes]; // used when the first is empty
    char m_name4[kTextBytes];
    char m_tex3[kTextBytes]; // the entry's second texture
    float m_color[3];
    float m_color2[3];
    uint8_t m_unused[4];
    float m_colors[6];
    uint32_t m_alpha;
    float m_factor;
    uint8_t m_flags[4];

    // Name "NoName", empty textures, colour (1, 1, 1), the others 0, alpha
    // the float 255, factor 1, flag byte 0 cleared.
    void Init();
    // The same with alpha the integer 255 and all four flag bytes 0.
    void InitFlags();
    // Empty texts, colour (r, g, b), the other colours and the factor 0,
    // alpha as Init or InitFlags, flag bytes 0 but byte 0 = flag.
    void InitColour(float r, float g, float b, uint8_t flag = 0);
    void InitColourFlags(float r, float g, float b, uint8_t flag = 0);
    float AlphaFloat() const;
    // The four flag bytes as one word, byte 0 lowest.
    int32_t FlagWord() const;
    int Equals(const CMaterial& other) const;
    int EqualsFlags(const CMaterial& other) const;
};

static_assert(sizeof(CMaterial) == 384);
static_assert(std::is_standard_layout_v<CMaterial> && std::is_trivially_copyable_v<CMaterial>);
static_assert(offsetof(CMaterial, m_tex1) == 64);
static_assert(offsetof(CMaterial, m_tex2) == 128);
static_assert(offsetof(CMaterial, m_name4) == 192);
static_assert(offsetof(CMaterial, m_tex3) == 256);
static_assert(offsetof(CMaterial, m_color) == 320);
static_assert(offsetof(CMaterial, m_color2) == 332);
static_assert(offsetof(CMaterial, m_unused) == 344);
static_assert(offsetof(CMaterial, m_colors) == 348);
static_assert(offsetof(CMaterial, m_alpha) == 372);
static_assert(offsetof(CMaterial, m_factor) == 376);
static_assert(offsetof(CMaterial, m_flags) == 380);
