/*
 * Serialises label rows into little-endian table bytes, each row being six 16-bit fields followed
 * by its 32-bit scene ids and a 0 id.
 */
#include "support/world_table_writer.h"

namespace {

void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

} // namespace

std::string WriteWorldTable(const std::vector<WorldLabelRow>& rows, bool endRecord)
{
    std::string out;
    for (const WorldLabelRow& row : rows) {
        Put16(out, row.x);
        Put16(out, row.y);
        Put16(out, row.town);
        Put16(out, row.type);
        Put16(out, static_cast<uint16_t>(row.yOffset));
        Put16(out, row.flag);
        for (uint32_t id : row.scenes) {
            Put32(out, id);
        }
        // A row without scenes still gets the ending id, so the shortest row takes 16 bytes.
        Put32(out, 0);
    }
    if (endRecord) {
        Put16(out, 0);
    }
    return out;
}
