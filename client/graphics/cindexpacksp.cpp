/*
 * Manages the triangle array behind a pack header: an owned heap block is freed before it is
 * replaced, a borrowed one is never freed.
 */
#include "graphics/cindexpacksp.h"

#include <cstdio>

#include "system/cpu.h"

int CIndexPackSP::Init()
{
    m_own = 0;
    m_tri = nullptr;
    return 1;
}

int CIndexPackSP::Alloc(int32_t n)
{
    if (m_own != 0 && m_tri != nullptr) {
        CPU::Del(m_tri);
    }
    m_tri = nullptr;
    m_own = 0;
    m_num = 0;
    // Taken in 64 bits: 30,000,000 triangles make 2,280,000,000 bytes, past a 32-bit int.
    int64_t bytes = static_cast<int64_t>(n) * sizeof(stCollisionTri);
    if (n < 0 || bytes > CPU::kMaxNewSize) {
        return 0;
    }
    char tag[32]; // the tag table keeps the first 15 characters
    std::snprintf(tag, sizeof(tag), "m_indexSP(%d)", n);
    // Zero triangles still ask for one byte, so null means failure alone.
    m_tri = static_cast<stCollisionTri*>(CPU::New(bytes > 0 ? static_cast<int32_t>(bytes) : 1, tag));
    if (m_tri == nullptr) {
        return 0;
    }
    m_num = n;
    m_own = 1;
    return 1;
}

int CIndexPackSP::Release()
{
    if (m_own != 0 && m_tri != nullptr) {
        CPU::Del(m_tri);
        m_tri = nullptr;
        m_num = 0;
        m_own = 0;
    }
    return 1;
}
