/*
 * Turns effect and music records into the bytes of the two sound tables, putting numbers out low
 * byte first whatever the host's order. The effect table is filled by its constructor, changed in
 * place by Set and turned into bytes in Bytes. The music table grows with each Add, so End has to
 * come after the last of them.
 */
#include "support/sound_table_writers.h"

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

SeTableWriter::SeTableWriter(int entriesPerBlock) : m_perBlock(entriesPerBlock)
{
    for (int block = 0; block < 6; ++block) {
        for (int i = 0; i < m_perBlock; ++i) {
            // Blocks begin 500 numbers apart however short they are: with 10 entries each, block 1
            // holds 500 to 509, and Set drops 510.
            int n = block * 500 + i;
            m_entries.push_back({static_cast<uint16_t>(n), 4, 0, 0});
        }
    }
}

void SeTableWriter::Set(int n, uint16_t fileNo, uint16_t maxInstances, uint8_t flags,
                        int8_t pitchStep)
{
    int block = n / 500;
    int index = n % 500;
    if (block < 6 && index < m_perBlock) {
        m_entries[static_cast<size_t>(block * m_perBlock + index)] = {fileNo, maxInstances, flags,
                                                                      pitchStep};
    }
}

std::string SeTableWriter::Bytes() const
{
    std::string out;
    for (int block = 0; block < 6; ++block) {
        // Offsets count from the table's start, past the 12 bytes of offsets: with 500 entries of
        // 8 bytes, block 1 is at 4012.
        Put16(out, static_cast<uint16_t>(12 + block * m_perBlock * 8));
    }
    for (const Entry& entry : m_entries) {
        Put16(out, entry.fileNo);
        Put16(out, entry.maxInstances);
        out.push_back(static_cast<char>(entry.flags));
        out.push_back(static_cast<char>(entry.pitchStep));
        Put16(out, 0);
    }
    return out;
}

void BgmTableWriter::Add(int16_t musicNo, uint16_t fileNo, int32_t loopStart, int32_t loopLength,
                         uint16_t loopFlag)
{
    Put32(m_bytes, static_cast<uint32_t>(loopStart));
    Put32(m_bytes, static_cast<uint32_t>(loopLength));
    Put16(m_bytes, fileNo);
    Put16(m_bytes, 0);
    Put16(m_bytes, static_cast<uint16_t>(musicNo));
    Put16(m_bytes, loopFlag);
}

void BgmTableWriter::End()
{
    Add(7999, 7999);
}
