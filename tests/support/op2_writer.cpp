/*
 * Serialises a placement description field by field into a byte string, low byte first, so neither
 * struct padding nor the host's byte order reaches the file. Objects come first, then the
 * scene-wide settings, then the lights. Both lists are preceded by a one-byte count, which limits
 * each to 255 entries.
 */
#include "support/op2_writer.h"

#include <cstring>

namespace {

void Put8(std::string& out, uint8_t value)
{
    out.push_back(static_cast<char>(value));
}

// Low byte first: 0x1234 is written as 34 12. Put32 builds on this, low half first.
void Put16(std::string& out, uint16_t value)
{
    Put8(out, static_cast<uint8_t>(value));
    Put8(out, static_cast<uint8_t>(value >> 8));
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, static_cast<uint16_t>(value));
    Put16(out, static_cast<uint16_t>(value >> 16));
}

void PutFloat(std::string& out, float value)
{
    uint32_t bits;
    // Copies the bit pattern, so 1.0f goes out as 0x3F800000; a cast would convert the value
    // instead.
    std::memcpy(&bits, &value, sizeof(bits));
    Put32(out, bits);
}

void PutFloats(std::string& out, const float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        PutFloat(out, values[i]);
    }
}

} // namespace

std::string WriteOp2(const Op2Desc& desc)
{
    // The tag goes in as it stands, with no length or terminator, so a tag of another length
    // shifts everything after it.
    std::string out = desc.tag;
    Put8(out, static_cast<uint8_t>(desc.objects.size()));
    for (const Op2ObjectDesc& object : desc.objects) {
        // Cut, then padded with zeros to exactly 16 bytes. A name of 16 or more characters
        // therefore has no terminator in the field.
        std::string name = object.name.substr(0, 16);
        name.resize(16, '\0');
        out += name;
        PutFloats(out, object.pos, 4);
        PutFloats(out, object.rot, 4);
        PutFloats(out, object.scale, 4);
        Put32(out, object.flags);
        Put16(out, object.shownFrame);
        Put16(out, object.startFrame);
        Put16(out, object.endFrame);
        Put16(out, object.sound);
        Put8(out, object.speed);
        // Three filler bytes bring the object record to 80: 16 name, 48 floats, 4 flags, 8 for the
        // four words, 1 speed and these 3.
        out.append(3, '\0');
    }
    Put16(out, static_cast<uint16_t>(desc.header.m_nWord));
    Put8(out, desc.header.m_abByte[0]);
    Put8(out, desc.header.m_abByte[1]);
    PutFloats(out, desc.header.m_afValue, 3);
    Put32(out, desc.mode);
    Put32(out, desc.fogColor);
    PutFloat(out, desc.fogStart);
    PutFloat(out, desc.fogEnd);
    PutFloat(out, desc.fogDensity);
    Put32(out, desc.lightWord);
    PutFloats(out, desc.ambient, 4);
    PutFloat(out, desc.overflow);
    PutFloats(out, desc.shadowDir, 4);
    Put32(out, desc.shadowColor);
    Put8(out, desc.shadowAlpha);
    // Rounds the single alpha byte up to four before the light count.
    out.append(3, '\0');
    Put8(out, static_cast<uint8_t>(desc.lights.size()));
    for (const stLight& light : desc.lights) {
        PutFloats(out, light.m_afPos, 3);
        PutFloat(out, light.m_fUnused);
        Put8(out, light.m_byAlpha);
        for (uint8_t c : light.m_abColor) {
            Put8(out, c);
        }
        out.append(4, '\0');
        PutFloat(out, light.m_fIntensity);
        PutFloat(out, light.m_fRadius);
        Put16(out, light.m_wFlags);
        out.append(2, '\0');
    }
    return out;
}

stLight MakeLight(float x, float y, float z, uint8_t r, uint8_t g, uint8_t b, float intensity,
                  float radius, uint16_t flags)
{
    // The fields not assigned below, m_fUnused and m_byAlpha among them, keep what the empty
    // braces give them.
    stLight light{};
    light.m_afPos[0] = x;
    light.m_afPos[1] = y;
    light.m_afPos[2] = z;
    light.m_abColor[0] = r;
    light.m_abColor[1] = g;
    light.m_abColor[2] = b;
    light.m_fIntensity = intensity;
    light.m_fRadius = radius;
    light.m_wFlags = flags;
    return light;
}
