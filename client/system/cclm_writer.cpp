/*
 * Builds a pack in memory and writes it to disk in one piece. A single arena block holds the
 * count, the directory entries and a parallel array of data addresses, so the directory copied to
 * the file carries no pointers. Adding an entry fills its slot in both arrays. Writing gives the
 * entries their offsets, gathers header, directory and data in a second block and hands that to
 * the file writer. Blocks made for packed entries belong to the table until it is written or
 * discarded.
 */
#include "system/cclm_writer.h"

#include <cstring>
#include <string>

#include "system/cclm_format.h"
#include "system/cpu.h"
#include "system/file_names.h"
#include "system/le_bytes.h"
#include "system/packed_block.h"
#include "system/whole_file_writer.h"

// The table block: its entry count, the directory entries, then for each
// entry its data address and whether the table owns that data.
struct CCLmDirTable {
    int32_t count;
};

namespace {

// The count fills only the first 4 of these 16 bytes. The allocation size, EntriesOf and SidesOf
// must all use this same figure.
constexpr size_t kTableHeader = 16;

// `owned` is true only for blocks that AddCCLmEntryPacked allocated. Raw data belongs to the
// caller and must not reach CPU::Del.
struct stEntrySide {
    const uint8_t* data;
    bool owned;
};

stCCLmEntry* EntriesOf(CCLmDirTable* table)
{
    return reinterpret_cast<stCCLmEntry*>(reinterpret_cast<uint8_t*>(table) + kTableHeader);
}

// The address depends on table->count, so the count must be set before the first call and must not
// change afterwards, or every data address would be looked up in the wrong place.
stEntrySide* SidesOf(CCLmDirTable* table)
{
    return reinterpret_cast<stEntrySide*>(reinterpret_cast<uint8_t*>(table) + kTableHeader +
                                          sizeof(stCCLmEntry) * static_cast<size_t>(table->count));
}

// Frees the data of an entry when the table owns it, and forgets the data.
void ReleaseSide(stEntrySide& side)
{
    if (side.owned && side.data != nullptr) {
        CPU::Del(const_cast<uint8_t*>(side.data));
    }
    // Clearing the side makes a second release harmless, so a table can be discarded after
    // WriteCCLm has already freed its blocks.
    side = stEntrySide{};
}

// Clears entry `index` (freeing the packed block it held) and gives it the
// name key of `path`; false when the key is too long or an earlier entry
// holds it.
bool NameEntry(CCLmDirTable* table, int index, const char* path)
{
    if (table == nullptr || path == nullptr || index < 0 || index >= table->count) {
        CPU::Print("CCLm: no entry %d in the table\n", index);
        return false;
    }
    stCCLmEntry& entry = EntriesOf(table)[index];
    // The old data goes before the new name is checked. A refused name therefore leaves an entry
    // with stored size 0, not its former contents.
    ReleaseSide(SidesOf(table)[index]);
    entry = stCCLmEntry{};
    std::string key = GetBaseName(path);
    // The limit keeps at least one zero byte after the key, because the entry was cleared just
    // before and at most 15 characters are copied in.
    if (key.empty() || key.size() >= kCCLmNameSize) {
        CPU::Print("CCLm: \"%s\" has no name key of 1 to 15 characters\n", path);
        return false;
    }
    std::memcpy(entry.name, key.data(), key.size());
    // Only lower indexes are compared: entry 3 is checked against 0, 1 and 2. Filling the table in
    // rising order gets every pair checked.
    for (int i = 0; i < index; ++i) {
        if (NameKeyEquals(key, EntriesOf(table)[i].name, kCCLmNameSize)) {
            CPU::Print("CCLm: \"%s\" is in the pack already (entry %d)\n", key.c_str(), i);
            return false;
        }
    }
    return true;
}

// `count` must not exceed table->count. WriteCCLm refuses a larger one and DiscardCCLmDirTable
// cuts it down.
void FreeOwned(CCLmDirTable* table, int count)
{
    stEntrySide* sides = SidesOf(table);
    for (int i = 0; i < count; ++i) {
        ReleaseSide(sides[i]);
    }
}

} // namespace

CCLmDirTable* AllocCCLmDirTable(int count)
{
    if (count < 0) {
        return nullptr;
    }
    // Summed in 64 bits so that a huge count cannot wrap to a small size before the INT32_MAX
    // test. A count of 0 is allowed and gives a table of 16 bytes.
    uint64_t bytes =
        kTableHeader + (sizeof(stCCLmEntry) + sizeof(stEntrySide)) * static_cast<uint64_t>(count);
    if (bytes > INT32_MAX) {
        return nullptr;
    }
    void* block = CPU::NewFront(static_cast<int32_t>(bytes), "CCLm", nullptr);
    if (block == nullptr) {
        CPU::Print("CCLm: no room for a table of %d entries\n", count);
        return nullptr;
    }
    // Zeroed sides read as "no data, not owned", so releasing an entry that was never filled does
    // nothing. The count has to be stored after this.
    std::memset(block, 0, static_cast<size_t>(bytes));
    auto* table = static_cast<CCLmDirTable*>(block);
    table->count = count;
    return table;
}

int AddCCLmEntryRaw(CCLmDirTable* table, int index, const char* path, const void* data,
                    uint32_t size)
{
    if (!NameEntry(table, index, path)) {
        return 0;
    }
    if (data == nullptr && size != 0) {
        CPU::Print("CCLm: \"%s\" has no data\n", path);
        return 0;
    }
    // `unpacked` stays 0 for raw data; AddCCLmEntryPacked sets it to the original size.
    EntriesOf(table)[index].stored = size;
    SidesOf(table)[index] = stEntrySide{static_cast<const uint8_t*>(data), false};
    return 1;
}

int AddCCLmEntryPacked(CCLmDirTable* table, int index, const char* path, const void* data,
                       uint32_t size)
{
    if (!NameEntry(table, index, path)) {
        return 0;
    }
    PackedStream packed(data, size, path);
    if (!packed.IsValid()) {
        return 0;
    }
    // The data is preceded by its packed length in 4 bytes: 1000 packed bytes give a stored size
    // of 1004.
    uint32_t stored = packed.GetLength() + 4;
    auto* block =
        static_cast<uint8_t*>(CPU::NewFront(static_cast<int32_t>(stored), nullptr, nullptr));
    if (block == nullptr) {
        CPU::Print("CCLm: no room for the packed \"%s\" (%u bytes)\n", path, stored);
        return 0;
    }
    WriteLE32(block, packed.GetLength());
    std::memcpy(block + 4, packed.GetData(), packed.GetLength());
    stCCLmEntry& entry = EntriesOf(table)[index];
    entry.stored = stored;
    entry.unpacked = size;
    SidesOf(table)[index] = stEntrySide{block, true};
    return 1;
}

int WriteCCLm(CCLmDirTable* table, int count, const char* path, std::string* whyNot)
{
    auto refuse = [&](const std::string& why) {
        if (whyNot != nullptr) {
            *whyNot = why;
        }
        return 0;
    };
    if (table == nullptr || path == nullptr || count < 0 || count > table->count) {
        return refuse("no table, path or entry count to write");
    }
    stCCLmEntry* entries = EntriesOf(table);
    stEntrySide* sides = SidesOf(table);
    uint64_t total = CCLmDirectoryBytes(static_cast<uint64_t>(count));
    for (int i = 0; i < count; ++i) {
        // Data follows the directory without gaps. With a directory of D bytes and sizes 10, 0 and
        // 5 the offsets are D, D+10 and D+10, and the total is D+15. Should the cast drop high
        // bits, the total is over the limit below and the pack is refused.
        entries[i].offset = static_cast<uint32_t>(total);
        total += entries[i].stored;
    }
    if (total > 100000000u) {
        CPU::Print("CCLm: \"%s\" would hold %llu bytes, more than a pack can\n", path,
                   static_cast<unsigned long long>(total));
        FreeOwned(table, count);
        return refuse("more bytes than a pack holds");
    }
    auto* pack =
        static_cast<uint8_t*>(CPU::NewFront(static_cast<int32_t>(total), "CCLmWrite", nullptr));
    if (pack == nullptr) {
        CPU::Print("CCLm: no room to build \"%s\" (%llu bytes)\n", path,
                   static_cast<unsigned long long>(total));
        FreeOwned(table, count);
        return refuse("no room to build the pack");
    }
    WriteCCLmHeader(pack, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        WriteCCLmEntry(pack + kCCLmHeaderSize + kCCLmEntrySize * static_cast<size_t>(i),
                       entries[i]);
        // An empty entry may have a null data address, which must not be passed to memcpy.
        if (entries[i].stored > 0) {
            std::memcpy(pack + entries[i].offset, sides[i].data, entries[i].stored);
        }
    }
    // The pack now holds copies of all the data. From here the table cannot be written again, even
    // if the write fails: its entries keep their sizes but have lost their data addresses.
    FreeOwned(table, count);

    std::string why;
    const bool written = WriteWholeFile(path, pack, static_cast<size_t>(total), &why);
    CPU::Del(pack);
    if (!written) {
        CPU::Print("CCLm: writing \"%s\" failed: %s\n", path, why.c_str());
        return refuse(why);
    }
    return 1;
}

void DiscardCCLmDirTable(CCLmDirTable* table, int count)
{
    if (table == nullptr) {
        return;
    }
    // The sides lie inside the table block, so the entries' blocks must be freed before the table.
    FreeOwned(table, count < table->count ? count : table->count);
    CPU::Del(table);
}
