// The scene's character and object work arrays: sized to the scene's
// characters at entry and moved to fresh blocks at the heap's top around
// entries and battles, so they never split the free memory.
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// Copies the first `kept` bytes of `block` through a temporary block into a
// new top-of-heap block of `bytes` (the rest zero-filled); the old block is
// freed before the new one is taken so that the new one can take its place.
// Answers the new block; without room for the temporary block null, the old
// block untouched; without room at the top the temporary block itself.
void* MoveToHeapTop(void* block, size_t kept, size_t bytes, const char* tag, bool front)
{
    const auto size = static_cast<int32_t>(bytes);
    void* tmp = front ? CPU::NewFront(size, "tmp", nullptr) : CPU::New(size, "tmp");
    if (tmp == nullptr) {
        DebugPrint("%s: no room for %d bytes to move the works through; they stay\n", tag, size);
        return nullptr;
    }
    std::memset(tmp, 0, bytes);
    if (block != nullptr) {
        std::memcpy(tmp, block, kept);
        CPU::Del(block);
    }
    void* top = CPU::NewBack(size, tag);
    if (top == nullptr) {
        DebugPrint("%s: no room at the heap's top; the works stay in their temporary block\n", tag);
        return tmp;
    }
    std::memcpy(top, tmp, bytes);
    CPU::Del(tmp);
    return top;
}

template <class Work> bool ResizeWorks(Work*& array, int32_t& num, int32_t count, const char* tag)
{
    const int32_t kept = array != nullptr ? std::min(num, count) : 0;
    void* moved = MoveToHeapTop(array, sizeof(Work) * static_cast<size_t>(kept),
                                sizeof(Work) * static_cast<size_t>(count), tag, false);
    if (moved == nullptr) {
        return false;
    }
    array = static_cast<Work*>(moved);
    num = count;
    return true;
}

template <class Work> void CompactWorks(Work*& array, int32_t num, const char* tag)
{
    const size_t bytes = sizeof(Work) * static_cast<size_t>(num);
    if (array == nullptr || num <= 0 || bytes >= static_cast<size_t>(CPU::sm_heap.m_maxfree)) {
        return;
    }
    void* moved = MoveToHeapTop(array, bytes, bytes, tag, true);
    if (moved != nullptr) {
        array = static_cast<Work*>(moved);
    }
}

} // namespace

bool CScript::ResizeSceneWorks(int32_t count)
{
    CSSaveData& save = g_pGlobal->m_SaveData;
    const bool made = save.m_ChrWork == nullptr || save.m_ObjectWork == nullptr ||
                      save.m_ChrWorkNum <= 0 || save.m_ObjectWorkNum <= 0;
    if (made) {
        if (save.m_ChrWork != nullptr) {
            CPU::Del(save.m_ChrWork);
            save.m_ChrWork = nullptr;
        }
        if (save.m_ObjectWork != nullptr) {
            CPU::Del(save.m_ObjectWork);
            save.m_ObjectWork = nullptr;
        }
        save.m_ChrWorkNum = 0;
        save.m_ObjectWorkNum = 0;
    }
    bool ok = true;
    if (made || save.m_ChrWorkNum != count) {
        ok = ResizeWorks(save.m_ChrWork, save.m_ChrWorkNum, count, "pmwTop");
    }
    if (ok && (made || save.m_ObjectWorkNum != count)) {
        ok = ResizeWorks(save.m_ObjectWork, save.m_ObjectWorkNum, count, "objTop");
    }
    if (!ok) {
        DebugPrint("SetEntryPoint: the works could not take %d characters\n", count);
    } else if (made) {
        for (int i = 0; i < count; ++i) {
            save.InitChrWork(static_cast<uint16_t>(i));
        }
    }
    save.LinkObjectWork();
    return ok;
}

int CScript::ReallocSaveWork(CSSaveData* save, int objects, int characters)
{
    CSSaveData& data = save != nullptr ? *save : g_pGlobal->m_SaveData;
    if (objects != 0) {
        CompactWorks(data.m_ObjectWork, data.m_ObjectWorkNum, "objTop");
    }
    if (characters != 0) {
        CompactWorks(data.m_ChrWork, data.m_ChrWorkNum, "pmwTop");
        data.LinkObjectWork();
    }
    return 0;
}
