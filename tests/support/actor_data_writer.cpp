/*
 * Serialises battle actor specs and the difficulty table into byte strings. The Put functions
 * append integers low byte first, and Body lays out a whole actor file with them, field after
 * field, so the order of its statements is the file layout. WriteActorData returns that layout
 * with the tail, while ActorDataTailOffset builds it without the tail and takes its length.
 */
#include "support/actor_data_writer.h"

namespace {

void Put8(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
}

// Put8 masks off all but the low byte, so 0x1234 is written as 34 12 and bits above the sixteenth
// are dropped without notice.
void Put16(std::string& out, uint32_t v)
{
    Put8(out, v);
    Put8(out, v >> 8);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v);
    Put16(out, v >> 16);
}

// Entry i starts with the bytes i and 50, the places where ActorAiEntry puts kind and rate; the
// other 22 stay zero. The count goes out as one byte, so it agrees with the entries written for 0
// to 255 only.
void PutAi(std::string& out, int count)
{
    Put8(out, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string entry(24, '\0');
        entry[0] = static_cast<char>(i);
        entry[1] = 50;
        out += entry;
    }
}

std::string Body(const ActorDataSpec& s, bool withTail)
{
    std::string out;
    Put32(out, s.packId);
    Put16(out, s.level);
    Put32(out, s.maxHp);
    Put32(out, s.hp);
    Put16(out, s.maxEp);
    Put16(out, s.ep);
    Put16(out, s.maxCp);
    Put16(out, s.cp);
    Put16(out, s.spd);
    Put16(out, s.walk);
    Put16(out, s.mov);
    for (uint16_t stat : s.stats) {
        Put16(out, stat);
    }
    Put16(out, 0);       // 40
    Put16(out, 0);       // 42
    Put16(out, s.exp);   // 44
    out.append(3, '\0'); // 46-48
    Put16(out, s.algo);  // 49
    Put16(out, 1500);    // 51 body value
    Put8(out, 0);        // 53
    out.append(2, '\0');
    Put16(out, s.workFlags); // 56
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put8(out, 1); // 64 notebook flags
    Put8(out, 0);
    Put32(out, s.radius); // 66
    for (int i = 0; i < 3; ++i) {
        Put32(out, 0);
    }
    Put32(out, 0);          // 82 four bytes
    Put32(out, s.symbolId); // 86 symbol
    Put32(out, s.resist);
    for (uint16_t e : s.elements) {
        Put16(out, e);
    }
    out.append(7, '\0'); // 108 Vyrite
    Put16(out, s.drops[0]);
    Put16(out, s.drops[1]);
    Put8(out, s.dropRates[0]);
    Put8(out, s.dropRates[1]);
    for (uint16_t item : s.equip) {
        Put16(out, item);
    }
    out.append(8, '\0'); // slot items
    // The attack entry takes bytes 139 to 162; from 163 on, the counts and text lengths decide
    // where things lie. Resizing pads a short entry with zeros and cuts a long one to 24 bytes.
    std::string attack = s.attackAi;
    attack.resize(24, '\0');
    out += attack;
    if (s.artsEntries.empty()) {
        PutAi(out, s.artsAi);
    } else {
        Put8(out, static_cast<uint32_t>(s.artsEntries.size()));
        for (std::string entry : s.artsEntries) {
            entry.resize(24, '\0');
            out += entry;
        }
    }
    if (s.craftEntries.empty()) {
        PutAi(out, s.craftAi);
    } else {
        Put8(out, static_cast<uint32_t>(s.craftEntries.size()));
        for (std::string entry : s.craftEntries) {
            entry.resize(24, '\0');
            out += entry;
        }
    }
    PutAi(out, s.sCraftAi);
    PutAi(out, s.supportAi);
    Put8(out, static_cast<uint32_t>(s.magic.size()));
    for (const ActorMagicSpec& m : s.magic) {
        Put16(out, m.procedure);
        Put16(out, m.flags);
        Put8(out, 0);
        Put8(out, m.rangeKind);
        Put8(out, m.effects[0]);
        Put8(out, m.effects[1]);
        for (int w = 0; w < 10; ++w) {
            // Word w lies at byte 8 + 2w of the 28-byte record, so the delay is at 14 and the cost
            // at 16. Word 8 has two uses: a nonzero summonCount takes the place of the second
            // effect's first parameter.
            Put16(out, w == 0   ? m.reach
                       : w == 1 ? m.rangeOffset
                       : w == 3 ? m.delay
                       : w == 4 ? m.cost
                       : w == 6 ? m.effectParams[0][0]
                       : w == 7 ? m.effectParams[0][1]
                       : w == 8 ? (m.summonCount != 0 ? m.summonCount : m.effectParams[1][0])
                       : w == 9 ? m.effectParams[1][1]
                                : 0);
        }
        out += m.name;
        if (!m.terminated) {
            // Ends the whole file inside the name: no help text, further actions, closing texts or
            // tail follow.
            return out;
        }
        out.push_back('\0');
        out += m.help;
        out.push_back('\0');
    }
    Put8(out, 1);
    Put8(out, 20);
    Put8(out, 30);
    Put8(out, 0);
    out += s.name;
    out.push_back('\0');
    out += s.text2;
    out.push_back('\0');
    if (withTail) {
        out += s.tail;
    }
    return out;
}

} // namespace

std::string WriteActorData(const ActorDataSpec& spec)
{
    return Body(spec, true);
}

std::string ActorAiEntry(uint8_t kind, uint8_t rate, uint8_t target, uint8_t cast, uint8_t act,
                         uint16_t id, uint32_t p1, uint32_t targetP1)
{
    // Six single bytes, a 16-bit id and four 32-bit values make up the 24 bytes; p1 lands at
    // offset 8 and targetP1 at 16.
    std::string out;
    Put8(out, kind);
    Put8(out, rate);
    Put8(out, target);
    Put8(out, 0);
    Put8(out, cast);
    Put8(out, act);
    Put16(out, id);
    Put32(out, p1);
    Put32(out, 0);
    Put32(out, targetP1);
    Put32(out, 0);
    return out;
}

uint32_t ActorDataTailOffset(const ActorDataSpec& spec)
{
    // A default spec gives 184. An action's rangeOffset has a fixed width, so a test can ask for
    // this offset first and store it in the spec afterwards without moving the tail.
    return static_cast<uint32_t>(Body(spec, false).size());
}

std::string ActorSpecialRange(const std::string& bytes)
{
    std::string out;
    Put32(out, static_cast<uint32_t>(bytes.size()));
    return out + bytes;
}

std::string WriteBtRev(const uint16_t (&difficulty)[4][6], const std::vector<BtRevSpec>& records)
{
    std::string out;
    for (const auto& row : difficulty) {
        for (uint16_t v : row) {
            Put16(out, v);
        }
    }
    for (const BtRevSpec& r : records) {
        // The percentages take 4 x 6 x 2 = 48 bytes and a record 4 + 12 + 16 = 32, so record i
        // starts at 48 + 32i.
        Put32(out, r.id);
        for (uint16_t rate : r.rates) {
            Put16(out, rate);
        }
        Put32(out, r.nReg);
        Put32(out, r.eReg);
        Put32(out, r.nAi);
        Put32(out, r.eAi);
    }
    return out;
}
