/*
 * Parses the header of a character texture container front to back and refuses files whose parts
 * do not fit. ReadItcHeader takes the tag, the frame table, the planes and the palette in file
 * order, as each read starts where the last one ended. headerBytes moves along with the sections
 * and ends as the lower bound that FramesInside holds the frame offsets to. After a false return
 * the output may be partly filled.
 */
#include "game/main/field/itc_file.h"

#include <cstring>

#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr int32_t kTagBytes = 4;
// 4 + 1280 + 2048 = 3332, so the palette entries start at 3336, behind the count word.
constexpr int32_t kPlanesEnd = kTagBytes + ItcHeader::kTableBytes + ItcHeader::kPlaneBytes;
constexpr int32_t kPaletteStart = kPlanesEnd + 4;

bool IsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

bool ReadExactly(CSafeFile& file, void* buffer, int32_t bytes)
{
    return file.Read(buffer, 1, bytes) == bytes;
}

// The version of the first four bytes: the tag's number, 100 without a tag,
// -1 for a tag that is not three digits.
int32_t VersionOf(const uint8_t tag[kTagBytes])
{
    // Without a 'V' these bytes already belong to the frame table, so ReadItcHeader seeks back to
    // 0 for version 100.
    if (tag[0] != 'V') {
        return 100;
    }
    if (!IsDigit(tag[1]) || !IsDigit(tag[2]) || !IsDigit(tag[3])) {
        return -1;
    }
    return (tag[1] - '0') * 100 + (tag[2] - '0') * 10 + (tag[3] - '0');
}

bool ReadPalette(CSafeFile& file, int32_t fileBytes, const char* path, ItcHeader* out)
{
    uint8_t count[4];
    if (!ReadExactly(file, count, 4)) {
        DebugPrint("LoadChrTex: \"%s\" ends in its palette count, refused\n", path);
        return false;
    }
    const uint32_t m = ReadLE32(count);
    // Computed in 64 bits because 4 * m can wrap in 32: a count of 0x40000000 would come out as 0
    // and pass the size check.
    const int64_t end = kPaletteStart + int64_t{4} * m;
    if (end > fileBytes) {
        DebugPrint("LoadChrTex: \"%s\" has %u palette entries, more than the file holds, "
                   "refused\n",
                   path, m);
        return false;
    }
    out->paletteCount = m;
    out->headerBytes = static_cast<int32_t>(end);
    // Too large a palette does not refuse the file: paletteBytes stays 0, and the seek leaves the
    // file where reading the entries would have.
    if (m > ItcHeader::kMaxPaletteEntries) {
        DebugPrint("LoadChrTex: \"%s\" has %u palette entries; its palette is not kept\n", path, m);
        return file.Seek(end, 0) == 0;
    }
    std::memcpy(out->palette, count, 4);
    // At the limit of 256 entries this is 1028 bytes, exactly the size of the palette buffer.
    out->paletteBytes = static_cast<int32_t>(4 + 4 * m);
    return ReadExactly(file, out->palette + 4, static_cast<int32_t>(4 * m));
}

// Every frame with an offset lies inside the data area and is not empty.
bool FramesInside(const ItcHeader& header, int32_t fileBytes, const char* path)
{
    for (int32_t n = 0; n < ItcHeader::kFrames; ++n) {
        if (header.offset[n] == 0) {
            continue;
        }
        // The sum is 64-bit so that a large offset plus size cannot wrap to a small end and pass.
        const uint64_t end = uint64_t{header.offset[n]} + header.size[n];
        if (header.offset[n] < static_cast<uint32_t>(header.headerBytes) || header.size[n] == 0 ||
            end > static_cast<uint64_t>(fileBytes)) {
            DebugPrint("LoadChrTex: \"%s\" frame %d (offset %u, %u bytes) is not inside its "
                       "data (%d to %d), refused\n",
                       path, n, header.offset[n], header.size[n], header.headerBytes, fileBytes);
            return false;
        }
    }
    return true;
}

} // namespace

void ItcHeader::FrameParams(int32_t frame, float out[4]) const
{
    // Version 100 leaves the planes unfilled, and frames 128 to 159 have a table entry but no
    // plane values.
    if (version == 100 || frame < 0 || frame >= kPlaneFrames) {
        out[0] = 0.0f;
        out[1] = 0.0f;
        out[2] = -1.0f;
        out[3] = -1.0f;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        out[i] = plane[i][frame];
    }
}

bool ReadItcHeader(CSafeFile& file, int32_t fileBytes, const char* path, ItcHeader* out)
{
    // Cleared up front because versions 100 and 101 do not reach ReadPalette, which sets the
    // palette fields.
    out->paletteCount = 0;
    out->paletteBytes = 0;
    out->frameCount = 0;
    uint8_t tag[kTagBytes];
    if (!ReadExactly(file, tag, kTagBytes)) {
        DebugPrint("LoadChrTex: \"%s\" is too short for a frame table, refused\n", path);
        return false;
    }
    out->version = VersionOf(tag);
    if (out->version != 100 && out->version != 101 && out->version != 102) {
        DebugPrint("LoadChrTex: \"%s\" has the unknown tag %.4s, refused\n", path,
                   reinterpret_cast<const char*>(tag));
        return false;
    }
    if (out->version == 100 && file.Seek(0, 0) != 0) {
        return false;
    }
    uint8_t table[ItcHeader::kTableBytes];
    if (!ReadExactly(file, table, ItcHeader::kTableBytes)) {
        DebugPrint("LoadChrTex: \"%s\" is too short for a frame table, refused\n", path);
        return false;
    }
    for (int32_t n = 0; n < ItcHeader::kFrames; ++n) {
        out->offset[n] = ReadLE32(table + 8 * n);
        out->size[n] = ReadLE32(table + 8 * n + 4);
        if (out->offset[n] != 0) {
            // The last frame with an offset wins, so gaps count too: offsets at frames 0 and 5
            // alone give 6.
            out->frameCount = n + 1;
        }
    }
    out->headerBytes = ItcHeader::kTableBytes;
    if (out->version >= 101) {
        uint8_t planes[ItcHeader::kPlaneBytes];
        if (!ReadExactly(file, planes, ItcHeader::kPlaneBytes)) {
            DebugPrint("LoadChrTex: \"%s\" ends in its frame parameters, refused\n", path);
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            for (int32_t n = 0; n < ItcHeader::kPlaneFrames; ++n) {
                // The planes lie one after another, 128 floats each: plane 1, frame 2 is at byte 4
                // * (128 + 2) = 520.
                const uint32_t bits = ReadLE32(planes + 4 * (i * ItcHeader::kPlaneFrames + n));
                std::memcpy(&out->plane[i][n], &bits, sizeof(bits));
            }
        }
        out->headerBytes = kPlanesEnd;
    }
    // This has to come before FramesInside, since it moves headerBytes past the palette; otherwise
    // a frame overlapping the palette would be accepted.
    if (out->version == 102 && !ReadPalette(file, fileBytes, path, out)) {
        return false;
    }
    return FramesInside(*out, fileBytes, path);
}
