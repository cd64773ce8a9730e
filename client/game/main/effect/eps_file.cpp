/*
 * Decodes placement records from a raw byte buffer. ReadEntry checks no bounds itself, so an index
 * must first be held below RecordCount. Fields are copied with memcpy because the buffer need not
 * be aligned for them.
 */
#include "game/main/effect/eps_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Each vector takes 12 bytes: 16 + 12 = 28, then 40, then 52 for the flags.
constexpr size_t kPosOffset = 16;
constexpr size_t kRotOffset = 28;
constexpr size_t kScaleOffset = 40;
constexpr size_t kFlagsOffset = 52;

CVector ReadVector(const uint8_t* at)
{
    float v[3];
    std::memcpy(v, at, sizeof v);
    return {v[0], v[1], v[2], 1.0f};
}

} // namespace

int32_t EpsFile::RecordCount(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size < kHeaderSize) {
        return 0;
    }
    int32_t n = 0;
    std::memcpy(&n, bytes, sizeof n);
    if (n <= 0) {
        return 0;
    }
    // Held to kMaxEntries before the cast, so a huge size cannot overflow. A buffer of 150 bytes
    // holds (150 - 4) / 68 = 2 whole records.
    const auto whole =
        static_cast<int32_t>(std::min<size_t>((size - kHeaderSize) / kRecordSize, kMaxEntries));
    return std::min({n, kMaxEntries, whole});
}

void EpsFile::ReadEntry(const uint8_t* bytes, int32_t index, EpsEntry& out)
{
    const uint8_t* record = bytes + kHeaderSize + kRecordSize * static_cast<size_t>(index);
    out = EpsEntry{};
    std::memcpy(out.m_szName, record, EpsEntry::kNameSize - 1);
    out.m_szName[EpsEntry::kNameSize - 1] = '\0';
    out.m_vPos = ReadVector(record + kPosOffset);
    out.m_vRot = ReadVector(record + kRotOffset);
    out.m_vScale = ReadVector(record + kScaleOffset);
    int16_t flags = 0;
    std::memcpy(&flags, record + kFlagsOffset, sizeof flags);
    out.m_wFlags = static_cast<uint16_t>(flags);
    out.m_bShown = 1;
}
