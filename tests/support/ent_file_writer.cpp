/*
 * Lays out exits and camera presets as two counted lists behind a size word. The buffer gets its
 * full size from the real lists first, and the writes then fill it by offset. The optional values
 * replace only the size and count words, so a test can make them disagree with the records that
 * follow.
 */
#include "support/ent_file_writer.h"

#include <cstring>

#include "support/scn_file_builder.h"

namespace {

constexpr uint32_t kExitBytes = 68;
constexpr uint32_t kPresetBytes = 60;

void PutFloat(std::vector<uint8_t>& out, uint32_t at, float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof(bits));
    Put32(out, at, bits);
}

void PutFloats(std::vector<uint8_t>& out, uint32_t at, const float* v, int n)
{
    for (int i = 0; i < n; ++i) {
        PutFloat(out, at + 4 * static_cast<uint32_t>(i), v[i]);
    }
}

} // namespace

std::vector<uint8_t> EntFileBuilder::Build() const
{
    const auto exitsSize = static_cast<uint32_t>(exits.size());
    const auto presetsSize = static_cast<uint32_t>(presets.size());
    // Two exits put the preset count at 8 + 136 = 144; with one preset the file is 144 + 4 + 60 =
    // 208 bytes.
    const uint32_t presetAt = 8 + kExitBytes * exitsSize;
    std::vector<uint8_t> out(presetAt + 4 + kPresetBytes * presetsSize);
    // The size word doesn't count itself, so those 208 bytes are stored as 204.
    Put32(out, 0, byteCount.value_or(static_cast<uint32_t>(out.size() - 4)));
    Put32(out, 4, exitCount.value_or(exitsSize));
    for (uint32_t i = 0; i < exitsSize; ++i) {
        const EntExitSpec& e = exits[i];
        const uint32_t at = 8 + kExitBytes * i;
        // Three floats fill 12 bytes, so the four before the size at 0x20 stay zero, as do the
        // record's first 16 and last 4.
        PutFloats(out, at + 0x10, e.centre.data(), 3);
        PutFloats(out, at + 0x20, e.size.data(), 3);
        Put32(out, at + 0x30, static_cast<uint32_t>(e.target));
        Put16(out, at + 0x34, e.angle);
        Put16(out, at + 0x36, e.change);
        Put16(out, at + 0x38, e.flags);
        Put16(out, at + 0x3A, e.north);
        Put16(out, at + 0x3C, e.entry);
        Put16(out, at + 0x3E, e.place);
    }
    Put32(out, presetAt, presetCount.value_or(presetsSize));
    for (uint32_t i = 0; i < presetsSize; ++i) {
        const CameraNodePreset& p = presets[i];
        const uint32_t at = presetAt + 4 + kPresetBytes * i;
        PutFloats(out, at, p.m_afTarget, 4);
        PutFloats(out, at + 16, p.m_afBase, 4);
        PutFloats(out, at + 32, p.m_afAngle, 4);
        PutFloat(out, at + 48, p.m_fDistance);
        PutFloat(out, at + 52, p.m_fFov);
        // These two halves end at byte 60, so a preset has no spare bytes.
        Put16(out, at + 56, p.m_wFlags);
        Put16(out, at + 58, p.m_wBlendTime);
    }
    return out;
}
