#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/main/savedata/save_records.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kLastCharacterNumber = 255;
constexpr uint16_t kLastSlotLevel = 3;
constexpr uint8_t kLastThreadState = ScriptThread::kStateTimedWait;
constexpr uint8_t kLastScriptSlot = 6;
constexpr uint32_t kNoCode = 0xFFFFFFFFu; // a thread's code position when it has none
constexpr int32_t kLastChapter = 8;
constexpr uint16_t kLastLevel = 50;
constexpr int32_t kMaxMedals = 999999;

template <size_t N> bool AllFinite(const float (&values)[N])
{
    return std::all_of(values, values + N, [](float v) { return std::isfinite(v); });
}

// The floats of a thread's motion process: start, goal and the two values.
bool ThreadFinite(const ScriptThread& thread)
{
    return AllFinite(thread.m_afStart) && AllFinite(thread.m_afGoal) &&
           std::isfinite(thread.m_fValueA) && std::isfinite(thread.m_fValueB);
}

bool CameraFinite(const CameraParam& c)
{
    const float single[] = {c.m_fPitch,        c.m_fRoll,     c.m_fYaw, c.m_fAngle4,
                            c.m_fTargetHeight, c.m_fDistance, c.m_fFov, c.m_fNear,
                            c.m_fFar};
    return AllFinite(c.m_afBase) && AllFinite(c.m_afTarget) && AllFinite(c.m_afEye) &&
           AllFinite(c.m_afFollow) && AllFinite(single);
}

bool FogFinite(const stFogParam& f)
{
    const float single[] = {f.m_fNear, f.m_fFar, f.m_fDensity};
    return AllFinite(f.m_afColor) && AllFinite(single);
}

// Positions, facings, camera and fog values and the threads' motion values
// feed angle wraps, divisions and float-to-integer conversions: one that is
// not finite refuses the record.
bool FloatsFinite(const stGameRecord& record)
{
    const char* what = nullptr;
    if (!CameraFinite(record.m_Camera)) {
        what = "the camera";
    } else if (!FogFinite(record.m_Fog) || !std::isfinite(record.m_ChrLightRange)) {
        what = "the fog or the light";
    } else if (!ThreadFinite(record.m_SceneThread)) {
        what = "the scene thread";
    }
    if (what != nullptr) {
        DebugPrint("Save record: %s holds a value that is not finite\n", what);
        return false;
    }
    for (const stChrSlot& slot : record.m_aChr) {
        if (!AllFinite(slot.m_afPos) || !std::isfinite(slot.m_fFacing) ||
            !std::all_of(std::begin(slot.m_aThread), std::end(slot.m_aThread), ThreadFinite)) {
            DebugPrint("Save record: character %d holds a value that is not finite\n",
                       static_cast<int>(&slot - record.m_aChr));
            return false;
        }
    }
    return true;
}

// A thread runs code while it is not idle and has a code position. An idle
// thread keeps whatever slot it last had: the leader's attack thread is
// left idle on slot 0xFF, and a return from a thread's first function pops
// slot 0xFF with position 0xFFFFFFFF, which ends the thread at its next
// turn. Only a thread that runs code reads its slot.
bool RunsCode(const ScriptThread& thread)
{
    return thread.m_bActive != ScriptThread::kStateIdle && thread.m_dwPc != kNoCode;
}

bool ThreadUsable(const ScriptThread& thread, const char* owner, int index)
{
    const char* field = nullptr;
    if (thread.m_bActive > kLastThreadState) {
        field = "state";
    } else if (RunsCode(thread) && thread.m_btScript > kLastScriptSlot) {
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
    return FloatsFinite(record);
}

void HoldGameRecordCounters(stGameRecord& record)
{
    const auto hold = [](int32_t& value, int32_t cap) { value = std::clamp(value, 0, cap); };
    hold(record.m_Money, CSSaveData::kMaxMoney);
    hold(record.m_Money2, CSSaveData::kMaxMoney);
    hold(record.m_RankPoints, CSSaveData::kMaxMoney);
    hold(record.m_Medals, kMaxMedals);
    hold(record.m_Medals2, kMaxMedals);
    for (int i = 0; i < CSSaveData::kVyrite; ++i) {
        hold(record.m_Vyrite[i], CSSaveData::kMaxVyrite);
        hold(record.m_Vyrite2[i], CSSaveData::kMaxVyrite);
    }
    for (PartyParameter& member : record.m_PartyParam) {
        member.m_wLevel = std::min(member.m_wLevel, kLastLevel);
    }
}
