// Scene-level services of the scenario engine: the place-name window, the
// preparation of a map change and the start of an action point's event.
#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/menu/cposwindow.h"
#include "game/main/savedata/chrwork.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/script_thread.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Mode bits of the save data's first mode word.
constexpr uint32_t kModeEventRuns = 0x80;
// Set by NewSceneInit and tested there first, so while it stays set further scene changes are
// refused.
constexpr uint32_t kModeSceneChange = 0x1000;
constexpr uint32_t kModeSceneChangeSeen = 0x1000000;
constexpr uint32_t kModeNoPlaceNames = 0x10000000;

// Action-point record fields.
constexpr uint32_t kApWalkPoint = 0x10; // int32 x 3 in thousandths: x, height, y
constexpr uint32_t kApFlags = 0x1C;
constexpr uint32_t kApSlot = 0x1E;
constexpr uint32_t kApFunction = 0x20;
constexpr uint16_t kApDisabled = 0x01;

// Scene-change kinds with their own screen transition.
constexpr uint8_t kChangeToBlack = 0;
constexpr uint8_t kChangeToWhite = 20;

} // namespace

// Place 0 stands for the save data's current place. The mode bit is tested first, so it suppresses
// explicitly given places too.
void CScript::ShowPosWindow(int32_t place)
{
    CGlobal& g = *m_pGlobal;
    if ((m_SaveData->m_Mode & kModeNoPlaceNames) != 0) {
        return;
    }
    if (place == 0) {
        place = m_SaveData->m_Place;
    }
    CPosWindow::ShowPlace(g, place);
}

void CScript::ReleaseSceneObject()
{
    CPosWindow::FreePlaceWindow(*g_pGlobal);
}

// The first request wins: a refused call returns before it touches the thread, the transition or
// the map numbers. An accepted one ends the given thread, starts the screen transition and records
// the destination in the save data.
void CScript::NewSceneInit(uint32_t id, int32_t entry, uint8_t change, uint8_t flag,
                           ScriptThread* thread)
{
    CSSaveData& save = *m_SaveData;
    if ((save.m_Mode & kModeSceneChange) != 0) {
        return;
    }
    if (thread != nullptr) {
        thread->m_bActive = kProcNone;
    }
    save.m_Mode |= kModeSceneChange | kModeSceneChangeSeen;
    if ((flag & 0x01) != 0) {
        m_nLastFileId = -1;
    }
    m_nTransition = change;
    CScreenCapture& capture = m_pGlobal->m_Capture;
    if (change == kChangeToBlack) {
        capture.FadeOut(1.5f, 255, 0);
    } else if (change == kChangeToWhite) {
        capture.FadeOut(0.5f, 255, 0xFFFFFFFFu);
    } else {
        capture.CrossFade(0.4f);
    }
    if (m_pGlobal->m_pCompass != nullptr) {
        m_pGlobal->m_pCompass->Close(0);
    }
    // The old entry has to be copied before m_EntryNo is overwritten two lines below.
    m_nPrevEntryNo = save.m_EntryNo;
    save.m_MapNo = static_cast<int32_t>(id);
    save.m_EntryNo = entry;
    DebugPrint("NewSceneInit\n");
}

// Does nothing when the header or record is absent, the index is out of range, the point is
// disabled or it has no function. These checks come before the mode word or any character is
// changed.
void CScript::StartActionPoint(uint16_t n)
{
    const uint8_t* header = GetHeader();
    if (header == nullptr || n >= header[scn::kActionPointCount]) {
        return;
    }
    const uint8_t* record = GetActionPoint(n);
    if (record == nullptr) {
        return;
    }
    // Read as signed so that a stored 0xFFFF compares equal to -1, which means no function.
    const int16_t function = static_cast<int16_t>(ReadLE16(record + kApFunction));
    if ((ReadLE16(record + kApFlags) & kApDisabled) != 0 || function == -1) {
        return;
    }
    const uint8_t* at = record + kApWalkPoint;
    // The record stores the height second, while the point wants it last: stored 1500, 200, -3000
    // becomes 1.5, -3.0, 0.2.
    const float point[3] = {ReadLEThousandths(at), ReadLEThousandths(at + 8),
                            ReadLEThousandths(at + 4)};
    m_SaveData->m_Mode |= kModeEventRuns;
    // Partners without a work or marked as not in use are skipped; the others face the point
    // before the event starts.
    for (int i = 0; i < kPartners; ++i) {
        ObjectWork* object = GetObjectWork(i);
        if (object != nullptr && (object->m_wFlags & ObjectWork::kFlagNotInUse) == 0) {
            TurnToPointNow(object, point);
        }
    }
    ResetPartyChips(0);
    // The event runs on the save data's scene thread, the same one IsSceneThreadActive looks at.
    EventStart(&m_SaveData->m_SceneThread, record[kApSlot], function, kNoActor, 1);
}
