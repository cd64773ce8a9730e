/*
 * Fills material records with their defaults and compares two of them. The initialisers share
 * Reset for the texts and colours, then write the alpha word and flag bytes themselves. Because
 * the alpha word holds either a float's bits or a plain integer, there are two comparisons: Equals
 * reads it as a float, EqualsFlags as raw bits.
 */
#include "graphics/cmaterial.h"

#include <cstring>

namespace {

// Copies the bits without converting the value: 255.0f gives 0x437F0000, not 255.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The texts and colours of both initialisers.
void Reset(CMaterial& m, const char* name, float r, float g, float b, float factor)
{
    // Clears the whole name, while the other texts only lose their first byte and keep old
    // contents after it.
    std::memset(m.m_name, 0, sizeof(m.m_name));
    std::strcpy(m.m_name, name);
    m.m_tex1[0] = '\0';
    m.m_tex2[0] = '\0';
    m.m_name4[0] = '\0';
    m.m_tex3[0] = '\0';
    m.m_color[0] = r;
    m.m_color[1] = g;
    m.m_color[2] = b;
    std::memset(m.m_color2, 0, sizeof(m.m_color2));
    std::memset(m.m_colors, 0, sizeof(m.m_colors));
    m.m_factor = factor;
}

bool TextsEqual(const CMaterial& a, const CMaterial& b)
{
    // The 64-byte bound covers a text that fills its field without a terminator; bytes after a
    // terminator do not count.
    return std::strncmp(a.m_name, b.m_name, CMaterial::kTextBytes) == 0 &&
           std::strncmp(a.m_tex1, b.m_tex1, CMaterial::kTextBytes) == 0 &&
           std::strncmp(a.m_tex2, b.m_tex2, CMaterial::kTextBytes) == 0 &&
           std::strncmp(a.m_tex3, b.m_tex3, CMaterial::kTextBytes) == 0;
}

bool ColoursEqual(const CMaterial& a, const CMaterial& b)
{
    return a.m_color[0] == b.m_color[0] && a.m_color[1] == b.m_color[1] &&
           a.m_color[2] == b.m_color[2] && a.m_factor == b.m_factor && a.m_flags[0] == b.m_flags[0];
}

} // namespace

void CMaterial::Init()
{
    Reset(*this, "NoName", 1, 1, 1, 1);
    m_alpha = FloatBits(255.0f);
    m_flags[0] = 0;
}

void CMaterial::InitFlags()
{
    Init();
    // Must follow Init, which stores the float pattern here.
    m_alpha = 255;
    std::memset(m_flags, 0, sizeof(m_flags));
}

void CMaterial::InitColour(float r, float g, float b, uint8_t flag)
{
    Reset(*this, "", r, g, b, 0);
    m_alpha = FloatBits(255.0f);
    std::memset(m_flags, 0, sizeof(m_flags));
    m_flags[0] = flag;
}

void CMaterial::InitColourFlags(float r, float g, float b, uint8_t flag)
{
    InitColour(r, g, b, flag);
    m_alpha = 255;
}

float CMaterial::AlphaFloat() const
{
    float value;
    std::memcpy(&value, &m_alpha, sizeof(value));
    return value;
}

int32_t CMaterial::FlagWord() const
{
    // Bytes 0, 0x10, 0, 0 give 0x1000, the kHidden bit. Byte 3 is widened to unsigned first, since
    // 128 or more shifted by 24 does not fit an int.
    return static_cast<int32_t>(m_flags[0] | (m_flags[1] << 8) | (m_flags[2] << 16) |
                                (static_cast<uint32_t>(m_flags[3]) << 24));
}

int CMaterial::Equals(const CMaterial& other) const
{
    return ColoursEqual(*this, other) && AlphaFloat() == other.AlphaFloat() &&
                   TextsEqual(*this, other)
               ? 1
               : 0;
}

int CMaterial::EqualsFlags(const CMaterial& other) const
{
    return ColoursEqual(*this, other) && m_flags[1] == other.m_flags[1] &&
                   m_alpha == other.m_alpha && TextsEqual(*this, other)
               ? 1
               : 0;
}
