/*
 * Queues named entries and lays them out as one pack. Raw and Packed only prepare the stored
 * bytes; positions are worked out in Build, so the same builder can be extended and built again.
 */
#include "support/cclm_builder.h"

#include <cstring>

#include "support/lz_writer.h"

void PutLE32(std::string& bytes, size_t at, uint32_t value)
{
    // Growing here lets callers append a word by writing at the current end; an existing word is
    // overwritten in place.
    if (bytes.size() < at + 4) {
        bytes.resize(at + 4, '\0');
    }
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

uint32_t GetLE32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // Goes from the highest byte down. There is no bounds check, so at + 4 must not pass the end.
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

CCLmBuilder& CCLmBuilder::Raw(const std::string& name, const std::string& bytes)
{
    m_entries.push_back({name, bytes, 0});
    return *this;
}

CCLmBuilder& CCLmBuilder::Packed(const std::string& name, const std::string& bytes)
{
    std::vector<uint8_t> packed = LZPackBytes(bytes);
    std::string stream(packed.begin(), packed.end());
    std::string stored;
    // The length word doesn't count itself: a 10-byte stream is stored as 14 bytes.
    PutLE32(stored, 0, static_cast<uint32_t>(stream.size()));
    stored += stream;
    m_entries.push_back({name, stored, static_cast<uint32_t>(bytes.size())});
    return *this;
}

std::string CCLmBuilder::Build() const
{
    std::string pack;
    uint32_t count = static_cast<uint32_t>(m_entries.size());
    for (int i = 0; i < 4; ++i) {
        PutLE32(pack, 4 * i, count);
    }
    // The position one past the last entry is where data starts: two entries give 16 + 64 = 80.
    size_t offset = EntryAt(m_entries.size());
    pack.resize(offset, '\0');
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        // Copies at most 15 of the 16 name bytes, so a zero from the resize ends the name.
        std::memcpy(&pack[EntryAt(i)], entry.name.data(), std::min<size_t>(entry.name.size(), 15));
        PutLE32(pack, OffsetFieldAt(i), static_cast<uint32_t>(offset));
        PutLE32(pack, StoredFieldAt(i), static_cast<uint32_t>(entry.stored.size()));
        PutLE32(pack, UnpackedFieldAt(i), entry.unpacked);
        offset += entry.stored.size();
    }
    for (const Entry& entry : m_entries) {
        pack += entry.stored;
    }
    return pack;
}
