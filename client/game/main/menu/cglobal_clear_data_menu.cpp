// The end-of-game menu that the scenario opens after the last battle: the
// player saves (clear data) as often as wanted, then leaves.
#include "game/main/camp/camp_save_screens.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cyr6menu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kCaptureSlot = 1;
constexpr int32_t kCaptureSize = 512;
constexpr int32_t kLines = 2;
constexpr int32_t kLineBytes = 28;
constexpr int32_t kMenuY = 96;
constexpr int kSlotsOrdinary = 1;
constexpr int kSlotsClearData = 2;
constexpr int kSaveEntry = 0;
constexpr int kLeaveMinFrames = 2;

} // namespace

// A non-zero clearData selects the clear-data labels and slot kind and adds the system save at the
// end; capture only governs the screen capture. The answer is 1 even when the menu could not be
// shown or the system data was not written.
int CGlobal::ClearDataMenu(int32_t clearData, int32_t capture)
{
    if (capture != 0) {
        m_Capture.Capture(kCaptureSlot, 1, 0, 0, kCaptureSize, 0);
    }
    CYr6Menu menu;
    menu.m_pGlobal = this;
    uint32_t values[kLines] = {};
    uint8_t enables[kLines] = {};
    if (menu.Setup(kLines, kLineBytes, kLines, nullptr, values, enables)) {
        // The order counts: the loop below takes the first entry, 0, as the save.
        menu.AddItem(clearData != 0 ? "Save Clear Data" : "Save", 0, 1);
        menu.AddItem(clearData != 0 ? "Return to Title Screen" : "Continue the Game", 0, 1);
        menu.AutoSize(-1, kMenuY, -1, -1, 1, 0);
        menu.m_->m_pfnBackdrop = &CGlobal::DrawClearBackdrop;
        const int kinds = clearData != 0 ? kSlotsClearData : kSlotsOrdinary;
        // A save returns to the reopened menu, whatever came of it; any answer other than entry 0
        // leaves.
        for (;;) {
            menu.Open(1);
            if (RunMenuModal(&menu, 0, 0, 0, 0, 0, 0) != kSaveEntry) {
                break;
            }
            CampSaveScreens::Current().Save(*this, 1, kinds, 1, 0);
        }
        menu.Close();
        RunWindowModal(&menu, 0, 0, kLeaveMinFrames);
        RemoveWindow(&menu);
        menu.Release();
    } else {
        DebugPrint("CGlobal::ClearDataMenu: no line buffer for the menu, not shown\n");
    }
    // Runs after a failed Setup too, so the captured textures are released on both paths.
    if (capture != 0) {
        m_Capture.ReleaseTextures(kCaptureSlot);
    }
    // Skipped when the system data is already marked as saved. The flag is read again afterwards
    // to learn whether the write succeeded.
    if (clearData != 0 && m_SaveData.m_SystemSaved == 0) {
        CampSaveScreens::Current().SaveSystem(*this, 1, 1);
        if (m_SaveData.m_SystemSaved == 0) {
            DebugPrint("CGlobal::ClearDataMenu: the system data was not written\n");
        }
    }
    return 1;
}
