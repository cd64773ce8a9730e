/*
 * Allocates a fixed set of text buffers once and lends them out by index, with one bit map
 * recording which are taken. Take and Give only change bits; the memory itself stays until
 * FreeMenuStringPool.
 */
#include "game/main/menu/cmenustringpool.h"

#include "system/cpu.h"
#include "system/debug_print.h"

void CMenuStringPool::CreateCommonStringsBuffer()
{
    FreeMenuStringPool();
    int32_t total = 0;
    for (int i = 0; i < kBuffers; ++i) {
        m_apBuffer[i] = static_cast<char*>(CPU::New(kSize[i], "strbuf"));
        total += kSize[i];
    }
    DebugPrint("CreateCommonStringsBuffer(): size = %d\n", total);
}

void CMenuStringPool::FreeMenuStringPool()
{
    for (char*& buffer : m_apBuffer) {
        if (buffer != nullptr) {
            CPU::Del(buffer);
            buffer = nullptr;
        }
    }
    m_dwInUse = 0;
}

int CMenuStringPool::Take(int32_t need)
{
    // Sizes ascend, so the first fit is the smallest: a need of 200 skips the 128-byte buffer and
    // tries the two of 640 before the 4096.
    for (int i = 0; i < kBuffers; ++i) {
        uint32_t bit = 1u << (i + 1);
        if (m_apBuffer[i] != nullptr && !(m_dwInUse & bit) && kSize[i] >= need) {
            m_dwInUse |= bit;
            return i;
        }
    }
    return -1;
}

void CMenuStringPool::Give(int index)
{
    if (index >= 0 && index < kBuffers) {
        m_dwInUse &= ~(1u << (index + 1));
    }
}

void CMenuStringPool::DumpStringPoolBits(char* out) const
{
    // Bit 32 is written as '0' without a shift, which would be undefined for a 32-bit word.
    for (int bit = 1; bit <= kTable; ++bit) {
        out[bit - 1] = bit < kTable && (m_dwInUse & (1u << bit)) ? '1' : '0';
    }
    out[kTable] = '\0';
}
