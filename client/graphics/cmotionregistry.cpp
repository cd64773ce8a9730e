/*
 * Finds, reserves and reference-counts the slots of two tables whose keys join a motion file name
 * and a node name. Both lookups run through the shared Find, which writes the key into a free slot
 * on a miss. References go by the slot number that the animation itself carries, so no name is
 * needed after the lookup.
 */
#include "graphics/cmotionregistry.h"

#include <cstring>

#include "graphics/cnodeanime.h"

CMotionRegistry* CMotionRegistry::sm_instance = nullptr;

namespace {

// Node-name prefixes of one motion's bones, meshes and helpers, which a
// retried lookup treats as the same node.
constexpr const char* kNodePrefixes[] = {"Bone_", "Mesh_", "Null_"};
// Length of each prefix above. Find cuts this many characters off a node name, so a new prefix
// must have the same length.
constexpr size_t kPrefixLength = 5;

bool HasNodePrefix(const char* node)
{
    for (const char* prefix : kNodePrefixes) {
        if (std::strncmp(node, prefix, kPrefixLength) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int CMotionRegistry::Init()
{
    m_matrix.Clear();
    m_anime.Clear();
    return 0;
}

void CMotionRegistry::SetMatrixKey(int32_t slot, const char* file, const char* node)
{
    m_matrix.SetKey(slot, file, node);
}

void CMotionRegistry::SetAnimeKey(int32_t slot, const char* file, const char* node)
{
    m_anime.SetKey(slot, file, node);
}

int32_t CMotionRegistry::Find(Table& table, const char* file, const char* node, int32_t* slotOut,
                              int32_t retry)
{
    const std::string key = MakeRegistryKey(file, node);
    int32_t reserved = -1;
    int32_t found = table.Search(key, true, &reserved);
    // The prefix test comes first because it proves the name has at least five characters, which
    // keeps node + kPrefixLength inside the string.
    if (found < 0 && retry != 0 && node != nullptr && HasNodePrefix(node)) {
        std::string alike[3];
        for (int32_t i = 0; i < 3; ++i) {
            alike[i] = MakeRegistryKey(file, (std::string(kNodePrefixes[i]) + (node + kPrefixLength)).c_str());
        }
        for (int32_t slot = 0; slot < Table::kSlots && found < 0; ++slot) {
            const std::string& held = table.m_key[slot];
            if (table.IsUsed(slot) && (held == alike[0] || held == alike[1] || held == alike[2])) {
                found = slot;
            }
        }
    }
    if (found < 0 && reserved >= 0) {
        table.m_key[reserved] = key;
    }
    // The free slot is handed out even when the retry found an entry. If "Mesh_arm" misses with
    // slot 5 free but "Bone_arm" sits in slot 9, the result is 9, slotOut gets 5 and no key is
    // written.
    if (slotOut != nullptr) {
        *slotOut = reserved;
    }
    return found;
}

int32_t CMotionRegistry::FindMatrixAnime(const char* file, const char* node, int32_t* slotOut,
                                         int32_t retry)
{
    return Find(m_matrix, file, node, slotOut, retry);
}

int32_t CMotionRegistry::FindAnime(const char* file, const char* node, int32_t* slotOut,
                                   int32_t retry)
{
    return Find(m_anime, file, node, slotOut, retry);
}

int32_t CMotionRegistry::AddMatrixRef(const int32_t* motion)
{
    return motion != nullptr ? m_matrix.AddRef(*motion) : 0;
}

int32_t CMotionRegistry::AddAnimeRef(const CNodeAnime* anime)
{
    return anime != nullptr ? m_anime.AddRef(anime->m_slot) : 0;
}

int32_t CMotionRegistry::ReleaseMatrix(const int32_t* motion)
{
    return motion != nullptr ? m_matrix.Release(*motion) : 0;
}

int32_t CMotionRegistry::ReleaseAnime(const CNodeAnime* anime)
{
    return anime != nullptr ? m_anime.Release(anime->m_slot) : 0;
}
