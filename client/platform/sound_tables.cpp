/*
 * Decodes the sound effect and music tables straight from the loaded bytes, without keeping state
 * or owning the buffer. Fields are assembled byte by byte and copied into the caller's struct,
 * which is left untouched when a lookup fails.
 */
#include "platform/sound_tables.h"

namespace {

// Low byte first, so 34 12 reads as 0x1234 on a host of either byte order and at an odd address.
uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(Get16(p)) | (static_cast<uint32_t>(Get16(p + 2)) << 16);
}

} // namespace

bool SeTableCheck(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= kSeHeaderSize;
}

bool SeTableEntry(const uint8_t* data, size_t size, int n, stSeEntry* out)
{
    if (!SeTableCheck(data, size) || n < 0 || n >= kSeBlockCount * kSeBlockLength) {
        return false;
    }
    // Effect 1203 is entry 203 of block 2, thus 1624 bytes past that block's offset.
    size_t offset = Get16(data + 2 * (n / kSeBlockLength)) +
                    static_cast<size_t>(n % kSeBlockLength) * kSeEntrySize;
    // The first test must come first: size - offset is unsigned and would wrap to a huge value if
    // offset were larger.
    if (offset > size || size - offset < kSeEntrySize) {
        return false;
    }
    const uint8_t* entry = data + offset;
    out->fileNo = Get16(entry);
    out->maxInstances = Get16(entry + 2);
    out->flags = entry[4];
    // The signed cast makes byte 0xFF a step of -1, not 255.
    out->pitchStep = static_cast<int8_t>(entry[5]);
    return true;
}

int SeTableFullBlocks(const uint8_t* data, size_t size)
{
    if (!SeTableCheck(data, size)) {
        return 0;
    }
    int full = 0;
    for (int block = 0; block < kSeBlockCount; ++block) {
        size_t end = Get16(data + 2 * block) + kSeBlockLength * kSeEntrySize;
        full += end <= size ? 1 : 0;
    }
    return full;
}

int BgmTableCount(const uint8_t* data, size_t size)
{
    if (data == nullptr) {
        return 0;
    }
    // Whole division ignores an incomplete record at the end of the file.
    size_t present = size / kBgmRecordSize;
    int limit =
        present < static_cast<size_t>(kBgmMaxRecords) ? static_cast<int>(present) : kBgmMaxRecords;
    for (int i = 0; i < limit; ++i) {
        if (static_cast<int16_t>(Get16(data + i * kBgmRecordSize + 12)) == kBgmNone) {
            // The end record itself is counted, so a table that starts with it gives 1, not 0.
            return i + 1;
        }
    }
    return limit;
}

bool BgmTableRecord(const uint8_t* data, size_t size, int index, stBgmRecord* out)
{
    if (data == nullptr || index < 0 || static_cast<size_t>(index) >= size / kBgmRecordSize) {
        return false;
    }
    const uint8_t* record = data + static_cast<size_t>(index) * kBgmRecordSize;
    out->loopStart = static_cast<int32_t>(Get32(record));
    out->loopLength = static_cast<int32_t>(Get32(record + 4));
    out->fileNo = Get16(record + 8);
    out->musicNo = static_cast<int16_t>(Get16(record + 12));
    out->loopFlag = Get16(record + 14);
    return true;
}
