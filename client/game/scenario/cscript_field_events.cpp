// The events the player starts on the field: a character's talk and a look
// point's examination.
#include <functional>

#include "game/main/cglobal.h"
#include "game/main/savedata/chrwork.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "system/le_bytes.h"

namespace {

constexpr uint32_t kModeEventRuns = 0x80;

// Look-point record fields: the point (x, height, y in thousandths), the
// flag word and the event's script slot and function.
constexpr int kLookPointBytes = 36;
constexpr uint32_t kLpFlags = 28;
constexpr uint32_t kLpSlot = 30;
constexpr uint32_t kLpFunction = 32;
constexpr uint16_t kLpDisabled = 0x01;

} // namespace

void CScript::StartTalk(ObjectWork* object)
{
    ObjectWork* works = m_SaveData != nullptr ? m_SaveData->m_ObjectWork : nullptr;
    // Ordered through std::less: the object may lie outside the array.
    const std::less<const ObjectWork*> before;
    if (object == nullptr || works == nullptr || before(object, works) ||
        !before(object, works + m_SaveData->m_ObjectWorkNum)) {
        return;
    }
    if (object->m_btTalkSlot == ObjectWork::kNone || object->m_btTalkFunc == ObjectWork::kNone) {
        return;
    }
    const auto actor = static_cast<uint16_t>(object - works);
    EventStart(&m_SaveData->m_SceneThread, object->m_btTalkSlot, object->m_btTalkFunc, actor, 1);
}

void CScript::StartLookPoint(uint16_t n)
{
    if (n >= GetLookPointCount()) {
        return;
    }
    const uint8_t* record = GetLookPoints() + static_cast<size_t>(n) * kLookPointBytes;
    const auto function = static_cast<int16_t>(ReadLE16(record + kLpFunction));
    if ((ReadLE16(record + kLpFlags) & kLpDisabled) != 0 || function == -1) {
        return;
    }
    const float point[3] = {ReadLEThousandths(record), ReadLEThousandths(record + 8),
                            ReadLEThousandths(record + 4)};
    m_SaveData->m_Mode |= kModeEventRuns;
    for (int i = 0; i < kPartners; ++i) {
        ObjectWork* object = GetObjectWork(i);
        if (object != nullptr && (object->m_wFlags & ObjectWork::kFlagNotInUse) == 0) {
            TurnToPointNow(object, point);
        }
    }
    EventStart(&m_SaveData->m_SceneThread, record[kLpSlot], function, kNoActor, 1);
}
