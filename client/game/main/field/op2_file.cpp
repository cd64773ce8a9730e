/*
 * Parses a placement file from memory into an stOp2File. ParseOp2 first proves from the two counts
 * that every record lies inside the buffer, and only then lets Reader walk through it, since
 * Reader has no bounds checks of its own. The read calls must therefore follow the file's field
 * order exactly and consume the sizes used in that check. The result is built in a local and moved
 * out at the end.
 */
#include "game/main/field/op2_file.h"

#include <cstring>
#include <utility>

namespace {

constexpr size_t kHeaderBytes = 16;
// Header, mode bits, fog word, three fog floats, light settings, light count.
constexpr size_t kMiddleBytes = kHeaderBytes + 4 + 4 + 12 + OPSInfo::kLightSettingsBytes + 1;

// Reads little-endian fields in order; the caller has checked the sizes.
class Reader {
public:
    explicit Reader(const uint8_t* data) : m_p(data) {}

    uint8_t U8() { return *m_p++; }
    uint16_t U16()
    {
        const uint16_t value = static_cast<uint16_t>(m_p[0] | (m_p[1] << 8));
        m_p += 2;
        return value;
    }
    uint32_t U32()
    {
        const uint32_t value = static_cast<uint32_t>(m_p[0]) | (static_cast<uint32_t>(m_p[1]) << 8) |
                               (static_cast<uint32_t>(m_p[2]) << 16) |
                               (static_cast<uint32_t>(m_p[3]) << 24);
        m_p += 4;
        return value;
    }
    float F32()
    {
        const uint32_t bits = U32();
        float value;
        // Copying the bits avoids reading an integer through a float pointer, and places no
        // alignment demand on the file data.
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    void Floats(float* out, int count)
    {
        for (int i = 0; i < count; ++i) {
            out[i] = F32();
        }
    }
    void Bytes(void* out, size_t count)
    {
        std::memcpy(out, m_p, count);
        m_p += count;
    }
    void Skip(size_t count) { m_p += count; }

private:
    const uint8_t* m_p;
};

stOp2Object ReadObject(Reader& in)
{
    stOp2Object object{};
    char name[stObject::kNameBytes];
    in.Bytes(name, sizeof(name));
    // The search stops at 15 characters, so a name that fills all 16 bytes loses its last one and
    // leaves room for the terminator.
    const size_t length = strnlen(name, sizeof(name) - 1);
    std::memcpy(object.name, name, length);
    object.name[length] = '\0';
    in.Floats(object.pos, 4);
    in.Floats(object.rot, 4);
    in.Floats(object.scale, 4);
    object.flags = in.U32();
    object.shownFrame = in.U16();
    object.startFrame = in.U16();
    object.endFrame = in.U16();
    object.sound = in.U16();
    object.speed = in.U8();
    // Padding: 16 name bytes, 48 of floats, 4 of flags, 8 of 16-bit fields and 1 of speed make 77,
    // and these 3 complete the 80-byte record.
    in.Skip(3);
    return object;
}

stLight ReadLight(Reader& in)
{
    stLight light{};
    in.Floats(light.m_afPos, 3);
    light.m_fUnused = in.F32();
    light.m_byAlpha = in.U8();
    in.Bytes(light.m_abColor, sizeof(light.m_abColor));
    in.Bytes(light.m_abUnused, sizeof(light.m_abUnused));
    light.m_fIntensity = in.F32();
    light.m_fRadius = in.F32();
    light.m_wFlags = in.U16();
    in.Bytes(light.m_abPad, sizeof(light.m_abPad));
    return light;
}

} // namespace

Op2Result ParseOp2(const uint8_t* data, size_t size, stOp2File* out)
{
    if (data == nullptr || size < kOp2TagBytes ||
        std::memcmp(data, kOp2Tag, kOp2TagBytes) != 0) {
        return Op2Result::WrongTag;
    }
    // A file that ends right after a valid tag has no object count, so it is truncated rather than
    // wrongly tagged.
    if (size < kOp2TagBytes + 1) {
        return Op2Result::Truncated;
    }
    const size_t n = data[kOp2TagBytes];
    // Offset of the first light, just past the light count. With 2 objects it is 16 + 1 + 160 + 85
    // = 262, so the count is byte 261.
    const size_t lightsAt = kOp2TagBytes + 1 + kOp2ObjectBytes * n + kMiddleBytes;
    if (size < lightsAt) {
        return Op2Result::Truncated;
    }
    const size_t m = data[lightsAt - 1];
    // The check above keeps this subtraction from wrapping. Three lights need 108 bytes; surplus
    // bytes after the last light are accepted.
    if (size - lightsAt < sizeof(stLight) * m) {
        return Op2Result::Truncated;
    }

    stOp2File file;
    Reader in(data + kOp2TagBytes + 1);
    file.objects.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        file.objects.push_back(ReadObject(in));
    }
    file.header.m_nWord = static_cast<int16_t>(in.U16());
    in.Bytes(file.header.m_abByte, sizeof(file.header.m_abByte));
    in.Floats(file.header.m_afValue, 3);
    file.mode = in.U32();
    file.fogColor = in.U32();
    file.fogStart = in.F32();
    file.fogEnd = in.F32();
    file.fogDensity = in.F32();
    // From here to the shadow padding the reads take 4 + 16 + 4 + 16 + 4 + 1 + 3 = 48 bytes, which
    // must stay equal to kLightSettingsBytes.
    file.lightWord = in.U32();
    in.Floats(file.ambient, 4);
    file.overflow = in.F32();
    in.Floats(file.shadow.m_afDir, 4);
    file.shadow.m_dwColor = in.U32();
    file.shadow.m_byAlpha = in.U8();
    in.Bytes(file.shadow.m_abPad, sizeof(file.shadow.m_abPad));
    in.Skip(1); // the light count, read above
    file.lights.reserve(m);
    for (size_t i = 0; i < m; ++i) {
        file.lights.push_back(ReadLight(in));
    }
    *out = std::move(file);
    return Op2Result::Ok;
}
