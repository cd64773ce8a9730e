/*
 * Carves one block, given or taken from the arena, into consecutive pieces by moving m_cur up and
 * counting m_rest down. Init must come before Take; Rewind makes the whole block available again,
 * so pieces from the last cycle are then overwritten by new ones. Release clears every field,
 * after which Init can set the buffer up anew.
 */
#include "system/clinearbuf.h"

#include "system/cpu.h"

namespace {

uint8_t* AlignUp16(void* memory)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(memory);
    return reinterpret_cast<uint8_t*>((address + 15) & ~uintptr_t{15});
}

} // namespace

int CLinearBuf::Init(int32_t size, void* memory)
{
    if (m_mem != nullptr) {
        return 0;
    }
    if (size < 0) {
        CPU::Print("CLinearBuf::Init: bad size %d\n", size);
        size = 0;
    }
    m_extern = memory != nullptr ? 1 : 0;
    m_mem = memory;
    if (memory == nullptr && size > 0) {
        m_mem = CPU::New(size, "MallocVData");
        if (m_mem == nullptr) {
            CPU::Print("CLinearBuf::Init: no memory for %d bytes\n", size);
            size = 0;
        }
    }
    m_base = m_mem != nullptr ? AlignUp16(m_mem) : nullptr;
    if (m_mem != nullptr) {
        // Given memory that is not aligned loses the bytes in front of m_base.
        int32_t lost = static_cast<int32_t>(m_base - static_cast<uint8_t*>(m_mem));
        // The rounding is paid for out of the size: 100 bytes at an address ending in 8 lose 8 and
        // leave 92.
        size = size > lost ? size - lost : 0;
    }
    CPU::Print("VFMalloc %p\n", static_cast<void*>(m_base));
    m_size = size;
    m_rest = size;
    m_lastrest = size;
    m_cur = m_base;
    return 0;
}

void* CLinearBuf::Take(int32_t n)
{
    if (n <= 0 || n > m_rest) {
        return nullptr;
    }
    uint8_t* piece = m_cur;
    m_cur += n;
    m_rest -= n;
    return piece;
}

void CLinearBuf::Rewind()
{
    // Must be read before m_rest is reset below.
    m_lastrest = m_rest;
    m_cur = m_base;
    m_rest = m_size;
}

int CLinearBuf::Release()
{
    if (m_mem != nullptr && m_extern == 0) {
        CPU::Del(m_mem);
    }
    m_mem = nullptr;
    m_base = nullptr;
    m_cur = nullptr;
    m_size = 0;
    m_rest = 0;
    m_lastrest = 0;
    m_extern = 0;
    return 0;
}
