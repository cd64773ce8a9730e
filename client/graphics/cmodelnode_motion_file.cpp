// Motion files: the motion chunks of an ".it3" file applied to the nodes of
// a loaded tree by name, replacing their plugs, controllers and matrix
// animations.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/cboneset.h"
#include "graphics/cmodelnode.h"
#include "graphics/it3_parse.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_names.h"

namespace {

// The last 8 of the 140 bytes follow the flags word at offset 128 and are read but not used.
constexpr int32_t kInfoBytes = 140;
constexpr int32_t kInfoNameBytes = 64;
// Must equal the length of every entry in kNodePrefixes, as FindNode cuts names there.
constexpr int32_t kPrefixLength = 5;
// Name prefixes under which one node may appear in another file's motion.
constexpr const char* kNodePrefixes[] = {"Bone_", "Mesh_", "Null_"};
constexpr float kSameLength = 0.001f;

bool IsKeyTag(uint32_t tag)
{
    return tag == It3Tag("KAN4") || tag == It3Tag("KAN5") || tag == It3Tag("KAN6");
}

bool IsMatrixTag(uint32_t tag)
{
    return tag == It3Tag("MANI") || tag == It3Tag("MAN2");
}

// Applies one motion file chunk by chunk. An INFO chunk names a node, and the chunks after it go
// to that node until the next INFO. FinishNode settles a node once its chunks have been read, so
// the file matrix and earlier pose that Info keeps must last until then.
class MotionFileReader {
public:
    MotionFileReader(CModelNode* root, CSafeFile* file, int32_t privateMotions,
                     int32_t prefixRetry)
        : m_root(root)
    {
        m_parse.file = file;
        m_parse.privateMotions = privateMotions;
        m_parse.prefixRetry = prefixRetry;
    }

    int Run();

private:
    bool Info();
    bool Chunk(uint32_t tag, int64_t end);
    CModelNode* FindNode(const char* name) const;
    // The named node's bookkeeping once its chunks are read.
    void FinishNode();

    CModelNode* m_root;
    stIt3Parse m_parse;
    CModelNode* m_current = nullptr;
    bool m_tookMatrix = false;
    CMatrix m_fileMatrix;
    uint32_t m_fileFlags = 0;
    CMatrix m_keptPose;
    std::vector<CModelNode*> m_named;
};

// Returns 0 only when a chunk is refused; the node being read then loses its controller and matrix
// animation, while nodes finished before keep what they got. A short header or failed seek just
// ends the reading and counts as success.
int MotionFileReader::Run()
{
    CSafeFile* file = m_parse.file;
    for (;;) {
        uint8_t header[8];
        if (m_parse.Left() < 8 || file->Read(header, 1, 8) != 8) {
            break;
        }
        const uint32_t tag = ReadLE32(header);
        const int64_t start = file->Tell();
        // Clamped so that a length reaching past the file stops at its end.
        const int64_t end = std::min<int64_t>(start + ReadLE32(header + 4), file->GetSize());
        if (!Chunk(tag, end)) {
            DebugPrint("ApplyMotionFile: \"%s\" refused at its %.4s chunk\n", file->GetName(),
                       reinterpret_cast<const char*>(header));
            if (m_current != nullptr) {
                m_current->ReleaseAnime();
                m_current->ReleaseMatrixAnime();
            }
            return 0;
        }
        // Readers may stop short of the chunk's end, and chunks without a reader are not read at
        // all, so the position is moved on here.
        if (file->Tell() != end && file->Seek(end, 0) != 0) {
            break;
        }
    }
    // INFO finishes only the node before it, so the last one is finished here.
    FinishNode();
    m_root->ReleaseMatrixAnimeExcept(m_named.data(), static_cast<int32_t>(m_named.size()));
    return 1;
}

bool MotionFileReader::Chunk(uint32_t tag, int64_t end)
{
    if (tag == It3Tag("INFO")) {
        return Info();
    }
    // Chunks before the first INFO, or after one that found no node, are skipped without error.
    if (m_current == nullptr) {
        return true;
    }
    if (IsPlugTag(tag)) {
        return ReadPlugChunk(m_parse, tag, end, "c->m_plugdata[g]", true);
    }
    if (!IsMotionTag(tag)) {
        return true;
    }
    if (!ReadMotionChunk(m_parse, tag, end)) {
        return false;
    }
    if (IsMatrixTag(tag)) {
        m_tookMatrix = m_current->m_animat != nullptr;
    } else if (IsKeyTag(tag)) {
        // A kept controller drives the node as the file's flags say; its
        // frames are then of no use.
        if (m_current->m_anime != nullptr && (m_fileFlags & CModelNode::kFlagAnimated) != 0) {
            m_current->m_flags |= CModelNode::kFlagAnimated;
            m_current->ReleaseMatrixAnime();
            m_tookMatrix = false;
        } else {
            m_current->m_flags &= ~CModelNode::kFlagAnimated;
        }
    }
    return true;
}

bool MotionFileReader::Info()
{
    // The previous node must be finished before the fields below, which it still needs, are
    // overwritten.
    FinishNode();
    uint8_t payload[kInfoBytes];
    if (!m_parse.Read(payload, sizeof(payload))) {
        return false;
    }
    char name[CModelNode::kNameBytes];
    CopyNodeName(name, sizeof(name), reinterpret_cast<const char*>(payload), kInfoNameBytes);
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            // Sixteen floats in row order from byte 64: row 1, column 2 is at 64 + 16 + 8 = 88.
            m_fileMatrix.m[r][c] = ReadIt3Float(payload + kInfoNameBytes + 16 * r + 4 * c);
        }
    }
    m_fileFlags = ReadLE32(payload + 128);
    m_current = strcasecmp(name, "root") == 0 ? nullptr : FindNode(name);
    m_parse.node = m_current;
    if (m_current == nullptr) {
        return true;
    }
    CModelNode& node = *m_current;
    CopyNodeName(node.m_motionfile, CModelNode::kFileNameBytes, m_parse.file->GetName(),
                 CSafeFile::kNameSize);
    // Taken before the node's animation flag and tracks change, so it holds the pose from before
    // this motion.
    m_keptPose = node.CurrentLocal();
    for (int32_t g = 0; g < CModelNode::kPlugSlots; ++g) {
        if (node.m_plugdata[g] != nullptr) {
            CPU::Del(node.m_plugdata[g]);
            node.m_plugdata[g] = nullptr;
        }
        node.m_plugtype[g] = 0;
    }
    if (node.m_matrixhist != nullptr) {
        CPU::Del(node.m_matrixhist);
        node.m_matrixhist = nullptr;
    }
    node.m_flags &= ~CModelNode::kFlagAnimated;
    m_tookMatrix = false;
    m_named.push_back(&node);
    return true;
}

// The exact name goes first. With prefixRetry, "Bone_arm" is then tried as "Mesh_arm" and
// "Null_arm", in table order; a name without one of the three prefixes gets no second try.
CModelNode* MotionFileReader::FindNode(const char* name) const
{
    CModelNode* node = m_root->Find(name, 0);
    if (node != nullptr || m_parse.prefixRetry == 0) {
        return node;
    }
    for (const char* prefix : kNodePrefixes) {
        if (std::strncmp(name, prefix, kPrefixLength) != 0) {
            continue;
        }
        for (const char* other : kNodePrefixes) {
            const std::string alike = std::string(other) + (name + kPrefixLength);
            // Comparing pointers is enough, since both come from the same table.
            node = other != prefix ? m_root->Find(alike.c_str(), 0) : nullptr;
            if (node != nullptr) {
                return node;
            }
        }
    }
    return nullptr;
}

void MotionFileReader::FinishNode()
{
    if (m_current == nullptr) {
        return;
    }
    CModelNode& node = *m_current;
    m_current = nullptr;
    // This matrix animation is left from before the file, which brought none, so it goes and the
    // node takes the file's matrix.
    if (node.m_animat != nullptr && !m_tookMatrix) {
        node.ReleaseMatrixAnime();
        node.m_matrix = m_fileMatrix;
    }
    if (node.m_bone != nullptr) {
        CBoneSet& set = *node.m_bone;
        set.m_animlen = node.CurrentLocal().GetTranslation().Length();
        // A current length of 10.0005 against a rest length of 10 differs by 0.0005, below 0.001,
        // and sets bit 0.
        if (std::fabs(set.m_animlen - set.m_restlen) < kSameLength) {
            node.m_boneflags |= 1;
        } else {
            node.m_boneflags &= ~1;
        }
    }
    if (node.m_animat == nullptr) {
        return;
    }
    node.m_matrixhist = static_cast<CMatrix*>(
        CPU::New(CModelNode::kPoseTableSize * static_cast<int32_t>(sizeof(CMatrix)), "senimat"));
    if (node.m_matrixhist == nullptr) {
        DebugPrint("ApplyMotionFile: no room for the pose table of \"%s\"\n", node.m_name);
        return;
    }
    for (int32_t k = 0; k < CModelNode::kPoseTableSize; ++k) {
        node.m_matrixhist[k] = node.m_matrix;
    }
    // SaveBlendPose reads this last entry for a from of -kPoseTableSize or below, which lets a
    // blend start at the pose held before the file was applied.
    node.m_matrixhist[CModelNode::kPoseTableSize - 1] = m_keptPose;
}

} // namespace

// Reads from the file's current position and leaves it open; closing is up to the caller.
int CModelNode::ApplyMotionFile(CSafeFile* file, int32_t privateMotions, int32_t prefixRetry)
{
    if (file == nullptr || !file->IsOpen()) {
        return 0;
    }
    MotionFileReader reader(this, file, privateMotions, prefixRetry);
    return reader.Run();
}

int CModelNode::LoadMotion(const char* fileName, int32_t privateMotions, int32_t prefixRetry)
{
    CWindow* window = CWindow::Device();
    if (fileName == nullptr || window == nullptr) {
        return 0;
    }
    const std::string lower = LowerCasePath(fileName);
    CSafeFile file;
    if (file.Open(window->GetModelPath(lower.c_str()), "rb") == 0) {
        return 0;
    }
    const int result = ApplyMotionFile(&file, privateMotions, prefixRetry);
    file.Close();
    return result;
}
