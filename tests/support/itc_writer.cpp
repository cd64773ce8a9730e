/*
 * Lays out a texture container in one string: a zero-filled header of the version's size, then the
 * images in the order given. Each image's offset and size are patched into the header's table as
 * it is appended, so the header must have its full size before the first image.
 */
#include "support/itc_writer.h"

#include <cstring>

#include "game/main/field/itc_file.h"
#include "system/le_bytes.h"

namespace {

void Put32At(std::string& out, size_t at, uint32_t value)
{
    WriteLE32(reinterpret_cast<uint8_t*>(&out[at]), value);
}

} // namespace

int32_t ItcHeaderBytes(int32_t version, size_t paletteEntries)
{
    // 160 table entries of 8 bytes make 1,280. Version 101 adds a 4-byte tag and 512 floats,
    // version 102 a count and 4 bytes a colour.
    if (version == 100) {
        return 1280;
    }
    return version == 101 ? 3332 : 3336 + 4 * static_cast<int32_t>(paletteEntries);
}

size_t ItcTableEntry(int32_t version, int32_t frame)
{
    return (version == 100 ? 0 : 4) + 8 * static_cast<size_t>(frame);
}

std::string WriteItc(const ItcSpec& spec)
{
    const size_t entries = spec.palette.size() / 4;
    std::string out(static_cast<size_t>(ItcHeaderBytes(spec.version, entries)), '\0');
    if (spec.version != 100) {
        std::memcpy(&out[0], spec.version == 101 ? "V101" : "V102", 4);
        // Values stand plane by plane: frame 5's uScale (plane 2) is at 1284 + 4 * (256 + 5) =
        // 2328. Absent frames get 0, 0, -1, -1.
        for (int plane = 0; plane < 4; ++plane) {
            for (int32_t n = 0; n < 128; ++n) {
                float value = plane < 2 ? 0.0f : -1.0f;
                for (const ItcSpec::Frame& frame : spec.frames) {
                    if (frame.number == n) {
                        value = frame.params[static_cast<size_t>(plane)];
                    }
                }
                uint32_t bits;
                std::memcpy(&bits, &value, sizeof(bits));
                Put32At(out, 1284 + 4 * (static_cast<size_t>(plane) * 128 + n), bits);
            }
        }
    }
    if (spec.version == 102) {
        Put32At(out, 3332, static_cast<uint32_t>(entries));
        std::memcpy(&out[3336], spec.palette.data(), entries * 4);
    }
    for (const ItcSpec::Frame& frame : spec.frames) {
        const size_t entry = ItcTableEntry(spec.version, frame.number);
        // Must precede the append, as the current length is the image's offset. Absent frames keep
        // offset and size 0.
        Put32At(out, entry, static_cast<uint32_t>(out.size()));
        Put32At(out, entry + 4, static_cast<uint32_t>(frame.image.size()));
        out += frame.image;
    }
    return out;
}

std::string WriteRepeatingItc(const std::vector<std::string>& images,
                              const std::array<float, 4>& params)
{
    ItcSpec spec;
    for (int32_t n = 0; n < ItcHeader::kFrames; ++n) {
        spec.frames.push_back({n, images[static_cast<size_t>(n) % images.size()], params});
    }
    return WriteItc(spec);
}
