/*
 * Manages the vertex and index arrays of mesh packs: allocation, release and deep copies. The own
 * flag decides who frees an array; Release frees it only when the flag is set and otherwise just
 * drops the address. Alloc always releases first, so a pack can be refilled without leaking its
 * own block.
 */
#include "graphics/cvertexpack.h"

#include <cstring>
#include <new>

#include "system/cpu.h"

namespace {

// A block of n records of `size` bytes (at least one byte, so an empty
// array is a block too); null for a negative or too large n.
void* NewArray(int32_t n, int32_t size, const char* tag)
{
    // Multiplied in 64 bits so a large count cannot wrap past the limit check: 2,000,000,000
    // indices of 4 bytes are 8,000,000,000 bytes, beyond 32 bits.
    int64_t bytes = static_cast<int64_t>(n) * size;
    if (n < 0 || bytes > CPU::kMaxNewSize) {
        return nullptr;
    }
    return CPU::New(bytes > 0 ? static_cast<int32_t>(bytes) : 1, tag);
}

} // namespace

int CVertexPack::Init()
{
    // Drops the address without freeing, so an owned array must be released beforehand. Material,
    // box and bone fields keep their values.
    m_own = 0;
    m_vertex = nullptr;
    m_cone = CVector();
    m_numVertex = 0;
    m_coneMode = 0;
    m_skin = 0;
    return 1;
}

int CVertexPack::Alloc(int32_t n)
{
    Release();
    // Release keeps the count, so it is cleared here in case the allocation fails.
    m_numVertex = 0;
    m_vertex = static_cast<CVertex*>(NewArray(n, sizeof(CVertex), "m_vertex"));
    if (m_vertex == nullptr) {
        return 0;
    }
    m_numVertex = n;
    m_own = 1;
    return 1;
}

int CVertexPack::Release()
{
    if (m_own != 0 && m_vertex != nullptr) {
        CPU::Del(m_vertex);
    }
    m_vertex = nullptr;
    m_own = 0;
    m_skin = 0;
    return 1;
}

int CVertexPack::CopyHeader(const CVertexPack* other)
{
    if (other == nullptr) {
        return 0;
    }
    m_cone = other->m_cone;
    m_material = other->m_material;
    m_extra = other->m_extra;
    m_min = other->m_min;
    m_max = other->m_max;
    m_coneMode = other->m_coneMode;
    m_skin = other->m_skin;
    std::memcpy(m_bone, other->m_bone, sizeof(m_bone));
    return 1;
}

int CVertexPack::CopyFrom(const CVertexPack* other)
{
    // The source must be another pack: clearing the count first would make a pack copied onto
    // itself look empty.
    m_numVertex = 0;
    if (other == nullptr || other->m_numVertex <= 0 || other->m_vertex == nullptr ||
        Alloc(other->m_numVertex) == 0) {
        Release();
        return 0;
    }
    std::memcpy(m_vertex, other->m_vertex, other->m_numVertex * sizeof(CVertex));
    // Must follow Alloc, whose Release clears m_skin.
    CopyHeader(other);
    return 1;
}

int CIndexPack::Init()
{
    m_index = nullptr;
    m_own = 0;
    return 1;
}

int CIndexPack::Alloc(int32_t n)
{
    Release();
    m_index = static_cast<uint32_t*>(NewArray(n, sizeof(uint32_t), "m_index"));
    if (m_index == nullptr) {
        return 0;
    }
    m_num = n;
    m_own = 1;
    return 1;
}

int CIndexPack::Release()
{
    if (m_own != 0 && m_index != nullptr) {
        CPU::Del(m_index);
    }
    m_index = nullptr;
    // Unlike the vertex pack, the count is cleared too, so a failed Alloc leaves it at 0.
    m_num = 0;
    m_own = 0;
    return 1;
}

int CIndexPack::CopyFrom(const CIndexPack* other)
{
    m_num = 0;
    if (other == nullptr || other->m_num <= 0 || other->m_index == nullptr ||
        Alloc(other->m_num) == 0) {
        Release();
        return 0;
    }
    std::memcpy(m_index, other->m_index, other->m_num * sizeof(uint32_t));
    return 1;
}

CVertexPack* NewVertexPacks(int32_t n)
{
    auto* packs = static_cast<CVertexPack*>(NewArray(n, sizeof(CVertexPack), "pp"));
    for (int32_t i = 0; packs != nullptr && i < n; ++i) {
        // The block is raw memory; constructing each record gives it a null array and a clear own
        // flag, so Release is harmless on a pack never filled.
        new (&packs[i]) CVertexPack();
    }
    return packs;
}

CIndexPack* NewIndexPacks(int32_t n)
{
    auto* packs = static_cast<CIndexPack*>(NewArray(n, sizeof(CIndexPack), "id"));
    for (int32_t i = 0; packs != nullptr && i < n; ++i) {
        new (&packs[i]) CIndexPack();
    }
    return packs;
}
