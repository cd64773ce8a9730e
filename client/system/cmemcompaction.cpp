#include "system/cmemcompaction.h"

#include <cstring>

#include "system/cpu.h"

bool CMemCompaction::Init(int32_t count, CHeapArena* heap, const char* tag)
{
    if (count <= 0 || heap == nullptr ||
        static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(stMemHandle)) >
            CPU::kMaxNewSize) {
        return false;
    }
    int32_t bytes = count * static_cast<int32_t>(sizeof(stMemHandle));
    // The table lives as long as the core: it goes to the top of the arena,
    // out of the way of the game's own blocks.
    void* table = CPU::NewBack(bytes, tag != nullptr ? tag : "smemlist");
    if (table == nullptr) {
        CPU::Print("CMemCompaction::Init: no memory for %d handles\n", count);
        return false;
    }
    std::memset(table, 0, static_cast<size_t>(bytes));
    m_list = static_cast<stMemHandle*>(table);
    m_num = count;
    m_heap = heap;
    m_used = 0;
    CreateSema(this, "MEMCOMPSEMA");
    return true;
}

int CMemCompaction::Release()
{
    if (m_list != nullptr) {
        if (m_used > 0) {
            for (int32_t i = 0; i < m_num; ++i) {
                if (m_list[i].block != nullptr) {
                    CPU::Print("CMemCompaction Left Alloc \"%s\"\n", m_list[i].name);
                }
            }
        }
        CPU::Del(m_list);
    }
    m_list = nullptr;
    m_num = 0;
    m_heap = nullptr;
    m_used = 0;
    Destroy();
    return 1;
}
