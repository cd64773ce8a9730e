#include "game/main/savedata/save_records.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kLastCharacterNumber = 255;
constexpr uint16_t kLastSlotLevel = 3;
constexpr uint8_t kLastThreadState = ScriptThread::kStateTimedWait;
constexpr uint8_t kLastScriptSlot = 6;
constexpr int32_t kLastChapter = 8;

bool ThreadUsable(const ScriptThread& thread, const char* owner, int index)
{
    const char* field = nullptr;
    if (thread.m_bActive > kLastThreadState) {
        field = "state";
    } else if (thread.m_btScript > kLastScriptSlot) {
        field = "script slot";
    } else if (thread.m_btDepth >= ScriptThread::kDepths) {
        field = "call depth";
    } else if (thread.m_ReturnStack.m_btCount > ScriptStack::kEntries ||
               thread.m_SlotStack.m_btCount > ScriptStack::kEntries) {
        field = "stack count";
    }
    if (field != nullptr) {
        DebugPrint("Save record: thread %d of %s has a bad %s\n", index, owner, field);
        return false;
    }
    return true;
}

template <size_t N> bool CharactersUsable(const uint16_t (&list)[N], const char* what)
{
    for (size_t i = 0; i < N; ++i) {
        if (list[i] > kLastCharacterNumber) {
            DebugPrint("Save record: %s entry %zu is %u\n", what, i, list[i]);
            return false;
        }
    }
    return true;
}

} // namespace

bool IsGameRecordUsable(const stGameRecord& record)
{
    if (!CharactersUsable(record.m_Party, "party") ||
        !CharactersUsable(record.m_anPartner, "partner")) {
        return false;
    }
    for (const auto& slots : record.m_Quartz) {
        for (const stQuartzSlot& slot : slots) {
            if (slot.m_wLevel > kLastSlotLevel) {
                DebugPrint("Save record: a quartz slot level is %u\n", slot.m_wLevel);
                return false;
            }
        }
    }
    if (!ThreadUsable(record.m_SceneThread, "the scene", 0)) {
        return false;
    }
    for (const stChrSlot& slot : record.m_aChr) {
        for (int t = 0; t < ObjectWork::kThreads; ++t) {
            if (!ThreadUsable(slot.m_aThread[t], "a character",
                              t + 4 * static_cast<int>(&slot - record.m_aChr))) {
                return false;
            }
        }
    }
    if (record.m_Chapter < 0 || record.m_Chapter > kLastChapter) {
        DebugPrint("Save record: chapter %d\n", record.m_Chapter);
        return false;
    }
    return true;
}
