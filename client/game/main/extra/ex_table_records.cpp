/*
 * Checks and reads the gallery tables held as raw bytes. CheckExTable walks the records up to the
 * end record and vouches for the offsets and parents that the readers then use without any test,
 * so it has to pass before the others are called. NumberExCharVersions next rewrites the version
 * fields of a character table in place. The readers assemble each field from its bytes, so neither
 * the buffer's alignment nor the machine's byte order matters.
 */
#include "game/main/extra/ex_table_records.h"

#include <cstring>

#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Movie leaves the switch and shares the final return, so a kind outside the enum is also sized as
// a movie; TableName, IsEndRecord and TextOffsets fall back the same way.
int32_t RecordSize(ExTableKind kind)
{
    switch (kind) {
    case ExTableKind::Char:
        return sizeof(stExTchrRecord);
    case ExTableKind::Visual:
        return sizeof(stExTvisRecord);
    case ExTableKind::Movie:
        break;
    }
    return sizeof(stExTmovRecord);
}

const char* TableName(ExTableKind kind)
{
    switch (kind) {
    case ExTableKind::Char:
        return "t_exchr";
    case ExTableKind::Visual:
        return "t_exvis";
    case ExTableKind::Movie:
        break;
    }
    return "t_exmov";
}

bool IsEndRecord(ExTableKind kind, const uint8_t* data, int i)
{
    switch (kind) {
    case ExTableKind::Char:
        return ReadExChar(data, i).m_wTexWidth == 0;
    case ExTableKind::Visual:
        return ReadExVisual(data, i).m_wTexWidth == 0;
    case ExTableKind::Movie:
        break;
    }
    return ReadExMovie(data, i).m_nMusic < 0;
}

// The name and help offsets of record i.
void TextOffsets(ExTableKind kind, const uint8_t* data, int i, uint16_t out[2])
{
    switch (kind) {
    case ExTableKind::Char: {
        const stExTchrRecord r = ReadExChar(data, i);
        out[0] = r.m_wName;
        out[1] = r.m_wHelp;
        return;
    }
    case ExTableKind::Visual: {
        const stExTvisRecord r = ReadExVisual(data, i);
        out[0] = r.m_wName;
        out[1] = r.m_wHelp;
        return;
    }
    case ExTableKind::Movie:
        break;
    }
    const stExTmovRecord r = ReadExMovie(data, i);
    out[0] = r.m_wName;
    out[1] = r.m_wHelp;
}

bool TextInside(const uint8_t* data, int32_t size, uint16_t offset)
{
    // The offset is compared first so that memchr gets a positive length; an offset equal to the
    // size already fails.
    return offset < size && std::memchr(data + offset, 0, static_cast<size_t>(size - offset));
}

} // namespace

bool CheckExTable(ExTableKind kind, const uint8_t* data, int32_t size)
{
    const char* name = TableName(kind);
    if (data == nullptr || size < 0) {
        DebugPrint("%s: no table to check\n", name);
        return false;
    }
    const int32_t recordSize = RecordSize(kind);
    for (int i = 0;; ++i) {
        // This comes before any read of record i, the end record included. For 40 bytes of
        // character records, i = 2 would need 48 bytes, so the table is refused.
        if ((i + 1) * recordSize > size) {
            DebugPrint("%s: record %d (or the end record) lies past the %d bytes read\n", name, i,
                       size);
            return false;
        }
        // The end record's own offsets are not checked, so its texts must not be read.
        if (IsEndRecord(kind, data, i)) {
            return true;
        }
        uint16_t offsets[2];
        TextOffsets(kind, data, i, offsets);
        for (uint16_t offset : offsets) {
            if (!TextInside(data, size, offset)) {
                DebugPrint("%s: record %d has a text at %u that does not end inside the %d "
                           "bytes\n",
                           name, i, offset, size);
                return false;
            }
        }
        if (kind == ExTableKind::Char) {
            const int16_t parent = ReadExChar(data, i).m_nParent;
            // The order of the tests matters: only a parent index from 0 to i - 1 is ever read,
            // and that record has been checked already. Chains are refused too, so a version
            // points straight at its base.
            if (parent != -1 &&
                (parent < 0 || parent >= i || ReadExChar(data, parent).m_nParent != -1)) {
                DebugPrint("%s: record %d names %d as its base, which is no earlier base "
                           "record\n",
                           name, i, parent);
                return false;
            }
        }
    }
}

void NumberExCharVersions(uint8_t* data, int32_t size)
{
    // The division drops a partial record at the end, so a write never runs past the buffer.
    const int32_t records = size / static_cast<int32_t>(sizeof(stExTchrRecord));
    for (int i = 0; i < kExMaxItems && i < records; ++i) {
        const stExTchrRecord r = ReadExChar(data, i);
        if (r.m_wTexWidth == 0) {
            return;
        }
        int16_t version = 1;
        // A base starts at 1. With records 1 and 2 both based on record 0, record 1 takes 1 and
        // raises the base to 2, then record 2 takes 2 and raises it to 3, the number of pictures.
        // Numbering again gives the same result, since the base is reset to 1 before its versions
        // are reached.
        if (r.m_nParent >= 0 && r.m_nParent < i) {
            uint8_t* base = data + r.m_nParent * sizeof(stExTchrRecord);
            const int16_t count = static_cast<int16_t>(ReadLE16(base + 10));
            version = count;
            base[10] = static_cast<uint8_t>(count + 1);
            base[11] = static_cast<uint8_t>((count + 1) >> 8);
        }
        // Byte 10 of the record is m_nVersion, written low byte first as ReadExChar expects it.
        uint8_t* field = data + i * sizeof(stExTchrRecord) + 10;
        field[0] = static_cast<uint8_t>(version);
        field[1] = static_cast<uint8_t>(version >> 8);
    }
}

stExTchrRecord ReadExChar(const uint8_t* data, int i)
{
    const uint8_t* p = data + i * sizeof(stExTchrRecord);
    return {ReadLE16(p),
            ReadLE16(p + 2),
            ReadLE16(p + 4),
            ReadLE16(p + 6),
            static_cast<int16_t>(ReadLE16(p + 8)),
            static_cast<int16_t>(ReadLE16(p + 10)),
            ReadLE16(p + 12),
            ReadLE16(p + 14)};
}

stExTvisRecord ReadExVisual(const uint8_t* data, int i)
{
    const uint8_t* p = data + i * sizeof(stExTvisRecord);
    return {ReadLE16(p),     ReadLE16(p + 2), ReadLE16(p + 4),
            ReadLE16(p + 6), ReadLE16(p + 8), ReadLE16(p + 10)};
}

stExTmovRecord ReadExMovie(const uint8_t* data, int i)
{
    const uint8_t* p = data + i * sizeof(stExTmovRecord);
    return {ReadLE16(p), ReadLE16(p + 2), static_cast<int16_t>(ReadLE16(p + 4)), ReadLE16(p + 6)};
}

// The offset counts from the start of the table, not from the record. The result points into the
// table's own memory and is valid only as long as that is.
const char* ExTableText(const void* data, uint16_t offset)
{
    return static_cast<const char*>(data) + offset;
}
