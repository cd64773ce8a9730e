/*
 * Serialises a scenario description into the binary scenario file, in one forward pass over a
 * growing byte vector. Build reserves the 84-byte header, appends each table while noting its
 * offset in the layout, and patches the header last, when the offsets are known. Fields that point
 * forward, such as battle tables, marker texts and function starts, are likewise reserved first
 * and filled later through Put16 and Put32. BoxTrigger and CylinderTrigger prepare trigger records
 * for it.
 */
#include "support/scn_file_builder.h"

#include <cmath>
#include <cstring>

namespace {

// Appends little-endian values to a vector it does not own. The write position is simply the
// vector's size, so the owner may patch earlier bytes between writes without disturbing it.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : m_out(out) {}

    uint32_t Here() const { return static_cast<uint32_t>(m_out.size()); }
    // Grows the file with zero bytes up to offset `to`; a target at or before the current end
    // changes nothing, so it never truncates.
    void Pad(uint32_t to)
    {
        if (m_out.size() < to) {
            m_out.resize(to);
        }
    }
    void U8(uint32_t v) { m_out.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v)
    {
        U16(v);
        U16(v >> 16);
    }
    // Stores the bit pattern, not a converted number: 1.0f is 0x3F800000 and lands as 00 00 80 3F.
    void F32(float v)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Triple(const std::array<int32_t, 3>& v)
    {
        for (int32_t x : v) {
            U32(static_cast<uint32_t>(x));
        }
    }
    void Text(const std::string& text, size_t width)
    {
        for (size_t i = 0; i < width; ++i) {
            U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
        }
    }
    void Bytes(const std::vector<uint8_t>& bytes)
    {
        m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    }
    void CString(const std::string& text)
    {
        m_out.insert(m_out.end(), text.begin(), text.end());
        U8(0);
    }

private:
    std::vector<uint8_t>& m_out;
};

} // namespace

// Overwrites bytes already in the file and never grows it; at() throws when the offset lies past
// the end, so the space must be reserved first.
void Put16(std::vector<uint8_t>& file, uint32_t offset, uint16_t value)
{
    file.at(offset) = static_cast<uint8_t>(value);
    file.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& file, uint32_t offset, uint32_t value)
{
    Put16(file, offset, static_cast<uint16_t>(value));
    Put16(file, offset + 2, static_cast<uint16_t>(value >> 16));
}

ScnTriggerSpec BoxTrigger(const std::array<float, 3>& centre, float sizeX, float sizeY, float angle,
                          float height)
{
    // The inverse of scale, then the turn, then the move to the centre.
    const float a = angle * 0.0174533f;
    // The matrix takes a row vector (x, y, z, 1) into the box's own space, with the translation in
    // the last four values. For centre (10, 0, 0), size 4 by 2 and angle 0, the point x = 12 gives
    // 12/4 - 10/4 = 0.5, the box's edge. Height runs from 0 at the base to 1 at the top.
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float x = centre[0];
    const float y = centre[1];
    ScnTriggerSpec t;
    t.centre = centre;
    // Squared half diagonal, the smallest circle round the whole box: 4 by 2 gives (16 + 4) / 4 =
    // 5.
    t.radius2 = (sizeX * sizeX + sizeY * sizeY) / 4.0f;
    t.matrix = {c / sizeX,
                s / sizeY,
                0,
                0, //
                -s / sizeX,
                c / sizeY,
                0,
                0, //
                0,
                0,
                1.0f / height,
                0, //
                (-x * c + y * s) / sizeX,
                (-x * s - y * c) / sizeY,
                -centre[2] / height,
                1};
    return t;
}

ScnTriggerSpec CylinderTrigger(const std::array<float, 3>& centre, float radius, float height)
{
    ScnTriggerSpec t = BoxTrigger(centre, 2.0f * radius, 2.0f * radius, 0.0f, height);
    // The box formula would give the circle round the square, 2 for radius 1, so it is replaced by
    // the true squared radius, 1.
    t.radius2 = radius * radius;
    t.flags = 0x40;
    return t;
}

namespace {

constexpr uint32_t kBattleSetHead = 24;
constexpr uint32_t kBattleVariantBytes = 44;
constexpr uint32_t kBattleVariantSlots = 4;

// The monster's record as placed: its head bytes, and with variants the
// four variant slots after the 24-byte head.
std::vector<uint8_t> BattleSetRecord(const ScnMonsterSpec& m)
{
    std::vector<uint8_t> record = m.battleSet;
    if (!m.battle.variants.empty()) {
        // Fixes the record at 24 + 4 * 44 = 200 bytes, zero-filling slots without a variant. Build
        // takes offsets from this size, so it must not depend on how many variants are set.
        record.resize(kBattleSetHead + kBattleVariantBytes * kBattleVariantSlots);
    }
    return record;
}

void WritePlacement(Writer& w, const std::array<ScnBattlePlace, 8>& places)
{
    for (const ScnBattlePlace& p : places) {
        w.U8(p.x);
        w.U8(p.y);
        w.U16(p.facing);
    }
}

// Writes the tables of the battle set whose record lies at `record` and
// fills the record's offsets to them.
void WriteBattleTables(Writer& w, std::vector<uint8_t>& out, uint32_t record,
                       const ScnBattleSetSpec& set)
{
    Put32(out, record + 12, w.Here());
    w.CString(set.mapName);
    for (size_t v = 0; v < set.variants.size() && v < kBattleVariantSlots; ++v) {
        const ScnBattleVariantSpec& spec = set.variants[v];
        const uint32_t variant =
            record + kBattleSetHead + kBattleVariantBytes * static_cast<uint32_t>(v);
        // The four weights are single bytes at 20 to 23, the end of the head.
        out.at(record + 20 + v) = spec.weight;
        // Enemy values take 4 bytes each from the variant's start, so eight fill the space before
        // the placement offset at 32.
        for (size_t e = 0; e < spec.enemies.size(); ++e) {
            Put32(out, variant + 4 * static_cast<uint32_t>(e), spec.enemies[e]);
        }
        // The offset is taken just before its table is appended, so these two lines must stay in
        // this order; the same holds for the pairs below.
        Put16(out, variant + 32, static_cast<uint16_t>(w.Here()));
        WritePlacement(w, spec.placement);
        Put16(out, variant + 34, static_cast<uint16_t>(w.Here()));
        WritePlacement(w, spec.ambushPlacement);
        Put16(out, variant + 36, spec.bgm);
        Put16(out, variant + 40, static_cast<uint16_t>(w.Here()));
        w.Bytes({spec.bonusWeights.begin(), spec.bonusWeights.end()});
    }
}

} // namespace

// A function's number is its place in the order of calls. The 0 asks for no fixed offset, so the
// code follows whatever precedes it.
ScnFileBuilder& ScnFileBuilder::Function(std::vector<uint8_t> code)
{
    functions.push_back(ScnFunctionSpec{std::move(code), 0});
    return *this;
}

std::vector<uint8_t> ScnFileBuilder::Build(ScnLayout* layoutOut) const
{
    std::vector<uint8_t> out(84);
    Writer w(out);
    ScnLayout layout;
    // Each entry record takes 64 bytes: 40 zero bytes, then 24 of fields. The header holds no
    // offset or count for them, so they must start right at 84 and end where the models begin.
    for (const ScnEntrySpec& e : entries) {
        w.Pad(w.Here() + 0x28);
        w.Triple(e.party);
        w.U16(e.facing);
        w.U16(0);
        w.U16(e.flags);
        w.U16(e.place);
        w.U8(e.initSlot);
        w.U8(e.initFunction);
        w.U8(e.reinitSlot);
        w.U8(e.reinitFunction);
    }
    layout.models = w.Here();
    for (int32_t model : models) {
        w.U32(static_cast<uint32_t>(model));
    }
    layout.npcs = w.Here();
    for (const ScnNpcSpec& n : npcs) {
        w.Triple(n.pos);
        w.U16(n.facing);
        w.U16(static_cast<uint16_t>(n.flags));
        w.U8(n.anime);
        w.U8(n.frame);
        w.U8(n.modelBase);
        w.U8(0);
        w.U8(n.initSlot);
        w.U8(n.initFunction);
        w.U8(n.talkSlot);
        w.U8(n.talkFunction);
        w.U16(static_cast<uint16_t>(n.chr));
        w.U16(0);
    }
    layout.monsters = w.Here();
    // Battle set records follow the whole monster table, 32 bytes a monster, so their offsets are
    // computed before they are written. With two monsters and variants on the first, the sets lie
    // at battleSets and battleSets + 200.
    const uint32_t battleSets = layout.monsters + 32 * static_cast<uint32_t>(monsters.size());
    uint32_t nextSet = battleSets;
    for (const ScnMonsterSpec& m : monsters) {
        w.Triple(m.pos);
        w.U16(m.facing);
        w.U16(static_cast<uint16_t>(m.flags));
        w.U16(nextSet);
        w.U16(m.defeatFlag);
        w.U8(m.model);
        w.U8(0);
        w.U8(m.initSlot);
        w.U8(m.initFunction);
        w.U32(static_cast<uint32_t>(m.move1));
        w.U32(static_cast<uint32_t>(m.move2));
        layout.battleSets.push_back(nextSet);
        nextSet += static_cast<uint32_t>(BattleSetRecord(m).size());
    }
    for (const ScnMonsterSpec& m : monsters) {
        w.Bytes(BattleSetRecord(m));
    }
    // The variable-size tables come after all the records; written between them they would shift
    // the offsets already stored in the monster table.
    for (size_t k = 0; k < monsters.size(); ++k) {
        if (!monsters[k].battle.variants.empty()) {
            WriteBattleTables(w, out, layout.battleSets[k], monsters[k].battle);
        }
    }
    // Without move data the offset is 0, whereas the other tables record their position even when
    // empty.
    layout.moveData = moveData.empty() ? 0 : w.Here();
    for (const auto& record : moveData) {
        w.Bytes({record.begin(), record.end()});
    }
    layout.triggers = w.Here();
    for (const ScnTriggerSpec& t : triggers) {
        for (float v : t.centre) {
            w.F32(v);
        }
        w.F32(t.radius2);
        for (float v : t.matrix) {
            w.F32(v);
        }
        w.U16(t.flags);
        w.U8(t.slot);
        w.U8(0);
        w.U8(t.function);
        w.Pad(w.Here() + 11);
    }
    layout.actionPoints = w.Here();
    for (const ScnActionPointSpec& a : actionPoints) {
        w.Triple(a.pos);
        w.U32(static_cast<uint32_t>(a.radius));
        w.Triple(a.walkTo);
        w.U16(a.flags);
        w.U8(a.slot);
        w.U8(0);
        w.U16(static_cast<uint16_t>(a.function));
        w.U16(0);
    }
    layout.markers = w.Here();
    // Markers take 20 bytes each. Their texts come after the names, so the records are only
    // reserved here and filled once each text's offset is known.
    const uint32_t markerTable = w.Here();
    w.Pad(markerTable + 20 * static_cast<uint32_t>(markers.size()));
    layout.names = w.Here();
    w.CString("");
    for (const ScnNpcSpec& n : npcs) {
        w.CString(n.name);
    }
    for (size_t i = 0; i < markers.size(); ++i) {
        const ScnMarkerSpec& m = markers[i];
        const uint32_t text = w.Here();
        w.CString(m.text);
        layout.markerTexts.push_back(text);
        const uint32_t record = markerTable + 20 * static_cast<uint32_t>(i);
        for (int k = 0; k < 3; ++k) {
            Put32(out, record + 4 * k, static_cast<uint32_t>(m.pos[k]));
        }
        Put16(out, record + 12, static_cast<uint16_t>(m.flags));
        Put16(out, record + 14, static_cast<uint16_t>(m.kind));
        Put32(out, record + 16, text);
    }
    layout.functionTable = w.Here();
    w.Pad(layout.functionTable + 4 * static_cast<uint32_t>(functions.size()));
    for (size_t i = 0; i < functions.size(); ++i) {
        // A function with a fixed offset needs the file to be still shorter than that; otherwise
        // the code starts later and its absolute jumps miss. The start is read after padding, so
        // the table names the real place.
        w.Pad(functions[i].at);
        const uint32_t start = w.Here();
        Put32(out, layout.functionTable + 4 * static_cast<uint32_t>(i), start);
        layout.functions.push_back(start);
        w.Bytes(functions[i].code);
    }
    w.Pad(padTo);
    layout.size = w.Here();

    // The header.
    for (size_t i = 0; i < 10; ++i) {
        // Names longer than the field are cut, and one that fills it has no closing zero.
        out[i] = i < mapFolder.size() ? static_cast<uint8_t>(mapFolder[i]) : 0;
    }
    for (size_t i = 0; i < 12; ++i) {
        out[0x0A + i] = i < mapModel.size() ? static_cast<uint8_t>(mapModel[i]) : 0;
    }
    Put16(out, 0x16, bgm);
    Put32(out, 0x18, modeBits);
    Put32(out, 0x1C, id);
    for (int i = 0; i < 5; ++i) {
        Put32(out, 0x20 + 4 * i, subFiles[i]);
    }
    Put32(out, 0x34, layout.names);
    // These offsets are 16 bits wide, so the tables must start below 0x10000; the names offset and
    // the function starts have 32 bits.
    Put16(out, 0x38, static_cast<uint16_t>(layout.models));
    Put16(out, 0x3A, static_cast<uint16_t>(layout.npcs));
    Put16(out, 0x3C, static_cast<uint16_t>(layout.monsters));
    Put16(out, 0x3E, static_cast<uint16_t>(layout.triggers));
    Put16(out, 0x40, static_cast<uint16_t>(layout.actionPoints));
    Put16(out, 0x42, static_cast<uint16_t>(layout.functionTable));
    // The table's size in bytes, not a count: 7 functions give 28.
    Put16(out, 0x44, static_cast<uint16_t>(4 * functions.size()));
    Put16(out, 0x46, static_cast<uint16_t>(layout.moveData));
    Put16(out, 0x48, static_cast<uint16_t>(layout.markers));
    // Counts are single bytes, so 255 is the limit; 256 would be stored as 0.
    out[0x4A] = static_cast<uint8_t>(markers.size());
    out[0x4C] = static_cast<uint8_t>(models.size());
    out[0x4D] = static_cast<uint8_t>(npcs.size());
    out[0x4E] = static_cast<uint8_t>(monsters.size());
    out[0x4F] = static_cast<uint8_t>(triggers.size());
    out[0x50] = static_cast<uint8_t>(actionPoints.size());
    out[0x51] = itemUseSlot;
    out[0x52] = itemUseFunction;
    out[0x53] = preInitFunction;
    if (layoutOut != nullptr) {
        *layoutOut = layout;
    }
    return out;
}
