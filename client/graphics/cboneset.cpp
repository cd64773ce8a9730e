/*
 * Sets up bone records and manages the single heap block behind all lists of a bone set. Create
 * carves the block into palette, pointer lists and name tables, and ReleaseBlock frees it and
 * nulls every pointer into it. Init must come before the first Create, which releases whatever
 * m_block holds.
 */
#include "graphics/cboneset.h"

#include <cstring>
#include <type_traits>

#include "system/cpu.h"

static_assert(std::is_trivially_copyable_v<CBoneSet> && std::is_trivially_copyable_v<CIKJoint>);

int CBoneSet::Init()
{
    // Overwrites m_block without freeing it, so a block still held must be released first.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    return 0;
}

CBoneSet* CBoneSet::InitMinimal()
{
    // The block fields are not written here; they keep what the memory held.
    m_restlen = 0.0f;
    m_animlen = 0.0f;
    m_skelroot = nullptr;
    m_owner = nullptr;
    m_palsrc = nullptr;
    m_part = 0;
    m_ready = 0;
    m_minimal = 1;
    return this;
}

int64_t CBoneSet::BlockBytes(int32_t m)
{
    return static_cast<int64_t>(m) *
           (sizeof(CMatrix) + 4 * sizeof(void*) + 2 * static_cast<int64_t>(kNameBytes));
}

int CBoneSet::Create(int32_t n)
{
    ReleaseBlock();
    const int32_t m = n + kSpare;
    // The size is computed in 64 bits so that this comparison happens before it is narrowed for
    // CPU::New.
    if (n < 0 || m > INT16_MAX || BlockBytes(m) > CPU::kMaxNewSize) {
        return 0;
    }
    auto* block = static_cast<uint8_t*>(CPU::New(static_cast<int32_t>(BlockBytes(m)), "BoneCreate"));
    if (block == nullptr) {
        return 0;
    }
    std::memset(block, 0, static_cast<size_t>(BlockBytes(m)));
    m_block = block;
    // Holds n without the spare entries.
    m_maxbone = static_cast<int16_t>(n);
    m_bonepal = reinterpret_cast<CMatrix*>(block);
    auto** lists = reinterpret_cast<void**>(block + m * sizeof(CMatrix));
    m_bonenode = reinterpret_cast<CModelNode**>(lists);
    m_linknode = reinterpret_cast<CModelNode**>(lists + m);
    m_bonename = reinterpret_cast<char**>(lists + 2 * m);
    m_linkname = reinterpret_cast<char**>(lists + 3 * m);
    char* names = reinterpret_cast<char*>(lists + 4 * m);
    for (int32_t k = 0; k < m; ++k) {
        m_bonename[k] = names + k * kNameBytes;
        // Link names follow all m bone names: for n = 1, m is 5 and the first link name starts at
        // byte 200 of the name tables.
        m_linkname[k] = names + (m + k) * kNameBytes;
    }
    return 1;
}

int CBoneSet::ReleaseBlock()
{
    if (m_block != nullptr) {
        CPU::Del(m_block);
    }
    m_block = nullptr;
    m_bonepal = nullptr;
    m_bonenode = nullptr;
    m_linknode = nullptr;
    m_bonename = nullptr;
    m_linkname = nullptr;
    m_maxbone = 0;
    return 0;
}

void CIKJoint::Init()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    constexpr float kLimit = 0.7853982f;
    m_lower.Set4(-kLimit, -kLimit, -kLimit, 0.0f);
    m_upper.Set4(kLimit, kLimit, kLimit, 0.0f);
}
