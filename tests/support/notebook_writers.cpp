/*
 * Builds the binary tables behind the notebooks as byte strings, numbers stored low byte first.
 * Fixed-size parts are allocated zeroed and filled in by offset, and variable parts such as lists
 * and texts are appended behind them. Bytes without a row field stay zero or get a recognisable
 * filler value.
 */
#include "support/notebook_writers.h"

namespace {

// Overwrites two bytes in place and does not grow the string, so at + 1 must already be inside it.
void Put16(std::string& out, size_t at, uint16_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

void Append32(std::string& out, uint32_t v)
{
    const size_t at = out.size();
    out.resize(at + 4);
    Put32(out, at, v);
}

} // namespace

std::string WriteMonsDef(const std::vector<MonsDefRow>& rows)
{
    // One row more than given: the extra eight zero bytes form the ending record, so an empty list
    // still yields 8 bytes.
    std::string out((rows.size() + 1) * 8, '\0');
    for (size_t i = 0; i < rows.size(); ++i) {
        Put32(out, i * 8, rows[i].id);
        out[i * 8 + 4] = static_cast<char>(rows[i].kind);
        out[i * 8 + 5] = static_cast<char>(rows[i].place);
        out[i * 8 + 7] = static_cast<char>(rows[i].order);
    }
    return out;
}

std::string WriteMonsDataBytes(const MonsDataRow& row)
{
    // The fixed part is 163 bytes; the offsets below lie inside it, and everything after is
    // appended in reading order.
    std::string out(163, '\0');
    Put16(out, 4, row.level);
    Put32(out, 10, row.maxHp);
    for (int k = 0; k < 12; ++k) {
        Put16(out, 22 + 2 * k, row.status[k]);
    }
    Put16(out, 58, row.flags);
    Put32(out, 90, row.resist);
    for (int k = 0; k < 7; ++k) {
        Put16(out, 94 + 2 * k, row.elements[k]);
        out[108 + k] = static_cast<char>(row.vyrite[k]);
    }
    Put16(out, 115, row.drops[0]);
    Put16(out, 117, row.drops[1]);
    // Each of the four lists is a count byte followed by its records, so a count of 2 adds 1 + 48
    // bytes and a count of 0 just the one byte.
    for (uint8_t count : row.lists) {
        out += static_cast<char>(count);
        out += std::string(count * 24u, '\x5A');
    }
    out += static_cast<char>(row.texts);
    for (int t = 0; t < row.texts; ++t) {
        out += std::string(28, '\x33');
        // The '\0' is added as a single character, because a terminator inside a literal would end
        // the text there.
        out += std::string("first") + '\0' + "second" + '\0';
    }
    out += std::string(4, '\x77');
    out += row.name + '\0';
    out += row.description + '\0';
    return out;
}

std::string WriteMonsNoteData(const std::vector<MonsDataRow>& rows)
{
    std::string out;
    for (const MonsDataRow& row : rows) {
        const std::string data = WriteMonsDataBytes(row);
        Append32(out, row.id);
        Append32(out, static_cast<uint32_t>(data.size()));
        out += data;
    }
    return out;
}

std::string WriteFishTable(const std::vector<FishRow>& fish, const std::vector<FishSpotRow>& spots,
                           int rods)
{
    return WriteFishTable(fish, spots, std::vector<FishRodRow>(static_cast<size_t>(rods)));
}

std::string WriteFishTable(const std::vector<FishRow>& fish, const std::vector<FishSpotRow>& spots,
                           const std::vector<FishRodRow>& rods, bool endRecord)
{
    // The ending record is added only below 30 fish. Two fish and one rod give three fish records,
    // so rods start at 8 + 180 = 188 and spots at 188 + 64 = 252.
    const size_t fishCount = fish.size() < 30 && endRecord ? fish.size() + 1 : fish.size();
    const size_t fishAt = 8;
    const size_t rodAt = fishAt + fishCount * 60;
    const size_t spotAt = rodAt + rods.size() * 64;
    std::string out(spotAt + spots.size() * 20, '\0');
    Put16(out, 0, static_cast<uint16_t>(fishAt));
    Put16(out, 2, static_cast<uint16_t>(rodAt));
    Put16(out, 4, static_cast<uint16_t>(spotAt));
    for (size_t n = 0; n < fishCount; ++n) {
        const size_t r = fishAt + n * 60;
        if (n >= fish.size()) {
            Put16(out, r, 99);
            continue;
        }
        const FishRow& f = fish[n];
        Put16(out, r, f.number);
        // The text's offset is the string's current end, so it must be stored before the text is
        // appended. It has 16 bits, which requires texts to start below 65536.
        Put16(out, r + 2, static_cast<uint16_t>(out.size()));
        out += f.description + '\0';
        Put16(out, r + 4, f.item);
        Put16(out, r + 6, f.hookMs);
        Put16(out, r + 8, f.smallest);
        Put16(out, r + 10, f.biggest);
        for (int k = 0; k < 4; ++k) {
            Put16(out, r + 12 + 8 * k, f.spat[k].margin);
            Put16(out, r + 14 + 8 * k, f.spat[k].item);
            Put16(out, r + 16 + 8 * k, f.spat[k].count);
            Put16(out, r + 44 + 4 * k, f.baits[k].item);
            Put16(out, r + 46 + 4 * k, f.baits[k].weight);
        }
    }
    for (size_t n = 0; n < rods.size(); ++n) {
        const size_t r = rodAt + n * 64;
        Put16(out, r + 2, rods[n].hookMs);
        // A 64-byte rod record has room for 30 baits after its first four bytes; further ones are
        // dropped to keep them out of the next record.
        for (size_t k = 0; k < rods[n].baits.size() && k < 30; ++k) {
            Put16(out, r + 4 + 2 * k, rods[n].baits[k]);
        }
    }
    for (size_t s = 0; s < spots.size(); ++s) {
        const size_t r = spotAt + s * 20;
        Put16(out, r + 2, spots[s].town);
        for (int k = 0; k < 16; ++k) {
            out[r + 4 + k] = static_cast<char>(spots[s].fish[k]);
        }
    }
    return out;
}
