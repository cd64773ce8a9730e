/*
 * Decodes the vertex-pack chunk of a model node in one of seven encodings and hangs the result on
 * the node, or shares packs the registry already holds for the same file and node name.
 * ReadVertexPackChunk picks between sharing and decoding; a VertexPackReader then reads the data,
 * expands compact vertices and validates everything before the node is touched. While decoding,
 * the memory belongs to a DecodedPacks, which frees it on a refusal and gives it up in Take. VPAC
 * and VPA2 store each pack with its own arrays, while the other encodings put all vertices, and
 * all indices where they have them, in one run each. Shared packs are counted through the
 * registry, so the node's pointers, its mesh part and the registry slot have to be set together.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvertexpack.h"
#include "graphics/cvpackregistry.h"
#include "graphics/it3_parse.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// The largest value an int16_t holds, because Take stores the pack count in the node's 16-bit
// m_numvpack.
constexpr int32_t kMaxPacks = 32767;
constexpr int32_t kPackHeaderBytes = 112;
// Same size as the 4 + 112 bytes of the other encodings, but the header comes first here and the
// last four bytes are not read.
constexpr int32_t kPackRecordBytes = 116;
// Three 32-bit words per pack: the own word, the index count and one that is not read.
constexpr int32_t kIndexRecordBytes = 12;
// Position 12 bytes, texture coordinates 8, then five groups of 4 bytes: two colours, bones,
// weights and normal. The last byte of the normal is not read.
constexpr int32_t kPackedVertexBytes = 40;
constexpr int32_t kMaxPalette = 255;

enum class Encoding { VPAC, VPA2, VPA4, VPA5, VPA6, VPA7, VPA8 };

struct stEncodingTag {
    uint32_t tag;
    Encoding encoding;
    const char* name;
};

// Both lookups by tag go through this table, so an encoding missing here is not recognised as a
// vertex-pack chunk at all. The name is used for log messages and allocation tags.
constexpr stEncodingTag kEncodings[] = {
    {It3Tag("VPAC"), Encoding::VPAC, "VPAC"}, {It3Tag("VPA2"), Encoding::VPA2, "VPA2"},
    {It3Tag("VPA4"), Encoding::VPA4, "VPA4"}, {It3Tag("VPA5"), Encoding::VPA5, "VPA5"},
    {It3Tag("VPA6"), Encoding::VPA6, "VPA6"}, {It3Tag("VPA7"), Encoding::VPA7, "VPA7"},
    {It3Tag("VPA8"), Encoding::VPA8, "VPA8"},
};

// Fills the record from the 112 header bytes at b. Each vector occupies 16 bytes, which is why the
// fields after them start at 16, 32, 48 and 64; the eight bone words end at 80 + 32 = 112. Counts
// are taken as they are, so callers check m_numVertex before using it.
void DecodePackHeader(const uint8_t* b, CVertexPack& pack)
{
    pack.m_cone = ReadIt3Vector(b);
    pack.m_own = static_cast<int32_t>(ReadLE32(b + 16));
    pack.m_material = static_cast<int32_t>(ReadLE32(b + 20));
    pack.m_extra = static_cast<int32_t>(ReadLE32(b + 24));
    pack.m_numVertex = static_cast<int32_t>(ReadLE32(b + 28));
    pack.m_min = ReadIt3Vector(b + 32);
    pack.m_max = ReadIt3Vector(b + 48);
    pack.m_coneMode = static_cast<int32_t>(ReadLE32(b + 64));
    pack.m_skin = static_cast<int32_t>(ReadLE32(b + 68));
    pack.m_reserved[0] = static_cast<int32_t>(ReadLE32(b + 72));
    pack.m_reserved[1] = static_cast<int32_t>(ReadLE32(b + 76));
    for (int32_t k = 0; k < 8; ++k) {
        pack.m_bone[k] = static_cast<int32_t>(ReadLE32(b + 80 + 4 * k));
    }
    // The array does not exist yet; DecodeRaw or SetArrays supplies the pointer later.
    pack.m_vertex = nullptr;
}

// Reads a byte as a signed fraction. With scale 127, byte 127 gives 1.0; with scale 128, byte 0x80
// gives exactly -1.0, which ExpandVertex relies on.
float Signed(const uint8_t* b, int32_t at, float scale)
{
    return static_cast<float>(static_cast<int8_t>(b[at])) / scale;
}

// One 40-byte vertex expanded, with the bone weights of the encoding.
void ExpandVertex(const uint8_t* b, Encoding encoding, CVertex& v)
{
    v.m_pos.Set4(ReadIt3Float(b), ReadIt3Float(b + 4), ReadIt3Float(b + 8), 1.0f);
    v.m_uv.Set4(ReadIt3Float(b + 12), ReadIt3Float(b + 16), 0.0f, 0.0f);
    // The first three channels are signed and may be negative, while the fourth is unsigned: byte
    // 255 gives 1.0, not a value below zero.
    v.m_color.Set4(Signed(b, 20, 127.0f), Signed(b, 21, 127.0f), Signed(b, 22, 127.0f),
                   static_cast<float>(b[23]) / 255.0f);
    v.m_color2.Set4(Signed(b, 24, 127.0f), Signed(b, 25, 127.0f), Signed(b, 26, 127.0f),
                    static_cast<float>(b[27]) / 255.0f);
    // Bone bytes are stored as multiples of three, so byte 5 becomes 15.0 and the largest is
    // 765.0. The product is an int, so it does not wrap at 255.
    v.m_bone.Set4(static_cast<float>(b[28] * 3), static_cast<float>(b[29] * 3),
                  static_cast<float>(b[30] * 3), Signed(b, 31, 127.0f));
    const bool wide = encoding == Encoding::VPA7 || encoding == Encoding::VPA8;
    const float scale = wide ? 128.0f : 127.0f;
    float w[4] = {Signed(b, 32, scale), Signed(b, 33, scale), Signed(b, 34, scale),
                  Signed(b, 35, scale)};
    // VPA6 keeps the fourth weight as a plain signed number. A value of 0 is the restart marker
    // WalkStrips looks for, so it must reach the vertex unchanged.
    if (encoding == Encoding::VPA6) {
        w[3] = static_cast<float>(static_cast<int8_t>(b[35]));
    }
    // With a scale of 128 a full weight needs the byte 128, which reads as -128 and so as -1.0. It
    // is turned back into 1.0 here: bytes 0x80 and 0 become weights 1.0 and 0.0.
    if (wide) {
        w[0] = w[0] == -1.0f ? 1.0f : w[0];
        w[1] = w[1] == -1.0f ? 1.0f : w[1];
    }
    // Only the first two weights are normalised, so that they add up to 1: 0.25 and 0.25 become
    // 0.5 and 0.5. A sum of zero is left alone to avoid dividing by it, and the third and fourth
    // weights keep their values.
    const float sum = w[0] + w[1];
    if (sum != 0.0f) {
        w[0] /= sum;
        w[1] /= sum;
    }
    v.m_weight.Set4(w[0], w[1], w[2], w[3]);
    v.m_normal.Set4(Signed(b, 36, 127.0f), Signed(b, 37, 127.0f), Signed(b, 38, 127.0f), 1.0f);
}

// The packs of one chunk while they are decoded. Its blocks are freed
// unless Take hands them over.
class DecodedPacks {
public:
    ~DecodedPacks() { Free(); }

    // One block holds n records followed by vertexData bytes for their vertices. This must run
    // before AllocateIndex, which takes the pack count from m_n. False means no block was
    // obtained.
    bool AllocateVertex(int32_t n, int64_t vertexData, const char* tag, bool back)
    {
        m_n = n;
        const int64_t bytes = n * static_cast<int64_t>(sizeof(CVertexPack)) + vertexData;
        m_vertexBlock = NewBlock(bytes, tag, back);
        m_vpack = reinterpret_cast<CVertexPack*>(m_vertexBlock);
        for (int32_t i = 0; m_vpack != nullptr && i < n; ++i) {
            new (&m_vpack[i]) CVertexPack();
        }
        return m_vertexBlock != nullptr;
    }
    bool AllocateIndex(int64_t indexData, const char* tag)
    {
        const int64_t bytes = m_n * static_cast<int64_t>(sizeof(CIndexPack)) + indexData;
        m_indexBlock = NewBlock(bytes, tag, false);
        m_ipack = reinterpret_cast<CIndexPack*>(m_indexBlock);
        for (int32_t i = 0; m_ipack != nullptr && i < m_n; ++i) {
            new (&m_ipack[i]) CIndexPack();
        }
        return m_indexBlock != nullptr;
    }
    uint8_t* VertexData() const { return m_vertexBlock + m_n * sizeof(CVertexPack); }
    uint8_t* IndexData() const { return m_indexBlock + m_n * sizeof(CIndexPack); }
    // Passes both blocks to the node. Clearing the block pointers is what keeps the destructor
    // from freeing them; a block that stayed set would be freed under the node.
    void Take(CModelNode* node)
    {
        node->m_vpack = m_vpack;
        node->m_vpackindex = m_ipack;
        node->m_numvpack = static_cast<int16_t>(m_n);
        m_vertexBlock = nullptr;
        m_indexBlock = nullptr;
    }

    CVertexPack* m_vpack = nullptr;
    CIndexPack* m_ipack = nullptr;
    int32_t m_n = 0;

private:
    static uint8_t* NewBlock(int64_t bytes, const char* tag, bool back)
    {
        if (bytes > CPU::kMaxNewSize) {
            return nullptr;
        }
        // A chunk with zero packs still asks for one byte, so that a null pointer means failure
        // and not an empty chunk.
        const auto size = static_cast<int32_t>(std::max<int64_t>(bytes, 1));
        auto* block = static_cast<uint8_t*>(back ? CPU::NewBack(size, tag) : CPU::New(size, tag));
        if (block != nullptr) {
            // Zeroed so that a refusal halfway through releases records with no stray pointers in
            // them.
            std::memset(block, 0, static_cast<size_t>(size));
        }
        return block;
    }
    void Free()
    {
        if (m_vertexBlock != nullptr) {
            // The arrays owned by single packs go first, because the records that point to them
            // lie inside the block freed next.
            CModelNode::ReleaseVertexPacks(m_vpack, m_n);
            CPU::Del(m_vertexBlock);
        }
        if (m_indexBlock != nullptr) {
            CModelNode::ReleaseIndexPacks(m_ipack, m_n);
            CPU::Del(m_indexBlock);
        }
    }

    uint8_t* m_vertexBlock = nullptr;
    uint8_t* m_indexBlock = nullptr;
};

// Decodes one chunk for one node. Until the caller calls Take on m_packs the node's own pack
// fields stay as they were, so destroying the reader is enough to undo a failed decode.
class VertexPackReader {
public:
    VertexPackReader(stIt3Parse& parse, const stEncodingTag& encoding)
        : m_parse(parse), m_node(parse.node), m_encoding(encoding.encoding), m_name(encoding.name)
    {
    }
    bool Decode();
    DecodedPacks m_packs;

private:
    // Returns false in every case, so that checks can be written as "condition || Refuse(...)" and
    // log their reason on the way out.
    bool Refuse(const char* what)
    {
        DebugPrint("ParseIt3Chunks: %s in the %s chunk of node \"%s\", file refused\n", what,
                   m_name, m_node->m_name);
        return false;
    }
    bool DecodeRaw();
    bool DecodeRuns();
    bool ReadPackCount(int32_t* n);
    // VPA4 stores vertices and indices at full width, and they are used where they lie. The others
    // store 40-byte vertices and 16-bit indices, which Expand widens.
    int64_t VertexSize() const { return m_encoding == Encoding::VPA4 ? 112 : kPackedVertexBytes; }
    int64_t IndexSize() const { return m_encoding == Encoding::VPA4 ? 4 : 2; }
    bool SetArrays(int64_t vertexBytes, int64_t indexBytes);
    bool Expand();
    bool WalkStrips(CVertexPack& pack, CIndexPack& list);
    bool Validate();

    stIt3Parse& m_parse;
    CModelNode* m_node;
    Encoding m_encoding;
    const char* m_name;
};

bool VertexPackReader::ReadPackCount(int32_t* n)
{
    bool ok = true;
    *n = m_parse.ReadInt(&ok);
    return (ok && *n >= 0 && *n <= kMaxPacks) || Refuse("a pack count out of range");
}

// Reads the packs one after another, each as record, vertices, index count, own word and indices.
// VPAC stores the arrays plainly and VPA2 packed; either way each pack allocates its own arrays,
// so the two blocks hold only records.
bool VertexPackReader::DecodeRaw()
{
    int32_t n = 0;
    if (!ReadPackCount(&n)) {
        return false;
    }
    const bool packed = m_encoding == Encoding::VPA2;
    // Each pack takes at least 124 bytes: 4 + 112 for the record and 8 for the two index words.
    // Ten packs need 1,240 bytes, so a count the file cannot hold is refused before memory is
    // requested for it.
    if (static_cast<int64_t>(n) * (4 + kPackHeaderBytes + 8) > m_parse.Left() ||
        !m_packs.AllocateVertex(n, 0, "tmp[i]->m_vpack", true) ||
        !m_packs.AllocateIndex(0, "tmp[i]->m_vpackindex")) {
        return Refuse("packs past the end of the file");
    }
    for (int32_t i = 0; i < n; ++i) {
        uint8_t record[4 + kPackHeaderBytes];
        if (!m_parse.Read(record, sizeof(record))) {
            return Refuse("a pack past the end of the file");
        }
        CVertexPack& pack = m_packs.m_vpack[i];
        DecodePackHeader(record + 4, pack);
        const int32_t count = pack.m_numVertex;
        if (count < 0 || count >= CMeshPart::kVertexLimit) {
            return Refuse("a vertex count out of range");
        }
        if (count != 0) {
            const int64_t bytes = static_cast<int64_t>(count) * sizeof(CVertex);
            // Plain data must fit in what is left of the file, and this is checked before
            // allocating. Packed data has no such test, since its stored size differs from its
            // expanded size; ReadPacked reports the failure instead.
            if ((!packed && bytes > m_parse.Left()) || pack.Alloc(count) == 0 ||
                !(packed ? m_parse.ReadPacked(pack.m_vertex, bytes)
                         : m_parse.Read(pack.m_vertex, bytes))) {
                return Refuse("damaged vertex data");
            }
        }
        bool ok = true;
        int32_t indices = m_parse.ReadInt(&ok);
        const int32_t own = m_parse.ReadInt(&ok);
        CIndexPack& list = m_packs.m_ipack[i];
        list.m_own = own;
        // A negative count is read as an empty list, not refused.
        indices = std::max(indices, 0);
        const int64_t bytes = static_cast<int64_t>(indices) * 4;
        if (!ok || (!packed && bytes > m_parse.Left()) || bytes > CPU::kMaxNewSize) {
            return Refuse("an index count out of range");
        }
        list.m_num = 0;
        if (indices > 0 && (list.Alloc(indices) == 0 ||
                            !(packed ? m_parse.ReadPacked(list.m_index, bytes)
                                     : m_parse.Read(list.m_index, bytes)))) {
            return Refuse("damaged index data");
        }
    }
    return true;
}

// Points every pack and index record into the data after the records.
bool VertexPackReader::SetArrays(int64_t vertexBytes, int64_t indexBytes)
{
    int64_t vertexOffset = 0;
    int64_t indexOffset = 0;
    for (int32_t i = 0; i < m_packs.m_n; ++i) {
        CVertexPack& pack = m_packs.m_vpack[i];
        CIndexPack& list = m_packs.m_ipack[i];
        if (pack.m_numVertex < 0 || pack.m_numVertex >= CMeshPart::kVertexLimit ||
            list.m_num < 0 || list.m_num > CPU::kMaxNewSize / 4) {
            return Refuse("a vertex or index count out of range");
        }
        // The array lies inside the common block, so the pack must not free it on its own. Expand
        // sets the flag to 1 once it has replaced the array with a separate allocation.
        pack.m_own = 0;
        pack.m_vertex = reinterpret_cast<CVertex*>(m_packs.VertexData() + vertexOffset);
        vertexOffset += pack.m_numVertex * VertexSize();
        list.m_own = 0;
        // VPA6 stores no indices; WalkStrips builds them later, with m_num as the upper limit.
        list.m_index = m_encoding == Encoding::VPA6
                           ? nullptr
                           : reinterpret_cast<uint32_t*>(m_packs.IndexData() + indexOffset);
        indexOffset += list.m_num * IndexSize();
    }
    // The counts have to use up the data exactly. VPA6 is exempt for indices, as its counts
    // describe triangles still to be generated.
    if (vertexOffset != vertexBytes ||
        (m_encoding != Encoding::VPA6 && indexOffset != indexBytes)) {
        return Refuse("data sizes that do not match the counts");
    }
    return true;
}

// Reads the encodings that keep all records together, then all vertices, then all indices. VPA8
// gives both data sizes at the start and packs its records; the others give the index size and the
// counts only after the vertex data. The order of reads follows the file and cannot be changed.
bool VertexPackReader::DecodeRuns()
{
    int32_t n = 0;
    bool ok = ReadPackCount(&n);
    const int64_t vertexBytes = ok ? m_parse.ReadInt(&ok) : 0;
    const bool whole = m_encoding == Encoding::VPA8;
    int64_t indexBytes = whole && ok ? m_parse.ReadInt(&ok) : 0;
    if (!ok || vertexBytes < 0 || indexBytes < 0 || vertexBytes > CPU::kMaxNewSize ||
        indexBytes > CPU::kMaxNewSize) {
        return Refuse("a data size out of range");
    }
    const bool permanent = m_parse.keepPacks != 0 || m_parse.packOptions != 0;
    // The vertex block comes from CPU::New only for a VPA8 chunk with keepPacks or packOptions
    // set, on a node with at least one of the three flags. Every other case uses CPU::NewBack.
    const bool vertexBack =
        !whole || !permanent ||
        (m_node->m_flags & (CModelNode::kFlagSpecial | CModelNode::kFlagSpecial2 |
                            CModelNode::kFlagShapes)) == 0;
    const int64_t recordBytes = whole ? kPackRecordBytes : 4 + kPackHeaderBytes;
    std::vector<uint8_t> records(static_cast<size_t>(n * recordBytes));
    if (!(whole ? m_parse.ReadPacked(records.data(), n * recordBytes)
                : m_parse.Read(records.data(), n * recordBytes))) {
        return Refuse("damaged pack records");
    }
    if (!m_packs.AllocateVertex(n, vertexBytes, "pVPack", vertexBack)) {
        return Refuse("no room for the packs");
    }
    int64_t counted = 0;
    for (int32_t i = 0; i < n; ++i) {
        // VPA8 records begin with the header; in the other encodings four bytes come before it.
        DecodePackHeader(records.data() + i * recordBytes + (whole ? 0 : 4), m_packs.m_vpack[i]);
        const int32_t count = m_packs.m_vpack[i].m_numVertex;
        if (count < 0 || count >= CMeshPart::kVertexLimit) {
            return Refuse("a vertex count out of range");
        }
        counted += count * VertexSize();
    }
    // The sum is compared before the run is unpacked, because SetArrays later cuts the same block
    // by these counts. Packs of 100 and 50 vertices need 150 * 40 = 6,000 bytes, or 16,800 in
    // VPA4.
    if (counted != vertexBytes || !m_parse.ReadPackedRuns(m_packs.VertexData(), vertexBytes)) {
        return Refuse("vertex data that does not match the counts");
    }
    std::vector<int32_t> own(static_cast<size_t>(n), 0);
    std::vector<int32_t> counts(static_cast<size_t>(n), 0);
    if (whole) {
        std::vector<uint8_t> lists(static_cast<size_t>(n) * kIndexRecordBytes);
        if (!m_parse.ReadPacked(lists.data(), static_cast<int64_t>(lists.size()))) {
            return Refuse("a damaged index record block");
        }
        for (int32_t i = 0; i < n; ++i) {
            own[i] = static_cast<int32_t>(ReadLE32(lists.data() + kIndexRecordBytes * i));
            counts[i] = static_cast<int32_t>(ReadLE32(lists.data() + kIndexRecordBytes * i + 4));
        }
    } else {
        indexBytes = m_parse.ReadInt(&ok);
        for (int32_t i = 0; i < n; ++i) {
            counts[i] = m_parse.ReadInt(&ok);
        }
        if (!ok || indexBytes < 0 || indexBytes > CPU::kMaxNewSize) {
            return Refuse("an index size out of range");
        }
    }
    const int64_t indexData = m_encoding == Encoding::VPA6 ? 0 : indexBytes;
    if (!m_packs.AllocateIndex(indexData, "pVPackId")) {
        return Refuse("no room for the index data");
    }
    // SetArrays reads the counts from the records, so they are stored before it is called, and the
    // index data is unpacked only after it has accepted them.
    for (int32_t i = 0; i < n; ++i) {
        m_packs.m_ipack[i].m_own = own[i];
        m_packs.m_ipack[i].m_num = counts[i];
    }
    if (!SetArrays(vertexBytes, indexBytes)) {
        return false;
    }
    return m_encoding == Encoding::VPA6 ||
           m_parse.ReadPackedRuns(m_packs.IndexData(), indexBytes) ||
           Refuse("index data that does not match the counts");
}

// Replaces the compact vertices of each pack with an array of CVertex, and its indices with 32-bit
// ones. The compact data stays in the common block, since the records in front of it are still in
// use.
bool VertexPackReader::Expand()
{
    const bool widen = m_encoding != Encoding::VPA6;
    for (int32_t i = 0; i < m_packs.m_n; ++i) {
        CVertexPack& pack = m_packs.m_vpack[i];
        const int32_t count = pack.m_numVertex;
        // Taken before m_vertex is changed below, as the compact data is reachable only through
        // it.
        const auto* packed = reinterpret_cast<const uint8_t*>(pack.m_vertex);
        // At least one element is requested, so an empty pack also gets a non-null array.
        const int32_t bytes = std::max(count, 1) * static_cast<int32_t>(sizeof(CVertex));
        auto* vertices = static_cast<CVertex*>(m_encoding == Encoding::VPA6
                                                   ? CPU::New(bytes, m_name)
                                                   : CPU::NewBack(bytes, m_name));
        if (vertices == nullptr) {
            // The old pointer leads to compact data that must not be taken for CVertex elements.
            pack.m_vertex = nullptr;
            return Refuse("no room for the vertices");
        }
        for (int32_t v = 0; v < count; ++v) {
            ExpandVertex(packed + v * kPackedVertexBytes, m_encoding, vertices[v]);
        }
        pack.m_vertex = vertices;
        pack.m_own = 1;
        CIndexPack& list = m_packs.m_ipack[i];
        // VPA6 has no stored indices to widen; its strips are walked now because the markers are
        // read from the expanded weights.
        if (!widen) {
            if (!WalkStrips(pack, list)) {
                return false;
            }
            continue;
        }
        const auto* narrow = reinterpret_cast<const uint8_t*>(list.m_index);
        auto* wide = static_cast<uint32_t*>(
            CPU::NewBack(std::max(list.m_num, 1) * static_cast<int32_t>(sizeof(uint32_t)), "VPA5i"));
        if (wide == nullptr) {
            list.m_index = nullptr;
            return Refuse("no room for the indices");
        }
        for (int32_t x = 0; x < list.m_num; ++x) {
            wide[x] = ReadLE16(narrow + 2 * x);
        }
        list.m_index = wide;
        list.m_own = 1;
    }
    return true;
}

// Triangles from strips whose restarts are marked by a fourth weight of 0;
// the walk stops at the pack's last vertex.
bool VertexPackReader::WalkStrips(CVertexPack& pack, CIndexPack& list)
{
    // The stored count limits the triangles: 12 allows four, and a remainder after dividing by
    // three is dropped.
    const int32_t c = list.m_num;
    auto* index = static_cast<uint32_t*>(
        CPU::NewBack(std::max(c, 1) * static_cast<int32_t>(sizeof(uint32_t)), "VPA5i"));
    if (index == nullptr) {
        list.m_index = nullptr;
        return Refuse("no room for the indices");
    }
    list.m_index = index;
    list.m_own = 1;
    const CVertex* v = pack.m_vertex;
    const int32_t last = pack.m_numVertex;
    int32_t k = 0;
    int32_t t = 0;
    const auto marker = [&](int32_t at) { return at < last && v[at].m_weight.w == 0.0f; };
    for (; t < c / 3; ++t) {
        if (k < last && marker(k)) {
            ++k;
        }
        // A marker two vertices ahead means the strip has ended, so the walk jumps to the next
        // one. With 11 vertices and a marker only at 4, the triangles are (0,1,2) and (1,3,2); at
        // k = 2 the walk jumps by 5 to 7 and goes on with (7,9,8) and (8,9,10). If vertex 7 were
        // marked too, it would jump by 6 and start at 8.
        while (k + 2 < last && marker(k + 2)) {
            k += k + 5 < last && marker(k + 5) ? 6 : 5;
        }
        // Fewer than three vertices remain. The jump above can also carry k past the end, so this
        // test has to come before the indices are written.
        if (k + 2 >= last) {
            break;
        }
        // Every second triangle of a strip runs the other way round, so the last two corners are
        // swapped to keep one facing. The parity is that of the vertex number, not of the position
        // within the strip.
        const bool odd = (k & 1) != 0;
        index[3 * t] = static_cast<uint32_t>(k);
        index[3 * t + 1] = static_cast<uint32_t>(odd ? k + 2 : k + 1);
        index[3 * t + 2] = static_cast<uint32_t>(odd ? k + 1 : k + 2);
        ++k;
    }
    // Cut down to the triangles really written; the rest of the array was not filled and must not
    // be read.
    list.m_num = 3 * t;
    return true;
}

// Last check before the packs reach the node, run for every encoding on the final 32-bit indices,
// including those WalkStrips produced.
bool VertexPackReader::Validate()
{
    int64_t vertices = 0;
    for (int32_t i = 0; i < m_packs.m_n; ++i) {
        const CVertexPack& pack = m_packs.m_vpack[i];
        const CIndexPack& list = m_packs.m_ipack[i];
        vertices += pack.m_numVertex;
        for (int32_t x = 0; x < list.m_num; ++x) {
            // The comparison is unsigned, and with an empty pack any index is refused.
            if (list.m_index[x] >= static_cast<uint32_t>(pack.m_numVertex)) {
                return Refuse("an index past its pack's vertices");
            }
        }
        for (int32_t word : pack.m_bone) {
            // Only the low 16 bits count, taken as a signed number. A word of 770 gives 767 / 3 =
            // 255 and passes, while 771 gives 256 and is refused.
            if ((static_cast<int16_t>(word) - 3) / 3 > kMaxPalette) {
                return Refuse("a bone word past the palette");
            }
        }
        // Collision boxes are built from these positions in 16-bit integers.
        for (int32_t x = 0; m_node->IsSpecial() != 0 && x < pack.m_numVertex; ++x) {
            const CVector& p = pack.m_vertex[x].m_pos;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                DebugPrint("ParseIt3Chunks: collision vertex %d of pack %d in the %s chunk of "
                           "node \"%s\" of \"%s\" is not a finite point, file refused\n",
                           x, i, m_name, m_node->m_name, m_node->m_filename);
                return false;
            }
        }
    }
    // Each pack is already below the limit; this bounds their sum, since all packs belong to one
    // mesh part.
    return vertices < CMeshPart::kVertexLimit || Refuse("a part of 65,536 vertices or more");
}

bool VertexPackReader::Decode()
{
    const bool raw = m_encoding == Encoding::VPAC || m_encoding == Encoding::VPA2;
    if (raw ? !DecodeRaw() : !DecodeRuns()) {
        return false;
    }
    // VPAC, VPA2 and VPA4 already hold full vertices and 32-bit indices, so only VPA5 to VPA8 are
    // expanded.
    if (!raw && m_encoding != Encoding::VPA4 && !Expand()) {
        return false;
    }
    return Validate();
}

} // namespace

bool IsVertexPackTag(uint32_t tag)
{
    for (const stEncodingTag& encoding : kEncodings) {
        if (encoding.tag == tag) {
            return true;
        }
    }
    return false;
}

// Reads the chunk that ends at file position end into parse.node. The tag must be one that
// IsVertexPackTag accepts, because the table entry found for it is used directly. False means the
// chunk was refused or the file could not be positioned.
bool ReadVertexPackChunk(stIt3Parse& parse, uint32_t tag, int64_t end)
{
    CModelNode* node = parse.node;
    if (node->HasGeometry() == 0) {
        return parse.file->Seek(end, 0) == 0;
    }
    const stEncodingTag* encoding = nullptr;
    for (const stEncodingTag& entry : kEncodings) {
        encoding = entry.tag == tag ? &entry : encoding;
    }
    // The old geometry goes before the registry is asked, and it is not restored if the new chunk
    // is refused.
    node->ReleaseGeometry();
    CVPackRegistry* registry = CVPackRegistry::Instance();
    int32_t slot = -1;
    int32_t found = -1;
    if (registry != nullptr) {
        // VPA8 ignores bit 0 of packOptions and passes 0; the other encodings pass the bit on.
        const int32_t neverShare = encoding->encoding == Encoding::VPA8 ? 0 : parse.packOptions & 1;
        found = registry->FindOrReserve(node->m_filename, node->m_name, &slot, neverShare);
    }
    // With bit 1 of packOptions and node flag 0x10 both set, the node decodes its own packs even
    // when the registry has them.
    const bool ownPacks = (parse.packOptions & 2) != 0 && (node->m_flags & 0x10) != 0;
    if (found >= 0 && !ownPacks) {
        // The node borrows the registered part and packs, and the reference added below accounts
        // for it. The chunk's data is then skipped.
        node->m_meshpart = registry->m_meshpart[found];
        node->m_vpack = registry->m_vpack[found];
        node->m_vpackindex = registry->m_vpackindex[found];
        node->m_numvpack = static_cast<int16_t>(registry->m_numvpack[found]);
        registry->AddRef(node->m_meshpart, 0, 0, 0);
        if (parse.file->Seek(end, 0) != 0) {
            return false;
        }
    } else {
        VertexPackReader reader(parse, *encoding);
        // Raw memory only: the part is constructed after decoding succeeds, so the failure path
        // frees it without running a destructor.
        auto* part = static_cast<CMeshPart*>(
            CPU::New(sizeof(CMeshPart), encoding->encoding == Encoding::VPAC ? "load2CObj"
                                                                              : node->m_name));
        if (part == nullptr || !reader.Decode()) {
            if (part != nullptr) {
                CPU::Del(part);
            }
            // Gives back the slot reserved above, which would otherwise stay taken with no packs
            // behind it.
            if (registry != nullptr && slot >= 0 && found < 0) {
                registry->m_table.Release(slot);
            }
            return false;
        }
        std::memset(static_cast<void*>(part), 0, sizeof(CMeshPart));
        new (part) CMeshPart();
        // A part decoded although a registered one was found gets -1 and is not entered in the
        // registry, so the shared entry stays as it is.
        part->m_shareSlot = found < 0 ? slot : -1;
        reader.m_packs.Take(node);
        node->m_meshpart = part;
        if (registry != nullptr && part->m_shareSlot >= 0) {
            registry->m_meshpart[slot] = part;
            registry->m_vpack[slot] = node->m_vpack;
            registry->m_vpackindex[slot] = node->m_vpackindex;
            registry->m_numvpack[slot] = node->m_numvpack;
            // The first user is counted in the same way as the later ones that take the sharing
            // path.
            registry->AddRef(part, 0, 0, 0);
        }
    }
    // The box is computed here, after the packs are on the node, unless boxRead is set.
    if (!parse.boxRead) {
        node->CalcBoundingBox();
    }
    return true;
}
