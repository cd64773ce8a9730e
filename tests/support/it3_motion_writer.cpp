/*
 * Serializes animation and skinning data into chunks and appends them through the caller's
 * It3Writer, whose Chunk result each Write function returns so that calls can be chained. A
 * payload is gathered in a local byte vector first, and the tag decides between interleaved and
 * separate key arrays, narrow and wide times, or raw and packed blocks. TwoSkinnedQuads supplies a
 * small ready-made mesh in the form that WriteSkinnedPacks takes.
 */
#include "support/it3_motion_writer.h"

#include <cstring>

#include "graphics/frame_controller.h"
#include "graphics/key_tcb.h"

namespace {

void PutVector(std::vector<uint8_t>& out, const CVector& v)
{
    It3Writer::PutFloat(out, v.x);
    It3Writer::PutFloat(out, v.y);
    It3Writer::PutFloat(out, v.z);
    It3Writer::PutFloat(out, v.w);
}

// Writes the low byte first and keeps only the low 16 bits, so a key time of 70000 would be stored
// as 4464.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutMatrix(std::vector<uint8_t>& out, const CMatrix& m)
{
    for (const auto& row : m.m) {
        for (float f : row) {
            It3Writer::PutFloat(out, f);
        }
    }
}

uint16_t Code(const stIt3Key& key)
{
    return QuantizeTCB(key.tension, key.continuity, key.bias);
}

// The keys as separate arrays: values, 16-bit times, TCB codes, flags.
void PutCompactKeys(std::vector<uint8_t>& out, const It3Track& keys)
{
    for (const stIt3Key& k : keys) {
        PutVector(out, k.value);
    }
    for (const stIt3Key& k : keys) {
        Put16(out, static_cast<uint32_t>(k.time));
    }
    for (const stIt3Key& k : keys) {
        Put16(out, Code(k));
    }
    for (const stIt3Key& k : keys) {
        out.push_back(k.flags);
    }
}

} // namespace

It3Writer& WriteKeyTracks(It3Writer& writer, const char* tag, const It3Tracks& tracks,
                          const It3Modes& modes)
{
    const std::string t = tag;
    std::vector<uint8_t> p;
    // "KAN4" keeps each track whole, its count followed by time, value and flag key by key. The
    // modes sit between the tracks: tracks 0 to 2, modes 0 and 1, track 3, modes 2 and 3, track 4,
    // mode 4. Tension, continuity and bias are not stored.
    if (t == "KAN4") {
        const auto track = [&](const It3Track& keys) {
            It3Writer::Put32(p, static_cast<uint32_t>(keys.size()));
            for (const stIt3Key& k : keys) {
                It3Writer::Put32(p, static_cast<uint32_t>(k.time));
                PutVector(p, k.value);
                p.push_back(k.flags);
            }
        };
        track(tracks[0]);
        track(tracks[1]);
        track(tracks[2]);
        It3Writer::Put32(p, modes[0]);
        It3Writer::Put32(p, modes[1]);
        track(tracks[3]);
        It3Writer::Put32(p, modes[2]);
        It3Writer::Put32(p, modes[3]);
        track(tracks[4]);
        It3Writer::Put32(p, modes[4]);
        return writer.Chunk(tag, p);
    }
    // The other forms put all track counts first, then all modes, then the keys, so a reader knows
    // each array's length before it meets the keys.
    for (const It3Track& keys : tracks) {
        It3Writer::Put32(p, static_cast<uint32_t>(keys.size()));
    }
    for (uint32_t mode : modes) {
        It3Writer::Put32(p, mode);
    }
    for (const It3Track& keys : tracks) {
        // Only "KAN6" stores 16-bit times and TCB codes; the remaining tags store 32-bit times,
        // values and flags, one array after the other.
        if (t == "KAN6") {
            PutCompactKeys(p, keys);
            continue;
        }
        for (const stIt3Key& k : keys) {
            It3Writer::Put32(p, static_cast<uint32_t>(k.time));
        }
        for (const stIt3Key& k : keys) {
            PutVector(p, k.value);
        }
        for (const stIt3Key& k : keys) {
            p.push_back(k.flags);
        }
    }
    return writer.Chunk(tag, p);
}

It3Writer& WriteMatrixFrames(It3Writer& writer, const char* tag,
                             const std::vector<CMatrix>& frames)
{
    std::vector<uint8_t> p;
    // The frame count stays outside the block, so it can be read before "MAN2" data is unpacked.
    It3Writer::Put32(p, static_cast<uint32_t>(frames.size()));
    std::vector<uint8_t> block;
    for (const CMatrix& m : frames) {
        PutMatrix(block, m);
    }
    if (std::string(tag) == "MAN2") {
        It3Writer::PutPacked(p, block.data(), block.size());
    } else {
        p.insert(p.end(), block.begin(), block.end());
    }
    return writer.Chunk(tag, p);
}

It3Writer& WriteGlowKeys(It3Writer& writer, const char* tag, const It3Track& keys)
{
    std::vector<uint8_t> p;
    It3Writer::Put32(p, static_cast<uint32_t>(keys.size()));
    std::vector<uint8_t> values;
    std::vector<uint8_t> times;
    std::vector<uint8_t> codes;
    std::vector<uint8_t> flags;
    // "GLK2" has 32-bit times, puts them ahead of the values and leaves the codes out. Any other
    // tag gets values, 16-bit times, codes and flags. Each array is a packed block of its own.
    const bool wide = std::string(tag) == "GLK2";
    for (const stIt3Key& k : keys) {
        PutVector(values, k.value);
        if (wide) {
            It3Writer::Put32(times, static_cast<uint32_t>(k.time));
        } else {
            Put16(times, static_cast<uint32_t>(k.time));
        }
        Put16(codes, Code(k));
        flags.push_back(k.flags);
    }
    const auto packed = [&](const std::vector<uint8_t>& block) {
        It3Writer::PutPacked(p, block.data(), block.size());
    };
    if (wide) {
        packed(times);
        packed(values);
        packed(flags);
    } else {
        packed(values);
        packed(times);
        packed(codes);
        packed(flags);
    }
    return writer.Chunk(tag, p);
}

// The payload is the 64-byte name, the matrix, the flags, a zero float and the group. A negative
// group keeps its bit pattern, so -1 is stored as 0xFFFFFFFF.
It3Writer& WriteNodeInfo(It3Writer& writer, const std::string& name, const CMatrix& local,
                         uint32_t flags, int32_t group)
{
    std::vector<uint8_t> p;
    It3Writer::PutName(p, name, 64);
    PutMatrix(p, local);
    It3Writer::Put32(p, flags);
    It3Writer::PutFloat(p, 0.0f);
    It3Writer::Put32(p, static_cast<uint32_t>(group));
    return writer.Chunk("INFO", p);
}

It3Writer& WriteFrameControllerPlug(It3Writer& writer, const std::vector<stIt3Segment>& segments,
                                    const std::vector<std::string>& playList, uint32_t flags)
{
    // The struct's bytes become the plug block as they are, so its layout in memory is the stored
    // format, and m_size gives the block its leading size word.
    stFrameControllerPlug plug{};
    plug.m_size = sizeof(plug);
    FrameController& c = plug.m_controller;
    c.Init();
    c.m_numKey = 0;
    for (const stIt3Segment& s : segments) {
        c.AddSegment(s.start, s.end, s.name.c_str(), s.flags);
    }
    for (const std::string& name : playList) {
        c.PushAnimeKey(-1, name.c_str(), 0);
    }
    // Set after the calls above, so the plug holds exactly the caller's flags whatever those calls
    // did to them.
    c.m_flags = flags;
    std::vector<uint8_t> p;
    // All 16 slots must appear. Slot 6 is the one in use and is written as flag, size, block,
    // type; each of the others is just a zero flag.
    for (int32_t g = 0; g < 16; ++g) {
        It3Writer::Put32(p, g == 6 ? 1 : 0);
        if (g == 6) {
            It3Writer::Put32(p, sizeof(plug));
            const auto* bytes = reinterpret_cast<const uint8_t*>(&plug);
            p.insert(p.end(), bytes, bytes + sizeof(plug));
            It3Writer::Put32(p, stFrameControllerPlug::kPlugType);
        }
    }
    return writer.Chunk("PLUG", p);
}

It3Writer& WriteBoneSet(It3Writer& writer, const std::string& root,
                        const std::vector<std::string>& bones,
                        const std::vector<std::string>& links)
{
    // The bone count is written twice, once ahead of the root name and once after it. The first
    // stands where the link table's count belongs, and that table has four more names than it
    // says.
    const auto n = static_cast<uint32_t>(bones.size());
    std::vector<uint8_t> p;
    It3Writer::Put32(p, n);
    It3Writer::PutName(p, root, 64);
    It3Writer::Put32(p, n);
    std::vector<uint8_t> names;
    for (const std::string& name : bones) {
        It3Writer::PutName(names, name, 64);
    }
    It3Writer::PutPacked(p, names.data(), names.size());
    std::vector<uint8_t> second;
    // Two bones give six link names; a shorter `links` is filled up with empty names and a longer
    // one is cut.
    for (uint32_t i = 0; i < n + 4; ++i) {
        It3Writer::PutName(second, i < links.size() ? links[i] : "", 64);
    }
    It3Writer::PutPacked(p, second.data(), second.size());
    // The last block holds a single zero word, not a table as long as the names.
    const uint32_t unused = 0;
    It3Writer::PutPacked(p, &unused, sizeof(unused));
    return writer.Chunk("BON3", p);
}

// The quads are 2 wide and 1 high, at y 0 to 1 and y 2 to 3, so each can be seen to move with its
// own bone. `lower` and `upper` go into the bone field unchanged.
stIt3SkinPack TwoSkinnedQuads(float lower, float upper)
{
    stIt3SkinPack skin;
    skin.vertices.resize(8);
    const float corners[8][2] = {{-1, 0}, {1, 0}, {1, 1}, {-1, 1},
                                 {-1, 2}, {1, 2}, {1, 3}, {-1, 3}};
    for (size_t i = 0; i < skin.vertices.size(); ++i) {
        CVertex& v = skin.vertices[i];
        v.m_pos.Set4(corners[i][0], corners[i][1], 0.0f, 1.0f);
        v.m_normal.Set4(0.0f, 0.0f, -1.0f, 1.0f);
        v.m_color.Set4(1.0f, 1.0f, 1.0f, 1.0f);
        // Every vertex of a quad has the same texture coordinate, so each quad shows one spot of
        // the texture: u 0.25 for the lower, 0.75 for the upper.
        v.m_uv.Set4(i < 4 ? 0.25f : 0.75f, 0.5f, 0.0f, 0.0f);
        v.m_bone.Set4(i < 4 ? lower : upper, 0.0f, 0.0f, 0.0f);
        v.m_weight.Set4(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // Vertex 6, the corner at (1, 3), is the only blended one: three quarters upper and one
    // quarter lower, which still add up to 1.
    skin.vertices[6].m_bone.Set4(upper, lower, 0.0f, 0.0f);
    skin.vertices[6].m_weight.Set4(0.75f, 0.25f, 0.0f, 0.0f);
    skin.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    skin.paletteBones = {0, 1};
    return skin;
}

It3Writer& WriteSkinnedPacks(It3Writer& writer, const std::vector<stIt3SkinPack>& packs)
{
    constexpr int32_t kHeaderBytes = 112;
    constexpr int32_t kCountAt = 28;
    constexpr int32_t kSkinAt = 68;
    constexpr int32_t kBonesAt = 80;
    std::vector<uint8_t> vdata;
    std::vector<uint8_t> idata;
    // All packs share one vertex block and one index block. Indices are stored as given, without
    // adding the vertices of earlier packs, so they count from their own pack's first vertex. They
    // take 16 bits, low byte first.
    for (const stIt3SkinPack& pack : packs) {
        for (const CVertex& v : pack.vertices) {
            It3Writer::PutPackedVertex(vdata, v, true);
        }
        for (uint32_t index : pack.indices) {
            idata.push_back(static_cast<uint8_t>(index));
            idata.push_back(static_cast<uint8_t>(index >> 8));
        }
    }
    std::vector<uint8_t> p;
    It3Writer::Put32(p, static_cast<uint32_t>(packs.size()));
    It3Writer::Put32(p, static_cast<uint32_t>(vdata.size()));
    for (const stIt3SkinPack& pack : packs) {
        // Each pack's record is a zero word and the 112-byte header, 116 bytes in all.
        It3Writer::Put32(p, 0);
        for (int32_t at = 0; at < kHeaderBytes; at += 4) {
            uint32_t word = 0;
            // Below kBonesAt this value means nothing, and the test of `at` further down keeps it
            // from being used. The header has room for eight palette words, at 80 to 108; further
            // bones are not written.
            const auto bone = static_cast<size_t>((at - kBonesAt) / 4);
            if (at == kCountAt) {
                word = static_cast<uint32_t>(pack.vertices.size());
            } else if (at == kSkinAt) {
                word = 1;
            } else if (at >= kBonesAt && bone < pack.paletteBones.size()) {
                // The stored word is three times the bone number plus one, so the palette {0, 1}
                // becomes 3 and 6 while an unused entry stays 0.
                word = static_cast<uint32_t>((pack.paletteBones[bone] + 1) * 3);
            }
            It3Writer::Put32(p, word);
        }
    }
    It3Writer::PutPackedRuns(p, vdata);
    // This total is in bytes while the counts after it are in indices: one pack from
    // TwoSkinnedQuads gives 24 and then 12.
    It3Writer::Put32(p, static_cast<uint32_t>(idata.size()));
    for (const stIt3SkinPack& pack : packs) {
        It3Writer::Put32(p, static_cast<uint32_t>(pack.indices.size()));
    }
    It3Writer::PutPackedRuns(p, idata);
    return writer.Chunk("VPA7", p);
}
