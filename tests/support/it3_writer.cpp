/*
 * Serialises test models into a growing byte buffer, chunk by chunk. The chunk builders assemble a
 * payload in a local vector with the static Put helpers and hand it to Chunk, which puts tag and
 * size in front, so no size has to be patched afterwards. Each builder returns the writer, so
 * calls chain and the chunks stand in the buffer in call order. Numbers go out low byte first on
 * any host, except where Mesh copies vertices or indices as they lie in memory.
 */
#include "support/it3_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/it3_reader.h"
#include "support/lz_writer.h"

void It3Writer::Put32(std::vector<uint8_t>& out, uint32_t value)
{
    // Low byte first: 0x01020304 goes out as 04 03 02 01.
    for (int32_t i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void It3Writer::PutFloat(std::vector<uint8_t>& out, float value)
{
    // Copies the bit pattern; a cast would convert the number instead. 1.0f goes out as
    // 0x3F800000.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    Put32(out, bits);
}

void It3Writer::PutName(std::vector<uint8_t>& out, const std::string& name, size_t field)
{
    // Writes exactly `field` bytes: a shorter name is filled up with zeros, a longer one is cut,
    // and a name of `field` characters or more has no closing zero.
    for (size_t i = 0; i < field; ++i) {
        out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    }
}

void It3Writer::PutPacked(std::vector<uint8_t>& out, const void* data, size_t size)
{
    // The size in front is that of the packed stream, known only after packing; the unpacked size
    // is not stored here.
    const std::vector<uint8_t> stream = LZPackBytes(data, static_cast<uint32_t>(size));
    Put32(out, static_cast<uint32_t>(stream.size()));
    out.insert(out.end(), stream.begin(), stream.end());
}

void It3Writer::PutPackedRuns(std::vector<uint8_t>& out, const std::vector<uint8_t>& data)
{
    // 300,000 bytes become blocks of 262,144 and 37,856, each with its own size. Empty data writes
    // nothing, not even a size.
    for (size_t done = 0; done < data.size(); done += 262144) {
        PutPacked(out, data.data() + done, std::min<size_t>(262144, data.size() - done));
    }
}

It3Writer& It3Writer::Chunk(const char* tag, const std::vector<uint8_t>& payload)
{
    // `tag` must have at least four characters; no closing zero is written. The size counts the
    // payload alone, without these eight bytes.
    m_bytes.insert(m_bytes.end(), tag, tag + 4);
    Put32(m_bytes, static_cast<uint32_t>(payload.size()));
    m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
    return *this;
}

It3Writer& It3Writer::Info(const std::string& name, uint32_t flags, int32_t group)
{
    std::vector<uint8_t> p;
    PutName(p, name, 64);
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            PutFloat(p, r == c ? 1.0f : 0.0f);
        }
    }
    Put32(p, flags);
    PutFloat(p, 0.0f);
    Put32(p, static_cast<uint32_t>(group));
    return Chunk("INFO", p);
}

It3Writer& It3Writer::Children(const std::vector<std::string>& names)
{
    std::vector<uint8_t> p;
    PutName(p, "", 64);
    Put32(p, static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) {
        PutName(p, name, 64);
    }
    return Chunk("CHID", p);
}

It3Writer& It3Writer::NameCheck(const std::string& fileName, bool wrong, bool withFlags,
                                uint32_t flags2)
{
    // The same constant is added to both check values and then stored as the third word, so
    // subtracting it gives them back. `wrong` shifts only the first value.
    const stIt3NameCheck check = MakeIt3NameCheck(fileName.c_str());
    const int32_t c = 12345;
    std::vector<uint8_t> p;
    Put32(p, static_cast<uint32_t>(check.sum + c + (wrong ? 1 : 0)));
    Put32(p, static_cast<uint32_t>(check.mix) + c);
    Put32(p, c);
    if (withFlags) {
        Put32(p, flags2);
    }
    return Chunk(withFlags ? "INFZ" : "INFS", p);
}

namespace {

int8_t Scaled(float value, float scale)
{
    // Clamps before narrowing: 1.0 times 128 is 128, which does not fit an int8_t and is stored as
    // 127. The bounds are long because lround returns long and clamp takes one type.
    return static_cast<int8_t>(std::clamp(std::lround(value * scale), -128L, 127L));
}

void PutHeader(std::vector<uint8_t>& out, int32_t count)
{
    // 112 bytes, all zero but for the count in the word at byte 28.
    for (int32_t i = 0; i < 112; i += 4) {
        It3Writer::Put32(out, i == 28 ? static_cast<uint32_t>(count) : 0);
    }
}

} // namespace

void It3Writer::PutPackedVertex(std::vector<uint8_t>& out, const CVertex& v, bool wide)
{
    PutFloat(out, v.m_pos.x);
    PutFloat(out, v.m_pos.y);
    PutFloat(out, v.m_pos.z);
    PutFloat(out, v.m_uv.x);
    PutFloat(out, v.m_uv.y);
    // A weight of 0.75 is stored as 96 with the wide scale and as 95 with the other; 1.0 becomes
    // 127 with both.
    const float weightScale = wide ? 128.0f : 127.0f;
    // Twenty bytes after the five floats make the 40 of a packed vertex, the last one being
    // filler. The w of either colour is scaled to 0-255 without a clamp, so it must lie within 0
    // to 1. Bone words are multiples of 3 and are stored divided, 6 as 2, but m_bone.w is scaled
    // as a fraction.
    const uint8_t bytes[20] = {
        static_cast<uint8_t>(Scaled(v.m_color.x, 127)),
        static_cast<uint8_t>(Scaled(v.m_color.y, 127)),
        static_cast<uint8_t>(Scaled(v.m_color.z, 127)),
        static_cast<uint8_t>(std::lround(v.m_color.w * 255)),
        static_cast<uint8_t>(Scaled(v.m_color2.x, 127)),
        static_cast<uint8_t>(Scaled(v.m_color2.y, 127)),
        static_cast<uint8_t>(Scaled(v.m_color2.z, 127)),
        static_cast<uint8_t>(std::lround(v.m_color2.w * 255)),
        static_cast<uint8_t>(std::lround(v.m_bone.x / 3)),
        static_cast<uint8_t>(std::lround(v.m_bone.y / 3)),
        static_cast<uint8_t>(std::lround(v.m_bone.z / 3)),
        static_cast<uint8_t>(Scaled(v.m_bone.w, 127)),
        static_cast<uint8_t>(Scaled(v.m_weight.x, weightScale)),
        static_cast<uint8_t>(Scaled(v.m_weight.y, weightScale)),
        static_cast<uint8_t>(Scaled(v.m_weight.z, weightScale)),
        static_cast<uint8_t>(Scaled(v.m_weight.w, weightScale)),
        static_cast<uint8_t>(Scaled(v.m_normal.x, 127)),
        static_cast<uint8_t>(Scaled(v.m_normal.y, 127)),
        static_cast<uint8_t>(Scaled(v.m_normal.z, 127)),
        0};
    out.insert(out.end(), bytes, bytes + 20);
}

It3Writer& It3Writer::Mesh(const char* tag, const std::vector<CVertex>& vertices,
                           const std::vector<uint32_t>& indices)
{
    const std::string t = tag;
    const auto count = static_cast<int32_t>(vertices.size());
    const auto numIndex = static_cast<int32_t>(indices.size());
    std::vector<uint8_t> p;
    Put32(p, 1);
    // These two encodings share one layout, with full CVertex records and 32-bit indices; they
    // differ only in whether the two arrays are packed.
    if (t == "VPAC" || t == "VPA2") {
        Put32(p, 0);
        PutHeader(p, count);
        if (t == "VPAC") {
            const auto* raw = reinterpret_cast<const uint8_t*>(vertices.data());
            p.insert(p.end(), raw, raw + vertices.size() * sizeof(CVertex));
        } else {
            // One block whatever the size, unlike the runs of the encodings below.
            PutPacked(p, vertices.data(), vertices.size() * sizeof(CVertex));
        }
        Put32(p, static_cast<uint32_t>(numIndex));
        Put32(p, 1);
        if (t == "VPAC") {
            for (uint32_t index : indices) {
                Put32(p, index);
            }
        } else {
            PutPacked(p, indices.data(), indices.size() * 4);
        }
        return Chunk(tag, p);
    }
    // "VPA4" keeps whole vertices and 32-bit indices; the other tags that get here use 40-byte
    // vertices and 16-bit indices.
    const bool raw = t == "VPA4";
    const bool wide = t == "VPA7" || t == "VPA8";
    std::vector<uint8_t> vdata;
    for (const CVertex& v : vertices) {
        if (raw) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&v);
            vdata.insert(vdata.end(), bytes, bytes + sizeof(CVertex));
        } else {
            PutPackedVertex(vdata, v, wide);
        }
    }
    std::vector<uint8_t> idata;
    for (uint32_t index : indices) {
        if (raw) {
            Put32(idata, index);
        } else {
            // Only the low 16 bits are kept, so indices must stay below 65,536.
            idata.push_back(static_cast<uint8_t>(index));
            idata.push_back(static_cast<uint8_t>(index >> 8));
        }
    }
    // The size before packing; PutPackedRuns adds the packed size of each block itself.
    Put32(p, static_cast<uint32_t>(vdata.size()));
    // "VPA8" gives both unpacked sizes first and also packs its header (112 bytes and a zero word)
    // and its 12-byte index record, each as a block of its own.
    if (t == "VPA8") {
        Put32(p, static_cast<uint32_t>(idata.size()));
        std::vector<uint8_t> record;
        PutHeader(record, count);
        Put32(record, 0);
        PutPacked(p, record.data(), record.size());
        PutPackedRuns(p, vdata);
        std::vector<uint8_t> list;
        Put32(list, 0);
        Put32(list, static_cast<uint32_t>(numIndex));
        Put32(list, 0);
        PutPacked(p, list.data(), list.size());
        PutPackedRuns(p, idata);
        return Chunk(tag, p);
    }
    Put32(p, 0);
    PutHeader(p, count);
    PutPackedRuns(p, vdata);
    // "VPA6" stores an index size of 0 and no index block, yet the count still comes from
    // `indices`.
    Put32(p, t == "VPA6" ? 0 : static_cast<uint32_t>(idata.size()));
    Put32(p, static_cast<uint32_t>(numIndex));
    if (t != "VPA6") {
        PutPackedRuns(p, idata);
    }
    return Chunk(tag, p);
}
