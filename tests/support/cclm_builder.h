#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds the bytes of a CCLm pack for fixtures, written apart from the
// engine's own writer: a 16-byte header with the count four times, 32-byte
// entries, then the data in entry order. Packed entries hold a length word
// and the LZ stream of the engine's encoder (the file system must be started).
class CCLmBuilder {
public:
    CCLmBuilder& Raw(const std::string& name, const std::string& bytes);
    CCLmBuilder& Packed(const std::string& name, const std::string& bytes);
    std::string Build() const;

    // Offsets of the fields of entry `index` in the built bytes, for tests
    // that damage a pack on purpose.
    static size_t EntryAt(size_t index) { return 16 + 32 * index; }
    static size_t OffsetFieldAt(size_t index) { return EntryAt(index) + 16; }
    static size_t StoredFieldAt(size_t index) { return EntryAt(index) + 20; }
    static size_t UnpackedFieldAt(size_t index) { return EntryAt(index) + 24; }

private:
    struct Entry {
        std::string name;
        std::string stored;
        uint32_t unpacked;
    };
    std::vector<Entry> m_entries;
};

// Little-endian words in and out of byte strings.
void PutLE32(std::string& bytes, size_t at, uint32_t value);
uint32_t GetLE32(const std::string& bytes, size_t at);
