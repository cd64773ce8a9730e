/*
 * Builds and parses little-endian binary lists in which every position is a byte offset from the
 * start of the string. WritePreList appends the idle faces and three tables, filling in the header
 * as each part's place becomes known, and ReadPreList follows those header offsets back.
 * AppendTable and ReadTable share one table layout, and the per-entry functions and lambdas must
 * agree on each entry's size and fields. The remaining writers build the ".dtm" list and small
 * scripts from the same byte helpers.
 */
#include "support/preload_list_writer.h"

namespace {

// Writes over two bytes that must already exist, low byte first, and drops bits above 15: 0x1234
// is stored as 34 12.
void Put16(std::string& out, size_t at, uint32_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, size_t at, uint32_t v)
{
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

void Append32(std::string& out, uint32_t v)
{
    out.append(4, '\0');
    Put32(out, out.size() - 4, v);
}

std::string FaceBytes(const PreFace& e)
{
    // Bytes 2 and 3 stay zero, which puts `pos` at 4. The length must match the entry size of 12
    // that WritePreList and ReadPreList pass.
    std::string b(12, '\0');
    Put16(b, 0, static_cast<uint16_t>(e.face));
    Put32(b, 4, e.pos);
    Put32(b, 8, e.time);
    return b;
}

std::string EventBytes(const PreEvent& e)
{
    // Bytes 10, 18 and 19 are not written from any field and stay zero.
    std::string b(28, '\0');
    Put32(b, 0, e.time);
    Put32(b, 4, e.pos);
    Put16(b, 8, e.function);
    b[11] = static_cast<char>(e.slot);
    b[12] = static_cast<char>(e.type);
    b[13] = static_cast<char>(e.faceBound);
    Put16(b, 14, e.bits);
    Put16(b, 16, e.eventNo);
    Put32(b, 20, e.chr0);
    Put32(b, 24, e.chr1);
    return b;
}

std::string JumpBytes(const PreJump& e)
{
    // Bytes 10, 11 and 16 to 19 stay zero; the entry is 20 bytes long although its last field ends
    // at 16.
    std::string b(20, '\0');
    Put32(b, 0, e.time);
    Put32(b, 4, e.pos);
    b[8] = static_cast<char>(e.type);
    b[9] = static_cast<char>(e.subType);
    Put32(b, 12, e.value);
    return b;
}

// Appends a table's records and its functions' entries; answers the
// table's offset.
template <class Entry, class Bytes>
uint32_t AppendTable(std::string& out, const std::vector<PreFunction<Entry>>& functions,
                     Bytes bytes, size_t entrySize)
{
    const auto table = static_cast<uint32_t>(out.size());
    // Entries begin after one 16-byte row per function and the closing row. With the table at 20
    // and two functions, that is 20 + 48 = 68; if the first has three 12-byte faces, the second's
    // entries start at 104. `entrySize` must equal the length `bytes` returns, or these offsets
    // drift.
    size_t entries = out.size() + 16 * (functions.size() + 1);
    for (const PreFunction<Entry>& f : functions) {
        Append32(out, f.slot);
        Append32(out, f.function);
        Append32(out, static_cast<uint32_t>(f.entries.size()));
        Append32(out, static_cast<uint32_t>(entries));
        entries += entrySize * f.entries.size();
    }
    // The closing row's zero entry offset is what stops ReadTable.
    out.append(16, '\0');
    for (const PreFunction<Entry>& f : functions) {
        for (const Entry& e : f.entries) {
            out += bytes(e);
        }
    }
    return table;
}

uint32_t Get16(const std::string& in, size_t at)
{
    // The casts through uint8_t keep bytes of 0x80 and up from being sign-extended where char is
    // signed.
    return static_cast<uint8_t>(in[at]) | static_cast<uint32_t>(static_cast<uint8_t>(in[at + 1]))
                                              << 8;
}

uint32_t Get32(const std::string& in, size_t at)
{
    return Get16(in, at) | Get16(in, at + 2) << 16;
}

template <class Entry, class Read>
bool ReadTable(const std::string& in, uint32_t table, size_t entrySize, Read read,
               std::vector<PreFunction<Entry>>* functions)
{
    // Each row is checked to fit before it is read, so a table without a closing row ends in false
    // at the end of the bytes.
    for (size_t row = table;; row += 16) {
        if (row + 16 > in.size()) {
            return false;
        }
        const uint32_t first = Get32(in, row + 12);
        // Only the offset marks the end: a function with no entries still has a nonzero offset and
        // is kept.
        if (first == 0) {
            return true;
        }
        PreFunction<Entry> f{Get32(in, row), Get32(in, row + 4), {}};
        const uint32_t count = Get32(in, row + 8);
        // The sum is done in 64 bits; in 32 bits a count of 0x40000000 times 12 would wrap to 0
        // and pass.
        if (first + uint64_t{count} * entrySize > in.size()) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            f.entries.push_back(read(in, first + i * entrySize));
        }
        functions->push_back(std::move(f));
    }
}

} // namespace

// Clears `list` first, then fills it as it goes, so after a false return it may hold the parts
// read before the failure.
bool ReadPreList(const std::string& in, PreList* list)
{
    *list = PreList{};
    if (in.size() < 20) {
        return false;
    }
    const uint32_t count = Get32(in, 4);
    if (Get32(in, 0) + uint64_t{count} * 2 > in.size()) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // The cast brings back the sign: 0xFFFF reads as -1.
        list->idleFaces.push_back(static_cast<int16_t>(Get16(in, Get32(in, 0) + 2 * i)));
    }
    auto face = [](const std::string& b, size_t at) {
        return PreFace{static_cast<int16_t>(Get16(b, at)), Get32(b, at + 4), Get32(b, at + 8)};
    };
    auto event = [](const std::string& b, size_t at) {
        PreEvent e{};
        e.time = Get32(b, at);
        e.pos = Get32(b, at + 4);
        e.function = static_cast<uint16_t>(Get16(b, at + 8));
        e.slot = static_cast<uint8_t>(b[at + 11]);
        e.type = static_cast<uint8_t>(b[at + 12]);
        e.faceBound = static_cast<uint8_t>(b[at + 13]);
        e.bits = static_cast<uint16_t>(Get16(b, at + 14));
        e.eventNo = static_cast<uint16_t>(Get16(b, at + 16));
        e.chr0 = Get32(b, at + 20);
        e.chr1 = Get32(b, at + 24);
        return e;
    };
    auto jump = [](const std::string& b, size_t at) {
        return PreJump{Get32(b, at), Get32(b, at + 4), static_cast<uint8_t>(b[at + 8]),
                       static_cast<uint8_t>(b[at + 9]), Get32(b, at + 12)};
    };
    return ReadTable(in, Get32(in, 8), 12, face, &list->faces) &&
           ReadTable(in, Get32(in, 12), 28, event, &list->events) &&
           ReadTable(in, Get32(in, 16), 20, jump, &list->jumps);
}

std::string WritePreList(const PreList& list)
{
    // Five 32-bit header fields: idle face offset and count, then the offsets of the face, event
    // and jump tables. Idle faces follow directly at 20, so three of them put the face table at
    // 26, with no padding.
    std::string out(20, '\0');
    Put32(out, 0, 20);
    Put32(out, 4, static_cast<uint32_t>(list.idleFaces.size()));
    for (int16_t face : list.idleFaces) {
        out.append(2, '\0');
        Put16(out, out.size() - 2, static_cast<uint16_t>(face));
    }
    // AppendTable runs before Put32 is entered, so the table is already in `out` when its offset
    // goes into the header.
    Put32(out, 8, AppendTable(out, list.faces, FaceBytes, 12));
    Put32(out, 12, AppendTable(out, list.events, EventBytes, 28));
    Put32(out, 16, AppendTable(out, list.jumps, JumpBytes, 20));
    return out;
}

std::string WriteDtmList(const std::vector<DtmEntry>& entries)
{
    std::string out;
    for (const DtmEntry& e : entries) {
        // The event takes the low half and the kind the high half: event 5 of kind 2 gives
        // 0x00020005.
        Append32(out, static_cast<uint32_t>(e.event) | (static_cast<uint32_t>(e.kind) << 16));
        Append32(out, e.dai);
    }
    // The end mark is a single word with no `dai` after it.
    Append32(out, 0xFFFFFFFFu);
    return out;
}

ScriptImage WriteScript(const std::vector<std::string>& functions)
{
    ScriptImage image;
    image.bytes.assign(84, '\0');
    Put16(image.bytes, 0x42, 84);
    // The field holds the table's length in bytes, not the function count, and 16 bits carry at
    // most 16383 functions.
    Put16(image.bytes, 0x44, static_cast<uint32_t>(4 * functions.size()));
    image.bytes.append(4 * functions.size(), '\0');
    for (size_t i = 0; i < functions.size(); ++i) {
        // Offsets count from the start of the image, header included. With two functions, the
        // first 3 bytes long, the starts are 92 and 95.
        const auto start = static_cast<uint32_t>(image.bytes.size());
        Put32(image.bytes, 84 + 4 * i, start);
        image.starts.push_back(start);
        image.bytes += functions[i];
    }
    return image;
}

std::string Op(uint8_t opcode)
{
    return std::string(1, static_cast<char>(opcode));
}

// The operand follows the opcode unaligned, low byte first: opcode 0x10 with 0x1234 gives 10 34
// 12.
std::string Op16(uint8_t opcode, uint16_t operand)
{
    std::string b(3, '\0');
    b[0] = static_cast<char>(opcode);
    Put16(b, 1, operand);
    return b;
}
