/*
 * Turns an open model file into a tree of nodes. The file is a flat run of chunks, each with an
 * 8-byte header of tag and size, and the parser's Run passes them one by one to a handler that
 * fills the current node. The first INFO chunk describes the caller's root; each later one
 * finishes the current node and starts another. Parents know their children only by name until the
 * last chunk has been read, when the names are resolved to pointers and unreached nodes are freed.
 * A handler that answers false ends the parse, and everything built so far is released.
 */
#include "graphics/it3_reader.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "graphics/cboneset.h"
#include "graphics/cmaterial.h"
#include "graphics/cmodelnode.h"
#include "graphics/cnodeanime.h"
#include "graphics/ctexmgr.h"
#include "graphics/cvptree.h"
#include "graphics/frame_controller.h"
#include "graphics/it3_parse.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/le_bytes.h"

namespace {

constexpr int32_t kMaxNodes = 1023;
constexpr int32_t kFileNameBytes = 64;
constexpr int32_t kRunBytes = 262144;
constexpr int32_t kCdloBytes = 6144;
constexpr int32_t kTexNameBytes = 36;
constexpr int32_t kBoneCapacity = 64;
// The number of entries in the bone tables of BONE and BON2 files, whose bone sets have a fixed
// capacity.
constexpr int32_t kBoneEntries = kBoneCapacity + CBoneSet::kSpare;

void CallLoadingCallback()
{
    CWindow* window = CWindow::Device();
    if (window != nullptr && window->m_loadingCallback != nullptr) {
        window->m_loadingCallback(nullptr, 0, 0);
    }
}

// Answers null for a size of 0 or less as well as for one above the allocator's limit, so callers
// with an empty table must deal with it before they get here. No constructor runs; the object
// starts as plain zero bytes.
template <class T> T* NewZeroed(int64_t bytes, const char* tag)
{
    if (bytes <= 0 || bytes > CPU::kMaxNewSize) {
        return nullptr;
    }
    void* block = CPU::New(static_cast<int32_t>(bytes), tag);
    if (block != nullptr) {
        std::memset(block, 0, static_cast<size_t>(bytes));
    }
    return static_cast<T*>(block);
}

bool Refuse(const char* what, CModelNode* node)
{
    DebugPrint("ParseIt3Chunks: %s in node \"%s\", file refused\n", what, node->m_name);
    return false;
}

} // namespace

int64_t stIt3Parse::Left() const
{
    return static_cast<int64_t>(file->GetSize()) - file->Tell();
}

// The limit is the end of the file, not that of the chunk. A request that goes too far is turned
// down as a whole and leaves `out` untouched, so a caller that zeroes its buffer first sees zeros,
// not part of a record.
bool stIt3Parse::Read(void* out, int64_t bytes)
{
    if (bytes < 0 || bytes > Left()) {
        return false;
    }
    return bytes == 0 || file->Read(out, 1, static_cast<int32_t>(bytes)) == bytes;
}

// `ok` is only ever turned off here, so several reads can share one flag and be tested once at the
// end. After a failure each further call reads nothing and answers 0.
int32_t stIt3Parse::ReadInt(bool* ok)
{
    uint8_t bytes[4] = {};
    *ok = *ok && Read(bytes, 4);
    return static_cast<int32_t>(ReadLE32(bytes));
}

// A packed block begins with a 4-byte size word, so fewer than 4 remaining bytes cannot hold one.
bool stIt3Parse::ReadPacked(void* out, int64_t bytes)
{
    if (Left() < 4) {
        return false;
    }
    // A block for an empty array is still present in the file and must be passed over, or the next
    // read would start inside it.
    if (bytes == 0) {
        return SkipPacked();
    }
    return bytes > 0 && bytes <= UINT32_MAX &&
           file->ReadPacked(out, static_cast<uint32_t>(bytes)) == bytes;
}

// For 600,000 bytes this reads blocks of 262,144, 262,144 and 75,712 bytes. Unlike ReadPacked, it
// reads no block at all for a size of 0.
bool stIt3Parse::ReadPackedRuns(void* out, int64_t bytes)
{
    auto* at = static_cast<uint8_t*>(out);
    for (int64_t done = 0; done < bytes; done += kRunBytes) {
        if (!ReadPacked(at + done, std::min<int64_t>(kRunBytes, bytes - done))) {
            return false;
        }
    }
    return true;
}

// The size word counts the bytes that follow it, so it is compared with what is left after the
// word itself and then used as a relative seek.
bool stIt3Parse::SkipPacked()
{
    uint8_t word[4] = {};
    if (!Read(word, 4) || ReadLE32(word) > static_cast<uint64_t>(Left())) {
        return false;
    }
    return file->Seek(ReadLE32(word), 1) == 0;
}

// Sums and XORs the first 32 characters of the upper-cased base name. The buffer's zero padding
// changes neither result, so short names need no special case: "ab" becomes 65 and 66, which adds
// 131 to the sum and XORs 3 into the mix.
stIt3NameCheck MakeIt3NameCheck(const char* fileName)
{
    char buffer[256] = {};
    const std::string base = GetBaseNameNoExt(fileName != nullptr ? fileName : "");
    std::memcpy(buffer, base.data(), std::min<size_t>(base.size(), sizeof(buffer) - 1));
    stIt3NameCheck check;
    for (int32_t i = 0; i < 32; ++i) {
        // Bytes above 127 count as negative numbers in both results; reading them as unsigned
        // would give a different sum.
        const auto byte = static_cast<int8_t>(
            std::toupper(static_cast<unsigned char>(buffer[i])));
        check.sum += byte;
        check.mix ^= static_cast<int32_t>(byte);
    }
    return check;
}

namespace {

// Holds the state of one parse. m_nodes lists the nodes in file order with the caller's root at
// index 0, and that position decides ownership: nodes from index 1 on were made here and may be
// deleted here, the root may not.
class It3Parser {
public:
    It3Parser(CModelNode* root, const stIt3Parse& parse, int32_t sum, int32_t mix,
              int32_t meshOption)
        : m_parse(parse), m_sum(sum), m_mix(mix), m_meshOption(meshOption)
    {
        m_nodes.push_back(root);
        m_parse.node = root;
    }

    int Run();

private:
    bool Chunk(uint32_t tag, uint32_t size, int64_t end);
    bool Info();
    bool NameCheck(bool withFlags);
    bool Texture(int64_t end);
    bool BoxTree();
    bool ChildNames();
    bool IkLimits();
    bool Bones(uint32_t tag);
    bool Materials(uint32_t tag, int64_t end);
    bool Skip(int64_t end) { return m_parse.file->Seek(end, 0) == 0; }
    void FinishNode(CModelNode* node);
    void LinkChildren();
    void FreeAll();

    stIt3Parse m_parse;
    int32_t m_sum;
    int32_t m_mix;
    int32_t m_meshOption;
    // Tells the first INFO chunk, which fills the existing root, from later ones, which each add a
    // node.
    bool m_sawInfo = false;
    std::vector<CModelNode*> m_nodes;
};

// The 140 bytes are a 64-byte name, a 4 x 4 float matrix at 64, then flags at 128, m_info at 132
// and the group at 136.
bool It3Parser::Info()
{
    uint8_t payload[140] = {};
    m_parse.Read(payload, sizeof(payload));
    CallLoadingCallback();
    CModelNode* node = m_parse.node;
    if (m_sawInfo) {
        if (static_cast<int32_t>(m_nodes.size()) >= kMaxNodes) {
            return Refuse("more than 1,023 nodes", node);
        }
        // The old node gets no more chunks from here on, so its final steps run now, before
        // m_parse.node moves on.
        FinishNode(node);
        char tag[CPU::kTagLength];
        CopyNodeName(tag, sizeof(tag), reinterpret_cast<const char*>(payload), kFileNameBytes);
        node = NewModelNode(tag);
        if (node == nullptr) {
            return Refuse("no room for a node", m_parse.node);
        }
        // Entered in m_nodes at once, so that FreeAll finds the node if a later chunk is refused.
        m_nodes.push_back(node);
        m_parse.node = node;
    }
    m_sawInfo = true;
    CopyNodeName(node->m_name, CModelNode::kNameBytes, reinterpret_cast<const char*>(payload),
                 kFileNameBytes);
    CopyNodeName(node->m_filename, CModelNode::kFileNameBytes, m_parse.file->GetName(),
                 CSafeFile::kNameSize);
    // Motion chunks look up the registry by m_motionfile and node name, so this has to be set
    // before any of them arrives.
    std::memcpy(node->m_motionfile, node->m_filename, sizeof(node->m_motionfile));
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            // Element [2][1], for example, is read from byte 64 + 32 + 4 = 100.
            node->m_matrix.m[r][c] = ReadIt3Float(payload + 64 + 16 * r + 4 * c);
        }
    }
    // The pose table may be missing; when it exists, all its entries start from the node's own
    // matrix.
    for (int32_t k = 0; node->m_matrixhist != nullptr && k < CModelNode::kPoseTableSize; ++k) {
        node->m_matrixhist[k] = node->m_matrix;
    }
    node->m_flags = ReadLE32(payload + 128);
    node->m_info = ReadIt3Float(payload + 132);
    node->m_group = static_cast<int32_t>(ReadLE32(payload + 136));
    m_parse.boxRead = false;
    return true;
}

// The first two words are the name's sum and mix, each with the third word added. With a sum of
// 131, a mix of 3 and a third word of 1,000, the file must hold 1,131 and 1,003. A mismatch only
// sets a mark on the window; the parse goes on either way.
bool It3Parser::NameCheck(bool withFlags)
{
    uint8_t payload[16] = {};
    m_parse.Read(payload, withFlags ? 16 : 12);
    const auto a = static_cast<int32_t>(ReadLE32(payload));
    const auto b = static_cast<int32_t>(ReadLE32(payload + 4));
    const auto c = static_cast<int32_t>(ReadLE32(payload + 8));
    CWindow* window = CWindow::Device();
    // Unsigned subtraction makes the comparison wrap around instead of overflowing.
    if ((static_cast<uint32_t>(a) - static_cast<uint32_t>(c) != static_cast<uint32_t>(m_sum) ||
         static_cast<uint32_t>(b) - static_cast<uint32_t>(c) != static_cast<uint32_t>(m_mix)) &&
        window != nullptr) {
        window->m_modelcheck = 1;
    }
    m_parse.node->m_flags2 = withFlags ? ReadLE32(payload + 12) : 0;
    return true;
}

bool It3Parser::Texture(int64_t end)
{
    CallLoadingCallback();
    char field[kTexNameBytes] = {};
    m_parse.Read(field, sizeof(field));
    // One byte longer than the field, because a name that fills all 36 bytes has no terminator in
    // the file.
    char name[kTexNameBytes + 1];
    CopyNodeName(name, sizeof(name), field, kTexNameBytes);
    CTexMgr* texMgr = CTexMgr::Instance();
    int32_t consumed = 0;
    const int32_t slot = texMgr != nullptr ? texMgr->LoadFromStream(name, 0, m_parse.file,
                                                                    &consumed, m_parse.textureWord, 0)
                                           : -1;
    // When the texture manager took nothing from the stream, or there is none, the image data is
    // still ahead and has to be skipped here.
    if (consumed == 0 && !Skip(end)) {
        return false;
    }
    // Hands the slot numbers of the file's own textures back to the caller, if it asked for them.
    if (slot >= 0 && m_parse.embedded != nullptr) {
        m_parse.embedded->push_back(slot);
    }
    return true;
}

// Reads three packed arrays, the primitives, the tree nodes and the 16-bit index list, into a
// single allocation, then checks the references between them before the tree is accepted.
bool It3Parser::BoxTree()
{
    CModelNode* node = m_parse.node;
    bool ok = true;
    const int32_t n = m_parse.ReadInt(&ok);
    const int32_t m = m_parse.ReadInt(&ok);
    const int32_t k = m_parse.ReadInt(&ok);
    if (!ok || n < 0 || m < 0 || k < 0 || n > 65536 || m > 65536 || k > 65536) {
        return Refuse("an \"ATRE\" count out of range", node);
    }
    const int64_t primBytes = static_cast<int64_t>(n) * sizeof(stVPPrim);
    const int64_t nodeBytes = static_cast<int64_t>(m) * sizeof(stVPNode);
    // One visited bit per primitive, rounded up to whole 32-bit words: 33 primitives need 2 words,
    // which is 8 bytes.
    const int64_t bitBytes = ((static_cast<int64_t>(n) + 31) / 32) * 4;
    auto* block = NewZeroed<uint8_t>(primBytes + nodeBytes + bitBytes + k * 2 + 4, "CVPTree");
    auto* tree = NewZeroed<CVPTree>(sizeof(CVPTree), "VPITree");
    if (block == nullptr || tree == nullptr) {
        if (block != nullptr) {
            CPU::Del(block);
        }
        if (tree != nullptr) {
            CPU::Del(tree);
        }
        return Refuse("no room for the box tree", node);
    }
    tree->m_numPrim = n;
    tree->m_numNode = m;
    // The parts lie in the order primitives, nodes, visited bits, indices. Only m_prim points at
    // the start of the allocation; the other three point into it.
    tree->m_prim = reinterpret_cast<stVPPrim*>(block);
    tree->m_node = reinterpret_cast<stVPNode*>(block + primBytes);
    tree->m_visited = reinterpret_cast<uint32_t*>(block + primBytes + nodeBytes);
    tree->m_index = reinterpret_cast<uint16_t*>(block + primBytes + nodeBytes + bitBytes);
    if (node->m_vptree != nullptr) {
        node->m_vptree->Release();
        CPU::Del(node->m_vptree);
    }
    // Attached before its data is read, so on a refusal the node already owns the tree and it goes
    // away with the node.
    node->m_vptree = tree;
    if (!m_parse.ReadPacked(tree->m_prim, primBytes) ||
        !m_parse.ReadPacked(tree->m_node, nodeBytes) ||
        !m_parse.ReadPacked(tree->m_index, static_cast<int64_t>(k) * 2)) {
        return Refuse("a damaged \"ATRE\" block", node);
    }
    for (int32_t i = 0; i < m; ++i) {
        const stVPNode& box = tree->m_node[i];
        // A node with at least one primitive is a leaf, and its range must lie inside the index
        // list; otherwise its two child numbers are what counts.
        if (box.m_numPrim >= 1) {
            if (box.m_first + box.m_numPrim > k) {
                return Refuse("an \"ATRE\" leaf past the index list", node);
            }
            for (int32_t e = 0; e < box.m_numPrim; ++e) {
                if (tree->m_index[box.m_first + e] >= n) {
                    return Refuse("an \"ATRE\" primitive number out of range", node);
                }
            }
        } else if (box.m_child[0] >= m || box.m_child[1] >= m) {
            return Refuse("an \"ATRE\" child index out of range", node);
        }
    }
    // Comes after the loop, so the depth is measured only once the child numbers have been
    // compared with the node count.
    tree->m_depth = tree->MeasureDepth();
    if (tree->m_depth < 0) {
        return Refuse("an \"ATRE\" node reached twice", node);
    }
    return true;
}

// Stores just the names and their number. The child may not have been read yet, so the pointers
// are left to LinkChildren.
bool It3Parser::ChildNames()
{
    CModelNode* node = m_parse.node;
    char skipped[kFileNameBytes];
    // The chunk opens with a 64-byte field that is read only to get past it.
    bool ok = m_parse.Read(skipped, sizeof(skipped));
    const int32_t count = m_parse.ReadInt(&ok);
    if (!ok || count < 0 || count > CModelNode::kMaxChild ||
        static_cast<int64_t>(count) * kFileNameBytes > m_parse.Left()) {
        return Refuse("a \"CHID\" count out of range", node);
    }
    // An earlier table is given up first, so a second CHID chunk replaces the child list and a
    // count of 0 empties it.
    node->SetChildCapacity(0, 0);
    node->m_maxchild = 0;
    node->m_numchild = 0;
    if (count == 0) {
        return true;
    }
    node->SetChildCapacity(count, 1);
    if (node->m_childname == nullptr) {
        return Refuse("no room for the child tables", node);
    }
    node->m_numchild = static_cast<int8_t>(count);
    for (int32_t j = 0; j < count; ++j) {
        char field[kFileNameBytes];
        m_parse.Read(field, sizeof(field));
        CopyNodeName(node->m_childname[j], CModelNode::kNameBytes, field, CModelNode::kNameBytes);
    }
    return true;
}

// A joint that already exists is kept and only its limits are replaced. If the 32 bytes are not
// all there, the limits stay as they were.
bool It3Parser::IkLimits()
{
    CModelNode* node = m_parse.node;
    if (node->m_ik == nullptr) {
        node->m_ik = NewZeroed<CIKJoint>(sizeof(CIKJoint), "loadik");
        if (node->m_ik == nullptr) {
            return Refuse("no room for the IK joint", node);
        }
        node->m_ik->Init();
    }
    uint8_t payload[32] = {};
    if (m_parse.Read(payload, sizeof(payload))) {
        node->m_ik->m_lower = ReadIt3Vector(payload);
        node->m_ik->m_upper = ReadIt3Vector(payload + 16);
    }
    return true;
}

// Reads three layouts. BONE holds raw names, BON2 and BON3 packed ones. BONE and BON2 assume a set
// of fixed capacity, while BON3 gives its own sizes: the leading word c means c + 4 link names,
// and the bone count is also the capacity.
bool It3Parser::Bones(uint32_t tag)
{
    CModelNode* node = m_parse.node;
    bool ok = true;
    const int32_t c = tag == It3Tag("BON3") ? m_parse.ReadInt(&ok) : 0;
    char root[kFileNameBytes] = {};
    ok = ok && m_parse.Read(root, sizeof(root));
    const int32_t n = m_parse.ReadInt(&ok);
    const int32_t capacity = tag == It3Tag("BON3") ? n : kBoneCapacity;
    const int32_t links = tag == It3Tag("BON3") ? c + 4 : kBoneEntries;
    // The bone count may not exceed the number of link names, since n of them are copied for BON3.
    // With c = 10 there are 14 link names, so 15 bones are refused.
    if (!ok || n < 0 || c < 0 || n > INT16_MAX - CBoneSet::kSpare || c > INT16_MAX ||
        (tag != It3Tag("BON3") && n > kBoneEntries) || n > links) {
        return Refuse("a bone count out of range", node);
    }
    if (node->m_bone == nullptr) {
        node->m_bone = NewZeroed<CBoneSet>(sizeof(CBoneSet), "bone");
        if (node->m_bone == nullptr) {
            return Refuse("no room for the bone set", node);
        }
        node->m_bone->Init();
        if (node->m_bone->Create(capacity) == 0) {
            return Refuse("no room for the bone lists", node);
        }
    }
    CBoneSet* set = node->m_bone;
    // A set left by an earlier chunk is reused without growing, so the new counts must fit the
    // capacity it was created with.
    const int32_t entries = set->m_block != nullptr ? set->m_maxbone + CBoneSet::kSpare : 0;
    if (n > entries || (tag != It3Tag("BON3") && links > entries)) {
        return Refuse("more bones than the bone set holds", node);
    }
    CopyNodeName(set->m_rootname, CBoneSet::kNameBytes, root, kFileNameBytes);
    set->m_numbone = static_cast<int16_t>(n);
    const int64_t linkBytes = static_cast<int64_t>(links) * kFileNameBytes;
    // One buffer serves both name blocks in turn; the bone names must be copied out before the
    // link names overwrite them.
    std::vector<char> names(static_cast<size_t>(std::max<int64_t>(linkBytes, n * kFileNameBytes)));
    const auto fill = [&](char** table, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            CopyNodeName(table[i], CBoneSet::kNameBytes, names.data() + i * kFileNameBytes,
                         kFileNameBytes);
        }
    };
    if (tag == It3Tag("BONE")) {
        if (!m_parse.Read(names.data(), static_cast<int64_t>(n) * kFileNameBytes)) {
            return Refuse("bone names past the end of the file", node);
        }
        fill(set->m_bonename, n);
        // The file holds a record for every entry, however many bones are in use. Each is three
        // 64-byte names, of which only the first is kept.
        for (int32_t i = 0; i < kBoneEntries; ++i) {
            char record[3 * kFileNameBytes];
            if (!m_parse.Read(record, sizeof(record))) {
                return Refuse("bone names past the end of the file", node);
            }
            CopyNodeName(set->m_linkname[i], CBoneSet::kNameBytes, record, kFileNameBytes);
        }
        return true;
    }
    if (!m_parse.ReadPacked(names.data(), static_cast<int64_t>(n) * kFileNameBytes)) {
        return Refuse("a damaged bone name block", node);
    }
    fill(set->m_bonename, n);
    if (!m_parse.ReadPacked(names.data(), linkBytes)) {
        return Refuse("a damaged bone name block", node);
    }
    // For BON3 the block may hold more link names than there are bones; only the first n are
    // copied.
    fill(set->m_linkname, tag == It3Tag("BON3") ? n : kBoneEntries);
    // The blocks after the names are not used, but they must be stepped over so that the next
    // chunk header is found: one in BON3, two in BON2.
    const int32_t skipped = tag == It3Tag("BON3") ? 1 : 2;
    for (int32_t i = 0; i < skipped; ++i) {
        if (!m_parse.SkipPacked()) {
            return Refuse("a damaged bone block", node);
        }
    }
    return true;
}

// Checks the counts before the loop relies on them, then that each play-list entry names an
// existing segment: with m_numKey = 2 only 0 and 1 are allowed. A block longer than the structure
// is accepted.
bool ValidFrameControllerPlug(const uint8_t* block, int32_t size)
{
    if (size < static_cast<int32_t>(sizeof(stFrameControllerPlug))) {
        return false;
    }
    // The controller starts behind the 4-byte size word.
    const auto* controller = reinterpret_cast<const FrameController*>(block + 4);
    if (controller->m_numEntry < 0 || controller->m_numEntry > FrameController::kMaxEntry ||
        controller->m_numKey < 0 || controller->m_numKey > FrameController::kMaxKey) {
        return false;
    }
    for (int32_t i = 0; i < controller->m_numEntry; ++i) {
        if (controller->m_entry[i] < 0 || controller->m_entry[i] >= controller->m_numKey) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsPlugTag(uint32_t tag)
{
    return tag == It3Tag("PLUG") || tag == It3Tag("PLU2") || tag == It3Tag("PLG2") ||
           tag == It3Tag("PLU3");
}

// The four tags combine two choices. PLUG and PLU2 store each slot as flag, size, data and type;
// PLG2 and PLU3 store all the flags first, then size, type and data for each slot in use. PLU2 and
// PLU3 have their data packed.
bool ReadPlugChunk(stIt3Parse& parse, uint32_t tag, int64_t end, const char* blockTag,
                   bool clearAbsent)
{
    CModelNode* node = parse.node;
    const bool flagsFirst = tag == It3Tag("PLG2") || tag == It3Tag("PLU3");
    const bool packed = tag == It3Tag("PLU2") || tag == It3Tag("PLU3");
    const bool typeFirst = flagsFirst;
    uint32_t present[CModelNode::kPlugSlots] = {};
    bool ok = true;
    if (flagsFirst) {
        for (uint32_t& flag : present) {
            flag = static_cast<uint32_t>(parse.ReadInt(&ok));
        }
    }
    for (int32_t g = 0; ok && g < CModelNode::kPlugSlots; ++g) {
        if (!flagsFirst) {
            present[g] = static_cast<uint32_t>(parse.ReadInt(&ok));
        }
        // Without clearAbsent, a slot the chunk leaves out keeps its earlier block and type.
        if (ok && present[g] == 0 && clearAbsent) {
            if (node->m_plugdata[g] != nullptr) {
                CPU::Del(node->m_plugdata[g]);
                node->m_plugdata[g] = nullptr;
            }
            node->m_plugtype[g] = 0;
        }
        if (!ok || present[g] == 0) {
            continue;
        }
        const int32_t size = parse.ReadInt(&ok);
        const uint32_t typeBefore = typeFirst ? static_cast<uint32_t>(parse.ReadInt(&ok)) : 0;
        // Raw data must end inside the chunk. For packed data `size` is the unpacked length, which
        // says nothing about the bytes in the file.
        if (!ok || size < 4 || (!packed && size > end - parse.file->Tell())) {
            return Refuse("a plug size out of range", node);
        }
        auto* block = NewZeroed<uint8_t>(size, blockTag);
        if (block == nullptr) {
            return Refuse("no room for a plug block", node);
        }
        if (node->m_plugdata[g] != nullptr) {
            CPU::Del(node->m_plugdata[g]);
        }
        // The node owns the block from here on, so a refusal below needs no clean-up. The type
        // stays 0 until the data has been read and checked, so a damaged block is never labelled
        // as a frame controller.
        node->m_plugdata[g] = block;
        node->m_plugtype[g] = 0;
        if (!(packed ? parse.ReadPacked(block, size) : parse.Read(block, size))) {
            return Refuse("a damaged plug block", node);
        }
        const uint32_t type = typeFirst ? typeBefore : static_cast<uint32_t>(parse.ReadInt(&ok));
        if (type == stFrameControllerPlug::kPlugType && !ValidFrameControllerPlug(block, size)) {
            return Refuse("a damaged frame controller plug", node);
        }
        node->m_plugtype[g] = type;
    }
    // A failed read inside the loop only ends it; the refusal is reported here.
    return ok || Refuse("a plug table past the end of the file", node);
}

namespace {

// Copies the records as they stand into an array of CMaterial. Materials are kept only for a node
// that has geometry by now, so the vertex data must come earlier in the file.
bool It3Parser::Materials(uint32_t tag, int64_t end)
{
    CModelNode* node = m_parse.node;
    if (node->HasGeometry() == 0) {
        return Skip(end);
    }
    bool ok = true;
    const int32_t count = m_parse.ReadInt(&ok);
    const bool packed = tag == It3Tag("MAT2") || tag == It3Tag("MAT4");
    const int64_t bytes = static_cast<int64_t>(count) * sizeof(CMaterial);
    if (!ok || count < 0 || count > UINT16_MAX || (!packed && bytes > m_parse.Left())) {
        return Refuse("a material count out of range", node);
    }
    if (node->m_material != nullptr) {
        CPU::Del(node->m_material);
    }
    // Cleared before the new array is requested, so a failure cannot leave a count or pointer that
    // belongs to the freed one.
    node->m_nummaterial = 0;
    node->m_material = nullptr;
    if (count == 0) {
        // An empty packed table still has its block in the file, whereas an empty raw one takes no
        // bytes.
        return packed ? m_parse.SkipPacked() || Refuse("a damaged material block", node) : true;
    }
    node->m_material = NewZeroed<CMaterial>(bytes, "tmp[i]->m_material");
    if (node->m_material == nullptr) {
        return Refuse("no room for the materials", node);
    }
    node->m_nummaterial = static_cast<uint16_t>(count);
    if (!(packed ? m_parse.ReadPacked(node->m_material, bytes)
                 : m_parse.Read(node->m_material, bytes))) {
        return Refuse("a damaged material block", node);
    }
    // MATE and MAT2 records get the last three flag words cleared; MAT3 and MAT4 keep what the
    // file holds.
    if (tag == It3Tag("MATE") || tag == It3Tag("MAT2")) {
        for (int32_t i = 0; i < count; ++i) {
            node->m_material[i].m_flags[1] = 0;
            node->m_material[i].m_flags[2] = 0;
            node->m_material[i].m_flags[3] = 0;
        }
    }
    return true;
}

// Small fixed records are decoded here and the rest is passed on. False means that the whole file
// is refused, so a tag nobody knows is skipped and answers true.
bool It3Parser::Chunk(uint32_t tag, uint32_t size, int64_t end)
{
    CModelNode* node = m_parse.node;
    uint8_t p[64] = {};
    // The result is ignored on purpose of the cases below: `p` starts as zeros, so a record cut
    // off by the end of the file is taken as all zeros and not refused.
    const auto readFixed = [&](int32_t bytes) { m_parse.Read(p, bytes); };
    switch (tag) {
    case It3Tag("INFO"):
        return Info();
    case It3Tag("RTYP"):
        readFixed(16);
        node->m_rendertype = p[0];
        node->m_rendertype2 = p[4];
        return true;
    case It3Tag("RTY2"):
        readFixed(17);
        node->m_rendertype = p[0];
        // The second type is at byte 5 in this form, not at byte 4 as in RTYP.
        node->m_rendertype2 = p[5];
        return true;
    case It3Tag("CAME"):
        readFixed(5);
        node->m_camera0 = p[0];
        node->m_camera1 = p[1];
        node->m_fov = p[2];
        node->m_camera3[0] = p[3];
        node->m_camera3[1] = p[4];
        return true;
    case It3Tag("LIGT"):
    case It3Tag("LIG2"):
    case It3Tag("LIG3"): {
        const int32_t bytes = tag == It3Tag("LIGT") ? 17 : tag == It3Tag("LIG2") ? 21 : 37;
        readFixed(bytes);
        node->m_lightcolor = ReadIt3Vector(p);
        node->m_lighttype = p[16];
        const bool full = tag == It3Tag("LIG3");
        // Older light forms get fixed values for what they lack. LIGT has no floats after the type
        // byte, LIG2 has the first one, LIG3 all five; without the last, the colour's fourth
        // component is used.
        node->m_light[0] = tag == It3Tag("LIGT") ? 1.0f : ReadIt3Float(p + 17);
        node->m_light[1] = full ? ReadIt3Float(p + 21) : 0.0f;
        node->m_light[2] = full ? ReadIt3Float(p + 25) : 45.0f;
        node->m_light[3] = full ? ReadIt3Float(p + 29) : 0.0f;
        node->m_light[4] = full ? ReadIt3Float(p + 33) : node->m_lightcolor.w;
        return true;
    }
    case It3Tag("BBOX"):
        readFixed(48);
        node->m_box[0] = ReadIt3Vector(p);
        node->m_box[1] = ReadIt3Vector(p + 16);
        node->m_sphere = ReadIt3Vector(p + 32);
        m_parse.boxRead = true;
        return true;
    case It3Tag("ALTT"): {
        readFixed(4);
        const uint32_t reference = ReadLE32(p);
        // References above 255 become 0 instead of being cut to a byte: 300 gives 0, not 44.
        node->m_alpharef = reference > 255 ? 0 : static_cast<int32_t>(reference);
        return true;
    }
    case It3Tag("INFS"):
    case It3Tag("INFZ"):
        return NameCheck(tag == It3Tag("INFZ"));
    case It3Tag("CDLO"):
        // The table is allocated once per node, and a second chunk overwrites it in place.
        if (node->m_cdlo == nullptr) {
            node->m_cdlo = NewZeroed<uint8_t>(kCdloBytes, "CDL");
        }
        if (node->m_cdlo == nullptr) {
            return Refuse("no room for the cell table", node);
        }
        m_parse.Read(node->m_cdlo, kCdloBytes);
        return true;
    case It3Tag("TEXI"):
        return Texture(end);
    case It3Tag("ATRE"):
        return BoxTree();
    case It3Tag("CHID"):
        return ChildNames();
    case It3Tag("IKNG"):
        return IkLimits();
    case It3Tag("BONE"):
    case It3Tag("BON2"):
    case It3Tag("BON3"):
        return Bones(tag);
    case It3Tag("GLOW"):
        readFixed(4);
        node->m_glowmode = 1;
        node->m_glow = ReadIt3Float(p);
        return true;
    case It3Tag("PLUG"):
    case It3Tag("PLU2"):
    case It3Tag("PLG2"):
    case It3Tag("PLU3"):
        return ReadPlugChunk(m_parse, tag, end, "->m_plugdata[g]", false);
    case It3Tag("MATE"):
    case It3Tag("MAT2"):
    case It3Tag("MAT3"):
    case It3Tag("MAT4"):
        return Materials(tag, end);
    default:
        if (IsVertexPackTag(tag)) {
            return ReadVertexPackChunk(m_parse, tag, end);
        }
        if (IsMotionTag(tag)) {
            return ReadMotionChunk(m_parse, tag, end);
        }
        (void)size;
        return Skip(end);
    }
}

// Runs once for each node after its last chunk: from Info when another node begins, and from Run
// for the final one.
void It3Parser::FinishNode(CModelNode* node)
{
    node->PrepareMeshParts(0, 0, m_meshOption);
    // The index lists are left out only when the packs are kept and bit 0 of packOptions is set;
    // either condition alone is not enough.
    if (m_parse.keepPacks == 0 || (m_parse.packOptions & 1) == 0) {
        node->BuildSplitIndexLists(m_parse.packOptions);
    }
    if (node->m_anime != nullptr && node->IsCamera() == 0) {
        node->m_anime->Optimize();
    }
}

// Gives each child name the first node in file order that bears it and has no parent yet. Two
// children of the same name therefore go to two different entries, and a name without a match gets
// no node.
void It3Parser::LinkChildren()
{
    const size_t count = m_nodes.size();
    std::vector<uint8_t> claimed(count, 0);
    claimed[0] = 1; // the root is nobody's child
    for (size_t p = 0; p < count; ++p) {
        CModelNode* parent = m_nodes[p];
        for (int32_t j = 0; parent->m_childname != nullptr && j < parent->m_numchild; ++j) {
            for (size_t k = 1; k < count; ++k) {
                CModelNode* child = m_nodes[k];
                if (claimed[k] != 0 ||
                    std::strncmp(child->m_name, parent->m_childname[j], CModelNode::kNameBytes) != 0) {
                    continue;
                }
                // Walking up from the parent keeps the links free of cycles. If A lists B and B
                // lists A, A gets B first; then B finds A among its own ancestors and passes it
                // by.
                bool ancestor = false;
                for (CModelNode* up = parent; up != nullptr && !ancestor; up = up->m_parent) {
                    ancestor = up == child;
                }
                if (ancestor) {
                    continue;
                }
                claimed[k] = 1;
                parent->m_child[j] = child;
                child->m_parent = parent;
                break;
            }
        }
    }
    // Nodes the root does not reach are freed one by one; none of them
    // frees another through its child table.
    std::vector<uint8_t> reached(count, 0);
    // Starts at the root and follows the new links. Since no node has two parents and there are no
    // cycles, each reachable node is visited once.
    std::vector<CModelNode*> stack{m_nodes[0]};
    while (!stack.empty()) {
        CModelNode* node = stack.back();
        stack.pop_back();
        for (int32_t j = 0; j < node->m_numchild; ++j) {
            if (node->m_child[j] != nullptr) {
                stack.push_back(node->m_child[j]);
            }
        }
        for (size_t k = 0; k < count; ++k) {
            if (m_nodes[k] == node) {
                reached[k] = 1;
                break;
            }
        }
    }
    for (size_t k = 1; k < count; ++k) {
        if (reached[k] == 0) {
            m_nodes[k]->m_numchild = 0;
        }
    }
    for (size_t k = 1; k < count; ++k) {
        if (reached[k] == 0) {
            m_nodes[k]->Release(0);
            DeleteModelNode(m_nodes[k]);
        }
    }
}

// Used when a chunk is refused, before any children are linked. The nodes made here are released
// and deleted one by one; the root is only emptied, because it belongs to the caller.
void It3Parser::FreeAll()
{
    for (size_t k = 1; k < m_nodes.size(); ++k) {
        m_nodes[k]->m_numchild = 0;
        m_nodes[k]->Release(0);
        DeleteModelNode(m_nodes[k]);
    }
    m_nodes[0]->m_numchild = 0;
    m_nodes[0]->Release(0);
}

// Fewer than 8 bytes left is the normal end of the file and counts as success, even when a few
// stray bytes remain.
int It3Parser::Run()
{
    CSafeFile* file = m_parse.file;
    for (;;) {
        uint8_t header[8];
        if (m_parse.Left() < 8 || file->Read(header, 1, 8) != 8) {
            FinishNode(m_parse.node);
            LinkChildren();
            return 1;
        }
        const uint32_t tag = ReadLE32(header);
        const uint32_t size = ReadLE32(header + 4);
        const int64_t start = file->Tell();
        // `end` is cut to the file's size, so a handler that skips to it never seeks past the end.
        // The sum is 64-bit and cannot wrap, whatever the size word holds.
        const int64_t end = std::min<int64_t>(start + size, file->GetSize());
        // For these tags only the header is passed over; the next header is read from where the
        // payload begins, so their contents are parsed as chunks themselves.
        if (tag == It3Tag("KANI") || tag == It3Tag("KAN2") || tag == It3Tag("KAN3") ||
            tag == It3Tag("GLKY")) {
            continue;
        }
        if (!Chunk(tag, size, end)) {
            FreeAll();
            return 0;
        }
        // A difference is reported but not corrected: the next header is read wherever the handler
        // stopped. Each handler must therefore leave the position at the end of its chunk.
        if (file->Tell() != start + size) {
            DebugPrint("ParseIt3Chunks: chunk %.4s of node \"%s\" read %lld of its %u bytes\n",
                       reinterpret_cast<const char*>(header), m_parse.node->m_name,
                       static_cast<long long>(file->Tell() - start), size);
        }
    }
}

} // namespace

// Parses from the file's current position and answers 1 on success. On a refusal it answers 0 with
// the root emptied but still the caller's to delete. `embedded` may be null, and prefixRetry keeps
// its default of 0, so motion look-ups made from here use the plain node names.
int ParseIt3Chunks(CModelNode* root, CSafeFile* file, int32_t privateMotions, int32_t packOptions,
                   int32_t sum, int32_t mix, int32_t meshOption, int32_t keepPacks,
                   int32_t textureWord, std::vector<int32_t>* embedded)
{
    if (root == nullptr || file == nullptr || !file->IsOpen()) {
        return 0;
    }
    stIt3Parse parse;
    parse.file = file;
    parse.privateMotions = privateMotions;
    parse.packOptions = packOptions;
    parse.keepPacks = keepPacks;
    parse.textureWord = textureWord;
    parse.embedded = embedded;
    It3Parser parser(root, parse, sum, mix, meshOption);
    return parser.Run();
}
