/*
 * Finds nodes in a model tree by name, flags or relation, and changes flags, render types and
 * marks over a subtree. The name searches share one depth-first routine, which takes the
 * comparison and the choice of name as function pointers. Most bulk changes go through ForTree.
 * The save and restore pairs keep a single value per node, so a second save overwrites the first,
 * and a restore needs a save before it.
 */
#include <strings.h>

#include <cctype>
#include <cstring>

#include "graphics/cboneset.h"
#include "graphics/cmodelnode.h"

namespace {

bool WholeNameEquals(const char* name, const char* pattern)
{
    return strcasecmp(name, pattern) == 0;
}

// Only the pattern's length is compared, so an empty pattern matches every name.
bool PrefixEquals(const char* name, const char* pattern)
{
    return strncasecmp(name, pattern, std::strlen(pattern)) == 0;
}

using NameTest = bool (*)(const char* name, const char* pattern);
using NameOf = const char* (*)(const CModelNode* node);

const char* OwnName(const CModelNode* node)
{
    return node->m_name;
}

const char* DisplayName(const CModelNode* node)
{
    return node->GetDisplayName();
}

// Depth first, a node before its children, children in table order (or
// from the last with `reverse`); each match while `skip` is above 0 is
// passed over.
CModelNode* Search(CModelNode* node, const char* pattern, NameTest test, NameOf nameOf,
                   int32_t* skip, bool reverse)
{
    // The skip counter is shared by the whole recursion, so it counts matches across branches:
    // with skip 1 the second match in walk order is returned, wherever it lies.
    if (test(nameOf(node), pattern)) {
        if (*skip <= 0) {
            return node;
        }
        --*skip;
    }
    for (int32_t k = 0; k < node->m_numchild; ++k) {
        // Reversal affects only the order of children. A matching node is still found before its
        // own descendants.
        const int32_t j = reverse ? node->m_numchild - 1 - k : k;
        CModelNode* child = node->m_child[j];
        if (child != nullptr) {
            CModelNode* found = Search(child, pattern, test, nameOf, skip, reverse);
            if (found != nullptr) {
                return found;
            }
        }
    }
    return nullptr;
}

// A leading '@' asks for a prefix match: "@arm" finds "Arm01", while "arm" needs the whole name.
// Case is ignored in both.
CModelNode* FindWith(CModelNode* node, const char* name, int32_t skip, NameOf nameOf)
{
    if (name == nullptr) {
        return nullptr;
    }
    if (name[0] == '@') {
        return Search(node, name + 1, PrefixEquals, nameOf, &skip, false);
    }
    return Search(node, name, WholeNameEquals, nameOf, &skip, false);
}

template <class F> void ForTree(CModelNode* node, F&& visit)
{
    visit(node);
    for (int32_t j = 0; j < node->m_numchild; ++j) {
        if (node->m_child[j] != nullptr) {
            ForTree(node->m_child[j], visit);
        }
    }
}

// Only the start of the name counts, so "Bip01" and "bone_tail" both pass.
bool IsBoneName(const char* name)
{
    return strncasecmp(name, "bip", 3) == 0 || strncasecmp(name, "bone", 4) == 0;
}

} // namespace

int32_t CModelNode::PrefixLength() const
{
    // "CDL07-door" gives 6, which leaves "door". The sixth character may be anything but the
    // terminator, which keeps an offset of 6 within the string.
    if (m_name[0] == 'C' && m_name[1] == 'D' && m_name[2] == 'L' &&
        std::isdigit(static_cast<unsigned char>(m_name[3])) != 0 &&
        std::isdigit(static_cast<unsigned char>(m_name[4])) != 0 && m_name[5] != '\0') {
        return 6;
    }
    if (m_name[0] == 'O' && m_name[1] == 'v' && m_name[2] == 'F' &&
        std::strlen(m_name) >= 7) {
        return 7;
    }
    return 0;
}

// The value of m_cell decides how much is cut; the name itself is parsed only for kCellUnknown.
// The length tests keep the pointer inside m_name. The result points into m_name, so it changes
// when the node is renamed.
const char* CModelNode::GetDisplayName() const
{
    if (m_cell == kCellUnknown) {
        return m_name + PrefixLength();
    }
    if (m_cell < 64) {
        return std::strlen(m_name) >= 6 ? m_name + 6 : m_name;
    }
    if (m_cell == kCellSpecial) {
        return std::strlen(m_name) >= 7 ? m_name + 7 : m_name;
    }
    return m_name;
}

CModelNode* CModelNode::Find(const char* name, int32_t skip)
{
    return FindWith(this, name, skip, OwnName);
}

CModelNode* CModelNode::FindExactOrPrefix(const char* name, int32_t skip)
{
    if (name == nullptr || name[0] != '@') {
        return Find(name, skip);
    }
    // The whole-name search counts down its own copy, so the prefix search starts again with the
    // full skip. For "@arm" a node "arm" is thus preferred to an "arm01" that comes earlier in the
    // tree.
    int32_t wholeSkip = skip;
    CModelNode* found = Search(this, name + 1, WholeNameEquals, OwnName, &wholeSkip, false);
    if (found != nullptr) {
        return found;
    }
    return Search(this, name + 1, PrefixEquals, OwnName, &skip, false);
}

CModelNode* CModelNode::FindByDisplayName(const char* name, int32_t skip)
{
    return FindWith(this, name, skip, DisplayName);
}

// The name is a prefix as it stands, without '@'; an '@' here would be matched as part of the
// name.
CModelNode* CModelNode::FindPrefixFromEnd(const char* name)
{
    int32_t skip = 0;
    return name != nullptr ? Search(this, name, PrefixEquals, OwnName, &skip, true) : nullptr;
}

// A node must have all the given bits, and index counts such nodes from 0. A caller's counter is
// not reset here, so it must be set beforehand and can carry the count over several trees.
CModelNode* CModelNode::FindByFlags(uint32_t bits, int32_t index, int32_t* counter)
{
    int32_t local = 0;
    int32_t* seen = counter != nullptr ? counter : &local;
    if ((m_flags & bits) == bits) {
        if (*seen == index) {
            return this;
        }
        ++*seen;
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            CModelNode* found = m_child[j]->FindByFlags(bits, index, seen);
            if (found != nullptr) {
                return found;
            }
        }
    }
    return nullptr;
}

// Compares pointers, and tests all direct children before going deeper. Null, or the node the
// search starts from, gives null.
CModelNode* CModelNode::FindParentOf(const CModelNode* node)
{
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr && m_child[j] == node) {
            return this;
        }
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            CModelNode* found = m_child[j]->FindParentOf(node);
            if (found != nullptr) {
                return found;
            }
        }
    }
    return nullptr;
}

CModelNode* CModelNode::FindBoneSetNode()
{
    CModelNode* found = nullptr;
    // The walk cannot stop early, so the null test keeps the first match from being replaced by
    // later ones.
    ForTree(this, [&](CModelNode* n) {
        if (found == nullptr && n->m_bone != nullptr) {
            found = n;
        }
    });
    return found;
}

// Climbs while the parent also has a bone name: for "Scene" > "Bip01" > "Bone02", calling it on
// "Bone02" returns "Bip01". A node without a bone name or without a parent gives null.
CModelNode* CModelNode::GetBoneChainTop()
{
    if (!IsBoneName(m_name) || m_parent == nullptr) {
        return nullptr;
    }
    CModelNode* top = this;
    while (top->m_parent != nullptr && IsBoneName(top->m_parent->m_name)) {
        top = top->m_parent;
    }
    return top;
}

int CModelNode::SetFlags(uint32_t bits)
{
    ForTree(this, [&](CModelNode* n) { n->m_flags |= bits; });
    return 1;
}

int CModelNode::ClearFlags(uint32_t bits)
{
    ForTree(this, [&](CModelNode* n) { n->m_flags &= ~bits; });
    return 1;
}

// AddFlags and RemoveFlags change this node alone, whereas SetFlags and ClearFlags change the
// whole subtree.
int CModelNode::AddFlags(uint32_t bits)
{
    m_flags |= bits;
    return 1;
}

int CModelNode::RemoveFlags(uint32_t bits)
{
    m_flags &= ~bits;
    return 1;
}

int CModelNode::SetFlags2(uint32_t bits)
{
    ForTree(this, [&](CModelNode* n) { n->m_flags2 |= bits; });
    return 1;
}

int CModelNode::ClearFlags2(uint32_t bits)
{
    ForTree(this, [&](CModelNode* n) { n->m_flags2 &= ~bits; });
    return 1;
}

int CModelNode::SetUserWord(uint32_t value)
{
    ForTree(this, [&](CModelNode* n) { n->m_userword = value; });
    return 1;
}

int CModelNode::SaveFlags()
{
    ForTree(this, [](CModelNode* n) { n->m_flagssave = n->m_flags; });
    return 1;
}

int CModelNode::RestoreFlags()
{
    ForTree(this, [](CModelNode* n) { n->m_flags = n->m_flagssave; });
    return 1;
}

int CModelNode::SaveRenderType()
{
    ForTree(this, [](CModelNode* n) { n->m_rendertypesave = n->m_rendertype; });
    return 1;
}

int CModelNode::RestoreRenderType()
{
    ForTree(this, [](CModelNode* n) { n->m_rendertype = n->m_rendertypesave; });
    return 1;
}

int CModelNode::SetRenderType(int32_t type)
{
    ForTree(this, [&](CModelNode* n) {
        // Type 8 is replaced by 0 on a node with a non-minimal bone set that has bones; other
        // nodes take it as given.
        const bool fullBones =
            n->m_bone != nullptr && n->m_bone->m_minimal == 0 && n->m_bone->m_numbone != 0;
        n->m_rendertype = static_cast<uint8_t>(type == 8 && fullBones ? 0 : type);
    });
    return 1;
}

// The two kept values are compared with each node's present type, and the swap of 8 for 0 in
// SetRenderType does not apply here.
int CModelNode::SetRenderTypeExcept(int32_t type, int32_t keep1, int32_t keep2)
{
    ForTree(this, [&](CModelNode* n) {
        if (n->m_rendertype != keep1 && n->m_rendertype != keep2) {
            n->m_rendertype = static_cast<uint8_t>(type);
        }
    });
    return 1;
}

int CModelNode::MarkEffectKinds()
{
    ForTree(this, [](CModelNode* n) {
        if (strncasecmp(n->m_name, "fire", 4) == 0) {
            // "fire" replaces the whole value, while "thun" adds its bit to what is there. Other
            // nodes keep their value.
            n->m_effectkind = 1;
        }
        if (strncasecmp(n->m_name, "thun", 4) == 0) {
            n->m_effectkind |= 2;
        }
    });
    return 0;
}
