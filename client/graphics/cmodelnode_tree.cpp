// World matrices on demand and the small tree services: roots, new
// children with names unique in the tree, IK records.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/cboneset.h"
#include "graphics/cmodelnode.h"
#include "host/system/crt_rand.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// Answers questions about a model tree and edits it by walking the parent and child links. One
// matrix query climbs from a node to its root, the other descends from a node to a target; both
// stack local matrices root side first and leave m_world alone. A new child is linked under its
// parent before it is named, because the name search starts at the root reached through m_parent.
// Failures come back as null or 0.
constexpr int32_t kNameChars = CModelNode::kNameBytes - 1;
// Beyond this many tries a name stays as it is.
constexpr int32_t kMaxSuffix = 100000;

// "<base>(n)" in at most 39 characters, the base shortened so the suffix
// always fits.
void SuffixedName(char* out, const char* base, int32_t n)
{
    char suffix[16];
    const int32_t suffixLength = std::snprintf(suffix, sizeof(suffix), "(%d)", n);
    // A 39-character base with n = 12 needs 4 characters for "(12)", so 35 of the base stay and
    // the total is 39 again.
    const int32_t keep =
        std::min<int32_t>(static_cast<int32_t>(std::strlen(base)), kNameChars - suffixLength);
    std::memcpy(out, base, static_cast<size_t>(keep));
    std::memcpy(out + keep, suffix, static_cast<size_t>(suffixLength) + 1);
}

} // namespace

// The parent call comes before this node's own multiply, so the matrices stack from the root down.
// A nonzero start loads source into out; the recursive calls pass 0 to build on what is already
// there, so a caller passing 0 must have filled out.
int CModelNode::CalcWorldMatrix(const CMatrix& source, float time, CMatrix* out, int32_t start)
{
    if (start != 0) {
        *out = source;
    }
    if (m_parent != nullptr) {
        // Parents receive the caller's time, not the time this node takes from m_timesrc or its
        // plugs.
        m_parent->CalcWorldMatrix(source, time, out, 0);
    }
    float t = m_timesrc != nullptr ? *m_timesrc : time;
    float nodeTime = t;
    t = MapPlugTime(t, &nodeTime);
    CMatrix local;
    if (AnimatedLocal(t, m_blendframes, m_blendframes, false, &local)) {
        *out = local.Multiply(*out);
    } else if ((m_flags2 & kFlag2NoLocal) == 0) {
        *out = m_matrix.Multiply(*out);
    }
    return 1;
}

int CModelNode::CalcWorldMatrix(const CMatrix& source, int32_t time, CMatrix* out, int32_t start)
{
    return CalcWorldMatrix(source, static_cast<float>(time), out, start);
}

// Searches depth first and hands each child the matrix composed so far. Out is written only when
// the target is reached; a return of 0 leaves it untouched.
int CModelNode::CalcWorldMatrixTo(const CMatrix& source, float time, CModelNode* target,
                                  CMatrix* out)
{
    CMatrix composed = source;
    float t = m_timesrc != nullptr ? *m_timesrc : time;
    float nodeTime = t;
    t = MapPlugTime(t, &nodeTime);
    CMatrix local;
    if (AnimatedLocal(t, m_blendframes, m_blendframes, false, &local)) {
        composed = local.Multiply(source);
    } else if ((m_flags2 & kFlag2NoLocal) == 0) {
        composed = m_matrix.Multiply(source);
    }
    if (this == target) {
        *out = composed;
        return 1;
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr && m_child[j]->CalcWorldMatrixTo(composed, time, target, out)) {
            return 1;
        }
    }
    return 0;
}

int CModelNode::CalcWorldMatrixTo(const CMatrix& source, int32_t time, CModelNode* target,
                                  CMatrix* out)
{
    return CalcWorldMatrixTo(source, static_cast<float>(time), target, out);
}

int CModelNode::IsShown() const
{
    // This groups as (a || b) ? 0 : 1, so either a world x above 9999 or the static flag gives 0.
    return m_world.m[3][0] > 9999.0f || (m_flags2 & kFlag2Static) != 0 ? 0 : 1;
}

int CModelNode::MoveWorldTo(float x, float y, float z, const CMatrix* reference)
{
    // The distance is worked out before anything moves, so reference may point at a matrix inside
    // this tree.
    const CVector from = (reference != nullptr ? *reference : m_world).GetTranslation();
    const float dx = x - from.x;
    const float dy = y - from.y;
    const float dz = z - from.z;
    const auto move = [&](auto& self, CModelNode* node) -> void {
        for (int32_t j = 0; j < node->m_numchild; ++j) {
            if (node->m_child[j] != nullptr) {
                self(self, node->m_child[j]);
            }
        }
        // An unvisited node keeps its matrix, but its children have still been walked.
        if ((node->m_flags2 & kFlag2Visited) != 0) {
            node->m_world.Translate(dx, dy, dz);
        }
    };
    move(move, this);
    return 1;
}

CModelNode* CModelNode::GetRoot()
{
    CModelNode* node = this;
    while (node->m_parent != nullptr) {
        node = node->m_parent;
    }
    return node;
}

CModelNode* CModelNode::GetIKRoot()
{
    CModelNode* node = this;
    // The flag is tested on the parent, so the topmost node returned need not carry it.
    while (node->m_parent != nullptr && (node->m_parent->m_flags & kFlagIKParent) != 0) {
        node = node->m_parent;
    }
    return node;
}

CModelNode* CModelNode::AddChild(const char* name, int32_t index)
{
    if (m_numchild >= kMaxAddedChild) {
        return nullptr;
    }
    SetChildCapacity(m_numchild + 1, m_childname != nullptr ? 1 : 0);
    // Growing the table can fail, and the capacity is the only sign of it.
    if (m_maxchild < m_numchild + 1) {
        return nullptr;
    }
    CModelNode* child = NewModelNode("m_child[m_numchild]");
    if (child == nullptr) {
        return nullptr;
    }
    child->m_parent = this;
    std::memcpy(child->m_filename, m_filename, sizeof(m_filename));
    std::memcpy(child->m_motionfile, m_motionfile, sizeof(m_motionfile));
    child->m_rendertype = 8;
    child->m_flags = 64;
    CopyNodeName(child->m_name, kNameBytes, name != nullptr ? name : "none", kNameBytes);
    // A negative or too large index appends. With 3 children and index 1, entries 2 and 1 move up
    // to 3 and 2 and the child takes slot 1.
    const int32_t at = index < 0 || index >= m_numchild ? m_numchild : index;
    for (int32_t j = m_numchild; j > at; --j) {
        m_child[j] = m_child[j - 1];
    }
    m_child[at] = child;
    ++m_numchild;
    child->MakeUniqueName();
    return child;
}

int CModelNode::AttachChild(CModelNode* node)
{
    if (node == nullptr) {
        return 0;
    }
    if (m_child == nullptr) {
        SetChildCapacity(kMaxAddedChild, 0);
    }
    // Tested again because the allocation above may have failed. A full table is not grown here.
    if (m_child == nullptr || m_numchild >= m_maxchild) {
        DebugPrint("CModelNode::AttachChild: \"%s\" has no room for \"%s\"\n", m_name,
                   node->m_name);
        return 0;
    }
    m_child[m_numchild++] = node;
    node->m_parent = this;
    return 1;
}

void CModelNode::MakeUniqueName()
{
    char wanted[kNameBytes];
    CopyNodeName(wanted, kNameBytes, m_name, kNameBytes);
    // The node is already in the tree and would clash with itself, so it takes a throwaway name
    // during the search. Separate statements fix the order of the two draws, which function
    // arguments would not.
    const int first = CrtRand();
    const int second = CrtRand();
    std::snprintf(m_name, kNameBytes, "uni%d%d", first, second);
    TakeUniqueName(wanted, 1);
}

int CModelNode::RenameUnique(const char* name)
{
    char wanted[kNameBytes];
    CopyNodeName(wanted, kNameBytes, name != nullptr ? name : "", kNameBytes);
    TakeUniqueName(wanted, 0);
    return 1;
}

void CModelNode::TakeUniqueName(const char* wanted, int32_t firstSuffix)
{
    CModelNode* root = GetRoot();
    char candidate[kNameBytes];
    CopyNodeName(candidate, kNameBytes, wanted, kNameBytes);
    // Each try starts again from wanted, giving "arm(1)" and then "arm(2)", not "arm(1)(2)". At
    // the limit the last candidate is used even if it is taken.
    for (int32_t n = firstSuffix; root->Find(candidate, 0) != nullptr && n < kMaxSuffix; ++n) {
        SuffixedName(candidate, wanted, n);
    }
    std::memcpy(m_name, candidate, sizeof(candidate));
}

int CModelNode::CreateIK()
{
    if (m_ik != nullptr) {
        return 1;
    }
    // This is raw storage with no constructor run, so Init must follow before the joint is used.
    m_ik = static_cast<CIKJoint*>(CPU::New(sizeof(CIKJoint), "setik"));
    if (m_ik == nullptr) {
        DebugPrint("CModelNode::CreateIK: no room for the IK joint of \"%s\"\n", m_name);
        return 0;
    }
    m_ik->Init();
    return 1;
}
