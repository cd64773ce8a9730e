/*
 * Serialises numbered records into one little-endian file image. The typed methods pack their
 * fields into a string and pass it to Raw, which files it under its number. Bytes then writes a
 * table of 16-bit offsets from the start of the file, followed by the records. Calls may come in
 * any order, since the map sorts by number.
 */
#include "support/mgame_text_writer.h"

#include <cstring>

namespace {

void Put16(std::string* out, uint16_t v)
{
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>(v >> 8));
}

void Put32(std::string* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void PutFloat(std::string* out, float f)
{
    uint32_t bits;
    // Copying the bits keeps the float's exact representation without an aliasing cast; Put32 then
    // fixes the byte order.
    std::memcpy(&bits, &f, sizeof(bits));
    Put32(out, bits);
}

} // namespace

MgameTextWriter& MgameTextWriter::Raw(int n, std::string bytes)
{
    // Setting a number again replaces its earlier record.
    m_records[n] = std::move(bytes);
    return *this;
}

MgameTextWriter& MgameTextWriter::Message(int n, int16_t x, int16_t y, int16_t width,
                                          int16_t height, int8_t flow, int8_t param, int8_t state,
                                          const std::string& speaker, const std::string& text)
{
    std::string r;
    Put16(&r, static_cast<uint16_t>(x));
    Put16(&r, static_cast<uint16_t>(y));
    Put16(&r, static_cast<uint16_t>(width));
    Put16(&r, static_cast<uint16_t>(height));
    r.push_back(static_cast<char>(flow));
    r.push_back(static_cast<char>(param));
    // Four 16-bit fields and three single bytes put the speaker at offset 11 of the record. Its
    // NUL marks where the text begins, so an empty speaker still takes one byte.
    r.push_back(static_cast<char>(state));
    r += speaker;
    r.push_back('\0');
    r += text;
    r.push_back('\0');
    return Raw(n, std::move(r));
}

MgameTextWriter& MgameTextWriter::SpriteRect(int n, int16_t left, int16_t top, int16_t right,
                                             int16_t bottom, float u0, float v0, float u1, float v1)
{
    std::string r;
    for (int16_t v : {left, top, right, bottom}) {
        Put16(&r, static_cast<uint16_t>(v));
    }
    for (float f : {u0, v0, u1, v1}) {
        PutFloat(&r, f);
    }
    return Raw(n, std::move(r));
}

MgameTextWriter& MgameTextWriter::UV(int n, float u0, float v0, float u1, float v1)
{
    std::string r;
    for (float f : {u0, v0, u1, v1}) {
        PutFloat(&r, f);
    }
    return Raw(n, std::move(r));
}

MgameTextWriter& MgameTextWriter::Pos(int n, int16_t x, int16_t y)
{
    std::string r;
    Put16(&r, static_cast<uint16_t>(x));
    Put16(&r, static_cast<uint16_t>(y));
    return Raw(n, std::move(r));
}

MgameTextWriter& MgameTextWriter::Scale(int n, float x, float y)
{
    std::string r;
    PutFloat(&r, x);
    PutFloat(&r, y);
    return Raw(n, std::move(r));
}

MgameTextWriter& MgameTextWriter::Colour(int n, uint32_t argb)
{
    std::string r;
    Put32(&r, argb);
    return Raw(n, std::move(r));
}

std::string MgameTextWriter::Bytes() const
{
    // Numbers start at 0, so the table needs one entry more than the highest number; with no
    // records the result is empty.
    const int count = m_records.empty() ? 0 : m_records.rbegin()->first + 1;
    std::string body;
    std::string table;
    const size_t tableBytes = static_cast<size_t>(count) * 2;
    size_t total = tableBytes;
    for (const auto& [n, bytes] : m_records) {
        // The full size is summed first because a gap's entry needs the end of the file before the
        // later records are laid out.
        total += bytes.size();
    }
    for (int n = 0; n < count; ++n) {
        const auto found = m_records.find(n);
        if (found == m_records.end()) {
            Put16(&table, static_cast<uint16_t>(total));
            continue;
        }
        // Taken before the record is appended, so it is the record's start. With 4 bytes in record
        // 0 and 8 in record 2, the table is 6 bytes and holds 6, 18, 10, where 18 is the file's
        // end for the gap. Offsets have 16 bits, so the file must stay below 64 KiB.
        Put16(&table, static_cast<uint16_t>(tableBytes + body.size()));
        body += found->second;
    }
    return table + body;
}
