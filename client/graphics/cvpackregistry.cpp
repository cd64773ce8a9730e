/*
 * Finds shared geometry by model file and node name and counts its users through the registry
 * table. A miss reserves a slot under the new key, which the caller then fills and references.
 * Counting goes through the slot number stored in the mesh part.
 */
#include "graphics/cvpackregistry.h"

#include "graphics/cmeshpart.h"

CVPackRegistry* CVPackRegistry::sm_instance = nullptr;

int CVPackRegistry::Init()
{
    m_table.Clear();
    return 0;
}

int32_t CVPackRegistry::FindOrReserve(const char* file, const char* node, int32_t* slotOut,
                                      int32_t neverShare)
{
    const std::string key = MakeRegistryKey(file, node);
    int32_t reserved = -1;
    // With the never-share bit set a free slot can still be reserved, so one key may occupy
    // several slots.
    const int32_t found = m_table.Search(key, (neverShare & kNeverShare) == 0, &reserved);
    if (found < 0 && reserved >= 0) {
        m_table.m_key[reserved] = key;
    }
    if (slotOut != nullptr) {
        *slotOut = reserved;
    }
    return found;
}

void CVPackRegistry::SetKey(int32_t slot, const char* file, const char* node)
{
    m_table.SetKey(slot, file, node);
}

int32_t CVPackRegistry::AddRef(const CMeshPart* part, int32_t, int32_t noAdd, int32_t)
{
    if (part == nullptr || !m_table.InRange(part->m_shareSlot)) {
        return 0;
    }
    // Lets a caller read the count without changing it.
    if (noAdd != 0) {
        return m_table.m_ref[part->m_shareSlot];
    }
    return m_table.AddRef(part->m_shareSlot);
}

int32_t CVPackRegistry::Release(const CMeshPart* part, int32_t)
{
    return part != nullptr ? m_table.Release(part->m_shareSlot) : 0;
}
