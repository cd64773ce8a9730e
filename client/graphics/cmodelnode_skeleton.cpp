// Skeleton set-up after loading: bone nodes recognised by name, skinned
// meshes bound to the bones their bone sets name, IK records for nodes with
// IK modes, bone lengths and bind poses; and the services on bone names and
// IK targets across a tree.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/cboneset.h"
#include "graphics/cmodelnode.h"
#include "graphics/cnodeanime.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kSearchChars = 38;

// The case is ignored and only the start counts: "Bip01 Spine" and "BONE_3" are bones, and so is
// any other name that begins with "bip".
bool IsBoneName(const char* name)
{
    return strncasecmp(name, "bip", 3) == 0 || strncasecmp(name, "bone", 4) == 0;
}

// A minimal bone record for a node that has none. False when the arena
// has no room.
bool GiveMinimalRecord(CModelNode* node, const char* tag)
{
    // An existing record, minimal or full, is kept; replacing it would lose the bone tables of a
    // skinned mesh.
    if (node->m_bone != nullptr) {
        return true;
    }
    auto* set = static_cast<CBoneSet*>(CPU::New(sizeof(CBoneSet), tag));
    if (set == nullptr) {
        DebugPrint("CModelNode::SetupBoneParts: no room for the bone record of \"%s\"\n",
                   node->m_name);
        return false;
    }
    // The storage comes without a constructor call, so Init has to run before anything reads a
    // field.
    set->Init();
    set->InitMinimal();
    node->m_bone = set;
    return true;
}

// "@" and the first 38 characters of `name`, searched as a whole name or
// prefix and cut by one character at a time until a node is found.
CModelNode* FindShortening(CModelNode* root, const char* name)
{
    char pattern[kSearchChars + 2] = "@";
    CopyNodeName(pattern + 1, kSearchChars + 1, name, CBoneSet::kNameBytes);
    // The first pass cuts nothing, so the longest pattern is tried first: "Hip" gives "@Hip",
    // "@Hi" and "@H". The loop ends before "@" stands alone, and an empty name finds nothing.
    for (size_t length = std::strlen(pattern); length > 1; --length) {
        pattern[length] = '\0';
        CModelNode* found = root->FindExactOrPrefix(pattern, 0);
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

float TranslationLength(const CMatrix& m)
{
    return m.GetTranslation().Length();
}

// The names are compared in full, so renaming "Arm" leaves an entry "Arm01" as it is.
void ReplaceName(char* field, const char* oldName, const char* newName)
{
    if (std::strncmp(field, oldName, CBoneSet::kNameBytes) == 0) {
        CopyNodeName(field, CBoneSet::kNameBytes, newName, CBoneSet::kNameBytes);
    }
}

// Over the subtree: `oldName` becomes `newName` in every bone set's root
// name and, for full sets, in both name tables.
void RenameInBoneSets(CModelNode* node, const char* oldName, const char* newName)
{
    CBoneSet* set = node->m_bone;
    if (set != nullptr) {
        ReplaceName(set->m_rootname, oldName, newName);
        // The spare entries behind m_maxbone are included, as in SetupBoneParts. Without a block
        // there are no tables to walk, and the loop condition leaves out minimal sets.
        const int32_t entries = set->m_block != nullptr ? set->m_maxbone + CBoneSet::kSpare : 0;
        for (int32_t i = 0; set->m_minimal == 0 && i < entries; ++i) {
            ReplaceName(set->m_bonename[i], oldName, newName);
            ReplaceName(set->m_linkname[i], oldName, newName);
        }
    }
    for (int32_t j = 0; j < node->m_numchild; ++j) {
        if (node->m_child[j] != nullptr) {
            RenameInBoneSets(node->m_child[j], oldName, newName);
        }
    }
}

} // namespace

int CModelNode::SetupHierarchy()
{
    // The first walk must finish over the whole tree before the second starts: a mesh may mark
    // bones in any branch, and the lengths and bind poses need those marks, the records and
    // m_skelroot.
    SetupBoneParts(this);
    SetupBoneLengths(this);
    return 1;
}

// Called once per node, parents before children, with `root` unchanged so that each name is
// searched in the whole tree. A failed search leaves a null node in the table and does not stop
// the set-up.
int CModelNode::SetupBoneParts(CModelNode* root)
{
    if (IsBoneName(m_name)) {
        m_isbone = 1;
        GiveMinimalRecord(this, "boneMini");
    }
    CBoneSet* set = m_bone;
    // Only a full set on a node that is not a bone is bound. As parents come first, a node already
    // marked by an earlier mesh is passed over here.
    if (set != nullptr && m_isbone == 0 && set->m_minimal == 0 && set->m_numbone != 0 &&
        set->m_block != nullptr) {
        CModelNode* skeleton = FindShortening(root, set->m_rootname);
        const int32_t entries = set->m_maxbone + CBoneSet::kSpare;
        for (int32_t i = 0; i < entries; ++i) {
            if (set->m_bonename[i][0] == '\0') {
                continue;
            }
            set->m_bonenode[i] = nullptr;
            CModelNode* bone = FindShortening(root, set->m_bonename[i]);
            set->m_bonenode[i] = bone;
            if (bone != nullptr) {
                bone->m_isbone = 1;
                // A bone named by several meshes keeps the skeleton root of the mesh handled last.
                // If there is no room for a record, the bone stays marked but gets no root.
                if (GiveMinimalRecord(bone, "CBoneParts")) {
                    bone->m_bone->m_part = 1;
                    bone->m_bone->m_skelroot = skeleton;
                }
            }
        }
        // Stays true until a link node turns up that is no bone and has children. From there on no
        // further link gets a record or a skeleton root, so the order of the table matters.
        bool leaves = true;
        for (int32_t i = 0; i < entries; ++i) {
            if (set->m_linkname[i][0] == '\0') {
                continue;
            }
            // Link names are searched as they stand, without the "@" and the shortening used for
            // bone names.
            CModelNode* node = root->FindExactOrPrefix(set->m_linkname[i], 0);
            set->m_linknode[i] = node;
            if (node == nullptr) {
                continue;
            }
            if (IsBoneName(node->m_name)) {
                node->m_isbone = 1;
            }
            if (node->m_isbone == 0 && node->m_numchild > 0) {
                leaves = false;
            }
            // Entry 0 never gets a record here, although it can still clear `leaves` for those
            // after it.
            if (i > 0 && leaves && GiveMinimalRecord(node, "boneMini")) {
                node->m_bone->m_skelroot = skeleton;
            }
        }
    }
    // The first two flags take precedence: a node that also has kFlagIKParent gets its IK record
    // but no chain root here. The chain root is set only after CreateIK reports success, since it
    // is written into m_ik.
    if ((m_flags & kFlagLookAt) != 0 || (m_flags & kFlagIKKeep) != 0) {
        CreateIK();
    } else if ((m_flags & kFlagIKParent) != 0 && CreateIK() != 0) {
        m_ik->m_chainroot = GetIKRoot();
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->SetupBoneParts(root);
        }
    }
    return 1;
}

// Measures each bone once, under m_ready; later runs only refresh the flag and drop a root that
// points to the bone itself. `root` is merely passed on.
int CModelNode::SetupBoneLengths(CModelNode* root)
{
    CBoneSet* set = m_bone;
    if (m_isbone != 0 && set != nullptr) {
        const bool controller = (m_flags & kFlagAnimated) != 0 && m_anime != nullptr;
        const bool frames = m_animat != nullptr && m_numanimat > 0;
        if (set->m_ready == 0) {
            // The controller at time 0 comes first, then the first stored frame, then the local
            // matrix. Without kFlag2RestLocal both lengths come from the same source and are
            // equal; with it the rest length uses m_matrix and may differ.
            const bool useAnimation = (m_flags2 & kFlag2RestLocal) == 0;
            CMatrix rest = m_matrix;
            if (useAnimation && controller) {
                rest = m_anime->CalcLocalMatrix(0.0f);
            } else if (useAnimation && frames) {
                rest = m_animat[0];
            }
            set->m_restlen = TranslationLength(rest);
            CMatrix animated = m_matrix;
            if (controller) {
                animated = m_anime->CalcLocalMatrix(0.0f);
            } else if (frames) {
                animated = m_animat[0];
            }
            set->m_animlen = TranslationLength(animated);
        }
        // Bit 0 says that both lengths agree within 0.001: 12.0 against 12.0005 sets it, 12.0
        // against 12.5 clears it. It is refreshed on each run, even when the lengths are old.
        if (std::fabs(set->m_animlen - set->m_restlen) < 0.001f) {
            m_boneflags |= 1;
        } else {
            m_boneflags &= ~1;
        }
        // A skeleton root cannot be measured relative to itself, so its own link is cleared before
        // the bind pose is computed.
        if (set->m_skelroot == this) {
            set->m_skelroot = nullptr;
        }
        // The bind pose is frozen the first time, so a later call on a posed model cannot replace
        // it. That is why m_ready is set only after this block.
        if (set->m_skelroot != nullptr && set->m_ready == 0) {
            CMatrix relative;
            set->m_skelroot->CalcRelativeMatrix(&relative, this, 0);
            set->m_invbind = RemoveMatrixScale(MatrixInverse(relative));
        }
        set->m_ready = 1;
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->SetupBoneLengths(root);
        }
    }
    return 1;
}

// Lets meshes with the same number of bones and the same first bone use one palette source. The
// other bones are not compared. Returns this node in every case, also when there is nothing to
// share.
CModelNode* CModelNode::ShareSkinPalettes()
{
    const CWindow* window = CWindow::Device();
    if (m_haslists == 0 || m_list2 == nullptr || window == nullptr || window->m_skinning == 0) {
        return this;
    }
    const auto full = [](const CModelNode* n) {
        const CBoneSet* s = n->m_bone;
        return s != nullptr && s->m_minimal == 0 && s->m_numbone != 0 && s->m_linknode != nullptr &&
               s->m_linknode[0] != nullptr && s->m_bonenode != nullptr;
    };
    for (int32_t i = 0; i < m_numlist2; ++i) {
        CModelNode* node = m_list2[i];
        if (node == nullptr || !full(node)) {
            continue;
        }
        // Searching from the front makes all equal meshes point to the earliest: if entries 0, 1
        // and 2 match, both 1 and 2 get 0, so no chain of sources arises.
        for (int32_t k = 0; k < i; ++k) {
            const CModelNode* earlier = m_list2[k];
            if (earlier != nullptr && full(earlier) &&
                earlier->m_bone->m_minimal == node->m_bone->m_minimal &&
                earlier->m_bone->m_numbone == node->m_bone->m_numbone &&
                earlier->m_bone->m_bonenode[0] == node->m_bone->m_bonenode[0]) {
                node->m_bone->m_palsrc = m_list2[k];
                break;
            }
        }
    }
    return this;
}

// Works in two ways. With oldName only the bone sets below this node are rewritten, no node
// changes its name and the answer is 1. Without it this node is renamed, the bone sets of the
// whole tree follow, and the answer is 0, the same as for a null newName.
int CModelNode::Rename(const char* newName, const char* oldName)
{
    if (newName == nullptr) {
        return 0;
    }
    if (oldName != nullptr) {
        RenameInBoneSets(this, oldName, newName);
        return 1;
    }
    char old[kNameBytes];
    CopyNodeName(old, kNameBytes, m_name, kNameBytes);
    RenameInBoneSets(GetRoot(), old, newName);
    CopyNodeName(m_name, kNameBytes, newName, kNameBytes);
    return 0;
}

void CModelNode::CollectIKTargets(CModelNode** list, int32_t* count)
{
    // Targets are taken parent first, and those beyond kMaxIKTargets are dropped silently, so
    // `list` needs exactly that much room.
    if ((m_flags & kFlagIKKeep) != 0 && *count < kMaxIKTargets) {
        list[(*count)++] = this;
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->CollectIKTargets(list, count);
        }
    }
}

void CModelNode::SetIKTargets(CModelNode* const* list, int32_t count)
{
    if ((m_flags & kFlagIKParent) != 0 && m_ik != nullptr) {
        // A negative count becomes 0 and a large one is cut to the size of m_neighbor.
        const int32_t n = std::clamp(count, 0, kMaxIKTargets);
        for (int32_t i = 0; i < n; ++i) {
            m_ik->m_neighbor[i] = list[i];
        }
        m_ik->m_numneighbor = n;
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->SetIKTargets(list, count);
        }
    }
}

void CModelNode::SetIKTargetsByGroup(CModelNode* const* list, const int32_t* count)
{
    if ((m_flags & kFlagIKParent) != 0 && m_ik != nullptr) {
        int32_t n = 0;
        // Matches are packed without gaps: for a node of group 1, targets of groups 1, 2 and 1
        // fill neighbours 0 and 1. The limit is on matches, so `list` itself may be longer.
        for (int32_t i = 0; i < *count && n < kMaxIKTargets; ++i) {
            if (list[i] != nullptr && list[i]->m_group == m_group) {
                m_ik->m_neighbor[n++] = list[i];
            }
        }
        m_ik->m_numneighbor = n;
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->SetIKTargetsByGroup(list, count);
        }
    }
}

void CModelNode::DistributeIKTargets()
{
    CModelNode* list[kMaxIKTargets] = {};
    int32_t count = 0;
    CollectIKTargets(list, &count);
    // Without targets the neighbours set earlier stay in place.
    if (count > 0) {
        SetIKTargets(list, count);
    }
}
